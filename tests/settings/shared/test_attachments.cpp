// Pictures and files attached to records: the routines over orderpic, the list and attachment
// controllers driven unseen, a page scanned from SANE's test backend, another workstation deleting
// the row being edited, and the list's window.
#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "platform/Scanner.h"
#include "settings/shared/ScanGet.h"
#include "settings/shared/ScanList.h"
#include "settings/shared/ScanListForm.h"
#include "settings/shared/ScanStore.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace kdtest;

namespace {

// The same number is written out by hand in the scan_browse query and in the registry arguments
// below, so a change here has to be made there too.
constexpr int kVoucher = 302;
// Save shows this text when the form has no file to register: nothing was chosen, or the stored
// picture was cleared.
const QString kNothing = QStringLiteral("عکسي براي ثبت وجود ندارد");

// Fixture giving each test its own folder with one real picture and one file that is not a
// picture. The helpers either go through the routines, as the forms do, or read orderpic directly
// to see what was really stored.
class Attachments : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs without
        // its files.
        ASSERT_TRUE(dir_.isValid());
        picture_ = dir_.filePath(QStringLiteral("page.png"));
        // It has to be a real, decodable image, because tests check that the edit form and the big
        // view load it.
        QImage page(40, 30, QImage::Format_RGB32);
        page.fill(Qt::darkCyan);
        ASSERT_TRUE(page.save(picture_));
        pdf_ = dir_.filePath(QStringLiteral("contract.pdf"));
        QFile f(pdf_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Just a header and an end mark: the tests use its path and the fact that it does not load
        // as a picture, never its pages.
        f.write("%PDF-1.4\n%%EOF\n");
    }
    // The session outlives a single test, so a read-only flag left on would make saves in later
    // tests do nothing.
    void TearDown() override { session().FiscalYearReadOnly = false; }
    // The list of voucher `number` as its caller opens it.
    void open(TScan_List_FRM &list, int number = 7, bool buttons = true)
    {
        // The list holds the rows found while opening; a row added afterwards through add() needs
        // reload() before the list can show it.
        list.open(kVoucher, number, QStringLiteral("بایگانی اسناد"), buttons);
        list.FormShow();
    }
    int rows(const QString &where = QStringLiteral("true"))
    {
        // The condition is pasted in as SQL. Without one the count covers every record, not just
        // voucher 7.
        return db_.scalar(QStringLiteral("SELECT count(*) FROM hesab1.orderpic WHERE ") + where).toInt();
    }
    QString stored(const QString &column, int id)
    {
        // The column may be any SQL expression, such as length(comment), and the result comes back
        // as text, so numbers are compared as "50".
        return db_.scalar(QStringLiteral("SELECT %1 FROM hesab1.orderpic WHERE id = %2").arg(column).arg(id)).toString();
    }
    // Adds a row through the routine, as a saved attachment.
    int add(const QString &path, int number = 7, const QString &comment = QStringLiteral("برگ اول"))
    {
        QString error;
        const int id = ScanStore::insert(mainConnection(), {.status = kVoucher, .orderId = number, .image = path,
                                                            .comment = comment, .date = QStringLiteral("1403/02/01")}, &error);
        // A non-fatal check, because GoogleTest's fatal assertions can't be used in a function
        // that returns a value.
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }
    // The attachment form's sub-document answered by `fill`.
    static void answering(TScan_List_FRM &list, std::function<void(TScan_Get_FRM &)> fill)
    {
        // The handler keeps its own copy of fill, but what fill captures by reference must still
        // be alive when the list opens the form.
        list.answerSubs([fill](const QString &className, QObject &sub) {
            if (className != QLatin1String("TScan_Get_FRM"))
                return false;
            auto &get = static_cast<TScan_Get_FRM &>(sub);
            fill(get);
            // The list is told what the form itself decided, so a Save that was refused counts as
            // a cancelled form.
            return get.accepted;
        });
    }
    QTemporaryDir dir_;
    QString picture_, pdf_;
};

}

