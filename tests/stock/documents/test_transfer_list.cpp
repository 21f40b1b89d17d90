// The transfer notes list: an empty list's messages, a new note and a review through the editor,
// the guards of an edit and a delete (voucher, production part, weighbridge, serials, motorcycles),
// the delete of the last note giving its number again, the weighbridge receipts released to their
// earlier state, older notes read back, the filter's cases, a second workstation taking the note
// into a voucher while the delete's question is asked, and the ribbon's two actions.
#include "TransferFixture.h"
#include "core/ActionTable.h"
#include "core/FmainActions.h"
#include "core/ui/FormRegistry.h"
#include "stock/documents/TransferRegistration.h"
#include "stock/documents/haventegal.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Shared steps of the list's tests. saved() stores its note through the editor, so header, stock
// rows and event row come from the real save and the tests add by SQL just what another part of
// the program would have written. shownCodes() gives the rows' numbers in their displayed order,
// so one comparison covers both which notes are listed and how they are sorted. locate() chooses
// the row the list's buttons will act on.
class TransferList : public TransferTest {
protected:
    // A stored note of one line of goods 1 from warehouse 1 to 2; its number.
    int saved(double quantity = 1, const QString &date = QStringLiteral("1402/02/10"), const QString &sharh = QStringLiteral("انتقال"))
    {
        // The number is read from lblcode after the save, as the editor holds kUnsaved there until
        // then. The check is an EXPECT because ASSERT needs a function returning void; if the save
        // is refused the caller still gets a value, and the failure is reported here.
        Note n;
        fill(n, date, sharh);
        enter(n, 1, quantity, 1, 2);
        n.BitBtn2Click();
        EXPECT_TRUE(n.closed);
        return n.lblcode.toInt();
    }
    QList<int> shownCodes(const Thaventegal &l)
    {
        QList<int> out;
        for (const Thaventegal::Row &r : l.rows)
            out << r.Code;
        return out;
    }
    void locate(Thaventegal &l, int code)
    {
        // A number that is not listed leaves current where it was, so a test that needs a certain
        // row has to load the list first.
        for (int i = 0; i < l.rows.size(); ++i)
            if (l.rows[i].Code == code)
                l.current = i;
    }
};

}

TEST_F(TransferList, AnEmptyListSaysThereIsNothingAndANewNoteComesBackAsItsLastRow)
{
    Thaventegal list;
    list.FormShow();
    EXPECT_EQ(list.caption, "حواله انتقالي به انبارها");
    EXPECT_TRUE(list.rows.isEmpty());
    // One answer for each of the six messages: review, edit, delete, then printMenu three times.
    // The texts are compared in that order, so changing the order of the calls means changing the
    // expected list too.
    MessageAnswers answers({1, 1, 1, 1, 1, 1});
    list.BitBtn13Click();
    list.BitBtn3Click();
    list.BitBtn5Click();
    // The button's name serves the enabled check alone; printMenu() is the same call in each
    // round, which is why its message is expected three times.
    for (const char *button : {"BitBtn11", "BitBtn4", "report_btn"}) {
        EXPECT_TRUE(list.enabled(QString::fromLatin1(button)));
        list.printMenu();
    }
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{
                                   QStringLiteral("سندي براي بازبيني وجود ندارد"), QStringLiteral("سندي براي اصلاح وجود ندارد"),
                                   QStringLiteral("سندي براي حذف وجود ندارد"), QStringLiteral("اطلاعاتي ثبت نشده است"),
                                   QStringLiteral("اطلاعاتي ثبت نشده است"), QStringLiteral("اطلاعاتي ثبت نشده است")}));
    // F2: the editor of a new note, today's date, the Excel import shown; saved, it is the last row.
    list.editorShown = [this](Tentegalan &e) {
        EXPECT_EQ(e.lblcode, Tentegalan::kUnsaved);
        EXPECT_TRUE(e.va);
        EXPECT_TRUE(e.ExcelInputShown);
        EXPECT_TRUE(e.enabled(QStringLiteral("BitBtn2")));
        // While the editor is open entegalan points to it, and after BitBtn2Click of the list
        // returns it must be null again. Both ends are tested, here inside the hook and below
        // after the call.
        EXPECT_EQ(entegalan.data(), &e);
        fill(e);
        enter(e, 2, 3, 1, 3);
        e.BitBtn2Click();
    };
    list.BitBtn2Click();
    EXPECT_TRUE(list.va);
    ASSERT_EQ(shownCodes(list), QList<int>{1});
    EXPECT_EQ(list.current, 0);
    EXPECT_EQ(list.rows[0].Sharh, "انتقال");
    EXPECT_TRUE(entegalan.isNull());
    // Without the right to add, F2 does nothing.
    setFlag(326, false);
    // The hook is replaced by one that fails the test if it runs. Without that the earlier hook
    // would quietly enter and save a second note.
    list.editorShown = [](Tentegalan &) { ADD_FAILURE() << "no editor without the right"; };
    list.BitBtn2Click();
}

