// The settings form's code fields, driven unseen: every field with a known code, an unknown code,
// "0" and an empty text; the pickers answered through the picker hook, the lists beside the form
// writing back by kind and mode, and the load's own run of the checks.
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "core/ui/Pickers.h"
#include "settings/options/CodeFields.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/options/SoftWareSettingForm.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "core/ui/PickerStandIn.h"
#include "treasury/expenses/Registration.h"
#include "treasury/expenses/Tlist_daForm.h"
#include "treasury/expenses/Tlist_haForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTabWidget>
#include <QTest>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class CodeFieldsTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // One record of each kind, with codes no seed takes.
        for (const char *sql : {
                 "INSERT INTO name_mo (code, name) VALUES (9101, 'رضایی')",
                 "INSERT INTO anbar (code, name) OVERRIDING SYSTEM VALUE VALUES (91, 'مرکزی')",
                 "INSERT INTO kala (code, name) VALUES (8101, 'پیچ')",
                 "INSERT INTO gkala (code, name) VALUES (71, 'لوازم')",
                 "INSERT INTO l_dar (code, sharh) OVERRIDING SYSTEM VALUE VALUES (61, 'درآمد پذیرش')",
                 "INSERT INTO hazen (code, sharh) VALUES (51, 'هزینه حمل')",
                 "INSERT INTO bank (code, name, shobe, num_h) OVERRIDING SYSTEM VALUE VALUES (41, 'ملت', 'مرکزی', '123')",
                 "INSERT INTO bank (code, name, shobe, num_h, closeaccount) OVERRIDING SYSTEM VALUE VALUES (42, 'سپه', 'بازار', '9', 1)",
                 "INSERT INTO postb (mid, idbank, teminalno, namecpos, portno, namesystem) OVERRIDING SYSTEM VALUE VALUES (31, 41, '1', 'pos', 1, 'pc')",
                 "INSERT INTO vahed (code, name) OVERRIDING SYSTEM VALUE VALUES (21, 'عدد')",
                 "INSERT INTO gsh (code, name) OVERRIDING SYSTEM VALUE VALUES (901, 'عمده')",
                 "INSERT INTO tbl_master (id, kind, name) VALUES (11, 1, 'بارکد ساده'), (12, 2, 'سری الف')",
                 "INSERT INTO tabaghehbandi (code, va, sharh) OVERRIDING SYSTEM VALUE VALUES (961, 'x', 'پیک'), "
                 "(962, '1', 'ثبت سفارش'), (963, '0', 'سفارش خرید')",
             }) {
            QSqlQuery q(mainConnection());
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
        }
        f = std::make_unique<TSoftWareSetting_FRM>();
        f->CallForm(3);
        f->FormShow();
    }
    void TearDown() override
    {
        f.reset();
        CompanyTest::TearDown();
    }
    // Types `text` into the field and leaves it, expecting `told` messages (each answered); what they said.
    QStringList leave(const CodeFields::Field &field, const QString &text, int told = 0, bool byUser = true)
    {
        f->setText(QString::fromLatin1(field.edit), text);
        MessageAnswers answers(QList<int>(told, 1));
        f->focused.clear();
        CodeFields::exit(*f, field, byUser);
        return answers.texts();
    }
    std::unique_ptr<TSoftWareSetting_FRM> f;
};