TEST_F(Attachments, RoutinesStoreFindEditAndDeleteRowsOfOneRecord)
{
    const int first = add(picture_);
    // A row of another record, which must stay out of voucher 7's list and survive the delete at
    // the end.
    add(pdf_, 8);
    // A comment is cut to its 50 letters.
    const int second = add(pdf_, 7, QString(60, QChar(0x0628)));
    // Sixty letters go in and fifty come back. The letter takes two bytes in UTF-8, so a cut by
    // bytes would give another count.
    EXPECT_EQ(stored("length(comment)", second), "50");
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT id, image FROM scan_browse(302, 7)"));
    QStringList images;
    while (q.next())
        images << q.value(1).toString();
    // Rows come back in the order they were added, and the row of number 8 is not among them.
    EXPECT_EQ(images, QStringList({picture_, pdf_}));

    // The edit takes a new path; a row that is gone is refused and nothing changes.
    struct Case {
        int id;
        QString image, refusal;
    };
    // An empty refusal means the update succeeded. Three rows exist at this point, so first + 100
    // is an id that none of them has.
    const QList<Case> cases{{first, pdf_, {}}, {first + 100, picture_, QStringLiteral(" آي دي معتبر نيست")}};
    for (const Case &c : cases) {
        const QString refusal = ScanStore::update(mainConnection(), c.id, {.status = kVoucher, .orderId = 7, .image = c.image,
                                                                           .comment = QStringLiteral("ويرايش")});
        EXPECT_EQ(refusal, c.refusal) << c.id;
    }
    EXPECT_EQ(stored("image", first), pdf_);
    // Both cases send the same comment, so a count of one shows that the refused update wrote
    // nothing.
    EXPECT_EQ(rows("comment = 'ويرايش'"), 1);
    QString error;
    ASSERT_TRUE(ScanStore::remove(mainConnection(), first, &error)) << error.toStdString();
    EXPECT_EQ(rows(), 2);
}

TEST_F(Attachments, NewAttachmentNeedsAFileAndTakesTheChosenOne)
{
    TScan_List_FRM list;
    open(list);
    MessageAnswers answers({1});
    // Nothing chosen: refused, the form stays open; then a PDF by path, with no picture shown.
    answering(list, [&](TScan_Get_FRM &get) {
        // The form's index is 1 for a new attachment and 2 for an edit.
        EXPECT_EQ(get.index, 1);
        // Ten characters, as in 1403/02/01: four for the year, two each for month and day, and two
        // slashes.
        EXPECT_EQ(get.date.size(), 10);
        get.Save();
        EXPECT_FALSE(get.closed);
        get.fileChosen(pdf_);
        EXPECT_TRUE(get.picture.isNull());
        get.comment = QStringLiteral("قرارداد");
        get.Save();
    });
    list.newClick();
    // One message for two Save calls: the first was refused, the second went through silently on
    // the same open form.
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kNothing}));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.row, 0);
    EXPECT_EQ(list.field("image").toString(), pdf_);
    EXPECT_EQ(list.field("comment").toString(), QStringLiteral("قرارداد"));
    // Status and number come from the arguments the list was opened with; the handler never sets
    // them.
    EXPECT_EQ(list.field("status").toInt(), kVoucher);
    EXPECT_EQ(list.field("orderid").toInt(), 7);
}

TEST_F(Attachments, EditKeepsTheStoredFileRefusesAClearedPictureAndTakesANewFile)
{
    const int id = add(picture_);
    // A second row gives the cursor somewhere wrong to land, so the later check that it returns to
    // the edited row means something.
    add(pdf_);
    TScan_List_FRM list;
    open(list);
    list.setCurrentRow(0);
    MessageAnswers answers({1});
    answering(list, [&](TScan_Get_FRM &get) {
        EXPECT_EQ(get.index, 2);
        EXPECT_EQ(get.comment, QStringLiteral("برگ اول"));
        EXPECT_FALSE(get.picture.isNull()) << "the stored picture is loaded";
        get.clearPicture();
        // Clearing differs from leaving the picture alone: after a clear Save demands a new file,
        // while an untouched picture keeps its stored path, as the second edit below shows.
        EXPECT_EQ(get.clear, 100);
        get.Save();
        EXPECT_FALSE(get.closed);
        // A new file chosen after the clear is stored.
        get.fileChosen(pdf_);
        get.Save();
    });
    list.editClick();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kNothing}));
    EXPECT_EQ(stored("image", id), pdf_);
    EXPECT_EQ(list.field("id").toInt(), id) << "the cursor returns to the edited row";

    // Nothing chosen: the stored path stays, the comment changes.
    answering(list, [&](TScan_Get_FRM &get) {
        get.comment = QStringLiteral("دوم");
        get.Save();
    });
    // The same row is edited again without moving the cursor, which relies on the first edit
    // having left it there.
    list.editClick();
    EXPECT_EQ(stored("image", id), pdf_);
    EXPECT_EQ(stored("comment", id), QStringLiteral("دوم"));
}

