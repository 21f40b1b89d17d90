// Deleting a saved invoice with F6: the refusals before any question, one transaction for the
// procedure and every link it releases, and the received cheques of the new model.
#include "SavedInvoiceFixture.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/ui/ModalHook.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Saves the fixture invoice, gives it links from other modules, presses F6 through Button1Click
// and compares the database before and after. linked() condenses the invoice's rows and its links
// into one text: unchanged text proves a refusal or a rollback, and a fixed text proves a full
// delete. balances() does the same for the stored person balances, which must survive a
// recomputation by hesab_kol unchanged. MessageAnswers supplies the replies and records the
// messages, so the number of texts shows how far a delete got before it stopped. Session switches
// and settings are shared state, so the tests put them back.
class InvoiceDelete : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        editingUser();
        // linked() reads several of these tables without filtering by invoice number, so a row
        // left in one of them would show up in every comparison.
        for (const char *table : {"waybill", "baskolv2master", "anbarreceiptsell", "oldobject", "anbargardani", "pishf",
                                  "serial_detail", "bank_kardkhan_report", "checkque_daryafti", "checkque_daryafti_action",
                                  "event"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
    // A failed ASSERT leaves the test body at once, so the cheque model and the modal hook are
    // reset here, where it happens on that path too.
    void TearDown() override
    {
        session().UseNewChequeModel = false;
        clearModalHook();
        SavedInvoiceTest::TearDown();
    }

    // The fixture invoice saved and opened again in a fresh form.
    Tfactor &savedAndOpened(int &n)
    {
        Tfactor &f = fixtureInvoice();
        EXPECT_TRUE(f.save_fact());
        n = f.numfactor.toInt();
        // The second form gets its contents by opening the number, so a test works on what the
        // save stored and not on values left in the form that saved it.
        Tfactor &g = invoice();
        g.OpenFact(QString::number(n));
        return g;
    }

    // A received cheque of the new model on the open invoice, saved with it.
    void addNewModelCheque(Tfactor &f, const QString &number, const char *amount)
    {
        // The cheque is entered twice, as an object in the form's list and as a row of the
        // settlement grid, and the two must stay matched through the index in the row's last
        // column.
        auto c = std::make_unique<TCheckque_daryafti>(mainConnection());
        c->checkNumber = number;
        c->seriesNumber = QStringLiteral("ب");
        // Fourteen fixed digits plus the last two of the cheque number make sixteen, so 900101 and
        // 900201 would share the ending 01 and get the same value here.
        c->saiadNumber = QStringLiteral("12345678901234") + number.right(2);
        c->dueDate = QStringLiteral("1403/05/01");
        c->bankName = QStringLiteral("ملی");
        c->shobeName = QStringLiteral("مرکزی");
        c->mabCheck = *Money::parse(QString::fromLatin1(amount));
        c->idkolStatusCheck = 1;
        c->idMoeenStatusCheck = 11;
        // The last column takes the list's size before the push below, which is the index the
        // cheque is about to get: 0 for an empty list. Pushing first would make the row point one
        // past its cheque, and c would already be moved from when its fields are read. Column 6
        // says "not saved" until the save gives the cheque an id.
        f.settlement()->edit_p.insert(0, QStringList{c->dueDate, c->seriesNumber + "/" + number, {}, c->bankName, c->shobeName,
                                                     QString::fromLatin1(amount), QStringLiteral("ثبت نشده"), {}, {}, c->saiadNumber,
                                                     {}, {}, QString::number(f.Checkque_daryaftiObjectList.size())});
        f.Checkque_daryaftiObjectList.push_back(std::move(c));
        // The order matters: the settlement works out its figures, its m_chek is copied to the
        // form, and only then does man_man run, so that it sees the new cheque.
        f.settlement()->gam_mab();
        f.m_chek = f.settlement()->m_chek;
        f.man_man();
        f.test_save = false;
    }

    // Codes 5 to 9 are the persons SavedInvoiceTest creates. Null sums read as 0, so a person who
    // was never posted to compares equal to one whose postings are all gone.
    QString balances()
    {
        return value("SELECT string_agg(concat_ws(':', code, COALESCE(sumbed, 0)::numeric(19,2), "
                     "COALESCE(sumbes, 0)::numeric(19,2), mah_n), ',' ORDER BY code) FROM name_mo WHERE code BETWEEN 5 AND 9")
            .toString();
    }
    // Everything the delete removes or releases, as one text.
    QString linked(int n)
    {
        // concat_ws leaves out nulls, so a released column can vanish from the text instead of
        // showing as empty. When comparing with a fixed text, keep the order of the parts and
        // remember that an empty string_agg drops its whole slot. The last part counts del_fac,
        // the one figure that a successful delete raises.
        return value(QStringLiteral(
                         "SELECT concat_ws('|', (SELECT count(*) FROM fact WHERE numfact = %1), "
                         "(SELECT count(*) FROM facto WHERE numfact = %1), (SELECT count(*) FROM facto_ezafatsatri WHERE id_factor = %1), "
                         "(SELECT count(*) FROM kol WHERE n_sanad = %1 OR cod_n = %1), (SELECT count(*) FROM kardex_an WHERE numfk = %1), "
                         "(SELECT count(*) FROM dara WHERE va = %1), (SELECT count(*) FROM hav_d WHERE n_sanad = %1), "
                         "(SELECT count(*) FROM chek WHERE n_sa = %1), (SELECT count(*) FROM visitors WHERE mastercode = %1), "
                         "(SELECT count(*) FROM checkque_daryafti), (SELECT count(*) FROM checkque_daryafti_resid), "
                         "(SELECT string_agg(concat_ws(':', sanadcode, sanadstatus), ',') FROM anbarreceiptsell), "
                         "(SELECT string_agg(concat_ws(':', statustabdil, codefactor), ',') FROM baskolv2master), "
                         "(SELECT count(*) FROM oldobject), (SELECT string_agg(COALESCE(codeforosh, 0)::text, ',') FROM anbargardani), "
                         "(SELECT string_agg(concat_ws(':', code_factor, factor_meg), ',' ORDER BY code_factor) FROM pishf), "
                         "(SELECT count(*) FROM del_fac WHERE numfact = %1))")
                         .arg(n))
            .toString();
    }
    // The links steps 22 to 27 release.
    void addLinks(int n)
    {
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO anbarreceiptsell (id, sanadstatus, sanadcode) VALUES (1, 0, ?)", {n});
        sql("INSERT INTO baskolv2master (statustabdil, codefactor) VALUES (2, ?)", {n});
        sql("INSERT INTO oldobject (status, numfact) VALUES (1, ?)", {n});
        sql("INSERT INTO anbargardani (codeforosh) VALUES (?)", {n});
        // The three orders test the match on the invoice's number and the quantity given back.
        // '[1n]' contains the digits of n but names another invoice, so it must stay as it is;
        // '[3][n]' is shared with invoice 3 and must lose only its second mark.
        sql(QStringLiteral("INSERT INTO pishf (codekala, meg, factor_meg, code_factor) VALUES (1, 5, 3, '[%1]'), "
                           "(1, 5, 3, '[1%1]'), (2, 5, 0.5, '[3][%1]')")
                .arg(n));
    }
};

}

