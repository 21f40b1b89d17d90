// The pro-forma document driven with no window: numbers after deletes, the save's refusals, the
// second number across kinds and across two workstations, edits that replace every line, the
// visitors' table, a dispatched or remote pro-forma, the read-only year and the delete.
#include "ProformaFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "sales/marketers/Visitors.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace kdtest;

// The next number is the largest stored plus one, not a running counter. With 1, 2 and 3 stored,
// deleting 3 gives 3 again; deleting 1 then leaves 3 as the largest, so the next is 4.
TEST_F(ProformaTest, NumbersAfterDeletesAndTheAuditOfEachStep)
{
    Tpishfa &f = form();
    struct Step {
        const char *what;
        int deleteNumber;   // 0: save a new one
        int expected;       // the number saved, or the next one after the delete
    };
    const Step steps[] = {
        {"first", 0, 1}, {"second", 0, 2}, {"third", 0, 3},
        {"the highest deleted", 3, 3},   // given again
        {"below the highest deleted", 1, 4},   // a gap stays
    };
    // The steps build on each other, as each expected number depends on what the earlier ones
    // stored and deleted.
    for (const Step &s : steps) {
        if (s.deleteNumber == 0) {
            EXPECT_EQ(saveNew(10, {{.kalacode = 7, .meg1 = 2, .gey = 1000}}), s.expected) << s.what;
            continue;
        }
        // Puts the cursor on the pro-forma to delete, since the delete works on the current row.
        f.loadList(s.deleteNumber);
        {
            MessageAnswers answers({1});
            f.BitBtn10Click();
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("آيا اين فاكتور حذف شود ؟")}) << s.what;
        }
        EXPECT_EQ(count("l_pishf", QStringLiteral("codlp = %1").arg(s.deleteNumber)), 0) << s.what;
        EXPECT_EQ(saveNew(10, {{.kalacode = 7, .meg1 = 1, .gey = 1000}}), s.expected) << s.what;
    }
    // Number 1 is never given again, because 3 was still stored when the next number was taken.
    EXPECT_EQ(value("SELECT string_agg(codlp::text, ',' ORDER BY codlp) FROM l_pishf"), "2,3,4");
    // New sales pro-formas 62, their deletes 64.
    EXPECT_EQ(count("event", "eventcode = 62"), 5);
    // The two deleting steps also save a new one afterwards. That is why event 62 stands at five:
    // three plain saves and two after a delete.
    EXPECT_EQ(count("event", "eventcode = 64"), 2);

    // A purchase pro-forma draws from the same sequence and is audited as a purchase.
    Tpishfa &p = form(1);
    // The purchase list is empty, yet the number is 5: the largest is looked for over both kinds.
    EXPECT_EQ(saveNew(10, {{.kalacode = 7, .meg1 = 1, .gey = 800}}), 5);
    EXPECT_EQ(value("SELECT va FROM l_pishf WHERE codlp = 5"), 1);
    EXPECT_EQ(count("event", "eventcode = 326 AND numsanad = 5"), 1);
    // The table holds four pro-formas by now, three sales and this purchase.
    EXPECT_EQ(p.rows.size(), 1) << "the list shows the kind's own";
}

// Each case breaks one rule of the save and expects a single message, the cursor in the box to
// correct, and nothing in either table.
TEST_F(ProformaTest, TheSaveRefusesAndWritesNothing)
{
    struct Case {
        const char *what;
        QString person, date;
        bool withLine;
        QString message;
        QString focused;
    };
    // The date case fails on its month, 13; the other fields of that case are good, so no other
    // check can answer first.
    const Case cases[] = {
        {"no person", "", "1403/05/01", true, "کد شخص مشخص نشده است", "cod_n"},
        {"no line", "10", "1403/05/01", false, "مشخصات كالاها مشخص نشده است", "List_DBG"},
        {"a bad date", "10", "1403/13/01", true, "تاريخ اشتباه است لطفا دوباره تايپ كنيد", "edit_date"},
        {"an unknown person", "999", "1403/05/01", true, "شخصي با اين كد وجود ندارد", "cod_n"},
    };
    for (const Case &c : cases) {
        Tpishfa &f = form();
        f.BitBtn6Click();
        // The person's exit handler is deliberately not run, so an unknown code such as 999
        // reaches the save's own check.
        f.cod_n = c.person;
        f.edit_date = c.date;
        if (c.withLine)
            work({{.kalacode = 7, .meg1 = 1, .gey = 1000}});
        MessageAnswers answers({1});
        f.BitBtn2Click();
        // The whole list of texts is compared, so a second message after the first refusal would
        // fail the case.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)}) << c.what;
        EXPECT_TRUE(f.error) << c.what;
        // The entry view stays open, which lets the user correct the field and save again.
        EXPECT_FALSE(f.listShown) << c.what;
        EXPECT_EQ(f.focused, c.focused) << c.what;
    }
    EXPECT_EQ(count("l_pishf"), 0);
    EXPECT_EQ(count("pishf"), 0);
}

