// Cheque books of the class model: blank leaves, re-saving, issued leaves, overlaps, deleting, the
// year carry-over between two company schemas, the upgrade fixes, and the list and editor forms.
#include "../banks/TreasuryFixture.h"
#include "core/ActionTable.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "schema/CompanySchemas.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/checkbooks/ChequeBook.h"
#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_Get_frm.h"
#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_list_Frm.h"
#include "treasury/paid/checkbooks/TCheckque_Pardakhti_Checkbook_Get_frmForm.h"
#include "treasury/paid/checkbooks/TCheckque_Pardakhti_Checkbook_list_FrmForm.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>

namespace test_cheque_books {

using namespace kdtest;

// Tests save books and issue leaves through the class model, then read the rows of schema hesab1
// back as one compact string, so a single comparison covers many columns. The helpers book, issue
// and leaves carry most of this, and all of them work on the bank and on person 40 that SetUp
// creates. ChequeCarryOverTest adds a second schema, hesab2, and checks what arrives there.
// ChequeBookFormsTest answers the modal list and editor through a hook instead of letting them
// block. Which schema is current is state of the shared connection, so TearDown puts hesab1 back
// before the base class cleans up.
class ChequeBookTest : public TreasuryTest {
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // 1529 to 1534 are the flags of the book list's actions; a later test leaves out 1529 to
        // bar new books.
        onlyFlags({9, 10, 11, 12, 199, 600, 601, 602, 603, 604, 1529, 1530, 1531, 1532, 1533, 1534});
        // issue() makes its cheques out to this person, so it has to exist before any leaf is
        // issued.
        ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي"}));
        bank = saveBank(bankEntry());
    }
    void TearDown() override
    {
        // The hook's lambda holds this fixture and the test's own callback, so it has to go before
        // they do.
        clearModalHook();
        // A carry-over leaves the connection on the new year's schema, and the base TearDown is to
        // find it on hesab1 again.
        IssuedChequeCarryOver::makeCurrent(mainConnection(), QStringLiteral("hesab1"));
        TreasuryTest::TearDown();
    }
    // Returns the new book's id, or 0 when the save was refused; the reason is then in error if
    // the caller passed one. onBank 0 stands for the fixture's own bank.
    int book(const QString &start, int leaves, const QString &series = QStringLiteral("1"), int onBank = 0,
             QString *error = nullptr) const
    {
        TCheckque_Pardakhti_Checkbook b;
        b.idBank = onBank ? onBank : bank;
        b.seriesNumber = series;
        b.checkNumberStart = start;
        b.countNumberCheck = leaves;
        b.getDate = QStringLiteral("1403/02/01");
        b.description = QStringLiteral("دسته اول");
        const bool ok = b.SaveCheckBook();
        if (error)
            *error = b.ErrorMessage;
        return ok ? b.id : 0;
    }
    // Issues the leaf of that number to person 40.
    qint64 issue(int bookId, const QString &number, const QString &schema = QStringLiteral("hesab1")) const
    {
        // Saving the book already created a row for every leaf, so issuing means finding that row
        // and filling it in, not inserting a cheque. The leaf count of a book therefore stays the
        // same.
        const qint64 id = db_.scalar(QStringLiteral("SELECT id FROM %1.checkque_pardakhti WHERE idcheckbook = %2 AND checknumber = '%3'")
                                         .arg(schema).arg(bookId).arg(number))
                              .toLongLong();
        TCheckque_Pardakhti c(id);
        // Both the initial and the current status are set, since the cheque starts its life as
        // issued; the current one is stored as 1, where a blank leaf has 0.
        c.StatusInitailCheckque = FTCheckPar_Issued_Initail;
        c.statusCurrentCheckque = FTCheckPar_Issued;
        c.codeRecipientPerson = 40;
        c.MabCheck = Money::fromWhole(1000);
        c.issueDate = QStringLiteral("1403/02/05");
        c.dueDate = QStringLiteral("1403/05/05");
        EXPECT_TRUE(c.SaveCheck()) << c.ErrorMessage.toStdString();
        return id;
    }
    QString leaves(int bookId, const QString &schema = QStringLiteral("hesab1")) const
    {
        // Gives for example "100-124 x25 blank 24" for a book of 25 with one issued leaf. The cast
        // to bigint matters because cheque numbers are text, and as text "99" would sort after
        // "100".
        return text(QStringLiteral("SELECT min(checknumber::bigint) || '-' || max(checknumber::bigint) || ' x' || count(*) "
                                   "|| ' blank ' || count(*) FILTER (WHERE statuscurrentcheckque = 0) "
                                   "FROM %1.checkque_pardakhti WHERE idcheckbook = %2").arg(schema).arg(bookId));
    }
    // The schema is written out, so this counts the old year's books even while hesab2 is current.
    int books() const { return count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti_checkbook")); }
    int bank = 0;
};

TEST_F(ChequeBookTest, ABookOf25FromHundredEndsAt124AndASaveMakesItsLeavesAfresh)
{
    const int id = book(QStringLiteral("100"), 25);
    ASSERT_GT(id, 0);
    // The end is start plus count minus one: 100 + 25 - 1 = 124.
    EXPECT_EQ(text(QStringLiteral("SELECT checknumberend FROM hesab1.checkque_pardakhti_checkbook WHERE id = %1").arg(id)), "124");
    EXPECT_EQ(leaves(id), "100-124 x25 blank 25");
    // Blank leaves are no transaction, so making them writes no receipt.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti_resid")), 0);
    // Taken before the second save, as the mark that tells old leaf rows from new ones.
    const int lastLeaf = count(QStringLiteral("SELECT max(id) FROM hesab1.checkque_pardakhti"));

    TCheckque_Pardakhti_Checkbook loaded(id);
    ASSERT_FALSE(loaded.IsError) << loaded.ErrorMessage.toStdString();
    ASSERT_EQ(loaded.ListOfCheckques.size(), 25u);
    EXPECT_EQ(loaded.ListOfCheckques.front()->checkNumber, "100");
    EXPECT_TRUE(loaded.isChecksStatusOfCheckBookInNotIssued());
    TCheckque_Pardakhti_Checkbook again(id);
    // Two loads of the same book must compare equal, leaves included, or the comparison could not
    // be used to notice a change.
    EXPECT_TRUE(loaded.DeepEquals(again));
    ASSERT_TRUE(loaded.SaveCheckBook()) << loaded.ErrorMessage.toStdString();
    EXPECT_EQ(leaves(id), "100-124 x25 blank 25");
    // The numbers look the same after the second save, but even the smallest id now lies above the
    // old largest, so the leaves were replaced and not updated. An id kept from before the save no
    // longer leads to a leaf.
    EXPECT_GT(count(QStringLiteral("SELECT min(id) FROM hesab1.checkque_pardakhti WHERE idcheckbook = %1").arg(id)), lastLeaf);

    // One leaf: the last number is the first.
    const int single = book(QStringLiteral("900"), 1, QStringLiteral("2"));
    EXPECT_EQ(leaves(single), "900-900 x1 blank 1");
    // Loading an unknown id does not throw; the object reports it through IsError and
    // ErrorMessage, which callers have to look at.
    TCheckque_Pardakhti_Checkbook missing(999);
    EXPECT_TRUE(missing.IsError);
    EXPECT_EQ(missing.ErrorMessage, "دسته چک یافت نشد.");
}

TEST_F(ChequeBookTest, RefusedBooksWriteNothing)
{
    // In the bank column -1 means that no bank is set and 0 means the fixture's bank.
    struct Case {
        const char *name;
        int bank;
        QString start;
        int leaves;
        QString message;
    } cases[] = {
        {"no bank", -1, "100", 5, "کد بانک مشخص نشده است"},
        {"start 0", 0, "0", 5, "شماره چک شروع وارد نشده است."},
        {"start no number", 0, "12الف", 5, "شماره چک شروع وارد نشده است."},
        {"no count", 0, "100", 0, "تعداد برک چک مشخص نشده است."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCheckque_Pardakhti_Checkbook b;
        b.idBank = c.bank < 0 ? 0 : bank;
        b.checkNumberStart = c.start;
        b.countNumberCheck = c.leaves;
        EXPECT_FALSE(b.SaveCheckBook());
        EXPECT_EQ(b.ErrorMessage, c.message);
    }
    // Checked after all the cases, so a refusal that had left half a book or stray leaves behind
    // would show here.
    EXPECT_EQ(books(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti")), 0);
}

TEST_F(ChequeBookTest, AnIssuedLeafKeepsItsBookAndOnlyTheDescriptionChanges)
{
    const int id = book(QStringLiteral("100"), 25);
    const qint64 leaf = issue(id, QStringLiteral("105"));
    // The ids are compared later, since equal numbers alone would not show whether the leaves had
    // been made anew.
    const QString ids = text(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM hesab1.checkque_pardakhti WHERE idcheckbook = %1").arg(id));
    TCheckque_Pardakhti_Checkbook b(id);
    EXPECT_FALSE(b.isChecksStatusOfCheckBookInNotIssued());
    // The count and start are changed on purpose. The save succeeds all the same, but with an
    // issued leaf it takes over just the description, so 100, 124 and 25 remain.
    b.countNumberCheck = 40;
    b.checkNumberStart = QStringLiteral("500");
    b.description = QStringLiteral("توضیح تازه");
    ASSERT_TRUE(b.SaveCheckBook()) << b.ErrorMessage.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', checknumberstart, checknumberend, countnumbercheck, description) "
                                  "FROM hesab1.checkque_pardakhti_checkbook WHERE id = %1").arg(id)),
              "100|124|25|توضیح تازه");
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM hesab1.checkque_pardakhti WHERE idcheckbook = %1").arg(id)), ids);
    EXPECT_EQ(leaves(id), "100-124 x25 blank 24");

    // Not deleted while the leaf is issued; deleting the cheque makes the leaf blank, then the book goes.
    TCheckque_Pardakhti_Checkbook refused(id);
    EXPECT_FALSE(refused.DeleteCheckBook());
    EXPECT_EQ(refused.ErrorMessage, "دسته چک دارای چک صادر شده است و قابل حذف نیست.");
    EXPECT_EQ(books(), 1);
    TCheckque_Pardakhti issued(leaf);
    ASSERT_TRUE(issued.DeleteCheck()) << issued.ErrorMessage.toStdString();
    // The book is loaded again after the cheque is gone, because the object above was read while
    // the leaf was still issued.
    TCheckque_Pardakhti_Checkbook blank(id);
    ASSERT_TRUE(blank.DeleteCheckBook()) << blank.ErrorMessage.toStdString();
    EXPECT_EQ(books(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti")), 0);
}

TEST_F(ChequeBookTest, ABookOverlappingAnotherOfItsBankAndSeriesIsRefused)
{
    const int first = book(QStringLiteral("100"), 25);
    // Covers 200 to 209, clear of the first book's 100 to 124.
    const int second = book(QStringLiteral("200"), 10);
    ASSERT_GT(second, 0);
    QString error;
    // 100 leaves from 120 run to 219 and so touch both books; the message names the first one.
    EXPECT_EQ(book(QStringLiteral("120"), 100, QStringLiteral("1"), 0, &error), 0);
    EXPECT_EQ(error, QStringLiteral("شماره های این دسته چک با دسته چک کد %1 (از شماره 100 تا 124) تداخل دارد.").arg(first));
    EXPECT_EQ(books(), 2);
    // 25 and 10 leaves: the refused book left none of its own.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti")), 35);
    // The same numbers in another series or on another bank are a book of their own.
    EXPECT_GT(book(QStringLiteral("120"), 10, QStringLiteral("2")), 0);
    EXPECT_GT(book(QStringLiteral("120"), 10, QStringLiteral("1"), saveBank(bankEntry(QStringLiteral("1002")))), 0);
    // A book moved onto the other's numbers is refused and keeps its own.
    TCheckque_Pardakhti_Checkbook moved(second);
    // Ten leaves from 95 would run to 104 and cross the first book, which starts at 100.
    moved.checkNumberStart = QStringLiteral("95");
    EXPECT_FALSE(moved.SaveCheckBook());
    EXPECT_EQ(leaves(second), "200-209 x10 blank 10");
}

// The previous year in hesab1, the new one in hesab2, built as a new company is.
class ChequeCarryOverTest : public ChequeBookTest {
protected:
    void SetUp() override
    {
        ChequeBookTest::SetUp();
        QSqlDatabase db = mainConnection();
        ASSERT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")));
        // The old year is made current again, so that the books the tests save go into hesab1.
        IssuedChequeCarryOver::makeCurrent(db, QStringLiteral("hesab1"));
    }
    QString carried(const QString &where) const
    {
        // One cheque reads book|series|number|status|isavaldoreh|amount|person|Sayad id. concat_ws
        // drops NULLs together with their separator, so coalesce keeps the last field in place,
        // and the numeric cast cuts the decimals off the amount.
        return text(QStringLiteral("SELECT string_agg(concat_ws('|', idcheckbook, seriesnumber, checknumber, statuscurrentcheckque, "
                                   "isavaldoreh, mabcheck::numeric(19,0), coderecipientperson, coalesce(saiadnumber, '')), '; ' ORDER BY checknumber) "
                                   "FROM hesab2.checkque_pardakhti WHERE %1").arg(where));
    }
};

TEST_F(ChequeCarryOverTest, TheClassModelCarriesBooksBlankLeavesAndChequesOwedToPersons)
{
    // This book has leaves 100 to 102, and one of them gets issued, so both a blank and an owed
    // cheque must cross over within the same book.
    const int open = book(QStringLiteral("100"), 3);
    issue(open, QStringLiteral("101"));
    const int cleared = book(QStringLiteral("300"), 1, QStringLiteral("5"));
    const qint64 passed = issue(cleared, QStringLiteral("300"));
    // Status 3 takes the cheque out of what is still owed. Its book then has neither a blank leaf
    // nor an open cheque and is left behind as well.
    run(QStringLiteral("UPDATE checkque_pardakhti SET statuscurrentcheckque = 3 WHERE id = %1").arg(passed));
    // A cheque paid to an expense stays behind.
    run(QStringLiteral("INSERT INTO checkque_pardakhti (idbank, seriesnumber, checknumber, statuscurrentcheckque, statusinitailcheckque, "
                       "coderecipientperson, coderecipienthazen, mabcheck, isavaldoreh) VALUES (%1, '9', '77', 1, 1, 0, 5, 300, 0)").arg(bank));

    const QStringList failed = IssuedChequeCarryOver::SalmaliFromNewChecksTable(QStringLiteral("hesab1"), QStringLiteral("hesab2"), true, true);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char('\n')).toStdString();
    // The current schema is asked on the same connection, because the carry-over has to leave it
    // on the new year for whatever is saved next.
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_schema()")) && q.next());
    EXPECT_EQ(q.value(0).toString(), "hesab2");
    // The book keeps its id in the new schema, as its leaves refer to it through idcheckbook.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(id || ':' || checknumberstart || '-' || checknumberend, ',') FROM hesab2.checkque_pardakhti_checkbook")),
              QStringLiteral("%1:100-102").arg(open));
    // The blank leaves 100 and 102 arrive with zeros. Leaf 101 keeps its status, amount and person
    // and gets isavaldoreh 1, which marks it as an opening item of the new year.
    EXPECT_EQ(carried(QStringLiteral("true")),
              QStringLiteral("%1|1|100|0|0|0|0|; %1|1|101|1|1|1000|40|; %1|1|102|0|0|0|0|").arg(open));
    // The owed cheque comes in under one opening receipt, type 0, dated on the first day of the
    // fiscal year.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab2.checkque_pardakhti_resid WHERE typeresid = 0 AND dateresid = '%1'").arg(session().FiscalStartDate)), 1);
    // A new book in the new year takes the next id.
    EXPECT_EQ(book(QStringLiteral("600"), 2, QStringLiteral("7")), open + 1);
    // Names that are not company schemas are refused, logged and reported.
    const QStringList refused = IssuedChequeCarryOver::SalmaliFromNewChecksTable(QStringLiteral("hesab1; DROP SCHEMA hesab2"),
                                                                                 QStringLiteral("hesab2"), true, true);
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab2.checkque_pardakhti")), 5) << "three carried, two of the new book";
}

TEST_F(ChequeCarryOverTest, TheOldTablesCarryEveryIssuedChequeAndTheirBooks)
{
    // The cheque rows by hand, in the state the case starts from.
    run(QStringLiteral("INSERT INTO chekband (id, date, bankcode, fnum, lnum, count, comment) VALUES "
                            "(50, '1402/01/10', %1, 10, 13, 4, 'دسته قدیم'), (51, '1402/01/10', %1, 20, 20, 1, 'تمام شده')").arg(bank));
    // The pas column decides: 'd' is carried as issued, 'a' as a blank leaf, and 'p' stays behind.
    // Book 51 has a single 'p' cheque and so is not carried either, while cheque 99 has chekid 0
    // and belongs to no book.
    run(QStringLiteral("INSERT INTO chek_p (chekid, nchek, codbank, pas, noa, date1, date2, mab, codname, saiad_number, sharh) VALUES "
                            "(50, '10', %1, 'd', 'd', '1403/06/01', '1403/01/20', 2500, 40, '1111222233334444', 'اجاره'), "
                            "(50, '11', %1, 'a', 'a', NULL, NULL, NULL, NULL, '', NULL), "
                            "(50, '12', %1, 'p', 'd', '1403/02/01', '1403/01/21', 10, 40, '', NULL), "
                            "(51, '20', %1, 'p', 'd', '1403/02/01', '1403/01/21', 10, 40, '', NULL), "
                            "(0, '99', %1, 'd', 'd', '1403/07/01', '1403/01/22', 700, 40, '5555666677778888', NULL)").arg(bank));
    // The Sayad id of cheque 10 is already used in the new year.
    db_.exec(QStringLiteral("INSERT INTO hesab2.checkque_pardakhti (idbank, seriesnumber, checknumber, statuscurrentcheckque, saiadnumber) "
                            "VALUES (%1, '8', '1', 1, '1111222233334444')").arg(bank));

    const QStringList failed = IssuedChequeCarryOver::SalmaliFromOldChecksTable(QStringLiteral("hesab1"), QStringLiteral("hesab2"), true, true);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char('\n')).toStdString();
    // Book 50 keeps its id, range and count of 4, even though cheques exist for three of its
    // numbers here.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(concat_ws('|', id, getdate, seriesnumber, checknumberstart, checknumberend, countnumbercheck, description), ',') "
                                  "FROM hesab2.checkque_pardakhti_checkbook")),
              "50|1402/01/10|1|10|13|4|دسته قدیم");
    // Cheque 10 loses its Sayad id because the new year already has it on another cheque, while 99
    // keeps its own. The filter on series 1, which carried cheques get, leaves out the row of
    // series 8 entered by hand.
    EXPECT_EQ(carried(QStringLiteral("seriesnumber = '1'")),
              "50|1|10|1|1|2500|40|; 50|1|11|0|0|0|0|; 0|1|99|1|1|700|40|5555666677778888");
    // Only the cheques of the flag asked for.
    db_.exec(QStringLiteral("DELETE FROM hesab2.checkque_pardakhti WHERE seriesnumber = '1'"));
    // Cheques and books are both cleared, so that the next run starts from an empty target and its
    // result can be told from the first one's.
    db_.exec(QStringLiteral("DELETE FROM hesab2.checkque_pardakhti_checkbook"));
    // The third argument asks for the issued cheques and the fourth for the blank leaves, so leaf
    // 11 alone arrives.
    EXPECT_TRUE(IssuedChequeCarryOver::SalmaliFromOldChecksTable(QStringLiteral("hesab1"), QStringLiteral("hesab2"), false, true).isEmpty());
    EXPECT_EQ(carried(QStringLiteral("seriesnumber = '1'")), "50|1|11|0|0|0|0|");
    // Asking for neither kind is no error: the list of failures stays empty.
    EXPECT_TRUE(IssuedChequeCarryOver::SalmaliFromOldChecksTable(QStringLiteral("hesab1"), QStringLiteral("hesab2"), false, false).isEmpty());
}

