// Pro-formas into other documents: F8 makes one sales invoice per buyer, each with its own
// pro-formas' lines, header, discounts and per-line additions; a second F8 makes none; two
// workstations converting one pro-forma save one invoice; purchase pro-formas become purchase
// invoices; the dispatch note, the copy, the receipt and the payment of a pro-forma.
#include "ProformaFixture.h"
#include "core/db/Connections.h"
#include "core/db/FlagCodes.h"
#include "core/ui/GridSort.h"
#include "purchases/Registration.h"
#include "purchases/invoice/kharid_f.h"
#include "sales/invoice/factor.h"
#include "sales/proforma/ProformaCodes.h"
#include "sales/proforma/ProformaMarks.h"
#include "sales/proforma/TpishfaForm.h"
#include "stock/Registration.h"
#include "stock/dispatch/AnbarReceiptForushGet_FRM.h"
#include "stock/receipts/AnbarReceiptGet_FRM.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/received/vouchers/dar_s.h"
#include "support/OtherWorkstation.h"
#include "support/WidgetInput.h"

#include <QTableWidget>
#include <QTest>

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Adds what the invoices' saves need on top of the logged-in company: permissions, stock, and an
// account for the persons' group. The tests store pro-formas through `proforma`, press F8 through
// `convert` or on a form directly, and then read the tables to see what was written.
class ProformaConversion : public ProformaTest {
protected:
    void SetUp() override
    {
        ProformaTest::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so without this
        // check the steps below would run on a half-built company.
        if (HasFatalFailure())
            return;
        // The pause is a static member, so zero holds for any sales invoice a conversion opens,
        // whichever form creates it.
        Tfactor::NewInvoicePauseMs = 0;
        // Flag 1430 disables the F8 button and flag 530 limits F8 to the chosen rows, so both
        // start off here; a test that needs one of them turns it on itself.
        setFlag(kFlag1430ProformasConvertToTransferStore, false);
        setFlag(kFlag1548ProformasConvertToReceiptStore, false);
        setFlag(kFlag530ProformasConvertPreInvoicesChosen, false);
        // Sales, conversion, fast conversion, negative stock allowed.
        setFlags({16, 346, 733, 144});
        // The tests count whole tables and aggregate over every invoice, so rows left in them
        // would change the expected numbers. A table name can't be a bound parameter, which is why
        // it goes into the text.
        for (const char *table : {"fact", "facto", "facto_ezafatsatri", "list_kharid", "kharid_f"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        stock(7, 1, 50);
        stock(8, 1, 50);
        // The persons' group posts to its own subsidiary account, as the saves require one.
        const int general = add(Ko{.cod = 9301, .name = QStringLiteral("بدهکاران"), .gko = 1, .noa = "0", .mah = 0});
        // The order matters: the general account's id from the add above goes into `coko`, and the
        // id returned here goes into the person group's `moe` below.
        const int subsidiary = add(Moe{.coko = general, .como = 1, .sharh = QStringLiteral("اشخاص")});
        // The group goes back in under the fixed code 1, so a row already holding that code has to
        // go first.
        sql("DELETE FROM gsh WHERE code = 1");
        ASSERT_TRUE(add(PersonGroup{.code = 1, .name = QStringLiteral("اشخاص"), .moe = subsidiary}));
        // Their detail account's group is allowed under it, so the chosen pair stays the person's.
        sql("DELETE FROM taf WHERE code = 960");
        ASSERT_TRUE(add(Taf{.code = 960, .cota = 960, .sharh = QStringLiteral("اشخاص"), .como = 1, .codgtaf = 96, .va = 1}));
        // Account 960 belongs to detail group 96, and this row lets group 96 stand under the new
        // subsidiary account. Both must exist before the link is made.
        ASSERT_TRUE(allowDetailGroup(subsidiary, 96));
        // No WHERE: every person gets detail account 960, so persons 10, 11 and 12 can all be used
        // as buyers or suppliers.
        sql("UPDATE name_mo SET codetaf = 960");
        // The purchase invoice's save, new, review and payment documents.
        setFlags({23, 24, 25, 26, 27, 151, 259, 311, 312});
    }
    // A stored sale (kind 0) or purchase (1) pro-forma of `person`: its number.
    int proforma(int kind, int person, std::initializer_list<WorkLine> lines, const QString &description = QString(),
                 const QString &amountDiscount = QString())
    {
        // Goes through the form's own handlers rather than inserting rows, so the stored pro-forma
        // has what a user's entry would have: new, person, description, lines, discount, save.
        Tpishfa &f = form(kind);
        f.BitBtn6Click();
        f.cod_n = QString::number(person);
        // Assigning the field doesn't run its exit handler, so it's called by hand, as leaving the
        // box would.
        f.cod_nExit();
        f.sharh = description;
        work(lines);
        if (!amountDiscount.isEmpty()) {
            // The amount discount is typed once the lines are in, and again its exit handler is
            // called by hand.
            f.TakhfifCost_edt = amountDiscount;
            f.TakhfifCost_edtExit();
        }
        // No answers are prepared because a clean save shows no box; any text collected here is a
        // refusal and fails the test with its wording.
        MessageAnswers none;
        f.BitBtn2Click();
        EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('\n').toStdString();
        // A refused save stays in the entry view, so 0 comes back. Callers that build SQL from the
        // number should check it first.
        return f.listShown && f.currentRow() ? f.currentRow()->Codlp : 0;
    }
    // F8 on the kind's list, answering Yes to its question.
    QStringList convert(int kind, const QList<int> &more = {})
    {
        // Asks for a new form, so its list is read after the pro-formas were stored and includes
        // them.
        Tpishfa &f = form(kind);
        // 6 is the Yes answer. The values in `more` serve the boxes that follow in order, so
        // `convert(1, {1})` answers 6 to the question and 1 to the next message.
        MessageAnswers answers(QList<int>{6} + more);
        f.BitBtn3Click();
        return answers.texts();
    }
    QString invoices()
    {
        // One entry per invoice as buyer:description:discount:lines, for example
        // "10:اول:250:7x2,8x1". Lines are ordered by `radif` and invoices by buyer to keep the
        // text stable. The COALESCE is needed because a null description would make the whole
        // entry null, and string_agg would then skip that invoice.
        return value("SELECT string_agg(f.codename || ':' || COALESCE(f.sharh, '') || ':' || f.takh::numeric(19,0) || ':' || "
                     "(SELECT string_agg(o.codekala || 'x' || o.meg, ',' ORDER BY o.radif) FROM facto o WHERE o.numfact = f.numfact), "
                     "' ' ORDER BY f.codename) FROM fact f")
            .toString();
    }
};

}

// Three pro-formas must give two invoices. Buyer 11's is stored between buyer 10's two, so the
// grouping has to go by buyer and not by neighbouring rows. The first one sells 2 x 1000 at 10
// percent off, a discount of 200.
TEST_F(ProformaConversion, OneInvoicePerBuyerWithItsOwnValues)
{
    // The invoice shows its amount discount box (setting 29).
    setSetting(29, QStringLiteral("1"));
    // Buyer 10: two pro-formas (a percent discount on the first, an amount discount on the
    // second); buyer 11: one, between them in the list.
    const int a = proforma(0, 10, {{.kalacode = 7, .meg1 = 2, .gey = "1000", .takh = 10}}, QStringLiteral("اول"));
    const int b = proforma(0, 11, {{.kalacode = 8, .meg1 = 3, .gey = "500"}}, QStringLiteral("دوم"));
    const int c = proforma(0, 10, {{.kalacode = 8, .meg1 = 1, .gey = "500"}}, QStringLiteral("سوم"), QStringLiteral("50"));
    // The builder returns 0 for a refused save, and the SQL below would then silently match no
    // pro-forma.
    ASSERT_TRUE(a && b && c);
    // A per-line addition on buyer 10's second pro-forma: its line is that buyer's second line.
    sql("INSERT INTO pishf_ezafatsatri (id_pishf, id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type) "
        "SELECT ?, radif, 'حمل', 30, 0, 0, 0, 0, 'افزاینده' FROM pishf WHERE codlp_ = ?",
        {c, c});

    const QStringList told = convert(0);
    // The question counts pro-formas, three, not the two invoices they lead to. `value(0)` gives
    // an empty text when no box was shown, so that case fails the comparison instead of reading
    // past the list.
    ASSERT_EQ(told.value(0), MessageAnswers::asShown(QStringLiteral("کاربر گرامي ! 3 سطر جهت تبديل به فاکتور انتخاب شده است. آيا مايل به ادامه هستيد ؟")))
        << told.join('\n').toStdString();
    // One text means the question was the only box: no refusal or error followed it.
    EXPECT_EQ(told.size(), 1) << told.join('\n').toStdString();
    // Each buyer's invoice: its own description (from its first pro-forma), its discounts summed
    // (200 percent + 50 amount for buyer 10), its own lines in line order.
    EXPECT_EQ(invoices(), QStringLiteral("10:اول:250:7x2,8x1 11:دوم:0:8x3"));
    // `l_pishf.factid` holds the number of the invoice a pro-forma went into. Following it back to
    // the buyer shows that the first and third share buyer 10's invoice while the second has its
    // own.
    EXPECT_EQ(value("SELECT string_agg(l.codlp || '>' || (SELECT f.codename FROM fact f WHERE f.numfact = l.factid), ' ' ORDER BY l.codlp) "
                    "FROM l_pishf l")
                  .toString(),
              QStringLiteral("%1>10 %2>11 %3>10").arg(a).arg(b).arg(c));
    // The addition went with buyer 10's invoice, on its second line.
    EXPECT_EQ(value("SELECT string_agg(e.id_radif || ':' || e.cost::numeric(19,0) || ':' || f.codename, ' ') FROM facto_ezafatsatri e "
                    "JOIN fact f ON f.numfact = e.id_factor")
                  .toString(),
              QStringLiteral("2:30:10"));

    // A second F8 finds nothing left to convert.
    EXPECT_EQ(convert(0), MessageAnswers::asShown(QStringList{QStringLiteral("فاكتوري ثبت نشده است")}));
    // Still the two invoices of the first conversion; the second F8 showed its notice and added
    // nothing.
    EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 2);
}

