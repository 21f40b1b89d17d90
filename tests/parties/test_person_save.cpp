// The person save on the database: its checks in order, the store in one transaction, the
// opening postings, the detail account and rows, audit events, and codes under concurrency.
#include "PartiesFixture.h"
#include "support/Builders.h"
#include "support/LedgerRows.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "parties/PersonDetailRows.h"
#include "parties/PersonSave.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;
namespace rowsOf = PersonDetailRows;

// Runs PersonSave::SavePerson and the detail-row rules against a live database and reads the
// outcome back with SQL. A test fills a PersonEntry and a working table of detail rows, then saves
// with a callback that answers the save's questions. The result comes back as ok with the stored
// code, as a refusal with a message and the control to focus, or as an error text from the
// database. The detail rows travel through the working table on the same connection, not through
// the entry, so newEntry, which rebuilds that table, has to run before addRow or setOpening.
class PersonSaveTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}, {3, "مشتريان", -1, 55, 21}});
        // The refusal cases lean on this person: code 1, the name and the national ID are each
        // entered again there. The ID passes the check-digit rule: the weighted sum is 112, 112
        // mod 11 is 2, and 11 - 2 gives the last digit 9.
        addPersons({{1, 3, "احمدی", "علی", "", "0012345679"}});
        addPhone(1, "09120000001");
        session().FiscalStartDate = "1403/01/01";
        session().FiscalYearReadOnly = false;
    }

    QSqlDatabase db() const { return mainConnection(); }

    // Returns an entry that passes the save's checks as it stands, so a test that changes one
    // field meets the check for that field. It also rebuilds the working table, which drops rows
    // left by an earlier case and brings back the default opening and credit rows.
    PersonEntry newEntry(const QString &code = "2") const
    {
        rowsOf::CreateDetailTBL(db(), {}, {});
        PersonEntry e;
        e.code = e.oldcode = code;
        e.gcod = 3;
        // These two numbers repeat what SetUp gave group 3; the first test expects them again on
        // the person's detail account as como 55 and codgtaf 21.
        e.groupMoe = 55;
        e.groupCodegtaf = 21;
        e.name = "کریمی";
        e.fname = "مینا";
        e.datestart = "1402/05/01";
        return e;
    }
    // Stores a row without an id, so it is added beside the default rows. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void addRow(int va, const QString &kind, const QString &comment, const QString &amount = "0", bool sms = false) const
    {
        DetailRow r;
        r.va = va;
        r.kindText = kind;
        r.comment = comment;
        // The parse result is an optional dereferenced unchecked, so the amount text has to be a
        // valid number.
        r.darfm = *Money::parse(amount);
        r.sms = sms;
        ASSERT_GT(rowsOf::store(db(), r), 0);
    }
    // The default opening row set to a nature and amount.
    void setOpening(const QString &nature, const QString &amount) const
    {
        // Takes a copy of the first opening row with its id, so storing it replaces that row
        // instead of adding a second one.
        DetailRow r = rowsOf::rows(db(), rowsOf::kOpening).first();
        r.comment = nature;
        r.darfm = *Money::parse(amount);
        rowsOf::store(db(), r);
    }
    static PersonSave::Ask yes() { return [](const QString &) { return true; }; }
    // Counts over all persons, so tests with several saves compare running totals.
    int events(int code) const { return count(QStringLiteral("SELECT count(*) FROM hesab1.event WHERE eventcode = %1").arg(code)); }
};

