// Lists the settings form edits beside its options, each in a working table of the form's
// connection, filled when the form is shown and written back by its save:
// - the detail fields of goods (settings 374 to 378) and of goods orders (386 to 393);
// - the online store's warehouses: every warehouse in tmp_TMPAnbarSite, marked when its stock goes
//   to the store (AnbarSiteSelected), and the touch screen's goods groups;
// - the font settings.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TSoftWareSetting_FRM;

namespace SettingLists {

// A save's side tables written in one statement: each part's writes as WITH items, its answers
// as rows of nine columns (the part's tag, a number, two texts, five numbers). The steps of the
// save read their rows back where they come. Kept prepared, so a save of the same parts as before
// is not planned again.
// The rows read (read(), working tables and the installation's key, nothing the writes change) may
// instead be read beforehand by another statement (readParts(), readAnswers()), and the writes
// with their rows then run as part of a later one (writeItems(), writeRows(), writeAnswers()).
class SaveStatement {
public:
    enum Tag { GeneralFields = 0, OrderFields = 1, OrderInformationRows = 2, Fonts = 3, Pricing = 4, SiteMarked = 5, InstallationKey = 6 };
    void with(const QString &item) { with_ << item; }
    // A part's rows: `columns` (each cast to its place's type) from the second column on, the
    // columns after them null; `from` the rest of the SELECT (FROM ..., WHERE ...), if any.
    void rows(Tag tag, const QStringList &columns, const QString &from = {});
    // Rows that read nothing the statement writes, and no WITH item.
    void read(Tag tag, const QStringList &columns, const QString &from = {});
    bool empty() const { return with_.isEmpty() && rows_.isEmpty() && reads_.isEmpty(); }
    // False with the server's text in *error.
    bool run(QSqlDatabase db, QString *error = nullptr);
    QList<QVariantList> rowsOf(Tag tag) const;