TEST_F(ChequeBookTest, TheUpgradeFixesRunTwiceWithOneEffect)
{
    const int id = book(QStringLiteral("100"), 2);
    // Leaf 100 loses its bank and series, and the next statement takes the series from the book
    // too. The fix has to restore the bank from the book and give both the series 1.
    run(QStringLiteral("UPDATE checkque_pardakhti SET idbank = 0, seriesnumber = '' WHERE checknumber = '100'"));
    run(QStringLiteral("UPDATE checkque_pardakhti_checkbook SET seriesnumber = NULL"));
    // The cheque rows by hand, in the state the case starts from.
    run(QStringLiteral("INSERT INTO checkque_pardakhti_resid (idresid, dateresid, typeresid, statuscheck) VALUES "
                       "(900, '1402/05/01', 0, 1), (901, '1404/02/01', 0, 1), (902, '1402/05/01', 1, 1)"));
    // Sales-invoice receipts of received cheques: one without cheques, one whose cheque names another party.
    run(QStringLiteral("INSERT INTO fact (numfact, codename) VALUES (7001, 40)"));
    // Both cheques name party 41 while the invoice names 40; which of them gets corrected depends
    // on the type of the receipt it is on.
    run(QStringLiteral("INSERT INTO checkque_daryafti (idcheck, codepayingperson) VALUES (61, 41), (62, 41)"));
    // 71 is an invoice receipt (type 16) without a cheque, 72 one with cheque 61, and 73 has
    // another type, so nothing about it may change.
    run(QStringLiteral("INSERT INTO checkque_daryafti_resid (idresid, typeresid, idsanadforeignkey) VALUES (71, 16, 7001), (72, 16, 7001), (73, 14, 7001)"));
    run(QStringLiteral("INSERT INTO checkque_daryafti_action (idresid, idcheck) VALUES (72, 61), (73, 62)"));
    // The ledger lines match those cases: 71 loses its line with its receipt, 72 keeps the line
    // for cheque 61 and loses the one for 99, which is not on that receipt, and 73 keeps its line
    // for 98.
    run(QStringLiteral("INSERT INTO kol (va, n_sanad, cod_n, bed, bes) VALUES ('س', 71, 0, 1, 0), ('س', 72, 61, 1, 0), ('س', 72, 99, 1, 0), ('س', 73, 98, 1, 0)"));
    // All the tables the fixes touch are folded into one ordered string, so that any side effect
    // of the second pass shows as a difference.
    const QString snapshot = QStringLiteral(
        "SELECT concat_ws(' / ', (SELECT string_agg(concat_ws(':', checknumber, idbank, seriesnumber), ',' ORDER BY id) FROM hesab1.checkque_pardakhti), "
        "(SELECT string_agg(seriesnumber, ',') FROM hesab1.checkque_pardakhti_checkbook), "
        "(SELECT string_agg(idresid || ':' || dateresid, ',' ORDER BY idresid) FROM hesab1.checkque_pardakhti_resid), "
        "(SELECT string_agg(idresid::text, ',' ORDER BY idresid) FROM hesab1.checkque_daryafti_resid), "
        "(SELECT string_agg(idcheck || ':' || codepayingperson, ',' ORDER BY idcheck) FROM hesab1.checkque_daryafti), "
        "(SELECT string_agg(n_sanad || ':' || cod_n, ',' ORDER BY n_sanad, cod_n) FROM hesab1.kol WHERE va = 'س'))");
    // Receipt 900, an opening receipt dated before the fiscal year, moves to its first day. 901 is
    // later and 902 is no opening receipt, so both keep their dates. Receipt 71 is gone, and
    // cheque 61 now names party 40.
    const QString expected = QStringLiteral("100:%1:1,101:%1:1 / 1 / 900:1403/01/01,901:1404/02/01,902:1402/05/01 / 72,73 / 61:40,62:41 / 72:61,73:98").arg(bank);
    // The second pass meets data already corrected and must leave it exactly as it is.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        QString error;
        ASSERT_TRUE(IssuedChequeCarryOver::UpdateProccessInVersionOfsoftware(mainConnection(), session().FiscalStartDate, &error)) << error.toStdString();
        EXPECT_EQ(text(snapshot), expected);
    }
    EXPECT_GT(id, 0);
}

