/*
 * Keeps sets of formulas in the database and runs a chosen set over an Excel sheet to produce
 * voucher lines. TF_Select_Excel picks workbook, sheet, column types and set; TF_Formula_Excel
 * edits a set in memory and stores it as a whole; TF_Select_Ecxel_Rule picks the rule that names a
 * formula's values. A run loads the cells into a session's temporary table, evaluates each formula
 * there as SQL, looks the lines up and appends them only if none has an error. Loading, evaluating
 * and dropping must use one connection, as the table is visible only in its own session.
 */
#include "accounts/vouchers/SelectExcel.h"

#include "accounts/vouchers/ExcelFormula.h"
#include "core/db/Postings.h"
#include "core/db/Transaction.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Amounts.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace vouchers {

namespace excelsets {

// Gives "d.field1, d.field2, ..." up to kFormulaValues. Reading and saving both build on it, so
// the column order is the same in each statement.
QString fieldList(const QString &alias)
{
    QStringList f;
    for (int i = 1; i <= kFormulaValues; ++i)
        f << QStringLiteral("%1.field%2").arg(alias).arg(i);
    return f.join(QStringLiteral(", "));
}

// Reads a rule from consecutive columns starting at first: number, kind, group, description,
// count, then the names. A query that uses it must select them in this order.
ExcelRule ruleAt(const QSqlQuery &q, int first)
{
    ExcelRule r;
    r.srl = q.value(first).toInt();
    r.kind = q.value(first + 1).toInt();
    r.group = q.value(first + 2).toInt();
    r.sharh = q.value(first + 3).toString();
    // The stored count is held within the number of value fields, since the forms use it to decide
    // which of them are open.
    r.countField = std::clamp(q.value(first + 4).toInt(), 0, kFormulaValues);
    for (int i = 0; i < kFormulaValues; ++i)
        r.names << q.value(first + 5 + i).toString();
    return r;
}

// Gives callers a one-line failure exit. Its false is also the 0 that saveFormulaSet returns when
// nothing was saved.
bool failed(const QSqlQuery &q, QString *error)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

// A work-table column's SQL type.
QString columnType(const FieldType &t)
{
    // Type 0 is text with a length; every other type becomes numeric.
    return t.field_type == 0 ? QStringLiteral("varchar(%1)").arg(t.field_size) : QStringLiteral("numeric");
}

// A number cell as the server takes it: Persian digits made Latin, group separators dropped.
QString numberText(const QString &cell)
{
    // "۱,۲۳۴" becomes "1234". The result may still not be a number; loadWorkTable tests that.
    QString t = TAmounts::ChangeNumberFarsiToEnglishStore(cell.trimmed());
    t.remove(QLatin1Char(','));
    return t;
}

// A form's panel and its list: the list gives the open panel its room (the window fits a
// 1366×768 screen); every other control shows.
bool panelOrList(const QString &name, const char *panel, bool open)
{
    if (name == QLatin1String(panel))
        return open;
    return name == QLatin1String("DBGrid1") ? !open : true;
}

// A code computed by the server, as a whole number's text ("1101.0000" is 1101).
QString codeText(const QString &value)
{
    // Only a fraction made up of zeros is cut. "1101.50" and texts that are not numbers come back
    // unchanged, so a wrong code is not quietly rounded into another one.
    static const QRegularExpression zeros(QStringLiteral("^(-?\\d+)\\.0*$"));
    const QRegularExpressionMatch m = zeros.match(value);
    return m.hasMatch() ? m.captured(1) : value;
}

}

// An empty list can mean no rules or a failed query; only the error text tells them apart.
QList<ExcelRule> excelRules(QSqlDatabase db, int group, QString *error)
{
    QList<ExcelRule> out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT r.srl_excel_rule, r.kind, r.group_proces, r.sharh, r.count_field, %1 FROM excel_rule r "
                             "WHERE r.group_proces = ? ORDER BY r.srl_excel_rule").arg(excelsets::fieldList(QStringLiteral("r"))));
    q.addBindValue(group);
    if (!q.exec()) {
        excelsets::failed(q, error);
        return out;
    }
    while (q.next())
        out << excelsets::ruleAt(q, 0);
    return out;
}