// Each case takes away one condition and expects its own message with no invoice. The pro-forma
// stored first stays unconverted throughout, so every turn has something to convert.
TEST_F(ProformaConversion, RefusalsBeforeAnyInvoice)
{
    proforma(0, 10, {{.kalacode = 7, .meg1 = 2, .gey = "1000"}});
    struct Case {
        const char *name;
        int flagOff;
        bool chosenOnly;
        double stock;
        const char *told;
    } cases[] = {
        {"no sales permission", 16, false, 50, "کاربر گرامي، امکان تبديل پيش فاکتور به فاکتور فروش وجود ندارد"},
        {"nothing selected", 0, true, 50, "هيچ رکوردي انتخاب نشده است"},
        {"negative stock", 144, false, -1, "کاربر گرامي،شما مجاز به ثبت فاکتور با موجودي منفي نميباشيد"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Both permissions are put back at the start of each turn, so a case differs from the
        // normal state only by its own change.
        setFlags({16, 144});
        // 0 in `flagOff` means the case turns no flag off.
        if (k.flagOff)
            setFlag(k.flagOff, false);
        setFlag(kFlag530ProformasConvertPreInvoicesChosen, k.chosenOnly);
        // The stock is rewritten each turn too: 50 leaves enough for the 2 sold, while -1 together
        // with flag 144 off brings the negative stock refusal.
        sql("UPDATE kala SET mogod = ? WHERE code = 7", {k.stock});
        Tpishfa &f = form(0);
        // With flag 530 on, an empty selection is what the second case needs to be refused.
        f.selectedCodes.clear();
        // The question comes before the lines are read and checked.
        const bool asked = k.stock < 0;
        // The stock case answers Yes to the question and then closes the refusal; the other two
        // are refused before any question and need a single answer.
        MessageAnswers answers(asked ? QList<int>{6, 1} : QList<int>{1});
        f.BitBtn3Click();
        // The refusal is the last text in each case, whether or not the question came before it.
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(QString::fromUtf8(k.told)));
        EXPECT_EQ(answers.texts().size(), asked ? 2 : 1);
        EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 0);
    }
    // A purchase conversion refuses a goods item twice under setting 87.
    setSetting(87, QStringLiteral("1"));
    // The same goods item on two lines, with quantities 1 and 2. The loop left flag 530 off, so
    // the purchase conversion takes the whole list without a selection.
    proforma(1, 10, {{.kalacode = 7, .meg1 = 1, .gey = "800"}, {.kalacode = 7, .meg1 = 2, .gey = "800"}});
    // Index 0 is the question and index 1 the refusal, so the repeated goods item is found only
    // after the user has agreed.
    EXPECT_EQ(convert(1, {1}).value(1), MessageAnswers::asShown(QStringLiteral("کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد")));
    EXPECT_EQ(value("SELECT count(*) FROM list_kharid").toInt(), 0);
}

