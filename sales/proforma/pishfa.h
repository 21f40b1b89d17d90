// The pro-forma invoice of sale and purchase, Tpishfa ("پيش فاكتور فروش  ، خريد"): a list of the
// kind's pro-formas and the entry view of one, its header and visitors, its lines in the working
// table tmp_PISHlist (goods through the line editor, income and expense lines through their two
// panels, goods by barcode), its per-line additions and the totals panel. It works with no
// window: the conversion of pro-formas drives it, tests call its steps. No stock moves and nothing
// is posted; the save and the delete are one transaction each (ProformaStore).
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "sales/proforma/ProformaConversion.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class TVizitors_FRM;
class Tfactor;
class Tlist_pishf;

class Tpishfa : public TDocumentController {
    Q_OBJECT
public:
    explicit Tpishfa(QObject *parent = nullptr);
    ~Tpishfa() override;

    static const QString kUnsaved;   // "ثبت نشده"
    enum TformType { IsPISH_f, IsPISH_kh };

    // ---- The form and its list (a plain grid of the kind's pro-formas) ----------------------
    int TabControl1 = 0;             // 0 "پيش فاکتور فروش", 1 "پيش فاکتور خريد"
    TformType Ftype = IsPISH_f;
    bool isSale() const { return Ftype == IsPISH_f; }
    struct ListRow {
        int Codlp = 0, Codnlp = 0, Numfact2 = 0, FactID = 0, NumFactorRemote = 0, visitor = 0, vtaf2 = 0;
        QString name{}, Datelp{}, Sharhlp{}, tavasot{};
        Money Mablp{}, takhfif{}, avarez{}, mabvisit{};
        double Arzy = 0;
        QString namemo{};
    };
    QList<ListRow> rows{};
    int current = -1;                // index into rows
    QString OpenFactNo{};
    bool listShown = true;           // Panel8 covers the entry view

    void FormShow();
    void TabControl1Change();
    // Reads the kind's pro-formas again; the cursor on `locate` (or the last row).
    void loadList(int locate = 0);
    // Reads the one row of pro-forma `codlp` again under the list's filters (added, replaced or
    // dropped in number order); the cursor on it.
    void refreshListRow(int codlp);
    const ListRow *currentRow() const;
    void GoPishFactFororshNumberForce(const QString &number);

    // Status tabs (FactID_Tab), rebuilt with the kind: in note mode (a sale under flag 1430, a
    // purchase under 1548) by what was dispatched or received and invoiced, otherwise by FactID.
    int FactID_Tab = 0;
    QStringList FactID_TabItems{};
    bool noteMode() const;
    // Search: CheckBox2 "جستجو F12", the field ComboBox1 (0 number, 1 person name, 2 description,
    // 3 "توسط") and the text Edit1. Range: CheckBox1 "محدوديت", the kind ComboBox2 (0 dates, 1
    // amounts, 2 numbers, 3 person group) and its fields.
    bool CheckBox2 = true;
    int ComboBox1 = 0;
    QStringList ComboBox1Items{QStringLiteral("شماره فاکتور "), QStringLiteral("نام شخص"), QStringLiteral("شرح "),
                               QStringLiteral("توسط"), QString()};
    QString Edit1{};
    bool CheckBox1 = false;
    int ComboBox2 = 0;
    QStringList ComboBox2Items{QStringLiteral("تاريخ"), QStringLiteral("مبلغ"), QStringLiteral("شماره سند"), QStringLiteral("گروه اشخاص")};
    QString d1{}, d2{}, g1 = QStringLiteral("0"), g2 = QStringLiteral("0"), numsanad = QStringLiteral("0"),
            numsanad2 = QStringLiteral("0"), ExEdit1{}, ExEdit1Name{};
    // The list narrowed by every control (bound values only), and the buttons that follow it.
    void SetListFilter();
    // The range's pairs in order; wrong: its message and the focus on the "to" field.
    bool chekrange();
    void CheckBox1Click();
    void CheckBox2Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ExEdit1Exit();
    // The lines of the list's current pro-forma (DBGrid2), in line order; none when the list is empty.
    struct ListLine {
        QString namekala{};
        double meg = 0, havale_meg = 0, factor_meg = 0, takh = 0;
        QString Code_factor{};
        Money gey{}, mab{};
    };
    QList<ListLine> DBGrid2() const;