TEST_F(Attachments, AnotherWorkstationDeletingTheEditedRowIsReportedAndTheFormStaysOpen)
{
    const int id = add(picture_);
    // A separate connection plays the other workstation, so the delete does not pass through the
    // connection the forms use.
    QSqlDatabase other = db_.connect(QStringLiteral("attachments_other"));
    TScan_List_FRM list;
    open(list);
    MessageAnswers answers({1});
    answering(list, [&](TScan_Get_FRM &get) {
        QSqlQuery q(other);
        // The row goes while the form is already open on it, so Save is the first to meet the
        // missing id. A failed assertion here leaves the lambda, not the test.
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM hesab1.orderpic WHERE id = %1").arg(id)));
        get.comment = QStringLiteral("دير");
        get.Save();
        EXPECT_FALSE(get.closed);
    });
    list.editClick();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral(" آي دي معتبر نيست")}));
    EXPECT_EQ(rows(), 0);
    // The list held one row when opened. It is read again even though the form was not accepted,
    // so the vanished row disappears from view.
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(Attachments, DeleteAsksAndLeavesTheFileOnDisk)
{
    add(picture_);
    const int second = add(pdf_);
    add(picture_);
    TScan_List_FRM list;
    open(list);
    list.setCurrentRow(1);
    {
        // The inner block ends this set of answers before the next one is made for the second try.
        MessageAnswers answers({2});   // "no"
        list.deleteClick();
    }
    EXPECT_EQ(rows(), 3);
    MessageAnswers answers({1});
    list.deleteClick();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("آيا مطمئن به حذف مي باشيد؟")}));
    EXPECT_EQ(rows(QStringLiteral("id = %1").arg(second)), 0);
    EXPECT_TRUE(QFile::exists(pdf_));
    // Rows 0, 1 and 2 become 0 and 1: the old row 2 moves up and is now the current one.
    EXPECT_EQ(list.row, 1) << "the cursor stays on the same row number";
}

TEST_F(Attachments, ReadOnlyYearAndCallerWithoutSaveChangeNothing)
{
    add(picture_);
    struct Case {
        const char *what;
        bool readOnly, buttons;
    };
    // Each case blocks by one cause alone. In the read-only year the button stays enabled and the
    // click does nothing; with the caller's save disabled the button itself is greyed. Showing is
    // possible in both.
    for (const Case &c : {Case{"read-only year", true, true}, Case{"caller's save disabled", false, false}}) {
        session().FiscalYearReadOnly = c.readOnly;
        TScan_List_FRM list;
        open(list, 7, c.buttons);
        bool opened = false;
        // The assignment is intended: any form that opens is noted and accepted at once.
        list.answerSubs([&](const QString &, QObject &) { return opened = true; });
        list.newClick();
        list.deleteClick();
        EXPECT_FALSE(opened) << c.what;
        EXPECT_EQ(rows(), 1) << c.what;
        EXPECT_EQ(list.enabled("BitBtn1"), c.buttons) << c.what;
        EXPECT_TRUE(list.enabled("Show_BTN")) << c.what;
    }
    // F2 of the attachment form saves nothing in a read-only year.
    session().FiscalYearReadOnly = true;
    TScan_Get_FRM get;
    get.ScanStatus = kVoucher, get.ScanOrderID = 7;
    // A valid file is chosen first, so the refusal can't come from a missing picture.
    get.pictureChosen(picture_);
    get.Save();
    EXPECT_FALSE(get.closed);
    EXPECT_EQ(rows(), 1);
}

TEST_F(Attachments, ShowRefusesAnEmptyListAndAMissingFileAndOpensOtherFilesOutside)
{
    TScan_List_FRM list;
    open(list);
    QStringList outside;
    // Takes the place of the outside program: it notes the path and reports success, so nothing is
    // started.
    TScan_List_FRM::openOutside = [&](const QString &path) {
        outside << path;
        return true;
    };
    QStringList bigViews;
    list.answerSubs([&](const QString &className, QObject &sub) {
        bigViews << className;
        // For this class name the list hands over a ScanPicture, not an attachment form, so the
        // cast holds for the big view alone.
        EXPECT_FALSE(static_cast<ScanPicture &>(sub).image.isNull());
        return true;
    });
    {
        MessageAnswers answers({1});
        list.showClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("عکسي براي نمايش وجود ندارد")}));
    }
    // This file is never created. The insert accepts the path anyway; its absence shows up when
    // the row is opened.
    add(dir_.filePath(QStringLiteral("gone.jpg")));
    add(pdf_);
    add(picture_);
    list.reload();
    {
        MessageAnswers answers({1});
        list.showClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("عکس در مسیر ثبت شده وجود ندارد..")}));
    }
    list.setCurrentRow(1);
    list.showClick();
    list.setCurrentRow(2);
    list.showClick();
    // Row 1, the PDF, went outside and row 2, the PNG, to the big view. Row 0 reached neither,
    // having ended at the message.
    EXPECT_EQ(outside, QStringList{pdf_});
    EXPECT_EQ(bigViews, QStringList{QStringLiteral("Tshow_pic_big_frm")});
}

