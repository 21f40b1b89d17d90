// The account statement window Tkol (global `kol`): the movement of one account (a person, a
// cash box, a bank, an income or expense code, one currency) in a summary and a detailed view,
// with ticks kept in the ledger, notes, the print description and footnote, prints of types 43,
// 44, 101 and 102 and the 8 cm receipt, the day-weighted average and the drill-down into the
// document of a summary row. A caller hands it a statement request and the account's texts, loads
// it and shows it; the controller works with no window and TkolForm is its view.
#pragma once

#include "accounts/statements/StatementRows.h"
#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace report {
class Report;
}

class Tkol : public TDocumentController {
    Q_OBJECT
public:
    explicit Tkol(QObject *parent = nullptr);
    ~Tkol() override;

    // Statement kinds (GardeshCaller).
    enum Kind : int {
        kPerson = 1,
        kBank = 2,
        kCashBox = 3,
        kIncome = 4,
        kExpense = 5,
        kCurrencyTurnover = 6,   // one currency of a cash box or of the currency list
        kPersonCurrency = 7,
    };
    int GardeshCaller = 0;

    // What the caller writes: the request, then load() (the summary; false with the message
    // shown when it cannot be read).
    statement::Request request{};
    bool load();
    // The rows as loaded. The detailed rows are read when that view is first shown.
    QList<statement::SummaryRow> sql1{};
    QList<statement::DetailRow> sql3{};
    bool sql3Open = false;
    bool isEmpty() const { return sql1.isEmpty(); }
    // Reads the detailed rows when they are not read yet.
    bool openDetail();

    // The account's texts (NAME1 the title, Edit2 the code, Edit1 the closing balance, mah_f its
    // nature) and for persons the note fields, address, phones and the instalments line.
    QString NAME1{}, Edit2{}, Edit1{}, mah_f{};
    QString CODMEMO{}, NAMEMEMO{}, Memo1{};
    QString Label6{}, Label8{}, AGHSAT{};
    QString lb_mandeh_with_check_bargashti{};
    bool bouncedShown = false;
    bool YADASHTRed = false;       // the note button in red: the person has a note

    // Caller's switches: 10 turns the drill-down off; 1 summary, 2 detailed.
    int ShowGoTo = 0;
    int SelectDBGrid = 1;
    bool datem = false;            // Gregorian dates of the summary (setting 485)
    bool selectedprint = false;
    Money SelectedMandeh{};
    QString SelectedMaheyat{};
    bool messengerShown = false;   // permission 1422, set by the caller
    // What the expense statement hides.
    bool plainAccount = false;
    // The detail code of the cash box whose statement this is (its ticks).
    int cashBoxDetail = 0;
    // Decimals of a closing balance (setting 563).
    static int balanceDecimals();

    // Check boxes and choices.
    bool NumFact_CHX = true, CHTEADRESMOSHTARI = true, chsave = true, CheckBox1 = true, chsarbargh = true;
    bool ch_print_bed = false, ch_print_bes = false;
    bool ch_showAllTogether = false;
    int cmb_Just_sanad_hesabdari = 0;   // "همه گردش", "اسناد حسابداری", "بهغیر از اسناد حسابداری"
    QString tozihprint{};               // the print description (memo1 row 7)

    // Other companies (CheckBox2 "نام حساب"): the hesab schemas of the server and the chosen one.
    bool CheckBox2 = false;
    QStringList databases{};
    int ComboBox2 = 0;

    // The grids' selections (row indices) and current rows.
    QSet<int> summarySelection{}, detailSelection{};
    int currentSummary = -1, currentDetail = -1;

    // Panels: the average (Panel3), the footnote (pnlSoratHesab), the notes (pnlmemo).
    bool Panel3 = false, pnlSoratHesab = false, pnlmemo = false;
    QString edit_date2{}, averageResult = QStringLiteral("0");
    bool averageDateValid = true;
    QString footnote{};                 // memo1 row 11

    // Footers of the visible grid: nature of the whole balance and the closing balance text.
    QString natureFooter{}, balanceFooter{};
    Money sumBed() const;
    Money sumBes() const;

    QString focused{};
    bool closed = false;
    bool accepted = false;
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    std::function<void()> refreshView{};

    // Showing, the view switch (F3) and the merge and voucher-kind filter.
    void FormShow();
    void BitBtn6Click();
    void ch_showAllTogetherClick();
    void ch_print_bedClick();
    void ch_print_besClick();

    // Ticks: Space toggles the current row of the visible grid and moves down.
    void toggleCurrent();
    void selectAll_btnClick();
    void Tik_btnClick();
    void freeSelect_btnClick();
    void RestoreTickedRows(const QList<int> &numKols);

    // Drill-down (F2, Enter, double-click) from the current summary row; BitBtn5 is its button.
    void go_to();
    // The document kind letters and the registered form each opens.
    static QString formOfKind(const QString &va, bool fastInvoice);

    // Prints: F6, F7, F8 and the selected print through the print choice, the design menu, the
    // 8 cm receipt (F12) and the Excel export's reopening.
    void BitBtn1Click();              // F6 print
    void BitBtn4Click();              // F7 preview
    void BitBtn7Click();              // F8 the selected rows, preview
    void SelectedPrint_btnClick();    // the selected rows through the print choice
    void designSummary();             // "گزارش ساز" > "خلاصه"
    void designDetail();              // "گزارش ساز" > "تفضيلي"
    void BitBtn12Click();             // the 8 cm receipt
    void afterExcel();                // the grid's statement reopened after the export
    bool excelEnabled() const;
    // The reports as last filled (tests read their pages) and how the last print went.
    std::unique_ptr<report::Report> summaryReport, detailReport, receiptReport;
    // The rows the last print took (indices of the visible view's rows).
    QList<int> printedRows{};
    // The print history's seam (sabttarikhgardesh): called after a person's statement printed.
    static inline std::function<void(Tkol &)> printRecorder{};
    void sabttarikhgardesh();

    // Notes (F9), the print description and the footnote.
    void YADASHTClick();
    void memoSave();                  // "ثبت F2" of the notes panel
    void memoCancel();
    void tozihprintSave();
    void footnoteClick();
    void footnoteSave();
    void footnoteCancel();
    // After a note is stored: the persons' statements list refreshes and finds the person again.
    static inline std::function<void(int personCode)> noteStored{};

    // The average (F10).
    void averageClick();
    void edit_date2Change();
    void averageCompute();
    void averageExit();

    // Other companies.
    void CheckBox2Click();
    void ComboBox2Change();
    QString currentSchema() const;

    void FormClose();
    void exitClick() { closed = true; }

    // The connection the statement reads: the main one, or the other company's.
    QSqlDatabase statementConnection() const;

private:
    void recompute();
    void restoreSummary(int row);
    void makeMarkers(QSqlDatabase db);
    void dropMarkers(QSqlDatabase db);
    bool reopen();
    QList<int> selectedNumKols() const;
    void setTicks(const QList<int> &numKols, bool on, bool clearAccount);
    void printThrough(bool printing, bool selected);
    void fillSummaryReport(report::Report &r, const QList<int> &rows);
    void fillDetailReport(report::Report &r, const QList<int> &rows);
    QList<int> printRows(bool selected);
    Money sumOfRows(const QList<int> &rows, bool debit) const;
    bool openSecondConnection();
    QString secondConnectionName() const;
    int printNumber() const;
    QString amountText(Money m) const;
};

extern QPointer<Tkol> kol;
