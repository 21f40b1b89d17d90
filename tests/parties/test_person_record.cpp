// The person record's pickers driven by keys: marketer and club introducer from the persons
// picker with addresses, the marketer's detail-2 number, and the city, province and job lists.
#include "PartiesFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "parties/Form2.h"
#include "parties/TForm2Form.h"
#include "parties/PersonDetailRows.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <tuple>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QPixmap>
#include <QTest>
#include <QAbstractButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kdtest;
namespace rowsOf = PersonDetailRows;

// Drives a shown TForm2Form with key presses and clicks, then checks the widgets and the TForm2
// record behind them. Dialogs are answered in code: answerPicks() stands in for the pickers and
// logs their requests, setModalHook() handles file and series dialogs, and MessageAnswers replies
// to message boxes. The record is created before the form that works on it, and the form is
// destroyed first. Pickers and modal hooks are registered globally, so they have to be removed
// before the objects they capture go away.
class PersonRecordTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // The 55 and 21 of group 3 return below as como and codgtaf of account 60, so person 8's
        // account agrees with his group.
        addGroups({{0, "کليه اشخاص"}, {3, "مشتريان", -1, 55, 21}});
        addPersons({{1, 3, "احمدی", "علی"}, {8, 3, "مهدوی", "رضا"}});
        // Person 8's detail account 60 holds detail-2 account 100 (number 7); 102 (number 9) floats.
        ASSERT_TRUE(add(Taf{.code = 60, .sharh = "مهدوی", .como = 55, .codgtaf = 21, .va = 1}));
        db_.exec("UPDATE hesab1.name_mo SET codetaf = 60 WHERE code = 8");
        // Two numbers are in play: cotaf2 is what gets typed (7), codetaf2 is the key it resolves
        // to (100). Because codtaf is 60, the account belongs to person 8.
        ASSERT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 102, .cotaf2 = 9, .sharh = "پروژه ب"}));
        for (const auto &[list, name] : {std::pair{"s", "تبریز"}, std::pair{"s", "تهران"}, std::pair{"9", "فارس"}, std::pair{"j", "معلم"}})
            ASSERT_TRUE(add(ListEntry{.va = list, .sharh = name}));
        onlyFlags({971});
        // Detail-2 numbers resolve for a person only while this permission is on; one test below
        // switches it off to show the refusal.
        CurrentUser.Taf2Person = true;
        CurrentUser.Taf2float = false;
        person = std::make_unique<TForm2>();
        person->CLS(20);
        form = std::make_unique<TForm2Form>(*person);
        form->show();
    }
    void TearDown() override
    {
        // The registered pickers capture this fixture by pointer, so leaving one behind would let
        // a later test call into a destroyed object.
        for (int kind : {PickKind::PersonWithAddress, PickKind::Detail2, PickKind::Classification})
            Pickers::removePicker(kind);
        // The form was built on the record, so it has to go first.
        form.reset();
        person.reset();
        PartiesTest::TearDown();
    }
    // A picker of `kind` that records its requests and gives `row` (nothing chosen when its code is empty).
    void answerPicks(int kind, PickedRow row)
    {
        // An empty code is how a test plays a cancelled picker; the request is still logged in
        // that case.
        row.chosen = !row.code.isEmpty();
        // Calling this again for the same kind changes the answer, which the tests use to switch
        // from a choice to a cancel. Requests of all kinds land in one list in the order they
        // come, so the expected sizes count across pickers.
        Pickers::registerPicker(kind, [this, row](const PickRequest &r) {
            requests.append(r);
            return row;
        });
    }
    // The focus leaving a list's box, as the window sees it.
    void leaveList(QComboBox *combo)
    {
        // The event is sent straight to the line edit inside the combo, so the handler runs
        // without another widget having to take the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(combo->lineEdit(), &out);
    }
    // Emits the signal by hand: the handler runs as if editing had ended, while the focus stays in
    // the box.
    void leave(QLineEdit *edit)
    {
        edit->setFocus();
        emit edit->editingFinished();
    }

    // The record's controls by name.
    QLineEdit *box(const char *name) const { return qobject_cast<QLineEdit *>(form->named(QString::fromLatin1(name))); }
    // The cast gives null when the named control is missing or of another type, so each helper
    // must be used with the control's real widget type.
    QLabel *shown(const char *name) const { return qobject_cast<QLabel *>(form->named(QString::fromLatin1(name))); }
    QComboBox *list(const char *name) const { return qobject_cast<QComboBox *>(form->named(QString::fromLatin1(name))); }
    QAbstractButton *button(const char *name) const { return qobject_cast<QAbstractButton *>(form->named(QString::fromLatin1(name))); }

    // Declared before the form so that default destruction, which runs in reverse order, also
    // drops the form first.
    std::unique_ptr<TForm2> person;
    std::unique_ptr<TForm2Form> form;
    QList<PickRequest> requests;
};

