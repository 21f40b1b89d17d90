// The delete of a person from the persons list: the documents that keep him, what goes with him,
// a second workstation's document between the list's check and the delete, and F5 on the list.
#include "PartiesFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "core/ui/ModalHook.h"
#include "parties/PersonDelete.h"
#include "parties/PersonsModel.h"
#include "parties/list_name.h"
#include "support/MessageAnswers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The exact wording of the delete question, both spaces before the mark included, as the F5 test
// compares whole texts.
const QString kConfirm = QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟");

}

// Sets up four persons of group 3 with codes 1, 5, 7 and 9. Person 5 is the one deleted in each
// test, 7 is the neighbour whose rows have to survive him, and 9 serves as the last row of the
// list.
class PersonDeleteTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}, {3, "مشتريان"}});
        addPersons({{1, 3, "احمدی"}, {5, 3, "رضايي"}, {7, 3, "کريمي"}, {9, 3, "نوري"}});
        onlyFlags({1, 2, 3, 4});
    }
    void TearDown() override
    {
        // The F5 test shows the shared list window. Hiding it here, before the base tear-down,
        // keeps it from staying open over the next test.
        if (list_name)
            list_name->hide();
        PartiesTest::TearDown();
    }
    // Opening postings of a person as the person's save writes them: his row and the counter row.
    void opening(int person, const char *amount)
    {
        // Both rows carry the same amount on opposite sides, so the document balances: opening(5,
        // "700") debits person 5 with 700 and credits the counter row, codkol -1, with 700. The
        // person's code is passed as the document number as well. A failed assertion here ends
        // this helper but not the test that called it.
        ASSERT_TRUE(document("a", person, "1402/01/01",
                             {Kol{.noa = "m", .codkol = person, .bed = amount}, Kol{.noa = "c", .codkol = -1, .bes = amount}}));
    }
};

