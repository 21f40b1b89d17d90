// Tickets of the scales that keep their sales in a database of their own, read from a second real
// database made with the tables those scales keep (a stand-in: no scale's own software runs
// here): the four readers by the barcode box, prefix and suffix, duplicates, the questions, the
// marking after a save, and two cashiers who read one ticket.
#include "../saving/SavedInvoiceFixture.h"
#include "core/db/Connections.h"
#include "core/values/SolarCalendar.h"
#include "support/PeerHarness.h"
#include "sales/invoice/entry/ScaleDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The tables as the scales keep them, only the columns the readers use.
const char *kStandIn[] = {
    "CREATE TABLE sales (type varchar(1), receipt integer, scaleno integer, amount numeric(12,3), unitprice numeric(19,4), "
    "itemcode integer, itemtype integer, vat integer, date varchar(8))",
    "CREATE TABLE salescopy (LIKE sales)",
    "CREATE SCHEMA mkii",
    "CREATE TABLE mkii.\"InvoiceHeader\" (\"Id\" integer, \"InvoiceNo\" integer, \"InvoiceSerialNo\" varchar(8))",
    "CREATE TABLE mkii.\"InvoiceDetail\" (\"InvoiceHeaderId\" integer, \"PluId\" integer, \"Amount\" numeric(12,3), "
    "\"UnitPrice\" numeric(19,4), \"TotalPrice\" numeric(19,4))",
    "CREATE TABLE \"SADR_Total\" (\"TotalID\" integer, \"ScaleID\" integer, \"TotalBarcode\" varchar(30))",
    "CREATE TABLE \"SADR_Detail\" (\"TotalID\" integer, \"PluNo\" integer, \"Weight\" numeric(12,3), \"QTY\" integer, "
    "\"Uprice\" numeric(19,4), \"TaxRtNo\" integer)",
    "CREATE TABLE \"SADR_Item\" (\"PluNo\" integer, itemcode integer)",
    "CREATE TABLE \"mSale\" (\"sFactorNumber\" bigint, \"sdate\" varchar(10), \"scaleID\" integer, \"sMemoryNumber\" integer, "
    "\"sWeight\" integer, \"sCount\" integer, \"sUnitPrice\" numeric(19,4))",
};

// Receipt 42 of scale 3 (characters 12 to 15 and 16 to 18).
const QString kTicket5 = QStringLiteral("000000000000042003");

void forgetScaleConnection()
{
    if (QSqlDatabase::contains(ScaleDatabase::kConnectionName)) {
        QSqlDatabase::database(ScaleDatabase::kConnectionName, false).close();
        QSqlDatabase::removeDatabase(ScaleDatabase::kConnectionName);
    }
}

class ScaleDatabaseTickets : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        forgetScaleConnection();
        for (const char *statement : kStandIn)
            scale_.exec(QString::fromUtf8(statement));
        goods({.code = 3, .name = QStringLiteral("کالا سه")});
        stock(2, 1, 10);
        stock(3, 1, 10);
        setSetting(371, "1");
        setSetting(380, "5");
        setSetting(57, connectionText());
        SelectedScaleCode.clear();
    }
    void TearDown() override
    {
        invoice_.reset();
        SelectedScaleCode.clear();
        forgetScaleConnection();
        SavedInvoiceTest::TearDown();
    }
    QString connectionText(int port = 0) const
    {
        const Server &s = server();
        return QStringLiteral("PostgreSQL*@~!%1:%2*@~!%3*@~!%4*@~!*@~!").arg(s.host).arg(port ? port : s.port).arg(scale_.name(), s.user);
    }
    // The scale's own rows, written as the scale writes them.
    void scaleRows(const QString &statement) { scale_.exec(statement); }
    QString scaleText(const QString &query) { return scale_.scalar(query).toString(); }
    // "goods:quantity:price:amount:ticket/scale" of the lines.
    QString lines()
    {
        return value("SELECT COALESCE(string_agg(kalacode || ':' || round(meg::numeric, 3) || ':' || round(gey) || ':' || round(mabkol) "
                     "|| ':' || COALESCE(num_fish::text, '') || '/' || COALESCE(num_scale::text, ''), ' ' ORDER BY id), '') FROM tmp_factordtl")
            .toString();
    }
    // A buyer's invoice scanning `barcode` into its barcode box.
    Tfactor &scanned(const QString &barcode, Tfactor *into = nullptr)
    {
        Tfactor &f = into ? *into : headerOnly();
        f.Barcode = barcode;
        f.sabtbarcode();
        return f;
    }
    // "receipt:item:vat" of the scale's type-5 rows.
    QString marks()
    {
        return scaleText("SELECT string_agg(receipt || ':' || itemcode || ':' || COALESCE(vat::text, '-'), ' ' "
                         "ORDER BY receipt, itemcode, amount) FROM sales");
    }
    TestDatabase scale_{Contents::Empty};
};

}

