// An invoice whose additions come from the default set, per line and on the whole invoice, saved
// through the posting procedure: its ledger rows, the buyer's debit, the per-line rows kept with
// the invoice, and the read back.
#include "../InvoiceFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Saves the same two-line invoice twice, once with the additions worked out per line and once on
// the whole invoice, and expects the same money in the ledger both times. SetUp stores the default
// set as kol rows with va 'ض', in the table the postings also go to. The test fills a form, lets
// it compute the additions into tmp_tmpezafat, saves, and compares the posted rows with fixed
// sums. The runs differ in how the addition rows are split and in whether facto_ezafatsatri keeps
// any.
class AdditionsPosting : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        Tfactor::NewInvoicePauseMs = 0;
        session().UseNewChequeModel = false;
        for (const char *table : {"facto", "dara", "facto_ezafatsatri", "l_dar", "kol"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        person(5, QStringLiteral("رضايي"));
        person(1001, QStringLiteral("اداره ماليات"));
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO l_dar (code, sharh) VALUES (3, 'عوارض شهرداری')");
        goods({.code = 1, .name = QStringLiteral("کالای مشمول"), .gey = "1000", .more = {{"maliat", 1}}});
        stock(1, 1, 10);
        setSetting(30, "1");
        setSetting(52, "1");
        setSetting(305, "1");
        // The default set: 9 % to the tax office (a person), 3 % to an income.
        sql("INSERT INTO kol (va, n_sanad, sharh, bed, bes, cod_n, codkol, tafcode, bag) VALUES "
            "('ض', 1, 'ماليات', 0, 9, 0, 1001, 0, 1), ('ض', 1, 'عوارض', 0, 3, 1, 3, 0, 2)");
    }
    int count(const QString &where) { return value("SELECT count(*) FROM " + where).toInt(); }
    QString text(const QString &statement) { return value(statement).toString(); }
    // Each row reads type:account:cost:line, sorted by line and then by falling cost, so the text
    // does not depend on insertion order. A null id_radif reads as 0, the whole invoice.
    QString additionRows()
    {
        return text("SELECT COALESCE(string_agg(concat_ws(':', hesabtype, hesabcode, cost::numeric(19,4), "
                    "COALESCE(id_radif, 0)), ',' ORDER BY COALESCE(id_radif, 0), cost DESC), '') FROM tmp_tmpezafat");
    }
};

}

TEST_F(AdditionsPosting, SavedInvoicePostsItsAdditions)
{
    struct Case {
        const char *name;
        bool perLine;
        const char *personCost, *incomeCost;   // kol -1003 and -1005
        int perLineRows;                       // facto_ezafatsatri
        const char *rows;                      // tmp_tmpezafat before the save
    };
    // 9 % and 3 % of 1,000,000 are 90,000 and 30,000, and of 500,000 they are 45,000 and 15,000.
    // On the whole 1,500,000 they are 135,000 and 45,000, so both cases must post equal totals.
    const Case cases[] = {
        {"per line", true, "135000.0000", "45000.0000", 4,
         "شخص:1001:90000.0000:1,درآمد:3:30000.0000:1,شخص:1001:45000.0000:2,درآمد:3:15000.0000:2"},
        {"whole invoice", false, "135000.0000", "45000.0000", 0,
         "شخص:1001:135000.0000:0,درآمد:3:45000.0000:0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The default set lives in kol as well; emptying the whole table would leave the second
        // case without additions.
        sql("DELETE FROM kol WHERE va <> 'ض'");
        sql("DELETE FROM facto_ezafatsatri");
        sql("DELETE FROM dara");
        setSetting(306, c.perLine ? "1" : "0");
        setSetting(51, c.perLine ? "0" : "1");
        Tfactor &f = invoice();
        f.edit_date = QStringLiteral("1403/02/01");
        f.cod_n = QStringLiteral("5");
        f.cod_nChange();
        f.cod_nExit();
        f.idmoein = 1;   // the account chosen after the buyer
        line({.id = 1, .kalacode = 1, .gey = "1000000"});
        line({.id = 2, .kalacode = 1, .gey = "500000"});
        f.ezafat_ch = true;
        f.test_save = false;
        f.mohasebetakhfif();
        f.man_mah();
        f.man_man();
        EXPECT_EQ(additionRows(), QString::fromUtf8(c.rows));
        EXPECT_EQ(f.avarez, "180,000");
        {
            MessageAnswers none;
            ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
        }
        const int n = f.numfactor.toInt();
        ASSERT_GT(n, 0);
        const QString inv = QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1 ").arg(n);
        // Per-line costs are merged into one credit per account: 90,000 + 45,000 must be a single
        // row of 135,000.
        EXPECT_EQ(count(inv + "AND noa = 'm' AND codkol = 1001 AND cod_n = -1003 AND bes = " + c.personCost), 1);
        EXPECT_EQ(count(inv + "AND noa = 'e' AND codkol = 3 AND cod_n = -1005 AND bes = " + c.incomeCost), 1);
        // The buyer owes the lines and every addition.
        EXPECT_EQ(text(QStringLiteral("SELECT sum(bed)::numeric(19,4)::text FROM kol WHERE va = 'f' AND n_sanad = %1 "
                                      "AND codkol = 5 AND cod_n = 5")
                           .arg(n)),
                  "1680000.0000");
        // The buyer's 1,680,000 less the 180,000 credited for the additions leaves 1,500,000, the
        // value of the goods, for which no balancing credit is expected here.
        EXPECT_EQ(text(QStringLiteral("SELECT (sum(bed) - sum(bes))::numeric(19,4)::text FROM kol WHERE va = 'f' "
                                      "AND n_sanad = %1")
                           .arg(n)),
                  "1500000.0000");
        EXPECT_EQ(count(QStringLiteral("dara WHERE va = %1 AND hasel = 3 AND mab = 45000").arg(n)), 1);
        EXPECT_EQ(count(QStringLiteral("facto_ezafatsatri WHERE id_factor = %1").arg(n)), c.perLineRows);
        // The working table is emptied first, so the rows compared can only come from what the
        // save stored.
        if (c.perLine) {
            sql("DELETE FROM tmp_tmpezafat");
            ASSERT_TRUE(f.readBackInvoice(n));
            EXPECT_EQ(additionRows(), QString::fromUtf8(c.rows));
        }
    }
}