// Returns the formulas of a set in the order of their detail numbers. A formula's place in this
// list is the number the user sees in run messages.
QList<ExcelFormula> excelFormulas(QSqlDatabase db, int master, QString *error)
{
    QList<ExcelFormula> out;
    QSqlQuery q(db);
    // The left join keeps a formula whose rule no longer exists. It then shows the rule number
    // from the detail row, with kind, group and count 0 and no names.
    q.prepare(QStringLiteral("SELECT d.srl_excel_detail, d.condition, %1, d.srl_excel_rule, COALESCE(r.kind, 0), COALESCE(r.group_proces, 0), "
                             "r.sharh, COALESCE(r.count_field, 0), %2 FROM excel_detail d "
                             "LEFT JOIN excel_rule r ON r.srl_excel_rule = d.srl_excel_rule "
                             "WHERE d.srl_excel_master = ? ORDER BY d.srl_excel_detail")
                  .arg(excelsets::fieldList(QStringLiteral("d")), excelsets::fieldList(QStringLiteral("r"))));
    q.addBindValue(master);
    if (!q.exec()) {
        excelsets::failed(q, error);
        return out;
    }
    while (q.next()) {
        ExcelFormula f;
        f.detail = q.value(0).toInt();
        f.condition = q.value(1).toString();
        for (int i = 0; i < kFormulaValues; ++i)
            f.fields << q.value(2 + i).toString();
        // The rule's columns follow the detail number, the condition and the kFormulaValues
        // fields, hence the offset 2 + kFormulaValues.
        f.rule = excelsets::ruleAt(q, 2 + kFormulaValues);
        out << f;
    }
    return out;
}

// Stores a set in one transaction and returns its number, or 0 on failure. A master of 0 asks for
// a new set.
int saveFormulaSet(QSqlDatabase db, int master, const QString &sharh, const QList<ExcelFormula> &formulas, QString *error)
{
    Transaction t(db);
    QSqlQuery q(db);
    if (!t.began())
        return excelsets::failed(q, error);
    if (master == 0) {
        // Two workstations saving a new set at once must not take one number.
        if (!q.exec(QStringLiteral("LOCK TABLE excel_master IN EXCLUSIVE MODE"))
            || !q.exec(QStringLiteral("SELECT COALESCE(max(srl_excel_master), 0) + 1 FROM excel_master")) || !q.next())
            return excelsets::failed(q, error);
        master = q.value(0).toInt();
        q.prepare(QStringLiteral("INSERT INTO excel_master (srl_excel_master, sharh) VALUES (?, ?)"));
        q.addBindValue(master);
        q.addBindValue(sharh);
        if (!q.exec())
            return excelsets::failed(q, error);
    } else {
        q.prepare(QStringLiteral("UPDATE excel_master SET sharh = ? WHERE srl_excel_master = ?"));
        q.addBindValue(sharh);
        q.addBindValue(master);
        if (!q.exec())
            return excelsets::failed(q, error);
        // An existing set is replaced, not compared: its rows are deleted and all formulas are
        // inserted again. ExcelFormula::detail is not written back, so those numbers are out of
        // date until the set is read again.
        q.prepare(QStringLiteral("DELETE FROM excel_detail WHERE srl_excel_master = ?"));
        q.addBindValue(master);
        if (!q.exec())
            return excelsets::failed(q, error);
    }
    QStringList holes;
    // Three more marks than there are values: for the set, the rule and the condition.
    for (int i = 0; i < kFormulaValues + 3; ++i)
        holes << QStringLiteral("?");
    q.prepare(QStringLiteral("INSERT INTO excel_detail (srl_excel_master, srl_excel_rule, condition, %1) VALUES (%2)")
                  .arg(excelsets::fieldList(QStringLiteral("excel_detail")).remove(QStringLiteral("excel_detail.")), holes.join(QStringLiteral(", "))));
    // The statement is prepared once. Each round must bind the values in the column order above,
    // as the marks are filled by position.
    for (const ExcelFormula &f : formulas) {
        q.addBindValue(master);
        q.addBindValue(f.rule.srl);
        q.addBindValue(f.condition);
        for (int i = 0; i < kFormulaValues; ++i)
            q.addBindValue(f.fields.value(i));
        if (!q.exec())
            return excelsets::failed(q, error);
    }
    if (!t.commit())
        return excelsets::failed(q, error);
    return master;
}

bool deleteFormulaSet(QSqlDatabase db, int master, QString *error)
{
    Transaction t(db);
    QSqlQuery q(db);
    if (!t.began())
        return excelsets::failed(q, error);
    // The formulas go first, so no row is left pointing at a set that is gone. Both deletions
    // share one transaction.
    for (const char *sql : {"DELETE FROM excel_detail WHERE srl_excel_master = ?", "DELETE FROM excel_master WHERE srl_excel_master = ?"}) {
        q.prepare(QString::fromLatin1(sql));
        q.addBindValue(master);
        if (!q.exec())
            return excelsets::failed(q, error);
    }
    return t.commit() || excelsets::failed(q, error);
}

// The pg_temp prefix limits the drop to this session's temporary table; a permanent table of the
// same name is not touched.
void dropWorkTable(QSqlDatabase db)
{
    QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.tbl_tmp_excel"));
}

