// The goods record: one goods item with its units, price levels and opening stock, prepared at
// show and written by the save. The controller holds the record's fields as the form's controls
// show them (texts and check marks) and works with no window; NkalaForm is its view.
#pragma once

#include "core/db/WorkingTable.h"
#include "core/values/Money.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

// The controls the save moves the focus to when it refuses.
enum class NkalaFocus {
    None, Edit4, Name, Group, WholeUnit, Minimum, BaseUnit, Geya, Grid, ThirdUnit, JozEdt, SimilarGoods,
    Percent, SecondUnit, BarCod, BarcodeCode, ScrapGoods, Owner, Colour
};

// One row of the opening-stock grid (tmp_tmpmogoodi): a warehouse and a quantity typed as text.
struct OpeningRow {
    QString codanbar;
    QString megv;
};

class Tnkala : public QObject {
    Q_OBJECT
public:
    explicit Tnkala(QObject *parent = nullptr);
    ~Tnkala() override;

    // The record's shown code and the stocks it was opened with.
    int ShownGoodsCode = 0;
    Money OldStock;
    Money OldOpeningStock;

    inline static const QString kUnsaved = QStringLiteral("ثبت نشده");

    // Caller flags and the form's state.
    quint8 va = 0;
    quint8 isedit = 0;
    bool inSaveMode = false;
    bool MogoodiInsert = false, MogoodiEdit = false, MogoodiDelete = false;
    bool SerialInsert = false, SerialEdit = false;
    int idmaster = 0;
    QString Path;
    bool error = true;
    int page = 0;                       // PageControl1
    NkalaFocus focus = NkalaFocus::None;

    // Page 1.
    int gcod = 0;                       // the group list's current group
    QString Edit4, codk = kUnsaved, name, Edit3, hadeaghalmogodi, saghf, dk, df;
    bool Edit4Enabled = true;
    // Page 2.
    QString edit5, vazn, mt, dv, edtTozih, Kala_EDT, amper_edt, bar_edt, Score_edt, rang_edt;
    QString edt_code_product_in_site, edt_code_product_var_in_site, sstid_moadain, sstt_moadain;
    // Units (Part of the unit panel).
    QString cod_v1, Label1, codv2, lblV2, edtV3, lblV3, Edit6, Label15, Edit8, Label8;
    QString T2, MOGODIA2, Label37, edtAvalDoreJoz, ZaribKolbeJoz, Joz_EDT, AssWUnit_EDT, Label18;
    // Prices.
    QString gey, Edit1, edtgey3, edtgey4, edtgey5, geyk, Edit2, geya, Edit7, darfmodat;
    std::array<QString, 5> SpinEdit{}, Edt_Sood{};
    std::array<bool, 5> ch_Round{};
    // Opening stock labels.
    QString mogf = QStringLiteral("0"), mogn = QStringLiteral("0");
    // Books, stone and glass.
    QString nevisande, nasher, sal, nobat, motarjem, Tul_EDT, Arz_EDT, Ghotr_EDT;
    // Flags.
    bool chActiveKala = true, chIsMotorKala = false, chIsMotorKalaEnabled = true, chIsKalaSite = false;
    bool amani_ch = false, Maliat_CHX = false, DetailedInfo_CHX = false, Compulsory_CHX = false;
    bool SecondUnit_CHX = false, RelationWFirst_CHX = false, chser = false, chserEnabled = true;
    bool ch_isShenasekala = false;
    // What the show made visible.
    bool soodShown = false, meg3Shown = false, shopIdsShown = false, moadianShown = false;
    // Consignment stock "موجودي اماني" (E_Mojudi_Amani): book trade (type 6) with setting 75 on.
    bool amaniStockShown = false;
    QString E_Mojudi_Amani = QStringLiteral("0");
    bool openingEnabled = true, saveEnabled = true, btnbarcodeShown = false;
    // The opening-stock grid and the opening serials (per warehouse).
    QList<OpeningRow> mogoodi;
    QList<int> serialWarehouses;
    int gridRow = -1;                   // the grid's current row