// Both pro-formas are in the list but only the second is selected; with the flag on, F8 must leave
// the first one's `factid` at zero.
TEST_F(ProformaConversion, OnlyTheSelectedRowsUnderFlag530)
{
    const int a = proforma(0, 10, {{.kalacode = 7, .meg1 = 1, .gey = "1000"}});
    const int b = proforma(0, 11, {{.kalacode = 8, .meg1 = 1, .gey = "500"}});
    setFlag(kFlag530ProformasConvertPreInvoicesChosen, true);
    Tpishfa &f = form(0);
    // The selection holds pro-forma numbers, not row positions, so it doesn't depend on how the
    // list is sorted.
    f.selectedCodes = {b};
    MessageAnswers answers({6});
    f.BitBtn3Click();
    // The comparison is written out as true or false, because the new invoice's actual number
    // doesn't matter here.
    EXPECT_EQ(value("SELECT string_agg(codlp || ':' || (factid > 0), ' ' ORDER BY codlp) FROM l_pishf").toString(),
              QStringLiteral("%1:false %2:true").arg(a).arg(b));
}

// The race is staged in one thread: the second workstation marks the pro-forma from inside the
// callback, after this one has opened its invoice and before it saves.
TEST_F(ProformaConversion, TwoWorkstationsConvertingOneSaveOneInvoice)
{
    const int a = proforma(0, 10, {{.kalacode = 7, .meg1 = 1, .gey = "1000"}});
    // Shown, not saved fast: the second workstation's conversion lands while this invoice is open.
    setFlag(kFlag733ProformasConvertFastToInvoice, false);
    OtherWorkstation other;
    Tpishfa &f = form(0);
    bool shown = false;
    // The callback is handed the form the conversion opens, with its class name, and does the
    // user's part on it. Without the `shown` flag, a conversion that never opened an invoice could
    // go unnoticed.
    f.answerSubs([&](const QString &className, QObject &sub) {
        if (className != QLatin1String("Tfactor"))
            return false;
        shown = true;
        // static_cast doesn't check the type, so the class name has to be compared before this
        // line.
        auto &invoice = static_cast<Tfactor &>(sub);
        QSqlQuery q(other.db());
        EXPECT_TRUE(q.exec(QStringLiteral("UPDATE l_pishf SET factid = 777 WHERE codlp = %1 AND COALESCE(factid, 0) = 0").arg(a)));
        // The update matches only while `factid` is empty, so one affected row proves that opening
        // the invoice had not yet claimed the pro-forma.
        EXPECT_EQ(q.numRowsAffected(), 1);
        // A save needs a subsidiary account. Filling one in when it's missing lets the taken
        // pro-forma, and not the account, decide the result.
        invoice.idmoein = invoice.idmoein ? invoice.idmoein : 1;
        invoice.BitBtn2Click();
        return true;
    });
    // 6 agrees to the conversion and 1 closes the message that the pro-forma is taken.
    MessageAnswers answers({6, 1});
    f.BitBtn3Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(ProformaMarks::kTaken)) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 0);
    // The other workstation's 777 must survive: the refused save may neither overwrite nor clear
    // the mark.
    EXPECT_EQ(value("SELECT factid FROM l_pishf WHERE codlp = ?", {a}).toInt(), 777);
}

