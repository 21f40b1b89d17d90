// What the main window shows once a user has logged in.
#include "RibbonFixture.h"
#include "support/Builders.h"

#include "core/db/CurrentUser.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "support/MessageAnswers.h"

#include <QImage>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace kdtest;

namespace {

// Saves a 48x48 image of one flat colour in the directory and returns its path. The format follows
// from the name's extension, and the file lasts only as long as the QTemporaryDir.
QString pictureFile(const QTemporaryDir &dir, const char *name, QColor colour)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = dir.filePath(QString::fromLatin1(name));
    image.save(file);
    return file;
}

// Since the test pictures are one flat colour, a single pixel tells which of them the label holds.
QColor shownColour(const QLabel *label) { return label->pixmap().toImage().pixelColor(10, 10); }

}

// Built on CompanyTest rather than RibbonTest, so grantAll() does not replace the user's flags;
// the tests here set up database rows and log in again.
class AfterLoginTest : public CompanyTest {};

TEST_F(AfterLoginTest, DatesUserLabelsAndTheCompanyQuery)
{
    EXPECT_EQ(Fmain->date_n->text(), solar::today());
    EXPECT_EQ(Fmain->Lbl_Date_En->text(), Clock::today().toString("yyyy/MM/dd"));
    EXPECT_EQ(Fmain->n_user->text(), "کاربر 1");
    EXPECT_EQ(Fmain->s_user->text().trimmed(), "کاربر");
    ASSERT_EQ(Fmain->qryfo->rowCount(), 1);
    EXPECT_EQ(Fmain->qryfo->record(0).value("sharh").toString(), "شرکت 1");
    EXPECT_EQ(Fmain->qryfo->record(0).value("currentuser").toString(), "کاربر 1");
    EXPECT_EQ(Fmain->qryfo->record(0).value("currentdateshamsi").toString(), solar::today());

    // The baseline: no province name before the list entries exist and the company row points to
    // them.
    EXPECT_TRUE(Fmain->qryfo->record(0).value("nameostan").isNull());

    // The company's province and city by name, from the company's lists of kinds "9" and "s".
    EXPECT_TRUE(add(ListEntry{.va = "9", .sharh = "اصفهان", .code = 9001, .parent = -1}));
    EXPECT_TRUE(add(ListEntry{.va = "s", .sharh = "کاشان", .code = 9002, .parent = -1}));
    // A second entry of kind "9" that the company does not use, so a look-up by kind alone could
    // give the wrong province.
    EXPECT_TRUE(add(ListEntry{.va = "9", .sharh = "یزد", .code = 9003, .parent = -1}));
    execSql("UPDATE hesab1.fo SET ostan = 9001, shahr = 9002 WHERE act = '1'");
    // A blank name shows as the user's number, on the window and in the query.
    execSql("UPDATE hesab1.userk SET nameuser = '' WHERE codeuser = 1");
    // The window and the query are checked only after a new login, which picks up the rows changed
    // above.
    ASSERT_TRUE(logInWithoutForm(1));
    EXPECT_EQ(Fmain->qryfo->record(0).value("nameostan").toString(), "اصفهان");
    EXPECT_EQ(Fmain->qryfo->record(0).value("nameshahr").toString(), "کاشان");
    EXPECT_EQ(Fmain->n_user->text(), "کاربر شماره 1");
    EXPECT_EQ(Fmain->qryfo->record(0).value("currentuser").toString(), "کاربر شماره 1");
}

TEST_F(AfterLoginTest, UserPictureOrCompanyLogo)
{
    QTemporaryDir dir;
    const QString face = pictureFile(dir, "face.png", Qt::red);
    const QString logo = pictureFile(dir, "logo.png", Qt::blue);
    execSql(QString("UPDATE hesab1.userk SET pic = '%1' WHERE codeuser = 1").arg(face));
    execSql(QString("UPDATE hesab1.fo SET arm = '%1' WHERE act = '1'").arg(logo));
    struct Case { char f244, f245; QColor shown; };
    // Flag 244 decides: at '0' with 245 at '1' the user's red picture shows, at '1' the blue logo
    // does, whatever 245 holds.
    for (const Case &c : {Case{'0', '1', Qt::red}, Case{'1', '0', Qt::blue}, Case{'1', '1', Qt::blue}}) {
        QString flags(1000, '1');
        // Flags count from 1 and the string from 0, so flag 244 sits at index 243.
        flags[244 - 1] = QChar(c.f244);
        flags[245 - 1] = QChar(c.f245);
        execSql(QString("UPDATE hesab1.userk SET vauser = '%1' WHERE codeuser = 1").arg(flags));
        ASSERT_TRUE(logInWithoutForm(1));
        EXPECT_EQ(shownColour(Fmain->Image2), c.shown) << c.f244 << c.f245;
    }
    // A picture file that is gone clears it.
    QFile::remove(logo);
    // The last case left both flags at '1', so the logo is still the one wanted. The user's own
    // picture file still exists, so an empty label also proves that it is not used instead.
    ASSERT_TRUE(logInWithoutForm(1));
    EXPECT_TRUE(Fmain->Image2->pixmap().isNull());
}

TEST_F(AfterLoginTest, AnEndedFiscalYearIsToldAtLogin)
{
    const QString ended = "کاربر گرامي تاريخ پايان دوره مالي فعال گذشته است، براي اينکه امکان ثبت اطلاعات داشته باشيد بايد تاريخ پايان دوره مالي را اصلاح کنيد.";
    // The end date is a solar one, long past, and 0 in show_message_end_time leaves the message
    // on.
    execSql("UPDATE hesab1.fo SET enddate = '1400/12/29', show_message_end_time = 0 WHERE code = 1");
    {
        MessageAnswers answers({2});  // "عدم نمایش پیغام"
        ASSERT_TRUE(logInWithoutForm(1));
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts()[0].simplified(), MessageAnswers::asShown(ended).simplified());
    }
    // Not shown again once asked not to.
    ASSERT_TRUE(logInWithoutForm(1));
}
