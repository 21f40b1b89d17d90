// Operations on saved vouchers: the final toggle and the opening conversions from every state, the
// balance refusal, a delete that releases what the voucher held, a failure in the middle of a
// delete, the purge and the next number, and a second workstation acting between the question and
// the write.
#include "VoucherFixture.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/VoucherExcelImportForm.h"
#include "accounts/vouchers/VoucherOperations.h"
#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "core/ExcelWorkbook.h"
#include "core/GridWorkbook.h"
#include "core/ui/FormRegistry.h"
#include "support/FormStandIns.h"
#include "support/SettingsAndFlags.h"
#include "support/WidgetInput.h"
#include "core/ui/ModalHook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

#include <QSqlError>
#include <QSqlQuery>

using namespace kdtest;
using namespace vouchers;

namespace {

// Drives saved vouchers through the operations themselves and through the window controller that
// asks the user first. Each test builds its vouchers, runs the operation, then reads the tables
// and the event log back with SQL, so the outcome is judged by what was stored and not by return
// values alone. Queued answers stand in for the user, and a hook that runs while a question is
// open lets a second connection change the data at that moment. Setup switches the flags on, and a
// test that wants a refusal switches one off.
class VoucherOperations : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // These are on by default here, so tests reach the operation itself. Flag 306 is the one
        // switched off later, to get the refusal on final vouchers.
        for (const int flag : {633, 205, 306, 547, 548})
            setFlag(flag, true);
    }
    // A balanced voucher of two lines in state `va`.
    int voucherIn(const QString &va, int amount = 100)
    {
        // Both lines fall on the same general and subsidiary account, so the voucher adds nothing
        // to either balance whatever the amount.
        const int n = voucher("1402/03/01", {kdtest::VoucherLine{.codk = general, .codm = subsidiary, .bed = amount},
                                             kdtest::VoucherLine{.codk = general, .codm = subsidiary, .bes = amount}},
                              va);
        EXPECT_GT(n, 0);
        return n;
    }
    // COALESCE around the subquery turns a missing header into an empty string. Without it, scalar
    // would have no value to give for a purged or unknown number.
    QString state(int n) { return scalar(QStringLiteral("SELECT COALESCE((SELECT va FROM sa WHERE code = %1), '')").arg(n)).toString(); }
    // Matches the voucher number as well as the event code, so vouchers from earlier passes do not
    // disturb the count.
    int events(int code, int number)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM event WHERE eventcode = %1 AND numsanad = %2").arg(code).arg(number)).toInt();
    }
};

}

TEST_F(VoucherOperations, TogglesAndConversionsFromEveryState)
{
    struct Case {
        const char *from;
        const char *toggled, *toOpening, *fromOpening;
    };
    // Each column is the state reached from `from` directly, not from the column before it. A move
    // that does not apply repeats the starting letter: 's' toggles to 'p' but stays 's' under both
    // conversions.
    const Case cases[] = {
        {"a", "c", "e", "a"}, {"c", "a", "g", "c"}, {"B", "h", "f", "B"}, {"h", "B", "i", "h"}, {"e", "g", "e", "a"},
        {"g", "e", "g", "c"}, {"f", "i", "f", "B"}, {"i", "f", "i", "h"}, {"s", "p", "s", "s"}, {"p", "s", "p", "p"},
        {"d", "d", "d", "d"},
    };
    for (const Case &c : cases) {
        const QString from = QString::fromLatin1(c.from);
        // A new voucher for each row, so its event counts start at zero.
        const int n = voucherIn(from);
        const Operation t = toggleFinal(mainConnection(), n);
        // Done is expected for 'd' too, where the letter stays the same, and the event is still
        // written.
        EXPECT_TRUE(t.done) << c.from << t.message.toStdString();
        EXPECT_EQ(state(n), QString::fromLatin1(c.toggled)) << c.from;
        EXPECT_EQ(events(196, n), 1) << c.from;
        // The toggle has already moved the voucher, so its starting letter is put back before the
        // conversion. The same is done again before the second one.
        exec(QStringLiteral("UPDATE sa SET va = '%1' WHERE code = %2").arg(from).arg(n));
        ASSERT_TRUE(convertOpening(mainConnection(), n, true).done);
        EXPECT_EQ(state(n), QString::fromLatin1(c.toOpening)) << c.from;
        exec(QStringLiteral("UPDATE sa SET va = '%1' WHERE code = %2").arg(from).arg(n));
        ASSERT_TRUE(convertOpening(mainConnection(), n, false).done);
        EXPECT_EQ(state(n), QString::fromLatin1(c.fromOpening)) << c.from;
        // One conversion ran in each direction, so each of the two events stands once, also where
        // the state did not change.
        EXPECT_EQ(events(373, n), 1);
        EXPECT_EQ(events(374, n), 1);
    }
}

