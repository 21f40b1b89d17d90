// The goods record's save: the item, its opening stock on the stock card and in the ledger, the
// code question, and nothing written when a check refuses or a step fails.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "support/LedgerRows.h"
#include "core/db/Connections.h"
#include "goods/TnkalaForm.h"
#include "goods/nkala.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the record without its window: newItem fills an unsaved record, opened loads a saved one,
// and opening turns the item's stock and ledger rows into one comparable text. BitBtn6Click is the
// save under test throughout.
class RecordSave : public GoodsTest {
protected:
    void TearDown() override
    {
        // Both hooks are static and so shared by every record. A hook left set would fail or
        // disturb the saves of the next test, and its lambda may refer to locals that no longer
        // exist.
        Tnkala::beforeCommit = nullptr;
        Tnkala::beforeItemWrite = nullptr;
        GoodsTest::TearDown();
    }
    // A new item as the goods list prepares it, with two opening rows at 1,000.
    std::unique_ptr<Tnkala> newItem(int code = 10)
    {
        auto f = std::make_unique<Tnkala>();
        f->FormCreate();
        f->Edit4 = QString::number(code);
        f->isedit = 0;
        // kUnsaved marks a record that has no row yet; the failure test checks that it survives a
        // save that was rolled back.
        f->codk = Tnkala::kUnsaved;
        f->FormShow();
        f->gcod = 1;
        f->name = "چای";
        f->cod_v1 = "1";
        f->geya = "1,000";
        // Each pair is warehouse and quantity. At the price of 1,000 the amounts are 2,250 and
        // 1,000, so the item opens with 3.25 units worth 3,250.
        f->mogoodi = {{"1", "2.25"}, {"2", "1"}};
        return f;
    }
    // Loads a saved item for an update. The code has to be set before FormShow, which brings back
    // the opening rows and the detail lines; the tests change those only after this helper
    // returns.
    std::unique_ptr<Tnkala> opened(int code)
    {
        auto f = std::make_unique<Tnkala>();
        f->FormCreate();
        f->Edit4 = QString::number(code);
        f->codk = QString::number(code);
        f->isedit = 1;
        f->gcod = value("SELECT gcod FROM kala WHERE code = ?", {code}).toInt();
        f->name = value("SELECT name FROM kala WHERE code = ?", {code}).toString();
        // Unit and price repeat what newItem saves, so saving an opened record without changes
        // must reproduce the same rows.
        f->cod_v1 = "1";
        f->geya = "1000";
        f->FormShow();
        return f;
    }
    // Gives the stock rows by warehouse, then the ledger rows, joined by "|", or an empty text
    // when there are none. The queries filter by item only, so a stray row of another kind shows
    // up as a difference too.
    QString opening(int code)
    {
        QStringList out;
        for (const QVariantList &r : rowsOf("SELECT va, numfk, codanbar, megv, mabv, sharh FROM kardex_an WHERE codekala = ? "
                                            "ORDER BY codanbar", {code}))
            out << QStringLiteral("%1/%2/%3/%4/%5/%6").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                                          Money::parse(r[4].toString())->toString(), r[5].toString());
        // Passing the amounts through Money drops the trailing zeros of the database, so 3250.0000
        // compares as 3250.
        for (const QVariantList &r : rowsOf("SELECT noa, va, mah, bed, bes FROM kol WHERE codkol = ?", {code}))
            out << QStringLiteral("%1/%2/%3/%4/%5").arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                                       Money::parse(r[3].toString())->toString(), Money::parse(r[4].toString())->toString());
        return out.join(QLatin1Char('|'));
    }
};

// What newItem must leave behind: one stock row per warehouse and a single ledger row whose 3250
// is the sum of 2250 and 1000. The item's code is not part of the text, so the same constant
// serves codes 10 and 11.
const QString kRows = QStringLiteral("v/0/1/2.25/2250/موجودي اول دوره|v/0/2/1/1000/موجودي اول دوره|k/a/~/3250/0");

}