// Checks the cells, creates the temporary table anew and fills it. firstSheetRow is the sheet row
// of rows[0] and is used here only to name the cell in a refusal.
bool loadWorkTable(QSqlDatabase db, const QList<QStringList> &rows, const QList<FieldType> &types, int firstSheetRow, QString *error)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?$"));
    const auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString readFailure = QStringLiteral("خطا در خواندن اطلاعات");
    // The cells checked against their types first: a refusal names the cell.
    QList<QStringList> columns(types.size());
    QList<QList<bool>> nulls(types.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < types.size(); ++c) {
            const FieldType &t = types[c];
            const QString cell = Excel::SheetChoice::field(rows[r], c + 1);
            const QString where = QStringLiteral("سطر %1، ستون %2").arg(firstSheetRow + r).arg(t.field_name);
            if (t.field_type == 0) {
                // size() counts UTF-16 units, which are never fewer than the characters varchar
                // counts, so a text that passes also fits its column.
                if (cell.size() > t.field_size)
                    return refuse(readFailure + QLatin1Char('\n') + where + QStringLiteral(": متن بیش از %1 حرف است").arg(t.field_size));
                columns[c] << cell;
                // An empty text cell stays an empty string, while an empty number cell becomes
                // NULL. In a formula, IS NULL is therefore true for the second and false for the
                // first.
                nulls[c] << false;
                continue;
            }
            const QString n = excelsets::numberText(cell);
            // Signs, decimals and exponents pass, such as "-3", ".5" and "1e5". Testing here gives
            // the user the cell, where a failed cast on the server would not.
            if (!n.isEmpty() && !number.match(n).hasMatch())
                return refuse(readFailure + QLatin1Char('\n') + where + QStringLiteral(": «%1» عدد نیست").arg(cell.trimmed()));
            columns[c] << n;
            nulls[c] << n.isEmpty();
        }
    // A table left over from an earlier run in this session would make the CREATE fail.
    dropWorkTable(db);
    QStringList defs{QStringLiteral("id_table integer GENERATED ALWAYS AS IDENTITY")}, names, values, holes, us;
    for (int c = 0; c < types.size(); ++c) {
        // The column names are lower case and quoted, exactly as the formula compiler writes them
        // after x.
        const QString letter = types[c].field_name.toLower();
        defs << QStringLiteral("\"%1\" %2").arg(letter, excelsets::columnType(types[c]));
        names << QStringLiteral("\"%1\"").arg(letter);
        values << (types[c].field_type == 0 ? QStringLiteral("u.c%1").arg(c) : QStringLiteral("u.c%1::numeric").arg(c));
        holes << QStringLiteral("?::text[]");
        us << QStringLiteral("c%1").arg(c);
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TEMP TABLE tbl_tmp_excel (%1)").arg(defs.join(QStringLiteral(", ")))))
        return refuse(QStringLiteral("تنظيم نوع اطلاعات به درستي انجام نشده است") + QLatin1Char('\n') + q.lastError().text());
    // The table exists by now even if it is empty, so the formulas can still run and simply give
    // no lines.
    if (types.isEmpty() || rows.isEmpty())
        return true;
    // unnest lines the arrays up again as rows, and the ordinality i keeps their order. Inserting
    // by i makes id_table follow the sheet, which formulaLines relies on to work out row numbers.
    // There is one bound value per column, however many rows the sheet has.
    q.prepare(QStringLiteral("INSERT INTO pg_temp.tbl_tmp_excel (%1) SELECT %2 FROM unnest(%3) WITH ORDINALITY AS u(%4, i) ORDER BY u.i")
                  .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), holes.join(QStringLiteral(", ")),
                       us.join(QStringLiteral(", "))));
    for (int c = 0; c < types.size(); ++c)
        q.addBindValue(Postings::arrayLiteral(columns[c], nulls[c]));
    if (!q.exec())
        return refuse(readFailure + QLatin1Char('\n') + q.lastError().text());
    return true;
}

