// The sales invoice's goods line editor Tlist_kala: one goods line of tmp_FactorDTL entered or
// changed. It works with no window: the invoice hands it the values it reads of the invoice
// (LineInvoice) and the line's ID, the view writes what is typed into its fields and calls its
// handlers. The line reaches tmp_FactorDTL once, complete, after every check passed; cancel
// brings back the line's additions as they were when the editor opened.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSqlDatabase;
#include <functional>
#include <optional>

// What the editor reads of the invoice, handed over by the invoice before showing.
struct LineInvoice {
    QString numfactor;                 // invoice number
    QString edit_date;                 // invoice date
    QString modat_edt;                 // settlement term of the invoice
    QString cod_n;                     // buyer code
    int priceLevel = 0;                // the buyer's price level (0 none, 1 to 5)
    bool exitByDispatchShown = false;  // ch_Exit_from_havale shows
    bool is_motor = false;
    bool currencyInvoice = false;      // CheckBox1 "ارزي"
    bool marketerTicked = false;       // ch2 shows and is ticked
    bool marketerAmountLocked = false; // the invoice's marketer amount is editable and above 0
    bool additionsTicked = false;      // ezafat_ch
    bool rowChangeable = true;         // CanUserDeleteOrUpdateRow for the current row
    bool clubMember = false;           // the buyer is a club member
    Money finalDiscount;               // TakhfifCost_edt
    Money gross;                       // mabkol, gross of all lines
    Money guarantee;                   // garanti_edt
    Money lineDiscounts;               // takhfif, total of line discounts
    int bookDiscountKind = 1;          // 1 "نقدي", 2 "مدت دار", 3 "ثابت"
    QString takhsabet;                 // the fixed discount of the book trade
};


// The amounts of one line (columns MABKol to Khales); null columns are nullopt.
struct LineAmounts {
    struct In {
        Money price, quantity, percent, amountDiscount, currencyPrice;
        bool withCurrency = false;        // Arz_CMB shows
        bool percentGiven = false;        // the percent input shows and is not empty
        bool amountDiscountShown = false;
        bool currencyPriceShown = false;
        bool guaranteeMode = false;       // SoftwareType 9 or setting 615
        bool guaranteeChosen = false;     // "گارانتي"
        bool setting342 = false;
        int softwareType = 0;
        std::optional<Money> glassGross;  // a glass line priced by perimeter and area: the two prices
    };
    std::optional<Money> MABKol, Garanti, Customer, TAkhDar, TAkhMab, Khales, MABarz;
    static LineAmounts of(const In &in);
    // amount x percent / 100, exact to four decimals (halves to even).
    static Money percentOf(Money amount, Money percent);
    // numerator / denominator to the nearest whole number, halves to the even one.
    static qint64 divideHalfEven(__int128 numerator, __int128 denominator);
};

class Tlist_kala : public TDocumentController {
    Q_OBJECT
public:
    explicit Tlist_kala(QObject *parent = nullptr);
    ~Tlist_kala() override;

    // Set by the invoice before showing.
    LineInvoice invoice;
    // Production formula of the line last confirmed (0 when none) and the goods code last loaded;
    // the invoice hands the code over from the editor's previous use and takes it back.
    int LineProductionFormula = 0;
    QString LastLineGoodsCode;
    // The buyer for whom the last price list was made: a line of the same buyer and goods keeps
    // its price. Kept by the invoice between the editor's uses, like the goods code.
    QString PriceListBuyer;
    // Set by the editor's key handling when a key is none it handles.
    bool KeyNotHandled = false;
    int rowId = 0;            // the invoice grid's current row ID (0: a new line)
    bool serial = false;      // the line's serials are in use: goods code locked
    int countserial = 0;
    QString num_fact;
    QString KalaNamex;

    // State.
    bool IsNew = true;
    bool IsEdit = false;
    int editmode = 0;
    bool ser = false;
    int gey_index = 1;
    double Joz = 0;
    double ThirdUnit = 0;
    QString strcd, x;
    int taf2x = 0;
    QString Htaf;
    bool IsOrder = false;
    double Meghdar = 0;
    QString ListColShenase;
    // Modal result: 1 OK (a line was written), 2 Cancel.
    int ModalResult = 0;
    // Written back to the invoice on OK.
    int Codearz1 = 0;
    QString avarez = QStringLiteral("0");

    // Inputs, as their controls show them.
    QString cod_k, n_k, Label1, meg, gey_, edtcodanbar, nameanbar, Edttakhfifforosh, Edttakhfifforosh_, edtvizitor,
        Edit6, edtmodat, edit_dateTasvie, sood_edt, soodPrice, order_edt, orderDetailCode, remain, megkolorder_LAB,
        Dolar_Gey_EDT, ArzToRial, edtpompaz, Taf2_edt, edtHazRanande, tol_edt, arzs_edt, cnt_edt, meg_edt, gey_edt,
        codk_1, Edit7, CarID_EDT, BarnameId_EDT, LBLMOGODI, LBLMOGODIHavaleAzForosh, vahed_lbl, Mohit_cmb;
    int Arz_CMB = 0;          // the chosen currency's id, 0 when none
    bool chgarante = false, chmoshtare = false, chtolid = false, Mohit_chb = false;
    // The description list (Edit6's items) and the currency list (id, name).
    QStringList Edit6Items;
    QList<QPair<int, QString>> currencies;