TEST_F(ProformaConversion, PurchaseProformasBecomePurchaseInvoices)
{
    // The purchase part is registered before F8, as this conversion opens forms from there and not
    // from sales.
    registerPurchases();
    const int a = proforma(1, 10, {{.kalacode = 7, .meg1 = 2, .gey = "800", .takh = 10}}, QStringLiteral("خريد"));
    const int b = proforma(1, 11, {{.kalacode = 8, .meg1 = 4, .gey = "400"}});
    const QStringList told = convert(1);
    EXPECT_EQ(told.size(), 1) << told.join('\n').toStdString();
    // Every invoice has one line here, so the inner aggregate needs no order; only the suppliers
    // are sorted.
    EXPECT_EQ(value("SELECT string_agg(k.codename || ':' || (SELECT string_agg(f.codekala || 'x' || f.meg, ',') FROM kharid_f f "
                    "WHERE f.numkh = k.numkh), ' ' ORDER BY k.codename) FROM list_kharid k")
                  .toString(),
              QStringLiteral("10:7x2 11:8x4"));
    // For a purchase pro-forma `factid` points to `list_kharid.numkh`, while for a sale it points
    // to `fact.numfact`. The join also compares the person, so 2 means each pro-forma leads to its
    // own supplier's invoice.
    EXPECT_EQ(value("SELECT count(*) FROM l_pishf l JOIN list_kharid k ON k.numkh = l.factid AND k.codename = l.codnlp "
                    "WHERE l.codlp IN (?, ?)",
                    {a, b})
                  .toInt(),
              2);
}

