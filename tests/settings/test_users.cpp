// The users form driven through its fields and buttons, against the registry's userk.
#include "SettingsFixture.h"
#include "core/db/CurrentUser.h"
#include "core/ui/ModalHook.h"
#include "core/db/Permissions.h"
#include "core/db/PasswordHash.h"
#include "settings/pas.h"
#include "settings/UserStore.h"
#include "core/db/Connections.h"
#include "settings/user.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {
const QString kLastAdmin = "کاربر گرامي ، حداقل يک کاربر فعال بايد به بخش کاربران دسترسي داشته باشد";

// An administrator: the first thousand flags and the password change (1356).
QString adminFlags()
{
    QString f(2000, '0');
    f.replace(0, 1000, QString(1000, '1'));
    f[1356 - 1] = '1';
    return f;
}

// A message as the box shows it may carry an inserted line break.
QString plain(const QString &shown) { return QString(shown).remove(QRegularExpression("\\s")); }

struct UsersRun {
    TestDatabase db{Contents::Company};
    QList<int> codes;
    std::unique_ptr<RunningProgram> program;
    std::unique_ptr<Tuser> form;
    explicit UsersRun(QList<UserSpec> users)
    {
        users.prepend({"مدیر", "admin-pw", adminFlags()});
        codes = addUsers(db, users);
        program = std::make_unique<RunningProgram>(db);
        typeLogin("مدیر", "admin-pw");
        form = std::make_unique<Tuser>();
        form->tabs->setCurrentIndex(2);
    }
    QVariant value(const QString &sql) const { return db.scalar(sql); }
    void select(int code) const
    {
        for (int r = 0; r < form->grid->model()->rowCount(); ++r)
            if (form->grid->model()->index(r, 0).data().toInt() == code)
                form->grid->setCurrentIndex(form->grid->model()->index(r, 0));
    }
};

}

TEST(Users, CreateEditCopyPasswordDeleteRoundTrips)
{
    UsersRun s({});
    Tuser &f = *s.form;

    // New user through the fields; one operation switched off with Space.
    f.btnNew->click();
    typeText(f.edtName, "رضا");
    typeText(f.edtTitle, "حسابدار");
    QTest::keyClicks(f.edtPass, "r-pass");
    QTest::keyClicks(f.edtRepeat, "r-pass");
    f.edtSearch->setText("ویرایش سقف اعتبار");
    ASSERT_EQ(f.opsList->rowCount(), 1);
    f.opsList->setCurrentCell(0, 0);
    const bool before = f.opsList->item(0, 2)->text() == "فعال";
    QTest::keyClick(f.opsList, Qt::Key_Space);
    EXPECT_NE(f.opsList->item(0, 2)->text() == "فعال", before);
    f.btnSave->click();
    const int reza = s.value("SELECT codeuser FROM hesab1.userk WHERE nameuser = 'رضا'").toInt();
    ASSERT_GT(reza, 0);
    EXPECT_EQ(s.value(QString("SELECT semat FROM hesab1.userk WHERE codeuser = %1").arg(reza)).toString(), "حسابدار");
    const QString flags = s.value(QString("SELECT vauser FROM hesab1.userk WHERE codeuser = %1").arg(reza)).toString();
    EXPECT_EQ(flags.size(), 2000);
    EXPECT_EQ(flags[77 - 1] == '1', !before);
    EXPECT_TRUE(PasswordHash::check("r-pass", s.value(QString("SELECT pass FROM hesab1.userk WHERE codeuser = %1").arg(reza)).toString()));

    // Edit: the statuses read back as saved; the title changes.
    s.select(reza);
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    f.edtSearch->setText("ویرایش سقف اعتبار");
    EXPECT_EQ(f.opsList->item(0, 2)->text() == "فعال", !before);
    f.edtTitle->clear();
    typeText(f.edtTitle, "مدیر مالی");
    f.btnSave->click();
    EXPECT_EQ(s.value(QString("SELECT semat FROM hesab1.userk WHERE codeuser = %1").arg(reza)).toString(), "مدیر مالی");
    EXPECT_EQ(s.value(QString("SELECT vauser FROM hesab1.userk WHERE codeuser = %1").arg(reza)).toString(), flags);

    // Copy: a new user with the same flags and a password of its own (it may equal another's).
    s.select(reza);
    f.btnCopy->click();
    typeText(f.edtName, "سینا");
    QTest::keyClicks(f.edtPass, "r-pass");
    QTest::keyClicks(f.edtRepeat, "r-pass");
    f.btnSave->click();
    EXPECT_EQ(s.value("SELECT vauser FROM hesab1.userk WHERE nameuser = 'سینا'").toString(), flags);

    // Password change: current, new, repeat asked in turn.
    s.select(reza);
    QStringList typed{"wrong", "r-pass", "0", "new-pass", "new-pass"};
    setModalHook([&](QDialog &d) {
        auto *input = qobject_cast<QInputDialog *>(&d);
        EXPECT_TRUE(input);
        if (!input || typed.isEmpty())
            return int(QDialog::Rejected);
        input->setTextValue(typed.takeFirst());
        return int(QDialog::Accepted);
    });
    {
        MessageAnswers answers({1, 1});
        f.btnPassword->click();
        EXPECT_EQ(answers.texts(), (QStringList{"کلمه عبور فعلی اشتباه می باشد", "کلمه عبور خالی یا صفر نمی تواند باشد"}));
    }
    clearModalHook();
    const QString stored = s.value(QString("SELECT pass FROM hesab1.userk WHERE codeuser = %1").arg(reza)).toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::check("new-pass", stored));

    // Delete after both questions.
    s.select(reza);
    {
        MessageAnswers answers({1, 1});
        f.btnDelete->click();
        EXPECT_EQ(answers.texts(), (QStringList{"آيا ميخواهيد کاربر فوق را حذف نمائيد ؟", "آيا مطمئن هستيد از حذف اين کاربر ؟"}));
    }
    EXPECT_EQ(s.value(QString("SELECT count(*) FROM hesab1.userk WHERE codeuser = %1").arg(reza)).toInt(), 0);
}