TEST_F(PersonSaveTest, NewPersonWritesRowAccountDetailRowsAndBalancedOpening)
{
    PersonEntry e = newEntry();
    addRow(rowsOf::kPhones, "موبایل", "09125550000", "0", true);
    addRow(rowsOf::kContacts, {}, "رابط یک");
    setOpening(rowsOf::kDebtor, "1000");
    // A second opening row of the opposite nature: 1000 debtor less 300.5 creditor leaves the
    // 699.5 debtor expected below.
    addRow(rowsOf::kOpening, rowsOf::kOpeningCaption, rowsOf::kCreditor, "300.5");
    DetailRow credit = rowsOf::rows(db(), rowsOf::kCredit).first();
    credit.darAll = Money::fromWhole(5000);
    rowsOf::store(db(), credit);

    const PersonStored s = PersonSave::SavePerson(db(), e, yes());
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(s.KodEdit, 1);
    // The edit string puts the first name before the last name; the detail account's sharh checked
    // below has them the other way round.
    EXPECT_EQ(s.StrEdit, "2_مینا کریمی");
    EXPECT_EQ(db_.scalar("SELECT name || '|' || mah_f || '|' || man_f::numeric(19,1) FROM hesab1.name_mo WHERE code = 2").toString(),
              "کریمی|بدهکار|699.5");
    EXPECT_EQ(db_.scalar("SELECT t.cota || '|' || t.como || '|' || t.codgtaf || '|' || t.sharh FROM hesab1.taf t"
                         " JOIN hesab1.name_mo n ON n.codetaf = t.code WHERE n.code = 2 AND t.va = 1").toString(),
              "2|55|21|کریمی مینا");
    // Two postings per opening row, balanced, dated at the fiscal start (the opening date is earlier).
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol WHERE va = 'a' AND mah = '~' AND date1 = '1403/01/01'"
                    " AND ((noa = 'm' AND codkol = 2 AND cod_n = 2) OR (noa = 'c' AND codkol = -1 AND n_sanad = 2))"),
              4);
    // Both sides are summed: the person's rows give 1000 debit and 300.5 credit, and the counter
    // rows mirror them, so each column adds up to 1300.5.
    EXPECT_EQ(db_.scalar("SELECT sum(bed) = sum(bes) AND sum(bed) = 1300.5 FROM hesab1.kol WHERE va = 'a'").toBool(), true);
    EXPECT_EQ(db_.scalar("SELECT bed FROM hesab1.kol WHERE noa = 'm' AND bed > 0").toString().toDouble(), 1000);
    // The stored balance is recomputed from those postings.
    EXPECT_EQ(db_.scalar("SELECT mah_n || '|' || man_n::numeric(19,1) FROM hesab1.name_mo WHERE code = 2").toString(),
              "بدهكار|699.5");
    // Detail rows: the phone with its own SMS tick, the contact, the credit total as text.
    EXPECT_EQ(db_.scalar("SELECT string_agg(va || ':' || comment || ':' || coalesce(darfn, 0), ',' ORDER BY va) FROM hesab1.detailtbl"
                         " WHERE idmaster = 2").toString(),
              "0:09125550000:1,2:رابط یک:0,4:5000:0");
    EXPECT_EQ(db_.scalar("SELECT telephons FROM hesab1.name_mo WHERE code = 2").toString(), "09125550000");
    EXPECT_EQ(events(5), 1);
    EXPECT_EQ(events(241), 1);
}

TEST_F(PersonSaveTest, UnchangedResaveLogsChangeWithoutOpeningEvent)
{
    PersonEntry e = newEntry();
    setOpening(rowsOf::kCreditor, "700");
    ASSERT_TRUE(PersonSave::SavePerson(db(), e, yes()).ok);

    // Reloads the working table from what was stored for code 2. The opening row is rebuilt from
    // the ledger, so this also proves the round trip.
    rowsOf::CreateDetailTBL(db(), "2", {});
    ASSERT_EQ(rowsOf::rows(db(), rowsOf::kOpening).size(), 1);
    EXPECT_EQ(rowsOf::rows(db(), rowsOf::kOpening).first().comment, rowsOf::kCreditor);
    // Without this the entry would still count as a new person, and code 2 is now taken by his own
    // first save.
    e.isNew = false;
    ASSERT_TRUE(PersonSave::SavePerson(db(), e, yes()).ok);
    EXPECT_EQ(events(6), 1);
    EXPECT_EQ(events(324), 0);
    // Still one posting for the person and one counter posting: the re-save replaces the pair
    // rather than adding another.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol WHERE va = 'a'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.taf WHERE va = 1 AND cota = 2"), 1);

    rowsOf::CreateDetailTBL(db(), "2", {});
    setOpening(rowsOf::kCreditor, "800");
    ASSERT_TRUE(PersonSave::SavePerson(db(), e, yes()).ok);
    // The count was 0 after the unchanged re-save, so this one event comes from the change from
    // 700 to 800.
    EXPECT_EQ(events(324), 1);
}

