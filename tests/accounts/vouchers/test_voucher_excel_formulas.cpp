// The voucher lines' Excel imports beyond the column mapping: the stored formula sets (setting 701
// on) over xlsx fixtures, their grammar evaluated by the real server, the sets saved and deleted,
// the forms driven unseen and offscreen by keys; and the mapped preview's fixed coding, number and
// description and its export.
#include "VoucherFixture.h"
#include "accounts/vouchers/ExcelFormula.h"
#include "accounts/vouchers/SelectExcelForm.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/VoucherExcelImportForm.h"
#include "core/ExcelWorkbook.h"
#include "core/GridWorkbook.h"
#include "core/db/Connections.h"
#include "core/ui/ModalHook.h"
#include "support/HeldWork.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"
#include "support/SubsidiaryPickStandIn.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace kdtest;
using namespace vouchers;

namespace {

QString workbook(const QString &name, const QStringList &titles, const QList<QStringList> &rows)
{
    const QString path = QDir::temp().filePath(QStringLiteral("%1_%2.xlsx").arg(name).arg(QCoreApplication::applicationPid()));
    QStandardItemModel m(int(rows.size()), int(titles.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < titles.size(); ++c)
            m.setItem(r, c, new QStandardItem(rows[r].value(c)));
    m.setHorizontalHeaderLabels(titles);
    QTableView grid;
    grid.setModel(&m);
    EXPECT_TRUE(GridWorkbook::write(grid, path).ok);
    return path;
}

class VoucherExcelFormulas : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        exec("DELETE FROM excel_detail");
        exec("DELETE FROM excel_master");
        rule = scalar("SELECT min(srl_excel_rule) FROM excel_rule WHERE group_proces = 1").toInt();
        ASSERT_GT(rule, 0);
        cod = scalar(QStringLiteral("SELECT cod FROM ko WHERE code = %1").arg(general)).toString();
        como = scalar(QStringLiteral("SELECT como FROM moe WHERE code = %1").arg(subsidiary)).toString();
        ASSERT_TRUE(editor.newVoucher());
        exec("TRUNCATE pg_temp.tmp_tempsanad RESTART IDENTITY");
    }
    void TearDown() override
    {
        for (const QString &p : std::as_const(files))
            QFile::remove(p);
        VoucherTest::TearDown();
    }
    QString sheet(const QString &name, const QList<QStringList> &rows)
    {
        files << workbook(name, {"A", "B", "C", "D"}, rows);
        return files.last();
    }
    ExcelFormula formula(const QString &condition, const QStringList &values)
    {
        ExcelFormula f;
        f.rule.srl = rule;
        f.condition = condition;
        f.fields = values;
        while (f.fields.size() < kFormulaValues)
            f.fields << QString();
        return f;
    }
    int saved(const QList<ExcelFormula> &formulas, const QString &sharh = QStringLiteral("فروش روزانه"))
    {
        QString error;
        const int n = saveFormulaSet(mainConnection(), 0, sharh, formulas, &error);
        EXPECT_GT(n, 0) << error.toStdString();
        return n;
    }
    // The sets' form on `path` with its types confirmed (all amounts unless told), on set `master`.
    void ready(TF_Select_Excel &f, const QString &path, int master, const QList<int> &typeList = {})
    {
        f.FormShow();
        f.GetExcelTabs(path);
        f.Btn_SetFieldClick();
        ASSERT_TRUE(f.pnl_field);
        for (int i = 0; i < typeList.size(); ++i) {
            f.CB[i] = typeList[i];
            if (typeList[i] == 0)
                f.edtsize[i] = QStringLiteral("50");
        }
        f.SpeedButton2Click();
        ASSERT_TRUE(f.typesSet);
        for (int i = 0; i < f.sets.size(); ++i)
            if (f.sets[i].srl == master)
                f.row = i;
    }
    QString lines()
    {
        return scalar("SELECT COALESCE(string_agg(codradif || ':' || codekol || '/' || codemoe || ':' || COALESCE(sharh, '') || ':' "
                      "|| bed::numeric(19,0) || ':' || bes::numeric(19,0), ',' ORDER BY codradif), '') FROM pg_temp.tmp_tempsanad")
            .toString();
    }

