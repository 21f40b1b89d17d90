// The company details form: data1/namefo.dat, the register's fall-backs, the modem's rows, the
// main window's name and colour, and a save refused before anything is written.
#include "core/Fmain.h"
#include "core/db/CompanyDetails.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/name_fosh.h"
#include "support/CompanyFixture.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>

using namespace kdtest;

namespace {

class CompanyDetailsForm : public CompanyTest {
protected:
    QString path() const { return BaseDir + "data1/namefo.dat"; }
    // A new form, as the start makes it, on what is stored now.
    Tname_fosh &open()
    {
        delete name_fosh;
        return *new Tname_fosh;
    }
    QByteArray file() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void exec(const QString &sql) { ASSERT_TRUE(QSqlQuery(mainConnection()).exec(sql)) << sql.toStdString(); }
};

}

TEST_F(CompanyDetailsForm, AFirstRunMakesTheFileAndFallsBackOnTheRegister)
{
    QFile::remove(path());
    exec("UPDATE hesab1.fo SET tel = '021-555', addres = 'تهران'");
    Fmain->setCompanyLabel("شرکت نمونه");
    Tname_fosh &form = open();
    EXPECT_EQ(file().size(), 804);
    EXPECT_EQ(form.Edit1->text(), "شرکت نمونه");
    EXPECT_EQ(form.Edit2->text(), "021-555");
    EXPECT_EQ(form.Edit3->text(), "تهران");
    EXPECT_EQ(form.Edit4->text(), "1");

    // Two active companies: the texts that stand for "not set".
    ASSERT_TRUE(insertRow(mainConnection(), "fo", {{"code", 2}, {"sharh", "دوم"}, {"act", "1"}}));
    Tname_fosh &again = open();
    EXPECT_EQ(again.Edit2->text(), "شماره تماس");
    EXPECT_EQ(again.Edit3->text(), "آدرس");
}

TEST_F(CompanyDetailsForm, SaveWritesTheFileTheWindowAndTheDiallingRows)
{
    Tname_fosh &form = open();
    form.show();
    form.Edit1->setText("بازرگاني كاور");
    form.Edit2->setText("0912");
    form.Edit4->setText("255");   // red, in blue-green-red order
    form.Edit5->setText("3");
    form.rb2->setChecked(true);
    Fmain->setCompanyLabel(QString());
    ASSERT_TRUE(form.Save());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(CompanyName, "بازرگاني كاور");
    EXPECT_EQ(Fmain->findChild<QLabel *>("n_fo")->text(), "بازرگاني كاور");
    EXPECT_EQ(Fmain->palette().color(QPalette::Window), QColor(255, 0, 0));
    Tname_fosh &reread = open();
    EXPECT_EQ(reread.Edit1->text(), "بازرگاني كاور");
    EXPECT_EQ(reread.Edit2->text(), "0912");
    EXPECT_EQ(reread.Edit4->text(), "1");   // the colour is kept from the file, not taken from the edit
    EXPECT_EQ(reread.Edit5->text(), "3");
    EXPECT_TRUE(reread.rb2->isChecked());
}

TEST_F(CompanyDetailsForm, ABadNumberOrAReadOnlyYearWritesNothing)
{
    Tname_fosh &form = open();
    const QByteArray before = file();
    form.show();
    form.Edit1->setText("تغيير");
    form.Edit5->setText("x");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(form.Save());
        EXPECT_EQ(answers.remaining(), 0);
    }
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(form.isVisible());

    form.Edit5->setText("2");
    session().FiscalYearReadOnly = true;
    EXPECT_FALSE(form.Save());
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(form.isVisible());
}

TEST(CompanyDetailsFile, TextsAreCutOnACharacterBoundary)
{
    const QString persian(150, QChar(0x0628));   // 300 bytes of UTF-8
    const QByteArray cut = CompanyDetails::fieldBytes(persian);
    EXPECT_EQ(cut.size(), 200);
    EXPECT_EQ(QString::fromUtf8(cut), QString(100, QChar(0x0628)));
    const QString mixed = "a" + persian;        // one byte, then two-byte letters
    EXPECT_EQ(CompanyDetails::fieldBytes(mixed).size(), 199);
}
