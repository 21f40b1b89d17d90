// Each user's limits and defaults on the users form's page "تنظیمات خاص": the limit lists saved
// to the company's and the registry's permission and read back, the readers that use them, the
// refusals, and a failure inside the save.
#include "SettingsFixture.h"
#include "core/db/CodeLookups.h"
#include "core/db/Connections.h"
#include "settings/UserStore.h"
#include "settings/user.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;
using UserStore::LimitKind;

namespace {

// Drives the users form as an operator would and compares the result with the database rows and
// with what the form shows on reopening. Each test builds a LimitsRun, which seeds a company,
// signs in an administrator with the flag text made here and opens the form; newUser() then
// creates a user through the form. Limits live in hesab1.permission as type, code and status, the
// steps in hesab1.detailtbl, and the flags that switch them on in the user's vauser text. To edit
// a saved user, a test selects the row, clicks Edit, makes its changes and saves.
QString limitsAdminFlags()
{
    QString f(2000, '0');
    f.replace(0, 1000, QString(1000, '1'));
    f[1356 - 1] = '1';
    // No default buyer, cash box or warehouse of his own.
    for (const int flag : {549, 721, 724, 1299})
        f[flag - 1] = '0';
    return f;
}

// Declaration order matters: members are destroyed in reverse, so the form goes before the program
// and the program before the database they work on.
struct LimitsRun {
    TestDatabase db{Contents::Company};
    std::unique_ptr<RunningProgram> program;
    std::unique_ptr<Tuser> form;
    LimitsRun()
    {
        // The user has to exist before typeLogin(), and the form is built after the login because
        // its buttons follow the flags of the signed-in user.
        addUsers(db, {{"مدیر", "admin-pw", limitsAdminFlags()}});
        // Items of every kind, with codes no seed takes.
        db.exec("INSERT INTO hesab1.gsh (code, name) OVERRIDING SYSTEM VALUE VALUES (901, 'عمده'), (902, 'خرده');"
                "INSERT INTO hesab1.anbar (code, name) OVERRIDING SYSTEM VALUE VALUES (91, 'مرکزی'), (92, 'فروشگاه');"
                "INSERT INTO hesab1.bank (code, name, shobe) OVERRIDING SYSTEM VALUE VALUES (81, 'ملت', 'مرکزی');"
                "INSERT INTO hesab1.gkala (code, name) VALUES (71, 'لوازم'), (72, 'خوراکی');"
                "INSERT INTO hesab1.tabaghehbandi (code, va, sharh) OVERRIDING SYSTEM VALUE VALUES "
                "(951, '1', 'ثبت'), (952, '1', 'تایید'), (953, '0', 'خرید');"
                "INSERT INTO hesab1.tbl_master (id, kind, name) VALUES (61, 2, 'سری الف')");
        program = std::make_unique<RunningProgram>(db);
        typeLogin("مدیر", "admin-pw");
        form = std::make_unique<Tuser>();
        form->tabs->setCurrentIndex(2);
    }
    QVariant value(const QString &sql) const { return db.scalar(sql); }
    // Returns the matching rows as "type:code=status" separated by spaces, for example "1:901=0
    // 1:902=1", in a fixed order so that texts can be compared. The argument starts with the table
    // name, not with the condition. string_agg over no rows is NULL, so an empty text means that
    // there are no rows.
    QString rows(const QString &where) const
    {
        return value("SELECT string_agg(operationtype || ':' || operationcode || '=' || status, ' ' "
                     "ORDER BY operationtype, operationcode) FROM " + where).toString();
    }
    // Finds the user by the code in column 0. If no row has that code, the current row stays as it
    // was.
    void select(int code) const
    {
        for (int r = 0; r < form->grid->model()->rowCount(); ++r)
            if (form->grid->model()->index(r, 0).data().toInt() == code)
                form->grid->setCurrentIndex(form->grid->model()->index(r, 0));
    }
    // Ticks the grid row naming `name` with Space.
    void tick(LimitKind kind, const QString &name) const
    {
        // The name is in the last column, whatever the number of columns in that grid, and the
        // check box is in column 0. Space toggles the box, so a second call for the same name
        // unticks it again.
        QTableWidget *g = form->limitGrids[int(kind)];
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, g->columnCount() - 1)->text() == name) {
                g->setCurrentCell(r, 0);
                QTest::keyClick(g, Qt::Key_Space);
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    Qt::CheckState ticked(LimitKind kind, const QString &name) const
    {
        QTableWidget *g = form->limitGrids[int(kind)];
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, g->columnCount() - 1)->text() == name)
                return g->item(r, 0)->checkState();
        // Stands for "no such row": it equals neither Checked nor Unchecked, so a missing name
        // fails either comparison.
        return Qt::PartiallyChecked;
    }
    // Creates a user through the form: name and password first, then whatever fill changes, then
    // Save. Returns the new code, or 0 if no row was written, which is why callers check that it
    // is greater than 0. An ASSERT that fails inside fill leaves only fill, and the save still
    // follows.
    int newUser(const QString &name, const std::function<void(Tuser &)> &fill)
    {
        form->btnNew->click();
        typeText(form->edtName, name);
        QTest::keyClicks(form->edtPass, "pw-1");
        QTest::keyClicks(form->edtRepeat, "pw-1");
        fill(*form);
        form->btnSave->click();
        return value("SELECT codeuser FROM hesab1.userk WHERE nameuser = '" + name + "'").toInt();
    }
};