TEST_F(TransferList, GuardsOfAnEditAndADeleteEachRefuseWithTheirMessage)
{
    const int code = saved();
    struct Case {
        const char *what;
        const char *setup;
        const char *undo;
        // A null edit message means the edit is not guarded in that case: the editor must open,
        // and the delete's message is then the single one expected.
        const char *edit;
        const char *remove;
    };
    const QList<Case> cases = {
        {"in a voucher", "UPDATE entegalanbar SET numsanad = 5", "UPDATE entegalanbar SET numsanad = NULL",
         "حواله سند دارد. قابل اصلاح نیست", "حواله سند دارد. قابل حذف نیست"},
        {"made by a production part", "INSERT INTO tolid_part_main (havaleenbarcode) VALUES (%1)", "DELETE FROM tolid_part_main",
         "این حواله از طریق تولید پارت اضافه شده است و قابل اصلاح نیست.", "این حواله از طریق تولید پارت اضافه شده است و قابل حذف نیست."},
        {"made by a weighbridge receipt", "INSERT INTO baskolv2master (statustabdil, havalecode) VALUES (3, %1)", "DELETE FROM baskolv2master",
         nullptr, "شما مجاز به حذف حواله ای که از باسکول ثبت شده است، نیستید."},
        {"with serials", "INSERT INTO serial_master (numfact, va_fact) VALUES (%1, 'e')", "DELETE FROM serial_master", nullptr,
         "حواله دارای کالای سریال دار است و قابل حذف نیست."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A setup without %1 passes through arg() with its text unchanged, so the voucher case can
        // share this line with those that need the note's number.
        sql(QString::fromLatin1(c.setup).arg(code));
        // A new list for each case, loaded after the setup, so the rows it works on were read with
        // the guard's condition already stored.
        Thaventegal list;
        list.FormShow();
        // A review opens whatever the note carries, its save and goods buttons off.
        bool reviewed = false;
        list.editorShown = [&](Tentegalan &e) {
            reviewed = true;
            EXPECT_FALSE(e.enabled(QStringLiteral("BitBtn2")));
            EXPECT_FALSE(e.enabled(QStringLiteral("SpeedButton1")));
            EXPECT_FALSE(e.va);
            // The fields are goods, quantity, source and destination warehouse, then the two
            // warehouse names. The note from saved() moves 1 of goods 1 from warehouse 1 to 2,
            // hence 1|1|1|2 before the names.
            EXPECT_EQ(linesOf(e), QStringList{"1|1|1|2|انبار مرکزی|انبار شمال"});
            EXPECT_TRUE(e.FormCloseQuery());   // nothing asked
        };
        list.BitBtn13Click();
        EXPECT_TRUE(reviewed);
        QStringList expected;
        if (c.edit)
            expected << QString::fromUtf8(c.edit);
        expected << QString::fromUtf8(c.remove);
        // Where only the delete is guarded the edit opens; the delete is refused before its question.
        MessageAnswers answers(QList<int>(expected.size(), 1));
        bool edited = false;
        list.editorShown = [&](Tentegalan &) { edited = true; };
        list.BitBtn3Click();
        list.BitBtn5Click();
        EXPECT_EQ(edited, c.edit == nullptr);
        // The whole list of texts is compared, not just the refusal. A delete that asked its
        // question first would add a text and fail here, even if it went on to refuse.
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(expected));
        EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 1);
        // One line is two stock rows, E going out and e coming in. Both must still be there after
        // the refused delete, as well as the header.
        EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE numfk = ? AND va IN ('E', 'e')", {code}), 2);
        // All cases share one stored note, so the condition is taken away again; left in place, it
        // could answer for the next case's guard with its own message.
        sql(QString::fromLatin1(c.undo));
    }
}