// The second number must be unique over sales and purchases together, although each form lists
// only its own kind.
TEST_F(ProformaTest, TheSecondNumberIsOneAcrossBothKinds)
{
    form(1);
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .gey = 800}}, "40"), 1);
    Tpishfa &s = form(0);
    // The next proposal is the largest plus one.
    s.BitBtn6Click();
    // 40 is held by a purchase, and the sale form still proposes 41.
    EXPECT_EQ(s.num2_edt, "41");
    // Nothing was typed, so this cancel returns to the list without a question.
    s.BitBtn5Click();
    struct Case {
        const char *what;
        int kind;
        QString second;
        bool refused;
    };
    const Case cases[] = {
        {"a purchase's number on a sale", 0, "40", true},
        {"a free number", 0, "41", false},
        {"a sale's number on a purchase", 1, "41", true},
    };
    // The order counts: the second case stores 41 on a sale, and the third then meets it from a
    // purchase.
    for (const Case &c : cases) {
        Tpishfa &f = form(c.kind);
        // An answer is prepared only where a refusal is expected, as an accepted save shows no
        // box.
        MessageAnswers answers(c.refused ? QList<int>{1} : QList<int>{});
        const int n = saveNew(12, {{.kalacode = 8, .gey = 500}}, c.second);
        EXPECT_EQ(n == 0, c.refused) << c.what;
        if (c.refused) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي شماره تکراري است")}) << c.what;
            // The refused number is cleared and its box gets the focus, so a new one can be typed
            // at once.
            EXPECT_EQ(f.num2_edt, "") << c.what;
            EXPECT_EQ(f.focused, "num2_edt") << c.what;
        }
    }
    // Leaving the box tells the same before the save.
    Tpishfa &f = form(0);
    f.BitBtn6Click();
    f.num2_edt = "40";
    {
        MessageAnswers answers({1});
        // False keeps the user in the box, the same check as the save's but told earlier.
        EXPECT_FALSE(f.num2_edtExit());
    }
    // A stored pro-forma saved again with its own number is accepted, its number kept.
    Tpishfa &p = form(1);
    p.loadList(1);
    p.BitBtn7Click();
    EXPECT_EQ(p.num2_edt, "40");
    // The check has to leave out the pro-forma being edited; otherwise its own 40 would count as a
    // duplicate and no edit could be saved.
    EXPECT_TRUE(p.num2_edtExit());
    p.sharh = "دوباره";
    p.BitBtn2Click();
    EXPECT_TRUE(p.listShown);
    EXPECT_EQ(value("SELECT numfact2 || '|' || sharhlp FROM l_pishf WHERE codlp = 1"), "40|دوباره");
}