// The picker answers with person 8 throughout, so the later steps can use his account 60. The
// request count runs on through the test: two for the marketer, one for detail-2, one for the
// introducer.
TEST_F(PersonRecordTest, MarketerFromThePickerWithHisDetailTwoAccount)
{
    answerPicks(PickKind::PersonWithAddress, {.code = "8", .name = "رضا مهدوی"});
    TForm2Form &f = *form;
    TForm2 &c = *person;
    // "+" opens the picker without a search; a typed letter opens it on that letter.
    box("cod_n")->setFocus();
    QTest::keyClick(box("cod_n"), Qt::Key_Plus);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].search, QString());
    EXPECT_EQ(box("cod_n")->text(), "8");
    EXPECT_EQ(shown("n_dar")->text(), "رضا مهدوی");
    // Choosing a marketer moves the focus on to the percent box.
    EXPECT_EQ(f.focusWidget(), box("edtVisitorPercent"));
    // The box is emptied first so that the 8 found afterwards must come from the second pick. The
    // typed letter goes to the picker as its search and does not remain in the box.
    box("cod_n")->clear();
    box("cod_n")->setFocus();
    QTest::keyClicks(box("cod_n"), "m");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].search, "m");
    EXPECT_EQ(box("cod_n")->text(), "8");

    // The marketer's own detail-2 number adds its caption; another one is refused.
    box("Taf2V_edt")->setText("7");
    // Number 7 is looked up under the marketer's account 60, finds detail-2 account 100 and
    // appends its caption to the name.
    leave(box("Taf2V_edt"));
    EXPECT_EQ(shown("n_dar")->text(), "رضا مهدوی - پروژه الف");
    {
        MessageAnswers answers({1});
        // Number 9 exists, but its account 102 is not tied to account 60. The refusal empties the
        // box and takes the earlier caption off the name again.
        box("Taf2V_edt")->setText("9");
        leave(box("Taf2V_edt"));
        EXPECT_EQ(answers.texts(), QStringList{"کد تفصيلي وارد شده وجود ندارد"});
    }
    EXPECT_EQ(box("Taf2V_edt")->text(), "");
    EXPECT_EQ(shown("n_dar")->text(), "رضا مهدوی");
    // Letters do not go in; "+" opens the detail-2 picker for the marketer.
    box("Taf2V_edt")->setFocus();
    QTest::keyClicks(box("Taf2V_edt"), "x");
    EXPECT_EQ(box("Taf2V_edt")->text(), "");
    answerPicks(PickKind::Detail2, {.code = "7", .name = "پروژه الف"});
    QTest::keyClick(box("Taf2V_edt"), Qt::Key_Plus);
    ASSERT_EQ(requests.size(), 3);
    // The picker is told which marketer is chosen, here 8 from the cod_n box.
    EXPECT_EQ(requests[2].options.value("person").toInt(), 8);
    EXPECT_EQ(box("Taf2V_edt")->text(), "7");
    EXPECT_EQ(shown("n_dar")->text(), "رضا مهدوی - پروژه الف");
    EXPECT_EQ(c.entry().marketerTaf2, "7");

    // Ctrl+"=" in the club introducer opens the same picker.
    f.tabs->setCurrentIndex(1);
    // The person picker registered at the start still answers here, hence the same code and name
    // as for the marketer.
    box("codeMember")->setFocus();
    QTest::keyClick(box("codeMember"), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(requests.size(), 4);
    EXPECT_EQ(box("codeMember")->text(), "8");
    EXPECT_EQ(shown("NameMember")->text(), "رضا مهدوی");
}