    // ---- Commands ----------------------------------------------------------------------------
    void BitBtn6Click();             // "F2 جديد"
    void BitBtn7Click();             // "F4 اصلاح"
    void SpeedButton2Click();        // "F3 بازبيني"
    void BitBtn10Click();            // "F5 حذف"
    void BitBtn2Click();             // "F2 ثبت"
    bool Save_kharid();
    void BitBtn5Click();             // "Esc انصراف"
    void BitBtn12Click();            // "Esc خروج": the list closes the form
    // A close request: true when the form may close (the entry view cancels instead).
    bool FormCloseQuery();
    // The keys the form previews: F2, F3, F4, F5, F9, Esc, by the view that shows.
    void FormKeyDown(int key);
    void clearkha();
    void gotokh();
    void resetPISHlist();

    // ---- Conversion, copy, receipt and payment -------------------------------------------------
    // The list's rows the user selected (codes); F8 converts only these under flag 530.
    QList<int> selectedCodes{};
    int codlp = 0;                   // the list's current pro-forma when F8 started
    QString Codelist{};              // "(5,6)": the pro-formas F8 converts
    // F8: the listed pro-formas into one invoice per person.
    void BitBtn3Click();
    // The current pro-forma into a dispatch note (sale) or a receipt note (purchase).
    void btnConvertTohavaleClick();
    // The current pro-forma loaded as a new, unsaved one.
    void btnCopypishfactorClick();
    // The receipt voucher of the entry view's sale pro-forma, and the payment voucher of a purchase one.
    void daryaft_btnClick();
    void pardakht_btnClick();
    // The sales invoice of one person, driven unseen (caller 4): its number, 0 when none was saved.
    qint64 salesInvoice(const ProformaConversion::Person &person);
    qint64 fillSalesInvoice(Tfactor &invoice, const ProformaConversion::Person &person);
    // The purchase invoice of one supplier (show_test 4), given by the purchases; the note editors
    // of a pro-forma (shown modally; true when saved), given by the warehouse documents.
    static std::function<qint64(Tpishfa &, const ProformaConversion::Person &)> purchaseInvoice;
    static std::function<bool(Tpishfa &, int proforma)> dispatchNote, receiptNote;

    // ---- Header and visitors -------------------------------------------------------------------
    QString Label8{}, Label2 = kUnsaved, Label29{}, Label9 = QStringLiteral("0");
    QString cod_n{}, n_dar{}, edittel{}, editadress{}, edit_date{}, sharh{}, tavasot{}, num2_edt{};
    QStringList tavasotItems{};
    bool Vizitor_CHX = false;
    QString Vizitor_EDT{}, Vizitor_LBL1{}, DarsadVisitor_EDT{}, Vtaf2_edt{};
    int l_geyX = 1;                  // the person's price level

    void cod_nEnter();
    void cod_nExit();
    // The persons list, opened by "+", a double click or a typed letter (its search text).
    void cod_nPick(const QString &typed = QString());
    bool edit_dateExit();
    void headerChanged() { test_save = false; }
    void FillTavasotList();
    void tavasotExit();
    void tavasotPick();
    bool num2_edtExit();
    void Vizitor_CHXClick();
    void Vizitor_BTNClick();
    void Vizitor_EDTExit();
    void Vtaf2_edtExit();
    void btnVizitorsClick();
    // F9 outside the discount and levy boxes: the visitor's percent as an amount.
    void VisitorPercentF9();