    vouchers::Tsan editor;
    int rule = 0;
    QString cod, como;
    QStringList files;
};

}

// The grammar: what it takes is evaluated by the server over one row (A 1200, B -5, C 'x y');
// what it refuses never reaches a statement.
TEST_F(VoucherExcelFormulas, TheGrammarTakesExpressionsAndRefusesEverythingElse)
{
    struct Taken {
        const char *formula;
        const char *value;
    };
    for (const Taken &t : {Taken{"A * 2 + 1", "2401"}, Taken{"-B", "5"}, Taken{"a / 4 = 300", "true"}, Taken{"7 / 2", "3"}, Taken{"round(A / 7, 2)", "171.43"},
                           Taken{"C || '-' || 'ی'", "x y-ی"}, Taken{"CASE WHEN B > 0 THEN A ELSE 0 END", "0"},
                           Taken{"coalesce(NULL, A)", "1200"}, Taken{"A > 1000 AND NOT B > 0", "true"},
                           Taken{"C LIKE 'x%'", "true"}, Taken{"A BETWEEN 1 AND 1200", "true"}, Taken{"B IS NOT NULL", "true"},
                           Taken{"[A] + \"b\"", "1195"}, Taken{"۱۲ + A", "1212"}, Taken{"'it''s'", "it's"},
                           Taken{"upper(substring(C, 1, 1))", "X"}, Taken{"A % 7", "3"}}) {
        const formula::Sql s = formula::compile(QString::fromUtf8(t.formula), QStringLiteral("ABC"));
        ASSERT_TRUE(s.ok()) << t.formula << " " << s.error.toStdString();
        QSqlQuery q(mainConnection());
        q.prepare(QStringLiteral("SELECT (%1)::text FROM (VALUES (1200::numeric, -5::numeric, 'x y'::varchar(20))) AS x(\"a\", \"b\", \"c\")")
                      .arg(s.text));
        for (const QVariant &v : s.binds)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec() && q.next()) << t.formula << " " << q.lastError().text().toStdString();
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(t.value)) << t.formula;
    }
    for (const char *refused : {"A; DROP TABLE mo", "(SELECT 1)", "pg_sleep(1)", "A + ", "(A", "'open", "D + 1", "A -- x",
                                "mo.bed", "A::text", "current_user", "A = ANY('{1}')", "\"AB\"", "A B", "A = = 1", "NOT LIKE"}) {
        const formula::Sql s = formula::compile(QString::fromUtf8(refused), QStringLiteral("ABC"));
        EXPECT_FALSE(s.ok()) << refused;
        EXPECT_TRUE(s.text.isEmpty()) << refused;
    }
    // The account-code positions: a whole number or one letter.
    EXPECT_TRUE(formula::compileCode("1101").ok());
    EXPECT_TRUE(formula::compileCode(" a ").ok());
    EXPECT_FALSE(formula::compileCode("A + 1").ok());
    EXPECT_FALSE(formula::compileCode("").ok());
}