TEST_F(VoucherOperations, TheFinalToggleRefusesTemporaryAndUnbalancedVouchers)
{
    // Its two sides are equal, so the state 'm' is the sole reason for the refusal.
    const int temporary = voucherIn("m");
    // One whole unit apart, the smallest difference that has to be refused.
    const int unbalanced = voucher("1402/03/01", {kdtest::VoucherLine{.codk = general, .bed = 100}, kdtest::VoucherLine{.codk = general, .bes = 99}},
                                   "a", Balance::Unchecked);
    // The debit is given as text to keep its half unit: 100.5 against 100 leaves 0.5.
    const int halfUnit = voucher("1402/03/01", {kdtest::VoucherLine{.codk = general, .bed = "100.5"}, kdtest::VoucherLine{.codk = general, .bes = 100}},
                                 "a", Balance::Unchecked);
    // With no lines both sides are zero, which counts as balanced, so this voucher can be made
    // final.
    const int empty = voucher("1402/03/01", {}, "a");
    struct Case {
        int number;
        bool done;
        const char *message;
        const char *after;
    };
    const Case cases[] = {
        {temporary, false, "سند موقت است و امکان قطعي کردن سند وجود ندارد", "m"},
        {unbalanced, false, "!کاربر گرامي اين سند تراز نمي باشد،امکان قطعي کردن سند وجود ندارد", "a"},
        {halfUnit, true, "", "c"},   // half a unit is no difference in whole units
        {empty, true, "", "c"},
        {999999, false, "سندي ثبت نشده است", ""},
    };
    // For 999999 there is no header, so the state reads as an empty string both before and after.
    for (const Case &c : cases) {
        const Operation o = toggleFinal(mainConnection(), c.number);
        EXPECT_EQ(o.done, c.done) << c.number;
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.number;
        EXPECT_EQ(state(c.number), QString::fromLatin1(c.after)) << c.number;
    }
    // Two of the five cases succeed, the half unit and the empty voucher. The three refusals must
    // leave no event.
    EXPECT_EQ(scalar("SELECT count(*) FROM event WHERE eventcode = 196").toInt(), 2);
}

TEST_F(VoucherOperations, TheStateMovesFromWhatIsStoredWhenAnotherWorkstationChangedIt)
{
    const int n = voucherIn("a");
    // A separate session on the same database, so what it writes is seen here just as another
    // user's change would be.
    QSqlDatabase other = db_.connect(QStringLiteral("secondWorkstation"));
    ASSERT_TRUE(other.isOpen());
    // A new connection does not share this session's search path. Without the same schema first,
    // the plain name sa could resolve to another table or to none.
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("SET search_path TO %1, public")
                                          .arg(scalar("SELECT current_schema()").toString())));
    Tsan w;
    MessageAnswers answers({1});
    // While the user reads "make it final?", the other workstation makes it final first.
    answers.whileAsked([&](const FarsiMessageHook::Request &) {
        // Runs while the question is open, before its answer is handed back. The change is
        // therefore stored before the toggle reads the state.
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE sa SET va = 'c' WHERE code = %1").arg(n))) << q.lastError().text().toStdString();
    });
    EXPECT_TRUE(w.finalToggle(n));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از قطعي كردن سند مطمئن هستيد ؟")});
    // The toggle moved the stored 'c', not the 'a' it asked about.
    EXPECT_EQ(state(n), "a");
}