// The first check finds 77 free, then the other workstation stores it, so only the write itself
// can notice the clash. The user must see the same message as for an ordinary duplicate.
TEST_F(ProformaTest, TwoWorkstationsSavingOneSecondNumberKeepOne)
{
    // The second workstation stores the number between this one's check and its write.
    QSqlDatabase other = db_.connect(QStringLiteral("proforma_other"));
    QSqlQuery setPath(other);
    // The search path belongs to a connection, so the second one has to be pointed at the
    // company's schema before it can find `l_pishf`.
    ASSERT_TRUE(setPath.exec("SET search_path TO hesab1, public"));
    int writes = 0;
    // The hook runs inside this form's save, after its check. It captures local variables by
    // reference, so it must be cleared before the test ends.
    ProformaStore::beforeWrite = [&] {
        ++writes;
        QSqlQuery q(other);
        // The connection has no open transaction, so the row is committed at once and visible to
        // the save that is about to write. It is stored as a purchase, which makes this a clash
        // across kinds too.
        ASSERT_TRUE(q.exec("INSERT INTO l_pishf (codnlp, datelp, mablp, va, factid, numfact2) VALUES (12, '1403/05/01', 10, 1, 0, 77)"))
            << q.lastError().text().toStdString();
    };
    Tpishfa &f = form();
    {
        MessageAnswers answers({1});
        EXPECT_EQ(saveNew(10, {{.kalacode = 7, .gey = 1000}}, "77"), 0);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي شماره تکراري است")});
    }
    // One call shows that the save got past the first check and didn't try again after the clash.
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(f.listShown) << "the entry view keeps what was typed";
    EXPECT_EQ(f.cod_n, "10");
    // The single row with 77 is the other workstation's; the two counts after it show that this
    // side left neither header nor lines.
    EXPECT_EQ(count("l_pishf", "numfact2 = 77"), 1);
    EXPECT_EQ(count("l_pishf", "codnlp = 10"), 0);
    EXPECT_EQ(count("pishf"), 0);
    // With another number it goes in.
    ProformaStore::beforeWrite = nullptr;
    // Only the number is changed. The save works with the person and line typed earlier, which
    // shows that the refusal lost nothing. The hook is cleared first because it would store 77
    // once more.
    f.num2_edt = "78";
    f.BitBtn2Click();
    EXPECT_TRUE(f.listShown);
    EXPECT_EQ(count("l_pishf", "codnlp = 10 AND numfact2 = 78"), 1);
}

TEST_F(ProformaTest, AFailedStoreIsToldAndTheEntryViewKeepsItsData)
{
    ddl("CREATE FUNCTION refuse_pishf() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'lines refused'; END $$");
    // The trigger fires for each inserted line and its exception aborts the statement, so the
    // failure comes from the database and not from a check in the form.
    ddl("CREATE TRIGGER refuse_pishf BEFORE INSERT ON pishf FOR EACH ROW EXECUTE FUNCTION refuse_pishf()");
    Tpishfa &f = form();
    MessageAnswers answers({1});
    EXPECT_EQ(saveNew(10, {{.kalacode = 7, .meg1 = 3, .gey = 1000}}), 0);
    // An ASSERT, because the next lines read the first message by index.
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_TRUE(answers.seen()[0].text.startsWith("خطا در ثبت فاکتور !"));
    // The database's own text is passed on inside the message, so the cause reaches the user.
    EXPECT_TRUE(answers.seen()[0].text.contains("lines refused"));
    EXPECT_EQ(count("l_pishf"), 0) << "the header went back with the lines";
    EXPECT_FALSE(f.listShown);
    EXPECT_EQ(f.List_qry().size(), 1);
    // 3 x 1000: the total on the screen still belongs to the line that was not stored.
    EXPECT_EQ(f.Label1, "3,000");
}