// Each case pairs a combo and its button with the list number the picker must receive in its "tab"
// option: 2 for cities, 51 for provinces, 12 for jobs.
TEST_F(PersonRecordTest, CityProvinceAndJobFromTheirClassificationLists)
{
    TForm2Form &f = *form;
    struct Case {
        QComboBox *combo;
        QAbstractButton *button;
        int list;
        QString chosen;
    };
    const Case cases[] = {{list("Combo_shahr"), button("BitBtn2"), 2, "تهران"}, {list("Combo_shahr1"), button("ostan_btn"), 51, "فارس"},
                          {list("Combo_Shoghl"), button("SpeedButton_shoghl"), 12, "معلم"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        // Cleared per case, so that 1 and 2 below count this case's picker calls alone.
        requests.clear();
        answerPicks(PickKind::Classification, {.code = "1", .name = c.chosen});
        // Starts on page 0, so finding page 1 current at the end proves the form switched pages
        // itself.
        f.tabs->setCurrentIndex(0);
        c.combo->lineEdit()->setFocus();
        QTest::keyClick(c.combo->lineEdit(), Qt::Key_Plus);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].options.value("tab").toInt(), c.list);
        EXPECT_EQ(c.combo->currentText(), c.chosen);
        EXPECT_EQ(f.tabs->currentIndex(), 1);
        // Cancelled from the button: the old text stays.
        answerPicks(PickKind::Classification, {});
        // The second request proves the button did open the picker; the unchanged text proves the
        // cancelled answer was ignored.
        c.button->click();
        EXPECT_EQ(requests.size(), 2);
        EXPECT_EQ(c.combo->currentText(), c.chosen);
    }
    // Ctrl+"=" in the city list; the saved codes follow the chosen captions.
    answerPicks(PickKind::Classification, {.code = "1", .name = "تبریز"});
    list("Combo_shahr")->lineEdit()->setFocus();
    QTest::keyClick(list("Combo_shahr")->lineEdit(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(list("Combo_shahr")->currentText(), "تبریز");
    // The entry built for saving must carry the newly picked caption, not the one chosen earlier
    // in the loop.
    EXPECT_EQ(person->entry().city, "تبریز");
    f.resize(1100, 700);
    f.grab().save(QStringLiteral(KD_ARTIFACTS "/person_form_lists.png"));
}

// Two identifiers describe one list: the number goes to the picker and the kind is what
// tabaghehbandi stores in va. For the bank list these are 4 and "b".
TEST_F(PersonRecordTest, PayrollListsPickAndAddTheirClassifications)
{
    TForm2Form &f = *form;
    TForm2 &c = *person;
    // The payroll page is hidden until this box is ticked, and the combos below sit on it.
    button("pay_ch")->click();
    ASSERT_TRUE(f.tabs->isTabVisible(2));
    struct Case {
        const char *combo, *button;
        int list;
        const char *kind, *chosen, *typed, *question;
    };
    // These entries are added after the form was built, so a combo can offer them only if it reads
    // its list again.
    for (const auto &[kind, name] : {std::pair{"b", "ملی"}, std::pair{"o", "مرکزی"}, std::pair{"ء", "کارشناسی"}, std::pair{"،", "حسابداری"}})
        ASSERT_TRUE(add(ListEntry{.va = kind, .sharh = name}));
    const Case cases[] = {
        {"bank", "insbank", 4, "b", "ملی", "ملت", " اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "},
        {"SHOBE", "insshobe", 5, "o", "مرکزی", "بازار", " اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "},
        {"Salary_Grade_Education_CMB", "salary_grade_education_btn", 33, "ء", "کارشناسی", "دکتری",
         " اين مقطع تحصیلی وجود ندارد آيا اضافه شود؟ "},
        {"Salary_degree_Education_CMB", "salary_Degree_education_btn", 34, "،", "حسابداری", "ریاضی",
         " اين مدرک تحصیلی وجود ندارد آيا اضافه شود؟ "},
    };
    // Counts rows instead of testing for one, so a text added twice would fail as 2.
    const auto stored = [](const char *kind, const char *text) {
        return rows(QStringLiteral("SELECT count(*) FROM tabaghehbandi WHERE va = '%1' AND sharh = '%2'")
                        .arg(QString::fromUtf8(kind), QString::fromUtf8(text)));
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.combo);
        QComboBox *combo = list(k.combo);
        // "+" opens the classification picker on the list's number; the list is read again.
        requests.clear();
        answerPicks(PickKind::Classification, {.code = "1", .name = QString::fromUtf8(k.chosen)});
        f.tabs->setCurrentIndex(2);
        combo->lineEdit()->setFocus();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Plus);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].options.value("tab").toInt(), k.list);
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(k.chosen));
        // Checks the drop-down entries themselves, since an editable combo can show a text that
        // its list does not hold.
        EXPECT_NE(combo->findText(QString::fromUtf8(k.chosen)), -1);
        // Cancelled from the button: the text stays.
        answerPicks(PickKind::Classification, {});
        button(k.button)->click();
        EXPECT_EQ(requests.size(), 2);
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(k.chosen));

        // A text the kind lacks: "no" keeps it as typed and adds nothing; "بله" adds it.
        for (const int answer : {2, 1}) {
            // Answer 2 (no) has to come before 1 (yes): refusing first shows a count of 0, and
            // accepting then raises it to 1. The other way round, the text would already be in the
            // list and no question would appear.
            combo->setEditText(QString::fromUtf8(k.typed));
            MessageAnswers answers({answer});
            leaveList(combo);
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(k.question)});
            EXPECT_EQ(combo->currentText(), QString::fromUtf8(k.typed));
            EXPECT_EQ(stored(k.kind, k.typed), answer == 1 ? 1 : 0);
        }
        EXPECT_NE(combo->findText(QString::fromUtf8(k.typed)), -1);
        // A text the list holds asks nothing.
        MessageAnswers none;
        // The text typed last was just added, so leaving the box again must find it and stay
        // silent.
        leaveList(combo);
        EXPECT_TRUE(none.texts().isEmpty());
    }
    // The entry takes the typed texts that were added, not the ones picked before them.
    EXPECT_EQ(c.entry().pay.bank, "ملت");
    EXPECT_EQ(c.entry().pay.degree, "دکتری");
}