TEST(Users, NewUserRefusals)
{
    struct Case { const char *name, *pass, *repeat, *ip; QString message; };
    const Case cases[] = {
        {"نیما", "", "", "", "کاربر گرامی شما نمی توانید کلمه رمز 0 یا خالی انتخاب کنید"},
        {"نیما", "00", "00", "", "کاربر گرامی شما نمی توانید کلمه رمز 0 یا خالی انتخاب کنید"},
        {"", "abc", "abc", "", "نام كاربر را وارد كنيد"},
        {"نیما", "abc", "abd", "", "دو کلمه رمز با هم همخواني ندارد"},
        {"نیما", "abc", "abc", "256.1.1.1", "آی پی وارد شده اشتباه می باشد"},
    };
    UsersRun s({});
    for (const Case &c : cases) {
        s.form->btnNew->click();
        typeText(s.form->edtName, c.name);
        QTest::keyClicks(s.form->edtPass, c.pass);
        QTest::keyClicks(s.form->edtRepeat, c.repeat);
        QTest::keyClicks(s.form->edtIp, c.ip);
        MessageAnswers answers({1});
        EXPECT_FALSE(s.form->save());
        EXPECT_EQ(plain(answers.texts().value(0)), plain(c.message));
        s.form->backToListForTests();
    }
    for (const char *ip : {"192.168.1.10", "10.0.0.1"})
        EXPECT_TRUE(Tuser::IsValidIpAddress(ip)) << ip;
    for (const char *ip : {"192.168.1", "1..2.3", "256.1.1.1", "1.2.3.", ".1.2.3.4", "1.2.3.4.5.6.7.8.9"})
        EXPECT_FALSE(Tuser::IsValidIpAddress(ip)) << ip;
}