// What rows() gives for warehouses 91 and 92 under the ten kinds 200 to 209, all with status 0:
// twenty entries in the order by type and then code.
const QString kAllWarehousesOff = "200:91=0 200:92=0 201:91=0 201:92=0 202:91=0 202:92=0 203:91=0 203:92=0 204:91=0 "
                                  "204:92=0 205:91=0 205:92=0 206:91=0 206:92=0 207:91=0 207:92=0 208:91=0 208:92=0 "
                                  "209:91=0 209:92=0";

}

TEST(UserLimits, EachLimitSavedReadBackUsedByTheReadersAndUntickingDeletes)
{
    LimitsRun s;
    Tuser &f = *s.form;
    const int u = s.newUser("لیلا", [&](Tuser &t) {
        t.editTabs->setCurrentIndex(1);
        t.specialTabs->setCurrentIndex(2);
        // A new user starts with every limit box unticked and its grid hidden.
        for (const int flag : {314, 1297, 1298, 1299, 1340}) {
            EXPECT_FALSE(t.specialFlags[flag]->isChecked()) << flag;
            t.specialFlags[flag]->click();
        }
        EXPECT_FALSE(t.limitGrids[int(LimitKind::Banks)]->isHidden());
        s.tick(LimitKind::PersonGroups, "خرده");
        s.tick(LimitKind::GoodsGroups, "لوازم");
        s.tick(LimitKind::Banks, "ملت (مرکزی)");
        // The sales invoice's warehouses apart from the others'.
        s.tick(LimitKind::Warehouses, "مرکزی");
        // Index 1 is kind 201. The same grid now shows that kind's ticks, so warehouse 92 is
        // ticked for 201 while 91 was ticked for 200.
        t.cmbWarehouseKind->setCurrentIndex(1);
        s.tick(LimitKind::Warehouses, "فروشگاه");
        t.specialFlags[545]->click();
        ASSERT_EQ(t.lstOrderSteps->findItems("تایید", Qt::MatchExactly).size(), 1);
        t.lstOrderSteps->findItems("تایید", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        // The purchase-order steps are kept the same way, under flag 955.
        t.specialFlags[955]->click();
        EXPECT_FALSE(t.lstPurchaseSteps->isHidden());
        ASSERT_EQ(t.lstPurchaseSteps->findItems("خرید", Qt::MatchExactly).size(), 1);
        // Step 952 has va '1' and must not appear among the purchase steps, which take va '0'.
        EXPECT_TRUE(t.lstPurchaseSteps->findItems("تایید", Qt::MatchExactly).isEmpty());
        t.lstPurchaseSteps->findItems("خرید", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        t.resize(1100, 720);
        // The form has to be exposed and its events processed before grab(), so that the picture
        // shows the finished layout.
        t.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&t));
        QApplication::processEvents();
        t.grab().save(QStringLiteral(KD_ARTIFACTS "/users_special_limits.png"));
        t.specialTabs->setCurrentIndex(1);
        t.specialFlags[1266]->click();
        t.specialFlags[724]->click();
        QApplication::processEvents();
        t.grab().save(QStringLiteral(KD_ARTIFACTS "/users_special_defaults.png"));
        // Both boxes were ticked only for the picture and are clicked off again. A fresh tick of
        // 724 without a buyer would have the save refused.
        t.specialFlags[1266]->click();
        t.specialFlags[724]->click();
    });
    ASSERT_GT(u, 0);
    const QString mine = QString(" hesab1.permission WHERE usercode = %1").arg(u);
    // The lower bound on the code keeps seeded groups out of the text. Unticked items are stored
    // too, with status 0: 901 was left alone and 902 was ticked.
    EXPECT_EQ(s.rows(mine + " AND operationtype = 1 AND operationcode > 900"), "1:901=0 1:902=1");
    EXPECT_EQ(s.rows(mine + " AND operationtype = 4 AND operationcode > 70"), "4:71=1 4:72=0");
    EXPECT_EQ(s.rows(mine + " AND operationtype = 3 AND operationcode = 81"), "3:81=1");
    // The document kinds took kind 200's ticks when the list was made, not later ones.
    EXPECT_EQ(s.rows(mine + " AND operationtype BETWEEN 200 AND 201 AND operationcode > 90"), "200:91=1 200:92=0 201:91=0 201:92=1");
    EXPECT_EQ(s.value(QString("SELECT count(DISTINCT operationtype) FROM hesab1.permission WHERE usercode = %1 "
                              "AND operationtype BETWEEN 200 AND 299").arg(u)).toInt(),
              10);
    // Every company is listed for the registry; none ticked.
    EXPECT_EQ(s.value("SELECT count(*) FROM hesab1.permission WHERE operationtype = 5 AND status = 0 AND usercode = " +
                      QString::number(u)).toInt(),
              s.value("SELECT count(*) FROM hesab1.fo WHERE code > 0").toInt());
    // Sales and purchase steps share the same key, va 7 and the user's code, and differ only in
    // the step they point to. Removing one list must therefore leave the other's rows alone.
    const auto steps = [&s, u] {
        return s.value(QString("SELECT string_agg(tabaghehbandiid::text, ',' ORDER BY tabaghehbandiid) FROM hesab1.detailtbl "
                               "WHERE va = 7 AND idmaster = %1").arg(u)).toString();
    };
    EXPECT_EQ(steps(), "952,953");

    // The readers: the sales invoice's kind has its own rows, the others take kind 200's.
    QSqlDatabase db = mainConnection();
    EXPECT_TRUE(CodeLookups::permitted(db, u, 201, 92));
    EXPECT_FALSE(CodeLookups::permitted(db, u, 201, 91));
    EXPECT_TRUE(CodeLookups::permitted(db, u, 200, 91));
    // Kind 205 was listed while nothing was ticked, so it has its own rows, and the later tick of
    // 91 under kind 200 does not reach it.
    EXPECT_FALSE(CodeLookups::permitted(db, u, 205, 91));

    // Opened again, the lists show what was saved.
    s.select(u);
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    EXPECT_TRUE(f.specialFlags[1297]->isChecked());
    f.cmbWarehouseKind->setCurrentIndex(1);
    EXPECT_EQ(s.ticked(LimitKind::Warehouses, "فروشگاه"), Qt::Checked);
    EXPECT_EQ(s.ticked(LimitKind::Warehouses, "مرکزی"), Qt::Unchecked);
    EXPECT_EQ(f.lstOrderSteps->findItems("تایید", Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
    // The list offers every purchase step, not only the saved ones; the ticks tell them apart.
    EXPECT_EQ(f.lstPurchaseSteps->count(), s.value("SELECT count(*) FROM hesab1.tabaghehbandi WHERE va = '0'").toInt());
    EXPECT_TRUE(f.specialFlags[955]->isChecked());
    EXPECT_EQ(f.lstPurchaseSteps->findItems("خرید", Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
    // Unticking the warehouses and the sales steps removes their rows: no longer limited.
    f.specialFlags[1297]->click();
    f.specialFlags[545]->click();
    f.btnSave->click();
    EXPECT_EQ(s.rows(mine + " AND operationtype BETWEEN 200 AND 299"), "");
    // Of 952 and 953 only the sales step 952 is gone, because flag 955 is still set.
    EXPECT_EQ(steps(), "953");
    // Then the purchase steps'.
    s.select(u);
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    EXPECT_EQ(f.lstOrderSteps->findItems("تایید", Qt::MatchExactly).value(0)->checkState(), Qt::Unchecked);
    f.specialFlags[955]->click();
    // Clicking the flag off clears the ticks in the list at once, before the save.
    EXPECT_EQ(f.lstPurchaseSteps->findItems("خرید", Qt::MatchExactly).value(0)->checkState(), Qt::Unchecked);
    f.btnSave->click();
    EXPECT_EQ(s.value(QString("SELECT count(*) FROM hesab1.detailtbl WHERE va = 7 AND idmaster = %1").arg(u)).toInt(), 0);
    // The bank tick has come through both later saves unchanged.
    EXPECT_EQ(s.rows(mine + " AND operationtype = 3 AND operationcode = 81"), "3:81=1");
}

TEST(UserLimits, AUserWithDefaultRowsOnlyIsLimitedOnEveryKind)
{
    LimitsRun s;
    const int u = s.newUser("مینا", [](Tuser &) {});
    ASSERT_GT(u, 0);
    // Rows are written for kind 200 only, and flag 1297 is switched on directly in the text. The
    // form never made lists for the other kinds, so they have no rows of their own.
    s.db.exec(QString("INSERT INTO hesab1.permission (usercode, operationtype, operationcode, status) VALUES "
                      "(%1, 200, 91, 1), (%1, 200, 92, 0)").arg(u));
    s.db.exec(QString("UPDATE hesab1.userk SET vauser = overlay(vauser placing '1' from 1297 for 1) WHERE codeuser = %1").arg(u));
    s.select(u);
    s.form->btnEdit->click();
    for (int kind = 0; kind < UserStore::kWarehouseKinds; ++kind) {
        s.form->cmbWarehouseKind->setCurrentIndex(kind);
        QTableWidget *g = s.form->limitGrids[int(LimitKind::Warehouses)];
        QStringList shown;
        // Only the two warehouses added by LimitsRun are compared, so seeded ones do not matter.
        // Each is shown as its name followed by + or -.
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1)->text() == "مرکزی" || g->item(r, 1)->text() == "فروشگاه")
                shown << g->item(r, 1)->text() + (g->item(r, 0)->checkState() == Qt::Checked ? "+" : "-");
        EXPECT_EQ(shown, (QStringList{"مرکزی+", "فروشگاه-"})) << kind;
        QSqlDatabase db = mainConnection();
        // Kinds 201 to 209 have no rows yet, so the reader falls back on kind 200 and must agree
        // with what the grid shows: 91 allowed, 92 not.
        EXPECT_TRUE(CodeLookups::permitted(db, u, 200 + kind, 91)) << kind;
        EXPECT_FALSE(CodeLookups::permitted(db, u, 200 + kind, 92)) << kind;
    }
    // Saved, every kind gets its own rows of the same ticks.
    s.form->btnSave->click();
    // Nine kinds, 201 to 209, each with one ticked row for warehouse 91.
    EXPECT_EQ(s.value(QString("SELECT count(*) FROM hesab1.permission WHERE usercode = %1 AND operationtype BETWEEN 201 AND 209 "
                              "AND operationcode = 91 AND status = 1").arg(u)).toInt(),
              9);

    // Person groups with no row of the user are all open to him: they list ticked, and a save keeps
    // them open with no rows (groups made later open too).
    s.db.exec(QString("UPDATE hesab1.userk SET vauser = overlay(vauser placing '1' from 314 for 1) WHERE codeuser = %1").arg(u));
    s.select(u);
    s.form->btnEdit->click();
    EXPECT_EQ(s.ticked(LimitKind::PersonGroups, "عمده"), Qt::Checked);
    EXPECT_EQ(s.ticked(LimitKind::PersonGroups, "خرده"), Qt::Checked);
    s.form->btnSave->click();
    EXPECT_EQ(s.rows(QString(" hesab1.permission WHERE usercode = %1 AND operationtype = 1").arg(u)), "");

    // A first tick of the warehouse limit lists every warehouse unticked: nothing allowed.
    const int v = s.newUser("نرگس", [](Tuser &t) { t.specialFlags[1297]->click(); });
    EXPECT_EQ(s.rows(QString(" hesab1.permission WHERE usercode = %1 AND operationcode > 90").arg(v)), kAllWarehousesOff);
}

TEST(UserLimits, RefusalsAndAFailureInsideTheSaveWriteNothing)
{
    LimitsRun s;
    // The user starts with the bank limit on, so there are permission rows that a wrongly written
    // save would remove.
    const int u = s.newUser("سارا", [](Tuser &t) { t.specialFlags[1298]->click(); });
    ASSERT_GT(u, 0);
    const QString before = s.rows(QString(" hesab1.permission WHERE usercode = %1").arg(u));
    const QString userRow = s.value(QString("SELECT semat || vauser FROM hesab1.userk WHERE codeuser = %1").arg(u)).toString();
    struct Case {
        std::function<void(Tuser &)> set;
        QString message;
    };
    // Each case makes one change that must be refused: a goods limit with nothing ticked, a
    // default without its code (buyer, cash box, warehouse), or a cash box code that does not
    // exist.
    const Case cases[] = {
        {[](Tuser &t) { t.specialFlags[1299]->click(); }, "کاربرگرامی،شما باید حداقل به یک گروه کالا دسترسی داشته باشید"},
        {[](Tuser &t) { t.specialFlags[724]->click(); }, "خريدار پيش فرض را وارد نماييد"},
        {[](Tuser &t) { t.specialFlags[549]->click(); }, "کاربر گرامي لطفا صندوق پيش فرض را وارد نماييد"},
        {[](Tuser &t) {
             t.specialFlags[549]->click();
             t.edtCashBox->setText("9999");
         },
         "کد صندوق وارد شده وجود ندارد"},
        {[](Tuser &t) { t.specialFlags[721]->click(); }, "کاربر گرامي لطفا کد انبار فاکتور فروش را وارد نماييد "},
    };
    for (const Case &c : cases) {
        s.select(u);
        s.form->btnEdit->click();
        ASSERT_TRUE(s.form->editing());
        // The new title and the cleared bank limit are valid changes made alongside the wrong one.
        // If any part were written before the refusal, the comparisons at the end of the loop
        // would show it.
        s.form->edtTitle->setText("تغییر");
        s.form->specialFlags[1298]->click();   // unticked: would delete the bank rows
        c.set(*s.form);
        MessageAnswers answers({1});
        EXPECT_FALSE(s.form->save());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        // A refusal also brings up the page with the field at fault, which is index 1.
        EXPECT_EQ(s.form->editTabs->currentIndex(), 1) << c.message.toStdString();
        s.form->backToListForTests();
        EXPECT_EQ(s.rows(QString(" hesab1.permission WHERE usercode = %1").arg(u)), before);
        EXPECT_EQ(s.value(QString("SELECT semat || vauser FROM hesab1.userk WHERE codeuser = %1").arg(u)).toString(), userRow);
    }

    // A stored tick without its code (as the seeded first user has) is kept: the save goes through.
    s.db.exec(QString("UPDATE hesab1.userk SET vauser = overlay(overlay(vauser placing '1' from 724 for 1) placing '1' "
                      "from 721 for 1) WHERE codeuser = %1").arg(u));
    s.select(u);
    s.form->btnEdit->click();
    EXPECT_TRUE(s.form->specialFlags[724]->isChecked());
    EXPECT_TRUE(s.form->save());
    // The four characters are flags 721 to 724; only the first, 721, is compared.
    EXPECT_EQ(s.value(QString("SELECT substr(vauser, 721, 4) FROM hesab1.userk WHERE codeuser = %1").arg(u)).toString().left(1), "1");

    // A failure after the user row is written leaves the row and the limits as they were.
    const QString savedLimits = s.rows(QString(" hesab1.permission WHERE usercode = %1").arg(u));
    const QString savedRow = s.value(QString("SELECT semat || vauser FROM hesab1.userk WHERE codeuser = %1").arg(u)).toString();
    // Makes the save fail once the user row has been written, so an unchanged row afterwards shows
    // that the write was undone along with the limits.
    UserStore::afterUserRow = [] { return false; };
    s.select(u);
    s.form->btnEdit->click();
    s.form->edtTitle->setText("تغییر");
    s.form->specialFlags[1298]->click();
    EXPECT_FALSE(s.form->save());
    // The hook is global and outlives this test; left in place, it would make later saves fail as
    // well.
    UserStore::afterUserRow = nullptr;
    s.form->backToListForTests();
    EXPECT_EQ(s.rows(QString(" hesab1.permission WHERE usercode = %1").arg(u)), savedLimits);
    EXPECT_EQ(s.value(QString("SELECT semat || vauser FROM hesab1.userk WHERE codeuser = %1").arg(u)).toString(), savedRow);
}

TEST(UserLimits, DefaultFieldsCheckTheirCodesAndAreSaved)
{
    LimitsRun s;
    const int u = s.newUser("نوید", [](Tuser &) {});
    s.select(u);
    Tuser &f = *s.form;
    f.btnEdit->click();
    f.editTabs->setCurrentIndex(1);
    f.specialFlags[721]->click();
    // Ticking 721 also selects radio 722.
    EXPECT_TRUE(f.specialRadios[722]->isChecked());
    // Each case types a code, presses Return and states the messages, the text left in the field
    // and the name beside it. Pointers to members let a single loop serve all the fields.
    struct Case {
        QLineEdit *Tuser::*edit;
        QLabel *Tuser::*label;
        const char *typed;
        QStringList messages;
        const char *kept;
        const char *name;
    };
    f.specialFlags[724]->click();
    const Case cases[] = {
        {&Tuser::edtStore, &Tuser::lblStore, "92", {}, "92", "فروشگاه"},
        {&Tuser::edtStore, &Tuser::lblStore, "93", {"انباري با اين كد وجود ندارد"}, "", ""},
        {&Tuser::edtStore, &Tuser::lblStore, "x", {}, "", ""},
        {&Tuser::edtStoreHavAz, &Tuser::lblStoreHavAz, "0", {}, "", ""},
        {&Tuser::edtStoreHavAz, &Tuser::lblStoreHavAz, "91", {}, "91", "مرکزی"},
        {&Tuser::edtSeri, &Tuser::lblSeri, "62", {"سري فاکتوري با اين شماره وجود ندارد"}, "", ""},
        {&Tuser::edtSeri, &Tuser::lblSeri, "61", {}, "61", "سری الف"},
        // The buyer: an unknown code is emptied silently.
        {&Tuser::edtCustomer, &Tuser::lblCustomer, "987654", {}, "", ""},
    };
    for (const Case &c : cases) {
        QLineEdit *e = f.*c.edit;
        // The buyer and series fields are on tab 1, the warehouse fields on tab 0.
        f.specialTabs->setCurrentIndex(e == f.edtCustomer || e == f.edtSeri ? 1 : 0);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, c.typed);
        // One answer is prepared for each expected message, so a case without messages gets an
        // empty list.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        QTest::keyClick(e, Qt::Key_Return);
        QStringList shown;
        for (const QString &m : c.messages)
            shown << MessageAnswers::asShown(m);
        EXPECT_EQ(answers.texts(), shown) << c.typed;
        EXPECT_EQ(e->text(), c.kept) << c.typed;
        EXPECT_EQ((f.*c.label)->text(), c.name) << c.typed;
    }
    // The last case left the buyer empty, so its flag is taken off again; otherwise the save would
    // ask for a buyer.
    f.specialFlags[724]->click();
    f.edtDays->setText("5");
    // The "x" case emptied this field, and flag 721 is still on, so a valid warehouse is needed
    // for the save.
    f.edtStore->setText("92");
    f.btnSave->click();
    // concat_ws leaves out NULL values, so four parts for five columns mean that customer is NULL:
    // store 92, storehavaz 91, seri 61, days 5.
    EXPECT_EQ(s.value(QString("SELECT concat_ws('|', store, storehavaz, seri, days, customer) FROM hesab1.userk WHERE codeuser = %1")
                          .arg(u)).toString(),
              "92|91|61|5");
}

// The default cash box, the receiving warehouse, the F10 key's bank and prints, the focus, the
// reminder days and a permitted company: saved with the user and shown again when he is opened.
TEST(UserLimits, CashBoxF10PrintsFocusDaysAndCompaniesSavedAndShownAgain)
{
    LimitsRun s;
    // Two templates have status 17 and one has status 3; only status 17 belongs in the invoice
    // lists. The cash box has two numbers: 55 is the one typed, 9801 the row's own code.
    s.db.exec("INSERT INTO hesab1.reportslist (status, reptype) VALUES (17, 'فاکتور رسمی'), (17, 'فاکتور ساده'), (3, 'دیگر');"
              "INSERT INTO hesab1.taf (code, sharh, como, va) VALUES (9701, 'صندوق ها', 0, 7);"
              "INSERT INTO hesab1.taf2 (codetaf2, cotaf2, sharh, codtaf) VALUES (9801, 55, 'صندوق مرکزی', 9701)");
    Tuser &f = *s.form;
    // The form was built in LimitsRun before these templates existed, so the lists have to be
    // filled again.
    f.FillInvoicePrintTemplates();
    ASSERT_EQ(f.cmbPrintLayout[1]->count(), s.value("SELECT count(*) FROM hesab1.reportslist WHERE status = 17").toInt());
    ASSERT_GE(f.cmbPrintLayout[1]->findText("فاکتور ساده"), 0);
    EXPECT_LT(f.cmbPrintLayout[1]->findText("دیگر"), 0);
    const QString firstCompany = s.value("SELECT min(code) FROM hesab1.fo WHERE code > 0").toString();
    const int u = s.newUser("پریسا", [&](Tuser &t) {
        t.editTabs->setCurrentIndex(1);
        t.specialTabs->setCurrentIndex(0);
        t.specialFlags[721]->click();
        t.edtStore->setText("91");
        t.edtStoreHavBe->setText("92");
        t.specialFlags[549]->click();
        t.edtCashBox->setFocus();
        QTest::keyClicks(t.edtCashBox, "55");
        QTest::keyClick(t.edtCashBox, Qt::Key_Return);
        EXPECT_EQ(t.lblCashBox->text(), "صندوق مرکزی");
        t.specialTabs->setCurrentIndex(1);
        // "کلید F10" ticks its steps and the bank.
        t.specialFlags[1266]->click();
        EXPECT_TRUE(t.chkF10Bank->isChecked());
        EXPECT_TRUE(t.specialFlags[1269]->isChecked());
        t.edtF10Bank->setText("81");
        t.cmbPrintLayout[1]->setCurrentIndex(t.cmbPrintLayout[1]->findText("فاکتور ساده"));
        t.edtCopies[1]->setText("3");
        t.specialFlags[999]->setChecked(true);
        t.cmbFocus->setCurrentIndex(2);
        t.specialFlags[182]->setChecked(true);
        t.edtDays->setText("7");
        t.specialTabs->setCurrentIndex(2);
        t.specialFlags[1340]->click();
        EXPECT_TRUE(t.specialFlags[1340]->isChecked());
        QTableWidget *companies = t.limitGrids[int(LimitKind::Companies)];
        EXPECT_GT(companies->rowCount(), 0);
        for (int r = 0; r < companies->rowCount(); ++r)
            if (companies->item(r, 1)->text().trimmed() == firstCompany) {
                companies->setCurrentCell(r, 0);
                QTest::keyClick(companies, Qt::Key_Space);
            }
    });
    ASSERT_GT(u, 0);
    // The cash box is saved as 9801 although 55 was typed. Index 1 of the print lists and copies
    // goes to f10_noe2 and f10_cnt2; f10_noe2 holds the template's id as text, so the subquery
    // turns it back into the name.
    EXPECT_EQ(s.value(QString("SELECT concat_ws('|', store, storehavbe, found, f10_bank, "
                              "(SELECT reptype FROM hesab1.reportslist r WHERE r.id::text = f10_noe2), f10_cnt2, focuse, days) "
                              "FROM hesab1.userk WHERE codeuser = %1").arg(u)).toString(),
              "91|92|9801|81|فاکتور ساده|3|2|7");
    // The first company ticked with Space: allowed; with every company ticked he is open to all,
    // which takes no rows.
    const bool onlyCompany = s.value("SELECT count(*) FROM hesab1.fo WHERE code > 0").toInt() == 1;
    EXPECT_EQ(s.rows(QString(" hesab1.permission WHERE usercode = %1 AND operationtype = 5 AND status = 1").arg(u)),
              onlyCompany ? QString() : "5:" + firstCompany + "=1");

    // Opened again, every field shows what was saved.
    s.select(u);
    f.btnEdit->click();
    ASSERT_TRUE(f.editing());
    EXPECT_EQ(f.edtStoreHavBe->text(), "92");
    // The stored 9801 is turned back into 55, the number the operator typed.
    EXPECT_EQ(f.edtCashBox->text(), "55");
    EXPECT_EQ(f.lblCashBox->text(), "صندوق مرکزی");
    EXPECT_TRUE(f.chkF10Bank->isChecked());
    EXPECT_EQ(f.edtF10Bank->text(), "81");
    EXPECT_EQ(f.cmbPrintLayout[1]->currentText(), "فاکتور ساده");
    EXPECT_EQ(f.edtCopies[1]->text(), "3");
    EXPECT_EQ(f.cmbFocus->currentIndex(), 2);
    EXPECT_EQ(f.edtDays->text(), "7");
    QTableWidget *companies = f.limitGrids[int(LimitKind::Companies)];
    QStringList ticked;
    for (int r = 0; r < companies->rowCount(); ++r)
        if (companies->item(r, 0)->checkState() == Qt::Checked)
            ticked << companies->item(r, 1)->text();
    // This holds in both situations: with several companies the first has its own ticked row, and
    // with a single one the user has no ticked row but the list still shows it ticked.
    EXPECT_TRUE(ticked.contains(firstCompany));
    f.editTabs->setCurrentIndex(1);
    f.specialTabs->setCurrentIndex(1);
    f.resize(1100, 720);
    f.show();
    QApplication::processEvents();
    f.grab().save(QStringLiteral(KD_ARTIFACTS "/users_special_f10_prints.png"));
}
