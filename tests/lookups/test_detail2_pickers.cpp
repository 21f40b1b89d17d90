// The detail-2 and cash-box pickers of the main window, through the picker protocol's stand-in.
#include "LookupsFixture.h"
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/ModalHook.h"
#include "core/ui/PickerStandIn.h"
#include "support/MessageAnswers.h"

#include <QTableView>
#include <QTest>

using namespace kdtest;

class Detail2Pickers : public LookupsTest {
protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        exec("INSERT INTO taf (code, sharh, codgtaf, va, como) VALUES (60, 'علي', 5, 1, 1), (61, 'صندوقها', 6, 7, 0)");
        exec("INSERT INTO name_mo (code, name, codetaf) VALUES (40, 'رضايي', 60)");
        exec("INSERT INTO taf2 (codetaf2, cotaf2, sharh, codtaf) VALUES (100, 7, 'پروژه الف', 60), (101, 8, 'پروژه ب', 60), "
             "(102, 9, 'آزاد', NULL), (103, 1, 'صندوق اصلي', 61), (104, 2, 'صندوق فرعي', 61)");
        CurrentUser.Taf2Person = CurrentUser.Taf2coffer = true;
        setModalHook([this](QDialog &d) {
            auto *picker = qobject_cast<TPickerStandIn *>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            search = picker->search->text();
            listed = picker->grid->model()->rowCount();
            if (listed > 0)
                picker->grid->setCurrentIndex(picker->grid->model()->index(0, 0));
            QTest::keyClick(picker->grid, choose ? Qt::Key_Return : Qt::Key_Escape);
            return d.result();
        });
    }
    void TearDown() override
    {
        clearModalHook();
        LookupsTest::TearDown();
    }
    bool choose = true;
    int listed = -1;
    QString search;
};

TEST_F(Detail2Pickers, ChosenOrCancelled)
{
    QString name, code;
    int id = -1;
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, " - ", true, "پروژه ب", code);
    EXPECT_EQ(std::tuple(listed, search, code, name, id), std::tuple(1, QString("پروژه ب"), QString("8"), QString(" - پروژه ب"), 101));
    // The person's detail account only; with floating detail-2 accounts, every one but the cash boxes.
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, "", true, "", code);
    EXPECT_EQ(std::tuple(listed, code, id), std::tuple(2, QString("7"), 100));
    CurrentUser.Taf2float = true;
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, "", true, "", code);
    EXPECT_EQ(listed, 3);
    choose = false;
    name = "old";
    id = 100;
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, "", true, "9", code);
    EXPECT_EQ(std::tuple(listed, code, name, id), std::tuple(1, QString("5"), QString("old"), 100));
}

TEST_F(Detail2Pickers, CashBoxesOfTheUser)
{
    QString name, code;
    int id = 0;
    TDetail2Pickers::CofferFormShow("", name, id, code);
    EXPECT_EQ(std::tuple(listed, code, name, id), std::tuple(2, QString("1"), QString("صندوق اصلي"), 103));
    CurrentUser.DefCofferAccess = true;
    CurrentUser.DefCoffer = 104;
    TDetail2Pickers::CofferFormShow("", name, id, code);
    EXPECT_EQ(std::tuple(listed, code, id), std::tuple(1, QString("2"), 104));
}

TEST_F(Detail2Pickers, RefusedWithoutThePermissions)
{
    CurrentUser.Taf2Person = CurrentUser.Taf2coffer = false;
    QString name, code = "x";
    int id = 0;
    MessageAnswers answers({1, 1});
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, "", true, "", code);
    EXPECT_EQ(code, "");
    TDetail2Pickers::CofferFormShow("3", name, id, code);
    EXPECT_EQ(code, "");
    EXPECT_EQ(listed, -1);
    EXPECT_EQ(answers.texts(), QStringList(2, MessageAnswers::asShown(TAccountServices::detail2Refusal())));
}