    void FormCreate();
    void Setting();
    void FormShow();
    void setNewCodeKala();
    bool showMessageSetNewCodeKala();
    // The save; true when the item was written (the form then closes).
    bool BitBtn6Click();
    void BitBtn7Click();
    void FormClose();
    void mogfExit();
    void checkbarcode();
    // The barcode list: add the typed barcode with its person, remove a row, the person's exit.
    struct BarcodeRow {
        QString barcode;
        int person = 0;
    };
    QList<BarcodeRow> barcodeRows() const;
    bool Sp_SaveClick();
    bool Sp_DelClick(int row);
    bool BarcodeCodeExit();
    QString barCod, BarcodeCode, barcodeOwnerName;
    bool Sp_SaveEnabled = true, Sp_DelEnabled = true;

    // Units and prices.
    bool cod_v1Exit();
    bool Edit6Exit();
    bool Edit8Exit();
    bool codv2Exit();
    bool edtV3Exit();
    void T2Exit();
    void MOGODIA2Exit();
    void AssWUnit_EDTExit();
    static QString formatPrice(const QString &text);
    bool CanRealGey(int level_price) const;
    void geykEnter();
    void geykExit();
    void Edt_SoodExit(int level);         // Edt_L1_SoodExit ... Edt_L5_SoodExit
    void ch_RoundClick(int level);        // ch_L1_RoundClick ... ch_L5_RoundClick
    void geyaEnter();
    void geyaExit();
    void Edit7Exit();
    // Percent exits: false when the value was refused (and cleared).
    bool SpinEditExit(int level);
    bool dvExit();
    bool dfExit();
    bool dkExit();
    bool darfmodatExit();
    bool Kala_EDTExit();
    // Scrap goods, the consignment owner and the colour: the code's name into its label; an
    // unknown code is refused and cleared, 0 clears both.
    bool amper_edtExit();
    bool bar_edtExit();
    bool rang_edtExit();
    // Detail lines: five fields defined by settings 374-378 (caption, shown, kind of text); the
    // item's lines of tbldetailedinfo, five texts each.
    struct DetailField {
        QString caption;
        bool defined = false, shown = false;
        QString kind;   // "nvarchar" any text, "float" a decimal number, else digits
    };
    DetailField detailFields[5];
    QList<QStringList> detailRows;
    void CreateTmpDetailedinfo(int code);
    bool codeNameExit(QString &edit, QString &label, const QString &sql, const QString &unknown, NkalaFocus at);
    QString Kala_LBL, amper_lbl, bar_pnl, rang_cap;
    // Similar goods (setting 328 "1"), scrap goods (setting 372 above "0"), consignment owner
    // (setting 576 "1").
    bool similarShown = false, scrapShown = false, ownerShown = false;