// Runs each formula over the whole table and appends one line for every row its condition accepts,
// so two formulas on 100 rows can give 200 lines. They come grouped by formula, in sheet order
// within each. When it returns false, lines may already hold the results of earlier formulas, so
// the caller must not use them.
bool formulaLines(QSqlDatabase db, const QList<ExcelFormula> &formulas, const QString &letters, int firstSheetRow,
                  QList<ExcelLine> &lines, QString *error)
{
    // Positions 1 to 8: general and subsidiary codes, detail and second-level codes, number,
    // description, debit, credit.
    constexpr int kValues = 8;
    for (int k = 0; k < formulas.size(); ++k) {
        const ExcelFormula &f = formulas[k];
        const QString which = QStringLiteral("فرمول %1").arg(k + 1);
        QStringList select;
        QVariantList binds;
        for (int p = 0; p < kValues; ++p) {
            const QString text = f.fields.value(p);
            // The two account codes go through the narrower compileCode, so a blank there stops
            // the run. Any other blank position becomes NULL in the SELECT.
            const formula::Sql s = p < 2 ? formula::compileCode(text, letters) : formula::compile(text, letters);
            if (!s.ok()) {
                if (error)
                    *error = which + QStringLiteral("، مقدار %1: ").arg(p + 1) + s.error;
                return false;
            }
            // Amounts to four decimals, as the lines keep them (a division gives sixteen).
            const QString shape = p >= 6 ? QStringLiteral("round(CAST((%1) AS numeric), 4)::text") : QStringLiteral("(%1)::text");
            select << (s.text.isEmpty() ? QStringLiteral("NULL") : shape.arg(s.text));
            binds << s.binds;
        }
        const formula::Sql condition = formula::compile(f.condition, letters);
        if (!condition.ok()) {
            if (error)
                *error = which + QStringLiteral("، شرط: ") + condition.error;
            return false;
        }
        // The condition's values go last because WHERE follows the select list in the statement.
        // The marks are matched by position alone.
        binds << condition.binds;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT x.id_table, %1 FROM pg_temp.tbl_tmp_excel x %2 ORDER BY x.id_table")
                      .arg(select.join(QStringLiteral(", ")),
                           condition.text.isEmpty() ? QString() : QStringLiteral("WHERE (%1)").arg(condition.text)));
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec()) {
            if (error)
                *error = which + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
        // Position p is result column 1 + p, since id_table comes first. NULL and blank both give
        // the default passed in.
        const auto value = [&q](int p, const QString &otherwise) {
            const QVariant v = q.value(1 + p);
            return v.isNull() || v.toString().trimmed().isEmpty() ? otherwise : v.toString().trimmed();
        };
        while (q.next()) {
            ExcelLine l;
            l.formula = k + 1;
            // id_table starts at 1: with data from sheet row 2, id 1 is row 2 and id 5 is row 6.
            l.sheetRow = firstSheetRow + q.value(0).toInt() - 1;
            l.kolText = excelsets::codeText(value(0, QStringLiteral("-1")));
            l.moeText = excelsets::codeText(value(1, QStringLiteral("-1")));
            l.tafText = excelsets::codeText(value(2, QStringLiteral("0")));
            l.taf2Text = excelsets::codeText(value(3, QStringLiteral("0")));
            l.numberText = excelsets::codeText(value(4, {}));
            // The description is taken as it is, untrimmed and without a default; NULL becomes an
            // empty text.
            l.sharh = q.value(1 + 5).toString();
            l.bedText = value(6, QStringLiteral("0"));
            l.besText = value(7, QStringLiteral("0"));
            readExcelLineTexts(l);
            lines << l;
        }
    }
    return true;
}

}

using namespace vouchers;

QPointer<TF_Select_Excel> F_Select_Excel;

// ---------------------------------------------------------------------------------------------
// TF_Select_Excel

TF_Select_Excel::TF_Select_Excel(QObject *parent) : TDocumentController(parent)
{
    takeSettings({333});
}

// group_proces has to be set before this call, because loadSets() filters by it.
void TF_Select_Excel::FormShow()
{
    Set_letter = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    typesSet = false;
    loadSets(0);
}

// Rereads the sets and selects the row nearest to at. A set is listed only if at least one of its
// formulas has a rule of this process group.
void TF_Select_Excel::loadSets(int at)
{
    sets.clear();
    bool ok = false;
    const int group = group_proces.toInt(&ok);
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT m.srl_excel_master, COALESCE(m.sharh, '') FROM excel_master m "
                             "WHERE EXISTS (SELECT 1 FROM excel_detail d JOIN excel_rule r ON r.srl_excel_rule = d.srl_excel_rule "
                             "              WHERE d.srl_excel_master = m.srl_excel_master AND r.group_proces = ?) "
                             "ORDER BY m.srl_excel_master"));
    // A group that is not a number is searched as 0.
    q.addBindValue(ok ? group : 0);
    if (!q.exec()) {
        tell(QStringLiteral("خطا در خواندن اطلاعات") + QLatin1Char('\n') + q.lastError().text(), mtError);
        row = -1;
        return;
    }
    while (q.next())
        sets << Set{q.value(0).toInt(), q.value(1).toString()};
    // The empty list is handled apart, as clamp needs a lower bound that is not above the upper
    // one. After the last of five sets is deleted, at is 4 and the selection moves to 3.
    row = sets.isEmpty() ? -1 : std::clamp(at, 0, int(sets.size()) - 1);
}

// kind is 1 for a new set, 2 for editing and 3 for viewing. For 2 and 3 a row must be selected,
// which the callers check.
void TF_Select_Excel::openFormulas(int kind)
{
    TF_Formula_Excel f;
    f.group_proces1 = group_proces;
    f.kind_form = kind;
    if (kind != 1) {
        f.srl_excel_master = sets[row].srl;
        f.Edt_Sharh = sets[row].sharh;
    }
    // FormShow() reads the formulas by srl_excel_master, so it has to come after the assignments
    // above.
    f.FormShow();
    openSub(QStringLiteral("TF_Formula_Excel"), f);
}