TEST(Users, TheLastAdministratorIsProtected)
{
    // The seeded first user is an administrator too: make it inactive, so "مدیر" is the last.
    UsersRun s({});
    s.db.exec("UPDATE hesab1.userk SET enable = 1 WHERE codeuser = 1");
    Tuser &f = *s.form;
    // Stripping the users right from oneself.
    s.select(s.codes[0]);
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    f.specialFlags[119]->setChecked(false);
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save());
        EXPECT_EQ(plain(answers.texts().value(0)), plain(kLastAdmin));
    }
    f.specialFlags[119]->setChecked(true);
    f.chkInactive->setChecked(true);
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save());
        EXPECT_EQ(plain(answers.texts().value(0)), plain(kLastAdmin));
    }
    f.backToListForTests();
    // Deleting the last administrator, from the tab that lists every user.
    f.tabs->setCurrentIndex(2);
    s.select(s.codes[0]);
    {
        MessageAnswers answers({1, 1, 1});
        f.btnDelete->click();
        EXPECT_EQ(plain(answers.texts().value(2)), plain(kLastAdmin));
    }
    EXPECT_EQ(s.value(QString("SELECT vauser FROM hesab1.userk WHERE codeuser = %1").arg(s.codes[0])).toString(), adminFlags());
}

// A save writes back every flag the form does not show as it was stored; flag 639 has its choice.
TEST(Users, AnUnchangedSaveKeepsEveryStoredFlag)
{
    UsersRun s({{"نرگس", "n-pw", QString(2000, '1')}});
    Tuser &f = *s.form;
    const QString query = QString("SELECT vauser FROM hesab1.userk WHERE codeuser = %1").arg(s.codes[1]);
    s.select(s.codes[1]);
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    EXPECT_TRUE(f.rbSerialSimilar->isChecked());
    f.btnSave->click();
    EXPECT_EQ(s.value(query).toString(), QString(2000, '1'));

    // "همسان" stores 0 at 639 and nothing else changes.
    s.select(s.codes[1]);
    f.btnEdit->click();
    f.rbSerialExact->click();
    f.btnSave->click();
    QString expected(2000, '1');
    expected[639 - 1] = '0';
    EXPECT_EQ(s.value(query).toString(), expected);
    s.select(s.codes[1]);
    f.btnEdit->click();
    EXPECT_TRUE(f.rbSerialExact->isChecked());
    f.backToListForTests();
}

// The list holds every user when the form opens; event 190 is written once per opening; the
// user's picture and ribbon style are shown and saved.
TEST(Users, OpeningListsEveryoneAndThePictureAndStyleAreKept)
{
    UsersRun s({{"غایب", "g-pw", adminFlags(), 1}});
    const auto events = [&] { return s.value("SELECT count(*) FROM hesab1.event WHERE eventcode = 190").toInt(); };
    const int before = events();
    Tuser f;
    EXPECT_EQ(f.tabs->currentIndex(), 0);
    EXPECT_EQ(f.grid->model()->rowCount(), s.value("SELECT count(*) FROM hesab1.userk").toInt());
    EXPECT_EQ(events(), before + 1);

    QTemporaryDir dir;
    const QString file = dir.filePath("face.png");
    QImage face(40, 40, QImage::Format_RGB32);
    face.fill(Qt::darkCyan);
    ASSERT_TRUE(face.save(file));
    const int code = s.codes[1];
    for (int r = 0; r < f.grid->model()->rowCount(); ++r)
        if (f.grid->model()->index(r, 0).data().toInt() == code)
            f.grid->setCurrentIndex(f.grid->model()->index(r, 0));
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    f.setPicture(dir.filePath("not-a-picture.png"));
    EXPECT_TRUE(f.path.isEmpty());
    f.setPicture(file);
    f.cmbMenuStyle->setCurrentIndex(5);
    f.btnSave->click();
    EXPECT_EQ(events(), before + 1);
    EXPECT_EQ(s.value(QString("SELECT pic FROM hesab1.userk WHERE codeuser = %1").arg(code)).toString(), file);
    EXPECT_EQ(s.value(QString("SELECT tabmenustyle FROM hesab1.userk WHERE codeuser = %1").arg(code)).toString(),
              "bsOffice2007Luna");
    EXPECT_FALSE(f.imgList->pixmap().isNull());
    f.btnEdit->click();
    EXPECT_FALSE(f.imgUser->pixmap().isNull());
    EXPECT_EQ(f.cmbMenuStyle->currentText(), "bsOffice2007Luna");
    f.btnPictureDelete->click();
    f.btnSave->click();
    EXPECT_EQ(s.value(QString("SELECT pic FROM hesab1.userk WHERE codeuser = %1").arg(code)).toString(), "");

    // Choosing a tab filters.
    f.tabs->setCurrentIndex(1);
    EXPECT_EQ(f.grid->model()->rowCount(), 1);
    f.tabs->setCurrentIndex(0);
    EXPECT_EQ(f.grid->model()->rowCount(), s.value("SELECT count(*) FROM hesab1.userk WHERE COALESCE(enable, 0) = 0").toInt());
}

