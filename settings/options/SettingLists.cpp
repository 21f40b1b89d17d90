#include "settings/options/SettingLists.h"

#include "core/db/SqlRun.h"
#include "core/values/Tell.h"
#include "settings/options/SoftWareSetting.h"

#include <QSqlQuery>

namespace SettingLists {

namespace {
const QString kSiteTable = QStringLiteral("TMPAnbarSite");
const QString kSendStock = QStringLiteral("ch_send_all_stock_kala_to_site");

struct DetailList {
    QString table, box, grid, page;
    int first, limit;   // the setting of position 1; the most rows
};

const DetailList &of(Details list)
{
    static const DetailList general{QStringLiteral("TmpDetailedinfo"), QStringLiteral("Detailedinfo_CHX"), QStringLiteral("DBGridEh4"),
                                    QStringLiteral("عمومي"), 374, 5};
    static const DetailList order{QStringLiteral("TmpDetailedinfoOrder"), QStringLiteral("Detailedinfo_CH"), QStringLiteral("DBGridEh7"),
                                  QStringLiteral("سفارش کالا"), 386, 8};
    return list == Details::General ? general : order;
}

const std::pair<const char *, const char *> kTypes[] = {
    {"nvarchar", "رشته"}, {"money", "پول"}, {"int", "عدد"}, {"float", "اعشار"}};

QString tableOf(const TSoftWareSetting_FRM &form, Details list)
{
    const WorkingTable *t = form.existingTable(of(list).table);
    return t ? t->table() : QString();
}
}

QString typeLabel(const QString &word)
{
    for (const auto &[w, label] : kTypes)
        if (word.trimmed() == QLatin1String(w))
            return QString::fromUtf8(label);
    return {};
}

QString typeWord(const QString &label)
{
    for (const auto &[w, l] : kTypes)
        if (label.trimmed() == QString::fromUtf8(l))
            return QString::fromLatin1(w);
    return {};
}

bool loadDetailFields(TSoftWareSetting_FRM &form, Details list)
{
    const DetailList &l = of(list);
    WorkingTable *t = form.workingTable(l.table, QStringLiteral("id integer, fieldtype varchar(50), fieldtitle varchar(50), showfield smallint"));
    if (!t)
        return false;
    QSqlDatabase db = form.connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT name, share, status FROM setting WHERE code BETWEEN ? AND ? ORDER BY code"),
                      {l.first, l.first + l.limit - 1}))
        return false;
    // Positions in use only, numbered again from 1; an unknown type word shows no label.
    int n = 0;
    bool anyShown = false;
    QList<DetailField> rows;
    while (q.next()) {
        if (q.value(0).toString().trimmed().isEmpty())
            continue;
        rows.append({++n, q.value(0).toString(), typeLabel(q.value(1).toString()), q.value(2).toInt() == 1});
        anyShown = anyShown || rows.last().shown;
    }
    for (const DetailField &r : rows)
        if (!SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (id, fieldtype, fieldtitle, showfield) VALUES (?, ?, ?, ?)").arg(t->table()),
                          {r.id, r.type, r.title, r.shown ? 1 : 0}))
            return false;
    if (list == Details::General)
        form.setTicked(l.box, anyShown);
    return true;
}

QList<DetailField> detailFields(const TSoftWareSetting_FRM &form, Details list)
{
    QList<DetailField> rows;
    const QString table = tableOf(form, list);
    if (table.isEmpty())
        return rows;
    QSqlQuery q(form.connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT id, fieldtitle, fieldtype, showfield FROM %1 ORDER BY id").arg(table)))
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() == 1});
    return rows;
}

int NextDetailFieldId(const TSoftWareSetting_FRM &form, Details list)
{
    int largest = 0;
    for (const DetailField &r : detailFields(form, list))
        largest = std::max(largest, r.id);
    return largest + 1;
}

bool postDetailField(TSoftWareSetting_FRM &form, Details list, const DetailField &row)
{
    if (row.title.trimmed().isEmpty()) {
        form.tell(QStringLiteral("نام فيلد را وارد نکرد ه ايد"), mtError);
        form.focused = of(list).grid;
        return false;
    }
    if (typeWord(row.type).isEmpty()) {
        form.tell(QStringLiteral("نوع فيلد راوارد نکرد ه ايد"), mtError);
        form.focused = of(list).grid;
        return false;
    }
    const QString table = tableOf(form, list);
    QSqlDatabase db = form.connection();
    const bool exists = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM %1 WHERE id = ?").arg(table), {row.id}).toInt() > 0;
    return exists ? SqlRun::exec(db, QStringLiteral("UPDATE %1 SET fieldtitle = ?, fieldtype = ?, showfield = ? WHERE id = ?").arg(table),
                                 {row.title, row.type, row.shown ? 1 : 0, row.id})
                  : SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (id, fieldtitle, fieldtype, showfield) VALUES (?, ?, ?, ?)").arg(table),
                                 {row.id, row.title, row.type, row.shown ? 1 : 0});
}