TEST_F(VoucherOperations, ADeleteReleasesWhatTheVouchersHeld)
{
    // A voucher through the writer with a person, an income line and the bank.
    const WriteOutcome out = write({line(personTaf, 500, 0), line(incomeTaf, 0, 500)});
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    const int n = out.code;
    const int second = voucherIn("a"), third = voucherIn("c");
    // Checks that there is something to release. Without these rows the zero counts after the
    // delete would prove nothing.
    ASSERT_GT(scalar(QStringLiteral("SELECT count(*) FROM dara WHERE va = -%1").arg(n)).toInt(), 0);
    ASSERT_GT(scalar(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'S' AND n_sanad = %1").arg(n)).toInt(), 0);
    // An invoice and an income row that went into the voucher, and its document links.
    exec(QStringLiteral("INSERT INTO fact (numfact, numsanad) VALUES (9001, %1)").arg(n));
    // This row belongs to the second voucher through numsanad alone; its own va is 5, not the
    // negated voucher number that the writer's rows carry. The delete has to find both kinds.
    exec(QStringLiteral("INSERT INTO dara (date1, hasel, sharh, mab, va, n_sanad, type, numsanad) VALUES ('1402/03/01', 1, 'x', 10, 5, 7, 'd', %1)").arg(second));
    // In this table num holds the voucher and numsanad is 1 or 2, so it is not released by the
    // same column as fact.
    exec(QStringLiteral("INSERT INTO sabtasnad (num, numsanad, noesanad) VALUES (%1, 1, 'فاکتور'), (%2, 2, 'فاکتور')").arg(n).arg(third));
    Tsan w;
    MessageAnswers answers({1});
    // One answer covers all three vouchers. The third is final, and goes because flag 306 is on.
    EXPECT_TRUE(w.BitBtn3Click(n, {n, second, third}, 0));
    for (const int v : {n, second, third}) {
        // The header stays with the letter 'd' while its lines are removed, so the number remains
        // taken until a purge.
        EXPECT_EQ(state(v), "d");
        EXPECT_EQ(events(117, v), 1) << v;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1").arg(v)).toInt(), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fact WHERE numsanad = %1").arg(n)).toInt(), 0);
    // The invoice itself survives with its link set to NULL; a delete that removed the row would
    // also pass the check above.
    EXPECT_EQ(scalar("SELECT count(*) FROM fact WHERE numsanad IS NULL").toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM dara WHERE va = -%1").arg(n)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM dara WHERE numsanad = %1").arg(second)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'S' AND n_sanad = %1").arg(n)).toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM sabtasnad").toInt(), 0);
    // The person's stored balance no longer counts the voucher.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(sumbed, 0) FROM name_mo WHERE code = %1").arg(kPerson)).toDouble(), 0.0);
}

TEST_F(VoucherOperations, AFailureInTheMiddleOfADeleteLeavesEveryTableAsItWas)
{
    const WriteOutcome out = write({line(personTaf, 500, 0), line(incomeTaf, 0, 500)});
    ASSERT_TRUE(out.ok());
    const int n = out.code;
    // The invoice and the link give the delete something to release before it fails, so the
    // comparison below can notice a release that was not undone.
    exec(QStringLiteral("INSERT INTO fact (numfact, numsanad) VALUES (9001, %1)").arg(n));
    exec(QStringLiteral("INSERT INTO sabtasnad (num, numsanad, noesanad) VALUES (%1, 1, 'فاکتور')").arg(n));
    // The lines refuse to go: the delete fails after the documents were released.
    exec("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'خطاي آزمايشي'; END$$");
    // Raising an error before the delete aborts the statement on mo, and in PostgreSQL the whole
    // transaction with it.
    exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON mo FOR EACH STATEMENT EXECUTE FUNCTION pg_temp.refuse()");
    // Collects the header state, the counts of lines, links and derived rows, and the delete event
    // in one list. A single comparison then covers all of them, and anything left half done shows
    // as a difference.
    const auto snapshot = [&] {
        return QStringList{state(n), scalar("SELECT count(*) FROM mo").toString(),
                           scalar(QStringLiteral("SELECT count(*) FROM fact WHERE numsanad = %1").arg(n)).toString(),
                           scalar("SELECT count(*) FROM sabtasnad").toString(), scalar("SELECT count(*) FROM dara").toString(),
                           scalar("SELECT count(*) FROM kol WHERE va = 'S'").toString(), QString::number(events(117, n))};
    };
    const QStringList before = snapshot();
    // Called without the window, so no question is asked and the failure comes back in the
    // Operation.
    const Operation o = deleteVouchers(mainConnection(), {n});
    EXPECT_FALSE(o.done);
    // The database's own error text has to reach the caller, not just a failed flag.
    EXPECT_TRUE(o.message.contains(QStringLiteral("خطاي آزمايشي"))) << o.message.toStdString();
    EXPECT_EQ(snapshot(), before);
    // Lets lines be deleted from mo again.
    exec("DROP TRIGGER refuse_delete ON mo");
}