void TF_Select_Excel::BitBtn_NewClick()
{
    openFormulas(1);
    // The largest int is clamped to the last row. New sets get the highest number and the list is
    // sorted by number, so that is where a new one appears.
    loadSets(std::numeric_limits<int>::max());
}

void TF_Select_Excel::BitBtn_EditClick()
{
    if (row < 0)
        return;
    const int at = row;
    openFormulas(2);
    loadSets(at);
}

void TF_Select_Excel::BitBtn_ReviewClick()
{
    if (row >= 0)
        openFormulas(3);
}

void TF_Select_Excel::BitBtn_DeleteClick()
{
    if (row < 0 || !confirm(QStringLiteral("آيا اين فرمول حذف شود؟")))
        return;
    const int at = row;
    QString error;
    if (!deleteFormulaSet(connection(), sets[row].srl, &error))
        tell(QStringLiteral("فرمول حذف نشد") + QLatin1Char('\n') + error, mtError);
    // The list is read again after a failure too, so it shows what the database really holds.
    loadSets(at);
}

void TF_Select_Excel::GetExcelTabs(const QString &path)
{
    const QString message = choice_.GetExcelTabs(path);
    // An unreadable file or a blank path leaves the earlier choice as it was. With any other
    // message the new file is taken and the message is still shown.
    if (message != Excel::unreadableMessage() && !path.trimmed().isEmpty()) {
        path_ = path;
        Label2 = choice_.pathLabel();
        sheetItems = choice_.sheetNames();
        CB_Sheet = choice_.currentSheet();
        // The column types belong to the former file's sheet, so they have to be set again.
        typesSet = pnl_field = false;
    }
    if (!message.isEmpty())
        tell(message, mtWarning);
}

void TF_Select_Excel::CB_SheetChange()
{
    const QString message = choice_.CB_SheetChange(CB_Sheet);
    // Another sheet may have other columns, so the types are dropped unless no sheet was found.
    if (message != Excel::noSheetMessage())
        typesSet = pnl_field = false;
    if (!message.isEmpty())
        tell(message, mtWarning);
}

void TF_Select_Excel::Btn_SetFieldClick()
{
    if (path_.isEmpty()) {
        tell(QStringLiteral("فايل اکسل را مشخص نماييد"), mtWarning);
        return;
    }
    if (!QFile::exists(path_)) {
        tell(QStringLiteral("فايل اکسل در مسير انتخاب شده وجود ندارد"), mtWarning);
        return;
    }
    if (CB_Sheet < 0) {
        tell(QStringLiteral("صفحه فايل اکسل مشخص نشده است"), mtWarning);
        return;
    }
    // The entry list is one longer than the number of columns, and no more than kMaxColumns are
    // offered. Three columns give "F1,F2,F3".
    fieldCount = std::min(int(choice_.columnEntries().size()) - 1, Excel::kMaxColumns);
    filedsList.clear();
    for (int i = 1; i <= fieldCount; ++i)
        filedsList << QStringLiteral("F%1").arg(i);
    filedsListString = filedsList.join(QLatin1Char(','));
    // Every column starts as type 2, which is numeric and needs no length.
    CB.fill(2);
    edtsize.fill(QString());
    pnl_field = true;
    focused = QStringLiteral("CB_1");
}

void TF_Select_Excel::SpeedButton2Click()
{
    // Types are cleared before the check, and typesSet turns true only at the end. A refused entry
    // therefore blocks a run until the panel is completed.
    types.fill(FieldType{});
    typesSet = false;
    for (int i = 0; i < fieldCount; ++i) {
        bool whole = false;
        const int size = TAmounts::ChangeNumberFarsiToEnglishStore(edtsize[i].trimmed()).toInt(&whole);
        // Only text columns need a length, a whole number from 1 to 4000, which later goes into
        // varchar(n).
        if (CB[i] == 0 && (!whole || size <= 0 || size > 4000)) {
            tell(QStringLiteral("لطفا اطلاعات را تکميل نماييد"), mtWarning);
            focused = QStringLiteral("edtsize_%1").arg(i + 1);
            return;
        }
    }
    for (int i = 0; i < fieldCount; ++i)
        types[i] = FieldType{Set_letter.mid(i, 1), CB[i], CB[i] == 0 ? TAmounts::ChangeNumberFarsiToEnglishStore(edtsize[i].trimmed()).toInt() : 0};
    pnl_field = false;
    typesSet = true;
}