    // The goods query tblkala: the loaded goods item, nulls as 0 or empty text.
    QVariantMap tblkala;
    // The goods query for one code (with its first unit's name as unitname); empty when none.
    static QVariantMap goodsRow(QSqlDatabase &db, int code);
    // The goods item's stock in a warehouse (stock-in less stock-out of its card rows).
    static Money stockIn(QSqlDatabase &db, int goods, int warehouse);
    // The warehouse that holds the most of the goods item, by the absolute value; 0 when none.
    static int mostStockedWarehouse(QSqlDatabase &db, int goods);
    // The purchase price a sale is compared with (setting 49 as `rule`: 0 the goods row's geyk,
    // 1 the average cost up to `date`, else 0).
    static Money purchasePriceOf(QSqlDatabase &db, const QVariantMap &row, int rule, const QString &date);

    // Controls by name; the view follows them.
    bool shown(const QString &control) const { return shown_.value(control, false); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    QString focused;
    // Focuses the control when it shows and is enabled.
    void focus(const QString &control);

    // Opening, loading, confirming, cancelling.
    void FormShow();
    void CLS();
    void FillForm();
    void taeedClick();
    void BitBtn1Click();
    void Save_KalaGey();
    void SaveShenaseKala();
    void DeleteLineEzafat();
    void RestoreLineEzafat();
    void FillSharhList();

    // Line checks.
    bool CheckLine();
    bool CheckShenaseMeg();

    // Input handlers the opening and the checks run; the price list, units, orders, identifiers and
    // additions come with their own work.
    void cod_kExit();
    void sabt();
    void edtcodanbarExit();
    void megExit();
    void gey_Exit();
    void order_edtExit();
    void NextFocus();
    // The other input handlers.
    bool gey_KeyPress(QChar key) const;       // false: the key is dropped
    void gey_NumpadKey(bool plus);            // numpad + appends "000", - appends "00"
    void gey_Change();
    void gey_edtExit();
    void ArzToRialExit();
    void BitBtn2Click();                      // "بازخوانی قیمت ارز"
    void Edit6Exit();
    void codk_1Exit();
    void l_kClick();
    void anClick();
    void meg_edtExit();
    void cnt_edtExit();
    void CalcStoneArea();
    void CalcCurtainArea();
    void ShowOrderStatus();
    void LoadUnitRatios();
    QString n_k1, order_lbl, noww, pre, summ, full_edt, empty_edt, formul_cmb, masahat, WeightKol, PaletWeightKol;
    double OrderMeg = 0, FactoMeg = 0;
    // Quantity decimals (setting 608 as a whole number, 0 when not one).
    int quantityDecimals() const;

    // Keys, focus order and the goods-loading helpers.
    bool megWhole = false;    // the main unit takes whole numbers only
    bool goodsListShown = false;
    QString meg3_lbl, Label21, Label27, vazn_lbl;
    // The real-stock label: the stock less what saved invoices hold and have not taken out (0: all warehouses).
    void ShowRealStock(int warehouse);
    void ShowUnitNames();
    void ShowUnitRatios();
    void DefaultWarehouse();
    void ShowProductionBox();
    void FormClose();
    // "+" on the numeric keypad or Ctrl with "=": the focused input's picker.
    void OpenFocusedPicker();
    // Every key-down of the editor: KeyNotHandled is set when the key is none the editor handles.
    // True for the picker keys ("+" on the keypad, Ctrl with "="), which the caller hands to
    // OpenFocusedPicker.
    bool FormKeyDown(int key, bool keypad, bool control);
    // A typed character after its key-down: while KeyNotHandled, a non-digit typed in the carrier
    // code opens the persons lookup seeded with it. True when it did.
    bool FormKeyPress(const QString &typed);
    // The amount inputs' texts regrouped while they are typed.
    static QString regrouped(const QString &text);
    void meg_edtChange() { meg_edt = regrouped(meg_edt); }
    void edtvizitorChange() { edtvizitor = regrouped(edtvizitor); }
    void Edttakhfifforosh_Change() { Edttakhfifforosh_ = regrouped(Edttakhfifforosh_); }
    void EdttakhfifforoshChange() { Edttakhfifforosh = regrouped(Edttakhfifforosh); }
    void mabkol_edtChange() { mabkol_edt = regrouped(mabkol_edt); }
    void soodPriceChange()
    {
        soodPrice = regrouped(soodPrice);
        CalcTermPrice();
    }
    // The order status box (F6) and the weighbridge weight (F12).
    void F6Click();
    void OrderDescription_lblClick() { F6Click(); }
    void F12Click() { TakeScaleWeight(); }
    // Empty until orders, delivery orders and identifiers are built: the buyer's latest order for
    // the goods item, the purchase delivery-order list and number, the identifier grid.
    void TakeLatestOrder() {}
    void hav_btnClick() {}
    void hav_edtExit() {}
    void BuildShenaseGrid() {}
    // Trade measures: sizes of stone, glass and curtain, glass perimeter and area, concrete
    // weights, poultry pallets (sales/lines/LineMeasures.cpp).
    void ShowSizeInputs();
    void SizeDef();
    void tol_edtExit();
    void Mohit_chbClick();
    void CalcPerimeter();
    void CalcArea();
    // A perimeter typed or computed reprices both; an area becomes the quantity.
    void Mohit_edtChange();
    void masahatChange();
    void feemohitExit();
    void feemasahatExit();
    void BetonVisible();
    void MorghVisible();
    void full_edtExit();
    void empty_edtExit() { full_edtExit(); }
    void PaletCountChange();
    void PaletWeightKolExit();
    void NetWeight();
    void TakeScaleWeight();
    QString Mohit_edt, ghotr_edt, PaletCount, PaletWeight;
    // The concrete carrier: code, name and vehicle labels, its detail-2 account.
    void sppompazClick(const QString &search = QString());
    void edtpompazExit();
    void Taf2_edtExit();
    // "+" in the carrier's detail input.
    void Taf2FormShow();
    QString lblpompaz, vasileN_lbl, Hsh;
    // The glass perimeter kinds (classification rows of kind "#").
    void FillPerimeterKinds();
    // Entering the kind box lights it (light yellow), leaving puts it back.
    void Mohit_cmbEnter();
    void Mohit_cmbExit();
    bool Mohit_cmbLit = false;
    void Mohit_btnClick();
    QStringList Mohit_cmbItems;
    // The invoice's net weight from its weighbridge display; none while the invoice shows no
    // weight display.
    static inline std::function<std::optional<Money>()> invoiceScaleWeight;
    // The inputs in tab order for the trade, those shown only.
    QStringList TabOrder() const;
    // The layout by trade, settings, flags and the invoice's boxes, applied before CLS.
    void ApplyLayout();
    QString caption(const QString &control) const { return captions_.value(control); }
    // Where the button row sits: 14, 44 or 74 by the optional panels shown.
    int buttonsTop = 14;

    // The line's number: its ID, or the next ID for a new line.
    int LineRowNumber() const;

    // Line amounts, discounts, per-line additions and the defaults a goods item brings.
    Money LineGrossAmount() const;
    // Perimeter price plus area price of a glass line whose two unit prices are both given.
    std::optional<Money> GlassGrossAmount() const;
    Money LinePercentDiscount() const;
    Money LineAmountDiscount() const;
    // The net less the line's share of the invoice's final discount (shown in lbl_takhfifKolToRow).
    Money LineNetAmount();
    void RecalcLineEzafat();
    void RemoveDefaultAdditionsFromPrice();   // F3
    void AmountDiscountPerUnit();             // F9 in Edttakhfifforosh_
    void Edttakhfifforosh_Exit();
    void EdttakhfifforoshExit() { RecalcLineEzafat(); }
    void mabkol_edtExit();
    void chgaranteClick();
    void DefaultDiscountPercent();
    void DefaultVisitorAndTerm();
    void avarez_btnClick();
    // The additions editor of one line (its rows of tmp_TmpEzafat), shown modally; none: nothing shown.
    static inline std::function<void(Tlist_kala &, int line, Money net)> additionsEditor;
    QString lbl_takhfifKolToRow, mabkol_edt, feemohit, feemasahat, PriceMohit, priceMasahat;

    // Prices: the price levels, the last sale, purchase price and average cost, the currency price
    // and the term price.
    enum class PriceBox { DropDown, PickOnly, PlainEdit };
    PriceBox gey_Style = PriceBox::DropDown;
    QStringList gey_Items;
    int gey_ItemIndex = -1;
    QString Label4, Label3, Label31, Label2, Label8;
    void FillPriceList();
    void gey_Select(int item);
    void ShowLastSale();
    void F4Click();
    void F5Click();
    void DefaultCurrencyPrice();
    void Dolar_Gey_EDTExit();
    void ArzToRialChange();
    void edtmodatChange();
    void CalcTermPrice();

    // The current row of tmp_FactorDTL (empty for a new line).
    QVariantMap row() const { return row_; }

signals:
    void changed();
    void finished(int result);

private:
    void loadRow();
    bool existingLine() const;
    QString lineTexts(QString &comment) const;
    bool writeLine(const QVariantMap &columns);
    Money purchasePrice(QSqlDatabase &db) const;
    bool stockCheck(QSqlDatabase &db, Money quantity);
    bool refuse(const QString &text, int kind, const QString &control);
    int goodsCode() const;
    int warehouseCode() const;
    // A glass line priced by perimeter and area: its perimeter columns written and loaded.
    void putPerimeterColumns(QVariantMap &columns) const;
    void loadPerimeterColumns();

    QVariantMap row_;
    QHash<QString, bool> shown_, enabled_;
    QHash<QString, QString> captions_;
};

extern QPointer<Tlist_kala> list_kala;