TEST_F(VoucherOperations, ATableTheDatabaseLacksIsSkipped)
{
    const int n = voucherIn("a");
    // One whole table and, below it, a single column are taken away, so both kinds of gap are
    // covered. IF EXISTS lets the test run whether or not the company had them.
    exec("DROP TABLE IF EXISTS karshenas_khodro");
    exec("ALTER TABLE hav_d DROP COLUMN IF EXISTS numsanad");
    // Asked for after the drops, because the list depends on what this connection's database
    // holds. Entries have the form table.column.
    const QStringList links = releasedLinks(mainConnection());
    EXPECT_FALSE(links.contains(QStringLiteral("karshenas_khodro.numsanad")));
    EXPECT_FALSE(links.contains(QStringLiteral("hav_d.numsanad")));
    // Shows that the list was narrowed and not simply emptied.
    EXPECT_TRUE(links.contains(QStringLiteral("fact.numsanad")));
    // The delete must still go through, since a statement on an absent table would make it fail.
    const Operation o = deleteVouchers(mainConnection(), {n});
    EXPECT_TRUE(o.done) << o.message.toStdString();
    EXPECT_EQ(state(n), "d");
}

TEST_F(VoucherOperations, APurgeFreesTheHighestNumberForTheNextVoucher)
{
    // Stays in place, so once the later voucher is purged this is the highest number left.
    const int first = voucherIn("a");
    const int last = voucherIn("a");
    // The first delete marks the header 'd' and keeps its row; the purge below is what removes it.
    const Operation o = deleteVouchers(mainConnection(), {last});
    ASSERT_TRUE(o.done) << o.message.toStdString();
    Tsan w;
    {
        // On tab 4 the delete purges the headers.
        MessageAnswers answers({1});
        // With an empty selection the purge works on the number passed first.
        EXPECT_TRUE(w.BitBtn3Click(last, {}, 4));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sa WHERE code = %1").arg(last)).toInt(), 0);
    // If the two vouchers were 1 and 2, purging 2 makes the next voucher 2 again.
    EXPECT_EQ(voucherIn("a"), first + 1);
}

TEST_F(VoucherOperations, RefusalsOfTheDeleteWriteNothing)
{
    const int finalVoucher = voucherIn("c");
    // Takes away the right to delete final vouchers.
    setFlag(306, false);
    Tsan w;
    {
        // Two answers, one for the question and one to close the refusal that follows it.
        MessageAnswers answers({1, 1});
        EXPECT_FALSE(w.BitBtn3Click(finalVoucher));
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown("شما مجاز به حذف اسناد قطعي نيستيد"));
    }
    EXPECT_EQ(state(finalVoucher), "c");
    // A closing voucher stops the delete of any other.
    setFlag(306, true);
    // With flag 306 back on, the closing voucher is the one reason left to refuse.
    voucherIn("s");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(w.BitBtn3Click(finalVoucher));
        // The refusal is the sole message, so the closing rule is checked before the user is asked
        // anything.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("به دلیل وجود اسناد اختتامیه امکان انجام این عملیات وجود ندارد.")});
    }
    EXPECT_EQ(state(finalVoucher), "c");
    // Already an opening voucher on tab 3.
    const int opening = voucherIn("g");
    {
        MessageAnswers answers({1});
        // Refused by the window with a message, whereas convertOpening on a voucher already in 'g'
        // reports done and leaves it there.
        EXPECT_FALSE(w.toOpening(opening, 3));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي سند مورد نظر اول دوره مي باشد")});
    }
    EXPECT_EQ(state(opening), "g");
}

