// The purchase goods-line editor Tlist_kalak ("كالاي خريد"): one goods line of tmp_khariddtl
// entered or changed. It works with no window: the invoice hands it what it reads of the invoice
// (PurchaseLineInvoice) and the line's ID, the view writes what is typed into its fields and calls
// its handlers. The line reaches tmp_khariddtl once, complete, after every check passed.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

// What the editor reads of the purchase invoice, handed over before it shows.
struct PurchaseLineInvoice {
    QString numfactor;
    QString cod_n;                  // supplier
    QString edit_date;
    Money finalDiscount;            // takh
    Money lineDiscounts;            // takh1
    Money gross;                    // MABKOL
    bool currencyInvoice = false;   // CheckBox1
    bool lineLeviesTicked = false;  // ch_avarez_satri
    bool inputFromResidShown = false;
    bool is_motor = false;
    bool truncates = false;         // OperatorRoundStr not empty
    bool rowChangeable = true;      // CanUserDeleteOrUpdateRow for the row
    int bookDiscountKind = 1;       // 1 rb1, 3 rb3 with takhsabet, 4 none
    QString takhsabet;
};

class Tlist_kalak : public TDocumentController {
    Q_OBJECT
public:
    explicit Tlist_kalak(QObject *parent = nullptr);
    ~Tlist_kalak() override;

    // Set by the invoice before showing.
    PurchaseLineInvoice invoice;
    int rowId = 0;                  // the line's ID, 0 for a new line
    QString KalaNamex;
    int countserial = 0;
    bool serial = false;
    int Codetbldetail = 0;
    // Set when the editor closes: the row was written.
    bool accepted = false;
    bool closed = false;

    // Showing, resetting, loading.
    void FormShow();
    void ResetEditor();
    void LoadLine();
    void FocusFirstQuantity();
    void FillDescriptionList();

    // Goods, warehouse, description.
    void cod_kEnter() { oldKala = cod_k.trimmed().toInt(); }
    void cod_kExit();
    void l_kClick();
    void edtcodanbarExit();
    void anClick();

    // Quantities, units and prices.
    void SwitchPriceKind(int kind);
    void ShowPurchaseHistory();
    void LoadUnitRatios();
    void ShowUnitNames();
    void megExit();
    void Meg2_edtExit() { QuantityFromUnits(Meg2_edt); }
    void Gey2_edtExit() { QuantityFromUnits(Gey2_edt); }
    void Height_edtExit() { QuantityFromUnits(QString()); }
    // The main quantity from the unit, dimension and count fields; `left` is the field left (null: a dimension).
    void QuantityFromUnits(const QString &left);
    void full_WExit();
    void empty_WExit() { full_WExit(); }
    void gey_Exit();
    void mabkol_edtExit();
    void dartakhfifExit();
    void TakhMab_edtExit() { CalcRowAvarez(); }
    void PriceFromTerm();
    Money LineAmount() const;
    Money DiscountPercent() const;
    Money LineDiscount() const;
    Money TakhfifKolToRow();

    // Keys: F2 confirm, F3 the price kind, Esc cancel.
    void F3() { SwitchPriceKind(0); }
    void taeedClick();
    void BitBtn1Click();

    // The purchase order's status for this line: ordered, delivered before, this line, total and remainder.
    void order_edtExit();

    // Stand-ins of neighbours still to come: delivery order, freight payee, identifiers, levies.
    void hav_edtExit() {}
    void Hamltyp0_chbClick() {}
    bool CheckShenaseTotal() { return true; }
    void SaveRowShenase() {}
    void LoadRowShenase() {}
    void CalcRowAvarez() { avarez = QStringLiteral("0"); }
    void ClearRowAvarez();
    void RestoreRowAvarez();

    // Inputs, as their controls show them.
    QString cod_k, n_k, KalaPlace_LBL, meg, Meg2_edt, Gey2_edt, Height_edt, Width_edt, ghotr_edt, full_W, empty_W, gey_,
        mabkol_edt, dartakhfif, TakhMab_edt, Dolar_Gey_EDT, ArzToRial, Arz_CMB, edtcodanbar = QStringLiteral("1"), nameanbar,
        edtsharh, CarID_edt, BarnameID_edt, HamlCost_edt, order_edt, hav_edt, avarez, lbl_takhfifKolToRow, edtmodat, soodPrice,
        sood_edt, edit_dateTasvie, Panel13, V1_lbl, V2_lbl, v3_lbl, bank_edt, Coffer_edt, cod_n;
    // The order status panel.
    QString order_lbl, megkolorder_LAB, pre, noww, summ, remain;
    double OrderMeg = 0;
    bool Hamltyp0_chb = true, Hamltyp1_chb = false, Hamltyp2_chb = false;
    QStringList edtsharhItems;

    // State.
    bool IsNew = true;
    bool ser = false;
    bool goNext = false;
    int oldKala = 0;
    Money Joz, ThirdUnit;
    QString strcd, IsOrder;

    // Controls by name: shown, enabled and captions; the view follows them.
    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    QString caption(const QString &control) const { return captions_.value(control); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    void setCaption(const QString &control, const QString &text) { captions_[control] = text; }
    QString focused;
    void focus(const QString &control) { focused = control; }

signals:
    void changed();

private:
    // The first failed check of the confirm: its message shown and its field focused; empty when all pass.
    bool refuse(const QString &control, const QString &text, int kind);
    bool checksPass();
    bool orderChecksPass();
    bool writeRow();
    QString lineText() const;
    bool firstUnitWhole() const;
    bool secondUnitWhole() const;
    static Money valueOf(const QString &text);
    static QString shownValue(Money m);

    int trade_ = 0;
    QHash<QString, bool> shown_, enabled_;
    QHash<QString, QString> captions_;
};

extern QPointer<Tlist_kalak> list_kalak;