TEST_F(TransferList, DeletingTheLastNoteGivesItsNumberAgainAndReleasesItsWeighbridgeReceipts)
{
    // The three notes get the numbers 1, 2 and 3, and the SQL below relies on that when it writes
    // 3 and 2 into havalecode.
    for (int i = 0; i < 3; ++i)
        saved();
    // Note 3 came from two weighbridge receipts, one that had a purchase invoice; another receipt
    // belongs to note 2.
    sql("INSERT INTO baskolv2master (id, statustabdil, havalecode, codefactor) VALUES (1, 3, 3, 0), (2, -3, 3, 40), (3, 3, 3, 70), "
        "(4, 3, 2, 0)");
    sql("INSERT INTO baskolv2listpalet (id, vaznpalet) VALUES (1, 10)");
    // Both detail rows belong to receipt 1, so the panel's figures can come from no other receipt.
    // One of the two has ismergekala 1, the other 0, and the note is still expected to count as
    // merged.
    sql("INSERT INTO baskolv2details (idmaster, vaznkhales, vazncnc, idpalet, ismergekala) VALUES (1, 100, 5, 1, 1), (1, 20, 0, NULL, 0)");
    Thaventegal list;
    list.FormShow();
    EXPECT_EQ(shownCodes(list), (QList<int>{1, 2, 3}));
    // The weighbridge panel of the note: the first receipt's weight less its pallets.
    Tentegalan e;
    // LoadNote fills an editor directly, without showing it, so the panel's fields can be read
    // with no hook and no button pressed.
    ASSERT_TRUE(list.LoadNote(e, 3));
    EXPECT_TRUE(e.BaskolV2PanelShown);
    EXPECT_EQ(e.BaskolV2Vaznkol, "115");
    EXPECT_EQ(e.BaskolV2ShResid, "1");
    EXPECT_TRUE(e.mergProduct);
    EXPECT_TRUE(e.chkForoshShown);
    EXPECT_FALSE(e.chkKharidShown);

    setFlag(1332, true);
    // The delete works on the current row. Note 3 is chosen because it is the last one, which lets
    // the test see its number given out again.
    locate(list, 3);
    MessageAnswers answers({1});
    list.BitBtn5Click();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("از حذف كردن حواله جاري مطمئن هستيد ؟")}));
    EXPECT_EQ(shownCodes(list), (QList<int>{1, 2}));
    // Three rows had the indexes 0 to 2; with note 3 gone the selection has to fall back to index
    // 1, the last row left, and not point past the end.
    EXPECT_EQ(list.current, 1);
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE numfk = 3 AND va IN ('E', 'e')"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE eventcode = 68 AND numsanad = 3"), 1);
    // Back to what they were before the transfer: open, purchased, sold; the other note's untouched.
    EXPECT_EQ(value("SELECT string_agg(statustabdil || '/' || havalecode, ',' ORDER BY id) FROM baskolv2master").toString(),
              "0/0,1/0,2/0,3/2");
    // With notes 1 and 2 left the next number is 3 again. This new note 3 is also counted in the
    // total of three at the end of the test.
    EXPECT_EQ(saved(), 3);
    // Answered No: nothing goes.
    list.load();
    // The note just saved came from an editor of its own, not from this list, so the list is
    // loaded again before a row is chosen.
    locate(list, 1);
    MessageAnswers no({2});
    list.BitBtn5Click();
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 3);
}