// Two formulas over three rows, the first taking rows with B positive, the second rows with C
// positive; only row 2 has both: two lines, numbered in formula order, then row order. Position 1
// as a number gives every line that code, as a letter the row's column.
TEST_F(VoucherExcelFormulas, LinesComeFormulaByFormulaThenRowByRow)
{
    const QString path = sheet("formulas_two", {{cod, "0", "-3", "اول"}, {cod, "250", "400", "دوم"}, {cod, "-1", "0", "سوم"}});
    const int master = saved({formula("B > 0", {cod, como, "", "", "7", "'بدهکار ' || D", "B", "0"}),
                              formula("C > 0", {"A", como, "", "", "", "D", "0", "C"})});
    TF_Select_Excel f;
    ready(f, path, master, {2, 2, 2, 0});
    {
        MessageAnswers answers;
        EXPECT_TRUE(f.Btn_selectClick());
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().value(0).toStdString();
    }
    EXPECT_TRUE(f.closed && f.accepted);
    EXPECT_EQ(lines(), QStringLiteral("1:%1/%2:بدهکار دوم:250:0,2:%1/%2:دوم:0:400").arg(cod, como));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(maincodekol || '/' || maincodemoin || '/' || number, ',' ORDER BY codradif) "
                                    "FROM pg_temp.tmp_tempsanad")).toString(),
              QStringLiteral("%1/%2/7,%1/%2/0").arg(general).arg(subsidiary));
    EXPECT_FALSE(scalar("SELECT to_regclass('pg_temp.tbl_tmp_excel') IS NOT NULL").toBool());
    // An empty condition takes every row; a second run goes after the lines held.
    const int all = saved({formula("", {"A", como, "", "", "", "D", "abs(C)", "0"})}, QStringLiteral("همه"));
    TF_Select_Excel g;
    ready(g, path, all, {2, 2, 2, 0});
    EXPECT_TRUE(g.Btn_selectClick());
    EXPECT_EQ(scalar("SELECT string_agg(codradif || ':' || bed::numeric(19,0), ',' ORDER BY codradif) FROM pg_temp.tmp_tempsanad").toString(),
              QStringLiteral("1:250,2:0,3:3,4:400,5:0"));
}

// What stops a run, and what it leaves: nothing appended in every case.
TEST_F(VoucherExcelFormulas, ARunRefusesBadInputAndAppendsNothing)
{
    const QString path = sheet("formulas_bad", {{cod, "100", "x", "ب"}, {"999", "50", "2", "ج"}});
    const int unknown = saved({formula("", {"A", como, "", "", "", "D", "B", "0"})});
    const int runtime = saved({formula("", {cod, como, "", "", "", "D", "B / 0", "0"})}, QStringLiteral("تقسیم"));
    const int tampered = saved({formula("", {cod, como, "", "", "", "D", "B", "0"})}, QStringLiteral("دستکاری"));
    // A formula stored by another program's hand is read again before it runs.
    exec(QStringLiteral("UPDATE excel_detail SET field7 = '1); DELETE FROM mo; --' WHERE srl_excel_master = %1").arg(tampered));
    struct Case {
        int master;
        QList<int> types;
        const char *told;
    };
    for (const Case &c : {Case{unknown, {2, 2, 0, 0}, "سطر 3 اکسل، فرمول 1: کد حساب کل وجود ندارد  - کد حساب معین وجود ندارد."},
                          Case{unknown, {2, 2, 2, 0}, "سطر 2، ستون C: «x» عدد نیست"},
                          Case{runtime, {2, 2, 0, 0}, "فرمول 1:"},
                          Case{tampered, {2, 2, 0, 0}, "فرمول 1، مقدار 7:"}}) {
        TF_Select_Excel f;
        ready(f, path, c.master, c.types);
        MessageAnswers answers({1});
        EXPECT_FALSE(f.Btn_selectClick()) << c.told;
        ASSERT_EQ(answers.texts().size(), 1) << c.told;
        EXPECT_TRUE(answers.texts()[0].contains(MessageAnswers::asShown(QString::fromUtf8(c.told))) ||
                    answers.texts()[0].contains(QString::fromUtf8(c.told)))
            << answers.texts()[0].toStdString();
        EXPECT_FALSE(f.closed);
        EXPECT_EQ(lines(), QString()) << c.told;
    }
    EXPECT_GT(count("excel_detail"), 0);
    // The checks before a run, in order.
    TF_Select_Excel f;
    f.FormShow();
    struct Step {
        std::function<void()> act;
        const char *told;
    };
    for (const Step &s : {Step{[] {}, "فايل اکسل را مشخص نماييد"}, Step{[&] {
                              f.GetExcelTabs(path);
                              f.row = -1;
                          }, "فرمول را مشخص نماييد"},
                          Step{[&] { f.row = 0; }, "تنظيم نوع اطلاعات انجام نشده است."}}) {
        s.act();
        MessageAnswers answers({1});
        EXPECT_FALSE(f.Btn_selectClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(s.told))});
    }
    // A text column without its size stops the types' confirmation on that size.
    f.Btn_SetFieldClick();
    f.CB[2] = 0;
    {
        MessageAnswers answers({1});
        f.SpeedButton2Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("لطفا اطلاعات را تکميل نماييد")});
    }
    EXPECT_FALSE(f.typesSet);
    EXPECT_EQ(f.focused, "edtsize_3");
    // Another process group loads and drops the work table and appends nothing.
    TF_Select_Excel other;
    other.group_proces = QStringLiteral("2");
    ready(other, path, 0, {2, 2, 0, 0});
    other.row = 0;
    other.sets = {{unknown, {}}};
    EXPECT_TRUE(other.Btn_selectClick());
    EXPECT_EQ(lines(), QString());
    EXPECT_FALSE(scalar("SELECT to_regclass('pg_temp.tbl_tmp_excel') IS NOT NULL").toBool());
}