// Both pages share one choose button and one remove button; the current page decides whether
// path_emza or path_finger is changed.
TEST_F(PersonRecordTest, PayrollSignatureAndFingerprintEachOnTheirPage)
{
    TForm2Form &f = *form;
    TForm2 &c = *person;
    button("pay_ch")->click();
    f.tabs->setCurrentIndex(2);
    QPixmap pixmap(30, 30);
    pixmap.fill(Qt::darkGreen);
    const QString picture = QStringLiteral(KD_ARTIFACTS "/person_payroll_picture.png");
    ASSERT_TRUE(pixmap.save(picture));
    QString chosen = picture;
    setModalHook([&](QDialog &d) {
        // Casting to a reference throws if another kind of dialog opens, so an unexpected dialog
        // cannot pass as a file choice.
        dynamic_cast<QFileDialog &>(d).selectFile(chosen);
        return chosen.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
    });
    // The signature page first; then the fingerprint's.
    button("payrollPictureChoose")->click();
    EXPECT_EQ(c.path_emza, picture);
    EXPECT_TRUE(c.path_finger.isEmpty());
    EXPECT_FALSE(f.ImageEmza->pixmap().isNull());
    // From here the same button must fill the fingerprint, leaving the signature as it is.
    f.payrollPictureTabs->setCurrentIndex(1);
    button("payrollPictureChoose")->click();
    EXPECT_EQ(c.path_finger, picture);
    EXPECT_FALSE(f.ImageFinger->pixmap().isNull());
    // Removal takes the current page's picture only.
    button("payrollPictureRemove")->click();
    EXPECT_TRUE(c.path_finger.isEmpty());
    EXPECT_TRUE(f.ImageFinger->pixmap().isNull());
    EXPECT_EQ(c.path_emza, picture);
    EXPECT_EQ(c.entry().pay.underwrite, picture);
    EXPECT_TRUE(c.entry().pay.thumbprint.isEmpty());
    // The hook refers to the local variable chosen, so it must be gone before the test returns.
    clearModalHook();
    f.resize(1100, 700);
    f.grab().save(QStringLiteral(KD_ARTIFACTS "/person_form_payroll.png"));
}

