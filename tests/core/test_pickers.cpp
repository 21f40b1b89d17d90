// The picker protocol: a modal choice through the stand-in, a registered target, a subsystem's own
// picker replacing the stand-in, and the keys of a code field on the base form.
#include "core/ui/FirstForm.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "core/ui/PickerStandIn.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QApplication>
#include <QTest>

using namespace kdtest;

namespace {

// Drives the stand-in as a user would: types the search, then Enter (or Esc) in its grid.
struct StandInDriver {
    QString typed;
    bool cancel = false;
    int rowsSeen = -1;
    QString searchSeen;
    StandInDriver()
    {
        setModalHook([this](QDialog &d) {
            auto *picker = qobject_cast<TPickerStandIn *>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            searchSeen = picker->search->text();
            if (!typed.isEmpty())
                picker->search->setText(typed);
            rowsSeen = picker->grid->model()->rowCount();
            QTest::keyClick(picker->grid, cancel ? Qt::Key_Escape : Qt::Key_Return);
            return d.result();
        });
    }
    ~StandInDriver() { clearModalHook(); }
};

class PickerProtocol : public CompanyTest {};

}

TEST_F(PickerProtocol, AModalChoiceThroughTheStandIn)
{
    Pickers::removePicker(PickKind::Person);   // the stand-in, not the persons list
    ASSERT_TRUE(add(Person{.code = 5, .name = "كريمي", .fname = "علي"}));   // Arabic yeh and kaf
    ASSERT_TRUE(add(Person{.code = 6, .name = "رضايي", .fname = "مريم"}));
    ASSERT_TRUE(add(Person{.code = 7, .name = "100%", .fname = "x"}));
    struct Case {
        const char *typed;
        int rows;
        const char *code;
    } cases[] = {
        {"کریمی", 1, "5"},        // Persian letters find the Arabic ones
        {"علي/كريمي", 1, "5"},    // every word must appear
        {"6", 1, "6"},            // a number is a code
        {"%", 1, "7"},            // matched literally
        {"' OR 1=1 --", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        StandInDriver driver;
        driver.typed = QString::fromUtf8(c.typed);
        const PickedRow row = Pickers::choose({.kind = PickKind::Person});
        EXPECT_EQ(driver.rowsSeen, c.rows);
        EXPECT_EQ(row.chosen, c.rows > 0);
        EXPECT_EQ(row.code, c.code);
    }
    StandInDriver driver;
    driver.cancel = true;
    EXPECT_FALSE(Pickers::choose({.kind = PickKind::Person}).chosen);
}

TEST_F(PickerProtocol, ACodeFieldKeepsItsValueWhenThePickerIsCancelled)
{
    ASSERT_TRUE(add(Bank{.code = 3, .name = "ملت"}));
    Pickers::removePicker(PickKind::Bank);   // the stand-in's list, not the bank list
    QLineEdit code;
    QLabel name;
    code.setText("9");
    name.setText("old");
    {
        StandInDriver driver;
        driver.cancel = true;
        EXPECT_FALSE(PickCodeWithLabel(PickKind::Bank, &code, &name, "+"));
        EXPECT_EQ(driver.searchSeen, "");   // "+" only opens the list
    }
    EXPECT_EQ(code.text(), "9");
    EXPECT_EQ(name.text(), "old");
    StandInDriver driver;
    EXPECT_TRUE(PickCodeWithLabel(PickKind::Bank, &code, &name, "+"));
    EXPECT_EQ(code.text(), "3");
    EXPECT_EQ(name.text(), "ملت");
}

TEST(Pickers, ARegisteredTargetIsWrittenAndItsExitHandlerRun)
{
    auto owner = std::make_unique<QObject>();
    QLineEdit code;
    QLabel name;
    int exits = 0;
    Pickers::registerTarget(999, {.code = &code, .name = &name, .onExit = [&] { ++exits; }}, owner.get());
    EXPECT_FALSE(Pickers::deliver(999, PickedRow{.chosen = false, .code = "1"}));
    EXPECT_TRUE(Pickers::deliver(999, PickedRow{.chosen = true, .code = "12", .name = "نام"}));
    EXPECT_EQ(code.text(), "12");
    EXPECT_EQ(name.text(), "نام");
    EXPECT_EQ(exits, 1);
    owner.reset();
    EXPECT_FALSE(Pickers::hasTarget(999));
    EXPECT_FALSE(Pickers::deliver(999, PickedRow{.chosen = true, .code = "13"}));
    EXPECT_EQ(exits, 1);
}

TEST(Pickers, ASubsystemsPickerReplacesTheStandIn)
{
    // No dialog may be shown: the guard of the test main fails a modal form without a hook.
    QList<PickRequest> asked;
    Pickers::registerPicker(PickKind::Warehouse, [&](const PickRequest &r) {
        asked << r;
        return PickedRow{.chosen = true, .code = "4", .name = "انبار 4"};
    });
    QLineEdit code;
    QLabel name;
    EXPECT_TRUE(PickCodeWithLabel(PickKind::Warehouse, &code, &name, "ا"));
    Pickers::removePicker(PickKind::Warehouse);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].search, "ا");
    EXPECT_EQ(asked[0].operationType, 200);   // -1 asks for the warehouses' own operation type
    EXPECT_EQ(asked[0].callerCode, PickCaller::Lists);
    EXPECT_EQ(code.text(), "4");
    EXPECT_EQ(name.text(), "انبار 4");
}

TEST(FirstForm, KeysOfCodeFields)
{
    QStringList opened;
    for (int kind : {PickKind::Person, PickKind::Goods})
        Pickers::registerPicker(kind, [&opened](const PickRequest &r) {
            opened << QString::number(r.kind) + ":" + r.search;
            return PickedRow{};
        });
    TFirstForm form;
    auto *person = new QLineEdit(&form);
    auto *goods = new QLineEdit(&form);
    auto *next = new QLineEdit(&form);
    form.bindPicker(person, PickKind::Person);
    form.bindPicker(goods, PickKind::Goods);
    form.show();
    struct Case {
        QLineEdit *field;
        QString text;       // the text the key types
        int key;
        QString opened;     // the picker opened, empty for none
    } cases[] = {
        {person, "+", Qt::Key_Plus, "1:+"},
        {person, "a", Qt::Key_A, "1:a"},
        {person, "ب", Qt::Key_unknown, "1:ب"},
        {person, "5", Qt::Key_5, ""},
        {person, "۵", Qt::Key_unknown, ""},      // a Persian digit is a digit
        {person, "\b", Qt::Key_Backspace, ""},
        {goods, "5", Qt::Key_5, "2:5"},
        {goods, "۵", Qt::Key_unknown, "2:5"},
        {goods, "+", Qt::Key_Plus, "2:+"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        opened.clear();
        c.field->setText("1");
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(c.field, &press);
        EXPECT_EQ(opened.join(","), c.opened);
        // A key that opens no picker reaches the field.
        if (c.opened.isEmpty() && c.key != Qt::Key_Backspace) {
            EXPECT_EQ(c.field->text(), "1" + c.text);
        }
    }
    for (int kind : {PickKind::Person, PickKind::Goods})
        Pickers::removePicker(kind);

    // Enter moves on; the bound keys run their handlers; Esc closes a form that binds none.
    QApplication::setActiveWindow(&form);
    person->setFocus();
    QTest::keyClick(person, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), goods);
    int saves = 0;
    form.bindKey(Qt::Key_F2, [&] { ++saves; });
    QTest::keyClick(goods, Qt::Key_F2);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}