// The formula sets kept through the formula form unseen: a new set numbered after the largest,
// its formulas read back; an edit replaces them; closing after a change with "خير" keeps nothing;
// the structure is picked through its own form; a set is deleted whole.
TEST_F(VoucherExcelFormulas, FormulaSetsAreSavedEditedAndDeleted)
{
    exec("INSERT INTO excel_master (srl_excel_master, sharh) VALUES (41, 'قدیمی')");
    TF_Select_Excel sets;
    sets.FormShow();
    EXPECT_TRUE(sets.sets.isEmpty());   // a set without a formula of the group is not offered
    QStringList seen;
    sets.answerSubs([&](const QString &name, QObject &sub) {
        seen << name;
        auto &f = dynamic_cast<TF_Formula_Excel &>(sub);
        f.answerSubs([&](const QString &inner, QObject &pick) {
            seen << inner;
            auto &r = dynamic_cast<TF_Select_Ecxel_Rule &>(pick);
            EXPECT_FALSE(r.rules.isEmpty());
            r.BitBtn_SelectClick();
            return true;
        });
        if (f.kind_form == 1) {
            f.Edt_Sharh = QStringLiteral("خرید");
            f.BitBtn_AddClick();
            f.Mosbat_BTNClick();
            EXPECT_EQ(f.Edt1[0], "کد حساب کل");
            EXPECT_TRUE(f.enabled("Edt2_Field8"));
            EXPECT_FALSE(f.enabled("Edt2_Field9"));
            f.Edt_condition = QStringLiteral("B > 0");
            for (int i = 0; i < 8; ++i)
                f.Edt2[i] = QStringList{"A", "1", "", "", "", "'خرید'", "B", "0"}[i];
            {
                MessageAnswers answers({1});
                f.Edt2[6] = QStringLiteral("B +");
                f.SpeedButton3Click();   // a formula it cannot read stays on the panel
                EXPECT_TRUE(f.Pnl_Save);
                EXPECT_EQ(f.focused, "Edt2_Field7");
            }
            f.Edt2[6] = QStringLiteral("B");
            f.SpeedButton3Click();
            EXPECT_FALSE(f.Pnl_Save);
            MessageAnswers answers({1, 1});
            f.closeClick();   // the change is saved first, then the form closes
            EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"آيا تغييرات ذخيره شود؟", "اطلاعات با موفقيت ثبت شد. آيا فرم بسته شود؟"}));
            EXPECT_TRUE(f.closed);
        } else if (f.kind_form == 2) {
            EXPECT_EQ(f.temp_excel.size(), 1);
            f.BitBtn_EditClick();
            f.Edt_condition = QStringLiteral("B < 0");
            f.SpeedButton3Click();
            MessageAnswers answers({2});
            f.closeClick();   // "خير": closes, nothing saved
            EXPECT_TRUE(f.closed);
        } else {
            EXPECT_FALSE(f.enabled("BitBtn_Add"));
            EXPECT_FALSE(f.enabled("BitBtn1"));
        }
        return true;
    });
    sets.BitBtn_NewClick();
    ASSERT_EQ(sets.sets.size(), 1);
    EXPECT_EQ(sets.sets[0].srl, 42);
    EXPECT_EQ(sets.sets[0].sharh, "خرید");
    EXPECT_EQ(seen, (QStringList{"TF_Formula_Excel", "TF_Select_Ecxel_Rule"}));
    QString error;
    QList<ExcelFormula> stored = excelFormulas(mainConnection(), 42, &error);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].condition, "B > 0");
    EXPECT_EQ(stored[0].fields.mid(0, 8), (QStringList{"A", "1", "", "", "", "'خرید'", "B", "0"}));
    sets.BitBtn_EditClick();
    EXPECT_EQ(excelFormulas(mainConnection(), 42, &error)[0].condition, "B > 0");
    sets.BitBtn_ReviewClick();
    // An edit saved replaces the set's formulas.
    stored[0].condition = QStringLiteral("B < 0");
    stored << stored[0];
    EXPECT_EQ(saveFormulaSet(mainConnection(), 42, QStringLiteral("خرید ۲"), stored, &error), 42);
    EXPECT_EQ(scalar("SELECT count(*) || sharh FROM excel_detail JOIN excel_master USING (srl_excel_master) "
                     "WHERE srl_excel_master = 42 GROUP BY sharh").toString(), "2خرید ۲");
    {
        MessageAnswers answers({2});
        sets.BitBtn_DeleteClick();
    }
    EXPECT_EQ(count("excel_detail"), 2);
    {
        MessageAnswers answers({1});
        sets.BitBtn_DeleteClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("آيا اين فرمول حذف شود؟")});
    }
    EXPECT_EQ(count("excel_detail"), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM excel_master WHERE srl_excel_master = 42").toInt(), 0);
    EXPECT_TRUE(sets.sets.isEmpty());
}