bool appendDetailField(TSoftWareSetting_FRM &form, Details list, const DetailField &row)
{
    if (tableOf(form, list).isEmpty() || detailFields(form, list).size() >= of(list).limit)
        return false;
    DetailField r = row;
    r.id = NextDetailFieldId(form, list);
    return postDetailField(form, list, r);
}

bool removeDetailField(TSoftWareSetting_FRM &form, Details list, int id)
{
    const QString table = tableOf(form, list);
    QSqlDatabase db = form.connection();
    return !table.isEmpty() && SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
}

bool saveDetailFields(TSoftWareSetting_FRM &form, Details list)
{
    const DetailList &l = of(list);
    const QString table = tableOf(form, list);
    if (table.isEmpty())
        return true;   // never loaded: the stored fields stay
    QSqlDatabase db = form.connection();
    const bool on = form.ticked(l.box);
    if (!on)
        SqlRun::exec(db, QStringLiteral("DELETE FROM %1").arg(table));
    QList<DetailField> rows = detailFields(form, list);
    bool anyShown = false;
    for (const DetailField &r : rows)
        anyShown = anyShown || r.shown;
    const bool ordersShown = form.shown(QStringLiteral("page:سفارش کالا"));
    QString refusal;
    if (on && !anyShown && (list == Details::Order || ordersShown))
        refusal = QStringLiteral("کاربر گرامي ، در صورت انتخاب اطلاعات جزئي ، حداقل يک فيلد بايد نمايش يابد");
    else if (on && !anyShown && list == Details::General && !form.enabled(l.box))
        refusal = QStringLiteral("کاربر گرامي ، تا زمانيکه جدول جزئيات کالا پر است ، حداقل يک فيلد بايد نمايش يابد");
    if (!refusal.isEmpty()) {
        form.tell(refusal, mtWarning);
        form.activePage = l.page;
        form.focused = l.grid;
        form.Error = true;
        return false;
    }
    QString error;
    // Position N takes the N-th row; a position with no row is written empty. Written in the
    // save's transaction, a missing position row appended.
    for (int n = 0; n < l.limit; ++n) {
        const DetailField r = n < rows.size() ? rows.at(n) : DetailField{};
        if (!SqlRun::exec(db, QStringLiteral("INSERT INTO setting (code, name, share, status) VALUES (?, ?, ?, ?) "
                                             "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name, share = EXCLUDED.share, "
                                             "status = EXCLUDED.status"),
                          {l.first + n, r.title, typeWord(r.type), r.shown ? 1 : 0}, &error)) {
            form.tell(QStringLiteral("ذخيره تنظيمات انجام نشد: ") + error, mtError);
            form.Error = true;
            return false;
        }
    }
    form.Error = false;
    return true;
}

namespace {

// A list of rows the user marks (warehouses, goods groups): every row of the source in a working
// table with `has`, the marked ones stored as rows of their own table.
struct MarkedList {
    QString table;    // working table
    QString source;   // SELECT code, name, has
};

const MarkedList kSiteList{kSiteTable, QStringLiteral("SELECT a.code, a.name, CASE WHEN EXISTS (SELECT 1 FROM anbarsiteselected s "
                                                      "WHERE s.code = a.code) THEN 1 ELSE 0 END FROM anbar a")};
const MarkedList kTouchList{QStringLiteral("TMPGkala"),
                            QStringLiteral("SELECT g.code, g.name, CASE WHEN EXISTS (SELECT 1 FROM tbl_lamsi_group_show t "
                                           "WHERE t.idgroup = g.code) THEN 1 ELSE 0 END FROM gkala g WHERE g.code >= 0")};

bool loadMarked(TSoftWareSetting_FRM &form, const MarkedList &l)
{
    WorkingTable *t = form.workingTable(l.table, QStringLiteral("code integer NOT NULL, name varchar(100), has smallint NOT NULL DEFAULT 0"));
    QSqlDatabase db = form.connection();
    return t && SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (code, name, has) %2").arg(t->table(), l.source));
}

QList<Warehouse> marked(const TSoftWareSetting_FRM &form, const MarkedList &l)
{
    QList<Warehouse> rows;
    const WorkingTable *t = form.existingTable(l.table);
    if (!t)
        return rows;
    QSqlQuery q(form.connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT code, name, has FROM %1 ORDER BY code").arg(t->table())))
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() == 1});
    return rows;
}