// An edit writes the lines, their additions and the visitors anew under the same number. The test
// compares each table before and after to show that no old row stays behind.
TEST_F(ProformaTest, AnEditKeepsTheNumberAndReplacesLinesAdditionsAndVisitors)
{
    setSetting(613, "1");
    setSetting(629, "1");
    setSetting(676, "1");
    // The 10 percent row for sales is what produces the additions checked below.
    defaults({{.sale = true, .sharh = "عوارض", .percent = 10}});
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    f.cod_nExit();
    f.ch_avarez_satri = true;
    work({{.kalacode = 7, .meg1 = 1, .gey = 1000}, {.kalacode = 8, .meg1 = 2, .gey = 500}, {.kalacode = 7, .meg1 = 3, .gey = 1000}});
    // Two visitors through the visitors' table.
    sql("INSERT INTO tmp_tmpvisitors (comment, percode, cost) VALUES ('الف', 11, 100), ('ب', 12, 50)");
    f.BitBtn2Click();
    ASSERT_TRUE(f.listShown);
    const int n = f.currentRow()->Codlp;
    // With the visitors' table in use the header keeps -1000 instead of a person's code. The
    // visitors are in `visitors`, tied to the pro-forma by status 'pf' and its number.
    EXPECT_EQ(value("SELECT visitor FROM l_pishf WHERE codlp = ?", {n}), -1000);
    EXPECT_EQ(value("SELECT string_agg(percode || ':' || status || ':' || mastercode, ',' ORDER BY percode) FROM visitors"),
              QStringLiteral("11:pf:%1,12:pf:%1").arg(n));
    EXPECT_EQ(value("SELECT string_agg(radif || ':' || codekala || ':' || meg, ',' ORDER BY radif) FROM pishf"), "1:7:1,2:8:2,3:7:3");
    EXPECT_EQ(value("SELECT string_agg(id_radif || ':' || cost::numeric(19,0), ',' ORDER BY id_radif) FROM pishf_ezafatsatri"),
              "1:100,3:300");

    // Edit: the middle line goes, a visitor goes; the same number holds the new rows only.
    f.BitBtn7Click();
    ASSERT_FALSE(f.listShown);
    EXPECT_TRUE(f.ch_avarez_satri) << "stored rows tick the box";
    // Lines are counted from one here, so 2 is the middle line with goods 8.
    f.currentLine = 2;
    {
        MessageAnswers answers({1});
        f.SpeedButton3Click();
    }
    sql("DELETE FROM tmp_tmpvisitors WHERE percode = 12");
    f.BitBtn2Click();
    ASSERT_TRUE(f.listShown);
    EXPECT_EQ(count("l_pishf"), 1);
    EXPECT_EQ(value("SELECT string_agg(radif || ':' || codekala || ':' || meg, ',' ORDER BY radif) FROM pishf"), "1:7:1,2:7:3");
    EXPECT_EQ(value("SELECT string_agg(id_radif || ':' || cost::numeric(19,0), ',' ORDER BY id_radif) FROM pishf_ezafatsatri"),
              "1:100,2:300");
    EXPECT_EQ(value("SELECT string_agg(percode::text, ',') FROM visitors WHERE mastercode = ?", {n}), "11");
    // The edit is audited as event 63 under the number that was kept, not as a new pro-forma.
    EXPECT_EQ(count("event", QStringLiteral("eventcode = 63 AND numsanad = %1").arg(n)), 1);

    // A new sale pro-forma starts with an empty visitors' list.
    f.BitBtn6Click();
    // The working table is shared by one entry after another; visitors left in it would be saved
    // with the next pro-forma.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpvisitors"), 0);
    EXPECT_TRUE(f.shown("btnVizitors"));
    EXPECT_FALSE(f.shown("Vizitor_CHX"));
}

// With setting 629 off the header holds one visitor, typed in the form itself, and his amount may
// be entered directly or worked out from a percent with F9.
TEST_F(ProformaTest, OneVisitorInTheHeaderAndItsPercent)
{
    setSetting(613, "1");
    setSetting(629, "0");
    Tpishfa &f = form();
    f.BitBtn6Click();
    EXPECT_TRUE(f.shown("Vizitor_CHX"));
    EXPECT_FALSE(f.shown("btnVizitors"));
    f.cod_n = "10";
    f.cod_nExit();
    work({{.kalacode = 8, .meg1 = 2000, .gey = 500}});
    // 2000 x 500. The percent case below is taken from this total.
    EXPECT_EQ(f.Label7, "1,000,000");
    f.Vizitor_CHX = true;
    f.Vizitor_CHXClick();
    // A visitor or a detail-2 account that does not exist is told, cleared and keeps the focus.
    struct Unknown {
        QString visitor, detail2;
        QString told, focus;
    };
    const Unknown unknown[] = {
        {"99", "", "شخصي با اين کد وجود ندارد", "Vizitor_EDT"},   // the shared lookup's own text
        {"11", "999", "کد تفصيلي وارد شده وجود ندارد", "Vtaf2_edt"},
    };
    // One exit handler checks both boxes. The first row fails on the visitor; the second has a
    // good visitor, 11, and so gets as far as the detail-2 account 999.
    for (const Unknown &u : unknown) {
        f.Vizitor_EDT = u.visitor;
        f.Vtaf2_edt = u.detail2;
        // Emptied each turn so that the focus checked afterwards was set by this exit.
        f.focused.clear();
        MessageAnswers answers({1});
        f.Vizitor_EDTExit();
        EXPECT_EQ(answers.texts(), shownAll({u.told})) << u.told.toStdString();
        EXPECT_EQ(f.focused, u.focus);
        // Only the box that failed is cleared, so the check picks it by the expected focus.
        EXPECT_EQ(u.focus == "Vizitor_EDT" ? f.Vizitor_EDT : f.Vtaf2_edt, "");
    }
    f.Vizitor_EDT = "11";
    f.Vtaf2_edt.clear();
    f.Vizitor_EDTExit();
    EXPECT_TRUE(f.Vizitor_LBL1.contains("احمدي")) << f.Vizitor_LBL1.toStdString();
    struct Case {
        QString typed;
        QString focused;
        QString result;
        QStringList told;
    };
    // F9 turns the typed percent into an amount: 10 of 1,000,000 becomes 100,000. 150 is refused
    // and left as typed, and with the focus in another box the value is not touched.
    const Case cases[] = {
        {"150", "DarsadVisitor_EDT", "150", {"درصد تخفيف صحيح نمي باشد"}},
        {"10", "DarsadVisitor_EDT", "100,000", {}},
        {"0", "sharh", "0", {}},
    };
    for (const Case &c : cases) {
        f.DarsadVisitor_EDT = c.typed;
        // The key handler goes by the focused control, so the focus is set before the key is sent.
        f.focused = c.focused;
        MessageAnswers answers(c.told.isEmpty() ? QList<int>{} : QList<int>{1});
        f.FormKeyDown(Qt::Key_F9);
        EXPECT_EQ(f.DarsadVisitor_EDT, c.result) << c.typed.toStdString();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.told));
    }
    f.DarsadVisitor_EDT = "100,000";
    f.BitBtn2Click();
    ASSERT_TRUE(f.listShown);
    // The amount typed with a thousands separator is stored as the plain number 100000.
    EXPECT_EQ(value("SELECT visitor || '|' || mabvisit::numeric(19,0) FROM l_pishf"), "11|100000");
    // Opened again: the box ticked, the code back.
    f.SpeedButton2Click();
    EXPECT_TRUE(f.Vizitor_CHX);
    EXPECT_EQ(f.Vizitor_EDT, "11");
    // A review only shows the pro-forma, so the save button is disabled.
    EXPECT_FALSE(f.enabled("BitBtn2")) << "review";
}

