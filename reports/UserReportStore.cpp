/*
 * Moves user report definitions between the database and memory, and their table designs between
 * the stored tables and the builder's tmp_ working tables. Most changes go through run, which
 * reports failure as false, so a sequence is a chain of && that stops at the first failing step.
 * save and remove count as done once their Transaction commits, while loadDesign opens none
 * itself. save and loadDesign copy the same design in opposite directions, so their column lists
 * must stay in step.
 */
#include "reports/UserReportStore.h"
#include "core/db/Transaction.h"
#include "core/values/Tell.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace report::userreports {

namespace {

bool exec(QSqlQuery &q, const QVariantList &values = {})
{
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

bool run(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    return q.prepare(sql) && exec(q, values);
}

}

// A word's position is the type code kept in paramtype, so reordering the list would change the
// meaning of stored parameters.
const QStringList &typeWords()
{
    static const QStringList words{QStringLiteral("متني"), QStringLiteral("عددي"), QStringLiteral("اعشاري")};
    return words;
}

// An unknown word gives -1 from indexOf, the same code as a parameter with no type chosen; the
// second word gives 1.
int typeOf(const QString &word) { return int(typeWords().indexOf(word)); }

QList<Definition> list(QSqlDatabase db)
{
    QList<Definition> out;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT id, coalesce(reporttitle, ''), coalesce(reporttext, '') FROM tbldesignreportform ORDER BY id")))
        while (q.next())
            out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

QList<Param> paramsOf(QSqlDatabase db, qint64 id)
{
    QList<Param> out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT paramname, showname, paramtype, paramdef FROM reportparams WHERE reportid = ? ORDER BY paramname"));
    q.addBindValue(id);
    if (q.exec())
        while (q.next()) {
            // A null type reads as 0, text; a code outside 0 to 2, such as 5, becomes -1, which
            // the parameter list refuses until a type is picked.
            const int type = q.value(2).toInt();
            out.append({q.value(0).toInt(), q.value(1).toString(), type >= 0 && type <= 2 ? type : -1, q.value(3).toString()});
        }
    return out;
}

SaveResult save(QSqlDatabase db, qint64 id, const QString &title, const QString &text, const QList<Param> &params,
                bool designerUsed)
{
    SaveResult out;
    const QString failed = QStringLiteral("کاربر گرامي ثبت گزارش با خطا مواجه شد");
    Transaction tx(db);
    QSqlQuery q(db);
    bool ok = tx.began();
    // A positive id updates an existing definition, and q.next() fails the save if that row has
    // meanwhile been deleted. Otherwise a row is inserted, and RETURNING supplies the id that the
    // child rows below need.
    if (ok && id > 0) {
        // The definition's row is held until the save ends: a second workstation's save waits.
        ok = q.prepare(QStringLiteral("SELECT id FROM tbldesignreportform WHERE id = ? FOR UPDATE")) && exec(q, {id}) && q.next();
        ok = ok && run(db, QStringLiteral("UPDATE tbldesignreportform SET reporttitle = ?, reporttext = ? WHERE id = ?"),
                       {title.trimmed(), text.trimmed(), id});
    } else if (ok) {
        ok = q.prepare(QStringLiteral("INSERT INTO tbldesignreportform (reporttitle, reporttext, status, active) VALUES (?, ?, 0, 0) RETURNING id")) &&
             exec(q, {title.trimmed(), text}) && q.next();
        if (ok)
            id = q.value(0).toLongLong();
    }
    // The parameters are replaced as a whole, so one removed in the dialog disappears here too.
    // The delete also runs for a text without "!", which leaves such a report with no parameters.
    ok = ok && run(db, QStringLiteral("DELETE FROM reportparams WHERE reportid = ?"), {id});
    if (ok && text.trimmed().contains(QLatin1Char('!')))
        for (const Param &p : params)
            ok = ok && run(db, QStringLiteral("INSERT INTO reportparams (reportid, paramname, showname, paramtype, paramdef) VALUES (?, ?, ?, ?, ?)"),
                           {id, p.number, p.showName, p.type, p.value});
    // Without a visit to the designer the working tables may hold another design, so the stored
    // one is left alone. The cast ?::bigint gives a placeholder in a select list a definite type.
    if (ok && designerUsed) {
        ok = run(db, QStringLiteral("DELETE FROM tblfieldstables WHERE repid = ?"), {id}) &&
             run(db, QStringLiteral("DELETE FROM tbljoinstables WHERE repid = ?"), {id}) &&
             run(db, QStringLiteral("DELETE FROM tblselectedtables WHERE repid = ?"), {id}) &&
             run(db, QStringLiteral(
                         "INSERT INTO tblfieldstables (id, repeated, tblfieldorder, selected, tablename, tblfield, alias, sorttype, sortorder, "
                         "groupby, certria, or1, or2, or3, or4, tablenameen, tblfielden, repid) "
                         "SELECT id, repeated, tblfieldorder, selected, tablename, tblfield, alias, sorttype, sortorder, groupby, certria, "
                         "or1, or2, or3, or4, tablenameen, tblfielden, ?::bigint FROM tmp_fieldstables "
                         "WHERE tablename IN (SELECT tablename FROM tmp_selectedtables) ORDER BY id"),
                 {id}) &&
             run(db, QStringLiteral(
                         "INSERT INTO tbljoinstables (tablename1, tablename2, field1, field2, jointype, tablename1en, tablename2en, field1en, "
                         "field2en, repid) SELECT tablename1, tablename2, field1, field2, jointype, tablename1en, tablename2en, field1en, "
                         "field2en, ?::bigint FROM tmp_joinstables ORDER BY id"),
                 {id}) &&
             run(db, QStringLiteral("INSERT INTO tblselectedtables (id, tablename, repid) SELECT DISTINCT id, tablename, ?::bigint FROM tmp_selectedtables"),
                 {id});
    }
    // A failed step and a failed commit end alike: the work is rolled back, the caller gets one
    // general message and out.id stays 0.
    if (!ok || !tx.commit()) {
        tx.rollback();
        out.message = failed;
        return out;
    }
    out.ok = true;
    out.id = id;
    return out;
}

bool remove(QSqlDatabase db, qint64 id)
{
    Transaction tx(db);
    const bool ok = tx.began() && run(db, QStringLiteral("DELETE FROM reportparams WHERE reportid = ?"), {id}) &&
                    run(db, QStringLiteral("DELETE FROM tbldesignreportform WHERE id = ?"), {id});
    return ok && tx.commit();
}

// True means that the statement ran; an id and number matching no row give true as well.
bool storeValue(QSqlDatabase db, qint64 id, int number, const QString &value)
{
    return run(db, QStringLiteral("UPDATE reportparams SET paramdef = ? WHERE reportid = ? AND paramname = ?"), {value, id, number});
}

// The order matters: the chosen tables are matched against tmp_tables and taken out of it last,
// since deleting them earlier would leave the join nothing to find. Captions come from tmp_tables,
// not from the stored rows.
bool loadDesign(QSqlDatabase db, qint64 id)
{
    return run(db, QStringLiteral("DELETE FROM tmp_joinstables"), {}) && run(db, QStringLiteral("DELETE FROM tmp_selectedtables"), {}) &&
           run(db, QStringLiteral("INSERT INTO tmp_joinstables (tablename1, tablename2, field1, field2, jointype, tablename1en, tablename2en, "
                                  "field1en, field2en) SELECT tablename1, tablename2, field1, field2, jointype, tablename1en, tablename2en, "
                                  "field1en, field2en FROM tbljoinstables WHERE repid = ? ORDER BY id"),
               {id}) &&
           run(db, QStringLiteral("DELETE FROM tmp_fieldstables"), {}) &&
           run(db, QStringLiteral("INSERT INTO tmp_fieldstables (id, repeated, tblfieldorder, selected, tablename, tblfield, alias, sorttype, "
                                  "sortorder, groupby, certria, or1, or2, or3, or4, tablenameen, tblfielden) "
                                  "SELECT id, repeated, tblfieldorder, selected, tablename, tblfield, alias, sorttype, sortorder, groupby, "
                                  "certria, or1, or2, or3, or4, tablenameen, tblfielden FROM tblfieldstables WHERE repid = ? ORDER BY id"),
               {id}) &&
           run(db, QStringLiteral("INSERT INTO tmp_selectedtables (id, tablename) SELECT DISTINCT t.id, t.tablename FROM tblselectedtables s "
                                  "JOIN tmp_tables t ON t.id = s.id WHERE s.repid = ?"),
               {id}) &&
           run(db, QStringLiteral("DELETE FROM tmp_tables WHERE id IN (SELECT id FROM tmp_selectedtables)"), {});
}

// kind is written only along with a refusal, so the caller sets its own default. Types 0 and -1
// need just a non-blank value.
QString checkValue(int type, const QString &value, int *kind)
{
    auto give = [kind](int k, const QString &m) {
        if (kind)
            *kind = k;
        return m;
    };
    if (value.trimmed().isEmpty())
        return give(mtWarning, QStringLiteral("کاربر گرامي! لطفا مقدار را انتخاب نماييد"));
    // The patterns see the untrimmed value: for type 1 "12" passes while " 12", "-3" and "12.5" do
    // not; for type 2 "12.5" passes.
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$")), decimal(QStringLiteral("^[0-9.]+$"));
    if ((type == 1 && !whole.match(value).hasMatch()) || (type == 2 && !decimal.match(value).hasMatch()))
        return give(mtError, QStringLiteral("کاربر گرامي! مقدار با نوع پارامتر همخواني ندارد"));
    return {};
}

}