TEST_F(RecordSave, NewItemWritesItsOpeningStockAndAnUpdateRewritesIt)
{
    // Stock quantities keep three decimals.
    setting(563, "3");
    auto f = newItem();
    ASSERT_TRUE(f->BitBtn6Click());
    EXPECT_EQ(opening(10), kRows);
    // The sum of both warehouses, 2.25 + 1.
    EXPECT_EQ(value("SELECT mogod_f FROM kala WHERE code = 10").toDouble(), 3.25);
    // The stock column is recounted from the stock card inside the save.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 10").toDouble(), 3.25);
    EXPECT_EQ(value("SELECT ekh FROM kala WHERE code = 10").toString(), "10");
    // A first save is logged as event 1 and an update as event 2, so each count must stay at one.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 1 AND numsanad = 10").toInt(), 1);

    auto e = opened(10);
    // Nobody typed these two rows here: they were read back from the database when the record was
    // opened.
    ASSERT_EQ(e->mogoodi.size(), 2);
    ASSERT_TRUE(e->BitBtn6Click());
    // The update must replace the opening rows; adding to them would double both the stock and the
    // ledger amount.
    EXPECT_EQ(opening(10), kRows);
    EXPECT_EQ(value("SELECT mogod_f FROM kala WHERE code = 10").toDouble(), 3.25);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 2 AND numsanad = 10").toInt(), 1);

    auto z = opened(10);
    // An update without opening rows has to remove the old stock and ledger rows and bring both
    // stock columns back to zero.
    z->mogoodi.clear();
    ASSERT_TRUE(z->BitBtn6Click());
    EXPECT_EQ(opening(10), QString());
    EXPECT_EQ(value("SELECT mogod_f FROM kala WHERE code = 10").toDouble(), 0.0);
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 10").toDouble(), 0.0);
}

// The opening stock written again leaves exactly these rows: the item's own stock rows and ledger
// row, also one an accounting voucher holds; another item's opening rows (they share the kind
// and number 0) stay as they are.
TEST_F(RecordSave, OpeningStockRewrittenRowForRow)
{
    auto other = newItem(11);
    other->name = "قهوه";
    other->mogoodi = {{"2", "4"}};
    ASSERT_TRUE(other->BitBtn6Click());
    ASSERT_TRUE(newItem(10)->BitBtn6Click());
    // Puts the ledger row under voucher 77 by hand. The number must not appear in the expected
    // rows below, which shows that the row was written afresh.
    sql("UPDATE kol SET numsanad = 77 WHERE codkol = 10 AND va = 'a'");
    auto f = opened(10);
    // One row of 1.5 at 2,000 replaces the two old ones, giving 3,000; item 11 keeps its 4 units
    // at 1,000.
    f->mogoodi = {{"2", "1.5"}};
    f->geya = "2,000";
    ASSERT_TRUE(f->BitBtn6Click());
    // The rows are compared with all their remaining columns, so a change in a column that opening
    // leaves out is caught here. The generated row number is kept out of the text because it
    // differs between runs.
    EXPECT_EQ(rowsText("kardex_an", "num", "va = 'v' AND numfk = 0", "codekala, num"),
              QStringLiteral(R"rows((v,0,0,10,1403/01/01,"موجودي اول دوره",1.5,2000.0000,3000.0000,0,0.0000,0.0000,,,,2,)
(v,0,0,11,1403/01/01,"موجودي اول دوره",4,1000.0000,4000.0000,0,0.0000,0.0000,,,,2,))rows"));
    EXPECT_EQ(rowsText("kol", "num_kol", "va = 'a'", "codkol, num_kol"),
              QStringLiteral(R"rows((10,~,k,a,0,0,1403/01/01,"موجودي اول دوره",3000.0000,0.0000,,,,,,,,,,)
(11,~,k,a,0,0,1403/01/01,"موجودي اول دوره",4000.0000,0.0000,,,,,,,,,,))rows"));
}

TEST_F(RecordSave, ATakenCodeAsksAndTheSaveRepeatsWithTheNewCode)
{
    goods({.code = 10, .name = "قهوه"});
    auto f = newItem(10);
    {
        // The first answer closes the duplicate message; the second, 2, declines an automatic
        // code. The save then stops with the cursor on the code field.
        MessageAnswers answers({1, 2});
        EXPECT_FALSE(f->BitBtn6Click());
        EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("کاربر گرامي کد کالانبايد تکراري باشد"),
                                                QStringLiteral("کد کالای خودکار ایجاد شود؟")}));
        EXPECT_EQ(f->focus, NkalaFocus::Edit4);
    }
    EXPECT_EQ(value("SELECT count(*) FROM kala").toInt(), 1);
    // The same record is saved again. This time the question is answered with 1, so the save takes
    // the next code, 11, and goes through in the same press.
    MessageAnswers answers({1, 1});
    ASSERT_TRUE(f->BitBtn6Click());
    EXPECT_EQ(value("SELECT name FROM kala WHERE code = 11").toString(), "چای");
    EXPECT_EQ(opening(11), QString(kRows).replace("3250", "3250"));
}