TEST_F(InvoiceDelete, RemovesEverythingItPostedInOneStep)
{
    // addLinks ties a weighbridge ticket to the invoice, and without this flag F6 refuses such an
    // invoice, as the case "weighbridge without 1324" shows.
    setFlag(1324);
    int n = 0;
    Tfactor &f = savedAndOpened(n);
    // A cheque of the new model beside the old-model one already saved.
    session().UseNewChequeModel = true;
    f.OpenFact(QString::number(n));
    addNewModelCheque(f, QStringLiteral("900101"), "250");
    ASSERT_TRUE(f.save_fact());
    ASSERT_EQ(value("SELECT count(*) FROM checkque_daryafti").toInt(), 1);
    ASSERT_EQ(value("SELECT count(*) FROM chek WHERE n_sa = ?", {n}).toInt(), 1);
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO visitors (mastercode, status, percode, cost) VALUES (?, 'f', 6, 80)", {n});
    sql("INSERT INTO facto_ezafatsatri (id_factor, comment, cost, hesabtype, hesabcode, id_radif) VALUES (?, 'x', 1, 'شخص', 8, 1)", {n});
    addLinks(n);
    // Opened once more, so the form holds the cheque as saved, with its id, before the delete
    // starts.
    f.OpenFact(QString::number(n));
    ASSERT_EQ(f.Checkque_daryaftiObjectList.size(), 1u);
    const QString before = linked(n);

    // A fault in the last step leaves every row as it was.
    QSqlQuery ddl(mainConnection());
    // The trigger refuses only event 22, which the delete writes, and lets other events through.
    // The failure therefore comes after the other rows have been touched, and only a rollback of
    // the whole transaction can bring the old text back.
    ASSERT_TRUE(ddl.exec("CREATE FUNCTION pg_temp.refuse_event() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN IF NEW.eventcode = 22 THEN RAISE EXCEPTION 'event refused'; END IF; RETURN NEW; END $$"));
    ASSERT_TRUE(ddl.exec("CREATE TRIGGER refuse_event BEFORE INSERT ON event FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse_event()"));
    {
        // Two replies are needed, one for the confirmation and one for the error message; the
        // pushed text is the reason for deleting.
        MessageAnswers answers({1, 1});
        answers.pushText(QStringLiteral("اشتباه"));
        f.Button1Click();
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_TRUE(answers.texts().last().contains(QStringLiteral("خطا در حذف فاکتور")));
    }
    EXPECT_EQ(linked(n), before);
    // The form must still hold the saved invoice after the failure, since the second attempt below
    // uses the same form.
    EXPECT_EQ(f.numfactorold, QString::number(n));
    ASSERT_TRUE(ddl.exec("DROP TRIGGER refuse_event ON event"));

    {
        MessageAnswers answers({1});
        answers.pushText(QStringLiteral("اشتباه"));
        f.Button1Click();
        EXPECT_EQ(answers.texts().size(), 1);   // the confirmation only
    }
    // The counts fall to 0 and del_fac gains one row. The orders read ':1,[1n]:3,[3]:0': the
    // invoice sold 2 of goods 1, so 3 - 2 leaves 1 and the mark is empty; the order of invoice 1n
    // keeps its 3; for goods 2 the sold 1 exceeds the 0.5 on the order, and the result stops at 0
    // instead of going to -0.5.
    EXPECT_EQ(linked(n), QStringLiteral("0|0|0|0|0|0|0|0|0|0|0|0|0:0|0|0|:1,[1%1]:3,[3]:0|1").arg(n));
    EXPECT_EQ(value("SELECT sharh FROM del_fac WHERE numfact = ?", {n}).toString(), QStringLiteral("اشتباه"));
    EXPECT_GT(value("SELECT count(*) FROM del_facto d JOIN del_fac f ON f.id = d.iddelfact WHERE f.numfact = ?", {n}).toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 22 AND numsanad = ?", {n}).toInt(), 1);
    // The fixture stocks 10 and the invoice sold 2, so 10 means that the sold quantity came back
    // exactly once.
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 1").toDouble(), 10);
    // Every person whose lines went holds a balance equal to a recomputation.
    const QString stored = balances();
    for (int code : {5, 6, 7, 8, 9})
        ASSERT_TRUE(TAccountServices::hesab_kol(code));
    EXPECT_EQ(balances(), stored);
    // This invoice was the only source of these persons' ledger rows, so both sums must end at
    // zero, not merely agree with each other.
    EXPECT_EQ(value("SELECT count(*) FROM name_mo WHERE code BETWEEN 5 AND 9 AND COALESCE(sumbed, 0) + COALESCE(sumbes, 0) <> 0").toInt(), 0);
    // A new empty invoice showing the deleted number, its mark gone.
    EXPECT_EQ(f.numfactor.toInt(), n);
    EXPECT_EQ(f.numfactorold, "ثبت نشده");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.form_log_user").toInt(), 0);
}

TEST_F(InvoiceDelete, RefusalsComeBeforeAnyQuestion)
{
    struct Case {
        const char *name;
        // Runs after the invoice is saved and opened but before F6, so a row it inserts is found
        // only if the delete looks in the database again and does not rely on what the form
        // loaded.
        std::function<void(InvoiceDelete &, Tfactor &, int)> prepare;
        const char *message;
        bool otherCompany = false;   // setting 628, read when the form is made
    };
    const Case cases[] = {
        {"waybill", [](InvoiceDelete &t, Tfactor &, int n) { t.sql("INSERT INTO waybill (num_fact) VALUES (?)", {n}); },
         "کاربر گرامي اين فاکتور از طريق بارنامه ثبت شده است ، امکان حذف وجود ندارد"},
        {"turned into a dispatch note",
         [](InvoiceDelete &t, Tfactor &f, int n) {
             // The refusal is set up with this control shown and with sanadstatus 3; the receipt
             // in addLinks has status 0 and does not stop a delete.
             f.setShown(QStringLiteral("ch_Exit_from_havale"), true);
             // By hand: rows of another module's tables, only the columns the case reads.
             t.sql("INSERT INTO anbarreceiptsell (id, sanadstatus, sanadcode) VALUES (1, 3, ?)", {n});
         },
         "کاربر گرامي اين فاکتور به حواله تبدیل شده است ، امکان حذف وجود ندارد"},
        {"weighbridge dispatch note",
         [](InvoiceDelete &t, Tfactor &, int n) {
             // By hand: rows of another module's tables, only the columns the case reads.
             t.sql("INSERT INTO baskolv2master (statustabdil, havalecode, codefactor) VALUES (3, 44, ?)", {n});
         },
         "برای این فاکتور حواله ثبت شده است. لطفا ابتدا حواله شماره 44 را حذف کنید"},
        {"weighbridge without 1324",
         [](InvoiceDelete &t, Tfactor &, int n) { t.sql("INSERT INTO baskolv2master (statustabdil, codefactor) VALUES (2, ?)", {n}); },
         "کاربر گرامي اين فاکتور از طريق باسکول  ثبت شده است ، امکان حذف وجود ندارد"},
        {"motorcycle dispatch document",
         [](InvoiceDelete &t, Tfactor &, int n) {
             // Switched on while the form is already open, so this refusal depends on the
             // setting's value at the time of the delete, unlike 628.
             setSetting(594, "1");
             t.sql("UPDATE fact SET numfact2 = 3 WHERE numfact = ?", {n});
         },
         "کاربر گرامي اين فاکتور از طريق حواله سند موتور ثبت شده است ، امکان حذف وجود ندارد"},
        {"serials",
         [](InvoiceDelete &t, Tfactor &, int n) {
             // Serial rows by hand, in the states the case needs.
             t.sql("INSERT INTO serial_detail (fact_detail, va_detail) VALUES (?, 'f')", {n});
         },
         "کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان حذف وجود ندارد"},
        {"settled card reader",
         [](InvoiceDelete &t, Tfactor &, int n) {
             // Card-reader rows by hand: the reader's own forms are not what is tested.
             t.sql("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, "
                   "typesanad, n_sanad) VALUES (1, '1403/02/01', '10:00', '1', 10, 0, 0, '', ?, 'factor', 5)",
                   {n});
         },
         "کاربر گرامي اين فاکتور داراي سطر بانک کارت خوان تسویه شده مي باشد ،امکان حذف وجود ندارد."},
        {"spent cheque",
         [](InvoiceDelete &t, Tfactor &, int n) {
             // The payment is linked through the cheque's own number: cod_n of the ledger row
             // holds num_ch, and its n_sanad, 31, is the payment number the message quotes.
             const int id = t.value("SELECT num_ch FROM chek WHERE n_sa = ?", {n}).toInt();
             t.sql("UPDATE chek SET pas = 'k' WHERE num_ch = ?", {id});
             // Ledger rows by hand, exactly the columns the case sets.
             t.sql("INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, bes) VALUES ('b', 1, 'x', 31, ?, 500)", {id});
         },
         "کاربر گرامي چک شماره %1 در عمليات پرداخت به شماره 31  ثبت شده است امکان حذف وجود ندارد  "},
        {"sales return", [](InvoiceDelete &t, Tfactor &, int n) { t.sql("INSERT INTO bargf (num, numfact) VALUES (1, ?)", {n}); },
         "کاربر گرامي اين فاکتور داراي فاکتور برگشت از فروش مي باشد ،امکان حذف وجود ندارد"},
        {"converted to another company's pro-forma", [](InvoiceDelete &, Tfactor &f, int) { f.chktabdeilpishkharid = true; },
         "اين فاکتور به پيش خريد شرکت ديگر تبديل شده است و حذف آن از اين فرم ممکن نيست", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A row left by the previous case could trigger that case's refusal again and hide the one
        // under test.
        for (const char *table : {"waybill", "baskolv2master", "anbarreceiptsell", "serial_detail", "bank_kardkhan_report", "bargf"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // 628 has to be set before savedAndOpened makes the forms. 594 goes back to 0 here because
        // the motorcycle case turns it on.
        setSetting(628, c.otherCompany ? "1" : "0");
        setSetting(594, "0");
        int n = 0;
        Tfactor &f = savedAndOpened(n);
        c.prepare(*this, f, n);
        const QString before = linked(n);
        // One reply is queued and exactly one text is expected. A confirmation question before the
        // refusal would make it two and fail the case.
        MessageAnswers answers({1});
        f.Button1Click();
        QString expected = QString::fromUtf8(c.message);
        // Only the cheque case has a placeholder. Its number is known only after the save and can
        // still be read here, because a refused delete leaves the cheque in place.
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(value("SELECT num_ch FROM chek WHERE n_sa = ?", {n}).toInt());
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(expected));
        EXPECT_EQ(linked(n), before);
        EXPECT_EQ(f.numfactorold, QString::number(n));
        // A refused delete leaves the invoice standing, so it is cleared by hand for the next
        // round. Stock card rows with va 'v' are spared, and the coupon goes back to status 0, the
        // state the fixture gives it before a save.
        for (const char *table : {"fact", "facto", "chek", "kol", "hav_d", "dara", "facto_ezafatsatri"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        sql("DELETE FROM kardex_an WHERE va <> 'v'");
        sql("UPDATE bondetail SET status = 0");
    }
    setSetting(628, "0");
}

TEST_F(InvoiceDelete, WaybillListDrivesTheDeleteWithoutTheForm)
{
    setFlag(739);   // no confirmation, empty reason
    int n = 0;
    savedAndOpened(n);
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO waybill (num_fact) VALUES (?)", {n});
    Tfactor &f = invoice();
    // With this caller code the waybill row no longer blocks the delete; the same row makes an
    // ordinary form refuse in the case "waybill". It is set before the invoice is opened.
    f.FactorCallerCode = 40;
    f.OpenFact(QString::number(n));
    {
        MessageAnswers none;
        f.Button1Click();
        EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('\n').toStdString();
    }
    EXPECT_EQ(value("SELECT count(*) FROM fact WHERE numfact = ?", {n}).toInt(), 0);
    EXPECT_EQ(value("SELECT COALESCE(sharh, '') FROM del_fac WHERE numfact = ?", {n}).toString(), "");
    // err_barname tells the calling list that a delete was refused, so it must stay false after a
    // successful one.
    EXPECT_FALSE(f.err_barname);
}

// The scale database's items the invoice took may be invoiced again once the delete committed;
// with no scale defined the delete stands and the user is told.
TEST_F(InvoiceDelete, ScaleTicketsAreFreedAfterTheCommit)
{
    // Without the confirmation question, any message recorded during the delete comes from the
    // scale step.
    setFlag(739);
    const QSqlDatabase main = mainConnection();
    // The fields are the driver, host with port, database, user and password, each closed by the
    // same mark. They are taken from the main connection, so the scale database is the test
    // database itself and its table can be filled and read directly.
    const QString connectionText = QStringLiteral("PostgreSQL*@~!%1:%2*@~!%3*@~!%4*@~!%5*@~!")
                                       .arg(main.hostName())
                                       .arg(main.port())
                                       .arg(main.databaseName(), main.userName(), main.password());
    QSqlQuery ddl(mainConnection());
    ASSERT_TRUE(ddl.exec("CREATE TABLE public.sales (receipt int, vat int)"));
    struct Case {
        const char *scale;   // setting 380
        bool freed;
        QStringList told;
    } cases[] = {
        {"5", true, {}},
        {"4", false, {}},
        {"", false, {QStringLiteral("ترازویی تعریف نشده است")}},
    };
    // The delete must succeed in all three cases; what changes is whether the scale's row is freed
    // and whether a message appears.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        setSetting(371, "1");
        setSetting(380, c.scale);
        setSetting(57, connectionText);
        // The chosen scale is kept in a global, so without this a round could go on with the scale
        // of the round before it.
        SelectedScaleCode.clear();
        int n = 0;
        {
            // The save's own scale step tells the same when no scale is defined.
            MessageAnswers saving(QList<int>(c.told.size(), 1));
            savedAndOpened(n);
            EXPECT_EQ(saving.texts(), c.told);
        }
        // Cleared after the save and before the delete, so the rows below are the only ones the
        // delete can free.
        sql("DELETE FROM public.sales");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO public.sales (receipt, vat) VALUES (1, ?), (2, ?), (3, 0)", {n, n + 1});
        Tfactor &f = invoice();
        f.OpenFact(QString::number(n));
        {
            MessageAnswers answers(QList<int>(c.told.size(), 1));
            f.Button1Click();
            EXPECT_EQ(answers.texts(), c.told);
        }
        EXPECT_EQ(value("SELECT count(*) FROM fact WHERE numfact = ?", {n}).toInt(), 0);
        // Only the ticket of this invoice may change. For n = 7 the freed text is '1:0,2:8,3:0'
        // and the untouched one '1:7,2:8,3:0'; ticket 2 belongs to the next number and must keep
        // it.
        EXPECT_EQ(value("SELECT string_agg(receipt || ':' || vat, ',' ORDER BY receipt) FROM public.sales").toString(),
                  QStringLiteral("1:%1,2:%2,3:0").arg(c.freed ? 0 : n).arg(n + 1));
    }
    // The table was created in the public schema, outside the company's own tables, so the test
    // removes it itself.
    ASSERT_TRUE(ddl.exec("DROP TABLE public.sales"));
    setSetting(371, "0");
    SelectedScaleCode.clear();
}

TEST_F(InvoiceDelete, VoucherAndUnsavedAndReadOnlyYear)
{
    int n = 0;
    Tfactor &f = savedAndOpened(n);
    // A permanent voucher closes the period: refused before any question.
    sql("UPDATE fact SET numsanad = 7 WHERE numfact = ?", {n});
    {
        MessageAnswers answers({1});
        f.Button1Click();
        // The voucher number was written after the form had opened the invoice, so the refusal
        // must come from a fresh look at the database.
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("ثبت دائمي انجام شده است")));
    }
    EXPECT_FALSE(f.err_barname);
    // Without that check, in an accounting voucher: refused after the confirmation, err_barname for the driver.
    setSetting(384, "1");
    Tfactor &h = invoice();
    h.OpenFact(QString::number(n));
    {
        MessageAnswers answers({1, 1});
        h.Button1Click();
        // The confirmation comes first and the refusal second, while the check above stopped with
        // a single message. err_barname is set only on this later path.
        ASSERT_EQ(answers.texts().size(), 2) << answers.texts().join('\n').toStdString();
        EXPECT_TRUE(answers.texts().last().contains(QStringLiteral("داراي سند حسابداري به شماره 7")));
    }
    EXPECT_TRUE(h.err_barname);
    EXPECT_EQ(value("SELECT count(*) FROM fact WHERE numfact = ?", {n}).toInt(), 1);
    // A read-only year: F6 does nothing.
    session().FiscalYearReadOnly = true;
    {
        // The invoice still has its voucher, which made this same form speak a moment ago. Silence
        // shows that the read-only year is tested before the confirmation and the voucher.
        MessageAnswers none;
        h.Button1Click();
        EXPECT_TRUE(none.texts().isEmpty());
    }
    session().FiscalYearReadOnly = false;
    // Never saved: asked, told, cleared.
    Tfactor &g = fixtureInvoice();
    {
        MessageAnswers answers({1, 1});
        g.Button1Click();
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_EQ(answers.texts().last(),
                  MessageAnswers::asShown(QStringLiteral("اين فاكتور هنوز ذخيره نشده بود ، و در ليست فاكتورهاي حذف شده قرار نخواهد گرفت !!!")));
    }
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
}

TEST_F(InvoiceDelete, NewModelChequesReloadAndGuardTheSave)
{
    session().UseNewChequeModel = true;
    int n = 0;
    Tfactor &f = savedAndOpened(n);
    addNewModelCheque(f, QStringLiteral("900201"), "250");
    ASSERT_TRUE(f.save_fact());
    const qint64 cheque = value("SELECT idcheck FROM checkque_daryafti").toLongLong();
    // Reopened: the cheque is row 1, then the transfer, coupon and cash.
    f.OpenFact(QString::number(n));
    ASSERT_EQ(f.Checkque_daryaftiObjectList.size(), 1u);
    ASSERT_GE(f.settlement()->edit_p.size(), 2);
    // After reopening, column 6 holds the cheque's database id instead of the "not saved" text,
    // and column 12 again holds its index in the object list.
    EXPECT_EQ(f.settlement()->edit_p[0][6], QString::number(cheque));
    EXPECT_EQ(f.settlement()->edit_p[0][12], "0");
    EXPECT_EQ(f.settlement()->edit_p[1][2], InvoicePayments::transferKind());
    // Saved again unchanged: the same cheque id, the receipt's date and description follow.
    f.test_save = false;
    ASSERT_TRUE(f.save_fact());
    // An unchanged id means the second save updated the cheque; deleting and inserting it again
    // would break the receipts that refer to it by id.
    EXPECT_EQ(value("SELECT idcheck FROM checkque_daryafti").toLongLong(), cheque);
    EXPECT_EQ(value("SELECT description FROM checkque_daryafti_resid WHERE typeresid = 16").toString(),
              QStringLiteral("فاکتور فروش (%1)").arg(n));

    // Moved on elsewhere (a second receipt): the date locks, a change or a removal is refused.
    sql("INSERT INTO checkque_daryafti_resid (idresid, typeresid, statuscheck, dateresid) VALUES (9001, 3, 1, '1403/03/01')");
    // This action row is what ties the cheque to receipt 9001; the receipt alone does not name a
    // cheque.
    sql("INSERT INTO checkque_daryafti_action (idresid, idcheck) VALUES (9001, ?)", {cheque});
    f.OpenFact(QString::number(n));
    EXPECT_FALSE(f.enabled(QStringLiteral("edit_date")));
    EXPECT_EQ(f.edit_dateColor, 0xC0DCC0);
    // The amount goes from 250 to 300 in the form only, so the check has a difference from the
    // stored cheque to find.
    f.Checkque_daryaftiObjectList.front()->mabCheck = Money::fromWhole(300);
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.ValidateInvoiceCheques(n));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("وضعیت چک تغییر کرده است و قابل اصلاح نیست."))});
    }
    // A stored cheque that is absent from the list counts as removed, which has its own message.
    f.Checkque_daryaftiObjectList.clear();
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.ValidateInvoiceCheques(n));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("وضعیت چک تغییر کرده است و قابل حذف نیست."))});
    }
    // And the invoice cannot be deleted.
    f.OpenFact(QString::number(n));
    {
        MessageAnswers answers({1});
        f.Button1Click();
        EXPECT_EQ(answers.texts(),
                  QStringList{MessageAnswers::asShown(QStringLiteral("وضعیت چک %1 تغییر کرده است و قابل حذف نیست.").arg(cheque))});
    }
    EXPECT_EQ(value("SELECT count(*) FROM fact WHERE numfact = ?", {n}).toInt(), 1);
}