TEST_F(ProformaTest, ADispatchedOrRemoteProformaIsReviewedButNeitherEditedNorDeleted)
{
    Tpishfa &f = form();
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .gey = 1000}, {.kalacode = 8, .gey = 500}}), 1);
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .gey = 1000}}), 2);
    // Only the second line has a dispatched quantity; one such line is enough to lock the whole
    // pro-forma.
    sql("UPDATE pishf SET havale_meg = 1 WHERE codlp_ = 1 AND radif = 2");
    // The remote number, 55, comes back at the end of both refusals.
    sql("UPDATE l_pishf SET numfactorremote = 55 WHERE codlp = 2");
    struct Case {
        int number;
        QString editRefusal, deleteRefusal;
    };
    const Case cases[] = {
        {1, "برای این پیش فاکتور حواله ثبت شده است ! پیش فاکتور قابل تغییر نیست .",
         "برای این پیش فاکتور حواله ثبت شده است و قابل حذف شدن نیست !"},
        {2, "فاکتور به صورت ریموت ثبت شده است و قابل اصلاح نیست 55", "فاکتور به صورت ریموت ثبت شده است و قابل حذف نیست 55"},
    };
    for (const Case &c : cases) {
        f.loadList(c.number);
        {
            MessageAnswers answers({1});
            f.BitBtn7Click();
            // The refusal is the only text, both here and for the delete below, so the user is not
            // asked to confirm something that will be refused.
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.editRefusal)});
        }
        EXPECT_TRUE(f.listShown);
        {
            MessageAnswers answers({1});
            f.BitBtn10Click();
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.deleteRefusal)});
        }
        f.SpeedButton2Click();
        EXPECT_FALSE(f.listShown) << "review still shows it";
        EXPECT_EQ(f.Label2, QString::number(c.number));
        // Back to the list, ready for the next case; a review changes nothing, so no question is
        // asked.
        f.BitBtn5Click();
    }
    // Flag 1296 lets the remote one go.
    setFlag(1296, true);
    // The same pro-forma 2 that was refused above; this time the one prepared answer goes to the
    // delete question.
    f.loadList(2);
    MessageAnswers answers({1});
    f.BitBtn10Click();
    EXPECT_EQ(count("l_pishf", "codlp = 2"), 0);
}