// Gives person 5 one kind of document at a time and expects the same refusal from the list's check
// and from the delete itself, with his record, opening postings and setting untouched.
TEST_F(PersonDeleteTest, TheDocumentsThatKeepAPersonRefuseInTheirOrderAndChangeNothing)
{
    struct Case {
        const char *name;
        QStringList rows;   // inserted for person 5
        QString message;
    };
    // The order of the checks shows where two rows are inserted: with a received and a paid cheque
    // present, the message has to be the one for the received cheque. In the trust case document
    // 30 has va '2' and 31 has va '1', so the message must name 31.
    const QList<Case> cases = {
        {"an invoice posting",
         {"INSERT INTO kol (va, n_sanad, noa, codkol, bed, bes) VALUES ('f', 12, 'm', 5, 100, 0)"},
         "اين شخص چون سند حسابداري دارد نمي توانيد اطلاعات آن را حذف كنيد"},
        {"a technician's row of an invoice",
         {"INSERT INTO kol (va, n_sanad, noa, codkol, bed, bes) VALUES ('f', 13, 'M', 5, 0, 40)"},
         "اين شخص چون سند حسابداري دارد نمي توانيد اطلاعات آن را حذف كنيد"},
        {"a received cheque before a paid one",
         {"INSERT INTO chek (code_p) VALUES (5)", "INSERT INTO chek_p (codname) VALUES (5)"},
         "اين شخص در چكهاي دريافتي سندي دارد ابتدا اسناد را حذف كنيد"},
        {"a paid cheque", {"INSERT INTO chek_p (codname) VALUES (5)"}, "اين شخص در چكهاي پرداختي سند دارد ابتدا اسناد آن را حذف كنيد"},
        {"an instalment", {"INSERT INTO gest (codp) VALUES (5)"}, "اين شخص در دفتر اقساط قسط دارد ابتدا اسناد آن را حذف كنيد"},
        {"a trust document received, the returned one not counted",
         {"INSERT INTO chek_aman (code, codp, va) VALUES (30, 5, '2')", "INSERT INTO chek_aman (code, codp, va) VALUES (31, 5, '1')"},
         "اين شخص داراي سند امانتي دريافتي با شماره سند 31 مي باشد . ابتدا آن را حذف کنيد "},
        {"a trust document paid", {"INSERT INTO chekp_aman (code, codp, va) VALUES (44, 5, '1')"},
         "اين شخص داراي سند امانتي پرداختني با شماره سند 44 مي باشد . ابتدا آن را حذف کنيد "},
        {"a pro-forma", {"INSERT INTO l_pishf (codlp, codnlp) VALUES (8, 5)"},
         "اين شخص داراي پيش فاکتور به شماره 8 مي باشد . ابتدا آن را حذف کنيد "},
    };
    // The opening stays in place through all cases. The cheque case still gets the cheque message,
    // which shows that postings with va 'a' do not count as a document that keeps him.
    opening(5, "700");
    // Setting 32 points at person 5, so a refused delete that had already reset it would show up
    // below.
    setSetting(32, "5");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &row : c.rows)
            run(row);
        // The check is asked on its own first, then remove() is called. Equal results mean that
        // the list and the delete tell the user the same thing.
        const auto before = PersonDelete::refusal(mainConnection(), 5);
        ASSERT_TRUE(before.has_value());
        EXPECT_EQ(before->message, c.message);
        const PersonRemoved r = PersonDelete::remove(mainConnection(), 5);
        ASSERT_TRUE(r.refusal.has_value());
        EXPECT_EQ(*r.refusal, *before);
        EXPECT_EQ(rows("SELECT count(*) FROM name_mo WHERE code = 5"), 1);
        EXPECT_EQ(rows("SELECT count(*) FROM kol WHERE va = 'a'"), 2);
        EXPECT_EQ(value("SELECT trim(name) FROM setting WHERE code = 32").toString(), "5");
        // Each document table is emptied before the next case, or an earlier check would answer
        // for a later one. The rows with va 'a' are spared because the next case counts them
        // again.
        for (const char *table : {"DELETE FROM kol WHERE va <> 'a'", "DELETE FROM chek", "DELETE FROM chek_p", "DELETE FROM gest",
                                  "DELETE FROM chek_aman", "DELETE FROM chekp_aman", "DELETE FROM l_pishf"})
            run(table);
    }
    // None of the eight refused deletes may have logged an event.
    EXPECT_EQ(rows("SELECT count(*) FROM event WHERE eventcode = 7"), 0);

    // An opening balance in an accounting voucher: the voucher named, before any other refusal.
    run("UPDATE name_mo SET numsanad = 61 WHERE code = 5");
    // The instalment alone would refuse the delete, so a result that carries just voucher 61
    // proves that the voucher is looked at first.
    run("INSERT INTO gest (codp) VALUES (5)");
    EXPECT_EQ(PersonDelete::remove(mainConnection(), 5).refusal, (PersonDeleteRefusal{.voucher = "61"}));
    EXPECT_EQ(PersonDelete::remove(mainConnection(), 0).refusal, (PersonDeleteRefusal{.message = PersonDelete::kMainRecord}));
    // 404 is not among the codes the set-up adds, as when the list still shows a person who is
    // already gone.
    EXPECT_EQ(PersonDelete::remove(mainConnection(), 404).refusal, (PersonDeleteRefusal{.message = PersonDelete::kStaleList}));
}