// Runs the chosen set and returns true only when the form may close as accepted. For group "1" the
// lines are added all together or not at all.
bool TF_Select_Excel::Btn_selectClick()
{
    const struct {
        bool wrong;
        const char *message;
    } checks[] = {{path_.isEmpty(), "فايل اکسل را مشخص نماييد"},
                  {!QFile::exists(path_), "فايل اکسل در مسير انتخاب شده وجود ندارد"},
                  {CB_Sheet < 0, "صفحه فايل اکسل مشخص نشده است"},
                  {row < 0, "فرمول را مشخص نماييد"},
                  {!typesSet, "تنظيم نوع اطلاعات انجام نشده است."}};
    // The checks are listed in the order in which the user fills the form, and only the first that
    // fails is told.
    for (const auto &c : checks)
        if (c.wrong) {
            tell(QString::fromUtf8(c.message), mtWarning);
            return false;
        }
    if (!choice_.open()) {
        tell(QStringLiteral("برنامه قادر به خواندن داده ها نمي باشد"), mtError);
        return false;
    }
    QString error;
    const QList<ExcelFormula> formulas = excelFormulas(connection(), sets[row].srl, &error);
    // The message decides, not the list: a set without formulas is also an empty list.
    if (!error.isEmpty()) {
        tell(QStringLiteral("خطا در خواندن اطلاعات") + QLatin1Char('\n') + error, mtError);
        return false;
    }
    QList<FieldType> used;
    QString letters;
    for (const FieldType &t : types)
        if (!t.field_name.isEmpty()) {
            used << t;
            // These letters are the columns the compiler will accept, so a formula naming a column
            // beyond the typed ones is refused by name.
            letters += t.field_name;
        }
    const QList<QStringList> rows = choice_.dataRows(ch_first_row_is_data);
    // Row 1 is a heading unless the user says it holds data; the number only serves to name sheet
    // rows in messages.
    const int firstSheetRow = ch_first_row_is_data ? 1 : 2;
    QSqlDatabase db = connection();
    if (!loadWorkTable(db, rows, used, firstSheetRow, &error)) {
        tell(error, mtError);
        return false;
    }
    if (group_proces == QLatin1String("1")) {
        QList<ExcelLine> lines;
        // The lookup runs only if every formula was evaluated. It may leave an error on single
        // lines, which is tested separately below.
        if (!formulaLines(db, formulas, letters, firstSheetRow, lines, &error)
            || !lookUpExcelLines(db, lines, setting(333) == QLatin1String("1"), &error)) {
            tell(QStringLiteral("فرمول اجرا نشد؛ هیچ سطری به سند اضافه نشد") + QLatin1Char('\n') + error, mtError);
            return false;
        }
        QStringList wrong;
        for (const ExcelLine &l : lines)
            if (!l.error.isEmpty())
                wrong << QStringLiteral("سطر %1 اکسل، فرمول %2: %3").arg(l.sheetRow).arg(l.formula).arg(l.error.trimmed());
        if (!wrong.isEmpty()) {
            // At most eight wrong lines are spelled out: with 12, the message gives the count 12,
            // eight lines and an ellipsis.
            const int shown = std::min(int(wrong.size()), 8);
            tell(QStringLiteral("%1 سطر سند خطا دارند؛ هیچ سطری به سند اضافه نشد.").arg(wrong.size()) + QLatin1Char('\n') +
                     wrong.mid(0, shown).join(QLatin1Char('\n')) + (wrong.size() > shown ? QStringLiteral("\n…") : QString()),
                 mtWarning);
            dropWorkTable(db);
            return false;
        }
        if (!appendExcelLines(db, lines, &error)) {
            tell(QStringLiteral("سطرهای اکسل به سند اضافه نشد") + QLatin1Char('\n') + error, mtError);
            dropWorkTable(db);
            return false;
        }
    }
    dropWorkTable(db);
    closed = accepted = true;
    return true;
}

bool TF_Select_Excel::shown(const QString &name) const
{
    return excelsets::panelOrList(name, "pnl_field", pnl_field);
}

bool TF_Select_Excel::enabled(const QString &name) const
{
    static const QRegularExpression entry(QStringLiteral("^(CB|edtsize)_(\\d+)$"));
    // Tested before the panel rule, as these fields belong to the panel. Their names count from 1
    // and the arrays from 0; a length field is open only when its column is of the text type.
    if (const QRegularExpressionMatch m = entry.match(name); m.hasMatch()) {
        const int i = m.captured(2).toInt();
        return i <= fieldCount && (m.captured(1) == QLatin1String("CB") || CB[i - 1] == 0);
    }
    // While the panel shows, only it works.
    if (pnl_field)
        return name.startsWith(QLatin1String("pnl_")) || name == QLatin1String("SpeedButton2");
    return true;
}

// ---------------------------------------------------------------------------------------------
// TF_Formula_Excel

