// The six default sets stored in kol: each saved from its image and loaded back unchanged, the
// sales set removed when its box is unticked, and two connections saving one set at once.
#include "../InvoiceFixture.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/ui/DocumentController.h"
#include "sales/additions/DefaultSets.h"
#include "support/LedgerRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;

namespace {

// An image's rows as text, in row order.
QStringList imageRows(const AdditionsDefaultSet &s)
{
    QStringList out;
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT * FROM tmp_") + s.image.toLower() + QStringLiteral(" ORDER BY id"));
    while (q.next()) {
        QStringList cells;
        for (int i = 1; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}

class DefaultSetsTest : public InvoiceTest {};

TEST_F(DefaultSetsTest, EachSetSavedAndLoadedBackUnchanged)
{
    struct Case {
        const char *set;
        // Image rows: comment, cost, percent, kind or type, code, detail code, detail id, mark.
        QList<QStringList> rows;
        QStringList expected;   // as loaded back
    };
    const Case cases[] = {
        {"sales",
         {{"ماليات ارزش افزوده", "0", "9", "شخص", "1001", "12", "40", "ماليات"},
          {"بسته بندي", "2000", "0", "درآمد", "7", "0", "0", "عوارض"},
          {"بی نشان", "0", "5", "شخص", "1002", "0", "0", ""}},
         {"ماليات ارزش افزوده|0|9|شخص|1001|12|40|ماليات", "بسته بندي|2000|0|درآمد|7|0|0|عوارض",
          "بی نشان|0|5|شخص|1002|0|0|"}},
        {"perLine",
         {{"مالیات", "0", "9", "مالیات", "1001", "3", "30"}, {"عوارض", "100", "0", "عوارض", "1002", "0", "0"},
          {"دیگر", "0", "1", "سایر", "1001", "0", "0"}},
         {"مالیات|0|9|مالیات|1001|3|30", "عوارض|100|0|عوارض|1002|0|0", "دیگر|0|1|سایر|1001|0|0"}},
        {"carSale", {{"شماره گذاری", "500", "0", "شخص", "1001", "", ""}, {"کارمزد", "0", "2", "درآمد", "7", "", ""}},
         {"شماره گذاری|500|0|شخص|1001|0|0", "کارمزد|0|2|درآمد|7|0|0"}},
        {"carPurchase", {{"کرایه", "300", "0", "صندوق", "0", "55", "60"}, {"کمیسیون", "0", "1", "شخص", "1001", "0", "0"}},
         {"کرایه|300|0|صندوق|0|55|60", "کمیسیون|0|1|شخص|1001|0|0"}},
        {"purchaseAdditions",
         {{"حمل", "300", "0", "صندوق", "0", "55", "60"}, {"بیمه", "0", "1", "شخص", "1001", "4", "41"},
          {"کارمزد", "20", "0", "بانک", "3", "0", "0"}},
         {"حمل|300|0|صندوق|0|55|60", "بیمه|0|1|شخص|1001|4|41", "کارمزد|20|0|بانک|3|0|0"}},
        {"purchaseLevies", {{"عوارض شهرداری", "0", "3", "شخص", "1001", "0", "0"}}, {"عوارض شهرداری|0|3|شخص|1001|0|0"}},
    };
    TDocumentController owner;
    QStringList ticked;
    for (const Case &c : cases) {
        const AdditionsDefaultSet *s = DefaultSets::byName(QString::fromLatin1(c.set));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(DefaultSets::load(owner, *s));
        for (const QStringList &r : c.rows) {
            const QString kindColumn = s->perLine ? QStringLiteral("type") : QStringLiteral("hesabtype");
            QString cols = QStringLiteral("comment, cost, percent, ") + kindColumn + QStringLiteral(", hesabcode, tafcode, taf2");
            QString marks = QStringLiteral("?, ?::numeric, ?::numeric, ?, ?::integer, NULLIF(?, '')::integer, NULLIF(?, '')::integer");
            QVariantList values;
            for (int i = 0; i < 7; ++i)
                values << r[i];
            if (!s->perLine && !s->marks.isEmpty()) {
                cols += QStringLiteral(", typ");
                marks += QStringLiteral(", NULLIF(?, '')");
                values << r[7];
            }
            // The working table's rows by hand, as its editor leaves them before the step under test.
            sql(QStringLiteral("INSERT INTO tmp_") + s->image.toLower() + " (" + cols + ") VALUES (" + marks + ")", values);
        }
        ticked << s->name;
    }
    QString error;
    ASSERT_TRUE(DefaultSets::save(mainConnection(), ticked, &error)) << error.toStdString();
    // Kind and mark codes as stored.
    EXPECT_EQ(value("SELECT cod_n || '/' || bag::integer FROM kol WHERE va = 'ض' AND codkol = 1001 AND bes = 9").toString(), "0/1");
    EXPECT_EQ(value("SELECT cod_n || '/' || codkol || '/' || numsanad FROM kol WHERE va = 'خ' AND n_sanad = 2 AND bed = 300").toString(),
              "0/0/55");
    EXPECT_TRUE(value("SELECT tafcode FROM kol WHERE va = '!' AND codkol = 7").isNull());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        const AdditionsDefaultSet *s = DefaultSets::byName(QString::fromLatin1(c.set));
        ASSERT_TRUE(DefaultSets::load(owner, *s));
        QStringList loaded = imageRows(*s);
        for (QString &r : loaded)
            r.replace(QStringLiteral(".0000"), QString());
        EXPECT_EQ(loaded, c.expected);
    }
    // A per-line row without a mark reads as the tax word with the Persian yeh.
    sql("UPDATE kol SET bag = NULL WHERE va = 'خ' AND n_sanad = 4");
    ASSERT_TRUE(DefaultSets::load(owner, *DefaultSets::byName("perLine")));
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpavarezsatridefault WHERE type = 'مالیات'").toInt(), 3);
    // The sales box unticked: its set goes and setting 51 is cleared; the other sets stay.
    setSetting(51, "1");
    ASSERT_TRUE(DefaultSets::save(mainConnection(), {}));
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'ض'").toInt(), 0);
    EXPECT_EQ(value("SELECT name FROM setting WHERE code = 51").toString(), "0");
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'خ' AND n_sanad = 2").toInt(), 3);
}

// A set saved again leaves exactly these rows, in the image's order: empty texts and codes stay
// NULL, the detail code rides in numsanad, a kind the set does not have is not stored, a set
// without a detail writes none, and the sets that share a letter keep apart by number.
TEST_F(DefaultSetsTest, SetsRewrittenRowForRow)
{
    TDocumentController owner;
    const auto image = [&](const char *set, const QList<QString> &rows) {
        const AdditionsDefaultSet *s = DefaultSets::byName(QString::fromLatin1(set));
        ASSERT_TRUE(DefaultSets::load(owner, *s));
        sql(QStringLiteral("DELETE FROM tmp_") + s->image.toLower());
        for (const QString &values : rows)
            // The working table's rows by hand, as its editor leaves them before the step under test.
            sql(QStringLiteral("INSERT INTO tmp_") + s->image.toLower() + QStringLiteral(" (comment, cost, percent, ")
                + (s->perLine ? QStringLiteral("type") : QStringLiteral("hesabtype")) + QStringLiteral(", hesabcode, tafcode, taf2")
                + (!s->perLine && !s->marks.isEmpty() ? QStringLiteral(", typ") : QString()) + QStringLiteral(") VALUES (") + values
                + QStringLiteral(")"));
    };
    image("sales", {"'ماليات', NULL, 9, 'شخص', 1001, 12, 40, 'ماليات'", "NULL, 2000, NULL, 'درآمد', NULL, NULL, NULL, 'عوارض'",
                    "'ديگر', 0, 5, 'کالا', 1001, 0, 0, NULL"});
    image("perLine", {"'مالیات', 0, 9, 'مالیات', 1001, 3, 30", "'بی نشان', 0, 1, 'نامعلوم', 1001, 0, 0"});
    image("purchaseLevies", {"'عوارض', 0, 3, 'شخص', 1001, 0, 0"});
    image("carSale", {"'شماره گذاری', 500, 0, 'شخص', 1001, 7, 8"});
    QString error;
    ASSERT_TRUE(DefaultSets::save(mainConnection(), {"sales", "perLine", "purchaseLevies", "carSale"}, &error)) << error.toStdString();
    image("sales", {"'بسته بندي', 100, 0, 'درآمد', 7, NULL, NULL, 'عوارض'", "NULL, 2000, NULL, 'درآمد', NULL, NULL, NULL, NULL"});
    image("perLine", {"'سه', 0, 3, 'سایر', 1002, 0, 0", "'مالیات', 0, 9, 'مالیات', 1001, 3, 30", "'عوارض', 5, 0, 'عوارض', 1001, 4, 4"});
    ASSERT_TRUE(DefaultSets::save(mainConnection(), {"sales", "perLine", "carSale"}, &error)) << error.toStdString();
    EXPECT_EQ(rowsText("kol", "num_kol", "COALESCE(noa, '') = ''", "va, n_sanad, num_kol"),
              QStringLiteral(R"rows((1001,,,!,0,1,,"شماره گذاری",500.0000,0.0000,,,,,,,,,,)
(1001,,,خ,3,1,,عوارض,0.0000,3.0000,,,,0,0,,,,,)
(1002,,,خ,4,1,,سه,0.0000,3.0000,3.0000,,,0,0,,,,,)
(1001,,,خ,4,1,,مالیات,0.0000,9.0000,1.0000,,,3,30,,,,,)
(1001,,,خ,4,1,,عوارض,5.0000,0.0000,2.0000,,,4,4,,,,,)
(7,,,ض,1,1,,"بسته بندي",100.0000,0.0000,2.0000,,,,,,,,,)
(,,,ض,1,1,,,2000.0000,0.0000,,,,,,,,,,))rows"));
}

TEST_F(DefaultSetsTest, TwoConnectionsSavingOneSetLeaveOneWholeSet)
{
    // Each connection has its own image of the sales set with three rows of its own.
    const auto prepare = [](QSqlDatabase db, const QString &tag) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("DROP TABLE IF EXISTS tmp_defaultezafat"));
        EXPECT_TRUE(q.exec("CREATE TEMP TABLE tmp_defaultezafat (" + DefaultSets::imageColumns(*DefaultSets::byName("sales")) + ")"));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO tmp_defaultezafat (comment, cost, percent, hesabtype, hesabcode) "
                                              "VALUES ('%1', 0, 9, 'شخص', 1001)").arg(tag)));
    };
    // Each worker opens its own connection (a connection belongs to its thread) and saves five times.
    QString errorA, errorB;
    const QString path = value("SELECT current_setting('search_path')").toString();
    const auto worker = [&prepare, &path](const QString &name, bool &ok, QString &error) {
        {
            QSqlDatabase c = QSqlDatabase::cloneDatabase(kMainConnection, name);
            ok = c.open();
            QSqlQuery(c).exec(QStringLiteral("SET search_path TO ") + path);
            prepare(c, name);
            for (int round = 0; round < 5 && ok; ++round)
                ok = DefaultSets::save(c, {QStringLiteral("sales")}, &error);
            if (!c.isOpen())
                error = c.lastError().text();
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    bool okA = false, okB = false;
    std::thread ta([&] { worker(QStringLiteral("kd_default_sets_a"), okA, errorA); });
    std::thread tb([&] { worker(QStringLiteral("kd_default_sets_b"), okB, errorB); });
    ta.join();
    tb.join();
    EXPECT_TRUE(okA) << errorA.toStdString();
    EXPECT_TRUE(okB) << errorB.toStdString();
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT count(*), count(DISTINCT sharh) FROM kol WHERE va = 'ض' AND n_sanad = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(1).toInt(), 1);
}