TEST_F(Attachments, ADocumentNameTypedIsAddedAfterTheQuestionAndStoredByCode)
{
    TScan_Get_FRM get;
    get.ScanStatus = kVoucher, get.ScanOrderID = 9;
    get.FormShow();
    get.sanadName = QStringLiteral("فاکتور خريد");
    {
        MessageAnswers answers({2});
        get.sanadNameExit();
        EXPECT_EQ(get.focused, QStringLiteral("sanadName")) << "declined: the box keeps the focus";
    }
    // Emptied by hand, so that the next check sees whether the accepted answer sets the focus
    // again.
    get.focused.clear();
    MessageAnswers answers({1});
    get.sanadNameExit();
    EXPECT_TRUE(get.focused.isEmpty());
    EXPECT_TRUE(get.names.contains(get.sanadName));
    // Known now: leaving again asks nothing.
    get.sanadNameExit();
    EXPECT_EQ(answers.seen().size(), 1);
    get.pictureChosen(picture_);
    get.Save();
    ASSERT_TRUE(get.closed);
    const int code = db_.scalar("SELECT code FROM hesab1.tabaghehbandi WHERE va = '+' AND sharh = 'فاکتور خريد'").toInt();
    // A name that was not found would read as 0, and the comparison below could then match an
    // empty typesanad, so a real code is required first.
    EXPECT_GT(code, 0);
    EXPECT_EQ(db_.scalar("SELECT typesanad FROM hesab1.orderpic WHERE orderid = 9").toInt(), code);

    // Editing shows the name of the stored code.
    TScan_List_FRM list;
    open(list, 9);
    // prepareEdit fills a form from the current row without showing it, so the loaded values can
    // be checked directly.
    TScan_Get_FRM edit;
    list.prepareEdit(edit);
    EXPECT_EQ(edit.sanadName, QStringLiteral("فاکتور خريد"));
}

TEST_F(Attachments, AScannedPageIsSavedAsJpegAndBmpAndRegisteredByItsPath)
{
    // SANE sees its test backend alone.
    QTemporaryDir config;
    QFile dll(config.filePath(QStringLiteral("dll.conf")));
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    // dll.conf lists the backends SANE loads. With "test" alone, no scanner attached to the
    // machine can change the result.
    dll.write("test\n");
    dll.close();
    // Has to be set before the first scan, since SANE looks up its configuration folder through
    // this variable.
    qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());

    TScan_List_FRM list;
    open(list);
    // The source list cancelled: nothing scanned, nothing stored.
    int choices = 0;
    list.answerSubs([&](const QString &className, QObject &) {
        EXPECT_EQ(className, QStringLiteral("TScanSourceChoice"));
        ++choices;
        return false;
    });
    list.scanClick();
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(rows(), 0);

    const QString jpeg = dir_.filePath(QStringLiteral("scan.jpg")), bmp = dir_.filePath(QStringLiteral("scan"));
    QSize scanned;
    list.answerSubs([&](const QString &className, QObject &sub) {
        if (className == QLatin1String("TScanSourceChoice")) {
            auto &choice = static_cast<ScanSourceChoice &>(sub);
            EXPECT_FALSE(choice.sources.isEmpty());
            // There is no break, so the last match wins: with test:0 and test:1 at places 0 and 1,
            // chosen becomes 1.
            for (int i = 0; i < choice.sources.size(); ++i)
                if (choice.sources.at(i).name.startsWith(QLatin1String("test")))
                    choice.chosen = i;
            return choice.chosen >= 0;
        }
        auto &get = static_cast<TScan_Get_FRM &>(sub);
        EXPECT_EQ(get.index, 1);
        scanned = get.picture.size();
        EXPECT_FALSE(get.picture.isNull());
        {
            // A scanned page has no file yet.
            MessageAnswers answers({1});
            // Save registers a path, not pixels, so a page that is visible but not yet written to
            // disk is refused like an empty form.
            get.Save();
            EXPECT_FALSE(get.closed);
        }
        EXPECT_TRUE(get.savePicture(jpeg));
        // Saved second on purpose for the checks below: Path follows the latest save, so the row
        // registers the BMP and not the JPEG.
        EXPECT_TRUE(get.savePicture(bmp));   // no suffix: a BMP
        EXPECT_EQ(get.Path, bmp + QStringLiteral(".bmp"));
        get.Save();
        return get.accepted;
    });
    list.scanClick();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.field("image").toString(), bmp + QStringLiteral(".bmp"));
    // An image that fails to load also has an empty size, so without this check the size
    // comparisons below could pass on nothing.
    ASSERT_FALSE(scanned.isEmpty());

    // The JPEG read back by libjpeg's own tool, the BMP by Qt: one page, one size.
    QProcess djpeg;
    // A decoder outside Qt reads the file, so the JPEG is not judged by Qt alone. The program must
    // be installed, or the wait below fails.
    djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), jpeg});
    ASSERT_TRUE(djpeg.waitForFinished(20000));
    ASSERT_EQ(djpeg.exitCode(), 0) << djpeg.readAllStandardError().toStdString();
    QImage fromJpeg;
    ASSERT_TRUE(fromJpeg.loadFromData(djpeg.readAllStandardOutput(), "PPM"));
    EXPECT_EQ(fromJpeg.size(), scanned);
    EXPECT_EQ(QImage(bmp + QStringLiteral(".bmp")).size(), scanned);
    EXPECT_EQ(QImage(jpeg).size(), scanned);
}