// Number 7 resolves to key 100 for a credit row and for an opening row alike, as account 60 of
// person 8 holds it. Number 9 leads to the unattached account 102, so it gives the message and
// leaves the key at 0.
TEST_F(PersonRecordTest, CreditAndOpeningRowsResolveTheDetailTwoNumber)
{
    rowsOf::CreateDetailTBL(mainConnection(), "8", {});
    struct Case {
        int number;
        bool opening;
        int key;
        QString caption, message;
    };
    const Case cases[] = {{7, false, 100, "پروژه الف", ""}, {7, true, 100, "پروژه الف", ""},
                          {9, false, 0, "", "کد تفصيلي انتخاب شده صحيح نمي باشد"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        DetailRow r;
        r.va = c.opening ? rowsOf::kOpening : rowsOf::kCredit;
        r.tabaghehBandiId = c.number;
        // The rule returns its message, empty when the number is accepted, and writes the key and
        // caption into the row it is given. The row must therefore be checked after this call.
        EXPECT_EQ(rowsOf::detail2Rule(r, false, "8", c.opening), c.message);
        EXPECT_EQ(r.codetaf2, c.key);
        if (c.key) {
            EXPECT_EQ(r.kindText, c.caption);
        }
    }
    // Without the permission nothing resolves.
    CurrentUser.Taf2Person = false;
    // A fresh row with the number that resolved above: 7 is now refused, so the rule looks at the
    // permission on each call.
    DetailRow r;
    r.tabaghehBandiId = 7;
    EXPECT_EQ(rowsOf::detail2Rule(r, false, "8", false), "کد تفصيلي انتخاب شده صحيح نمي باشد");
}

// One hook serves all the dialogs here; changing the variable chosen between steps decides what
// the next dialog returns, and an empty path means it is cancelled.
TEST_F(PersonRecordTest, PictureChosenWithF7AndRemovedWithF8)
{
    TForm2Form &f = *form;
    TForm2 &c = *person;
    QPixmap pixmap(30, 30);
    pixmap.fill(Qt::blue);
    const QString picture = QStringLiteral(KD_ARTIFACTS "/person_record_picture.png");
    const QString notAPicture = QStringLiteral(KD_ARTIFACTS "/person_record_picture.txt");
    ASSERT_TRUE(pixmap.save(picture));
    {
        // The inner block closes the file, so its text is written out before the form tries to
        // read it as an image.
        QFile text(notAPicture);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("plain text");
    }
    QString chosen;
    setModalHook([&](QDialog &d) {
        auto &dialog = dynamic_cast<QFileDialog &>(d);
        dialog.selectFile(chosen);
        return chosen.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
    });
    chosen = picture;
    QTest::keyClick(box("editname"), Qt::Key_F7);
    EXPECT_EQ(c.path, picture);
    EXPECT_FALSE(f.Image1->pixmap().isNull());
    // Cancelled: the picture stays.
    chosen.clear();
    button("SpeedButton1")->click();
    EXPECT_EQ(c.path, picture);
    // Not a picture: nothing is shown or kept.
    chosen = notAPicture;
    // Unlike a cancel, an unreadable file also drops the earlier picture: the path was still set
    // before this key press and is empty after it.
    QTest::keyClick(box("editname"), Qt::Key_F7);
    EXPECT_TRUE(c.path.isEmpty());
    EXPECT_TRUE(f.Image1->pixmap().isNull());
    chosen = picture;
    // A picture is loaded again so that F8 has something to remove.
    button("SpeedButton1")->click();
    QTest::keyClick(box("editname"), Qt::Key_F8);
    EXPECT_TRUE(c.path.isEmpty());
    EXPECT_TRUE(f.Image1->pixmap().isNull());
    clearModalHook();
}

TEST_F(PersonRecordTest, InvoiceSeriesChosenFromTheSeriesList)
{
    // No series yet: the choice is refused with its message and the list stays open.
    setModalHook([](QDialog &d) {
        // The hook runs in place of the dialog's own loop, so it has to show the dialog itself;
        // without this the visibility check below could not hold.
        d.show();
        auto *grid = d.findChild<QTableWidget *>(QStringLiteral("tbl_master_DBG"));
        EXPECT_EQ(grid->rowCount(), 0);
        // Set up inside the hook because the message appears while the series list is still open.
        MessageAnswers answers({1});
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي سري فاکتوري ثبت نشده است")});
        EXPECT_TRUE(d.isVisible());
        // Escape closes the list without a choice, which is why the series box stays empty
        // afterwards.
        QTest::keyClick(grid, Qt::Key_Escape);
        return d.result();
    });
    box("edtseri")->setFocus();
    QTest::keyClick(box("edtseri"), Qt::Key_Plus);
    EXPECT_EQ(box("edtseri")->text(), "");

    for (const auto &[name, kind, number] : {std::tuple{"قالب بارکد", 1, "1"}, std::tuple{"شعبه مرکزی", 2, "101"}, std::tuple{"شعبه دوم", 2, "102"}})
        ASSERT_TRUE(insertRow(mainConnection(), "tbl_master", {{"name", name}, {"kind", kind}, {"number", number}}));
    int listed = 0;
    setModalHook([&](QDialog &d) {
        d.show();
        auto *grid = d.findChild<QTableWidget *>(QStringLiteral("tbl_master_DBG"));
        listed = grid->rowCount();
        EXPECT_EQ(grid->currentRow(), listed - 1);   // opens on the last series
        // Moves off the row the list opens on, so the result shows that the selected row is taken
        // and not the default one.
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Return);
        return d.result();
    });
    // The focus is parked on another button first, so finding it in the series box at the end
    // proves the choice moved it there.
    button("BitBtn1")->setFocus();
    button("btnseri")->click();
    clearModalHook();
    // Three rows were inserted, but the one of kind 1 is not a series, so two are listed.
    EXPECT_EQ(listed, 2);
    // The box receives 2, not the series number 101; the name goes to the label beside it.
    EXPECT_EQ(box("edtseri")->text(), "2");
    EXPECT_EQ(shown("lblseri")->text(), "شعبه مرکزی");
    EXPECT_EQ(form->focusWidget(), box("edtseri"));
}