// Type 5: the ticket's items not yet invoiced become lines; the box's prefix and suffix, the
// questions, the archive, the day, the goods' own prices and the configuration faults.
TEST_F(ScaleDatabaseTickets, TypeFiveTickets)
{
    struct Case {
        const char *name;
        QList<std::pair<int, QString>> settings;
        const char *rows;        // rows of sales, or of salescopy after "|"
        QString barcode;
        QList<int> answers;
        QStringList told;
        const char *lines;
        const char *ticketList;
    };
    const QString today = solar::today().mid(2);
    const QList<Case> cases = {
        {"two free items", {}, "('R', 42, 3, 1.25, 8000, 1, 0, NULL, '03/01/01'), ('R', 42, 3, 2, 500, 2, 0, 0, '03/01/01'), "
                               "('R', 42, 4, 9, 1, 3, 0, 0, '03/01/01'), ('S', 42, 3, 9, 1, 3, 0, 0, '03/01/01')",
         kTicket5, {}, {}, "1:1.250:8000:10000:42/3 2:2.000:500:1000:42/3", "0042,003@"},
        {"prefix and suffix", {{64, "1"}, {65, "A"}, {66, "Z"}}, "('R', 42, 3, 1, 700, 1, 0, 0, '03/01/01')",
         "A" + kTicket5 + "Z", {}, {}, "1:1.000:700:700:42/3", "0042,003@"},
        {"19 characters without the prefix", {{64, "1"}, {65, "A"}, {66, "Z"}}, "('R', 42, 3, 1, 700, 1, 0, 0, '03/01/01')",
         "0" + kTicket5, {}, {}, "", ""},
        {"nothing left to invoice", {}, "('R', 42, 3, 1, 700, 1, 0, 77, '03/01/01')", kTicket5, {1},
         {QStringLiteral("مجاز به ثبت اين فاکتور نمي باشيد")}, "", ""},
        {"partly invoiced, declined", {}, "('R', 42, 3, 1, 700, 1, 0, 77, '03/01/01'), ('R', 42, 3, 2, 50, 2, 0, 0, '03/01/01')",
         kTicket5, {2}, {QStringLiteral("اين فيش داراي اقلام فاکتور نشده اي مي باشد آيا مايل به ثبت مي باشيد؟")}, "", ""},
        {"partly invoiced, taken", {}, "('R', 42, 3, 1, 700, 1, 0, 77, '03/01/01'), ('R', 42, 3, 2, 50, 2, 0, 0, '03/01/01')",
         kTicket5, {1}, {QStringLiteral("اين فيش داراي اقلام فاکتور نشده اي مي باشد آيا مايل به ثبت مي باشيد؟")},
         "2:2.000:50:100:42/3", "0042,003@"},
        {"from the archive", {{67, "1"}}, "|('R', 42, 3, 3, 10, 1, 0, 0, '03/01/01')", kTicket5, {}, {}, "1:3.000:10:30:42/3", "0042,003@"},
        {"not from the archive without its setting", {}, "|('R', 42, 3, 3, 10, 1, 0, 0, '03/01/01')", kTicket5, {1},
         {QStringLiteral("مجاز به ثبت اين فاکتور نمي باشيد")}, "", ""},
        {"only today's", {{56, "1"}}, nullptr, kTicket5, {}, {}, "2:1.000:20:20:42/3", "0042,003@"},
        {"the goods' own prices", {{71, "1"}}, "('R', 42, 3, 2, 999, 1, 0, 0, '03/01/01'), ('R', 42, 3, 2, 999, 3, 0, 0, '03/01/01')",
         kTicket5, {}, {}, "1:2.000:1500:3000:42/3 3:2.000:0:0:42/3", "0042,003@"},
        {"no connection set", {{57, ""}}, "('R', 42, 3, 1, 700, 1, 0, 0, '03/01/01')", kTicket5, {1},
         {QStringLiteral("تنظيمات اتصال به ديتابيس ترازوي ديبال انجام نشده است")}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scaleRows("DELETE FROM sales");
        scaleRows("DELETE FROM salescopy");
        const QString rows = c.rows ? QString::fromUtf8(c.rows)
                                    : QStringLiteral("('R', 42, 3, 1, 10, 1, 0, 0, '01/01/01'), ('R', 42, 3, 1, 20, 2, 0, 0, '%1')").arg(today);
        const qsizetype bar = rows.indexOf(QLatin1Char('|'));
        if (bar != 0)
            scaleRows("INSERT INTO sales VALUES " + rows.left(bar < 0 ? rows.size() : bar));
        if (bar >= 0)
            scaleRows("INSERT INTO salescopy VALUES " + rows.mid(bar + 1));
        for (const int code : {56, 64, 65, 66, 67, 71})
            setSetting(code, "");
        setSetting(57, connectionText());
        for (const auto &[code, text] : c.settings)
            setSetting(code, text);
        MessageAnswers answers(c.answers);
        Tfactor &f = scanned(c.barcode);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.told));
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(f.DibalTicketList, c.ticketList);
        // A scale not set up keeps the barcode for another try.
        EXPECT_EQ(f.Barcode.isEmpty(), c.told.isEmpty() || !c.told.at(0).startsWith(QStringLiteral("تنظيمات"))) << f.Barcode.toStdString();
    }
    // An unreachable database is told, nothing written.
    forgetScaleConnection();
    setSetting(57, connectionText(closedLoopbackPort()));
    MessageAnswers answers({1});
    scanned(kTicket5);
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("عدم توانايي در اتصال به ديتابيس ترازوي ديبال")}));
    EXPECT_EQ(lines(), "");
}