TEST_F(VoucherOperations, RenumberingRewritesEveryNumberAndKeepsTheReference)
{
    setFlag(305, true);
    // The vouchers are created out of date order (month 5, 2, 3, then 1), so renumbering by date
    // has to move them.
    const int late = voucher("1402/05/01", {kdtest::VoucherLine{.codk = general, .codm = subsidiary, .bed = 10},
                                            kdtest::VoucherLine{.codk = general, .codm = subsidiary, .bes = 10}});
    // Deleted, but dated between the others. If it were counted it would take number 2 and push
    // the rest up.
    const int gone = voucher("1402/02/01", {kdtest::VoucherLine{.codk = general, .bed = 5}, kdtest::VoucherLine{.codk = general, .bes = 5}}, "d");
    const WriteOutcome middle = write({line(personTaf, 500, 0), line(incomeTaf, 0, 500)});   // dated 1402/03/01
    ASSERT_TRUE(middle.ok());
    const int early = voucher("1402/01/15", {kdtest::VoucherLine{.codk = general, .bed = 7}, kdtest::VoucherLine{.codk = general, .bes = 7}});
    ASSERT_TRUE(late && gone && early);
    // A reference that is already set must survive: this voucher ends as 1:77, not as 1 with its
    // old number.
    exec(QStringLiteral("UPDATE sa SET numberatf = 77 WHERE code = %1").arg(early));
    // The link and the invoice below both point at the voucher that moves furthest back in the
    // order, to number 3.
    exec(QStringLiteral("INSERT INTO sabtasnad (num, numsanad, noesanad) VALUES (%1, 1, 'فاکتور')").arg(late));
    exec(QStringLiteral("INSERT INTO fact (numfact, numsanad) VALUES (9001, %1)").arg(late));
    Tsan w;
    {
        MessageAnswers answers({1});
        EXPECT_TRUE(w.MoratabSazi());
    }
    // By date: early, middle, late; the deleted one is gone; the old number is the reference
    // where none was set.
    QStringList headers;
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT code, numberatf FROM sa ORDER BY code"));
    while (q.next())
        headers << q.value(0).toString() + ":" + q.value(1).toString();
    // Three headers remain, numbered without a gap even though four vouchers were created.
    EXPECT_EQ(headers, (QStringList{"1:77", QStringLiteral("2:%1").arg(middle.code), QStringLiteral("3:%1").arg(late)}));
    // The lines carry the same three numbers, with none left under an old one.
    EXPECT_EQ(scalar("SELECT string_agg(DISTINCT num::text, ',' ORDER BY num::text) FROM mo").toString(), "1,2,3");
    EXPECT_EQ(scalar("SELECT count(*) FROM mo WHERE num = 2").toInt(), 2);
    // The derived rows follow the middle voucher to number 2.
    EXPECT_EQ(scalar("SELECT string_agg(DISTINCT n_sanad::text, ',') FROM kol WHERE va = 'S'").toString(), "2");
    // Here the number sits in three places: negated in va, plain in n_sanad, and inside the
    // description text. All three have to change together.
    EXPECT_EQ(scalar("SELECT count(*) FROM dara WHERE va = -2 AND n_sanad = 2 AND sharh LIKE 'سند حسابداري (2)%'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT num FROM sabtasnad").toInt(), 3);
    EXPECT_EQ(scalar("SELECT numsanad FROM fact WHERE numfact = 9001").toInt(), 3);
    // One event for the whole run, stored under voucher number 0 because it belongs to no single
    // voucher.
    EXPECT_EQ(events(199, 0), 1);
    // The next voucher follows the last renumbered one.
    EXPECT_EQ(voucherIn("a"), 4);
}