// Persons 5 and 7 get matching rows in every table concerned, so each check after the first delete
// shows both that 5's rows went and that 7's stayed.
TEST_F(PersonDeleteTest, APersonWithOnlyAnOpeningBalanceGoesWithWhatIsHisAlone)
{
    opening(5, "700");
    opening(7, "300");
    ASSERT_TRUE(add(PersonDetail{.idmaster = 5, .va = 0, .comment = "09120000000"}));
    ASSERT_TRUE(add(PersonDetail{.idmaster = 7, .va = 0, .comment = "09121111111"}));
    setSetting(32, "5");
    // Club entry 90 belongs to person 5 and 91 to person 7, with one clubfact row on each. After
    // the delete of 5, just 91 may remain in both tables.
    run("INSERT INTO club (id, idperson, scoreplus) VALUES (90, 5, 3), (91, 7, 4)");
    run("INSERT INTO clubfact (idfactor, idscore) VALUES (12, 90), (13, 91)");
    // Persons 7 and 9 both name person 5 as introducer. He is about to vanish, so the flag and the
    // introducer must both return to 0 in their records.
    run("UPDATE name_mo SET clubflag = 1, clubintroducer = 5 WHERE code IN (7, 9)");
    // His detail account carries a detail-2 account: it stays, no longer a person's.
    ASSERT_EQ(add(Taf{.code = 605, .sharh = "رضايي", .va = 1}), 605);
    ASSERT_EQ(add(Taf2{.codetaf2 = 100, .cotaf2 = 1, .sharh = "پروژه", .codtaf = 605}), 100);
    run("UPDATE name_mo SET codetaf = 605 WHERE code = 5");
    // Person 7's detail account has no detail-2 accounts: it goes with him.
    ASSERT_EQ(add(Taf{.code = 607, .sharh = "کريمي", .va = 1}), 607);
    run("UPDATE name_mo SET codetaf = 607 WHERE code = 7");

    const PersonRemoved r = PersonDelete::remove(mainConnection(), 5);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The delete succeeds although the notice is of kind Error. The 1 in the text is the number of
    // detail-2 accounts under 605, here account 100.
    EXPECT_EQ(r.notices, (QList<Notice>{{"حساب ذکر شده 1 حساب تفصيلي دوم ميباشد و امكان حذف آن نيست ", NoticeKind::Error}}));
    EXPECT_EQ(rows("SELECT count(*) FROM name_mo WHERE code = 5"), 0);
    // His opening postings and their counter row; person 7's stay, balanced.
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', noa, codkol, n_sanad), ',' ORDER BY noa, codkol) FROM kol").toString(),
              "c:-1:7,m:7:7");
    EXPECT_EQ(rows("SELECT count(*) FROM detailtbl WHERE idmaster = 5"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM detailtbl WHERE idmaster = 7"), 1);
    EXPECT_EQ(value("SELECT trim(name) FROM setting WHERE code = 32").toString(), "0");
    EXPECT_EQ(value("SELECT string_agg(id::text, ',' ORDER BY id) FROM club").toString(), "91");
    EXPECT_EQ(value("SELECT string_agg(idscore::text, ',') FROM clubfact").toString(), "91");
    EXPECT_EQ(value("SELECT string_agg(concat_ws(':', code, clubflag, clubintroducer), ',' ORDER BY code) FROM name_mo WHERE code IN (7, 9)")
                  .toString(),
              "7:0:0,9:0:0");
    // Account 605 was added with va 1 and is kept with va 0.
    EXPECT_EQ(value("SELECT va FROM taf WHERE code = 605").toInt(), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM event WHERE eventcode = 7 AND numsanad = 5"), 1);

    // Another person: the default buyer stays, his account goes.
    setSetting(32, "1");
    // Setting 32 now holds 1, which is not the person being deleted, so it must keep its value. No
    // notice is expected, as nothing hangs on account 607.
    const PersonRemoved seven = PersonDelete::remove(mainConnection(), 7);
    ASSERT_TRUE(seven.ok) << seven.error.toStdString();
    EXPECT_TRUE(seven.notices.isEmpty());
    EXPECT_EQ(value("SELECT trim(name) FROM setting WHERE code = 32").toString(), "1");
    EXPECT_EQ(rows("SELECT count(*) FROM taf WHERE code = 607"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM kol"), 0);
}

// The list's check can be out of date by the time of the delete, so remove() has to check again by
// itself and has to cope with a locked row.
TEST_F(PersonDeleteTest, ADocumentAnotherWorkstationSavedAfterTheListCheckedKeepsThePerson)
{
    opening(5, "700");
    ASSERT_FALSE(PersonDelete::refusal(mainConnection(), 5).has_value());
    QSqlQuery q(other());
    // No transaction is open on this connection, so the insert is committed at once and visible to
    // the delete.
    ASSERT_TRUE(q.exec("INSERT INTO chek (code_p) VALUES (5)"));
    const PersonRemoved r = PersonDelete::remove(mainConnection(), 5);
    ASSERT_TRUE(r.refusal.has_value());
    EXPECT_EQ(r.refusal->message, "اين شخص در چكهاي دريافتي سندي دارد ابتدا اسناد را حذف كنيد");
    EXPECT_EQ(rows("SELECT count(*) FROM name_mo WHERE code = 5"), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM kol"), 2);

    // A workstation holding the person's row (saving his record) makes the delete wait for it.
    ASSERT_TRUE(q.exec("DELETE FROM chek"));
    // The update keeps the row of person 5 locked until the commit further down.
    ASSERT_TRUE(other().transaction());
    ASSERT_TRUE(q.exec("UPDATE name_mo SET name = 'رضايي ۲' WHERE code = 5"));
    QSqlQuery mine(mainConnection());
    // The commit that frees the row comes later in this same thread, so without a limit the delete
    // would wait for ever. After 300 ms the server ends the wait with an error.
    ASSERT_TRUE(mine.exec("SET lock_timeout = '300ms'"));
    const PersonRemoved waited = PersonDelete::remove(mainConnection(), 5);
    // Zero switches the limit off again for the later calls on this connection.
    ASSERT_TRUE(mine.exec("SET lock_timeout = 0"));
    // A lock that is not freed in time is reported as an error, and both opening rows must still
    // be there afterwards.
    EXPECT_FALSE(waited.ok);
    EXPECT_FALSE(waited.error.isEmpty());
    ASSERT_TRUE(other().commit());
    EXPECT_EQ(rows("SELECT count(*) FROM kol"), 2);
    ASSERT_TRUE(PersonDelete::remove(mainConnection(), 5).ok);
}

TEST_F(PersonDeleteTest, F5OnTheListAsksThenDeletesAndStandsOnTheNextRow)
{
    ASSERT_TRUE(list_name);
    Tlist_name &list = *list_name;
    list.show();
    list.listboxChange();
    ASSERT_TRUE(list.moveToCode(5));
    list.DBGrid1->setFocus();
    {
        // Answer 2 is no and 1 is yes. Each set of answers lives in its own block, so it ends
        // before the next one is made.
        MessageAnswers answers({2});   // "خير"
        QTest::keyClick(list.DBGrid1, Qt::Key_F5);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kConfirm}));
    }
    EXPECT_EQ(rows("SELECT count(*) FROM name_mo WHERE code = 5"), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM event WHERE eventcode = 7"), 0);
    {
        MessageAnswers answers({1});
        QTest::keyClick(list.DBGrid1, Qt::Key_F5);
        EXPECT_EQ(answers.remaining(), 0);
    }
    EXPECT_EQ(rows("SELECT count(*) FROM name_mo WHERE code = 5"), 0);
    // With 5 gone from 1, 5, 7, 9, the list has to stand on 7, the row that followed him.
    EXPECT_EQ(list.current("code").toInt(), 7);
    // The last row deleted: the list stands on the new last row.
    ASSERT_TRUE(list.moveToCode(9));
    {
        MessageAnswers answers({1});
        QTest::keyClick(list.DBGrid1, Qt::Key_F5);
    }
    EXPECT_EQ(list.current("code").toInt(), 7);
    // A person with a document: refused after the question, the list where it was.
    run("INSERT INTO gest (codp) VALUES (7)");
    {
        // The first answer confirms the question, the second closes the refusal that comes after
        // it.
        MessageAnswers answers({1, 1});
        QTest::keyClick(list.DBGrid1, Qt::Key_F5);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kConfirm, "اين شخص در دفتر اقساط قسط دارد ابتدا اسناد آن را حذف كنيد"}));
    }
    EXPECT_EQ(list.current("code").toInt(), 7);
}