// What each check does with a known code (its caption), an unknown one and "0".
struct CheckCase {
    int check;
    const char *known;      // nullptr: no known record in this test
    const char *name;
    const char *unknownMessage;   // "" silent
    const char *unknownKeeps;     // the edit after an unknown code
    const char *zeroMessage;
    const char *zeroKeeps;
};
const CheckCase kChecks[] = {
    {1, "9101", "رضایی", "شخصي با اين کد وجود ندارد", "", "", "0"},
    {2, "91", "مرکزی", "انباري با اين كد وجود ندارد", "", "", ""},
    {3, "8101", "پیچ", "كالايي با اين كد وجود ندارد", "", "", ""},
    {4, "71", "لوازم", "كالايي با اين كد وجود ندارد", "", "", "0"},
    {5, "61", "درآمد پذیرش", "درآمدي با اين کد وجود ندارد", "", "", ""},
    {6, "61", "درآمد پذیرش", "درآمدي با اين وجود ندارد", "", "", ""},
    // "0" is looked up like any code: the company's income 0 is found.
    {7, "61", "درآمد پذیرش", "درآمدي با اين کد وجود ندارد", "", "", "0"},
    {8, "51", "هزینه حمل", "هزينه اي با اين کد وجود ندارد", "", "", ""},
    {9, "41", "ملت مرکزی ش حساب 123", "بانكي با اين كد وجود ندارد", "", "", ""},
    {10, "41", "ملت مرکزی", "بانكي با اين كد وجود ندارد", "", "", "0"},
    {11, nullptr, "", "کاربر گرامي ! کد وارد شده صحيح نمي باشد", "", "", "0"},
    {12, "11", "بارکد ساده", "", "8888", "", ""},
    {13, "12", "سری الف", "سري فاکتوري با اين شماره وجود ندارد", "", "", ""},
    {14, "31", "ملت", "کارت خواني با اين كد وجود ندارد", "", "", ""},
    {15, "21", "عدد", "واحدي با اين كد وجود ندارد", "", "واحد کالا نمی تواند صفر باشد", ""},
    {16, "901", "عمده", "گروه شخصی با اين كد وجود ندارد", "", "", ""},
    {17, "9101", "", "شخصي با اين کد وجود ندارد", "", "", "0"},
    {18, nullptr, "", "کد تفصيلي وارد شده وجود ندارد", "", "کد تفصيلي وارد شده وجود ندارد", ""},
};

const CheckCase &caseOf(int check)
{
    for (const CheckCase &c : kChecks)
        if (c.check == check)
            return c;
    return kChecks[0];
}

QStringList messages(const char *text) { return *text ? MessageAnswers::asShown(QStringList{QString::fromUtf8(text)}) : QStringList{}; }

}

TEST_F(CodeFieldsTest, EveryFieldWithAKnownAnUnknownAZeroAndAnEmptyCode)
{
    ASSERT_EQ(CodeFields::all().size(), 41);
    const QHash<QString, const char *> classificationCodes = {
        {"KalaExit_edt", "961"}, {"KalaOrderDef_edt", "962"}, {"KalaOrderPas_edt", "962"},
        {"KalaOrderDefkh_edt", "963"}, {"KalaOrderPaskh_edt", "963"}};
    for (const CodeFields::Field &field : CodeFields::all()) {
        const QString edit = QString::fromLatin1(field.edit), caption = QString::fromLatin1(field.caption);
        SCOPED_TRACE(edit.toStdString());
        // Each field as its box shows it (a hidden classification field never tells).
        f->show(edit, true);
        const CheckCase &c = caseOf(field.check);
        const char *known = field.check == 11 ? classificationCodes.value(edit) : c.known;
        if (known) {
            EXPECT_EQ(leave(field, QString::fromLatin1(known)), QStringList{});
            EXPECT_EQ(f->text(edit), QString::fromLatin1(known));
            if (!caption.isEmpty() && field.check != 17)
                EXPECT_TRUE(f->text(caption).contains(QString::fromUtf8(c.name))) << f->text(caption).toStdString();
            if (field.check == 11)
                EXPECT_FALSE(f->text(caption).isEmpty());
        }
        // An unknown code.
        const bool silent = field.check == 11 && edit.endsWith(QLatin1String("kh_edt"));
        QStringList expected = silent ? QStringList{} : messages(c.unknownMessage);
        if (edit == QLatin1String("edt_kala_default_site"))
            expected = MessageAnswers::asShown(QStringList{QStringLiteral("كالايي با اين كد وجود ندارد 8888")});
        QStringList told = leave(field, QStringLiteral("8888"), int(expected.size()));
        EXPECT_EQ(told, expected);
        EXPECT_EQ(f->text(edit), QString::fromLatin1(c.unknownKeeps));
        if (!caption.isEmpty() && field.check != 18 && field.check != 17)
            EXPECT_EQ(f->text(caption), QString());
        // "0".
        told = leave(field, QStringLiteral("0"), int(messages(c.zeroMessage).size()));
        EXPECT_EQ(told, messages(c.zeroMessage));
        EXPECT_EQ(f->text(edit), QString::fromLatin1(c.zeroKeeps));
        // Empty: no lookup, no message, no name.
        EXPECT_EQ(leave(field, QString()), QStringList{});
        EXPECT_EQ(f->text(edit), QString());
        if (!caption.isEmpty() && field.check != 17 && field.check != 18)
            EXPECT_EQ(f->text(caption), QString());
    }
}

