// Voucher lines from an Excel sheet ("پیش نمایش ورودی اکسل سند حسابداری"): a workbook and a sheet
// chosen, the column of each line value named by letter, the rows read and their account codes
// looked up in the chart, each row shown with its account names and its error text. "ثبت F2"
// appends every row to the editor's tmp_tempsanad on the main connection, in one transaction,
// only when no row is in error: a refusal names the rows in error by their sheet row number and
// writes nothing. The controller works with no window; its view is
// Tfrm_input_sanadHesabdari_excel_previewForm.
#pragma once

#include "core/ExcelWorkbook.h"
#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vouchers {

// One sheet row read for the voucher: its codes as typed, what the chart gave for them, and the
// error text (empty when the row can be taken).
struct ExcelLine {
    int sheetRow = 0;    // the row's number in the sheet, as the spreadsheet numbers it
    int formula = 0;     // the stored formula that made the line (its place in the set); 0 when mapped
    QString kolText, moeText, tafText, taf2Text, numberText, sharh, bedText, besText;
    int kol = -1, moe = -1, taf = 0, taf2 = 0;
    int kolMain = 0, moeMain = 0, tafMain = 0, taf2Main = 0;
    int tafKind = 0;     // taf.va of the detail account
    QString kolName, moeName, tafName, taf2Name;
    Money bed, bes;
    QString error;
};

// The line's texts (codes, number, amounts, description as read) taken into its codes and amounts;
// a code or amount that is not a number, a number that is not whole, a description over 300
// letters become its error text.
void readExcelLineTexts(ExcelLine &line);
// The rows' account codes looked up in one statement, every value bound; the error texts
// appended. `freeDetail2`: a second-level code stands free of the detail account (setting 333).
bool lookUpExcelLines(QSqlDatabase db, QList<ExcelLine> &lines, bool freeDetail2, QString *error);
// The lines appended to pg_temp.tmp_tempsanad after its last line, in one transaction.
bool appendExcelLines(QSqlDatabase db, const QList<ExcelLine> &lines, QString *error);

}

class Tfrm_input_sanadHesabdari_excel_preview : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_input_sanadHesabdari_excel_preview(QObject *parent = nullptr);

    // The sheet list and the column lists (index 0 "انتخاب نشده", k for letter k).
    int CB_Sheet = -1;
    bool ch_first_row_is_data = false;
    int cmb_Code_kol = 0, cmb_Code_Moeen = 0, cmb_Code_taf = 0, cmb_Code_taf2 = 0;
    int cmb_number = 0, cmb_sharh = 0, cmb_bed = 0, cmb_bes = 0;
    QStringList sheetItems{};
    QStringList columnItems{Excel::notChosen()};
    QString pathLabelText = QStringLiteral("...");
    // Fixed values for every line: the general and subsidiary accounts picked from the chart (their
    // numbers shown read-only, their internal ids in codeKol and Codemoin), a number, a description.
    bool ch_coding = false, ch_number = false, ch_sharh = false;
    QString edtKol, edtMoien, lbl_des_coding = QStringLiteral("شرح کدینگ"), edt_number, edt_sharh;
    int codeKol = 0, Codemoin = 0;
    void ch_codingClick();
    void ch_numberClick();
    void ch_sharhClick();
    // The chart as the subsidiary picker (mode 10), at the general account in edtKol.
    void btnAddCodingClick();
    bool enabled(const QString &name) const;
    // "خروجی اکسل": true when the preview holds lines (the view writes the workbook).
    bool SpeedButton1Click() const { return !lines.isEmpty(); }
    // The grid's column titles, in the order of a row's cells (rowCells).
    static QStringList titles();
    QStringList rowCells(const vouchers::ExcelLine &line) const;

    // The chosen workbook opened; a sheet chosen. The columns are unchosen again.
    void GetExcelTabs(const QString &path);
    void CB_SheetChange();
    // "انتخاب اکسل": the columns checked, the rows read and looked up into `lines`.
    bool excel_sabt_btnClick();
    // "ثبت F2": every line into the voucher, or a refusal naming the rows in error.
    bool btn_SaveClick();
    void btn_closeClick() { closed = true; }

    QList<vouchers::ExcelLine> lines;
    bool closed = false;
    bool accepted = false;

private:
    void takeColumns();

    Excel::SheetChoice choice_;
};

extern QPointer<Tfrm_input_sanadHesabdari_excel_preview> frm_input_sanadHesabdari_excel_preview;
