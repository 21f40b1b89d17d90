// Lists the settings form edits beside its options, each in a working table of the form's
// connection, filled when the form is shown and written back by its save:
// - the detail fields of goods (settings 374 to 378) and of goods orders (386 to 393);
// - the online store's warehouses: every warehouse in tmp_TMPAnbarSite, marked when its stock goes
//   to the store (AnbarSiteSelected), and the touch screen's goods groups;
// - the font settings.
#pragma once

#include <QList>
#include <QString>

class TSoftWareSetting_FRM;

namespace SettingLists {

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