// Three kinds of payment document block a delete: a receipt on a sale, a payment on a purchase,
// and a payment to the visitor of a sale. The message names the blocking document by its code.
TEST_F(ProformaTest, AReceiptOrAPaymentOrAVisitorsPaymentKeepsTheProforma)
{
    Tpishfa &s = form(0);
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .gey = 1000}}), 1);
    // `va = 'i'` and the number in `n_sanad` tie the receipt to pro-forma 1.
    sql("INSERT INTO dar (code, mab, n_sanad, va) VALUES (31, 100, 1, 'i')");
    {
        MessageAnswers answers({1});
        s.BitBtn10Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       "پيش فاکتور فروش مربوطه داراي سند دريافت به شماره 31  مي باشد از اسناد دريافتي سند را حذف نماييد")});
    }
    Tpishfa &p = form(1);
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .gey = 800}}), 2);
    // The payment is in the name of person 99 while the pro-forma is for person 10, so for a
    // purchase the link by number is enough.
    sql("INSERT INTO par (code, mab, n_sanad, va, cod_name) VALUES (41, 100, 2, 'p', 99)");
    {
        MessageAnswers answers({1});
        p.BitBtn10Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       "پيش فاکتور خريد مربوطه داراي سند پرداخت به شماره  41 مي باشد  از اسناد پرداختي سند را حذف نماييد")});
    }
    // A sale pro-forma whose visitor was paid against it: asked, then refused.
    Tpishfa &v = form(0);
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .gey = 1000}}), 3);
    sql("UPDATE l_pishf SET visitor = 11 WHERE codlp = 3");
    // Here the paid person is 11, the visitor set in the header one line earlier.
    sql("INSERT INTO par (code, mab, n_sanad, va, cod_name) VALUES (42, 10, 3, 'p', 11)");
    // The visitor was written by SQL behind the form's back, so the list is read again before the
    // delete.
    v.loadList(3);
    {
        // Unlike the two cases above, this check comes after the user has confirmed, hence two
        // answers: the question and then the refusal.
        MessageAnswers answers({1, 1});
        v.BitBtn10Click();
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown("آيا اين فاكتور حذف شود ؟"),
                                                MessageAnswers::asShown("این پیش فاکتور دارای سند پرداخت شماره 42 می باشد.ابتدا سند مربوطه را حذف نمایید")}));
    }
    EXPECT_EQ(count("l_pishf"), 3);
}

// The delete touches five tables: header, lines, additions, visitors and the audit. A failure at
// its last data step must bring back all that went before.
TEST_F(ProformaTest, AFailureInsideTheDeleteLeavesEveryRow)
{
    setSetting(676, "1");
    setSetting(613, "1");
    setSetting(629, "1");
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.cod_n = "10";
    f.cod_nExit();
    work({{.kalacode = 7, .gey = 1000}, {.kalacode = 8, .gey = 500}});
    // A visitor and an addition are put into the working tables by hand, so that each table the
    // delete clears has a row to lose.
    sql("INSERT INTO tmp_tmpvisitors (comment, percode, cost) VALUES ('الف', 11, 100)");
    sql("INSERT INTO tmp_tmpavarez_satri_pishf (id_radif, comment, cost, percent, type) VALUES (1, 'عوارض', 90, 9, 'عوارض')");
    f.BitBtn2Click();
    ASSERT_TRUE(f.listShown);
    // The header's delete fails after the lines, additions and visitors went.
    ddl("CREATE FUNCTION refuse_l_pishf() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'header kept'; END $$");
    // Raising before the header's delete fails the statement, and the earlier deletes are undone
    // only if they ran in the same transaction.
    ddl("CREATE TRIGGER refuse_l_pishf BEFORE DELETE ON l_pishf FOR EACH ROW EXECUTE FUNCTION refuse_l_pishf()");
    {
        // The first answer confirms the delete and the second closes the error message.
        MessageAnswers answers({1, 1});
        f.BitBtn10Click();
        ASSERT_EQ(answers.seen().size(), 2);
        EXPECT_TRUE(answers.seen()[1].text.startsWith("خطا در حذف اطلاعات"));
    }
    EXPECT_EQ(count("l_pishf"), 1);
    EXPECT_EQ(count("pishf"), 2);
    EXPECT_EQ(count("pishf_ezafatsatri"), 1);
    EXPECT_EQ(count("visitors", "status = 'pf'"), 1);
    // The audit must not report a delete that didn't happen.
    EXPECT_EQ(count("event", "eventcode = 64"), 0);
    // Without the failure it all goes at once.
    ddl("DROP TRIGGER refuse_l_pishf ON l_pishf");
    {
        MessageAnswers answers({1});
        f.BitBtn10Click();
    }
    // Counts can't be negative, so a sum of zero means that each of the four tables is empty.
    EXPECT_EQ(count("l_pishf") + count("pishf") + count("pishf_ezafatsatri") + count("visitors"), 0);
    EXPECT_EQ(count("event", "eventcode = 64 AND numsanad = 1"), 1);
}

