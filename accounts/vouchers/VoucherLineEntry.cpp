/*
 * Holds one voucher line while it is typed and writes it to the temporary table tmp_tempsanad. A
 * line is opened by edit(), append() or insertAbove(); setText() takes the typing, and
 * enterColumn() looks up the code of the account column before it, so accounts resolve from
 * general down to second detail. post() checks the buffer and hands it to write(). The line last
 * left or posted is remembered for copying. Lines are addressed by their code, since row numbers
 * shift with the sort. opened() comes first, as it loads the settings the checks rest on.
 */
#include "VoucherLineEntry.h"

#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/chart/tar.h"
#include "core/db/Settings.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/Money.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVariant>

namespace vouchers {

namespace {

// Columns of tmp_tempsanad by level: resolved id, user code, name, saved id.
struct EntryLevelColumns {
    const char *id, *code, *name, *saved;
};
// Indexed by level, 0 for general to 3 for second detail, like the codes, ids and names of the
// line buffer. write() uses the names as table columns and takePick() uses the first three as keys
// of the chart's row, so they must fit both.
constexpr std::array<EntryLevelColumns, 4> kEntryLevels{{
    {"maincodekol", "codekol", "namekol", "codekol_"},
    {"maincodemoin", "codemoe", "namemoin", "codemoen_"},
    {"maincodetafzele", "codetafzele", "nametafzele", "codetafzele_"},
    {"maincodetafzele2", "codetafzele2", "nametafzele2", "codetafzele2_"},
}};

// Gives -1 for a column that holds no account code. The subtraction needs the four account columns
// to stay consecutive in the enum, general first.
int levelOfColumn(int column) { return column >= ColGeneral && column <= ColDetail2 ? column - ColGeneral : -1; }
// A typed 0 counts as no code, which is why clearLevel() can store it as the cleared value.
bool emptyCode(const QString &code) { return code.trimmed().isEmpty() || code.trimmed() == QLatin1String("0"); }
// Needs the four amount columns to stay side by side in the enum, from ColBed to ColBesDollar.
bool amountColumn(int column) { return column >= ColBed && column <= ColBesDollar; }

void entryInfo(const QString &text) { FarsiShowMessage(text, mtInformation); }
void entryError(const QString &text) { FarsiShowMessage(text, mtError); }
void entryWarn(const QString &text) { FarsiShowMessage(text, mtWarning); }

// Text that does not parse becomes a zero amount, not an error; typed amounts have already passed
// typedDigits().
Money amountOf(const QString &text) { return Money::parse(text).value_or(Money{}); }

// Typed digits: Persian and Arabic-Indic digits read as Latin ones, amount groups dropped.
std::optional<QString> typedDigits(const QString &text, bool amount)
{
    // An amount typed as ۱۲۳٬۴۵۶ comes out as 123456, while 12.5 is refused, the point being
    // neither digit nor separator. Spaces and direction marks are dropped. Empty text gives an
    // empty string, so a cell can be emptied.
    QString out;
    for (QChar ch : text) {
        if (ch >= QChar(0x06F0) && ch <= QChar(0x06F9))
            ch = QChar('0' + (ch.unicode() - 0x06F0));
        else if (ch >= QChar(0x0660) && ch <= QChar(0x0669))
            ch = QChar('0' + (ch.unicode() - 0x0660));
        // isDigit() is also true for digits of other scripts, so the range test keeps out those
        // not converted above.
        if (ch.isDigit() && ch.unicode() < 128)
            out += ch;
        else if (amount && (ch == QLatin1Char(',') || ch == QChar(0x066C)))
            continue;
        else if (ch.isSpace() || ch == QChar(0x200F) || ch == QChar(0x200E))
            continue;
        else
            return std::nullopt;
    }
    // numeric(19,4) holds 15 whole digits; codes are integers.
    if (out.size() > (amount ? 15 : 9))
        return std::nullopt;
    // The limit of nine digits also keeps the later toInt() of a code from overflowing: 999999999
    // is below 2147483647.
    return out;
}

}

// Resets the entry state. The remembered line is dropped by its flag alone, so last_ must not be
// read while haveLast_ is false. The sort keys are kept.
void VoucherLineEntry::opened()
{
    QString value;
    TSettings::LoadSettings(504, value);
    // Only the value 1 lets a line go without a subsidiary account; empty or non-numeric text
    // reads as 0.
    noSubsidiary_ = value.trimmed().toInt() == 1;
    freeDetail2_ = chart::secondLevelStandsFree();
    editing_ = false;
    line_ = {};
    entered_ = left_ = {};
    lastIds_ = {};
    lastGroup_ = 0;
    resortPending_ = false;
    resortRow_ = returnRow_ = -1;
    haveLast_ = false;
}

// Gives the display order by which rowOf(), editRow() and copyFromPrevious() count. It is queried
// anew at each call, so a row number holds only until the table or the sort changes. A failed
// query gives an empty list.
QList<int> VoucherLineEntry::lineCodes() const
{
    // Fixed field names, never typed text.
    QString order;
    // The chosen keys go first, then codradif and code settle ties: sorting by number descending
    // gives "number DESC NULLS LAST, codradif, code".
    for (const auto &[column, direction] : sort_)
        if (column >= 0 && column < kLineColumns)
            order += lineColumnField(column) +
                     (direction == Qt::DescendingOrder ? QStringLiteral(" DESC NULLS LAST, ") : QStringLiteral(" ASC NULLS FIRST, "));
    QList<int> out;
    QSqlQuery q(db_());
    if (q.exec(QStringLiteral("SELECT code FROM pg_temp.tmp_tempsanad ORDER BY %1codradif, code").arg(order)))
        while (q.next())
            out.append(q.value(0).toInt());
    return out;
}

void VoucherLineEntry::setSort(const SortKeys &keys) { sort_ = keys; }

// Gives -1 when the line is not in the table.
int VoucherLineEntry::rowOf(int lineCode) const { return int(lineCodes().indexOf(lineCode)); }

// A stored line is found by its code. A new one has no row yet, so it stands at the row it was
// inserted above, or after the last line when appended.
int VoucherLineEntry::editRow() const
{
    if (!editing_)
        return -1;
    if (line_.code != 0)
        return rowOf(line_.code);
    return insertRow_ >= 0 ? insertRow_ : int(lineCodes().size());
}

// Reads one line back from the temporary table. A buffer with code 0 means that the line was not
// found or the query failed; edit() and insertAbove() test for it.
LineBuffer VoucherLineEntry::stored(int lineCode) const
{
    QSqlQuery q(db_());
    q.prepare(QStringLiteral(
        "SELECT code, coalesce(maincodekol, 0), codekol, namekol, coalesce(maincodemoin, 0), codemoe, namemoin, "
        "coalesce(maincodetafzele, 0), codetafzele, nametafzele, coalesce(maincodetafzele2, 0), codetafzele2, nametafzele2, "
        "number, sharh, bed, bes, beddollar, besdollar, codradif, coalesce(va, 0), coalesce(numberatf, 0) "
        "FROM pg_temp.tmp_tempsanad WHERE code = ?"));
    q.addBindValue(lineCode);
    LineBuffer b;
    if (!q.exec() || !q.next())
        return b;
    b.code = q.value(0).toInt();
    // Columns 1 to 12 come in threes, id, code and name for each level: level 2 starts at 1 + 2 *
    // 3 = 7, which is maincodetafzele. A change to the SELECT must keep this grouping.
    for (int level = 0; level < 4; ++level) {
        b.ids[level] = q.value(1 + level * 3).toInt();
        b.codes[level] = q.value(2 + level * 3).isNull() ? QString() : q.value(2 + level * 3).toString();
        b.names[level] = q.value(3 + level * 3).toString();
    }
    // A null amount stays empty text, distinct from a stored zero. Decimals are asked for only
    // when there is a fraction.
    auto amount = [&](int i) {
        if (q.value(i).isNull())
            return QString();
        const Money m = amountOf(q.value(i).toString());
        return m.toString(m.hasFraction() ? 4 : 0);
    };
    b.number = q.value(13).toString();
    b.sharh = q.value(14).toString();
    b.bed = amount(15);
    b.bes = amount(16);
    b.bedDollar = amount(17);
    b.besDollar = amount(18);
    b.codradif = q.value(19).toDouble();
    b.va = q.value(20).toInt();
    b.numberAtf = q.value(21).toInt();
    return b;
}

// Moving to another line without post() gives up the typed changes, though the buffer is still
// remembered for copying. Asking for the line already open changes nothing, so its typing is not
// overwritten from the table.
void VoucherLineEntry::edit(int lineCode)
{
    if (editing_ && line_.code == lineCode)
        return;
    if (editing_)
        remember(line_);
    // original_ lets post() tell a line that was only looked at from a changed one.
    line_ = original_ = stored(lineCode);
    editing_ = line_.code != 0;
    // Starting from the stored codes lets the resolve methods notice a changed code and clear the
    // level below it.
    entered_ = left_ = line_.codes;
}

// Opens an empty line at the end. Its code 0 marks it as new, and nothing reaches the table until
// post().
void VoucherLineEntry::append()
{
    if (editing_)
        remember(line_);
    line_ = {};
    editing_ = true;
    insertRow_ = -1;
    entered_ = left_ = {};
}

// Returns false and leaves the buffer as it was when the text is refused or the column cannot be
// typed in. For an account only the code text changes here: id and name still belong to the former
// code until the new one is looked up.
bool VoucherLineEntry::setText(int column, const QString &text)
{
    if (!editing_)
        return false;
    const int level = levelOfColumn(column);
    if (level >= 0 || amountColumn(column)) {
        const auto digits = typedDigits(text, amountColumn(column));
        if (!digits)
            return false;
        if (level >= 0) {
            line_.codes[level] = *digits;
            // The mark was set for the code before this typing; leaveColumn() sets it afresh for
            // the new one.
            if (level == 3)
                line_.detail2Missing = false;
        } else if (column == ColBed) line_.bed = *digits;
        else if (column == ColBes) line_.bes = *digits;
        else if (column == ColBedDollar) line_.bedDollar = *digits;
        else line_.besDollar = *digits;
        return true;
    }
    // Free text is cut to its length, not refused.
    if (column == ColNumber)
        line_.number = text.left(20);
    else if (column == ColSharh)
        line_.sharh = text.left(500);
    else
        return false;
    return true;
}

QString lineText(const LineBuffer &line, int column)
{
    if (const int level = levelOfColumn(column); level >= 0)
        return line.codes[size_t(level)];
    switch (column) {
    case ColRow: return line.code ? QString::number(line.code) : QString();
    case ColNumber: return line.number;
    case ColSharh: return line.sharh;
    case ColBed: return line.bed;
    case ColBes: return line.bes;
    case ColBedDollar: return line.bedDollar;
    case ColBesDollar: return line.besDollar;
    case ColOrder: return QString::number(line.codradif, 'f', 2);
    case ColAtf: return line.numberAtf ? QString::number(line.numberAtf) : QString();
    default: return {};
    }
}

// The column number is the index, so the array must follow the order of the column enum.
QString lineColumnField(int column)
{
    static const char *const fields[kLineColumns] = {"code", "codekol", "codemoe", "codetafzele", "codetafzele2",
                                                     "number", "sharh", "bed", "bes", "beddollar", "besdollar",
                                                     "codradif", "numberatf"};
    return column >= 0 && column < kLineColumns ? QLatin1String(fields[column]) : QString();
}

QString VoucherLineEntry::text(int column) const { return lineText(line_, column); }

// Sets a level to "no account". va came with the detail account and goes with it. Deeper levels
// are not touched; they are cleared as the resolve methods reach them.
void VoucherLineEntry::clearLevel(int level)
{
    line_.codes[level] = QStringLiteral("0");
    line_.ids[level] = 0;
    line_.names[level].clear();
    if (level == 2)
        line_.va = 0;
}

// Runs on entering the subsidiary column. A changed general code clears the subsidiary, and deeper
// levels follow step by step: in a stored line, changing general 10 to 12 sets the subsidiary to
// 0, and typing a new subsidiary then clears the detail.
bool VoucherLineEntry::resolveGeneral()
{
    if (!entered_[0].isEmpty() && entered_[0] != line_.codes[0])
        clearLevel(1);
    if (emptyCode(line_.codes[0])) {
        entryInfo(QStringLiteral("لطفا کد کل را وارد نماييد"));
        return false;
    }
    const FoundAccount a = LookupGeneralAccount(db_(), line_.codes[0].toInt());
    line_.ids[0] = a.found ? a.id : 0;
    line_.names[0] = a.name;
    if (!a.found)
        entryError(QStringLiteral("کد کل وارد شده صحيح نمي باشد."));
    return a.found;
}

bool VoucherLineEntry::resolveSubsidiary()
{
    // With this setting an empty code is a valid answer and needs no lookup; a code that was typed
    // is still checked below.
    if (noSubsidiary_ && emptyCode(line_.codes[1])) {
        clearLevel(1);
        return true;
    }
    if (!entered_[1].isEmpty() && entered_[1] != line_.codes[1])
        clearLevel(2);
    if (line_.ids[0] == 0) {
        entryInfo(QStringLiteral("لطفا کد کل را وارد نماييد"));
        return false;
    }
    if (line_.codes[1].trimmed().isEmpty()) {
        entryInfo(QStringLiteral("لطفا کد معين را وارد نماييد"));
        return false;
    }
    // The lookup takes the general account's id, not its typed code, so ids[0] must be found by
    // now.
    const FoundAccount a = LookupSubsidiaryAccount(db_(), line_.ids[0], line_.codes[1].toInt());
    line_.ids[1] = a.found ? a.id : 0;
    line_.names[1] = a.name;
    if (!a.found)
        entryError(QStringLiteral("کد معين وارد شده صحيح نمي باشد."));
    return a.found;
}

bool VoucherLineEntry::resolveDetail()
{
    // The detail account is optional: empty or 0 clears the level and lets the cursor go on.
    if (emptyCode(line_.codes[2])) {
        clearLevel(2);
        return true;
    }
    if (!entered_[2].isEmpty() && entered_[2] != line_.codes[2])
        clearLevel(3);
    // A subsidiary left out under noSubsidiary_ has id 0, so a detail code typed on such a line
    // stops here.
    if (line_.ids[1] == 0) {
        entryInfo(QStringLiteral("لطفا کد معين را وارد نماييد."));
        return false;
    }
    const FoundAccount a = LookupDetailAccount(db_(), line_.ids[1], line_.codes[2].toInt());
    line_.ids[2] = a.found ? a.id : 0;
    line_.names[2] = a.name;
    line_.va = a.ownerKind;
    if (!a.found)
        entryError(QStringLiteral("کد تفضيلي وارد شده صحيح نمي باشد."));
    return a.found;
}

bool VoucherLineEntry::resolveDetail2()
{
    if (emptyCode(line_.codes[3])) {
        clearLevel(3);
        return true;
    }
    // A free second level needs no detail account above it; otherwise ids[2] must have been found
    // first.
    if (!freeDetail2_ && line_.ids[2] == 0) {
        entryInfo(QStringLiteral("لطفا کد تفضيلي را وارد نماييد."));
        return false;
    }
    const FoundAccount a = LookupDetail2Account(db_(), line_.ids[2], line_.codes[3].toInt(), freeDetail2_);
    line_.ids[3] = a.found ? a.id : 0;
    line_.names[3] = a.name;
    if (!a.found)
        entryError(QStringLiteral("کد تفضيلي 2 وارد شده صحيح نمي باشد."));
    return a.found;
}

// Returns the column where the cursor should stand: the one asked for, or the one before it when
// that code is refused. Entering the number column with an unknown second detail code gives back
// ColDetail2. Other columns look nothing up, so each level is resolved only if the cursor passes
// through the columns in order.
int VoucherLineEntry::enterColumn(int column)
{
    if (!editing_)
        return column;
    bool ok = true;
    int back = column;
    switch (column) {
    case ColSubsidiary: ok = resolveGeneral(); back = ColGeneral; break;
    case ColDetail: ok = resolveSubsidiary(); back = ColSubsidiary; break;
    case ColDetail2: ok = resolveDetail(); back = ColDetail; break;
    case ColNumber: ok = resolveDetail2(); back = ColDetail2; break;
    default: break;
    }
    const int at = ok ? column : back;
    // The code as it stands on entry is what the resolve methods later compare with to see a
    // change.
    if (const int level = levelOfColumn(at); level >= 0)
        entered_[level] = line_.codes[level];
    return at;
}

// Returns true only when a free second detail code was found, with its id and name filled in at
// once. Codes of the other levels wait for enterColumn().
bool VoucherLineEntry::leaveColumn(int column)
{
    const int level = levelOfColumn(column);
    if (!editing_ || level < 0)
        return false;
    left_[level] = line_.codes[level];
    // The first typing of a new line clears nothing.
    if (line_.code == 0)
        entered_[level] = line_.codes[level];
    if (level == 3 && freeDetail2_ && !emptyCode(line_.codes[3])) {
        const FoundAccount a = LookupDetail2Account(db_(), 0, line_.codes[3].toInt(), true);
        // A miss is only marked here, with no message; post() refuses the line by this mark while
        // the name is empty.
        line_.detail2Missing = !a.found;
        if (a.found) {
            line_.ids[3] = a.id;
            line_.names[3] = a.name;
        }
        return a.found;
    }
    return false;
}

// Tells whether the account's balance, this line included, fits its mah: 0 wants zero or more, 1
// wants zero or less. A failed query, a null mah or 2 passes. If mo gives 500, the other lines
// here -200, and this line has 400 in bes, the balance is -100, which fails for 0 and passes for
// 1.
bool VoucherLineEntry::CheckLineNature() const
{
    QSqlQuery q(db_());
    // Rows of mo under this voucher's number are left out, as its lines are counted from the
    // temporary table; number 0 leaves none out. The edited line is left out by its code, because
    // its typed amounts are added afterwards.
    q.prepare(QStringLiteral(
        "SELECT k.mah, "
        " round(coalesce((SELECT sum(coalesce(o.bed, 0) - coalesce(o.bes, 0)) FROM mo o WHERE o.codk = k.code "
        "   AND coalesce(o.codm, 0) = ? AND coalesce(o.cod, 0) = ? AND coalesce(o.taf2, 0) = ? "
        "   AND (? = 0 OR o.num IS DISTINCT FROM ?)), 0), 4) "
        " + round(coalesce((SELECT sum(coalesce(t.bed, 0) - coalesce(t.bes, 0)) FROM pg_temp.tmp_tempsanad t "
        "   WHERE coalesce(t.codekol_, t.maincodekol) = k.code AND coalesce(coalesce(t.codemoen_, t.maincodemoin), 0) = ? "
        "   AND coalesce(coalesce(t.codetafzele_, t.maincodetafzele), 0) = ? "
        "   AND coalesce(coalesce(t.codetafzele2_, t.maincodetafzele2), 0) = ? AND t.code <> ?), 0), 4) "
        "FROM ko k WHERE k.code = ?"));
    const int number = voucherNumber ? voucherNumber() : 0;
    // Values are bound by position: three ids, the number twice, the three ids again, the line's
    // code, and the general id last.
    for (int i = 1; i < 4; ++i)
        q.addBindValue(line_.ids[i]);
    q.addBindValue(number);
    q.addBindValue(number);
    for (int i = 1; i < 4; ++i)
        q.addBindValue(line_.ids[i]);
    q.addBindValue(line_.code);
    q.addBindValue(line_.ids[0]);
    if (!q.exec() || !q.next() || q.value(0).isNull() || q.value(0).toInt() == 2)
        return true;
    const Money balance = amountOf(q.value(1).toString()) + amountOf(line_.bed) - amountOf(line_.bes);
    const int mah = q.value(0).toInt();
    return (mah == 0 && !balance.isNegative()) || (mah == 1 && !(balance > Money{}));
}

// Checks the open line and writes it. Returns -1 when there is nothing to correct, otherwise the
// column to go back to. Codes are not looked up here: a filled name counts as found, so the
// resolve methods or the chart must have run before.
int VoucherLineEntry::post()
{
    if (!editing_)
        return -1;
    // A stored line left as it was is not posted again.
    if (line_.code != 0 && line_ == original_) {
        // An unchanged line still closes and becomes the one to copy from, but skips the checks
        // and the write.
        remember(line_);
        editing_ = false;
        returnRow_ = rowOf(line_.code);
        return -1;
    }
    LineBuffer &l = line_;
    // Empties the refused code for retyping and turns the level into its column: level 2 gives
    // ColDetail.
    const auto refused = [&](int level, const QString &text, bool error) {
        if (error)
            entryError(text);
        else
            entryWarn(text);
        l.codes[level].clear();
        return ColGeneral + level;
    };
    const QString prefix = QStringLiteral("كدي با شماره ");
    if (l.names[0].isEmpty())
        return emptyCode(l.codes[0]) ? refused(0, QStringLiteral("سرفصل كل مشخص نشده است !!!"), false)
                                     : refused(0, prefix + l.codes[0] + QStringLiteral(" در حساب كل وجود ندارد "), true);
    if (l.names[1].isEmpty() && !noSubsidiary_)
        return emptyCode(l.codes[1]) ? refused(1, QStringLiteral("سرفصل معين مشخص نشده است !!!"), false)
                                     : refused(1, prefix + l.codes[1] + QStringLiteral(" در حساب معين وجود ندارد "), true);
    if (!emptyCode(l.codes[2]) && l.names[2].isEmpty())
        return refused(2, prefix + l.codes[2] + QStringLiteral("در حسابهاي تفصيلي مربوط به كدهاي تعريف شده وجود ندارد !!!"), true);
    if (!emptyCode(l.codes[3]) && l.names[3].isEmpty()) {
        if (!freeDetail2_)
            return refused(3, prefix + l.codes[3] + QStringLiteral("در حسابهاي تفصيلي 2 مربوط به كدهاي تعريف شده وجود ندارد !!!"), true);
        if (l.detail2Missing)
            return refused(3, prefix + l.codes[3] + QStringLiteral("در حساب تفصيلي2 وجود ندارد!!"), true);
    }
    // An empty code left at this point belongs to a level that may be omitted, and is stored as 0.
    for (int level = 1; level < 4; ++level)
        if (l.codes[level].trimmed().isEmpty())
            clearLevel(level);
    for (QString *amount : {&l.bed, &l.bes, &l.bedDollar, &l.besDollar})
        if (amount->isEmpty())
            *amount = QStringLiteral("0");
    const Money bed = amountOf(l.bed), bes = amountOf(l.bes);
    const bool bothGiven = bed > Money{} && bes > Money{};
    // Exactly one of bed and bes must be above zero: 100 and 0 passes, 100 and 50 is refused. Both
    // at zero passes only when the temporary callback is set and answers true. Dollar amounts do
    // not count.
    const bool noneGiven = !(bed > Money{}) && !(bes > Money{});
    if (bothGiven || (noneGiven && !(temporary && temporary()))) {
        entryWarn(QStringLiteral("يكي از مقادير بدهكار و بستانكار بايد مبلغ داشته باشد"));
        return ColBed;
    }
    // A mismatch only warns and the line is written all the same. The permission is asked first,
    // which spares the balance query where it is not granted.
    if (Permissions::allowed(1546) && !CheckLineNature())
        FarsiMessageDlgCustom(QStringLiteral("مانده حساب با ماهيت حساب مغايرت دارد"), mtWarning, 1, 0,
                              QStringLiteral("ادامه"), QString(), QString(), QString(), false);
    // After a failed write the line stays open with its text, so it can be posted again.
    if (!write()) {
        entryError(QStringLiteral("خطا در ثبت سطر"));
        return ColGeneral;
    }
    const int code = l.code;
    remember(l);
    editing_ = false;
    // After insertAbove() the order is redone before the cursor is placed, and the row is the one
    // kept at insertion.
    if (resortPending_) {
        resort(db_());
        returnRow_ = resortRow_;
    } else {
        returnRow_ = rowOf(code);
    }
    if (lastGroup_ == 4 && bes > Money{})
        entryWarn(QStringLiteral("!کاربر گرامي حساب اين هزينه در اين سطر بستانکار شده است"));
    else if (lastGroup_ == 5 && bed > Money{})
        entryWarn(QStringLiteral("!کاربر گرامي حساب اين درآمد در اين سطر بدهکار شده است"));
    else
        resortPending_ = false;
    return -1;
}

// Inserts the line when its code is 0, otherwise updates its row. Both statements return the code,
// so an update that matches no row counts as a failure too.
bool VoucherLineEntry::write()
{
    LineBuffer &l = line_;
    int detail2Saved = l.ids[3];
    // For a free second level the saved id is looked up again by code, taking the lowest codetaf2
    // if several rows share it. No match saves 0.
    if (freeDetail2_ && !emptyCode(l.codes[3])) {
        QSqlQuery q(db_());
        q.prepare(QStringLiteral("SELECT codetaf2 FROM taf2 WHERE cotaf2 = ? ORDER BY codetaf2 LIMIT 1"));
        q.addBindValue(l.codes[3].toInt());
        detail2Saved = q.exec() && q.next() ? q.value(0).toInt() : 0;
    }
    // A line without an order value gets one from the count: with four lines stored, a new one
    // gets 100000 + 4 + 1 = 100005. The value set by insertAbove() is not zero unless the line
    // below stood at 0.01, and so is normally kept.
    if (l.codradif == 0) {
        QSqlQuery q(db_());
        if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_temp.tmp_tempsanad")) || !q.next())
            return false;
        l.codradif = 100000 + q.value(0).toInt() + (l.code == 0 ? 1 : 0);
    }
    // Both lists are filled in step, since the values are bound by position.
    QStringList columns;
    QVariantList values;
    for (int level = 0; level < 4; ++level) {
        const EntryLevelColumns &c = kEntryLevels[size_t(level)];
        columns << QLatin1String(c.id) << QLatin1String(c.code) << QLatin1String(c.name) << QLatin1String(c.saved);
        values << l.ids[level] << l.codes[level].toInt() << l.names[level] << (level == 3 ? detail2Saved : l.ids[level]);
    }
    columns << QStringLiteral("nametaf2") << QStringLiteral("number") << QStringLiteral("sharh") << QStringLiteral("bed")
            << QStringLiteral("bes") << QStringLiteral("beddollar") << QStringLiteral("besdollar")
            << QStringLiteral("codradif") << QStringLiteral("va");
    values << l.names[3] << l.number << l.sharh << amountOf(l.bed).toString() << amountOf(l.bes).toString()
           << amountOf(l.bedDollar).toString() << amountOf(l.besDollar).toString() << l.codradif << l.va;
    QSqlQuery q(db_());
    if (l.code == 0) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO pg_temp.tmp_tempsanad (%1) VALUES (%2) RETURNING code")
                      .arg(columns.join(u','), marks.join(u',')));
    } else {
        // The join puts a mark after each name but the last, whose mark is in the template. The
        // line's code must therefore be the last value bound.
        q.prepare(QStringLiteral("UPDATE pg_temp.tmp_tempsanad SET %1 = ? WHERE code = ? RETURNING code")
                      .arg(columns.join(QStringLiteral(" = ?, "))));
        values << l.code;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return false;
    l.code = q.value(0).toInt();
    return true;
}