TEST_F(Attachments, WithoutTheScannerLibraryTheScanSaysTheDriverIsMissing)
{
    // A library name that cannot be loaded stands for a machine without the driver. The setting is
    // shared, so the real name is put back at the end for later tests.
    Scanner::setLibrary(QStringLiteral("kd-no-such-sane"));
    TScan_List_FRM list;
    open(list);
    MessageAnswers answers({1});
    list.scanClick();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("درايور اسکنر نصب نشده است")}));
    Scanner::setLibrary(QStringLiteral("sane"));
}

TEST_F(Attachments, TheListWindowByKeys)
{
    add(picture_);
    add(pdf_, 7, QStringLiteral("قرارداد فروش"));
    // Opened through the registry as the voucher opens it.
    bool openedList = false;
    // The hook answers in place of a user, so the modal dialog ends at once instead of waiting for
    // input.
    setModalHook([&](QDialog &d) {
        auto *shown = qobject_cast<TScan_List_FRMForm *>(&d);
        if (shown) {
            openedList = true;
            EXPECT_EQ(shown->controller.ScanStatus, kVoucher);
            EXPECT_EQ(shown->controller.ScanOrderID, 7);
            EXPECT_TRUE(shown->controller.buttons);
        }
        return int(QDialog::Rejected);
    });
    // The registry passes text, and the form turns it into values: "302" and "7" become numbers,
    // "1" becomes true.
    FormRegistry::openModal(QStringLiteral("TScan_List_FRM"), {{QStringLiteral("kind"), QStringLiteral("302")},
                                                              {QStringLiteral("number"), QStringLiteral("7")},
                                                              {QStringLiteral("caption"), QStringLiteral("بایگانی اسناد")},
                                                              {QStringLiteral("buttons"), QStringLiteral("1")}});
    EXPECT_TRUE(openedList);
    // The hook refers to a local variable and would also catch the dialogs opened further down.
    clearModalHook();

    TScan_List_FRM list;
    open(list);
    TScan_List_FRMForm view(list);
    view.show();
    // Key presses go to the active window, so this comes before F2 is pressed.
    activate(view);
    view.refresh();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("بایگانی اسناد"));
    EXPECT_EQ(view.grid->model()->rowCount(), 2);
    bool openedNew = false;
    setModalHook([&](QDialog &d) {
        // The dialog is recognised by its object name, which lacks the leading T of the class
        // name.
        openedNew = d.objectName() == QLatin1String("Scan_Get_FRM");
        return int(QDialog::Rejected);
    });
    press(Qt::Key_F2);
    EXPECT_TRUE(openedNew);
    clearModalHook();
    // The save fails if the artifacts folder does not exist, and the test fails with it.
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/attachments_list.png")));

    TScan_Get_FRM get;
    list.setCurrentRow(0);
    // The view draws from its controller, so the controller is filled before the window is built
    // and shown.
    list.prepareEdit(get);
    TScan_Get_FRMForm getView(get);
    getView.show();
    getView.refresh();
    ASSERT_TRUE(getView.grab().save(QStringLiteral(KD_ARTIFACTS "/attachment_form.png")));
}