// The opening postings written again leave exactly these rows: the person's side of every
// voucher number goes, the counter side of this person only; rows an accounting voucher holds are
// rewritten too (a re-save of every person), other persons' rows stay as they are.
TEST_F(PersonSaveTest, OpeningPostingsRewrittenRowForRow)
{
    PersonEntry e = newEntry();
    setOpening(rowsOf::kDebtor, "1000");
    addRow(rowsOf::kOpening, rowsOf::kOpeningCaption, rowsOf::kCreditor, "300.5");
    ASSERT_TRUE(PersonSave::SavePerson(db(), e, yes()).ok);
    // By hand: person 1's counter row, a stray row of person 2 under another voucher number, and
    // person 2's rows taken into accounting voucher 77.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("INSERT INTO kol (noa, codkol, n_sanad, cod_n, va, mah, date1, sharh, bed, bes) "
                       "VALUES ('c', -1, 1, 0, 'a', '~', '1403/01/01', 'اول دوره', 0, 50), "
                       "('m', 2, 9, 2, 'a', '~', '1403/01/01', 'ديگر', 5, 0)"))
        << q.lastError().text().toStdString();
    // Matches the four postings of the first save, two per side. The two rows inserted by hand
    // have voucher numbers 9 and 1 and stay out of voucher 77.
    ASSERT_TRUE(q.exec("UPDATE kol SET numsanad = 77 WHERE va = 'a' AND ((codkol = 2 AND n_sanad = 0) OR (codkol = -1 AND n_sanad = 2))"));
    ASSERT_TRUE(q.exec("INSERT INTO definearz (id, namearz, gheymat) VALUES (3, 'دلار', '500000')")) << q.lastError().text().toStdString();

    rowsOf::CreateDetailTBL(db(), "2", {});
    // The first opening row, 1000 debtor, becomes 800 creditor. The loop then drops the 300.5 row,
    // which leaves the 800, the stray 5 and the currency row to be saved.
    setOpening(rowsOf::kCreditor, "800");
    for (const DetailRow &r : rowsOf::rows(db(), rowsOf::kOpening))
        if (r.darfm == *Money::parse(QStringLiteral("300.5")))
            ASSERT_TRUE(rowsOf::remove(db(), r.id));
    DetailRow currency;
    currency.va = rowsOf::kCurrency;
    currency.kindText = rowsOf::kCurrencyCaption;
    currency.comment = rowsOf::kDebtor;
    currency.codeArz = 3;
    // A currency amount is posted with zero in both bed and bes; the 12.5 and the rate 500000 go
    // into columns of their own, so the balance does not move.
    currency.mabarz = *Money::parse(QStringLiteral("12.5"));
    ASSERT_GT(rowsOf::store(db(), currency), 0);
    e.isNew = false;
    e.currencyVisible = e.currencyTicked = true;
    ASSERT_TRUE(PersonSave::SavePerson(db(), e, yes()).ok);
    // The stray row came back as an opening row of the person's (the rows read from the ledger).
    EXPECT_EQ(rowsText("hesab1.kol", "num_kol", "va = 'a'", "noa, codkol, n_sanad, num_kol"), QStringLiteral(R"rows((-1,~,c,a,1,0,1403/01/01,"اول دوره",0.0000,50.0000,,,,,,,,,,)
(-1,~,c,a,2,0,1403/01/01,"مانده حساب اول دوره",800.0000,0.0000,,,,,0,,,,,)
(-1,~,c,a,2,0,1403/01/01,"مانده حساب اول دوره",0.0000,5.0000,,,,,0,,,,,)
(-1,~,c,a,2,0,1403/01/01,"مانده حساب اول دوره با فی دلار",0.0000,0.0000,,500000,,,0,,12.5,,3,)
(2,~,m,a,0,2,1403/01/01,"مانده حساب اول دوره",0.0000,800.0000,,,,,0,,,,,)
(2,~,m,a,0,2,1403/01/01,"مانده حساب اول دوره",5.0000,0.0000,,,,,0,,,,,)
(2,~,m,a,0,2,1403/01/01,"مانده حساب اول دوره با فی دلار",0.0000,0.0000,,500000,,,0,,,12.5,3,))rows"));
    // 800 creditor less the stray 5 debtor gives 795 creditor.
    EXPECT_EQ(db_.scalar("SELECT mah_n || '|' || man_n FROM hesab1.name_mo WHERE code = 2").toString(), "بستانكار|795.0000");
}