TEST_F(CodeFieldsTest, TheExceptionsOfSingleFields)
{
    using CodeFields::find;
    // The hotel's visitor expense and visitor take "1" without a row.
    EXPECT_EQ(leave(*find("HotelHazine_edt"), "1"), QStringList{});
    EXPECT_EQ(f->text("HotelHazine_edt"), "1");
    EXPECT_EQ(leave(*find("hotelVisitor_edt"), "1"), QStringList{});
    EXPECT_EQ(f->text("hotelVisitor_edt"), "1");
    // A closed bank: refused where banks are checked, taken for the shop's payments.
    EXPECT_EQ(leave(*find("bank_edt"), "42", 1), MessageAnswers::asShown(QStringList{"بانكي با اين كد وجود ندارد"}));
    EXPECT_EQ(f->text("bank_edt"), "");
    EXPECT_EQ(leave(*find("edt_CodeBankSite"), "42"), QStringList{});
    EXPECT_EQ(f->text("lbl_name_banksite"), "سپه بازار");
    // The shop's goods: emptied silently when the load runs the check.
    EXPECT_EQ(leave(*find("edt_kala_default_site"), "8888", 0, false), QStringList{});
    EXPECT_EQ(f->text("edt_kala_default_site"), "");
    // An expense or a series refused marks the form.
    f->Error = false;
    leave(*find("cod_h"), "8888", 1);
    EXPECT_TRUE(f->Error);
    // A hidden classification field never tells.
    f->show("KalaExit_edt", false);
    EXPECT_EQ(leave(*find("KalaExit_edt"), "8888"), QStringList{});
    // Keys: Ctrl+= or the keypad "+" where the table says, "+" alone where it says so, none for two.
    EXPECT_TRUE(CodeFields::opensPicker(*find("PerCodeFact_EDT"), Qt::Key_Equal, Qt::ControlModifier));
    EXPECT_TRUE(CodeFields::opensPicker(*find("PerCodeFact_EDT"), Qt::Key_Plus, Qt::KeypadModifier));
    EXPECT_FALSE(CodeFields::opensPicker(*find("cod_h"), Qt::Key_Equal, Qt::ControlModifier));
    EXPECT_TRUE(CodeFields::opensPicker(*find("cod_h"), Qt::Key_Plus, Qt::KeypadModifier));
    EXPECT_FALSE(CodeFields::opensPicker(*find("edt_group_site_person"), Qt::Key_Plus, Qt::KeypadModifier));
    EXPECT_FALSE(CodeFields::opensPicker(*find("PerCodeFact_EDT"), Qt::Key_Plus, Qt::NoModifier));
}