TF_Formula_Excel::TF_Formula_Excel(QObject *parent) : TDocumentController(parent) {}

// Loads the set into temp_excel, on which all edits work until BitBtn1Click stores them. It is
// also called after a save, to pick up the new detail numbers.
void TF_Formula_Excel::FormShow()
{
    bool_close = false;
    temp_excel.clear();
    if (srl_excel_master != 0) {
        QString error;
        temp_excel = excelFormulas(connection(), srl_excel_master, &error);
        if (!error.isEmpty())
            tell(QStringLiteral("خطا در خواندن اطلاعات") + QLatin1Char('\n') + error, mtError);
    }
    row = temp_excel.isEmpty() ? -1 : 0;
    is_changed = false;
}

// Fills the panel for the formula at that index, or leaves it blank for a new one when at is -1.
// The list changes only when SpeedButton3Click accepts the panel.
void TF_Formula_Excel::openPanel(int at, bool review)
{
    panelRow = at;
    panelReview = review;
    Edt_condition.clear();
    Edt1.fill(QString());
    Edt2.fill(QString());
    panelRule = ExcelRule{};
    srl_excel_rule = 0;
    ruleLabel = QStringLiteral("...");
    if (at >= 0) {
        const ExcelFormula &f = temp_excel[at];
        // The rule must be taken before the values are copied, because takeRule() empties the
        // value fields.
        takeRule(f.rule);
        Edt_condition = f.condition;
        for (int i = 0; i < kFormulaValues; ++i)
            Edt2[i] = f.fields.value(i);
    }
    Pnl_Save = true;
    focused = QStringLiteral("Edt_condition");
}

void TF_Formula_Excel::BitBtn_AddClick()
{
    openPanel(-1, false);
}

void TF_Formula_Excel::BitBtn_EditClick()
{
    if (row >= 0)
        openPanel(row, false);
}

void TF_Formula_Excel::BitBtn_ReviewClick()
{
    if (row >= 0)
        openPanel(row, true);
}

void TF_Formula_Excel::BitBtn_DeleteClick()
{
    if (row < 0 || !confirm(QStringLiteral("آيا اين فرمول حذف شود؟")))
        return;
    temp_excel.removeAt(row);
    is_changed = true;
    // After the last of three formulas is removed the row becomes 1; after the only one it becomes
    // -1, meaning no selection.
    row = std::min(row, int(temp_excel.size()) - 1);
}

void TF_Formula_Excel::Mosbat_BTNClick()
{
    TF_Select_Ecxel_Rule pick;
    pick.group_proces2 = group_proces1;
    pick.FormShow();
    openSub(QStringLiteral("TF_Select_Ecxel_Rule"), pick);
    // If the picker closes without a choice, the rule and the values typed so far stay. Choosing a
    // rule, even the same one, clears the values.
    if (pick.chosen)
        takeRule(*pick.chosen);
}

void TF_Formula_Excel::takeRule(const ExcelRule &rule)
{
    panelRule = rule;
    srl_excel_rule = rule.srl;
    ruleLabel = rule.sharh + QStringLiteral(" - ") + QStringLiteral(" تعداد مقادير:") + QString::number(rule.countField);
    for (int i = 0; i < kFormulaValues; ++i) {
        // Names past the rule's count are blanked, so the labels match the fields that enabled()
        // opens.
        Edt1[i] = i < rule.countField ? rule.names.value(i) : QString();
        Edt2[i].clear();
    }
}

// Checks the panel and puts its formula into temp_excel; nothing reaches the database here. Each
// refusal returns with the panel open and the focus on the wrong field.
void TF_Formula_Excel::SpeedButton3Click()
{
    if (panelReview)
        return;
    if (srl_excel_rule == 0) {
        tell(QStringLiteral("ساختار تعريف شده را مشخص نماييد"), mtWarning);
        return;
    }
    // The formulas are read now, so that a run never meets one it cannot take.
    const formula::Sql condition = formula::compile(Edt_condition);
    if (!condition.ok()) {
        tell(QStringLiteral("شرط: ") + condition.error, mtWarning);
        focused = QStringLiteral("Edt_condition");
        return;
    }
    ExcelFormula f;
    f.detail = panelRow >= 0 ? temp_excel[panelRow].detail : 0;
    f.rule = panelRule;
    f.condition = Edt_condition.trimmed();
    for (int i = 0; i < kFormulaValues; ++i) {
        // Positions past the rule's count are stored empty and are not checked.
        const QString text = i < panelRule.countField ? Edt2[i].trimmed() : QString();
        // For group 1 the first two values are account codes, the same split that formulaLines
        // makes.
        const bool code = panelRule.group == 1 && i < 2;
        const formula::Sql s = code ? formula::compileCode(text) : formula::compile(text);
        if (i < panelRule.countField && !s.ok()) {
            tell(QStringLiteral("مقدار %1 (%2): ").arg(i + 1).arg(Edt1[i]) + s.error, mtWarning);
            focused = QStringLiteral("Edt2_Field%1").arg(i + 1);
            return;
        }
        f.fields << text;
    }
    if (panelRow >= 0) {
        temp_excel[panelRow] = f;
        row = panelRow;
    } else {
        temp_excel << f;
        row = int(temp_excel.size()) - 1;
    }
    is_changed = true;
    Pnl_Save = false;
}

