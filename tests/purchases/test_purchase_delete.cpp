// Deleting a stored purchase unseen: every row the save wrote gone or reset and the archive
// written, each refusal leaving every table as it was, a failure part-way, a second workstation
// moving a cheque while the user answers, the payment vouchers made from the invoice, and new.
#include "SavedPurchaseFixture.h"
#include "core/db/Globals.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

const QString kFirstQuestion = QStringLiteral("آيا اين فاكتور حذف شود ؟");

}

class PurchaseDelete : public PurchaseSave {
protected:
    // The fixture purchase saved as number 1 by its own save, shown on the form that saved it.
    Tkharid_f &savedFixture()
    {
        setFlag(27);
        Tkharid_f &f = fresh();
        fixture(f);
        MessageAnswers none;
        EXPECT_TRUE(f.save_kharid());
        EXPECT_EQ(f.numfactorold, "1");
        return f;
    }
    QString archive()
    {
        return value("SELECT (SELECT COALESCE(string_agg(numkh || ':' || name || ':' || mab::numeric(19,0) || ':' || COALESCE(sharh, ''), ','), '') "
                     "FROM del_kh) || '|' || (SELECT COALESCE(string_agg(radif || ':' || codekala || ':' || COALESCE(sharhdel, ''), ',' "
                     "ORDER BY radif), '') FROM del_kharid_f f JOIN del_kh h ON h.id = f.iddelkh)")
            .toString();
    }
};