TEST_F(ProformaTest, AReadOnlyYearStillReviews)
{
    Tpishfa &f = form();
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .gey = 1000}}), 1);
    session().FiscalYearReadOnly = true;
    // None of these keys may leave the list or change what is stored in a read-only year; F3, the
    // review, is tried separately below.
    for (const int key : {int(Qt::Key_F2), int(Qt::Key_F4), int(Qt::Key_F5)}) {
        f.FormKeyDown(key);
        EXPECT_TRUE(f.listShown) << key;
    }
    EXPECT_EQ(count("l_pishf"), 1);
    f.FormKeyDown(Qt::Key_F3);
    EXPECT_FALSE(f.listShown);
    EXPECT_EQ(f.cod_n, "10");
    // The session outlives this form, so the flag is put back before the fixture's cleanup runs.
    session().FiscalYearReadOnly = false;
}

TEST_F(ProformaTest, CancelAsksOnlyAfterAChange)
{
    Tpishfa &f = form();
    f.BitBtn6Click();
    f.BitBtn5Click();   // nothing typed: no question
    EXPECT_TRUE(f.listShown);
    struct Case {
        int answer;
        bool listAfter;
        int stored;
    };
    // The answers are 2 for cancel, 7 for No and 6 for Yes. Cancel stays in the entry view, No
    // drops the entry and Yes stores it. The order counts, since each case begins where the one
    // before it stopped.
    const Case cases[] = {{2, false, 0}, {7, true, 0}, {6, true, 1}};
    for (const Case &c : cases) {
        // After the cancel answer the typed entry is still open and the No case goes on with it.
        // Only when the list is back does a new entry have to be typed.
        if (f.listShown) {
            f.BitBtn6Click();
            f.cod_n = "10";
            f.cod_nExit();
            work({{.kalacode = 7, .gey = 1000}});
            // Fields set from code don't report a change by themselves, so the header is marked as
            // changed by hand; the question depends on it.
            f.headerChanged();
        }
        MessageAnswers answers({c.answer});
        f.BitBtn5Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("                  آيا اطلاعات ذخيره شود  ؟")});
        EXPECT_EQ(f.listShown, c.listAfter) << c.answer;
        EXPECT_EQ(count("l_pishf"), c.stored) << c.answer;
    }
    // The close request in the entry view cancels instead of closing.
    f.BitBtn6Click();
    // The first close request is spent on leaving the entry view and returns false. The second one
    // finds the list showing and may close the form.
    EXPECT_FALSE(f.FormCloseQuery());
    EXPECT_TRUE(f.listShown);
    EXPECT_TRUE(f.FormCloseQuery());
}

TEST_F(ProformaTest, ThePersonAndTheAgent)
{
    Tpishfa &f = form();
    f.BitBtn6Click();
    // Code 0 or text: cleared without a word.
    for (const char *typed : {"0", "abc"}) {
        f.cod_n = typed;
        // Some text is put in the name box first, so that its clearing can be seen.
        f.n_dar = "x";
        MessageAnswers answers;
        f.cod_nExit();
        EXPECT_EQ(f.cod_n, "");
        EXPECT_EQ(f.n_dar, "");
    }
    sql("UPDATE name_mo SET addres = 'تهران', secondcode = 44 WHERE code = 11");
    f.cod_n = "11";
    f.cod_nExit();
    // The second code, 44, is added to the name after a dash.
    EXPECT_EQ(f.n_dar, "احمدي آقای-44");
    EXPECT_EQ(f.editadress, "تهران");
    EXPECT_EQ(f.l_geyX, 3);

    // An agent not in the list is asked about each time; "خير" keeps it on the pro-forma only.
    EXPECT_TRUE(add(ListEntry{.va = "(", .sharh = "فروشنده"}));
    // The new entry was added behind the form's back, so the list of agents has to be filled again
    // before it can be known.
    f.FillTavasotList();
    EXPECT_EQ(f.tavasotItems, QStringList{"فروشنده"});
    f.tavasot = "فروشنده";
    {
        MessageAnswers answers;
        f.tavasotExit();
    }
    f.tavasot = "نماينده";
    // 2 declines and 1 agrees. Declining is not remembered, so the same name brings the same
    // question three times, and only the last answer adds it.
    for (int answer : {2, 2, 1}) {
        MessageAnswers answers({answer});
        f.tavasotExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ ")});
    }
    EXPECT_EQ(count("tabaghehbandi", "va = '(' AND sharh = 'نماينده'"), 1);
    // The added name is in the box's list at once, without filling the list again.
    EXPECT_EQ(f.tavasotItems, (QStringList{"فروشنده", "نماينده"}));
}