TEST_F(VoucherOperations, RenumberingIsRefusedWhileAnotherCopyIsConnected)
{
    setFlag(305, true);
    // Dated after the second voucher, so a renumbering that went ahead would swap the two.
    const int first = voucher("1402/05/01", {kdtest::VoucherLine{.codk = general, .bed = 10}, kdtest::VoucherLine{.codk = general, .bes = 10}});
    const int second = voucher("1402/01/01", {kdtest::VoucherLine{.codk = general, .bed = 10}, kdtest::VoucherLine{.codk = general, .bes = 10}});
    ASSERT_TRUE(first && second);
    // A second workstation's copy of the program, connected after this copy's own look.
    QSqlDatabase other = db_.connect(QStringLiteral("secondCopy"));
    ASSERT_TRUE(other.isOpen());
    // PostgreSQL shows each session's application_name to the others, and this is how the second
    // connection presents itself as another copy of the program.
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("SET application_name TO 'kavordusem|hesab1|2|station2|secondinstance'")));
    Tsan w;
    MessageAnswers answers({1, 1});
    EXPECT_FALSE(w.MoratabSazi());
    // The user is asked first and the other copy is noticed afterwards, so the check is made after
    // the confirmation.
    EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown("از مرتب سازي اسناد مطمئن هستيد ؟"),
                                            MessageAnswers::asShown("تعداد کاربران بیش از 1 نفر است. ")}));
    // Had the renumbering run, this number would now carry the earlier date, 1402/01/01.
    EXPECT_EQ(scalar(QStringLiteral("SELECT date1 FROM sa WHERE code = %1").arg(first)).toString(), "1402/05/01");
    EXPECT_EQ(events(199, 0), 0);
}

TEST_F(VoucherOperations, ThePictureArchiveOpensForASavedVoucherOnly)
{
    setFlag(206, true);
    // Takes the place of the archive form and records how it was called, so the arguments can be
    // checked without opening it.
    FormStandIns standIns({QStringLiteral("TScan_List_FRM")});
    Tsan w;
    // A new voucher has no number yet, so the archive would have nothing to file its pictures
    // under.
    ASSERT_TRUE(w.newVoucher());
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(w.picturesClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("      سند ثبت نشده است")});
    }
    EXPECT_TRUE(w.leave());
    const int n = voucherIn("a");
    for (const bool editing : {false, true}) {
        // Drops the previous pass's call, so the count of one below belongs to this pass.
        standIns.clear();
        ASSERT_TRUE(editing ? w.edit(n) : w.review(n));
        EXPECT_TRUE(w.picturesClick());
        ASSERT_EQ(standIns.calls().size(), 1);
        const FormRegistry::Setup &s = standIns.calls().first().setup;
        EXPECT_EQ(s.value("kind"), "302");
        EXPECT_EQ(s.value("number"), QString::number(n));
        EXPECT_EQ(s.value("caption"), "بایگانی اسناد");
        // A voucher opened for review has a read-only archive.
        EXPECT_EQ(s.value("buttons"), editing ? "1" : "0");
        // Closes the editor before the next pass opens the same voucher in the other mode.
        ASSERT_TRUE(w.leave());
    }
}