// With flag 1430 on, the dispatch button takes the place of F8. The note is accepted as proposed,
// and a second attempt on the same pro-forma has to be refused.
TEST_F(ProformaConversion, ADispatchNoteTakesWhatIsLeftOnce)
{
    registerStock();
    setFlag(kFlag1430ProformasConvertToTransferStore, true);
    const int a = proforma(0, 10, {{.kalacode = 7, .meg1 = 3, .gey = "1000"}});
    Tpishfa &f = form(0);
    EXPECT_TRUE(f.shown(QStringLiteral("btnConvertTohavale")));
    // Only one route is open at a time: while pro-formas go to dispatch notes, the sales invoice
    // button is disabled.
    EXPECT_FALSE(f.enabled(QStringLiteral("BitBtn3")));
    f.answerSubs([&](const QString &className, QObject &sub) {
        EXPECT_EQ(className, QStringLiteral("TAnbarReceiptForushGet_FRM"));
        auto &note = static_cast<TAnbarReceiptForushGet_FRM &>(sub);
        // Nothing is edited before the save, so the note stores the quantities the pro-forma form
        // handed over.
        note.F2();
        EXPECT_TRUE(note.accepted);
        return true;
    });
    {
        MessageAnswers answers({1});
        f.btnConvertTohavaleClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("حواله با موفقیت ثبت شد.")}));
    }
    // The line ordered 3 and `havale_meg` now holds 3, so nothing is left to dispatch.
    EXPECT_EQ(value("SELECT havale_meg FROM pishf WHERE codlp_ = ?", {a}).toDouble(), 3);
    // Dispatched in full it leaves the first tab; on the last one a second note is refused.
    EXPECT_EQ(f.currentRow(), nullptr);
    // Setting the tab's field is not enough; SetListFilter applies it to the list, which puts the
    // pro-forma back under the cursor for the second attempt.
    f.FactID_Tab = 3;
    f.SetListFilter();
    ASSERT_TRUE(f.currentRow());
    {
        MessageAnswers answers({1});
        f.btnConvertTohavaleClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("برای این پیش فاکتور حواله ثبت شده است ")}));
    }
}

// The copy opens as an unsaved entry and gets its own number when it is saved. The original must
// keep its lines, so they are copied and not moved.
TEST_F(ProformaConversion, ACopyIsANewProformaWithTheSameLines)
{
    setFlag(proforma::kFlag1431Copy, true);
    const int a = proforma(0, 10, {{.kalacode = 7, .meg1 = 2, .gey = "1000"}, {.kalacode = 8, .meg1 = 1, .gey = "500"}},
                           QStringLiteral("اصل"));
    Tpishfa &f = form(0);
    f.btnCopypishfactorClick();
    EXPECT_FALSE(f.listShown);
    // Until it is saved the copy shows the unsaved label instead of the original's number, so F2
    // stores a new pro-forma.
    EXPECT_EQ(f.Label2, Tpishfa::kUnsaved);
    EXPECT_EQ(f.sharh, QStringLiteral("اصل"));
    // This label shows the amount received, as the receipt test sees it turn to 700; a copy begins
    // with none.
    EXPECT_EQ(f.Label9, QStringLiteral("0"));
    MessageAnswers none;
    f.BitBtn2Click();
    EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('\n').toStdString();
    const int copy = f.currentRow() ? f.currentRow()->Codlp : 0;
    // The cursor is on the row just saved. A number above the original's shows that a new
    // pro-forma was stored and the old one was not overwritten.
    EXPECT_GT(copy, a);
    EXPECT_EQ(value("SELECT string_agg(codekala || 'x' || meg, ',' ORDER BY radif) FROM pishf WHERE codlp_ = ?", {copy}).toString(),
              QStringLiteral("7x2,8x1"));
    EXPECT_EQ(value("SELECT count(*) FROM pishf WHERE codlp_ = ?", {a}).toInt(), 2);
}