TEST_F(CodeFieldsTest, PickersAndTheListsBesideTheFormWriteBack)
{
    using CodeFields::find;
    // A cancelled warehouse or unit list leaves the field as it was.
    f->setText("c425", "91");
    f->setText("L425", "مرکزی");
    Pickers::registerPicker(PickKind::Warehouse, [](const PickRequest &) { return PickedRow{}; });
    EXPECT_FALSE(CodeFields::pick(*f, *find("c425")));
    EXPECT_EQ(f->text("c425"), "91");
    EXPECT_EQ(f->text("L425"), "مرکزی");
    // A chosen warehouse goes in and is checked.
    Pickers::registerPicker(PickKind::Warehouse, [](const PickRequest &r) {
        EXPECT_EQ(r.callerCode, 11111);
        return PickedRow{true, "91", "x", {}};
    });
    f->setText("c426", "");
    EXPECT_TRUE(CodeFields::pick(*f, *find("c426")));
    EXPECT_EQ(f->text("L426"), "مرکزی");
    EXPECT_EQ(f->focused, "c426");
    Pickers::removePicker(PickKind::Warehouse);

    // The income and expense lists of mode 7 are both open beside the form; each writes its own field.
    QList<PickRequest> opened;
    for (int kind : {int(PickKind::Income), int(PickKind::Expense)})
        Pickers::registerOpener(kind, [&opened](const PickRequest &r) {
            opened << r;
            return true;
        });
    EXPECT_TRUE(CodeFields::pick(*f, *find("ExEdit2")));
    EXPECT_TRUE(CodeFields::pick(*f, *find("cod_h")));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].kind, PickKind::Income);
    EXPECT_EQ(opened[0].callerCode, 7);
    EXPECT_EQ(opened[1].kind, PickKind::Expense);
    EXPECT_EQ(opened[1].callerCode, 7);
    EXPECT_TRUE(Pickers::hasTarget(PickKind::Income, 7));
    EXPECT_TRUE(Pickers::hasTarget(PickKind::Expense, 7));
    EXPECT_TRUE(Pickers::deliver(PickKind::Expense, 7, {true, "51", "هزینه حمل", {}}));
    EXPECT_TRUE(Pickers::deliver(PickKind::Income, 7, {true, "61", "درآمد پذیرش", {}}));
    EXPECT_EQ(f->text("ExEdit2"), "61");
    EXPECT_EQ(f->text("Label21"), "درآمد پذیرش");
    EXPECT_EQ(f->text("cod_h"), "51");
    EXPECT_EQ(f->text("h_dar"), "هزینه حمل");
    // A target of the caller code alone is apart from both.
    EXPECT_FALSE(Pickers::hasTarget(7));
    Pickers::removeOpener(PickKind::Income);
    Pickers::removeOpener(PickKind::Expense);
    // The form gone, its lists write nowhere.
    f.reset();
    EXPECT_FALSE(Pickers::hasTarget(PickKind::Income, 7));
}

TEST_F(CodeFieldsTest, TheLoadRunsEveryCheck)
{
    struct Stored {
        int code;
        const char *text;
    };
    for (const Stored &s : {Stored{33, "91"}, Stored{426, "93"}, Stored{661, "8888"}, Stored{420, "8888"}}) {
        QSqlQuery q(mainConnection());
        q.prepare("INSERT INTO setting (code, name, share) VALUES (?, ?, '') ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name");
        q.addBindValue(s.code);
        q.addBindValue(QString::fromLatin1(s.text));
        ASSERT_TRUE(q.exec());
    }
    TSettings::reopenSettingsCache();
    f.reset();
    MessageAnswers answers({1});
    f = std::make_unique<TSoftWareSetting_FRM>();
    f->CallForm(3);
    f->FormShow();
    // The missing warehouse is told and emptied, the shop's goods emptied silently, the barcode set kept.
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"انباري با اين كد وجود ندارد"}));
    EXPECT_EQ(f->text("AnbrFact_LBL"), "مرکزی");
    EXPECT_EQ(f->text("c426"), "");
    EXPECT_EQ(f->text("edt_kala_default_site"), "");
    EXPECT_EQ(f->text("C420"), "8888");
}