// Another workstation saving a new set while this one saves: this one waits for it and takes the
// next number (without the lock it would take the same one and fail on the key).
TEST_F(VoucherExcelFormulas, TwoNewSetsSavedAtOnceTakeTwoNumbers)
{
    HeldWork other(db_, [](QSqlDatabase &db, QString *error) {
        QSqlQuery q(db);
        if (q.exec("LOCK TABLE excel_master IN EXCLUSIVE MODE") && q.exec("INSERT INTO excel_master (srl_excel_master, sharh) VALUES (1, 'دیگری')"))
            return true;
        *error = q.lastError().text();
        return false;
    });
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    QString error;
    EXPECT_EQ(saveFormulaSet(mainConnection(), 0, QStringLiteral("من"), {formula("", {"1", "1"})}, &error), 2) << error.toStdString();
    other.finish();
    EXPECT_EQ(scalar("SELECT string_agg(srl_excel_master || sharh, ',' ORDER BY 1) FROM excel_master").toString(), "1دیگری,2من");
}

// The editor's "ورودي اکسل" with setting 701 on opens the sets' form; offscreen by keys: F9 opens
// the types panel, F2 confirms it, F8 runs the set; the editor then holds the lines.
TEST_F(VoucherExcelFormulas, TheEditorOpensTheSetsFormWhichRunsByKeys)
{
    setSetting(701, "1");
    const QString path = sheet("formulas_keys", {{cod, "120", "0", "کرایه"}, {cod, "0", "120", "کرایه"}});
    const int master = saved({formula("B > 0", {"A", como, "", "", "", "D", "B", "0"}),
                              formula("C > 0", {"A", como, "", "", "", "D", "0", "C"})});
    bool shownForm = false;
    setModalHook([&](QDialog &d) {
        if (auto *files = qobject_cast<QFileDialog *>(&d)) {
            files->selectFile(path);
            return int(QDialog::Accepted);
        }
        auto *view = qobject_cast<TF_Select_ExcelForm *>(&d);
        if (!view)
            return 0;
        shownForm = true;
        TF_Select_Excel &c = view->controller;
        EXPECT_EQ(c.group_proces, "1");
        view->show();
        activate(*view);
        view->chooseWorkbook();
        EXPECT_EQ(c.Label2, path);
        press(Qt::Key_F9);
        EXPECT_TRUE(view->named("pnl_field")->isVisible());
        EXPECT_TRUE(view->types[3]->isEnabled());
        EXPECT_FALSE(view->types[4]->isEnabled());
        view->types[3]->setCurrentIndex(0);
        emit view->types[3]->activated(0);
        view->sizes[3]->setFocus();
        typeLetters(view->sizes[3], QStringLiteral("40"));
        view->grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_excel_formula_types.png"));
        view->layout()->activate();
        EXPECT_LE(view->sizeHint().height(), 740);
        press(Qt::Key_F2);
        EXPECT_TRUE(c.typesSet);
        EXPECT_EQ(c.types[3].field_size, 40);
        EXPECT_FALSE(view->named("pnl_field")->isVisible());
        EXPECT_LE(view->height(), 740);
        for (int i = 0; i < c.sets.size(); ++i)
            if (c.sets[i].srl == master)
                view->grid->selectRow(i);
        view->grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_excel_formula_sets.png"));
        press(Qt::Key_F8);
        return c.accepted ? 1 : 0;
    });
    EXPECT_TRUE(editor.excelImportClick());
    clearModalHook();
    EXPECT_TRUE(shownForm);
    EXPECT_EQ(lines(), QStringLiteral("1:%1/%2:کرایه:120:0,2:%1/%2:کرایه:0:120").arg(cod, como));
}