// F2 reads back only the saved pro-forma's row; the list it leaves is the one a whole reading
// under the same tab and search gives, the cursor on the saved row when it is listed.
TEST_F(ProformaTest, ASaveLeavesTheListAsAWholeReadingWouldShowIt)
{
    Tpishfa &f = form();
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .meg1 = 2, .gey = 1000}}), 1);
    ASSERT_EQ(saveNew(10, {{.kalacode = 7, .meg1 = 1, .gey = 500}}), 2);
    // Writes every row as one text of its fields, so two states of the list can be compared by
    // content and order, and a failure shows which field differs.
    const auto shown = [](const Tpishfa &t) {
        QStringList out;
        for (const auto &r : t.rows)
            out << QStringList{QString::number(r.Codlp), QString::number(r.Codnlp), r.name, r.Datelp, r.Mablp.toString(), r.Sharhlp,
                               QString::number(r.Numfact2), QString::number(r.FactID), r.takhfif.toString(), r.avarez.toString(),
                               r.tavasot, r.namemo}
                       .join(QLatin1Char('|'));
        return out;
    };
    struct Case {
        const char *name;
        int tab;
        const char *search;   // by description; empty: no search
        int edit;             // 0: a new one
        const char *description;
        bool listed;
    } cases[] = {
        {"a new one on the first tab", 0, "", 0, "تازه", true},
        {"a new one outside the search", 2, "سيمان", 0, "آهن", false},
        {"a new one inside the search", 2, "سيمان", 0, "سيمان سفيد", true},
        {"an edit on the first tab", 0, "", 1, "اصلاح شده", true},
        {"an edit leaving the search", 0, "اصلاح", 1, "ديگر", false},
    };
    // The cases share the stored pro-formas. The last one searches for a word that the edit before
    // it put into the description of pro-forma 1, so the order must be kept.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.FactID_Tab = c.tab;
        f.CheckBox1 = false;
        // An empty search text turns the description search off for that case.
        f.CheckBox2 = *c.search != 0;
        f.ComboBox1 = 2;
        f.Edit1 = QString::fromUtf8(c.search);
        f.SetListFilter();
        if (c.edit) {
            f.loadList(c.edit);
            // Checks that the cursor is on the wanted row, as the edit would otherwise open
            // another pro-forma.
            ASSERT_TRUE(f.currentRow() && f.currentRow()->Codlp == c.edit);
            f.BitBtn7Click();
            ASSERT_FALSE(f.listShown);
        } else {
            f.BitBtn6Click();
            f.cod_n = QStringLiteral("11");
            f.cod_nExit();
            work({{.kalacode = 7, .meg1 = 3, .gey = 250}});
        }
        f.sharh = QString::fromUtf8(c.description);
        f.BitBtn2Click();
        ASSERT_TRUE(f.listShown);
        // The number is taken from the label and not from the current row, because a pro-forma
        // outside the search is saved without being listed.
        const int saved = f.Label2.toInt();
        ASSERT_GT(saved, 0);
        // The list and the cursor are noted before the whole reading below replaces both.
        const QStringList after = shown(f);
        const int cursor = f.current;
        // The cursor is on the saved pro-forma exactly when the tab and search let it be listed.
        EXPECT_EQ(f.currentRow() && f.currentRow()->Codlp == saved, c.listed);
        f.loadList(saved);
        EXPECT_EQ(after, shown(f));
        // This also covers the unlisted cases, where the cursor has to rest where a whole reading
        // would put it.
        EXPECT_EQ(cursor, f.current);
    }
}