TEST_F(RecordSave, AFailureInsideTheSaveLeavesNoRow)
{
    auto f = newItem();
    // Returning false makes the save fail at its last step, when the item, its stock, its ledger
    // row and the log entry have been written inside the transaction.
    Tnkala::beforeCommit = [] { return false; };
    MessageAnswers answers({1});
    EXPECT_FALSE(f->BitBtn6Click());
    EXPECT_EQ(value("SELECT count(*) FROM kala").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE codekala = 10").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE codkol = 10").toInt(), 0);
    // The log entry belongs to the same transaction, so a failed save leaves no trace in the log
    // either.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 1 AND numsanad = 10").toInt(), 0);
    // The record still counts as new, so pressing save again inserts the item instead of updating
    // a row that does not exist.
    EXPECT_EQ(f->codk, Tnkala::kUnsaved);
}

TEST_F(RecordSave, TwoWorkstationsSavingOneNewCode)
{
    // The second connection does not know which schema this test works in. The name is read here
    // and set as its search path, otherwise both sides would not meet in the same kala table.
    const QString schema = value("SELECT current_schema()").toString();
    QSqlDatabase other = db_.connect("other-workstation");
    ASSERT_TRUE(other.isOpen());
    QSqlQuery o(other);
    ASSERT_TRUE(o.exec(QStringLiteral("SET search_path TO %1, public").arg(schema)));
    // The other workstation's save of code 10 commits after this one's code check.
    Tnkala::beforeItemWrite = [&] {
        Tnkala::beforeItemWrite = nullptr;
        // Runs on the second connection, outside the save's own transaction, so code 10 is already
        // taken when this save comes to write its item.
        EXPECT_TRUE(add(Goods{.code = 10, .name = "قهوه", .gcod = 1, .more = {{"v1", 1}}}, other));
    };
    auto f = newItem(10);
    MessageAnswers answers({1, 1});
    ASSERT_TRUE(f->BitBtn6Click());
    // The late collision leads to the same two messages as a code that was taken from the start:
    // the duplicate notice and the question about an automatic code.
    EXPECT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(value("SELECT name FROM kala WHERE code = 10").toString(), "قهوه");
    EXPECT_EQ(value("SELECT name FROM kala WHERE code = 11").toString(), "چای");
    // Nothing of the first attempt may remain under code 10, which now belongs to the other
    // workstation's item; the opening rows all belong to 11.
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE codekala = 10").toInt(), 0);
    EXPECT_EQ(opening(11), kRows);
}