bool mark(TSoftWareSetting_FRM &form, const MarkedList &l, int code, bool has)
{
    const WorkingTable *t = form.existingTable(l.table);
    QSqlDatabase db = form.connection();
    return t && SqlRun::exec(db, QStringLiteral("UPDATE %1 SET has = ? WHERE code = ?").arg(t->table()), {has ? 1 : 0, code});
}

// Writes the marked rows with `insert` (code and name of the working table's marked rows), after
// `clear`.
bool storeMarked(TSoftWareSetting_FRM &form, const MarkedList &l, const QString &clear, const QString &insert)
{
    const WorkingTable *t = form.existingTable(l.table);
    if (!t)
        return true;   // never loaded: the stored rows stay
    QSqlDatabase db = form.connection();
    return SqlRun::exec(db, clear) && (insert.isEmpty() || SqlRun::exec(db, insert.arg(t->table())));
}

}

bool loadSiteWarehouses(TSoftWareSetting_FRM &form)
{
    form.show(QStringLiteral("DBgAnbarSite"), form.ticked(kSendStock));
    return loadMarked(form, kSiteList);
}

QList<Warehouse> siteWarehouses(const TSoftWareSetting_FRM &form) { return marked(form, kSiteList); }

bool markSiteWarehouse(TSoftWareSetting_FRM &form, int code, bool has) { return mark(form, kSiteList, code, has); }

bool saveSiteWarehouses(TSoftWareSetting_FRM &form)
{
    const bool sending = form.ticked(kSendStock);
    bool any = false;
    for (const Warehouse &w : marked(form, kSiteList))
        any = any || w.has;
    if (sending && !any) {
        form.tell(QStringLiteral("انبار برای موجودی سایت مشخص نشده است"), mtInformation);
        return false;
    }
    return storeMarked(form, kSiteList, QStringLiteral("DELETE FROM anbarsiteselected"),
                       sending ? QStringLiteral("INSERT INTO anbarsiteselected (code, name) SELECT code, left(name, 50) FROM %1 WHERE has = 1")
                               : QString());
}

bool loadTouchGroups(TSoftWareSetting_FRM &form) { return loadMarked(form, kTouchList); }

QList<Warehouse> touchGroups(const TSoftWareSetting_FRM &form) { return marked(form, kTouchList); }

bool markTouchGroup(TSoftWareSetting_FRM &form, int code, bool has) { return mark(form, kTouchList, code, has); }

bool saveTouchGroups(TSoftWareSetting_FRM &form)
{
    return storeMarked(form, kTouchList, QStringLiteral("DELETE FROM tbl_lamsi_group_show"),
                       QStringLiteral("INSERT INTO tbl_lamsi_group_show (idgroup) SELECT code FROM %1 WHERE has = 1 ORDER BY code"));
}

namespace {
const QString kFontTable = QStringLiteral("TmpFont");
}

bool loadFonts(TSoftWareSetting_FRM &form)
{
    WorkingTable *t = form.workingTable(kFontTable, QStringLiteral("code integer GENERATED BY DEFAULT AS IDENTITY, name varchar(50), share varchar(50)"));
    QSqlDatabase db = form.connection();
    return t && SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (name, share) SELECT name, share FROM setting "
                                                "WHERE code BETWEEN 221 AND 270 AND COALESCE(share, '') <> '' ORDER BY code")
                                     .arg(t->table()));
}

bool SaveFontSettings(TSoftWareSetting_FRM &form)
{
    const WorkingTable *t = form.existingTable(kFontTable);
    if (!t)
        return true;
    // The fonts close up from 221 in their order; the codes after them are emptied.
    QSqlDatabase db = form.connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT share FROM %1 ORDER BY code").arg(t->table())))
        return false;
    QStringList shares;
    while (q.next())
        shares << q.value(0).toString();
    if (!SqlRun::exec(db, QStringLiteral("UPDATE setting SET share = NULL WHERE code BETWEEN 221 AND 270")))
        return false;
    for (int k = 0; k < shares.size() && k < 50; ++k)
        if (!SqlRun::exec(db, QStringLiteral("UPDATE setting SET share = ? WHERE code = ?"), {shares.at(k), 221 + k}))
            return false;
    return true;
}

}