// The list and the editor, driven as a user would through their views.
class ChequeBookFormsTest : public ChequeBookTest {
protected:
    // The editor the list opens: `drive` fills it, then it is saved with F2's handler.
    template <class Drive>
    void onEditor(Drive drive)
    {
        // The hook is called for every modal dialog. When the list opens the editor from its own
        // FormShow, the call for the editor runs inside the call for the list. drive is copied
        // into the lambda, as the hook outlives this function.
        setModalHook([this, drive](QDialog &d) {
            auto *list = qobject_cast<TCheckque_Pardakhti_Checkbook_list_FrmForm *>(&d);
            if (list) {
                list->FormShow();
                // Set after FormShow, so an editor opened by the list has been handled by then.
                listSeen = true;
                list->grab().save(QStringLiteral(KD_ARTIFACTS "/cheque_book_list.png"));
                return 0;
            }
            auto *editor = qobject_cast<TCheckque_Pardakhti_Checkbook_Get_frmForm *>(&d);
            // Any dialog other than these two fails the test but still gets an answer, so the run
            // does not hang.
            EXPECT_NE(editor, nullptr);
            if (!editor)
                return 0;
            editor->FormShow();
            ++editorsSeen;
            drive(*editor);
            editor->grab().save(QStringLiteral(KD_ARTIFACTS "/cheque_book_editor.png"));
            // The result goes back to the code that opened the editor, as if the user had closed
            // the dialog, so it can tell a save from a cancel.
            return editor->controller.ModalResult;
        });
    }
    // Gives null when the name is unknown or is not a line edit.
    static QLineEdit *edit(TCheckque_Pardakhti_Checkbook_Get_frmForm &f, const char *name)
    {
        return qobject_cast<QLineEdit *>(f.named(QString::fromLatin1(name)));
    }
    static void type(TCheckque_Pardakhti_Checkbook_Get_frmForm &f, const char *name, const QString &text)
    {
        QLineEdit *e = edit(f, name);
        // setText does not emit editingFinished, so the signal is sent by hand; without it the
        // handlers for leaving a field, such as the one that works out the last number, would not
        // run.
        e->setText(text);
        emit e->editingFinished();
    }
    static void save(TCheckque_Pardakhti_Checkbook_Get_frmForm &f)
    {
        // click() does nothing on a disabled button, so a save the form has closed off stays
        // closed here too.
        qobject_cast<QPushButton *>(f.named(QStringLiteral("btn_save")))->click();
    }
    bool listSeen = false;
    // The hook adds to this count, so a test that opens the list a second time sets it back to
    // zero first.
    int editorsSeen = 0;
};