// The incomes and expenses lists of a mode open beside the settings form without waiting: both
// at once, neither modal, each chosen row written into its own field; without a list of its own a
// kind opens the stand-in list the same way.
TEST_F(CodeFieldsTest, TheIncomeAndExpenseListsOpenBesideTheForm)
{
    using CodeFields::find;
    registerTreasuryExpenses();
    TSoftWareSetting_FRMForm view(*f);
    view.show();
    ASSERT_TRUE(CodeFields::pick(*f, *find("ExEdit2")));
    ASSERT_TRUE(CodeFields::pick(*f, *find("cod_h")));
    QApplication::processEvents();
    Tlist_daForm *incomes = nullptr;
    Tlist_haForm *expenses = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *l = qobject_cast<Tlist_daForm *>(w); l && l->isVisible())
            incomes = l;
        if (auto *l = qobject_cast<Tlist_haForm *>(w); l && l->isVisible())
            expenses = l;
    }
    ASSERT_TRUE(incomes && expenses);
    EXPECT_FALSE(incomes->isModal());
    EXPECT_FALSE(expenses->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(incomes->c.show_test, 7);
    EXPECT_EQ(expenses->c.ExpensePickerMode, 7);
    // The form goes on while both lists are open.
    f->setText("ExEdit1", "61");
    EXPECT_TRUE(CodeFields::exit(*f, *find("ExEdit1")));
    expenses->c.selectCode(51);
    EXPECT_TRUE(expenses->c.BitBtn4Click());
    EXPECT_EQ(f->text("cod_h"), "51");
    EXPECT_EQ(f->text("h_dar"), "هزینه حمل");
    EXPECT_EQ(f->text("ExEdit2"), "");
    incomes->c.selectCode(61);
    EXPECT_TRUE(incomes->c.BitBtn4Click());
    EXPECT_EQ(f->text("ExEdit2"), "61");
    EXPECT_EQ(f->text("Label21"), "درآمد پذیرش");
    EXPECT_EQ(qobject_cast<QLineEdit *>(view.named("ExEdit2"))->text(), "61");
    QApplication::processEvents();

    // No list of its own: the stand-in opens beside the form and Enter in it writes back.
    Pickers::removeOpener(PickKind::Income);
    if (!Pickers::source(PickKind::Income))
        Pickers::registerSource(PickKind::Income, {.table = "l_dar", .nameExpression = "sharh", .caption = "درآمدها"});
    f->setText("ExEdit1", "");
    f->setText("Label16", "");
    ASSERT_TRUE(CodeFields::pick(*f, *find("ExEdit1")));
    QApplication::processEvents();
    TPickerStandIn *standIn = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<TPickerStandIn *>(w); s && s->isVisible())
            standIn = s;
    ASSERT_TRUE(standIn);
    EXPECT_FALSE(standIn->isModal());
    standIn->search->setText("61");
    standIn->grid->setFocus();
    QTest::keyClick(standIn->grid, Qt::Key_Return);
    EXPECT_EQ(f->text("ExEdit1"), "61");
    EXPECT_EQ(f->text("Label16"), "درآمد پذیرش");
}

// The window: an unknown warehouse typed and left with Enter is told and emptied; Ctrl+= opens the
// field's picker, whose choice shows its name beside the edit.
TEST_F(CodeFieldsTest, TheWindowChecksOnLeavingAndOpensPickersByKeys)
{
    TSoftWareSetting_FRMForm view(*f);
    view.resize(1340, 700);
    view.show();
    // The order page's warehouses show while their box is ticked.
    f->setTicked("c399", true);
    view.refresh();
    QApplication::processEvents();
    auto *pages = view.pages();
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QStringLiteral("سفارش کالا"))
            pages->setCurrentIndex(i);
    auto *warehouse = qobject_cast<QLineEdit *>(view.named("c425"));
    ASSERT_TRUE(warehouse);
    EXPECT_EQ(warehouse->maxLength(), 4);
    warehouse->setFocus();
    warehouse->clear();
    {
        MessageAnswers answers({1});
        QTest::keyClicks(warehouse, "93");
        QTest::keyClick(warehouse, Qt::Key_Return);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"انباري با اين كد وجود ندارد"}));
    }
    EXPECT_EQ(warehouse->text(), "");
    int asked = 0;
    Pickers::registerPicker(PickKind::Warehouse, [&](const PickRequest &) {
        ++asked;
        return PickedRow{true, "91", "", {}};
    });
    QTest::keyClick(warehouse, Qt::Key_Equal, Qt::ControlModifier);
    Pickers::removePicker(PickKind::Warehouse);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(warehouse->text(), "91");
    auto *name = qobject_cast<QLabel *>(view.named("L425"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "مرکزی");
    // The button beside the edit opens the same picker.
    auto *button = qobject_cast<QPushButton *>(view.named("btn_c427"));
    ASSERT_TRUE(button);
    Pickers::registerPicker(PickKind::Warehouse, [&](const PickRequest &) {
        ++asked;
        return PickedRow{true, "91", "", {}};
    });
    button->click();
    Pickers::removePicker(PickKind::Warehouse);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(qobject_cast<QLineEdit *>(view.named("c427"))->text(), "91");
    QApplication::processEvents();
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_order_code_fields.png"));
}
