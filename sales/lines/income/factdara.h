// The sales invoice's income line editor TFactDARA_frm ("درآمد"): one income (service) line of
// tmp_FactorDTL entered or changed, with its price bands, currency price, technicians' shares
// (a working copy tmp_SavedTmpTeknesain, written back at confirm) and per-line additions (made in
// tmp_TmpEzafat at once, undone at cancel from the snapshot tmp_SavedTmpEzafat). It works with no
// window: the invoice hands it what it reads of the invoice; the view writes the boxes and calls
// the handlers. It never touches a stored invoice.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "treasury/expenses/IncomeBands.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// What the editor reads of the invoice, handed over before showing.
struct IncomeInvoice {
    QString numfactor;             // invoice number
    QString edit_date;             // invoice date
    QString cod_n;                 // buyer code
    int priceLevel = 0;            // the buyer's price level
    bool newInvoice = true;        // va
    bool currencyInvoice = false;  // CheckBox1
    bool additionsTicked = false;  // ezafat_ch
    bool rowChangeable = true;     // CanUserDeleteOrUpdateRow for the current row
    Money gross, guarantee, lineDiscounts, finalDiscount;
};

class TFactDARA_frm : public TDocumentController {
    Q_OBJECT
public:
    explicit TFactDARA_frm(QObject *parent = nullptr);
    ~TFactDARA_frm() override;

    IncomeInvoice invoice;
    int rowId = 0;                 // the invoice grid's current row ID (0: a new line)
    QString num_fact;

    // Modal result: 1 a line written, 2 cancelled. The view closes on `closed`.
    int ModalResult = 0;
    bool closed = false, accepted = false;
    int Codearz1 = 0;              // the invoice's currency after a confirm with currency

    // State.
    int OldCode = 0;
    int objTaf2 = 0;               // detail-2 id of the single technician
    QString sttaf, stsh;
    int Taf2Hazen = 0;             // detail-2 id of the single technician's expense

    // Boxes.
    QString cod_h, h_dar, Edit1, Edit4, edit2;
    QString Dolar_Gey_EDT, ArzToRial, unitCaption, lbl_level_daramad;
    QString taf2dara_edt, taf2daralbl_lbl, cotaf2dara_lbl;
    QString bargiri_edt, mash_edt, ranande_edt, takhliye_edt;
    QString avarez, lbl_takhfifKolToRow;
    // The single technician (never shown; kept from older rows): person, expense, date, amount,
    // currency amount or percent.
    QString tek_person, tek_hav, pate, tek_amount, tek_arz;
    bool moshtari = true, garanti = false;   // "مشتري" / "گارانتي"
    int Arz_CMB = 0;                         // chosen currency id
    QList<QPair<int, QString>> currencies;
    QStringList currencyList;                // the currencies' names, in the order of `currencies`
    int currencyIndex = 0;
    void Arz_CMBChange();

    // Controls by name; the view follows them.
    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    QString focused;
    void focus(const QString &control);

    // Opening, the exits, confirm, cancel.
    void FormShow();
    int GetRadifId() const;
    void cod_hExit();
    void l_hClick(const QString &search = QString());
    void ApplyDaramadLevel(bool keepPrice);
    void Edit4Exit();
    void edit2Exit();
    void edit2Change() { edit2 = regrouped(edit2); }
    void Dolar_Gey_EDTChange() { Dolar_Gey_EDT = regrouped(Dolar_Gey_EDT); }
    void ArzToRialChange() { ArzToRial = regrouped(ArzToRial); }
    void Dolar_Gey_EDTExit();
    void ArzToRialExit();
    void customerClick();
    void taf2dara_edtExit();
    void taf2daraPick();
    void ShowTaf2HazenList();
    void BitBtn1Click();           // "ذخيره F2"
    void BitBtn2Click();           // "انصراف Esc"
    static QString regrouped(const QString &text);

    // The base the band's percent applies to, and the current band (none when none applies).
    Money technicianBase() const;
    std::optional<IncomeBand> band;
    // The band's technicians' percent, exact.
    static Money bandPercent(const IncomeBand &b);

    // Technicians' shares of the line: the working copy tmp_SavedTmpTeknesain.
    void TechOpen();
    void TechApplyPercent(Money percent, Money base);
    bool TechCheck();              // false: the confirm stops (the grid's focus set)
    void TechWriteBack(int line);
    void TechDiscard();
    int techCount() const;
    // The grid's current row (its `row`, 1 on) and column; the view follows them.
    int techRow = 0;
    QString techColumn = QStringLiteral("PersonName");
    bool techCostReadOnly = false;
    bool techRowsChanged = false;   // the view re-reads the grid
    // Cell steps on a row (0: the new row appended).
    void techPickPerson(int row, const QString &search = QString());
    void techPickPersonTaf2(int row);
    void techPickExpense(int row, const QString &search = QString());
    void techPickExpenseTaf2(int row);
    void techPersonExit(int row);
    void techCostExit(int row, const QString &typed);
    void techPercent(int row, const QString &typed);     // F9 in the amount column
    void techCommentExit(int row, const QString &typed);
    bool techDateExit(int row, const QString &typed);
    void techEnter(int row, const QString &column, const QString &typed);
    void techDelete(int row);
    QStringList techVisibleColumns() const;
    // A row of the working copy by its `row` (empty when none).
    QVariantMap techRowValues(int row) const;

    // Per-line additions.
    Money LineAmountForEzafat();
    void CalcLineEzafat();
    void ClearLineEzafat();
    void RestoreLineEzafat();
    void Snapshot();
    void DropSnapshot();
    void avarez_btnClick();
    // The additions editor of one line, shown modally; the line's total after it.
    static inline std::function<Money(TFactDARA_frm &, int line, Money base)> additionsEditor;

    // The current row of tmp_FactorDTL (empty for a new line).
    QVariantMap row() const { return row_; }

signals:
    void changed();

private:
    void loadRow();
    bool existingLine() const;
    Money amountOf(const QString &text) const;
    bool refuse(const QString &text, int kind, const QString &control);
    void priceFromCurrency();
    bool writeLine();
    int techEnsureRow(int row);
    bool techSet(int row, const QString &sets, const QVariantList &values);
    int decimals() const;

    QVariantMap row_;
    QHash<QString, bool> shown_, enabled_;
};