// Every case takes the valid item of newItem and spoils one thing, so the message can come from
// that one check only.
TEST_F(RecordSave, BadInputIsRefusedWithItsMessageAndNothingWritten)
{
    // Needed by the duplicate name case. It is also the one kala row that must still be alone
    // after each refusal.
    goods({.code = 5, .name = "قند"});
    struct Case {
        const char *what;
        std::function<void(Tnkala &)> change;
        QString message;
    };
    // Unit 99, warehouse 9 and goods 77 are codes that do not exist. The serial case fails because
    // the item opens with 3.25 units and not one registered serial; the minimum case sets a
    // maximum of 5 against a minimum of 10.
    const QList<Case> cases{
        {"empty code", [](Tnkala &f) { f.Edit4.clear(); }, "كد كالا را وارد نكرده ايد"},
        {"zero code", [](Tnkala &f) { f.Edit4 = "0"; }, "كد كالا را بزرگتر از صفر می تواند باشید"},
        {"no name", [](Tnkala &f) { f.name.clear(); }, "نام كالا را وارد نكرده ايد"},
        {"duplicate name", [](Tnkala &f) { f.name = "قند"; }, "اين كالا در كد 5ثبت شده نام كالا نبايد تكراري باشد"},
        {"all-goods group", [](Tnkala &f) { f.gcod = 0; }, "گروه كالا مشخص نشده است ، گروه كالا نمي تواند كليه كالاها باشد"},
        {"maximum below minimum", [](Tnkala &f) { f.saghf = "5"; f.hadeaghalmogodi = "10"; },
         "کاربر گرامي حداقل موجودي نمي تواند کمتر از حداکثر موجودي باشد"},
        {"zero unit", [](Tnkala &f) { f.cod_v1 = "0"; }, "واحد کالا نمی تواند صفر باشد"},
        {"unknown unit", [](Tnkala &f) { f.cod_v1 = "99"; }, "واحدي با اين كد وجود ندارد"},
        {"opening stock without price", [](Tnkala &f) { f.geya = "0"; }, "لطفا قيمت اول دوره كالا را وارد كنيد"},
        {"percent above 100", [](Tnkala &f) { f.dv = "101"; }, "درصد وارد شده مجاز نمي باشد"},
        {"sale percent starting with a point", [](Tnkala &f) { f.df = ".5"; }, "درصد وارد شده مجاز نمي باشد"},
        {"repeated warehouse", [](Tnkala &f) { f.mogoodi = {{"1", "2"}, {"1", "3"}}; }, "انبار تکراري مي باشد"},
        {"unknown warehouse", [](Tnkala &f) { f.mogoodi = {{"9", "2"}}; }, "انباري با اين كد وجود ندارد"},
        {"warehouse without quantity", [](Tnkala &f) { f.mogoodi = {{"1", ""}}; }, "کاربر گرامي لطفا موجودي اول دوره را وارد نماييد"},
        {"quantity without warehouse", [](Tnkala &f) { f.mogoodi = {{"", "2"}}; }, "انبار را وارد نکرده ايد "},
        {"serial item with opening stock", [](Tnkala &f) { f.chser = true; }, "تعداد سریال های ثبت شده از تعداد موجودی کمتر است"},
        {"identifier item without identifiers", [](Tnkala &f) { f.ch_isShenasekala = true; }, "حداقل یک شناسه باید انتخاب شود."},
        {"unknown similar goods", [](Tnkala &f) { f.Kala_EDT = "77"; }, "كالايي با اين كد وجود ندارد"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so that one case's bad value cannot trigger the message of
        // the next.
        auto f = newItem();
        c.change(*f);
        MessageAnswers answers({1});
        EXPECT_FALSE(f->BitBtn6Click());
        // Comparing the whole list also proves that the save stops at the first refusal and shows
        // no second message.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(value("SELECT count(*) FROM kala").toInt(), 1);
        EXPECT_EQ(value("SELECT count(*) FROM kardex_an").toInt(), 0);
    }
}

TEST_F(RecordSave, BarcodeListAddsRemovesAndIsWrittenWithTheItem)
{
    goods({.code = 5, .name = "قند"});
    sql("INSERT INTO barcodketab (barcod, codkala, codeshakhs) VALUES ('B5', 5, 0)");   // a barcode saved with the item before
    ASSERT_TRUE(add(Person{.code = 7, .name = "احمدی", .fname = "علی", .gcod = 1}));
    auto f = newItem();
    // Reads the list held by the record, not the table, as barcode:person, with 0 where no person
    // was given.
    auto barcodes = [&] {
        QStringList out;
        for (const Tnkala::BarcodeRow &r : f->barcodeRows())
            out << r.barcode + QLatin1Char(':') + QString::number(r.person);
        return out.join(QLatin1Char(','));
    };
    struct Case {
        const char *barcode, *person;
        bool added;
        QString message;
    };
    // The cases share one record and depend on their order: N1 is first refused for person 99,
    // then added, then refused as a repetition. B5 is refused because goods 5 holds it in the
    // database.
    const Case cases[] = {{"", "", false, " بارکد را وارد نكرده ايد"},
                          {"B5", "", false, "اين بارکد در کالاي کد 5 ثبت شده است "},
                          {"N1", "99", false, "شخصي با اين كد وجود ندارد"},
                          {"N1", "", true, ""},
                          {"N1", "", false, " بار کد تکراري است "},
                          {"N2", "7", true, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.barcode) + "/" + c.person);
        MessageAnswers answers(c.message.isEmpty() ? QList<int>{} : QList<int>{1});
        f->barCod = QString::fromLatin1(c.barcode);
        f->BarcodeCode = QString::fromLatin1(c.person);
        EXPECT_EQ(f->Sp_SaveClick(), c.added);
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList{} : QStringList{MessageAnswers::asShown(c.message)});
        // Only the unknown person sends the cursor to the person field; after other refusals, and
        // after a barcode was added, it is on the barcode field for the next entry.
        EXPECT_EQ(f->focus, c.person == std::string("99") ? NkalaFocus::BarcodeCode : NkalaFocus::BarCod);
    }
    EXPECT_EQ(barcodes(), "N1:0,N2:7");
    f->BarcodeCode = "7";
    EXPECT_TRUE(f->BarcodeCodeExit());
    EXPECT_EQ(f->barcodeOwnerName, "احمدی علی");

    // A consignment barcode sold on an invoice stays; another goes.
    sql("INSERT INTO facto (codekala, codepamani, barcodepamani) VALUES (10, 7, 'N2')");   // an invoice line: the guard reads these columns only
    {
        MessageAnswers answers({1});
        // The argument is the position in the list: 1 is N2, whose barcode and person 7 both match
        // the invoice line.
        EXPECT_FALSE(f->Sp_DelClick(1));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("اين بارکد در فاکتور فروش استفاده شده است ، قابل حذف نمي باشد")});
    }
    EXPECT_TRUE(f->Sp_DelClick(0));
    EXPECT_EQ(barcodes(), "N2:7");
    ASSERT_TRUE(f->BitBtn6Click());
    // The table is written by the save alone. N1 was added and removed before it, so it never gets
    // there.
    EXPECT_EQ(value("SELECT string_agg(barcod || ':' || codeshakhs, ',') FROM barcodketab WHERE codkala = 10").toString(), "N2:7");
}