TEST_F(ChequeBookFormsTest, ABankWithoutBooksOpensTheEditorWithTheBankFilledIn)
{
    onEditor([this](TCheckque_Pardakhti_Checkbook_Get_frmForm &f) {
        EXPECT_EQ(f.windowTitle(), "ثبت دسته چک");
        EXPECT_EQ(edit(f, "edt_CodeBank")->text(), QString::number(bank));
        EXPECT_EQ(qobject_cast<QLabel *>(f.named(QStringLiteral("lbl_Bank")))->text(), "ملت مرکزی ش حساب 1001");
        // The bank came from the caller, so it cannot be exchanged for another one here.
        EXPECT_FALSE(f.named(QStringLiteral("btn_select_bank"))->isEnabled());
        type(f, "edt_seriNumber", QStringLiteral("12"));
        type(f, "edt_CheckNumberStart", QStringLiteral("۱۰۰"));
        type(f, "edt_CountCheck", QStringLiteral("25"));
        // The last number appears once start and count are both entered: 100 + 25 - 1. The start
        // was typed in Persian digits, and the stored row below has it as 100.
        EXPECT_EQ(edit(f, "edt_CheckNumberEnd")->text(), "124");
        type(f, "edt_description", QStringLiteral("دسته چک بانک ملت"));
        save(f);
    });
    ShowFormDateCheck(nullptr, bank, true);
    EXPECT_TRUE(listSeen);
    EXPECT_EQ(editorsSeen, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', idbank, seriesnumber, checknumberstart, checknumberend, countnumbercheck, description) "
                                  "FROM hesab1.checkque_pardakhti_checkbook")),
              QStringLiteral("%1|12|100|124|25|دسته چک بانک ملت").arg(bank));
    // Creating a book is logged as 447, changing one as 448 and deleting one as 449.
    EXPECT_EQ(events(447), 1);
    // The global pointer is empty again once the list has closed, so the next call starts with a
    // new one.
    EXPECT_TRUE(Checkque_Pardakhti_Checkbook_list_Frm.isNull());

    // Now the bank has a book: the list stands on it and opens no editor.
    editorsSeen = 0;
    ShowFormDateCheck(nullptr, bank, true);
    EXPECT_EQ(editorsSeen, 0);
}

