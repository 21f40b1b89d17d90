// Voucher lines from an Excel sheet through stored formula sets (setting 701 on): the sets
// ("انتخاب فرمول و فايل اکسل", TF_Select_Excel), the formulas of one set ("فرمول خواندن از
// اکسل", TF_Formula_Excel) and the pick of a formula's structure ("انتخاب ساختار",
// TF_Select_Ecxel_Rule). A run copies the sheet into the connection's work table
// pg_temp.tbl_tmp_excel (columns "a" to "z" typed as the user set them), evaluates each formula's
// condition and values for each row on the server, looks the lines' accounts up as the mapped
// import does and appends them to tmp_tempsanad in one transaction, or refuses them all.
#pragma once

#include "accounts/vouchers/VoucherExcelImport.h"
#include "core/ExcelWorkbook.h"
#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

namespace vouchers {

constexpr int kFormulaValues = 20;

// A structure (excel_rule): the names of the values its formulas fill.
struct ExcelRule {
    int srl = 0, kind = 0, group = 0, countField = 0;
    QString sharh;
    QStringList names;   // kFormulaValues
};

// A formula of a set (excel_detail) with its structure.
struct ExcelFormula {
    int detail = 0;   // 0 while not stored
    ExcelRule rule;
    QString condition;
    QStringList fields;   // kFormulaValues
};

// The type of a work-table column: 0 text ("رشته اي"), 1 number ("عددي"), 2 amount ("مبلغي").
struct FieldType {
    QString field_name;   // its letter; empty when not in use
    int field_type = 2;
    int field_size = 0;
};

QList<ExcelRule> excelRules(QSqlDatabase db, int group, QString *error);
// The formulas of set `master` in key order, with their structures.
QList<ExcelFormula> excelFormulas(QSqlDatabase db, int master, QString *error);
// A set written: a new one (master 0) takes the largest number + 1 under a lock; an existing one
// gets its description and its formulas again. One transaction. Returns the set's number, 0 on failure.
int saveFormulaSet(QSqlDatabase db, int master, const QString &sharh, const QList<ExcelFormula> &formulas, QString *error);
bool deleteFormulaSet(QSqlDatabase db, int master, QString *error);

// The sheet's rows copied into pg_temp.tbl_tmp_excel, made again with the first types.size()
// columns. A cell that does not fit its type refuses the copy, naming its sheet row (the first
// data row is `firstSheetRow`) and column.
bool loadWorkTable(QSqlDatabase db, const QList<QStringList> &rows, const QList<FieldType> &types, int firstSheetRow, QString *error);
void dropWorkTable(QSqlDatabase db);
// The lines the formulas make over the work table: formula by formula, row by row, the rows
// that meet the condition; their texts as the server computed them (not yet looked up).
bool formulaLines(QSqlDatabase db, const QList<ExcelFormula> &formulas, const QString &letters, int firstSheetRow,
                  QList<ExcelLine> &lines, QString *error);

}

class TF_Select_Excel : public TDocumentController {
    Q_OBJECT
public:
    explicit TF_Select_Excel(QObject *parent = nullptr);

    QString group_proces = QStringLiteral("1");
    QString Set_letter;
    QStringList filedsList;
    QString filedsListString;

    struct Set {
        int srl = 0;
        QString sharh;
    };
    QList<Set> sets;
    int row = -1;
    void FormShow();
    void loadSets(int at);

    // "F2 جديد", "F4 اصلاح", "F6 بازبيني", "F5 حذف".
    void BitBtn_NewClick();
    void BitBtn_EditClick();
    void BitBtn_ReviewClick();
    void BitBtn_DeleteClick();

    // The workbook and its sheet.
    QStringList sheetItems{};
    int CB_Sheet = -1;
    QString Label2 = QStringLiteral("...");
    bool ch_first_row_is_data = false;
    void GetExcelTabs(const QString &path);
    void CB_SheetChange();

    // "F9 تنظيم نوع اطلاعات": the panel of the first fieldCount letters' types and sizes.
    void Btn_SetFieldClick();
    bool pnl_field = false;
    int fieldCount = 0;
    std::array<int, Excel::kMaxColumns> CB{};          // the type lists (0 text, 1 number, 2 amount)
    std::array<QString, Excel::kMaxColumns> edtsize{};
    // "F2 تاييد" of the panel.
    void SpeedButton2Click();
    void panelEscape() { pnl_field = false; }
    std::array<vouchers::FieldType, Excel::kMaxColumns> types{};
    bool typesSet = false;

    // "F8 انتخاب": the chosen set run over the sheet.
    bool Btn_selectClick();
    void closeClick() { closed = true; }

    QString focused;
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    bool closed = false;
    bool accepted = false;

private:
    void openFormulas(int kind);
    Excel::SheetChoice choice_;
    QString path_;
};

class TF_Formula_Excel : public TDocumentController {
    Q_OBJECT
public:
    explicit TF_Formula_Excel(QObject *parent = nullptr);

    int srl_excel_master = 0;
    int srl_excel_rule = 0;
    QString group_proces1 = QStringLiteral("1");
    int kind_form = 1;   // 1 new, 2 edit, 3 review
    bool is_changed = false;
    bool bool_close = false;
    QString Edt_Sharh;

    QList<vouchers::ExcelFormula> temp_excel;
    int row = -1;
    void FormShow();
    void Edt_SharhChange() { is_changed = true; }

    // "F3 افزودن فرمول", "F4 ويرايش فرمول", "F5 بازبيني فرمول", "F6 حذف فرمول".
    void BitBtn_AddClick();
    void BitBtn_EditClick();
    void BitBtn_ReviewClick();
    void BitBtn_DeleteClick();

    // The formula panel.
    bool Pnl_Save = false;
    bool panelReview = false;
    int panelRow = -1;   // the formula edited; -1 for a new one
    vouchers::ExcelRule panelRule;
    QString ruleLabel = QStringLiteral("...");
    QString Edt_condition;
    std::array<QString, vouchers::kFormulaValues> Edt1{}, Edt2{};
    // "انتخاب ساختار تعريف شده:".
    void Mosbat_BTNClick();
    // A structure chosen: the panel's value names and edits follow it.
    void takeRule(const vouchers::ExcelRule &rule);
    // "F2 ذخيره" and "Esc انصراف" of the panel.
    void SpeedButton3Click();
    void SpeedButton4Click();

    // "F2 ذخيره" of the set; the close (Esc) saves first when something changed.
    void BitBtn1Click();
    void closeClick();

    QString focused;
    bool enabled(const QString &name) const;
    bool shown(const QString &name) const;
    bool closed = false;
    bool accepted = false;

private:
    void openPanel(int at, bool review);
};

class TF_Select_Ecxel_Rule : public TDocumentController {
    Q_OBJECT
public:
    explicit TF_Select_Ecxel_Rule(QObject *parent = nullptr);

    QString group_proces2 = QStringLiteral("1");
    QList<vouchers::ExcelRule> rules;
    int row = -1;
    void FormShow();
    // "F8 انتخاب" (also a double click or Enter on the grid).
    void BitBtn_SelectClick();
    void closeClick() { closed = true; }

    std::optional<vouchers::ExcelRule> chosen;
    bool closed = false;
    bool accepted = false;
};

extern QPointer<TF_Select_Excel> F_Select_Excel;