// The formula form and the structure pick shown: the panel on a formula of eight values.
TEST_F(VoucherExcelFormulas, TheFormulaFormShowsItsPanel)
{
    const int master = saved({formula("B > 0", {"A", como, "", "", "", "D", "B", "0"})});
    TF_Formula_Excel f;
    f.srl_excel_master = master;
    f.kind_form = 2;
    f.FormShow();
    TF_Formula_ExcelForm view(f);
    view.show();
    activate(view);
    press(Qt::Key_F4);
    EXPECT_TRUE(view.named("Pnl_Save")->isVisible());
    EXPECT_EQ(view.formulas[6]->text(), "B");
    EXPECT_FALSE(view.formulas[8]->isEnabled());
    EXPECT_FALSE(view.names[0]->isEnabled());
    EXPECT_FALSE(view.grid->isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_excel_formula_panel.png"));
    view.layout()->activate();
    EXPECT_LE(view.sizeHint().height(), 740);
    press(Qt::Key_Escape);   // leaves the panel, not the form
    EXPECT_FALSE(view.named("Pnl_Save")->isVisible());
    EXPECT_FALSE(f.closed);
    // Closed by its frame after a change: the question first; "خير" closes without saving.
    f.is_changed = true;
    {
        MessageAnswers answers({2});
        view.reject();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("آيا تغييرات ذخيره شود؟")});
    }
    EXPECT_TRUE(f.closed);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(excelFormulas(mainConnection(), master, nullptr).size(), 1);
    TF_Select_Ecxel_Rule pick;
    pick.FormShow();
    TF_Select_Ecxel_RuleForm rules(pick);
    rules.show();
    activate(rules);
    rules.grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_excel_rules.png"));
    press(Qt::Key_F8);
    ASSERT_TRUE(pick.chosen.has_value());
    EXPECT_EQ(pick.chosen->countField, 8);
}