// A user's save inside a caller's open work is a part of it: it never commits that work, and the
// caller's rollback takes the save back too.
TEST(Users, ASaveInsideACallersWorkNeverCommitsIt)
{
    UsersRun s({{"نرگس", "n-pw", QString(2000, '1')}});
    Tuser &f = *s.form;
    const QString title = QString("SELECT semat FROM hesab1.userk WHERE codeuser = %1").arg(s.codes[1]);
    const QString pass = QString("SELECT pass FROM hesab1.userk WHERE codeuser = %1").arg(s.codes[1]);
    const QString storedPass = s.value(pass).toString();
    QSqlDatabase registry = registryConnection();
    ASSERT_TRUE(QSqlQuery(registry).exec("BEGIN"));
    // The setting row by hand, with columns setSetting leaves alone.
    ASSERT_TRUE(QSqlQuery(registry).exec("INSERT INTO hesab1.setting (code, name) VALUES (1999, 'caller') "
                                         "ON CONFLICT (code) DO UPDATE SET name = 'caller'"));
    s.select(s.codes[1]);
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    f.edtTitle->setText("حسابدار");
    f.btnSave->click();
    EXPECT_TRUE(UserStore::changePassword(s.codes[1], "other-pw"));
    ASSERT_TRUE(QSqlQuery(registry).exec("ROLLBACK"));
    EXPECT_NE(s.value("SELECT coalesce(max(name), '') FROM hesab1.setting WHERE code = 1999").toString(), "caller");
    EXPECT_EQ(s.value(pass).toString(), storedPass);
    EXPECT_NE(s.value(title).toString(), "حسابدار");
}

// A user edited in the window as it opens: the password rows are gone with their captions (the
// password has a button of its own), and the rights list below keeps rows in view with its
// commands under it; a new user gets the password rows back.
TEST(Users, EditingShowsTheRightsListWithItsCommands)
{
    UsersRun s({{"رضا", "r-pass", QString(2000, '1')}});
    Tuser &f = *s.form;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    s.select(s.codes.at(1));
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    QApplication::processEvents();
    for (QWidget *w : {static_cast<QWidget *>(f.edtPass), static_cast<QWidget *>(f.edtRepeat)}) {
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(f.editFields->labelForField(w)->isVisible());
    }
    const auto inWindow = [&](QWidget *w) {
        return w->isVisible() && f.rect().contains(QRect(w->mapTo(&f, QPoint()), w->size()));
    };
    EXPECT_GE(f.opsList->viewport()->height(), 5 * f.opsList->verticalHeader()->defaultSectionSize());
    // The rights' titles are read whole.
    f.edtSearch->setText("تعاریف کدینگ بازرگانی");
    ASSERT_GT(f.opsList->rowCount(), 0);
    EXPECT_LE(f.opsList->fontMetrics().horizontalAdvance(f.opsList->item(0, 0)->text()) + 12, f.opsList->columnWidth(0));
    for (QWidget *w : {static_cast<QWidget *>(f.btnActivateAll), static_cast<QWidget *>(f.btnDeactivateAll),
                       static_cast<QWidget *>(f.btnSave), static_cast<QWidget *>(f.btnCancel)})
        EXPECT_TRUE(inWindow(w)) << w->objectName().toStdString();
    ASSERT_TRUE(f.grab().save(QStringLiteral(KD_ARTIFACTS "/users_editing.png")));
    {
        // «خير» to saving what was not changed.
        MessageAnswers answers({7});
        f.btnCancel->click();
    }
    f.btnNew->click();
    QApplication::processEvents();
    EXPECT_TRUE(f.edtPass->isVisible());
    EXPECT_TRUE(f.editFields->labelForField(f.edtPass)->isVisible());
}