TEST_F(RecordSave, DetailLinesWriteTheDefinedFieldsAndNullForTheOthers)
{
    // Only settings 374 and 376 define fields.
    sql("DELETE FROM setting WHERE code BETWEEN 374 AND 378");
    // By hand: a detail field's setting carries its type (share) and state, which setSetting leaves.
    sql("INSERT INTO setting (code, name, share, status) VALUES (374, 'رنگ بدنه', 'nvarchar', 1), (376, 'وزن', 'float', 1)");
    auto f = newItem();
    // The texts x, y and z sit in undefined fields and must be stored as NULL. The second line is
    // empty throughout and is not written at all, which leaves one row.
    f->detailRows = {{"سفید", "x", "2.5", "y", "z"}, {"", "", "", "", ""}};
    ASSERT_TRUE(f->BitBtn6Click());
    const auto rows = rowsOf("SELECT field1, field2, field3, field4, field5 FROM tbldetailedinfo WHERE fcode = 10");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "سفید");
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_EQ(rows[0][2].toString(), "2.5");
    EXPECT_TRUE(rows[0][3].isNull() && rows[0][4].isNull());
    // The record opened again shows them with the fields' captions; a re-save keeps one line.
    auto e = opened(10);
    ASSERT_EQ(e->detailRows.size(), 1);
    EXPECT_EQ(e->detailFields[0].caption, "رنگ بدنه");
    EXPECT_TRUE(e->detailFields[2].shown);
    // detailFields counts from 0, so index 1 is the setting 375 deleted above.
    EXPECT_FALSE(e->detailFields[1].defined);
    ASSERT_TRUE(e->BitBtn6Click());
    EXPECT_EQ(value("SELECT count(*) FROM tbldetailedinfo WHERE fcode = 10").toInt(), 1);
}