// "ورودي اکسل" with setting 701 off: the sheet's rows read through the program's Excel reader, each
// column named by letter, the codes looked up in the chart; a sheet with a bad row is refused with
// the rows' numbers and nothing is appended; a good sheet appends every row after the lines held
// (or alone, when the user empties them first), its amounts exact.
TEST_F(VoucherOperations, TheExcelImportTakesTheSheetsLinesOrRefusesThemAll)
{
    setSetting(701, "0");
    // The sheet holds the codes a user would type, while the fixture knows the accounts by their
    // internal codes. These three queries translate one into the other.
    const QString cod = scalar(QStringLiteral("SELECT cod FROM ko WHERE code = %1").arg(general)).toString();
    const QString como = scalar(QStringLiteral("SELECT como FROM moe WHERE code = %1").arg(subsidiary)).toString();
    const QString cota = scalar(QStringLiteral("SELECT cota FROM taf WHERE code = %1").arg(plainTaf)).toString();
    // Relates the detail account's group to the subsidiary account unless the two are already
    // related, so the first row of the good sheet names a matching pair.
    exec(QStringLiteral("INSERT INTO rtion_gtaf_moe (id_gtaf, id_moin) SELECT codgtaf, %1 FROM taf WHERE code = %2 "
                        "AND NOT EXISTS (SELECT 1 FROM rtion_gtaf_moe r JOIN taf t ON t.codgtaf = r.id_gtaf WHERE t.code = %2 AND r.id_moin = %1)")
             .arg(subsidiary).arg(plainTaf));
    // Writes the rows to a workbook in the temporary folder, through a model and a grid. The
    // process id in the name keeps runs side by side from sharing a file. The heading takes sheet
    // row 1, so the first data row is row 2.
    const auto workbook = [](const QString &name, const QList<QStringList> &rows) {
        const QString path = QDir::temp().filePath(QStringLiteral("%1_%2.xlsx").arg(name).arg(QCoreApplication::applicationPid()));
        QStandardItemModel m(int(rows.size()), 8);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 8; ++c)
                m.setItem(r, c, new QStandardItem(rows[r].value(c)));
        m.setHorizontalHeaderLabels({"کل", "معین", "تفصیلی", "تفصیلی2", "شماره", "شرح", "بدهکار", "بستانکار"});
        QTableView grid;
        grid.setModel(&m);
        EXPECT_TRUE(GridWorkbook::write(grid, path).ok);
        return path;
    };
    // The amounts show two ways of writing a number, with thousands separators and with a
    // fraction.
    const QList<QStringList> good = {{cod, como, cota, "", "12", "سطر اول", "1,250,000", "0"},
                                     {cod, como, "", "", "", "سطر دوم", "0", "1250000.5"}};
    const QString goodPath = workbook(QStringLiteral("voucher_good"), good);
    // Rows 4 and 5 of the sheet (after its header): an unknown general code, an amount that is not one.
    const QString badPath = workbook(QStringLiteral("voucher_bad"), good + QList<QStringList>{{"999", como, "", "", "", "بد", "5", "0"},
                                                                                      {cod, como, "", "", "", "بد", "5ر", "0"}});
    Tsan w;
    ASSERT_TRUE(w.newVoucher());
    // One text for all the lines, as code, description, debit, credit and detail. COALESCE is
    // needed because a NULL would blank the whole entry and string_agg would then skip it. With no
    // lines the result is NULL, which reads as an empty string.
    const auto lines = [&] {
        return scalar("SELECT string_agg(code || ':' || sharh || ':' || bed || ':' || bes || ':' || COALESCE(maincodetafzele, 0), ',' "
                      "ORDER BY codradif) FROM pg_temp.tmp_tempsanad").toString();
    };
    QString path;
    QStringList errors;
    bool pressed = false;
    // Plays the user in the import dialog: loads the sheet, assigns the columns, reads the rows
    // and presses the accept key. It captures `path` by reference, so each import below picks its
    // sheet by setting that variable. What it returns serves as the dialog's result, and 0 is
    // given for any other dialog.
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<Tfrm_input_sanadHesabdari_excel_previewForm *>(&d);
        if (!view)
            return 0;
        Tfrm_input_sanadHesabdari_excel_preview &c = view->controller;
        c.GetExcelTabs(path);
        int k = 0;
        // Columns are counted from 1 in the order of the sheet's headings, so the order of this
        // list must match them.
        for (int *column : {&c.cmb_Code_kol, &c.cmb_Code_Moeen, &c.cmb_Code_taf, &c.cmb_Code_taf2, &c.cmb_number, &c.cmb_sharh, &c.cmb_bed,
                            &c.cmb_bes})
            *column = ++k;
        // Succeeds for the bad sheet as well: errors are attached to the lines and do not stop the
        // reading.
        EXPECT_TRUE(c.excel_sabt_btnClick());
        view->refresh();
        errors.clear();
        for (const ExcelLine &l : c.lines)
            errors << QString::number(l.sheetRow) + QLatin1Char('=') + l.error;
        EXPECT_EQ(view->dbgConnectToExcel->rowCount(), c.lines.size());
        view->show();
        activate(*view);
        view->grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_excel_%1.png").arg(c.lines.size()));
        press(Qt::Key_F2);
        pressed = true;
        // Read after the key press, since that is what accepts the dialog.
        return c.accepted ? 1 : 0;
    });
    {
        // RESTART IDENTITY makes the line codes start at 1 again, which the expected texts rely
        // on.
        exec("TRUNCATE pg_temp.tmp_tempsanad RESTART IDENTITY");
        path = badPath;
        MessageAnswers answers({1});
        EXPECT_TRUE(w.excelImportClick());
        ASSERT_TRUE(pressed);
        // Rows 2 and 3 are good. Row 4 gives two errors from one bad cell, because the subsidiary
        // code cannot be found under an unknown general code.
        EXPECT_EQ(errors, (QStringList{"2=", "3=", "4=کد حساب کل وجود ندارد  - کد حساب معین وجود ندارد.", "5=مبلغ بدهکار عدد نیست. "}));
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts()[0].contains(MessageAnswers::asShown(QStringLiteral("سطرهای 4، 5")))) << answers.texts()[0].toStdString();
        // The two good rows are held back along with the bad ones.
        EXPECT_EQ(lines(), QString());
    }
    // The markers are the first line's code, its detail account and the second line's code.
    // QString::arg fills the lowest marker left, so the values must be given in that order.
    const QString taken = QStringLiteral("%1:سطر اول:1250000.0000:0.0000:%2,%3:سطر دوم:0.0000:1250000.5000:0");
    struct Case {
        int answer;          // 1 empties the lines held first
        QString after;
    };
    // Answer 2 keeps the held lines, and the second import adds codes 3 and 4. Answer 1 empties
    // them, and the numbering starts again from 1.
    for (const Case &c : {Case{2, taken.arg(1).arg(plainTaf).arg(2) + QLatin1Char(',') + taken.arg(3).arg(plainTaf).arg(4)},
                          Case{1, taken.arg(1).arg(plainTaf).arg(2)}}) {
        exec("TRUNCATE pg_temp.tmp_tempsanad RESTART IDENTITY");
        path = goodPath;
        MessageAnswers answers({c.answer});
        EXPECT_TRUE(w.excelImportClick());   // nothing held: no question
        EXPECT_TRUE(answers.texts().isEmpty());
        EXPECT_TRUE(w.excelImportClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("آيا اطلاعات موجود حذف شوند؟")});
        EXPECT_EQ(lines(), c.after) << c.answer;
    }
    // Each line keeps the internal code and the typed code of both accounts. The empty number cell
    // of the second row is stored as 0.
    EXPECT_EQ(scalar("SELECT string_agg(maincodekol || '/' || codekol || '/' || maincodemoin || '/' || codemoe || '/' || number, ',' "
                     "ORDER BY codradif) FROM pg_temp.tmp_tempsanad").toString(),
              QStringLiteral("%1/%2/%3/%4/12,%1/%2/%3/%4/0").arg(general).arg(cod).arg(subsidiary).arg(como));
    // The hook refers to local variables of this test, so it must not outlive them.
    clearModalHook();
    QFile::remove(goodPath);
    QFile::remove(badPath);
}