TEST_F(PurchaseDelete, EverythingTheSaveWroteGoesAndIsArchived)
{
    Tkharid_f &f = savedFixture();
    ASSERT_EQ(value("SELECT pas FROM chek WHERE num_ch = 70").toString(), "k");
    ASSERT_EQ(value("SELECT count(*) FROM checkque_pardakhti").toInt(), 1);
    sql("INSERT INTO anbargardani (codekharid) VALUES (1)");
    sql("INSERT INTO baskolv2master (statustabdil, codefactor) VALUES (1, 1)");
    setFlag(1323);
    {
        MessageAnswers answers({1, 1});
        answers.pushText(QStringLiteral("اشتباه"));
        f.Button1Click();
        EXPECT_EQ(answers.texts().first(), kFirstQuestion);
        EXPECT_EQ(answers.remaining(), 0);
    }
    EXPECT_FALSE(f.err_kh);
    // Header, lines, stock-in rows, ledger lines of every kind, levies, documents, fees: gone.
    EXPECT_EQ(everything(), "|0|0|0/0|0|0:|0:|0|m|0:");
    EXPECT_EQ(value("SELECT count(*) FROM checkque_pardakhti").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE (n_sanad = 1 OR cod_n = 1) AND va <> 'خ'").toInt(), 0);
    EXPECT_EQ(value("SELECT karg IS NULL FROM chek WHERE num_ch = 70").toBool(), true);
    EXPECT_EQ(value("SELECT count(*) FROM anbargardani WHERE codekharid IS NOT NULL").toInt(), 0);
    EXPECT_EQ(value("SELECT statustabdil || ':' || codefactor FROM baskolv2master").toString(), "0:0");
    EXPECT_EQ(archive(), QStringLiteral("1:5:4400:اشتباه|1:7:اشتباه,2:8:اشتباه,3:-3:اشتباه"));
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 25 AND numsanad = 1").toInt(), 1);
    // The form as after "new" without a number.
    EXPECT_EQ(f.numfactorold, "ثبت نشده");
    EXPECT_TRUE(f.test_save);
    EXPECT_TRUE(f.cod_n.isEmpty());
    EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl").toInt(), 0);
}

// Each document that holds the invoice refuses with its message; nothing is written.
TEST_F(PurchaseDelete, EachGuardRefusesWithNothingChanged)
{
    Tkharid_f &f = savedFixture();
    const QString before = everything();
    const int cheque = value("SELECT id FROM checkque_pardakhti").toInt();
    // A slaughterhouse row needs only its sale here: its many weights may stay empty.
    ddl("DO $$ DECLARE c record; BEGIN FOR c IN SELECT column_name FROM information_schema.columns WHERE table_name = 'butchery' "
        "AND table_schema = current_schema() AND is_nullable = 'NO' LOOP "
        "EXECUTE format('ALTER TABLE butchery ALTER COLUMN %I DROP NOT NULL', c.column_name); END LOOP; END $$");
    struct Case {
        const char *name;
        QString setUp, undo;
        QList<int> answers;   // the questions answered before the refusal
        QString message;
    } cases[] = {
        {"waybill", "INSERT INTO waybill (num_kharid) VALUES (1)", "DELETE FROM waybill", {},
         "کاربر گرامي اين فاکتور از طريق بارنامه ثبت شده است ، امکان حذف وجود ندارد"},
        {"slaughterhouse", "INSERT INTO butchery (srl_butchery, srl_sale) VALUES (1, 1)", "DELETE FROM butchery", {},
         "کاربر گرامي اين فاکتور از طريق کشتارگاه ثبت شده است ، امکان حذف وجود ندارد"},
        {"weighbridge", "INSERT INTO baskolv2master (statustabdil, codefactor) VALUES (1, 1)", "DELETE FROM baskolv2master", {},
         "کاربر گرامي اين فاکتور از طريق باسکول  ثبت شده است ، امکان حذف وجود ندارد"},
        {"cheque moved", QStringLiteral("INSERT INTO checkque_pardakhti_action (idresid, idcheck) VALUES (999, %1)").arg(cheque),
         "DELETE FROM checkque_pardakhti_action WHERE idresid = 999", {},
         QStringLiteral("وضعیت چک %1 تغییر کرده است و قابل حذف نیست.").arg(cheque)},
        {"purchase return", "INSERT INTO bargkh (numkh) VALUES (1)", "DELETE FROM bargkh", {},
         "کاربر گرامي اين فاکتور داراي فاکتور برگشت از خرید مي باشد ،امکان حذف وجود ندارد"},
        {"serials", "INSERT INTO serial_master (numfact, va_fact) VALUES (1, 'k')", "DELETE FROM serial_master", {1, 1},
         "کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان حذف وجود ندارد"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(c.setUp);
        MessageAnswers answers(c.answers);
        answers.push(1);
        f.Button1Click();
        ASSERT_FALSE(answers.texts().isEmpty());
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(c.message));
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(archive(), "|");
        EXPECT_EQ(f.numfactorold, "1");
        sql(c.undo);
    }

    // Made from a warehouse receipt while the entry method is offered.
    f.setShown(QStringLiteral("ch_input_from_Resid"), true);
    sql("INSERT INTO anbarreceipt (sanadcode, sanadstatus) VALUES (1, 4)");
    {
        MessageAnswers answers({1});
        f.Button1Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامي اين فاکتور به رسید تبدیل شده است ، امکان حذف وجود ندارد"}));
    }
    sql("DELETE FROM anbarreceipt");
    f.setShown(QStringLiteral("ch_input_from_Resid"), false);

    // A motorcycle with its waybill; a consigned sale it was made from.
    f.is_motor = true;
    sql("INSERT INTO motor (codkh, bar) VALUES (1, 5)");
    {
        MessageAnswers answers({1});
        f.Button1Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"این فاکتور دارای بارنامه می باشد و قابل حذف نیست."}));
    }
    sql("DELETE FROM motor");
    f.is_motor = false;
    session().SoftwareType = 6;
    setSetting(75, "1");
    f.takeSettings({75});
    sql("UPDATE list_kharid SET numfact = 3");
    {
        MessageAnswers answers({1, 1, 1});
        f.Button1Click();
        EXPECT_EQ(answers.texts().last(),
                  MessageAnswers::asShown(QStringLiteral("کاربر گرامي اين فاکتور از طرق فاکتور فروش ثبت شده است ،امکان حذف وجود ندارد")));
    }
    session().SoftwareType = 0;
    sql("UPDATE list_kharid SET numfact = 0");

    // In an accounting voucher: the voucher's warning, and err_kh for the waybill module.
    sql("UPDATE list_kharid SET numsanad = 12");
    {
        MessageAnswers answers({1});
        f.Button1Click();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains("12")) << answers.texts().first().toStdString();
    }
    EXPECT_TRUE(f.err_kh);
    sql("UPDATE list_kharid SET numsanad = 0");
    EXPECT_EQ(everything(), before);

    // "No" to either question, or to the payment voucher's: nothing.
    sql("INSERT INTO par (code, va, n_sanad, cod_name) VALUES (40, 'r', 1, 5)");
    for (const QList<int> &no : {QList<int>{2}, QList<int>{1, 2}, QList<int>{1, 1, 2}}) {
        MessageAnswers answers(no);
        f.Button1Click();
        EXPECT_EQ(answers.remaining(), 0);
        EXPECT_EQ(everything(), before);
    }
    EXPECT_EQ(value("SELECT count(*) FROM par").toInt(), 1);

    // A never-saved invoice or a read-only year: nothing at all, no message.
    f.numfactorold = QStringLiteral("ثبت نشده");
    {
        MessageAnswers none;
        f.Button1Click();
    }
    f.numfactorold = QStringLiteral("1");
    session().FiscalYearReadOnly = true;
    {
        MessageAnswers none;
        f.Button1Click();
    }
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(everything(), before);
}