// The book trade with setting 75 keeps an item's consignment stock on its record: shown for an
// item a supplier's barcode names, written by its own update, left alone where it is not shown.
TEST_F(RecordSave, ConsignmentStockShowsForTheBookTradeAndIsWrittenByItself)
{
    auto f = newItem();
    ASSERT_TRUE(f->BitBtn6Click());
    sql("UPDATE kala SET mojudi_amani = 7 WHERE code = 10");
    struct Case {
        int type;
        const char *setting75;
        bool supplierBarcode;
        bool shown;
        const char *loaded;
    };
    // The field shows only for type 6 together with setting 75 at "1". The supplier's barcode does
    // not decide that; it decides whether the stored 7 or a 0 is loaded into the shown field.
    const Case cases[] = {{6, "1", true, true, "7"}, {6, "1", false, true, "0"}, {6, "0", true, false, "7"},
                          {0, "1", true, false, "7"}};
    // The session outlives the test, so its type is put back at the end.
    const int keptType = session().SoftwareType;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + c.setting75 + (c.supplierBarcode ? "b" : ""));
        session().SoftwareType = c.type;
        setting(75, QString::fromLatin1(c.setting75));
        sql("DELETE FROM barcodketab WHERE codkala = 10");
        if (c.supplierBarcode)
            sql("INSERT INTO barcodketab (barcod, codkala, codeshakhs) VALUES ('978600', 10, 3)");   // a supplier's barcode, as the record saves it
        // An earlier case may have written 12, so each one starts again from 7.
        sql("UPDATE kala SET mojudi_amani = 7 WHERE code = 10");
        auto e = opened(10);
        TnkalaForm view(*e);
        view.show();
        // A widget on a tab that is not current counts as hidden, so without this switch
        // isVisibleTo would be false in every case.
        view.PageControl1->setCurrentIndex(1);
        auto *edit = view.findChild<QLineEdit *>("E_Mojudi_Amani");
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->isVisibleTo(&view), c.shown);
        if (c.shown) {
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.loaded));
            edit->setFocus();
            // Selecting the loaded text lets the typing replace it. The field drops the letter, so
            // "1x2" becomes 12.
            edit->selectAll();
            QTest::keyClicks(edit, "1x2");
            EXPECT_EQ(edit->text(), "12");
            if (c.supplierBarcode)
                view.grab().save(QStringLiteral(KD_ARTIFACTS "/goods-record-consignment-stock.png"));
            QTest::keyClick(edit, Qt::Key_F2);
        } else {
            // The value is put into the record behind the hidden field; the save must ignore it
            // and leave 7 in the table.
            e->E_Mojudi_Amani = "12";
            ASSERT_TRUE(e->BitBtn6Click());
        }
        EXPECT_EQ(value("SELECT mojudi_amani FROM kala WHERE code = 10").toInt(), c.shown ? 12 : 7);
    }
    session().SoftwareType = keptType;
}