TEST_F(InvoiceDelete, BookTradeTakesTheConsignmentPurchaseWithIt)
{
    setFlag(739);
    int n = 0;
    Tfactor &f = savedAndOpened(n);
    sql("DELETE FROM list_kharid");
    sql("DELETE FROM kharid_f");
    sql("UPDATE kala SET mojudi_amani = 5 WHERE code = 1");
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO list_kharid (numkh, numfact, codename) VALUES (70, ?, 8)", {n});
    sql("INSERT INTO kharid_f (numkh, codekala, meg) VALUES (70, 1, 2)");
    sql("INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, bes) VALUES ('m', 8, 'r', 70, 0, 100), ('m', 8, 'k', 70, -1006, 100)");
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = 1, .codanbar = 1, .megv = 2, .numfk = 70, .date1 = "1403/01/02"}));
    // The ledger rows above were inserted by hand, so the stored balance of person 8 is brought up
    // to date first. The delete then has to take them out of it again.
    ASSERT_TRUE(TAccountServices::hesab_kol(8));
    // Set only after the save and the opening, and reset right after F6, so just the delete runs
    // under this software type.
    session().SoftwareType = 6;
    {
        MessageAnswers none;
        f.Button1Click();
        EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('\n').toStdString();
    }
    session().SoftwareType = 0;
    EXPECT_EQ(value("SELECT count(*) FROM fact WHERE numfact = ?", {n}).toInt(), 0);
    // The four counts must be 0. The 2 units of the purchase return to the consignment stock, 5 +
    // 2 = 7, while the ordinary stock is back at 10, with both the sale and the purchase gone from
    // the card.
    EXPECT_EQ(value("SELECT concat_ws('|', (SELECT count(*) FROM list_kharid), (SELECT count(*) FROM kharid_f), "
                    "(SELECT count(*) FROM kol WHERE n_sanad = 70), (SELECT count(*) FROM kardex_an WHERE numfk = 70), "
                    "(SELECT mojudi_amani FROM kala WHERE code = 1), (SELECT mogod FROM kala WHERE code = 1))")
                  .toString(),
              "0|0|0|0|7|10");
    const QString stored = balances();
    ASSERT_TRUE(TAccountServices::hesab_kol(8));
    EXPECT_EQ(balances(), stored);
}
