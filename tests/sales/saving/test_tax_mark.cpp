// A sales invoice that reached the e-invoice queue and is saved again: a change of what it
// reports (payable, received, quantities) marks it for a correction, which the next collection
// offers against the accepted entry; a save that changes none of them leaves it alone.
#include "SavedInvoiceFixture.h"
#include "links/moadian/TaxCollection.h"
#include "links/moadian/TaxSending.h"
#include "links/moadian/TaxWorkingTables.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class TaxMark : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        editingUser();
        sql("DELETE FROM tax_invoiceheader");
        sql("DELETE FROM tax_body");
        ASSERT_TRUE(TaxWorkingTables::recreate(mainConnection()));
    }
    void collectAll()
    {
        QString error;
        ASSERT_TRUE(TaxCollection::collectAll(mainConnection(), &error)) << error.toStdString();
    }
    QString listed()
    {
        return value("SELECT COALESCE(string_agg(concat_ws(' ', id_factor, ins, irtaxid, inty, inp), ' | ' ORDER BY id), '') "
                     "FROM tmp_tax_invoiceheader")
            .toString();
    }
};

}

TEST_F(TaxMark, AChangedSentInvoiceIsOfferedAsACorrection)
{
    const int n = savedFixture();
    collectAll();
    EXPECT_EQ(listed(), QStringLiteral("%1 1  1 1").arg(n));
    const TaxSending::Queued q = TaxSending::queue(mainConnection());
    ASSERT_TRUE(q.ok) << q.error.toStdString();
    ASSERT_EQ(q.ids.size(), 1);
    // What the sender writes for an accepted main entry of the second type.
    sql("UPDATE tax_invoiceheader SET status = 1, taxid = 'A1B2C30000001001', inty = 2 WHERE id = ?", {q.ids.first()});
    ASSERT_TRUE(TaxSending::reconcile(mainConnection(), q.ids, false));
    EXPECT_EQ(value("SELECT concat_ws(' ', statemoadian, stateupdatedmoadian, inproccessingmoadian) FROM fact WHERE numfact = ?", {n})
                  .toString(),
              QStringLiteral("1 0 0"));

    struct Case {
        const char *name;
        std::function<void(Tfactor &)> change;
        bool marked;
    };
    const Case cases[] = {
        {"saved as it was", [](Tfactor &) {}, false},
        {"another quantity",
         [this](Tfactor &f) {
             sql("UPDATE tmp_factordtl SET meg = 3, mabkol = 1200, khales = 1200 WHERE id = 2");
             invoiceTotals(f, Amount(Money::parse(QString(f.dar_n).remove(QLatin1Char(','))).value_or(Money())));
         },
         true},
        {"another payable",
         [](Tfactor &f) {
             f.avarez = QStringLiteral("400");
             invoiceTotals(f, Amount(Money::parse(QString(f.dar_n).remove(QLatin1Char(','))).value_or(Money())));
         },
         true},
        {"another amount received",
         [](Tfactor &f) { invoiceTotals(f, "1700"); },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("UPDATE fact SET stateupdatedmoadian = 0 WHERE numfact = ?", {n});
        Tfactor &f = opened(n);
        c.change(f);
        // A changed net asks whether the marketer's share follows it: it stays.
        QStringList asked;
        FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) {
            asked << r.text;
            return 2;
        });
        const bool saved = f.save_fact();
        installUnexpectedDialogGuard();
        ASSERT_TRUE(saved) << asked.join('\n').toStdString();
        EXPECT_EQ(value("SELECT stateupdatedmoadian FROM fact WHERE numfact = ?", {n}).toInt(), c.marked ? 1 : 0);
        f.FormClose();
        collectAll();
        EXPECT_EQ(listed(), c.marked ? QStringLiteral("%1 2 A1B2C30000001001 2 1").arg(n) : QString());
    }
}