// The same type-5 ticket scanned twice is refused the second time and listed once.
TEST_F(ScaleDatabaseTickets, TypeFiveTicketScannedTwice)
{
    scaleRows("INSERT INTO sales VALUES ('R', 42, 3, 1, 700, 1, 0, 0, '03/01/01')");
    Tfactor &f = scanned(kTicket5);
    MessageAnswers answers({1});
    scanned(kTicket5, &f);
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("فيش تکراري مي باشد")}));
    EXPECT_EQ(lines(), "1:1.000:700:700:42/3");
    EXPECT_EQ(f.DibalTicketList, "0042,003@");
    // A new invoice forgets the tickets.
    f.test_save = true;
    f.BitBtn1Click();
    EXPECT_EQ(f.DibalTicketList, "");
}

// Types 8, 9 and 10: the ticket's lines; a second scan asks and, on "بله", adds them again; a
// ticket the scale does not hold is told.
TEST_F(ScaleDatabaseTickets, TypesEightNineAndTen)
{
    scaleRows("INSERT INTO mkii.\"InvoiceHeader\" VALUES (900, 1234, '20240101')");
    scaleRows("INSERT INTO mkii.\"InvoiceDetail\" VALUES (900, 1, 1.5, 2000, 3001), (900, 2, 1, 400, 400)");
    scaleRows("INSERT INTO \"SADR_Total\" VALUES (71, 6, 'T9-0001')");
    scaleRows("INSERT INTO \"SADR_Detail\" VALUES (71, 500, 0.75, 0, 1000, 0), (71, 501, 0, 3, 200, 0)");
    scaleRows("INSERT INTO \"SADR_Item\" VALUES (500, 3), (500, 1), (501, 2)");
    struct Case {
        const char *kind;
        QString barcode;
        const char *lines;
    };
    const QString date = QString::fromLatin1(kDate);
    scaleRows(QStringLiteral("INSERT INTO \"mSale\" VALUES (123456789, '%1', 4, 1, 1250, 0, 800), (123456789, '%1', 4, 2, 0, 3, 90), "
                             "(123456789, '1403/02/02', 4, 3, 0, 5, 90)")
                  .arg(date));
    const Case cases[] = {
        {"8", QStringLiteral("20240101123456"), "1:1.500:2000:3001:900/45 2:1.000:400:400:900/45"},
        {"9", QStringLiteral("T9-0001"), "1:0.750:1000:750:71/6 2:3.000:200:600:71/6"},
        {"10", QStringLiteral("123456789000"), "1:1.250:800:1000:123456789/4 2:3.000:90:270:123456789/4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        setSetting(380, c.kind);
        SelectedScaleCode.clear();
        Tfactor &f = scanned(c.barcode);
        EXPECT_EQ(lines(), c.lines);
        const QString once = lines();
        {
            MessageAnswers answers({2});
            scanned(c.barcode, &f);
            EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("فاکتور قبلا خوانده شده است؟ آیا مایل به ثبت دوباره می باشید؟")}));
            EXPECT_EQ(lines(), once);
        }
        {
            MessageAnswers answers({1});
            scanned(c.barcode, &f);
            EXPECT_EQ(answers.texts().size(), 1);
            EXPECT_EQ(lines(), once + " " + once);
        }
        MessageAnswers unknown({1});
        scanned(QStringLiteral("99999999999999"), &f);
        EXPECT_EQ(unknown.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("فاکتوری با کد 99999999999999 یافت نشد.")}));
        EXPECT_EQ(f.DibalTicketList, "");
    }
}

