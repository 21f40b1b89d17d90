/*
 * Lets the user pair two of the design's tables by one field each and stores the join in
 * tmp_joinstables. FormShow loads the table captions, masterChange and childChange load each
 * side's fields, and the tick methods record the chosen field. confirmClick checks these choices,
 * reports the first problem and moves the focus to it, or inserts the row and closes. The table
 * and field choices are positions in the lists, with -1 for none.
 */
#include "reports/AddJoin.h"
#include "core/values/Tell.h"

#include <QSqlQuery>

Tfrm_AddJoin::Tfrm_AddJoin(QObject *parent) : TDocumentController(parent) {}

// The id order fixes the positions that the ticks refer to. A failed query gives an empty list.
QList<Tfrm_AddJoin::FieldItem> Tfrm_AddJoin::fieldsOf(const QString &caption) const
{
    QList<FieldItem> out;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT id, tblfield, tblfielden FROM tmp_fieldstables WHERE tablename = ? ORDER BY id"));
    q.addBindValue(caption);
    if (q.exec())
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

// The rows of one table repeat its English name, so the first is enough; an unknown caption gives
// an empty string.
QString Tfrm_AddJoin::tableNameOf(const QString &caption) const
{
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT tablenameen FROM tmp_fieldstables WHERE tablename = ? ORDER BY id LIMIT 1"));
    q.addBindValue(caption);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// Starts with the first table as master and the second as child. With a single table the child
// stays at -1.
void Tfrm_AddJoin::FormShow()
{
    tables.clear();
    QSqlQuery q(connection());
    if (q.exec(QStringLiteral("SELECT tablename FROM tmp_selectedtables ORDER BY id")))
        while (q.next())
            tables << q.value(0).toString();
    master_id = child_id = -1;
    masterChange(tables.isEmpty() ? -1 : 0);
    childChange(tables.size() < 2 ? -1 : 1);
    focused = QStringLiteral("master");
}

// A new table brings a new field list, so the old tick, a position in the former list, must go.
void Tfrm_AddJoin::masterChange(int table)
{
    master = table >= 0 && table < tables.size() ? table : -1;
    masterFields = master >= 0 ? fieldsOf(tables[master]) : QList<FieldItem>{};
    master_id = -1;
}

void Tfrm_AddJoin::childChange(int table)
{
    child = table >= 0 && table < tables.size() ? table : -1;
    childFields = child >= 0 ? fieldsOf(tables[child]) : QList<FieldItem>{};
    child_id = -1;
}

// Ticking position 2 and then 2 again leaves -1; ticking 2 and then 3 leaves 3. A position outside
// the list also clears the tick.
void Tfrm_AddJoin::tickMaster(int at) { master_id = at == master_id || at < 0 || at >= masterFields.size() ? -1 : at; }
void Tfrm_AddJoin::tickChild(int at) { child_id = at == child_id || at < 0 || at >= childFields.size() ? -1 : at; }

// Leaves accepted and closed untouched unless the row was stored, so the editor stays open after a
// refusal.
void Tfrm_AddJoin::confirmClick()
{
    const bool cross = joinType == QLatin1String("cross join");
    if (master >= 0 && child >= 0) {
        QSqlQuery q(connection());
        // The captions are bound as A, B, B, A, so a join already stored in either direction
        // counts as a repeat.
        q.prepare(QStringLiteral("SELECT 1 FROM tmp_joinstables WHERE (tablename1 = ? AND tablename2 = ?) OR (tablename1 = ? AND tablename2 = ?)"));
        q.addBindValue(tables[master]);
        q.addBindValue(tables[child]);
        q.addBindValue(tables[child]);
        q.addBindValue(tables[master]);
        if (q.exec() && q.next()) {
            tell(QStringLiteral("کاربر گرامي الحاق وارد شده تکراري است . "), mtError);
            focused = QStringLiteral("master");
            return;
        }
        if (master == child) {
            tell(QStringLiteral("کاربر گرامي جدول ثانوي نمي تواند همنام جدول اصلي باشد ."), mtError);
            focused = QStringLiteral("child");
            return;
        }
    }
    // The order of the checks decides which message appears when several fail. A cross join has no
    // condition, so the two field checks are skipped for it.
    const struct { bool fails; const char *message; const char *focus; } checks[] = {
        {master < 0, "کاربر گرامي لطفا جدول اصلي را انتخاب نماييد .", "master"},
        {!cross && master_id < 0, "کاربر گرامي لطفا فيلد مورد نظر براي الحاق را از جدول اصلي انتخاب نماييد .", "masterFields"},
        {child < 0, "کاربر گرامي لطفا جدول ثانوي را انتخاب نماييد .", "child"},
        {!cross && child_id < 0, "کاربر گرامي لطفا فيلد مورد نظر براي الحاق را از جدول ثانوي انتخاب نماييد .", "childFields"},
    };
    for (const auto &c : checks)
        if (c.fails) {
            tell(QString::fromUtf8(c.message), mtWarning);
            focused = QString::fromLatin1(c.focus);
            return;
        }
    // The ticked item's own row names the column: two columns of one caption stay apart.
    QSqlQuery ins(connection());
    ins.prepare(QStringLiteral("INSERT INTO tmp_joinstables (tablename1, tablename2, field1, field2, jointype, tablename1en, tablename2en, "
                               "field1en, field2en) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // A null string, so that a cross join stores NULL in its four field columns.
    const QVariant none(QMetaType(QMetaType::QString));
    // The checks above guarantee that these indexes are valid.
    ins.addBindValue(tables[master]);
    ins.addBindValue(tables[child]);
    ins.addBindValue(cross ? none : QVariant(masterFields[master_id].caption));
    ins.addBindValue(cross ? none : QVariant(childFields[child_id].caption));
    ins.addBindValue(joinType);
    ins.addBindValue(tableNameOf(tables[master]));
    ins.addBindValue(tableNameOf(tables[child]));
    ins.addBindValue(cross ? none : QVariant(masterFields[master_id].column));
    ins.addBindValue(cross ? none : QVariant(childFields[child_id].column));
    if (!ins.exec())
        return;
    // The ticks and join type return to their defaults for the next join; the chosen tables stay.
    master_id = child_id = -1;
    joinType = QStringLiteral("inner join");
    accepted = true;
    closed = true;
}