    // ---- Lines ---------------------------------------------------------------------------------
    struct Line {
        int ID = 0, KalaCode = 0, anbarcode = 0, codearz = 0;
        double Meg1 = 0, Meg2 = 0, TakhFif_Dar = 0, tol = 0, arz = 0, Arzy = 0, Ghotr = 0;
        Money gey{}, Avarez_Ezafat_satri{}, MabKol{}, Takh_mab{}, MabKhales{};
        QString Comment{}, KalaName{}, V1{}, V2{};
    };
    // The lines query List_qry over tmp_PISHlist, in line order.
    QList<Line> List_qry() const;
    int currentLine = 0;             // the grid's current line ID; 0 on the empty row after the last
    int SpeedButton4Tag = 1;         // 1 income lines (sale), 2 expense lines (purchase)
    QString SpeedButton4Caption = QStringLiteral("درامد");
    bool NewDar = false, NewHaz = false;
    QString Barcode{};

    int getIdRadif() const;
    bool CanUserDeleteOrUpdateRow(bool showmsg);
    void OpenRowEditor(int kalaCode);
    void SpeedButton1Click();        // "كالا", "+" or a double click in the grid
    void SpeedButton4Click();        // "درامد" / "هزينه", the keypad's "-" in the grid
    // A character typed in the grid: the goods line editor with it as the search text.
    void gridTyped(const QString &typed);
    // Down on the last line: the empty row after it.
    void gridDownOnLast() { currentLine = 0; }
    void SpeedButton3Click();        // "حذف", Delete or Backspace in the grid
    void AddBarcodeLine();

    // Income panel (sale).
    QString cod_h{}, h_dar{}, Edit2{}, Edit4{}, Edit3{}, edt_ezafat_satri_daramad = QStringLiteral("0"),
        lbl_takhfif_avarez_satri_daramad{};
    void cod_hExit();
    void cod_hPick();
    void Edit3Change();
    void incomeAmountsExit() { CalcEzafatSatrBeSate_dara(); }
    void BitBtn4Click();             // "F2 ثبت"
    void BitBtn8Click();             // "Esc انصراف "
    // Expense panel (purchase).
    QString Edit7{}, Label11{}, Edit5{}, Edit8{}, Edit6{}, edt_avarez_satri_hazine = QStringLiteral("0"),
        lbl_takhfif_avarez_satri_hazie{};
    void Edit7Exit();
    void BitBtn9Click();             // the expenses list
    void Edit6Change();
    void expenseAmountsExit() { CalcEzafatSatrBeSate_hazine(); }
    void BitBtn13Click();            // "ثبت F2"
    void BitBtn11Click();            // "انصراف Esc"

    // ---- Totals, discounts, additions ----------------------------------------------------------
    QString Label1 = QStringLiteral("0"), takhfif = QStringLiteral("0"), TakhfifCost_edt = QStringLiteral("0"),
            edtavarez = QStringLiteral("0"), edt_avarez_satri = QStringLiteral("0"), Label7 = QStringLiteral("0"), Label3{};
    bool ch_avarez_satri = false;
    void mohasebetakhfif();
    // Whether the boxes still hold what the totals would compute now: nothing they read changed
    // since the last computation (one read of the working tables' change count).
    bool totalsCurrent() const;
    void SetAvarez_satri_barg_kharid();
    void CreateDefultAvarez_satri_barg_kharid();
    void CreateAvarezKharid_satri_barg_kharid();
    Money CalcKhales_dara();
    Money CalcKhales_hazine();
    void CalcEzafatSatrBeSate_dara();
    void CalcEzafatSatrBeSate_hazine();
    void deleteAllEzafatForRow();
    void fillAllEzafatWithPrevious();
    void btn_avarez_satri_daramadClick();
    void btn_avarez_satri_hazineClick();
    void ch_avarez_satriClick();
    void TakhfifCost_edtChange();
    void TakhfifCost_edtExit();
    void edtavarezChange();
    void edtavarezExit();
    void takhfifExit();
    void TakhfifCost_edtF9();
    void edtavarezF9();
    // An amount as the boxes show it: "," between groups, its fraction kept.
    static QString grouped(Money m);
    // A typed amount kept to digits and one ".", regrouped unless a fraction is being typed.
    static QString regroup(const QString &typed);
    // The per-line rows of line `id` from its base: percent rows follow the base, a line without
    // rows takes the defaults (fixed ones as the hundredth part); negatives made 0. The line's
    // total to the decimals of setting 563.
    Money lineRows(int id, Money base);
    // The totals as numbers: G, P, D and A of the panel.
    Money gross() const;
    Money percentDiscounts() const;
    Money amountDiscount() const;
    Money documentLevy() const;