TEST_F(TransferList, OlderNotesAreReadBackWithTheirDestinationsAndSecondQuantities)
{
    // Note 7 of an older version: no line numbers; note 8 numbered, its second line stored without one.
    sql("INSERT INTO entegalanbar (code, codanbars, codanbarv, date1, sharh) VALUES (7, 1, 2, '1401/12/01', 'قديمي'), "
        "(8, 1, 2, '1402/01/05', 'جديد')");
    // Note 7 stores its incoming rows in the opposite order to its outgoing ones: out 5 then 2, in
    // 2 to warehouse 3 then 5 to warehouse 2. Pairing by position would send the 5 to warehouse 3;
    // the expected lines join 5 with warehouse 2 and 2 with warehouse 3. In note 8 the first pair
    // shares line number 1, and the second, having none, must still find its partner through goods
    // 2.
    sql("INSERT INTO kardex_an (va, numfk, codekala, codanbar, megv, megs, radifkardex, date1) VALUES "
        "('E', 7, 1, 1, 0, 5, NULL, '1401/12/01'), ('E', 7, 1, 1, 0, 2, NULL, '1401/12/01'), "
        "('e', 7, 1, 3, 2, 0, NULL, '1401/12/01'), ('e', 7, 1, 2, 5, 0, NULL, '1401/12/01'), "
        "('E', 8, 1, 1, 0, 4, 1, '1402/01/05'), ('E', 8, 2, 1, 0, 1, NULL, '1402/01/05'), "
        "('e', 8, 1, 2, 4, 0, 1, '1402/01/05'), ('e', 8, 2, 3, 1, 0, NULL, '1402/01/05')");
    // The second-unit pair carries radifkardex 1, so its quantity 3 belongs to the first line of
    // note 8. The second line has no pair and is expected to read as 0, not as empty.
    sql("INSERT INTO kartex (numsanad, noesanad, codekala, megv, megs, radifkardex) VALUES (8, 'b', 1, 3, 0, 1), (8, 'B', 1, 0, 3, 1)");
    Thaventegal list;
    list.FormShow();
    Tentegalan older, numbered;
    ASSERT_TRUE(list.LoadNote(older, 7));
    EXPECT_EQ(linesOf(older), (QStringList{"1|5|1|2|انبار مرکزی|انبار شمال", "1|2|1|3|انبار مرکزی|انبار جنوب"}));
    EXPECT_EQ(older.edit_date, "1401/12/01");
    EXPECT_EQ(older.Edit6, "قديمي");
    ASSERT_TRUE(list.LoadNote(numbered, 8));
    EXPECT_EQ(linesOf(numbered), (QStringList{"1|4|1|2|انبار مرکزی|انبار شمال", "2|1|1|3|انبار مرکزی|انبار جنوب"}));
    EXPECT_EQ(numbered.lines().value(0).meg2, "3");
    EXPECT_EQ(numbered.lines().value(1).meg2, "0");
    // The stock shown leaves the note's own rows out.
    EXPECT_EQ(numbered.lines().value(0).mogod_fanbar, 10 - 5 - 2);
}