// The mapped preview: fixed coding picked from the chart, a fixed number and description for every
// line whatever the sheet holds; the lists give way to them and back; the preview exported.
TEST_F(VoucherExcelFormulas, ThePreviewTakesFixedValuesAndExportsItsLines)
{
    setSetting(701, "0");
    const QString path = sheet("preview_fixed", {{"1", "2", "100", "سطر"}, {"3", "4", "0", "سطر"}});
    Tfrm_input_sanadHesabdari_excel_preview c;
    c.GetExcelTabs(path);
    c.cmb_bed = 3;
    c.cmb_bes = 3;
    c.ch_coding = true;
    c.ch_codingClick();
    EXPECT_FALSE(c.enabled("cmb_Code_kol"));
    EXPECT_TRUE(c.enabled("btnAddCoding"));
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(c.excel_sabt_btnClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("حساب کل و معین را مشخص کنید.")});
    }
    {
        SubsidiaryPickStandIn chart(subsidiary);
        c.btnAddCodingClick();
        ASSERT_EQ(chart.requests.size(), 1);
        EXPECT_EQ(chart.requests[0].value("show_test1").toInt(), 10);
        EXPECT_FALSE(chart.requests[0].value("details", true).toBool());
    }
    EXPECT_EQ(c.edtKol, cod);
    EXPECT_EQ(c.edtMoien, como);
    EXPECT_EQ(c.codeKol, general);
    EXPECT_EQ(c.Codemoin, subsidiary);
    EXPECT_EQ(c.lbl_des_coding, "کل-معين");
    c.ch_number = c.ch_sharh = true;
    c.edt_number = QStringLiteral("77");
    c.edt_sharh = QStringLiteral("ثابت");
    EXPECT_TRUE(c.excel_sabt_btnClick());
    ASSERT_EQ(c.lines.size(), 2);
    for (const ExcelLine &l : c.lines) {
        EXPECT_EQ(l.error, QString());
        EXPECT_EQ(l.kolMain, general);
        EXPECT_EQ(l.moeMain, subsidiary);
        EXPECT_EQ(l.numberText, "77");
        EXPECT_EQ(l.sharh, "ثابت");
    }
    // Exported as shown, read back through the program's reader.
    Tfrm_input_sanadHesabdari_excel_previewForm view(c);
    view.show();
    view.resize(view.sizeHint());
    activate(view);
    EXPECT_LE(view.sizeHint().width(), 1366);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_excel_preview_fixed.png"));
    QTemporaryDir dir;
    setModalHook([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(dir.filePath("preview"));
        return int(QDialog::Accepted);
    });
    qobject_cast<QPushButton *>(view.named("SpeedButton1"))->click();
    clearModalHook();
    const std::optional<Excel::Workbook> book = Excel::Workbook::open(dir.filePath("preview.xlsx"));
    ASSERT_TRUE(book.has_value());
    const QList<QStringList> rows = book->rows(0);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(2), "کد_کل");
    EXPECT_EQ(rows[1].value(2), cod);
    EXPECT_EQ(rows[2].value(11), "ثابت");
    // Unticking empties the fixed values and gives the lists back.
    c.ch_coding = c.ch_number = false;
    c.ch_codingClick();
    c.ch_numberClick();
    EXPECT_EQ(c.edtKol, QString());
    EXPECT_EQ(c.codeKol, 0);
    EXPECT_EQ(c.lbl_des_coding, "شرح کدینگ");
    EXPECT_EQ(c.edt_number, QString());
    EXPECT_TRUE(c.enabled("cmb_Code_kol"));
    EXPECT_FALSE(c.enabled("edt_number"));
    EXPECT_FALSE(c.enabled("cmb_sharh"));
}