// There is nothing to undo in the table, since typing does not reach it before post().
void VoucherLineEntry::cancel()
{
    editing_ = false;
    line_ = {};
}

void VoucherLineEntry::remember(const LineBuffer &line)
{
    last_ = line;
    haveLast_ = true;
}

// Opens a new line that sorts just above the given one: below a codradif of 3 becomes 2.99 for the
// new line. If the given line is not found, the line being edited is left alone.
bool VoucherLineEntry::insertAbove(int lineCode)
{
    const LineBuffer below = stored(lineCode);
    if (below.code == 0)
        return false;
    if (editing_)
        remember(line_);
    // insertRow_ places the line while it is typed; resortRow_ is where the cursor goes after
    // post().
    resortRow_ = insertRow_ = rowOf(lineCode);
    line_ = {};
    line_.codradif = below.codradif - 0.01;
    editing_ = true;
    entered_ = left_ = {};
    resortPending_ = true;
    return true;
}

// Returns true only when a row has left the table. A new line that was not yet written is just
// closed, with no question, and gives false.
bool VoucherLineEntry::deleteLine(int lineCode)
{
    if (editing_ && (line_.code == 0 || line_.code == lineCode)) {
        const bool unsaved = line_.code == 0;
        cancel();
        if (unsaved)
            return false;
    }
    if (lineCode <= 0 || rowOf(lineCode) < 0) {
        entryError(QStringLiteral("در سند سطري ثبت نشده است !!!"));
        return false;
    }
    // Any answer but 6 keeps the row.
    if (FarsiMessageDlg(QStringLiteral("از حذف كردن سطر جاري مطمئن هستيد ؟"), mtConfirmation, 2, 1) != 6)
        return false;
    QSqlQuery q(db_());
    q.prepare(QStringLiteral("DELETE FROM pg_temp.tmp_tempsanad WHERE code = ?"));
    q.addBindValue(lineCode);
    resortPending_ = false;
    resortRow_ = -1;
    return q.exec() && q.numRowsAffected() == 1;
}