TEST_F(VoucherOperations, ADeleteRefusesAVoucherAnotherWorkstationMadeFinalMeanwhile)
{
    // Without this flag the user may delete a draft but not a final voucher, so the change made
    // meanwhile decides the outcome.
    setFlag(306, false);
    const int n = voucherIn("a");
    QSqlDatabase other = db_.connect(QStringLiteral("secondWorkstation"));
    ASSERT_TRUE(other.isOpen());
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("SET search_path TO %1, public").arg(scalar("SELECT current_schema()").toString())));
    Tsan w;
    MessageAnswers answers({1, 1});
    // While the user reads "delete it?", the other workstation makes the voucher final.
    answers.whileAsked([&](const FarsiMessageHook::Request &r) {
        // The hook also runs for the refusal message, so the text picks out the question itself.
        if (r.text.contains(QStringLiteral("حذف شود"))) {
            ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("UPDATE sa SET va = 'c' WHERE code = %1").arg(n)));
        }
    });
    EXPECT_FALSE(w.BitBtn3Click(n));
    // The refusal comes after the confirmation, so the stored state was looked at again once the
    // user had answered.
    EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown("شما مجاز به حذف اسناد قطعي نيستيد"));
    EXPECT_EQ(state(n), "c");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1").arg(n)).toInt(), 2);
    EXPECT_EQ(events(117, n), 0);
}