    // The read rows as SELECTs of DefaultSets::Save::read's extra columns, and their rows back.
    QStringList readParts() const;
    void readAnswers(const QList<QVariantList> &extraRows);
    // The WITH items and the rows of the writes (nine columns, the first the tag); their rows back.
    const QStringList &writeItems() const { return with_; }
    const QStringList &writeRows() const { return rows_; }
    void writeAnswers(const QList<QVariantList> &rows) { answers_ << rows; }

private:
    struct Read {
        Tag tag;
        QStringList columns;
        QString from;
    };
    QStringList with_, rows_;
    QList<Read> reads_;
    QList<QVariantList> answers_;
};

// The parts of the lists the save writes (the store's warehouses, the fonts, the detail-field
// lists with the order information and DetailTBL, the touch groups), as their saves below would
// run them; while the form saves with them (TSoftWareSetting_FRM::saveStatement), those saves
// take their answers from it and run nothing of their own.
void addSaveParts(TSoftWareSetting_FRM &form, SaveStatement &s);

// The two detail-field lists.
enum class Details { General, Order };

struct DetailField {
    int id = 0;           // the row number, 1 upwards
    QString title;
    QString type;         // the label: "رشته", "عدد", "اعشار", "پول"
    bool shown = false;
};

// The type words stored in `share` and their labels.
QString typeLabel(const QString &word);
QString typeWord(const QString &label);

bool loadDetailFields(TSoftWareSetting_FRM &form, Details list);
QList<DetailField> detailFields(const TSoftWareSetting_FRM &form, Details list);
// A new row numbered after the largest; false (silently) when the list is full.
bool appendDetailField(TSoftWareSetting_FRM &form, Details list, const DetailField &row);
// Posts a row (new or changed): the title, then the type, must be given; the refusal is shown.
bool postDetailField(TSoftWareSetting_FRM &form, Details list, const DetailField &row);
bool removeDetailField(TSoftWareSetting_FRM &form, Details list, int id);
int NextDetailFieldId(const TSoftWareSetting_FRM &form, Details list);
// The save's writes of the list; false with the refusal shown (the form's Error set).
bool saveDetailFields(TSoftWareSetting_FRM &form, Details list);

// The goods-order detail information (settings 429 to 433): at most five rows.
struct OrderInformation {
    int id = 0;               // the row number
    QString name;
    QString type;             // "متني" or "عددي"; empty for none
    bool mandatory = false, mainForm = false, invoiceText = false, goodsText = false;
    int step = 0;             // a code of the sales-order status list
};

bool loadOrderInformation(TSoftWareSetting_FRM &form);
QList<OrderInformation> orderInformation(const TSoftWareSetting_FRM &form);
// Posts a row (new when its id is 0, refused silently beyond five); the refusal is shown.
bool postOrderInformation(TSoftWareSetting_FRM &form, const OrderInformation &row);
// The save's writes: while DetailInfo_chb is ticked, the k-th typed row to 428 + k, the positions
// after them cleared; otherwise the stored rows stay.
bool saveOrderInformation(TSoftWareSetting_FRM &form);

// The goods-order price-change table (DetailTBL va 5): a goods item, a range of days and the price
// level within it; kept while "اسناد دريافتي" (C448) is on, stored while the table (C441) is on too.
struct PriceChange {
    int id = 0;            // 0 for a new row
    int goods = 0;
    QString goodsName;
    int fromDay = 0, toDay = 0;
    QString level;         // "1" to "5"
};

bool loadPriceChanges(TSoftWareSetting_FRM &form);
QList<PriceChange> priceChanges(const TSoftWareSetting_FRM &form);
// The row checks, then the row stored in the working table; a refusal is shown (page and `sw`).
bool postPriceChange(TSoftWareSetting_FRM &form, const PriceChange &row);
bool removePriceChange(TSoftWareSetting_FRM &form, int id);
bool savePriceChanges(TSoftWareSetting_FRM &form);
// The check before saving: every row passes its checks again; false after the refusal shown.
bool recheckPriceChanges(TSoftWareSetting_FRM &form);

// The goods-order costs (DetailTBL va 6): an expense, the order step it applies at, an optional
// person, an amount and whether it is mandatory.
struct OrderCost {
    int id = 0;
    int expense = 0, step = 0, person = 0;
    QString amount;        // exact decimal text
    bool mandatory = false;
};

bool loadOrderCosts(TSoftWareSetting_FRM &form);
QList<OrderCost> orderCosts(const TSoftWareSetting_FRM &form);
bool postOrderCost(TSoftWareSetting_FRM &form, const OrderCost &row);
bool saveOrderCosts(TSoftWareSetting_FRM &form);

// The save's writes of both detail-field lists, the order information, the price changes and the
// order costs, as the five saves one after another do: the lists read in one statement, DetailTBL
// written in one. False at the first refusal (shown, the form's Error set) or failure.
bool saveDetailLists(TSoftWareSetting_FRM &form);

struct Warehouse {
    int code = 0;
    QString name;
    bool has = false;
};

bool loadSiteWarehouses(TSoftWareSetting_FRM &form);
// The rows of the working table by code; empty before the load.
QList<Warehouse> siteWarehouses(const TSoftWareSetting_FRM &form);
bool markSiteWarehouse(TSoftWareSetting_FRM &form, int code, bool has);
// Inside the save's transaction. False with the refusal shown when the store's stock is sent and no
// warehouse is marked.
bool saveSiteWarehouses(TSoftWareSetting_FRM &form);

// The goods groups of the touch sales screen (tbl_lamsi_group_show), marked the same way.
bool loadTouchGroups(TSoftWareSetting_FRM &form);
QList<Warehouse> touchGroups(const TSoftWareSetting_FRM &form);
bool markTouchGroup(TSoftWareSetting_FRM &form, int code, bool has);
bool saveTouchGroups(TSoftWareSetting_FRM &form);

// The font settings (codes 221 to 270 with a share), in their order; the save moves them to
// consecutive codes from 221.
bool loadFonts(TSoftWareSetting_FRM &form);
bool SaveFontSettings(TSoftWareSetting_FRM &form);

}