TEST_F(TransferList, TheFilterNarrowsTheRowsAndARangeTheWrongWayRoundKeepsThePreviousOne)
{
    // Notes 1, 2 and 3 in this order. The third description contains the whole of the second, so a
    // search for the second's word has to find both, which an exact comparison would not.
    saved(1, "1402/02/01", "اول");
    saved(1, "1402/03/01", "دوم");
    saved(1, "1402/03/15", "سوم دوم");
    Thaventegal list;
    list.FormShow();
    struct Case {
        const char *what;
        std::function<void(Thaventegal &)> set;
        QList<int> shown;
        QStringList messages;
    };
    // The date range from 1402/02/15 to 1402/03/10 leaves note 2 alone: note 1 is dated 02/01,
    // before it, and note 3 is dated 03/15, after it. The number range 2 to 3 includes both of its
    // ends.
    const QList<Case> cases = {
        {"number", [](Thaventegal &l) { l.Edit1 = "2"; l.Edit1Change(); }, {2}, {}},
        {"not a number while searching numbers", [](Thaventegal &l) { l.Edit1 = "x"; l.Edit1Change(); }, {1, 2, 3}, {}},
        {"description", [](Thaventegal &l) { l.ComboBox1 = 1; l.ComboBox1Change(); l.Edit1 = "دوم"; l.Edit1Change(); }, {2, 3}, {}},
        {"date text", [](Thaventegal &l) { l.ComboBox1 = 2; l.ComboBox1Change(); l.Edit1 = "/03/"; l.Edit1Change(); }, {2, 3}, {}},
        {"date range", [](Thaventegal &l) { l.Ch1 = true; l.date1 = "1402/02/15"; l.date2 = "1402/03/10"; l.Ch1Click(); }, {2}, {}},
        {"number range", [](Thaventegal &l) { l.Ch2 = true; l.g1 = "2"; l.g2 = "3"; l.Ch2Click(); }, {2, 3}, {}},
        {"dates the wrong way round", [](Thaventegal &l) {
             // A valid number range first narrows the list to note 1. The wrong dates that follow
             // must leave that one row, which tells keeping the previous result apart from showing
             // everything or nothing.
             l.Ch2 = true; l.g1 = "1"; l.g2 = "1"; l.Ch2Click();
             l.Ch1 = true; l.date1 = "1402/03/10"; l.date2 = "1402/02/15"; l.Ch1Click();
         }, {1}, {QStringLiteral("محدوده تاريخ صحيح نمي باشد")}},
        {"numbers the wrong way round", [](Thaventegal &l) { l.Ch2 = true; l.g1 = "3"; l.g2 = "2"; l.Ch2Click(); }, {1, 2, 3},
         {QStringLiteral("محدوده صحيح نمي باشد")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The reset has to bring all rows back by itself. The case before the last ends with just
        // note 1 shown, and the last one expects 1, 2 and 3 to be what its wrong range keeps.
        list.Ch1 = list.Ch2 = false;
        list.ComboBox1 = 0;
        list.ComboBox1Change();
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        c.set(list);
        EXPECT_EQ(shownCodes(list), c.shown);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
    }
    // This looks at the state left by the last case of the table, the wrong number range, which
    // puts the focus on its upper bound. A case added after it would change what is seen here.
    EXPECT_EQ(list.focused, "g2");
    // Sorted by the description's title.
    list.Ch1 = list.Ch2 = false;
    list.FilterList();
    // Numbers, dates and descriptions were stored rising together, so the order stays 1, 2, 3 for
    // both columns sorted.
    list.sortBy(2);
    EXPECT_EQ(shownCodes(list), (QList<int>{1, 2, 3}));
    list.sortBy(1);
    EXPECT_EQ(shownCodes(list), (QList<int>{1, 2, 3}));
}

TEST_F(TransferList, ANoteTakenIntoAVoucherWhileTheDeleteIsAskedStays)
{
    const int code = saved();
    // The tables of the test are in the connection's current schema. A second connection does not
    // share that setting, so its search_path is set to the same schema before it can reach the
    // note.
    const QString schema = value("SELECT current_schema()").toString();
    QSqlDatabase other = db_.connect(QStringLiteral("other-workstation"));
    QSqlQuery o(other);
    ASSERT_TRUE(o.exec(QStringLiteral("SET search_path TO %1, public").arg(schema)));
    Thaventegal list;
    list.FormShow();
    MessageAnswers answers({1, 1});
    // The hook runs while a message is open, after the list has made its first checks and before
    // it has its answer. The word tested for is in the delete's question, so the refusal that
    // follows does not trigger the update again.
    answers.whileAsked([&](const FarsiMessageHook::Request &r) {
        if (r.text.contains(QStringLiteral("مطمئن")))
            EXPECT_TRUE(o.exec(QStringLiteral("UPDATE entegalanbar SET numsanad = 9 WHERE code = %1").arg(code)));
    });
    list.BitBtn5Click();
    EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(QStringLiteral("حواله سند دارد. قابل حذف نیست")));
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM kardex_an WHERE numfk = ? AND va IN ('E', 'e')", {code}), 2);
    // The refused delete must also leave the list showing the voucher number 9 that the other
    // connection wrote, since the row had been read before it existed.
    EXPECT_EQ(list.rows.value(0).numsanad.toInt(), 9);
}

TEST_F(TransferList, MotorcycleTransfersAreListedApartAndDeletedWithTheirMotorcyclesBack)
{
    session().SoftwareCode = "1484";
    const int plain = saved();
    // Both notes are saved in the same way. What makes the second a motorcycle note is the rows
    // stored for it in haveleenteghalanbarmotor.
    const int motor = saved();
    sql(QStringLiteral("INSERT INTO motor (code, codk, coda) VALUES (70, 1, 2), (71, 1, 2)"));
    // The two motorcycles come from different warehouses, 70 from 1 and 71 from 3, and both are
    // now in 2. The delete must therefore take each one's own anbarfrom, giving 70/1 and 71/3 at
    // the end.
    sql(QStringLiteral("INSERT INTO haveleenteghalanbarmotor (idhavale, codemotor, anbarfrom, anbarto, meg, radifkardex) VALUES "
                       "(%1, 70, 1, 2, 1, 1), (%1, 71, 3, 2, 1, 1)").arg(motor));
    Thaventegal ordinary, motors;
    // Set before FormShow, because both the caption and the choice of rows depend on it.
    motors.is_motor = true;
    ordinary.FormShow();
    motors.FormShow();
    EXPECT_EQ(shownCodes(ordinary), QList<int>{plain});
    EXPECT_EQ(shownCodes(motors), QList<int>{motor});
    EXPECT_EQ(motors.caption, "حواله انتقالي به انبارها موتورسیکلت");
    // A new or changed motorcycle note needs the motorcycle picker, which is not there yet.
    EXPECT_FALSE(motors.enabled(QStringLiteral("BitBtn2")));
    EXPECT_FALSE(motors.enabled(QStringLiteral("BitBtn3")));
    // A sold motorcycle keeps the note; one moved on by another note too.
    sql("UPDATE motor SET codf = 900 WHERE code = 71");
    {
        MessageAnswers answers({1});
        motors.BitBtn5Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral(
                                       "حواله دارای کالایی است که موتور فروخته شده دارد. کد موتور: 71")}));
    }
    // The motorcycle is no longer sold but stands in warehouse 3, while the note brought it to 2.
    // That difference is what the delete must take as a later transfer.
    sql("UPDATE motor SET codf = NULL, coda = 3 WHERE code = 71");
    {
        MessageAnswers answers({1});
        motors.BitBtn5Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("برای کد موتور  71 حواله انتقالی دیگری ثبت شده است.")}));
    }
    sql("UPDATE motor SET coda = 2 WHERE code = 71");
    MessageAnswers answers({1});
    motors.BitBtn5Click();
    EXPECT_TRUE(motors.rows.isEmpty());
    EXPECT_EQ(value("SELECT string_agg(code || '/' || coda, ',' ORDER BY code) FROM motor").toString(), "70/1,71/3");
    EXPECT_EQ(count("SELECT count(*) FROM haveleenteghalanbarmotor"), 0);
    // The motorcycle pairs of a note come back with it.
    sql(QStringLiteral("INSERT INTO haveleenteghalanbarmotor (idhavale, codemotor, anbarfrom, anbarto, meg, radifkardex) VALUES "
                       "(%1, 70, 1, 2, 1, 1)").arg(plain));
    Tentegalan e;
    motors.load();
    ASSERT_TRUE(motors.LoadNote(e, plain));
    EXPECT_EQ(value("SELECT string_agg(id || '/' || code_motor, ',') FROM tmp_select_motor").toString(), "1/70");
}

TEST_F(TransferList, TheRibbonsTwoActionsOpenTheListInTheirModes)
{
    // The registration comes first, since the form is looked up in the registry by the class named
    // in the action's row.
    registerTransferNotes();
    for (const char *name : {"havale_enteghali_anbar", "motor_haveleh"}) {
        const ActionRow *row = ActionTable::find(name);
        ASSERT_TRUE(row);
        EXPECT_TRUE(TFmainActions::targetAvailable(*row)) << name;
        const FormRegistry::Entry *entry = FormRegistry::byClass(QString::fromLatin1(row->formClass));
        ASSERT_TRUE(entry);
        Thaventegal list;
        // The two actions differ here through their setup text: parsed and applied to a plain
        // list, it must turn is_motor on for the motorcycle action and leave it off for the other.
        // The name is wrapped in QByteArray so that the texts are compared and not the pointers.
        entry->prepareController(list, FormRegistry::parseSetup(QString::fromUtf8(row->setup)));
        EXPECT_EQ(list.is_motor, QByteArray(name) == "motor_haveleh") << name;
    }
}