TEST_F(PersonSaveTest, FailureMidSaveLeavesNothing)
{
    db_.exec("CREATE FUNCTION hesab1.refuse_taf() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$");
    // Raising from a BEFORE INSERT trigger makes the save fail at the detail account, inside its
    // transaction, after the input checks have passed.
    db_.exec("CREATE TRIGGER refuse BEFORE INSERT ON hesab1.taf FOR EACH ROW EXECUTE FUNCTION hesab1.refuse_taf()");
    PersonEntry e = newEntry();
    addRow(rowsOf::kPhones, "موبایل", "09125550000");
    setOpening(rowsOf::kDebtor, "1000");
    const PersonStored s = PersonSave::SavePerson(db(), e, yes());
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.error.isEmpty());
    EXPECT_EQ(e.code, "2");
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.name_mo WHERE code = 2"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.detailtbl WHERE idmaster = 2"), 0);
    EXPECT_EQ(events(5), 0);
    // The entries are kept: the same rows save once the fault is gone.
    db_.exec("DROP TRIGGER refuse ON hesab1.taf");
    EXPECT_TRUE(PersonSave::SavePerson(db(), e, yes()).ok);
    // Only the phone is counted: the opening amount goes to the ledger, and the default credit
    // row, left untouched, is not stored.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.detailtbl WHERE idmaster = 2"), 1);
}

TEST_F(PersonSaveTest, AGroupDeletedMeanwhileRefusesTheSaveAndKeepsTheEntries)
{
    PersonEntry e = newEntry();
    // Another workstation deletes the group after the form offered it.
    db_.exec("DELETE FROM hesab1.gsh WHERE code = 3");
    const PersonStored s = PersonSave::SavePerson(db(), e, yes());
    EXPECT_FALSE(s.ok);
    // Stops the test before the refusal is dereferenced. A refusal is a failed check with a
    // message for the user, unlike the database error in the test above.
    ASSERT_TRUE(s.refusal);
    EXPECT_EQ(s.refusal->message, QStringLiteral("گروهي ثبت نشده است"));
    EXPECT_EQ(s.refusal->focus, "DBLookupListBox1");
    EXPECT_EQ(e.name, "کریمی");
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.name_mo WHERE code = 2"), 0);
}