    // Goods identifiers: one box per definition of shenasekala_define; the checked ones add a
    // column to the identifier rows, which split each warehouse's opening quantity.
    struct IdentifierBox {
        int id = 0;
        QString name, type;                 // type "String" or "DateExpire"
        bool gregorian = false;             // formatDateExpire not 0
        bool exchange = false;              // allowShowDateExchangeDateExpire 1
        int minLength = 0, maxLength = 500;
        bool digitsOnly = false, unique = false;
        bool checked = false, enabled = true;
        bool isDate() const { return type == QLatin1String("DateExpire"); }
        QString boxName() const;            // ch_String5_SH_, ch_DateExpire3_SH_shamsi
        QString caption() const;            // the name, "(شمسی)" or "(میلادی)" after a date's
        QString column() const;             // the stored column: string5_sh_
        QString shownColumn() const;        // the converted date beside it: dateexpire3_sh_show
        QString shownCaption() const;
    };
    struct IdentifierRow {
        QString megv;
        int codanbar = 0;
        QMap<QString, QString> values;      // by column
    };
    QList<IdentifierBox> identifierBoxes;
    QList<IdentifierRow> identifierRows;
    bool shenasePageShown = false, ch_isShenasekalaEnabled = true, motorLocked = false;
    // False when the box is refused (serial or motorcycle item) and stays unchecked.
    bool ch_isShenasekalaClick(bool checked);
    void identifierBoxClick(int box, bool checked);
    void chserClick();
    // Before "كالا سريال دار" is unticked on a saved item: false (after the message, the box stays
    // ticked) while its serials are on sales invoices or its opening serials are in stock.
    bool chserMouseDown();
    // The lists of other parts the side panels choose from: the colours (result 10 gives its id
    // and name), the opening-stock goods report as a picker (similar goods 1, scrap goods 2) and
    // the label print. Each tells when its form is not registered.
    inline static const QString kColourForm = QStringLiteral("TRang_Frm");
    inline static const QString kGoodsReportForm = QStringLiteral("TKalaRep_FRM");
    inline static const QString kLabelForm = QStringLiteral("TfrmBarcodePrint");
    void rang_btnClick();
    void goodsReportPick(bool similar);
    bool btnbarcodeClick();
    // "سريال": the serial dialog over the current opening row; false after a refusal.
    bool btnserialClick();
    // The warehouses of the serials in the work table, one per serial.
    void loadSerialWarehouses();
    // The save's opening-serial document: new, brought up to date, and the removed serials.
    bool writeOpeningSerials(QSqlDatabase db, int code, const QString &start);
    void chIsMotorKalaClick();
    // The identifier rows of the current opening row's warehouse.
    QList<int> identifierRowsShown() const;
    int currentOpeningWarehouse() const;
    // Posts a row (index -1 appends); `edited` is the column being left. False: refused.
    bool adoAvalDoreShanaseBeforePost(int index, IdentifierRow row, const QString &edited);
    void dbgListShenaseExit();
    void LoadIdentifierChoices(int code);
    bool writeIdentifiersOf(const QList<int> &warehouses);   // the save's work copy for these warehouses
    bool writeIdentifierKinds(int code);

    // The opening-stock grid stand-in.
    void CreateTMPMogood();
    bool checkWarehouseCell(int row);
    bool DBGridEh1Exit();
    // Delete on the opening grid: refused for a warehouse holding opening serials in stock or
    // identifier rows; false after the message.
    bool TMPMogood_QURBeforeDelete(int row);
    bool CheckIdentifierQuantities();
    Money openingTotal() const;
    // The units form's write-back for its modes 2 to 6.
    void unitChosen(int mode, int code, const QString &unitName);

    // Test seam: runs inside the save's transaction before it commits; false fails the save.
    static inline std::function<bool()> beforeCommit;
    // Test seam: runs inside the save's transaction just before the item row is written.
    static inline std::function<void()> beforeItemWrite;

signals:
    void changed();
    void saved(int code);
    void closeRequested();

private:
    enum class Written { Ok, Failed, CodeTaken };
    // The save's writes in one transaction: its steps in order, each Ok to go on.
    Written writeItem(int code, int openedCode);
    struct ItemWrite;
    Written writeBarcodes(ItemWrite &w);              // step 18
    Written writeDetailLines(ItemWrite &w);
    Written writeItemRow(ItemWrite &w);               // step 20
    Written writeOpeningStock(ItemWrite &w);          // step 21
    Written writeIdentifiersAndLinks(ItemWrite &w);   // steps 22 to 24
    Written writeStockColumns(ItemWrite &w);          // step 26, then the commit
    bool isNew() const { return codk == kUnsaved; }
    bool percentExit(QString &text, bool refuseDot);
    bool refuse(const QString &text, NkalaFocus at, int kind = 0, int toPage = 0);
    Money PurchasePriceOnEnter;
    // The form's working tables on the main connection, dropped with the form.
    WorkingTable tmpMogoodi{QStringLiteral("TmpMogoodi")};
    WorkingTable tmpBarCod0{QStringLiteral("TmpBarCod0")};
    WorkingTable tmpKalaserial{QStringLiteral("TMPKalaserial")};
    WorkingTable tmpKalaserialDel{QStringLiteral("TMPKalaserialDel")};
    WorkingTable tmpMogoodiSheanse{QStringLiteral("TmpMogoodiSheanse")};
    WorkingTable savetmpMogoodiSheanse{QStringLiteral("savetmpMogoodiSheanse")};
    bool identifierValueRefused(const IdentifierBox &box, IdentifierRow &row, int index);
    QStringList storedIdentifierColumns() const;
};

extern QPointer<Tnkala> nkala;