// A load that fails leaves the form without the stored rows: saving then would replace them by
// nothing, so the save is refused until they load.
TEST_F(PersonRecordTest, AFailedLoadOfTheDetailRowsNeverWipesThemOnSave)
{
    addPhone(8, "09121112233");
    ASSERT_TRUE(add(PersonDetail{.idmaster = 8, .va = 4, .tabaghehbandiid = 0, .comment = "5000", .darfn = 0, .darfm = 0}));
    // Joins the stored rows into one text, sorted by va, so a lost, changed or added row shows up
    // in a single comparison.
    const QString stored = "SELECT string_agg(va || ':' || coalesce(comment, ''), ',' ORDER BY va) FROM hesab1.detailtbl WHERE idmaster = 8";
    const QString before = db_.scalar(stored).toString();
    // Pins the starting rows exactly; comparing two empty results later would prove nothing.
    ASSERT_EQ(before, "0:09121112233,4:5000");

    TForm2 &c = *person;
    // Loading the detail rows needs the kol table, so renaming it makes the load fail while
    // detailtbl keeps its rows.
    db_.exec("ALTER TABLE hesab1.kol RENAME TO kol_away");
    c.loadPerson(8);
    // Restored before the save, so the database would accept it and the refusal has to come from
    // the failure remembered by the record.
    db_.exec("ALTER TABLE hesab1.kol_away RENAME TO kol");
    EXPECT_FALSE(c.detailRowsLoaded());
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(c.SavePerson());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       "کاربر گرامي تلفن ها، اعتبار و مانده اول دوره اين شخص خوانده نشد؛ براي اينکه "
                                       "اطلاعات ثبت شده از بين نرود ثبت انجام نمي شود")});
    }
    // The phone and the credit of 5000 must be exactly as they were before the refused save.
    EXPECT_EQ(db_.scalar(stored).toString(), before);

    // Loaded again, the form holds the stored rows and may save them back.
    c.loadPerson(8);
    // A successful load lifts the block. One row of each kind shows that the failed attempt left
    // no duplicates in the working rows.
    EXPECT_TRUE(c.detailRowsLoaded());
    ASSERT_EQ(rowsOf::rows(mainConnection(), 0).size(), 1);
    EXPECT_EQ(rowsOf::rows(mainConnection(), 0).first().comment, "09121112233");
    EXPECT_EQ(rowsOf::rows(mainConnection(), 4).size(), 1);
}