void TF_Formula_Excel::SpeedButton4Click()
{
    Pnl_Save = false;
}

// Offers to save the changes. bool_close is the answer for closeClick(): true when there is
// nothing to save, the set is only viewed or the user declines, false once a save is tried.
void TF_Formula_Excel::BitBtn1Click()
{
    bool_close = true;
    if (!is_changed || kind_form == 3)
        return;
    if (ask(QStringLiteral("آيا تغييرات ذخيره شود؟")) != 1)
        return;   // closes without saving
    // From here on a refusal or a failed save keeps the form open, so the edits are not lost.
    bool_close = false;
    if (temp_excel.isEmpty()) {
        tell(QStringLiteral("فرمول را مشخص نکرده ايد"), mtWarning);
        return;
    }
    QString error;
    const int master = saveFormulaSet(connection(), kind_form == 1 ? 0 : srl_excel_master, Edt_Sharh.trimmed(), temp_excel, &error);
    if (master == 0) {
        tell(QStringLiteral("اطلاعات ثبت نشد") + QLatin1Char('\n') + error, mtError);
        return;
    }
    srl_excel_master = master;
    // The set now exists, so a second save must update it; with kind 1 it would be stored again
    // under a new number.
    kind_form = 2;
    accepted = true;
    FormShow();
    if (ask(QStringLiteral("اطلاعات با موفقيت ثبت شد. آيا فرم بسته شود؟")) == 1)
        closed = true;
}

void TF_Formula_Excel::closeClick()
{
    // With the panel open, the close button leaves only the panel, and what was typed in it is
    // dropped.
    if (Pnl_Save) {
        SpeedButton4Click();
        return;
    }
    if (!is_changed) {
        closed = true;
        return;
    }
    BitBtn1Click();
    // A successful save leaves bool_close false, and the form then closes only if the user agreed
    // to it in BitBtn1Click.
    if (bool_close)
        closed = true;
}

bool TF_Formula_Excel::shown(const QString &name) const
{
    return excelsets::panelOrList(name, "Pnl_Save", Pnl_Save);
}

bool TF_Formula_Excel::enabled(const QString &name) const
{
    static const QRegularExpression value(QStringLiteral("^Edt([12])_Field(\\d+)$"));
    // The Edt1 fields show the rule's names and are never open. The Edt2 fields are open up to the
    // rule's count, but not while viewing.
    if (const QRegularExpressionMatch m = value.match(name); m.hasMatch())
        return m.captured(1) == QLatin1String("2") && !panelReview && m.captured(2).toInt() <= panelRule.countField;
    static const QStringList editing{"BitBtn_Add", "BitBtn_Edit", "BitBtn_Delete", "BitBtn1", "Edt_Sharh"};
    static const QStringList panelEdits{"Edt_condition", "Mosbat_BTN", "SpeedButton3"};
    // These belong to the panel although their names do not start with "Pnl_", so they are tested
    // before the rule that shuts everything outside it.
    if (panelEdits.contains(name))
        return !panelReview;
    // While the panel shows, only it works.
    if (Pnl_Save)
        return name.startsWith(QLatin1String("Pnl_")) || name == QLatin1String("ruleLabel") || name == QLatin1String("SpeedButton4");
    if (kind_form == 3 && editing.contains(name))
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TF_Select_Ecxel_Rule

TF_Select_Ecxel_Rule::TF_Select_Ecxel_Rule(QObject *parent) : TDocumentController(parent) {}

// Lists the rules of the caller's process group, which must be set first; a group that is not a
// number is searched as 0.
void TF_Select_Ecxel_Rule::FormShow()
{
    bool ok = false;
    const int group = group_proces2.toInt(&ok);
    QString error;
    rules = excelRules(connection(), ok ? group : 0, &error);
    if (!error.isEmpty())
        tell(QStringLiteral("خطا در خواندن اطلاعات") + QLatin1Char('\n') + error, mtError);
    row = rules.isEmpty() ? -1 : 0;
}

void TF_Select_Ecxel_Rule::BitBtn_SelectClick()
{
    // The row is checked at both ends before it is used as an index. Without a valid one chosen
    // stays unset, which the caller reads as no choice.
    if (row < 0 || row >= rules.size())
        return;
    chosen = rules[row];
    closed = accepted = true;
}