TEST_F(ProformaConversion, TheReceiptAndThePaymentOfAProforma)
{
    setFlags({34, proforma::kFlag1288Payment});
    const int a = proforma(0, 10, {{.kalacode = 7, .meg1 = 2, .gey = "1000"}});
    Tpishfa &f = form(0);
    // Opens the stored pro-forma, which gives the receipt a number to refer to.
    f.SpeedButton2Click();
    ASSERT_EQ(f.number(), a);
    int opened = 0;
    f.answerSubs([&](const QString &className, QObject &sub) {
        EXPECT_EQ(className, QStringLiteral("Tdar_s"));
        auto &e = static_cast<Tdar_s &>(sub);
        e.FormShow();
        EXPECT_TRUE(e.IsPish);
        EXPECT_EQ(e.cod_n, QStringLiteral("10"));
        EXPECT_GT(e.idmoein, 0) << e.edtKol.toStdString() << "/" << e.edtMoein.toStdString();
        // The first opening writes a receipt of 700. The second must bring up that same receipt,
        // recognised by its code, instead of starting another.
        if (++opened == 1) {
            EXPECT_EQ(e.babat, QStringLiteral("پيش فاکتور به شماره  ") + QString::number(a));
            e.mab = QStringLiteral("700");
            e.mabExit();
            e.BitBtn2Click();
            EXPECT_FALSE(e.Error);
        } else {
            // A receipt belongs to a pro-forma through `va = 'i'` together with `n_sanad`, the
            // pro-forma's number; either alone could match other receipts.
            EXPECT_EQ(e.Label2, value("SELECT code::text FROM dar WHERE va = 'i' AND n_sanad = ?", {a}).toString());
        }
        return true;
    });
    {
        MessageAnswers answers;
        f.daryaft_btnClick();
        EXPECT_EQ(value("SELECT count(*) FROM dar WHERE va = 'i' AND n_sanad = ?", {a}).toInt(), 1) << answers.texts().join('\n').toStdString();
        // The form shows the received amount as soon as the receipt closes, without the pro-forma
        // being opened again.
        EXPECT_EQ(f.Label9, QStringLiteral("700"));
        f.daryaft_btnClick();
        EXPECT_EQ(opened, 2);
    }

    // A purchase pro-forma's payment: the supplier locked, the description of the pro-forma.
    const int p = proforma(1, 11, {{.kalacode = 8, .meg1 = 1, .gey = "400"}});
    Tpishfa &g = form(1);
    g.SpeedButton2Click();
    ASSERT_EQ(g.number(), p);
    EXPECT_TRUE(g.shown(QStringLiteral("pardakht_btn")));
    g.answerSubs([&](const QString &className, QObject &sub) {
        EXPECT_EQ(className, QStringLiteral("Tpar_s"));
        auto &e = static_cast<Tpar_s &>(sub);
        EXPECT_EQ(e.ParCallerKind, -100);
        // The payment is told where it comes from: source "p" and the pro-forma's number, the same
        // pair that `va` and `n_sanad` hold in the `par` table.
        EXPECT_EQ(e.ParSourceKind, QStringLiteral("p"));
        EXPECT_EQ(e.ParSourceNumber, p);
        EXPECT_EQ(e.cod_n, QStringLiteral("11"));
        EXPECT_EQ(e.babat, QStringLiteral(" پیش فاکتور شماره ") + QString::number(p));
        EXPECT_FALSE(e.enabled(QStringLiteral("cod_n")));
        EXPECT_FALSE(e.enabled(QStringLiteral("etaf2")));
        // The payment is only looked at here; nothing is entered or saved in it.
        return true;
    });
    MessageAnswers answers({1});
    g.pardakht_btnClick();
    // Not stored yet: both buttons ask for the save first.
    g.BitBtn6Click();
    g.pardakht_btnClick();
    EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(QStringLiteral("لطفا ابتدا پیش فاکتور را ثبت نمایید ")));
}

