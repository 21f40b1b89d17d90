// The goods list: the register of goods and the goods picker of the program. The controller
// loads the rows, searches and filters them, chooses by caller code and opens the goods record
// for new, edit and review; TForm3Form is its view.
#pragma once

#include "core/db/WorkingTable.h"
#include "goods/BulkEdit.h"
#include "goods/GoodsPick.h"
#include "goods/GoodsRows.h"
#include "goods/GoodsSearch.h"
#include "goods/PriceChange.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class Tnkala;
namespace report { class Report; }

class TForm3 : public QObject {
    Q_OBJECT
public:
    explicit TForm3(QObject *parent = nullptr);
    ~TForm3() override;

    // Caller code of the goods list (1 the register from the ribbon, 0 after a shared lookup).
    int GoodsPickMode = 0;
    int LastPickedGoodsCode = 0;
    bool GoodsListFirstShow = true;
    bool GoodsListFreshSearch = false;

    inline static const QString kNoGoods = QStringLiteral("كالايي ثبت نشده است");

    GoodsRows rows;
    GoodsFilterModel sql1;      // the rows as the grid shows them
    int current = -1;           // current row of sql1

    // Form fields.
    bool showdetail = false;
    bool iskharid = true;
    QString codeX, namex;
    int itemx = 0;
    QString itemtext;
    int gcode = 0;
    int CodeKala = 0;
    QString strcodes, strnames;
    GoodsSearch::ServerState server;

    // Search controls.
    int nserach = 0;
    QString listbox;
    bool Kalamojooddar_CHX = false, ch_active_kala_filter = false, ch_active_kala_filterEnabled = true;
    bool ch_just_motor_filter = false, ch_just_kalaSite_filter = false, ch_just_kalaShenase_filter = false;
    bool chkala = false;
    QString cod_k, cod_k2;
    int group = 0;              // the tree's current group (0 the root)
    bool chxGroupFilter = false, chxGroupFilterVisible = false;
    bool treeEmpty = false;     // flag 1299 without a granted group
    QString treeFilter;         // the tree's restriction, empty for all groups

    // Buttons by permission flag.
    bool newEnabled = false, editEnabled = false, reviewEnabled = false, deleteEnabled = false;
    bool groupsEnabled = false, bulkEnabled = false, chooseEnabled = false;
    bool excelShown = false;   // "خروجي اکسل"
    bool bulkPanelShown = false;
    // The scale panel: shown with an active scale (not of type 3), its number box when the scale
    // asks for a number.
    bool scalePanelShown = false, scaleNumberShown = false;
    QString scale_edt = QStringLiteral("1");
    // "ثبت کالا در ترازو": the shown goods into the chosen scale's database.
    void Tarazo_BtnClick();
    // Grid columns shown, by position (the first show sets them).
    QList<bool> columnsShown;
    QSet<int> selectedRows;     // the grid's multi-selection, rows of sql1

    QPointer<Tnkala> record;    // the goods record opened by new, edit or review
    bool listEnabled = true;

    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    // A title click on the grid column at `position` (its place in the grid's column table):
    // sorts by it, a second click on the same column the other way; the row stays on its item.
    void sortByGridColumn(int position, int modelColumn);
    // The list sorted by the grid's keys; `position`: the first key's place among the grid's
    // columns (kept on close), -1 for none.
    void sortByKeys(const QList<TSortKey> &keys, int position);
    int sortedGridColumn = -1;  // stored in setting 18 on close, with SortMarker
    int SortMarker = 0;         // 1 ascending, 2 descending
    void setserachqry();
    void findcode(int code);
    // Loads the rows again with the procedure's parameters; false (after the message) on failure.
    bool requery();

    void listboxChange();
    void listboxEnter();           // Enter in the search box
    void nserachChange();
    void Kalamojooddar_CHXClick();
    void filterBoxClick();          // the active, motorcycle, shop and identifier boxes
    void dsqrygkalaDataChange();    // the tree moved to `group`
    void chxGroupFilterClick();