TEST_F(ChequeBookFormsTest, Flag1529BarsTheNewBookAlsoForABankWithoutBooks)
{
    // The flags of the other actions stay, so a refusal can come from 1529 and nothing else.
    onlyFlags({1530, 1531, 1532, 1533, 1534});
    onEditor([](TCheckque_Pardakhti_Checkbook_Get_frmForm &) {});
    ShowFormDateCheck(nullptr, bank, true);
    EXPECT_TRUE(listSeen);
    EXPECT_EQ(editorsSeen, 0);
    TCheckque_Pardakhti_Checkbook_list_Frm list;
    list.FormShow();
    EXPECT_FALSE(list.enabled(QStringLiteral("NewCheckBook_Act")));
    EXPECT_TRUE(list.enabled(QStringLiteral("EditcheckBook_act")));
    // The handler is called directly, past the disabled action, and has to check the flag itself.
    list.NewCheckBook_ActExecute();
    EXPECT_EQ(editorsSeen, 0);
    EXPECT_EQ(books(), 0);
}

TEST_F(ChequeBookFormsTest, BadInputIsRefusedWithItsMessageAndFocusAndNothingIsWritten)
{
    const int closed = saveBank(bankEntry(QStringLiteral("1003")));
    // The bank still exists but is closed, and the editor must treat it as if there were no such
    // code.
    db_.exec(QStringLiteral("UPDATE hesab1.bank SET closeaccount = 1 WHERE code = %1").arg(closed));
    // The bank column holds markers: "1" becomes the fixture's bank and "closed" the closed one,
    // as their codes are known only at run time.
    struct Case {
        const char *name;
        QString bank, series, start, count;
        QString message;
        const char *focus;
    } cases[] = {
        {"start 0", "1", "12", "0", "25", "شماره چک شروع وارد نشده است.", "edt_CheckNumberStart"},
        {"no count", "1", "12", "100", "", "تعداد برک چک مشخص نشده است.", "edt_CountCheck"},
        {"no series", "1", "", "100", "5", "شماره سری وارد نشده است.", "edt_seriNumber"},
        {"no bank", "", "12", "100", "5", "بانک انتخاب نشده است.", "edt_CodeBank"},
        {"closed bank", "closed", "12", "100", "5", "بانكي با اين كد وجود ندارد", "edt_CodeBank"},
        {"start past 32 bits", "1", "12", "4294967296", "5", "عدد وارد شده بیش از حد مجاز است.", "edt_CheckNumberStart"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCheckque_Pardakhti_Checkbook_Get_frm editor;
        editor.FormShow();
        editor.edt_CodeBank = c.bank == "1" ? QString::number(bank) : c.bank == "closed" ? QString::number(closed) : c.bank;
        editor.edt_seriNumber = c.series;
        editor.edt_CheckNumberStart = c.start;
        editor.edt_CountCheck = c.count;
        MessageAnswers answers({1});
        editor.btn_saveClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        // A result of 0 means the editor stays open for a correction.
        EXPECT_EQ(editor.ModalResult, 0);
        EXPECT_EQ(editor.focused, QString::fromLatin1(c.focus));
    }
    // Through the view the message box comes first and the field keeps what was typed.
    {
        TCheckque_Pardakhti_Checkbook_Get_frm editor;
        // The view is built on the same controller, so the entry and the focus request can be
        // checked from both sides.
        TCheckque_Pardakhti_Checkbook_Get_frmForm view(editor);
        view.FormShow();
        type(view, "edt_CodeBank", QString::number(bank));
        type(view, "edt_seriNumber", QStringLiteral("12"));
        type(view, "edt_CheckNumberStart", QStringLiteral("0"));
        type(view, "edt_CountCheck", QStringLiteral("25"));
        MessageAnswers answers({1});
        save(view);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره چک شروع وارد نشده است.")});
        EXPECT_EQ(edit(view, "edt_CountCheck")->text(), "25");
        // The controller leaves the name of the field to focus in focused. The view moves the
        // focus and empties it, whereas in the cases above, without a view, it stayed there to be
        // read.
        EXPECT_TRUE(editor.focused.isEmpty()) << "the view took the focus request";
    }
    // Leaving the bank field with the closed bank empties it.
    TCheckque_Pardakhti_Checkbook_Get_frm editor;
    editor.edt_CodeBank = QString::number(closed);
    MessageAnswers answers({1});
    editor.edt_CodeBankExit();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("بانكي با اين كد وجود ندارد")});
    EXPECT_EQ(editor.edt_CodeBank, QString());
    EXPECT_EQ(books(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti")), 0);
}

TEST_F(ChequeBookFormsTest, PickModeTakesABlankLeafAndRefusesAnIssuedOne)
{
    const int id = book(QStringLiteral("100"), 25, QStringLiteral("12"));
    issue(id, QStringLiteral("110"));
    TCheckque_Pardakhti_Checkbook_list_Frm list;
    list.isForSelect = true;
    list.idBankForSelect = bank;
    // The search text matches 110 to 119 in a book of 100 to 124. That is ten leaves, or nine on
    // the tab of blank ones, because 110 has been issued.
    list.CheckNumberForSelect = QStringLiteral("11");
    TCheckque_Pardakhti_Checkbook_list_FrmForm view(list);
    view.FormShow();
    EXPECT_EQ(list.tab, TCheckque_Pardakhti_Checkbook_list_Frm::BlankChecks);
    EXPECT_EQ(view.edt_search->text(), "11");
    EXPECT_EQ(list.leaves().rowCount(), 9) << "111 to 119, without the issued 110";
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/cheque_book_pick.png"));
    // On the tab of every leaf the issued one is there, and refused.
    view.tabs->setCurrentIndex(TCheckque_Pardakhti_Checkbook_list_Frm::AllChecks);
    ASSERT_EQ(list.leaves().rowCount(), 10);
    int issuedRow = -1;
    // The row is looked up by its number instead of assuming where the issued leaf stands.
    for (int r = 0; r < list.leaves().rowCount(); ++r)
        if (list.leaves().record(r).value(QStringLiteral("checknumber")).toString() == "110")
            issuedRow = r;
    ASSERT_GE(issuedRow, 0);
    {
        MessageAnswers answers({1});
        emit view.DBGrid_Checks->doubleClicked(list.leaves().index(issuedRow, 0));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("چک خام نیست.")});
        EXPECT_EQ(list.ModalResult, 0);
    }
    // The leaf after 110 is 111, the first blank one that matches the search.
    emit view.DBGrid_Checks->doubleClicked(list.leaves().index(issuedRow + 1, 0));
    EXPECT_EQ(list.ModalResult, 1);
    EXPECT_EQ(view.result(), 1);
    // The field that brought in the search text now returns the number picked, so the "11" given
    // above has been replaced.
    EXPECT_EQ(list.property("CheckNumberForSelect").toString(), "111");
    EXPECT_EQ(list.SerinumberForSelect, "12");
    EXPECT_EQ(list.idBankForSelect, bank);
    EXPECT_GT(list.idCheckForSelect, 0);
    // Outside pick mode a double click does nothing.
    TCheckque_Pardakhti_Checkbook_list_Frm plain;
    plain.FormShow();
    // Row 0 is used without any book in pick mode, so the call must end before it takes a leaf.
    plain.leafDoubleClick(0);
    EXPECT_EQ(plain.ModalResult, 0);
}