TEST_F(PurchaseDelete, AFailurePartWayLeavesEverything)
{
    Tkharid_f &f = savedFixture();
    const QString before = everything();
    ddl("CREATE FUNCTION test_refuse_archive() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'disk full'; END $$");
    ddl("CREATE TRIGGER refuse_archive BEFORE INSERT ON del_kharid_f FOR EACH ROW EXECUTE FUNCTION test_refuse_archive()");
    {
        MessageAnswers answers({1, 1, 1});
        answers.pushText(QString());
        f.Button1Click();
        ASSERT_EQ(answers.texts().size(), 3);
        EXPECT_TRUE(answers.texts().last().startsWith("حذف فاکتور خريد انجام نشد") && answers.texts().last().contains("disk full"))
            << answers.texts().last().toStdString();
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(archive(), "|");
    EXPECT_EQ(value("SELECT count(*) FROM checkque_pardakhti").toInt(), 1);
    EXPECT_EQ(f.numfactorold, "1");
    // Mended, the delete goes through.
    ddl("DROP TRIGGER refuse_archive ON del_kharid_f");
    ddl("DROP FUNCTION test_refuse_archive()");
    MessageAnswers answers({1, 1});
    answers.pushText(QString());
    f.Button1Click();
    EXPECT_EQ(everything(), "|0|0|0/0|0|0:|0:|0|m|0:");
}

// Another workstation gives the invoice's issued cheque a second receipt while the user reads the
// last question: the delete tests it again on the locked cheque and refuses, changing nothing.
TEST_F(PurchaseDelete, AChequeMovedWhileTheUserAnswersRefuses)
{
    Tkharid_f &f = savedFixture();
    const QString before = everything();
    const QString path = value("SELECT current_setting('search_path')").toString();
    const int cheque = value("SELECT id FROM checkque_pardakhti").toInt();
    {
        QSqlDatabase other = db_.connect(QStringLiteral("purchase-delete-other"));
        QSqlQuery b(other);
        ASSERT_TRUE(b.exec(QStringLiteral("SET search_path TO %1").arg(path)));
        MessageAnswers answers({1, 1});
        answers.pushText(QString());
        answers.whileAsked([&](const FarsiMessageHook::Request &r) {
            if (r.text.startsWith(QStringLiteral("پس از حذف")))
                EXPECT_TRUE(b.exec(QStringLiteral("INSERT INTO checkque_pardakhti_action (idresid, idcheck) VALUES (999, %1)").arg(cheque)));
        });
        answers.push(1);
        f.Button1Click();
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(QStringLiteral("وضعیت چک %1 تغییر کرده است و قابل حذف نیست.").arg(cheque)));
        b.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("purchase-delete-other"));
    sql("DELETE FROM checkque_pardakhti_action WHERE idresid = 999");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(archive(), "|");
}

// Two payment vouchers made from the invoice: the first (named in the question) is deleted, the
// second only unlinked; the invoice of supplier 0 goes with its header and lines all the same.
TEST_F(PurchaseDelete, PaymentVouchersAndASupplierOfZero)
{
    Tkharid_f &f = savedFixture();
    sql("INSERT INTO par (code, va, n_sanad, cod_name, mab) VALUES (40, 'r', 1, 5, 10), (41, 'r', 1, 5, 20)");
    {
        MessageAnswers answers({1, 1, 1});
        answers.pushText(QString());
        f.Button1Click();
        EXPECT_EQ(answers.texts().at(2), MessageAnswers::asShown(QStringLiteral("اين فاکتور داراي سند پرداخت 40 مي باشد . آيا مايل به ادامه هستيد ؟")));
    }
    EXPECT_EQ(value("SELECT string_agg(code || ':' || va || ':' || n_sanad, ',') FROM par").toString(), "41:a:0");
    EXPECT_EQ(value("SELECT count(*) FROM list_kharid").toInt(), 0);

    // A purchase of supplier 0 stored by another program.
    stored(7, 0);
    sql("INSERT INTO kharid_f (numkh, radif, codekala, meg, gey, mab, codanbar) VALUES (7, 1, 7, 2, 100, 200, 1)");
    line({.id = 1, .kalacode = 7, .meg = 2, .gey = "100"});
    f.numfactorold = f.numfactor = QStringLiteral("7");
    setFlag(740);
    {
        MessageAnswers none;
        f.Button1Click();
    }
    EXPECT_EQ(value("SELECT count(*) FROM list_kharid").toInt() + value("SELECT count(*) FROM kharid_f").toInt(), 0);
    EXPECT_EQ(value("SELECT name || ':' || COALESCE(sharh, '') FROM del_kh WHERE numkh = 7").toString(), ":");
    EXPECT_EQ(value("SELECT count(*) FROM del_kharid_f WHERE numkh = 7").toInt(), 1);
}

// F4 on an unsaved invoice asks first; "no" starts the new one under the next free number.
TEST_F(PurchaseDelete, NewAsksBeforeItClears)
{
    setFlag(25);
    Tkharid_f &f = fresh();
    stored(1, 5);
    stored(2, 5);
    f.numfactor = QStringLiteral("1");
    line({.id = 1, .kalacode = 7, .meg = 1, .gey = "100"});
    f.test_save = false;
    {
        MessageAnswers answers({2});   // cancel
        f.BitBtn1Click();
    }
    EXPECT_EQ(lines().size(), 1);
    {
        MessageAnswers answers({7});   // no
        f.BitBtn1Click();
    }
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(f.numfactor, "3");
    EXPECT_TRUE(f.test_save);
    EXPECT_TRUE(f.va);
    // Closing with nothing unsaved asks nothing; with a change, cancel keeps the form open.
    {
        MessageAnswers none;
        EXPECT_TRUE(f.FormCloseQuery());
    }
    f.test_save = false;
    MessageAnswers answers({2});
    EXPECT_FALSE(f.FormCloseQuery());
}
