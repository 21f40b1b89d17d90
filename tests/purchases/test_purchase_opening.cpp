// Opening a stored purchase: gotokh1 gives back the saved working rows, freight payees, discount,
// cash, additions, levies, line levies and payment rows, so that a save writes the same rows
// again; a load that fails leaves an empty form; the picker by its keys and callers.
#include "SavedPurchaseFixture.h"
#include "core/ui/ModalHook.h"
#include "purchases/opening/Topen_khForm.h"
#include "purchases/opening/open_kh.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class PurchaseOpening : public PurchaseSave {
protected:
    // What a save reads of the form: the working rows and the form's amounts.
    QString form(Tkharid_f &f)
    {
        const QString rows =
            value("SELECT string_agg(concat_ws(':', id, iskala, kalacode, meg, gey::numeric(19,0), mabkol::numeric(19,0), khales::numeric(19,0), "
                  "anbarcode, COALESCE(hamlcost, 0)::numeric(19,0), COALESCE(hamltyp, 0), COALESCE(hamlid, 0), comment), ',' ORDER BY id) "
                  "FROM tmp_khariddtl")
                .toString();
        const QString additions = value("SELECT string_agg(concat_ws(':', hesabtype, hesabcode, cost::numeric(19,0), comment), ',' ORDER BY id) "
                                        "FROM tmp_tmpezafat1")
                                      .toString();
        const QString levies =
            value("SELECT string_agg(concat_ws(':', hesabcode, cost::numeric(19,0), comment), ',' ORDER BY id) FROM tmp_tmpavarez").toString();
        const QString lineLevies = value("SELECT string_agg(concat_ws(':', id_radif, hesabcode, cost::numeric(19,0), percent::numeric(19,0)), ',' "
                                         "ORDER BY id) FROM tmp_tmpavarez_satri_kharid")
                                       .toString();
        const QString payments = value("SELECT string_agg(concat_ws(':', va, code_, mab::numeric(19,0), nchek, coffertaf2, description, "
                                       "karmozd::numeric(19,0)), ',' ORDER BY va, code_) FROM tmp_pardetail")
                                     .toString();
        return QStringList{rows, additions, levies, lineLevies, payments, f.takh, f.takh1, f.Panel12, f.Panel15, f.edt_avarez_satri, f.gab,
                           f.dar_n, f.MABKOL, f.cod_n, f.n_dar, f.sharh, f.edit_date, QString::number(f.idmoein),
                           QString::number(f.Checkque_PardakhtiObjectList.size())}
            .join(QLatin1Char('|'));
    }
};

}

TEST_F(PurchaseOpening, AStoredPurchaseComesBackAsItWasSavedAndSavesTheSameRows)
{
    Tkharid_f &f = fresh();
    fixture(f);
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_kharid());
    }
    f.man_man();
    const QString saved = form(f);
    const QString stored = everything();
    // Loaded unseen into a new invoice of a driver, by a user who may change stored purchases.
    Tkharid_f *opened = nullptr;
    ASSERT_TRUE(reopened(1, opened));
    Tkharid_f &g = *opened;
    EXPECT_EQ(g.numfactorold, "1");
    EXPECT_TRUE(g.test_save);
    EXPECT_FALSE(g.va);
    EXPECT_TRUE(g.enabled("BitBtn2"));
    EXPECT_EQ(form(g), saved);
    // The freight payees as their lines name them: a person, and the cash box.
    EXPECT_EQ(value("SELECT string_agg(hamltyp || ':' || hamlid, ',' ORDER BY id) FROM tmp_khariddtl WHERE hamlcost > 0").toString(),
              "1:9,0:0");
    // Saved again: the same stored rows, the documents edited in place.
    {
        MessageAnswers none;
        ASSERT_TRUE(g.save_kharid());
    }
    EXPECT_EQ(everything(), stored);
}

TEST_F(PurchaseOpening, ALoadThatFailsLeavesAnEmptyForm)
{
    Tkharid_f &f = fresh();
    fixture(f);
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_kharid());
    }
    // A stored line the loader cannot read: its quantity too large for the working table's amount.
    sql("UPDATE kharid_f SET meg = 1e30 WHERE radif = 1");
    Tkharid_f &g = invoice(40);
    Topen_kh picker;
    picker.status = 40;
    picker.invoice = &g;
    MessageAnswers answers({1});
    EXPECT_FALSE(picker.gotokh1(1));
    EXPECT_TRUE(picker.error);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().startsWith("خطا در باز کردن فاکتور خريد 1")) << answers.texts().first().toStdString();
    EXPECT_EQ(g.numfactorold, "ثبت نشده");
    EXPECT_EQ(lines(), QStringList{});
    EXPECT_EQ(value("SELECT count(*) FROM tmp_pardetail").toInt(), 0);
}