    // ---- State ---------------------------------------------------------------------------------
    bool va = true;                  // a new pro-forma is entered
    bool test_save = true;
    bool error = false;
    bool showfilter = false;
    bool arzy = false;               // "ارزی": the line editor offers currency prices
    int Arzy = 0;                    // the line editor wrote a currency price
    QList<QPair<int, QString>> Arzlist{};   // the currencies (id, name)
    bool readOnlyReview = false;     // opened by review: the save button disabled
    QString focused{};
    bool closed = false;

    // The number in Label2, 0 while not stored.
    int number() const;
    int kind() const { return isSale() ? 0 : 1; }

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    QString caption(const QString &name) const { return captions_.value(name); }
    std::function<void()> refreshView{};

    // The grid's titles of the lines and which columns show (by trade and settings).
    bool lineColumnShown(const QString &column) const;

    // The line editor the form owns; created by the form.
    Tlist_pishf *lineEditor() const { return list_pishf_; }
    // A test or a driver works the line editor instead of its window.
    std::function<void(Tlist_pishf &)> lineEditorShown{};

private:
    // The list's conditions (kind, search, status tab, range) with their values appended.
    QString listWhere(QVariantList &binds);
    void readListRows(const QString &where, const QVariantList &binds, QList<ListRow> &out);
    void locateListRow(int locate);
    friend class Tlist_pishf;
    void setShown(const QString &name, bool on) { shown_[name] = on; }
    void setEnabled(const QString &name, bool on) { enabled_[name] = on; }
    void applyKind();
    void prepareVisitors(bool load);
    void prepareLineAdditions(bool load);
    void showLabel9();
    void showEntry();
    void showList();
    bool refuse(const QString &text, int kind, const QString &control);
    // The line's per-line rows: copied aside (opening a panel) and restored or dropped (cancel).
    void keepLineAdditions();
    void dropKeptAdditions();
    void closePanel(bool saved);
    // Writes a new or changed income or expense line from its panel.
    bool writePanelLine(int code, double quantity, Money price, const QString &comment, bool isNew);
    Money panelBase(Money price, Money quantity, QString &note);
    // The taxable lines as the totals read them: their ids and bases as array texts ("{...}").
    struct TaxableLines {
        QString ids, bases;
    };
    TaxableLines readTaxableLines();
    void setLineAdditions(const TaxableLines &taxable);
    int linesCounted_ = 0;           // the lines the last totals counted
    // What the last totals were computed from and gave: the working tables' change count, the
    // boxes they read and the boxes they set. F2 computes again only when one of them differs.
    struct TotalsState {
        qint64 changes = -1;
        QString discount, levy, gross, percent, lineAdditions, net;
        bool perLine = false, sale = false, unsaved = false;
        bool operator==(const TotalsState &) const = default;
    };
    TotalsState totalsState(qint64 changes) const;
    std::optional<TotalsState> totalsAt_;
    qint64 changesSeen_ = -1;        // the change count after the per-line additions' last run
    void panelAdditions(bool incomePanel);
    void deleteLine(int id);
    int lastLineId() const;
    bool lineExists(int id) const;
    Money grid(const QString &text) const;

    // The visitors form the pro-forma owns; a shown invoice frees the global one when it closes.
    QPointer<TVizitors_FRM> visitors_;
    TVizitors_FRM &visitorsForm();
    Tlist_pishf *list_pishf_ = nullptr;
    int lastIncomeCode_ = 0;         // the income code looked up last (a changed price stays)
    QString openedLineKind_{};       // "income" or "expense" while a panel is open
    QHash<QString, bool> shown_, enabled_;
    QHash<QString, QString> captions_;
};

extern QPointer<Tpishfa> pishfa;