TEST_F(ProformaConversion, TheChosenRowsConvertedByKeysInTheWindow)
{
    const int a = proforma(0, 10, {{.kalacode = 7, .meg1 = 1, .gey = "1000"}}, QStringLiteral("اول"));
    const int b = proforma(0, 11, {{.kalacode = 8, .meg1 = 2, .gey = "500"}}, QStringLiteral("دوم"));
    const int c = proforma(0, 12, {{.kalacode = 8, .meg1 = 1, .gey = "500"}}, QStringLiteral("سوم"));
    setFlag(kFlag530ProformasConvertPreInvoicesChosen, true);
    // The form used to store the pro-formas is released first, as this test drives its own
    // controller through a real window.
    form_.reset();
    Tpishfa controller;
    // The view works on the controller, so the controller is declared first and destroyed last.
    TpishfaForm view(controller);
    view.show();
    activate(view);
    QTableWidget *list = view.list();
    // The clicks below address the items of rows 0 and 2, which would be null pointers in a
    // shorter list.
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_TRUE(view.named(QStringLiteral("BitBtn3"))->isEnabled());
    EXPECT_EQ(view.named(QStringLiteral("BitBtn3"))->property("text").toString(), QStringLiteral("F8 تبديل به فاكتور فروش"));
    // Sorted by the number descending, the first row shown is the last pro-forma, and it is the current one.
    setSortKeys(*list, {{0, Qt::DescendingOrder}});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0, 1)).center());
    ASSERT_GE(controller.current, 0);
    // `current` is an index into the controller's rows, not the position on screen. After the
    // descending sort the top row must still lead to the last pro-forma.
    EXPECT_EQ(controller.rows[controller.current].Codlp, c);
    EXPECT_EQ(controller.selectedCodes, (QList<int>{c}));
    setSortKeys(*list, {{0, Qt::AscendingOrder}});
    // The first and the last row chosen, the second left out.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0, 1)).center());
    // The plain click before this replaced the earlier selection of the third pro-forma, and the
    // control-click adds to it. That leaves the first and third chosen.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(2, 1)).center());
    EXPECT_EQ(controller.selectedCodes, (QList<int>{a, c}));
    // A picture that can't be written fails the test, so the artifacts folder has to exist.
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/proforma_list_chosen.png"));
    {
        MessageAnswers answers({6});
        QTest::keyClick(list, Qt::Key_F8);
        EXPECT_EQ(answers.texts().value(0),
                  MessageAnswers::asShown(QStringLiteral("کاربر گرامي ! 2 سطر جهت تبديل به فاکتور انتخاب شده است. آيا مايل به ادامه هستيد ؟")));
    }
    // Two invoices with no discount; buyer 11 is absent because the middle row was left out.
    EXPECT_EQ(invoices(), QStringLiteral("10:اول:0:7x1 12:سوم:0:8x1"));
    EXPECT_EQ(value("SELECT factid FROM l_pishf WHERE codlp = ?", {b}).toInt(), 0);
    // The converted ones left the first tab.
    EXPECT_EQ(list->rowCount(), 1);
}

// The purchase side of the same race. The other workstation takes the pro-forma while the purchase
// invoice is open, so its save must be refused.
TEST_F(ProformaConversion, TwoWorkstationsConvertingOnePurchaseProformaSaveOneInvoice)
{
    registerPurchases();
    const int a = proforma(1, 10, {{.kalacode = 7, .meg1 = 1, .gey = "800"}});
    // With fast conversion off the invoice is opened for the user, which gives the callback the
    // moment it needs.
    setFlag(kFlag733ProformasConvertFastToInvoice, false);
    OtherWorkstation other;
    Tpishfa &f = form(1);
    bool shown = false;
    f.answerSubs([&](const QString &className, QObject &sub) {
        if (className != QLatin1String("Tkharid_f"))
            return false;
        shown = true;
        auto &invoice = static_cast<Tkharid_f &>(sub);
        EXPECT_EQ(invoice.show_test, 4);
        // The chosen numbers travel as one text in parentheses, the form an SQL IN list takes.
        EXPECT_EQ(invoice.Codelist, QStringLiteral("(%1)").arg(a));
        QSqlQuery q(other.db());
        EXPECT_TRUE(q.exec(QStringLiteral("UPDATE l_pishf SET factid = 777 WHERE codlp = %1 AND COALESCE(factid, 0) = 0").arg(a)));
        invoice.BitBtn2Click();
        return true;
    });
    MessageAnswers answers({6, 1});
    f.BitBtn3Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(ProformaMarks::kTaken)) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM list_kharid").toInt(), 0);
    // The lines are counted as well as the header, so a save that stopped halfway would show.
    EXPECT_EQ(value("SELECT count(*) FROM kharid_f").toInt(), 0);
    EXPECT_EQ(value("SELECT factid FROM l_pishf WHERE codlp = ?", {a}).toInt(), 777);
}