TEST_F(PurchaseOpening, ThePickerByKeysAndCallers)
{
    stored(3, 5, "1403/02/01");
    stored(4, 9, "1403/03/05");
    sql("INSERT INTO kharid_f (numkh, radif, codekala, meg, gey, mab) VALUES (3, 1, 7, 1, 100, 100), (4, 1, 8, 2, 600, 1200)");
    sql("UPDATE list_kharid SET mabkol = 100, sharh = 'اول' WHERE numkh = 3");
    sql("UPDATE list_kharid SET mabkol = 1200, sharh = 'دوم' WHERE numkh = 4");
    stored(5, 5);   // no lines: not listed
    // The warehouse receipt editor's mode gives the number back and opens nothing.
    {
        Topen_kh picker;
        picker.OpenKhCaller = 3;
        picker.openFromResid = true;
        picker.FormShow();
        ASSERT_EQ(picker.rows.size(), 2);
        Topen_khForm view(picker);
        view.show();
        activate(view);
        QTableView *grid = view.grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        press(Qt::Key_Return);
        EXPECT_EQ(picker.selectedNumKh, 3);
        EXPECT_TRUE(picker.accepted);
        EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl").toInt(), 0);
    }
    // The freight form's mode writes the number for it.
    {
        Topen_kh picker;
        picker.OpenKhCaller = 2;
        picker.FormShow();
        picker.choose(1);
        picker.BitBtn2Click();
        EXPECT_EQ(picker.freightInvoice, "4");
        EXPECT_TRUE(picker.closed);
    }
    // Searching by keys: the kind, the text, the list; a date's year and month keep those rows.
    Tkharid_f &f = invoice(40);
    Topen_kh picker;
    picker.OpenKhCaller = 1;
    picker.invoice = &f;
    picker.FormShow();
    Topen_khForm view(picker);
    view.show();
    activate(view);
    auto *kind = static_cast<QComboBox *>(view.named("ComboBox1"));
    auto *search = static_cast<QLineEdit *>(view.named("sern"));
    kind->setFocus();
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(picker.ComboBox1, 3);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), search);
    type("1403/03");
    ASSERT_EQ(picker.rows.size(), 1) << search->text().toStdString() << " kind " << picker.ComboBox1 << " sern " << picker.sern.toStdString();
    EXPECT_EQ(picker.rows.first().numkh, 4);
    EXPECT_EQ(picker.Label1, "دوم");
    // Number search: letters are dropped, the list moves to the typed number.
    kind->setFocus();
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Up);
    search->setFocus();
    type("x3");
    EXPECT_EQ(search->text(), "3");
    EXPECT_EQ(picker.rows.size(), 2);
    EXPECT_EQ(picker.rows[picker.current].numkh, 3);
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), kind);
    press(Qt::Key_F12);
    EXPECT_EQ(focused(), search);
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), view.grid());
    // Enter on the list opens the invoice into the purchase form and closes the picker.
    {
        MessageAnswers none;
        press(Qt::Key_Return);
    }
    EXPECT_EQ(f.numfactorold, "3");
    EXPECT_EQ(lines(), QStringList{"1:7:1:100:100"});
    EXPECT_TRUE(picker.closed);
    // The net of each invoice on request.
    picker.Button1Click();
    EXPECT_EQ(picker.rows.size(), 2);
}

// The list's titles: a click sorts by the seller, Ctrl+click on the date sorts one seller's
// receipts by their dates, descending and then ascending; the query orders the rows each time.
TEST_F(PurchaseOpening, TheListSortsBySeveralTitles)
{
    supplier(51, QStringLiteral("ب"));
    supplier(52, QStringLiteral("الف"));
    stored(3, 51, "1403/02/01");
    stored(4, 52, "1403/03/05");
    stored(6, 51, "1403/01/10");
    sql("INSERT INTO kharid_f (numkh, radif, codekala, meg, gey, mab) VALUES (3, 1, 7, 1, 100, 100), (4, 1, 8, 2, 600, 1200), "
        "(6, 1, 7, 1, 100, 100)");
    Topen_kh picker;
    picker.OpenKhCaller = 2;
    picker.FormShow();
    ASSERT_EQ(picker.rows.size(), 3);
    Topen_khForm view(picker);
    view.show();
    activate(view);
    QHeaderView *titles = view.grid()->horizontalHeader();
    const auto click = [&](int column, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, mods,
                          QPoint(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2));
    };
    const auto numbers = [&] {
        QList<int> out;
        for (const Topen_kh::Row &r : picker.rows)
            out << r.numkh;
        return out;
    };
    const auto before = [&](int a, int b) { return numbers().indexOf(a) < numbers().indexOf(b); };
    click(3, Qt::NoModifier);   // the seller
    ASSERT_EQ(picker.sortKeys.size(), 1);
    EXPECT_EQ(std::abs(int(numbers().indexOf(3) - numbers().indexOf(6))), 1) << "one seller's receipts side by side";
    click(2, Qt::ControlModifier);   // then the date, descending
    ASSERT_EQ(picker.sortKeys.size(), 2);
    EXPECT_EQ(picker.sortKeys[1], (std::pair<QString, bool>{"date1", true}));
    EXPECT_TRUE(before(3, 6));
    click(2, Qt::ControlModifier);   // ascending in its place
    EXPECT_EQ(picker.sortKeys[1], (std::pair<QString, bool>{"date1", false}));
    EXPECT_TRUE(before(6, 3));
    EXPECT_EQ(std::abs(int(numbers().indexOf(3) - numbers().indexOf(6))), 1);
    // The grid shows the controller's rows in its order.
    EXPECT_EQ(view.grid()->model()->index(0, 0).data().toInt(), numbers().first());
}