// After the save the items the invoice's lines took carry its number; a line deleted before the
// save leaves its item free; a second save marks the same items again.
TEST_F(ScaleDatabaseTickets, SaveMarksTheItemsTheLinesTook)
{
    scaleRows("INSERT INTO sales VALUES ('R', 42, 3, 1, 700, 1, 0, 0, '03/01/01'), ('R', 42, 3, 2, 50, 2, 0, NULL, '03/01/01'), "
              "('R', 42, 3, 1, 10, 3, 0, 0, '03/01/01'), ('R', 43, 3, 1, 10, 1, 0, 0, '03/01/01')");
    Tfactor &f = scanned(kTicket5);
    ASSERT_EQ(lines(), "1:1.000:700:700:42/3 2:2.000:50:100:42/3 3:1.000:10:10:42/3");
    sql("DELETE FROM tmp_factordtl WHERE kalacode = 3");
    MessageAnswers none;
    ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    const int n = f.numfactor.toInt();
    const QString marked = QStringLiteral("42:1:%1 42:2:%1 42:3:0 43:1:0").arg(n);
    EXPECT_EQ(marks(), marked);
    EXPECT_EQ(f.DibalTicketList, "");
    // Opened again and saved: the invoice keeps its items.
    editingUser();
    Tfactor &again = opened(n);
    ASSERT_TRUE(again.save_fact()) << none.texts().join('\n').toStdString();
    EXPECT_EQ(marks(), marked);
    EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('\n').toStdString();
}

// Two cashiers read one ticket; the second workstation takes one of its items (on its own
// connection to the scale database) between the first one's reading and its save: the first
// save marks only the item still free, leaves the other invoice's mark alone and says so.
TEST_F(ScaleDatabaseTickets, TwoCashiersReadOneTicket)
{
    scaleRows("INSERT INTO sales VALUES ('R', 42, 3, 1, 700, 1, 0, 0, '03/01/01'), ('R', 42, 3, 2, 50, 2, 0, 0, '03/01/01')");
    Tfactor &f = scanned(kTicket5);
    ASSERT_EQ(lines(), "1:1.000:700:700:42/3 2:2.000:50:100:42/3");
    {
        // The other cashier's workstation: it read the same ticket and saved invoice 9001 with goods 2.
        QSqlDatabase other = scale_.connect(QStringLiteral("other_cashier_scale"));
        const std::optional<QList<ScaleDatabase::Item>> read = ScaleDatabase::freeItems(other, 42, 3, {}, false, nullptr);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->size(), 2);
        const std::optional<QList<ScaleDatabase::Taken>> gone =
            ScaleDatabase::markTaken(other, 9001, {{.receipt = 42, .scale = 3, .goods = 2, .quantity = QStringLiteral("2")}}, {}, nullptr);
        ASSERT_TRUE(gone);
        EXPECT_TRUE(gone->isEmpty());
    }
    MessageAnswers answers({1});
    ASSERT_TRUE(f.save_fact());
    const int n = f.numfactor.toInt();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("برخي اقلام فيش 42/3 پيش از اين در فاکتور ديگري ثبت شده است")}));
    EXPECT_EQ(marks(), QStringLiteral("42:1:%1 42:2:9001").arg(n));
    // The other workstation saves its invoice again later: it keeps its item and takes nothing of this one.
    QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other_cashier_scale"));
    const std::optional<QList<ScaleDatabase::Taken>> again =
        ScaleDatabase::markTaken(other, 9001, {{.receipt = 42, .scale = 3, .goods = 2, .quantity = QStringLiteral("2")}}, {}, nullptr);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEmpty());
    EXPECT_EQ(marks(), QStringLiteral("42:1:%1 42:2:9001").arg(n));
}

// A ticket declined at the partly-invoiced question is not marked by the save.
TEST_F(ScaleDatabaseTickets, DeclinedTicketIsNotMarked)
{
    scaleRows("INSERT INTO sales VALUES ('R', 42, 3, 1, 700, 1, 0, 77, '03/01/01'), ('R', 42, 3, 2, 50, 2, 0, 0, '03/01/01')");
    MessageAnswers answers({2});
    Tfactor &f = scanned(kTicket5);
    line({.id = 1, .kalacode = 2, .comment = QStringLiteral("کالا دو"), .meg = 1, .gey = "400", .anbar = 1});
    MessageAnswers none;
    ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    EXPECT_EQ(marks(), "42:1:77 42:2:0");
}