TEST_F(PersonSaveTest, TwoConnectionsOnOneProposedCodeGetTwoCodes)
{
    // The placeholder is the last name; the second argument is the proposed code, 5, which both
    // connections send.
    const QString call = "SELECT codevalue FROM hesab1.spsaveperson(0, 5, 3, 0, 'بي حساب', '', ?, '', '', '', '', 'بي حساب', 0, '',"
                         " '1403/01/01', 1, '', NULL, NULL, NULL, 0, '', '', NULL, NULL, NULL, '', '', '', '', 0, 0, 0,"
                         " '1300/01/01', '', '', 0, 0, 0, 0, 0, 0)";
    QSqlDatabase a = db_.connect("first");
    QSqlQuery qa(a);
    ASSERT_TRUE(qa.exec("SET search_path TO hesab1, public"));
    // The transaction stays open after the call, so code 5 is taken but not yet visible to the
    // other connection.
    ASSERT_TRUE(qa.exec("BEGIN"));
    qa.prepare(call);
    qa.addBindValue("اول");
    ASSERT_TRUE(qa.exec() && qa.next()) << qa.lastError().text().toStdString();
    EXPECT_EQ(qa.value(0).toInt(), 5);

    int second = 0;
    // The second connection is opened inside the thread because Qt allows a connection to be used
    // only from the thread that created it.
    std::thread other([&] {
        QSqlDatabase b = db_.connect("second");
        QSqlQuery qb(b);
        qb.exec("SET search_path TO hesab1, public");
        qb.prepare(call);
        qb.addBindValue("دوم");
        if (qb.exec() && qb.next())
            second = qb.value(0).toInt();
    });
    // The second waits on the first's uncommitted code, then moves on when it commits.
    for (int i = 0; i < 200 && count("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Has to come before the join: the second call waits for this transaction to end, so joining
    // first would wait forever.
    ASSERT_TRUE(qa.exec("COMMIT"));
    other.join();
    // Read only after the join, so the thread's write to the variable is finished.
    EXPECT_EQ(second, 6);
    EXPECT_EQ(db_.scalar("SELECT string_agg(code || name, ',' ORDER BY code) FROM hesab1.name_mo WHERE code IN (5, 6)").toString(),
              "5اول,6دوم");
    // A taken or zero code takes the first free one above it.
    ASSERT_TRUE(add(Person{.code = 8, .name = "x", .gcod = 3}));
    QSqlQuery q(db());
    // The replaced text must match the call's spacing exactly. If it did not, the call would still
    // propose 5 and return 7, as 5 and 6 are taken.
    q.prepare(QString(call).replace("(0, 5,", "(0, 0,"));
    q.addBindValue("صفر");
    ASSERT_TRUE(q.exec() && q.next());
    // Code 1 is taken and 2 is free. Person 8 shows that the search goes up from the proposed code
    // and does not take the largest code plus one.
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(PersonSaveTest, BadInputTable)
{
    // The last value is his second code, 123, which the taken-second-code case enters again.
    addPersons({{9, 3, "دیگری", "", "", "", "0", 123}});
    addPhone(9, "09339998877");
    struct Case {
        const char *name;
        // Applied to a fresh valid entry, so each case carries the fault of its name. For example,
        // 1402/07/31 is refused because the seventh Persian month has 30 days.
        std::function<void(PersonEntry &)> change;
        QString message;
        QString focus;
        QList<int> flags = {};
    } cases[] = {
        {"empty code", [](PersonEntry &e) { e.code = ""; }, "لطفا کد شخص را وارد كنيد !!!", "edtcode"},
        {"zero code", [](PersonEntry &e) { e.code = "0"; }, "لطفا کد شخص را وارد كنيد !!!", "edtcode"},
        {"taken code", [](PersonEntry &e) { e.code = "1"; }, "کاربر گرامي کد شخص نبايد تکراري باشد", "edtcode"},
        {"second code over 18 digits",
         [](PersonEntry &e) { e.secondCodeVisible = true; e.secondCode = "1234567890123456789"; },
         "کاربر گرامي کد دوم شخص از 18 عدد نباید بزرگتر باشد.", "edt_second_Code"},
        {"taken second code", [](PersonEntry &e) { e.secondCodeVisible = true; e.secondCode = "123"; },
         "کاربر گرامي کد دوم شخص نبايد تکراري باشد", "edt_second_Code"},
        {"invalid opening date", [](PersonEntry &e) { e.datestart = "1402/13/01"; }, "تاريخ اشتباه است لطفا دوباره تايپ كنيد", "dates"},
        {"invalid birth date", [](PersonEntry &e) { e.tartavalod = "1402/07/31"; }, "تاريخ اشتباه است لطفا دوباره تايپ كنيد",
         "Mask_TarTavalod"},
        {"no last name", [](PersonEntry &e) { e.name = " "; }, "لطفا نام و نام خانوادگي را وارد كنيد !!!", "editname"},
        {"all-persons group", [](PersonEntry &e) { e.gcod = 0; }, "در گروه كليه اشخاص نمي توانيد شخصي ايجاد كنيد", "DBLookupListBox1"},
        {"unknown marketer", [](PersonEntry &e) { e.marketer = "77"; }, "شخصي با اين كد وجود ندارد", "cod_n"},
        {"percent over 100", [](PersonEntry &e) { e.marketer = "1"; e.visitorPercent = "100.5"; },
         "کاربر گرامي!درصد ويزيتور صحيح نمي باشد", "edtVisitorPercent"},
        {"same person, other code", [](PersonEntry &e) { e.name = "احمدی"; e.fname = "علی"; e.codemelli = "0012345679"; },
         "اين شخص در كد 1 ثبت شده نام شخص نبايد تكراري باشد", "editname"},
        {"national ID required", [](PersonEntry &) {}, "لطفا کد ملي را وارد كنيد !!!", "Codemeli_EDT", {452}},
        {"national ID checksum", [](PersonEntry &e) { e.codemelli = "1234567890"; }, "کاربر گرامي کد ملي شما نامعتبر است",
         "Codemeli_EDT", {452}},
        {"national ID of another", [](PersonEntry &e) { e.codemelli = "0012345679"; },
         "اين کد ملي در کد شخص 1 ثبت شده كدملي نبايد تكراري باشد", "Codemeli_EDT", {451}},
        {"economic number", [](PersonEntry &e) { e.shomareEghtesadi = "411132567911"; },
         " کاربر گرامي کد اقتصادي نبايد داراي ارقام 0 و 2 باشد", "ShomareEghtesadi_EDT", {743}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets exactly the case's flags, so a check that depends on a flag cannot fire in the
        // other cases.
        onlyFlags(c.flags);
        PersonEntry e = newEntry();
        c.change(e);
        const PersonStored s = PersonSave::SavePerson(db(), e, yes());
        ASSERT_TRUE(s.refusal.has_value());
        EXPECT_EQ(s.refusal->message, c.message);
        EXPECT_EQ(s.refusal->focus, c.focus);
    }
    struct RowCase {
        const char *name;
        // A function rather than ready rows, because the rows can be stored only after newEntry
        // has rebuilt the working table for the case.
        std::function<void()> rows;
        QString message;
        QList<int> flags = {};
    } rowCases[] = {
        {"bad phone", [&] { addRow(rowsOf::kPhones, "موبایل", "0912-55"); }, "کاربر گرامي لطفا شماره را صحیح وارد کنید"},
        {"phone of another person", [&] { addRow(rowsOf::kPhones, "موبایل", "09339998877"); },
         "کاربر گرامي امکان ثبت شماره تکراري وجود ندارد", {1293}},
        {"phone without kind", [&] { addRow(rowsOf::kPhones, "", "0912"); }, "لطفا نوع را وارد نماييد"},
        {"two SMS phones",
         [&] { addRow(rowsOf::kPhones, "موبایل", "0912", "0", true); addRow(rowsOf::kPhones, "تلفن", "0213", "0", true); },
         "کاربر گرامي فقط يک شماره موبايل براي ارسال پيامک مي توانيد انتخاب کنيد "},
        {"same row twice", [&] { addRow(rowsOf::kContacts, {}, "الف"); addRow(rowsOf::kContacts, {}, "الف"); },
         "کاربرگرامي ! امکان ثبت رکورد تکراري در ليست تماس و ساير اطلاعات نمي باشد "},
        {"no phone, answered no", [] {}, "", {140}},
    };
    for (const RowCase &c : rowCases) {
        SCOPED_TRACE(c.name);
        onlyFlags(c.flags);
        PersonEntry e = newEntry();
        c.rows();
        // Every question is answered no here. The last case depends on it: flag 140 asks about the
        // missing phone, and the no ends the save with an empty message.
        const PersonStored s = PersonSave::SavePerson(db(), e, [](const QString &) { return false; });
        ASSERT_TRUE(s.refusal.has_value());
        EXPECT_EQ(s.refusal->message, c.message);
    }
    // Persons 1 and 9 from the setup are still the only ones, so no refused case left a row
    // behind.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.name_mo"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol"), 0);

    // The grid's opening rule: an amount under "بي حساب" is refused and reset.
    DetailRow opening;
    opening.comment = rowsOf::kSettled;
    opening.darfm = Money::fromWhole(10);
    EXPECT_EQ(rowsOf::openingRowRule(opening), "ماهيت اول دوره بي حساب نميتواند باشد ");
    EXPECT_TRUE(opening.darfm.isZero());
    // The amount was just reset to zero by the rule, so a debtor nature now meets the opposite
    // refusal, and this time the nature is reset.
    opening.comment = rowsOf::kDebtor;
    EXPECT_EQ(rowsOf::openingRowRule(opening), "مبلغ صفر براي مانده غير بي حساب امکان ندارد");
    EXPECT_EQ(opening.comment, rowsOf::kSettled);
    DetailRow currency;
    currency.comment = rowsOf::kDebtor;
    currency.codeArz = 99;
    currency.mabarz = Money::fromWhole(5);
    EXPECT_EQ(rowsOf::currencyRowRule(db(), currency), "ارزی با این کد یافت نشد");
    DetailRow unknownDetail2;
    unknownDetail2.tabaghehBandiId = 44;
    EXPECT_EQ(rowsOf::detail2Rule(unknownDetail2, false, "2", false), "کد تفصيلي انتخاب شده صحيح نمي باشد");
}