TEST_F(ChequeBookFormsTest, EditViewAndDeleteFromTheList)
{
    const int id = book(QStringLiteral("100"), 5);
    const int other = book(QStringLiteral("500"), 3);
    issue(other, QStringLiteral("501"));
    TCheckque_Pardakhti_Checkbook_list_Frm list;
    list.FormShow();
    ASSERT_EQ(list.books().rowCount(), 2);
    // The first book is current after FormShow, and its five leaves fill the lower grid.
    EXPECT_EQ(list.leaves().rowCount(), 5);
    list.tabChange(TCheckque_Pardakhti_Checkbook_list_Frm::IssuedChecks);
    EXPECT_EQ(list.leaves().rowCount(), 0);

    // A book with an issued leaf: its numbers and bank are closed, the description is saved.
    list.setCurrentBook(1);
    // The tab of issued cheques stays selected when the book changes, so the one row is leaf 501.
    EXPECT_EQ(list.leaves().rowCount(), 1);
    onEditor([](TCheckque_Pardakhti_Checkbook_Get_frmForm &f) {
        EXPECT_EQ(f.windowTitle(), " ویرایش دسته چک");
        for (const char *n : {"edt_CodeBank", "edt_seriNumber", "edt_CheckNumberStart", "edt_CountCheck", "btn_select_bank"})
            EXPECT_FALSE(f.named(QString::fromLatin1(n))->isEnabled()) << n;
        EXPECT_TRUE(f.named(QStringLiteral("edt_description"))->isEnabled());
        type(f, "edt_description", QStringLiteral("یک چک صادر شد"));
        save(f);
    });
    list.EditcheckBook_actExecute();
    EXPECT_EQ(editorsSeen, 1);
    // The grid is reloaded after the edit but stays on the edited book; otherwise the next action
    // would hit another one.
    EXPECT_EQ(list.currentBookId(), other);
    EXPECT_EQ(list.bookValue(QStringLiteral("description")).toString(), "یک چک صادر شد");
    EXPECT_EQ(events(448), 1);

    // View: save stays closed.
    onEditor([](TCheckque_Pardakhti_Checkbook_Get_frmForm &f) { EXPECT_FALSE(f.named(QStringLiteral("btn_save"))->isEnabled()); });
    list.ViewcheckBook_actExecute();
    EXPECT_EQ(editorsSeen, 2);

    // Delete: "خير" keeps it, the issued book is refused, the blank one goes.
    {
        // Answer 2 is "no", which ends the delete at the question.
        MessageAnswers answers({2});
        list.DeleteCheckBook_actExecute();
        EXPECT_EQ(books(), 2);
    }
    {
        // Two answers are needed: the first confirms the question, the second closes the message
        // that refuses the book.
        MessageAnswers answers({1, 1});
        list.DeleteCheckBook_actExecute();
        EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown("دسته چک دارای چک صادر شده است و قابل حذف نیست."));
        EXPECT_EQ(books(), 2);
    }
    list.setCurrentBook(0);
    ASSERT_EQ(list.currentBookId(), id);
    {
        MessageAnswers answers({1});
        list.DeleteCheckBook_actExecute();
    }
    EXPECT_EQ(books(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti WHERE idcheckbook = %1").arg(id)), 0);
    // One event for three attempts, as the declined and the refused delete are not logged.
    EXPECT_EQ(events(449), 1);
    EXPECT_EQ(list.books().rowCount(), 1);
}

TEST_F(ChequeBookFormsTest, TheMainWindowsCheckBookActionsOpenTheListUnderTheClassModel)
{
    const bool model = session().UseNewChequeModel;
    session().UseNewChequeModel = true;
    // Two action names lead to the same list while the class model is on.
    for (const char *name : {"Checkque_Par_checkbook_list", "List_DasteChek"}) {
        SCOPED_TRACE(name);
        // Reset in every round, or the second action would pass on the strength of the first.
        listSeen = false;
        onEditor([](TCheckque_Pardakhti_Checkbook_Get_frmForm &) {});
        const ActionRow *row = ActionTable::find(name);
        ASSERT_TRUE(row);
        Fmain->runAction(row->index);
        EXPECT_TRUE(listSeen);
        // There are no books here either, yet the editor stays closed, unlike when
        // ShowFormDateCheck is given a bank without books.
        EXPECT_EQ(editorsSeen, 0);
        EXPECT_TRUE(Checkque_Pardakhti_Checkbook_list_Frm.isNull());
    }
    // The session outlasts this test's own objects, so the setting goes back to what it was.
    session().UseNewChequeModel = model;
}

}