// The purchase side of the dispatch test: flag 1548 turns the same button into one that makes a
// receipt note.
TEST_F(ProformaConversion, AReceiptNoteTakesWhatIsLeftOnce)
{
    registerStock();
    setFlag(kFlag1548ProformasConvertToReceiptStore, true);
    const int a = proforma(1, 10, {{.kalacode = 8, .meg1 = 4, .gey = "400"}});
    Tpishfa &f = form(1);
    EXPECT_TRUE(f.shown(QStringLiteral("btnConvertTohavale")));
    // The button is shared by both kinds, and on a purchase form its caption speaks of a receipt.
    EXPECT_EQ(f.caption(QStringLiteral("btnConvertTohavale")), QStringLiteral("تبدیل به رسید"));
    f.answerSubs([&](const QString &className, QObject &sub) {
        EXPECT_EQ(className, QStringLiteral("TAnbarReceiptGet_FRM"));
        auto &note = static_cast<TAnbarReceiptGet_FRM &>(sub);
        note.F2();
        return note.accepted;
    });
    {
        MessageAnswers answers({1});
        f.btnConvertTohavaleClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("رسید با موفقیت ثبت شد.")}));
    }
    // The note's lines carry the pro-forma's number in `pishkhid`. Their sum equals the 4 ordered,
    // so nothing is left to receive.
    EXPECT_EQ(value("SELECT sum(meg1) FROM anbarreceiptdetail WHERE pishkhid = ?", {a}).toDouble(), 4);
    // The last tab is found from the number of tabs, counted from zero; the pro-forma received in
    // full is listed there.
    f.FactID_Tab = int(f.FactID_TabItems.size()) - 1;
    f.SetListFilter();
    ASSERT_TRUE(f.currentRow());
    MessageAnswers answers({1});
    f.btnConvertTohavaleClick();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("برای این پیش فاکتور رسید ثبت شده است ")}));
}

// The visitor was promised 100 and has been paid 40 against this pro-forma, so the invoice must
// open with 60 still due and a description of the payment.
TEST_F(ProformaConversion, TheVisitorOfTheProformaAndWhatWasPaidToHim)
{
    const int a = proforma(0, 10, {{.kalacode = 7, .meg1 = 1, .gey = "1000"}});
    // The visitor and a payment to him made from the pro-forma, by hand: only these columns count.
    sql("UPDATE l_pishf SET visitor = 12, vtaf2 = 0, mabvisit = 100 WHERE codlp = ?", {a});
    sql("INSERT INTO par (code, va, n_sanad, cod_name, mab) VALUES (55, 'p', ?, 12, 40)", {a});
    // The name is read from the table so that the expected description follows the stored
    // spelling.
    const QString name = value("SELECT COALESCE(name, '') || COALESCE(fname, '') FROM name_mo WHERE code = 12").toString();
    setFlag(kFlag733ProformasConvertFastToInvoice, false);
    Tpishfa &f = form(0);
    bool shown = false;
    f.answerSubs([&](const QString &, QObject &sub) {
        auto &invoice = static_cast<Tfactor &>(sub);
        shown = true;
        EXPECT_TRUE(invoice.ch2);
        EXPECT_EQ(invoice.Edit5, QStringLiteral("12"));
        // 100 in `mabvisit` less the 40 paid in document 55.
        EXPECT_EQ(invoice.Edit6, QStringLiteral("60"));
        EXPECT_EQ(invoice.sharh, QStringLiteral("مبلغ 40 در سند پرداخت 55 به ویزیتور ") + name + QStringLiteral(" پرداخت شد  "));
        EXPECT_EQ(invoice.FactorCallerCode, 4);
        return false;   // closed without saving
    });
    MessageAnswers answers({6});
    f.BitBtn3Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(value("SELECT count(*) FROM fact").toInt(), 0);
    // The invoice was closed without a save, so the pro-forma is not marked and stays open for a
    // later conversion.
    EXPECT_EQ(value("SELECT factid FROM l_pishf WHERE codlp = ?", {a}).toInt(), 0);
}