// Copies one cell from the remembered line, the one last left or posted, which need not be the row
// above.
bool VoucherLineEntry::copyFromPrevious(int column)
{
    if (!editing_ || !haveLast_)
        return false;
    const QList<int> codes = lineCodes();
    // Not on the first line.
    if (!codes.isEmpty() && line_.code == codes.first())
        return false;
    if (line_.code == 0 && codes.isEmpty())
        return false;
    if (const int level = levelOfColumn(column); level >= 0) {
        // Only the code is copied; enterColumn() finds its id and name as for a typed one.
        line_.codes[level] = last_.codes[level];
        return true;
    }
    if (column == ColSharh) {
        line_.sharh = last_.sharh;
        return true;
    }
    if (column == ColBed || column == ColBes) {
        // Gives the amount that balances the remembered line: 700 in its bed and 0 in its bes
        // gives 700. The sign is dropped because the column asked for decides the side.
        Money difference = amountOf(last_.bes) - amountOf(last_.bed);
        if (difference.isNegative())
            difference = -difference;
        (column == ColBed ? line_.bed : line_.bes) = difference.toString(difference.hasFraction() ? 4 : 0);
        return true;
    }
    return false;
}

// The '>' mark selects the texts offered here, and addDescription() passes the same mark when it
// adds one.
QStringList VoucherLineEntry::descriptions() const
{
    QStringList out;
    QSqlQuery q(db_());
    if (q.exec(QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = '>' ORDER BY code")))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

bool VoucherLineEntry::addDescription()
{
    const QString text = line_.sharh.trimmed();
    if (text.isEmpty())
        return false;
    QSqlQuery q(db_());
    q.prepare(QStringLiteral("SELECT update_tabaghehbandi(0, '>', ?, NULL, 1, -1)"));
    q.addBindValue(text);
    if (!q.exec() || !q.next())
        return false;
    // -11 means that the text is already there and 0 that it was added; other answers return false
    // without a message.
    if (q.value(0).toInt() == -11) {
        entryInfo(QStringLiteral("شرح مورد نظر در طبقه بندي وجود دارد"));
        return false;
    }
    return q.value(0).toInt() == 0;
}

bool VoucherLineEntry::pickDescription(QWidget *parent)
{
    const PickedRow row = Pickers::choose({.kind = PickKind::Classification,
                                           .options = {{QStringLiteral("tab"), 27},
                                                       {QStringLiteral("caption"), QStringLiteral("طبقه بندي شرح سند حسابداري")}},
                                           .parent = parent});
    if (!row.chosen || !editing_)
        return false;
    line_.sharh = row.name;
    return true;
}

// Takes the account picked in the chart into the open line. Keys absent from the row leave their
// values as they are.
void VoucherLineEntry::takePick(const QVariantMap &row)
{
    if (!editing_)
        return;
    for (int level = 0; level < 4; ++level) {
        const EntryLevelColumns &c = kEntryLevels[size_t(level)];
        if (row.contains(QLatin1String(c.code)))
            line_.codes[level] = row.value(QLatin1String(c.code)).toString().trimmed();
        if (row.contains(QLatin1String(c.id)))
            line_.ids[level] = row.value(QLatin1String(c.id)).toInt();
        if (row.contains(QLatin1String(c.name)))
            line_.names[level] = row.value(QLatin1String(c.name)).toString();
        // What the chart wrote counts as typed: moving on clears nothing.
        entered_[level] = line_.codes[level];
    }
    // va is read from taf by the picked id, and an unknown id gives 0; write() saves it with the
    // line.
    if (row.contains(QStringLiteral("maincodetafzele"))) {
        QSqlQuery q(db_());
        q.prepare(QStringLiteral("SELECT coalesce(va, 0) FROM taf WHERE code = ?"));
        q.addBindValue(line_.ids[2]);
        line_.va = q.exec() && q.next() ? q.value(0).toInt() : 0;
    }
    const char *last[] = {"lastkol", "lastmoin", "lasttaf", "lasttaf2"};
    // A zero does not overwrite, so each level keeps its last known position for chartPosition().
    for (int level = 0; level < 4; ++level)
        if (row.value(QLatin1String(last[level])).toInt() != 0)
            lastIds_[size_t(level)] = row.value(QLatin1String(last[level])).toInt();
    // post() uses this group for its warnings: 4 with an amount in bes, 5 with an amount in bed.
    if (row.contains(QStringLiteral("maincodetafzele")))
        lastGroup_ = row.value(QStringLiteral("ishazine")).toInt();
    pickColumn_ = row.value(QStringLiteral("column"), -1).toInt();
}

// Ids of the open line win over the last ones from the chart, level by level, so a new line with
// no accounts yet opens the chart where it was last.
std::array<int, 4> VoucherLineEntry::chartPosition() const
{
    std::array<int, 4> out = lastIds_;
    for (int level = 0; level < 4; ++level)
        if (editing_ && line_.ids[size_t(level)] != 0)
            out[size_t(level)] = line_.ids[size_t(level)];
    return out;
}

// The chart hands its row to takePick() through a registered target whose widgets live on this
// stack frame. The target must be removed before they go out of scope.
void VoucherLineEntry::openChart(QWidget *parent)
{
    if (!editing_)
        return;
    QObject owner;
    QLineEdit code;
    QLabel name;
    Pickers::registerTarget(kTarVoucherLineTarget,
                            {.code = &code, .name = &name, .onRow = [this](const PickedRow &row) { takePick(row.row); }},
                            &owner);
    // Stays -1 when no row is taken, so an earlier pick's column is not used again.
    pickColumn_ = -1;
    const std::array<int, 4> at = chartPosition();
    Pickers::choose({.kind = PickKind::Account,
                     .options = {{QStringLiteral("mode"), 2},
                                 {QStringLiteral("codeKolBazargani"), at[0]},
                                 {QStringLiteral("CodemoinBazargani"), at[1]},
                                 {QStringLiteral("codeTaf1Bazargani"), at[2]},
                                 {QStringLiteral("CodeTaf2Bazargani"), at[3]}},
                     .parent = parent});
    Pickers::removeTarget(kTarVoucherLineTarget);
}

}