    // Choosing; the modal result (0 when the list stays or closed itself).
    int BitBtn3Click();
    // New, edit, review and groups from the list.
    void new_1Click();
    void BitBtn1Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn9Click();
    // The bulk panel's tabs (F7): the price change, the details and the edit of all shown goods.
    // Each works on exactly the codes the list shows; each ends by closing the panel unless it
    // refused (then the panel stays with what was typed).
    PriceChange::Tab priceTab;
    BulkEdit::Details details;
    BulkEdit::EditAll editAll;
    QList<int> shownCodes() const;
    void BitBtn8Click();          // "تغيير قيمت F2"
    bool Edit1Exit();             // false (after the message, the percent cleared) above 100
    void change_btnClick();       // "تغيير اطلاعات"
    bool vizitor_edtExit();
    void btn_udpate_allClick();   // "ثبت تغییرات"
    // Prints, pictures and reports of the list. The pop-up menu the view opens under the button
    // that asked for it ("create_report", "Print_PPM", "Popup_Excel"); empty when none.
    QString droppedMenu;
    void Button1Click();          // "گزارش ساز"
    void BitBtn18Click();         // "ساير چاپ ها"
    void BitBtn52Click();         // "خروجي اکسل"
    // One of the four layouts (Etelatekala_FRX, frx_chap1, frx_chap2, frx_list_ghaymat) with the
    // shown rows, its picture and preview fields wired; null for another name.
    report::Report *prepareLayout(const QString &component);
    // Previewed (va 0) or printed through the print choice of its report type.
    void layoutThroughChoice(const QString &component, quint8 va);
    // The shown goods three to a row in tmp_tempkala, which the prints read back (dataset
    // KalaPrint4level); false after the message.
    bool TempKala();
    // The menus' entries. "چاپ 1" (refused on an empty list), "چاپ 2" and "لیست قیمت" preview
    // through the print choice; in the car agency (software type 9) the print data is made first.
    inline static const QString kNothingToPrint = QStringLiteral("موردی برای چاپ وجود ندارد");
    void N11Click();
    void N21Click();
    void NPrintListGhaymatClick();
    // The report maker's entries (N3 goods information, the price list, "چاپ 1", "چاپ 2"): the
    // layout prepared for the template manager of its type; null when the print data failed.
    report::Report *designReport(const QString &component);
    // After the manager: the list's sort order cleared.
    void afterDesign();
    // Excel: the list as the export takes it (with barcodes: reopened with each item's first
    // barcode in barcod), then back as it was on the goods item current before.
    int kindExcel = 0;
    int excelBegin(bool withBarcodes);
    void excelEnd(int code, bool withBarcodes);
    void Button4Click();          // the picture gallery of the shown goods
    void SpeedButton1Click();     // "خريد کالا با اشخاص"
    void SpeedButton2Click();     // " فروش کالا با اشخاص"
    void SpeedButton3Click();     // "کارتکس کالا"
    QString selectedGroupName() const;
    // The price list's groups: the group chosen in the tree, with every group under it while
    // "نمايش زير گروه ها" is ticked; every group (above 0) when none is chosen.
    QList<int> PreparePriceListGroups() const;
    // "حـذف F5": the current item with its opening stock, postings, barcodes and details, when no
    // document keeps it.
    void del_1Click();
    // Test seam: runs after the delete's checks, before its transaction (another workstation's work).
    static inline std::function<void()> beforeDeleteWrite;

    // The picture panel (F8): the current item's picture, at the place kept in settings 5 and 6;
    // with "نمايش خودکار" (setting 7) it follows the current row in the register.
    bool picturePanelShown = false;
    int picturePanelTop = 0, picturePanelLeft = 0;
    bool CheckBox1 = false;
    QString shownPicture;         // the file on the panel, empty when it shows none
    void BitBtn11Click();
    void BitBtn10Click();
    void BitBtn12Click();
    void sql1AfterScroll();
    // Test seam: whether a picture host answers (TFmain::IsConnect otherwise).
    static inline std::function<bool(const QString &)> pictureHostAnswers;

    // Stock recount: F10 the stock column from the stock card; "بروزرسانی موجودی" also the
    // consignment stock, the stock costs and the second-unit stock. False after the message.
    bool stockRecountF10();
    bool BtnUpdateClick();

    QVariant field(const QString &column) const;
    int softwareType() const;

signals:
    void changed();
    void closeRequested(int modalResult);
    void recordOpened(Tnkala *record);

private:
    // The row of the goods `code` made current again after a sort.
    void keepCurrent(const QVariant &code);
    // The price list's rows: the goods of PreparePriceListGroups in group and code order.
    QVector<QVector<QVariant>> priceListRows(const QStringList &columns) const;
    void fillTmpGroups(const QList<int> &codes);
    bool barcodeJump();
    void rememberSearch();
    void restoreSearch();
    void openRecord(bool edit);
    void recordClosed();
    QList<int> barcodeCodes(const QString &barcode, int group) const;
    bool loadedByShow_ = false;
    bool loadFailed_ = false;     // told once per show
    WorkingTable gkalacode{QStringLiteral("Gkalacode")};
    void loadRowPicture(bool checkHost);
    QString lastPictureHost_;
    QHash<QString, std::shared_ptr<report::Report>> prints_;
    bool currentOrTold();
    bool lastPictureHostAnswered_ = true;
};

extern QPointer<TForm3> Form3;
