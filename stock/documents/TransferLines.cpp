// The transfer editor's lines: the working table's rows, the grid's cells as they are left and
// entered, its keys, the pickers, deleting and renumbering lines, and every goods item in stock.
#include "stock/documents/entegalan.h"

#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/StockServices.h"
#include "core/db/WorkingTable.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"
#include "stock/documents/TransferEntry.h"
#include "stock/documents/TransferNotes.h"

#include <QSqlQuery>
#include <cmath>

using namespace transfer_entry;

namespace transfer_entry {

// Since empty text and a real zero both give 0, a caller that must tell them apart tests the text
// first, as realOrNull does.
double number(const QString &text)
{
    bool ok = false;
    const double v = numtext::normalize(text.trimmed()).toDouble(&ok);
    return ok ? v : 0;
}

}

namespace {

// A stored number as its cell shows it: no trailing zeros, never in exponent form.
QString numberText(const QVariant &v)
{
    // NULL becomes empty text, so that a quantity not yet entered can be told from 0.
    if (v.isNull())
        return {};
    QString t = QString::number(v.toDouble(), 'f', 6);
    // Zeros go while there is still a decimal point, then the point itself: 2.500000 becomes 2.5
    // and 100.000000 becomes 100. The test for the point stops the loop there, so the zeros of 100
    // are kept.
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t;
}

// Text that parseInt32 does not accept, such as an empty cell, is stored as an integer NULL and
// not as 0.
QVariant intOrNull(const QString &text)
{
    const auto v = numtext::parseInt32(numtext::normalize(text.trimmed()));
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}

// An empty cell is stored as NULL, while text that is there but unreadable is stored as 0, as
// number gives it.
QVariant realOrNull(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType::fromType<double>());
    return number(text);
}

// CheckWarehouseCode of a transfer (operation 203), each refusal told, and the warehouse's name.
bool warehouseChecked(int code, QString &name, int operation)
{
    // On a refusal the caller's name is left untouched; it is filled just when the code has
    // passed.
    if (!CheckWarehouseCode(code, operation))
        return false;
    QSqlDatabase db = mainConnection();
    name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {code}).toString();
    return true;
}

QString digitsOf(const QString &text) { return numtext::normalize(text.trimmed()); }

// The cells where Left and Right may stop. The barcode cell is not among them.
bool inputColumn(int c)
{
    return c == Tentegalan::ColCodekala || c == Tentegalan::ColMeg2 || c == Tentegalan::ColMeg || c == Tentegalan::ColFAnbar
           || c == Tentegalan::ColLAnbar;
}

}

// ---- Rows ----

QList<Tentegalan::Line> Tentegalan::lines() const
{
    QList<Line> out;
    // No working table and a failed query both give an empty list, the same answer as a note
    // without lines.
    if (!linesTable())
        return out;
    QSqlQuery q(connection());
    // The order by id is relied on elsewhere: last() is taken for the highest number, and nextLine
    // and Key_Up look for the neighbour of a line in this sequence.
    if (!q.exec(QStringLiteral("SELECT id, codekala, barcode, meg, meg2, fanbar, lanbar, namekala, nameekhtesar, v1title, v2title, "
                               "fanbarname, lanbarname, mogod_fanbar FROM %1 ORDER BY id").arg(linesName())))
        return out;
    while (q.next()) {
        Line l;
        l.id = q.value(0).toInt();
        l.Codekala = q.value(1).isNull() ? QString() : q.value(1).toString();
        l.barcode = q.value(2).toString();
        l.Meg = numberText(q.value(3));
        l.meg2 = numberText(q.value(4));
        l.fanbar = q.value(5).isNull() ? QString() : q.value(5).toString();
        l.lanbar = q.value(6).isNull() ? QString() : q.value(6).toString();
        l.namekala = q.value(7).toString();
        l.nameekhtesar = q.value(8).toString();
        l.v1title = q.value(9).toString();
        l.v2title = q.value(10).toString();
        l.fanbarname = q.value(11).toString();
        l.lanbarname = q.value(12).toString();
        l.mogod_fanbar = q.value(13).toDouble();
        out << l;
    }
    return out;
}

// Reads the table anew and returns a copy. A number that is not found gives a line whose id is 0,
// which callers test before going on. A copy held while another method writes the same line is out
// of date and has to be read again.
Tentegalan::Line Tentegalan::line(int id) const
{
    for (const Line &l : lines())
        if (l.id == id)
            return l;
    return {};
}

int Tentegalan::appendLine() { return appendLine(Line{}); }

int Tentegalan::appendLine(const Line &l)
{
    if (!linesTable())
        return 0;
    QSqlDatabase db = connection();
    // Line numbers stay 1, 2, 3 ... in order: a new line takes the next after the last.
    const int id = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(id), 0) + 1 FROM %1").arg(linesName())).toInt();
    // The row goes in with its number alone and writeLine fills the rest, so the list of columns
    // to store is kept in one place. A failed insert returns 0, which is no line's number.
    if (!SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (id) VALUES (?)").arg(linesName()), {id}))
        return 0;
    Line row = l;
    // The number given here replaces whatever id the caller's line carried.
    row.id = id;
    writeLine(row);
    changed();
    return id;
}

// Stores the whole line, not one cell, so the copy passed in must be fresh: cells changed in the
// table since it was read would be put back to their old values.
void Tentegalan::writeLine(const Line &l)
{
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("UPDATE %1 SET codekala = ?, barcode = ?, meg = ?, meg2 = ?, fanbar = ?, lanbar = ?, namekala = ?, "
                                    "nameekhtesar = ?, v1title = ?, v2title = ?, fanbarname = ?, lanbarname = ?, mogod_fanbar = ? "
                                    "WHERE id = ?").arg(linesName()),
                 {intOrNull(l.Codekala), l.barcode, realOrNull(l.Meg), realOrNull(l.meg2), intOrNull(l.fanbar), intOrNull(l.lanbar),
                  l.namekala, l.nameekhtesar, l.v1title, l.v2title, l.fanbarname, l.lanbarname, l.mogod_fanbar, l.id});
}

void Tentegalan::dropIdentifiersOf(int id)
{
    // The identifiers table may not have been created yet, in which case there is nothing to drop.
    if (WorkingTable *t = identifiersTable(); t && t->exists()) {
        QSqlDatabase db = connection();
        SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE id_radif = ?").arg(t->table()), {id});
    }
}

// Removes a line with the rows that hang on its number. They must go together, because after
// renumber another line can take that number and would inherit them. The gap in the numbers stays
// until renumber is called, which the callers here do straight afterwards.
void Tentegalan::deleteLineRow(int id)
{
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(linesName()), {id});
    dropIdentifiersOf(id);
    if (WorkingTable *pairs = existingTable(QStringLiteral("Select_motor")))
        SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(pairs->table()), {id});
}

void Tentegalan::renumber()
{
    // The lines numbered 1, 2, 3 ... in their order; the identifier rows and the motorcycle pairs
    // of a line follow its number.
    QSqlDatabase db = connection();
    const QString mapping = QStringLiteral("WITH m AS (SELECT id AS old, row_number() OVER (ORDER BY id) AS new FROM %1) ").arg(linesName());
    // The dependent tables go first. The mapping is worked out from the numbers still in the lines
    // table, so once the lines themselves were changed it would pair every number with itself and
    // the dependents would keep their old ones.
    for (const WorkingTable *t : {identifiersTable(), existingTable(QStringLiteral("Select_motor"))})
        if (t && t->exists()) {
            const QString column = t == identifiersTable() ? QStringLiteral("id_radif") : QStringLiteral("id");
            SqlRun::exec(db, mapping + QStringLiteral("UPDATE %1 w SET %2 = m.new FROM m WHERE w.%2 = m.old AND m.old <> m.new")
                                           .arg(t->table(), column));
        }
    SqlRun::exec(db, mapping + QStringLiteral("UPDATE %1 t SET id = m.new FROM m WHERE t.id = m.old AND m.old <> m.new").arg(linesName()));
}

// A barcode, a second quantity or warehouses alone do not count, so such a line is still empty and
// Key_Down does not leave it.
bool Tentegalan::lineEmpty(const Line &l) const
{
    return l.Codekala.trimmed().isEmpty() && l.Meg.isEmpty() && l.namekala.trimmed().isEmpty() && l.v1title.trimmed().isEmpty();
}

// Wider than the tests for the second quantity, which ask for SoftwareType 1 alone. This one
// decides the rounding of the stock, the warning and the refused column in sourceCellExit.
bool Tentegalan::twoUnitLayout() const { return session().SoftwareType == 1 || session().SoftwareType == 2; }

// Gives the following line, or adds one when id is the last, so a call may change the note. With
// id 0 it gives the first line.
int Tentegalan::nextLine(int id)
{
    for (const Line &l : lines())
        if (l.id > id)
            return l.id;
    return appendLine();
}

QString Tentegalan::cell(const Line &l, int column) const
{
    switch (column) {
    case ColId: return QString::number(l.id);
    case ColCodekala: return l.Codekala;
    case ColBarcode: return l.barcode;
    case ColNamekala: return l.namekala;
    case ColNameekhtesar: return l.nameekhtesar;
    case ColMeg2: return l.meg2;
    case ColV2Title: return l.v2title;
    case ColMeg: return l.Meg;
    case ColV1Title: return l.v1title;
    case ColFAnbar: return l.fanbar;
    case ColFAnbarName: return l.fanbarname;
    // Without goods the stock cell is blank and not 0.
    case ColMogod: return l.Codekala.isEmpty() ? QString() : numberText(l.mogod_fanbar);
    case ColLAnbar: return l.lanbar;
    case ColLAnbarName: return l.lanbarname;
    default: return {};
    }
}

// Stores one cell's text as typed, without looking up names or testing stock; that waits for the
// cell's exit handler. typeChar calls this for each character, so half-typed codes pass through
// here too.
void Tentegalan::setCell(int id, int column, const QString &text)
{
    Line l = line(id);
    if (!l.id)
        return;
    const QString t = text.trimmed();
    switch (column) {
    case ColCodekala:
        // A code of ten or more digits is no goods code: the line goes.
        if (digitsOf(t).size() >= 10) {
            deleteLineRow(id);
            renumber();
            changed();
            // The line is gone and the rest may have new numbers, so the cursor is left on no line
            // until one is selected.
            curLine = 0;
            return;
        }
        // The identifier rows were entered for the old goods, so a different code drops them;
        // typing the same code again keeps them. A changed source warehouse below does the same, a
        // changed destination does not.
        if (digitsOf(t) != l.Codekala)
            dropIdentifiersOf(id);
        l.Codekala = digitsOf(t);
        break;
    case ColBarcode: l.barcode = t; break;
    // A quantity that is no number counts 0.
    case ColMeg: l.Meg = t.isEmpty() ? QString() : numberText(number(t)); break;
    case ColMeg2: l.meg2 = t.isEmpty() ? QString() : numberText(number(t)); break;
    case ColFAnbar:
        if (digitsOf(t) != l.fanbar)
            dropIdentifiersOf(id);
        l.fanbar = digitsOf(t);
        break;
    case ColLAnbar: l.lanbar = digitsOf(t); break;
    // Names, units and the stock are filled by the program, so text for those columns is ignored.
    default: return;
    }
    writeLine(l);
    changed();
}

void Tentegalan::select(int column, int id)
{
    // No line has number 0 and no column is -1, so the next character starts a new text and does
    // not continue an old one.
    typedAt_ = {0, -1};
    curCol = column;
    // An id of 0 leaves the current line as it is and moves just the column.
    if (id)
        curLine = id;
    // Tells goTo and enterOnBarcode that an exit handler has placed the cursor itself.
    moved_ = true;
    focused = QStringLiteral("DBGridEh1");
}

// Moves the cursor as the user asks, running the exit handler of the cell left and the enter
// handler of the cell reached. Either of them may end with the cursor somewhere else.
void Tentegalan::goTo(int id, int column)
{
    if (id == curLine && column == curCol)
        return;
    if (line(curLine).id) {
        // Cleared before the exit handler runs, so that a true afterwards can come from that
        // handler alone. In that case the requested move is dropped, which is how a refused cell
        // holds the cursor.
        moved_ = false;
        DBGridEh1ColExit();
        if (moved_)
            return;
    }
    // Looked up after the exit handler, which may have removed or added lines. A number that does
    // not exist keeps the current line.
    curLine = line(id).id ? id : curLine;
    curCol = column;
    typedAt_ = {0, -1};
    DBGridEh1ColEnter();
}

// ---- Cells left ----

void Tentegalan::DBGridEh1ColExit()
{
    switch (curCol) {
    case ColCodekala: codeCellExit(); break;
    case ColBarcode: barcodeCellExit(); break;
    case ColMeg: quantityCellExit(); break;
    case ColMeg2: meg2CellExit(); break;
    case ColFAnbar: sourceCellExit(); break;
    case ColLAnbar: destinationCellExit(); break;
    default: break;
    }
}

// True when another line already has these goods and repeating is not permitted. Goods with ser =
// 1 or isshenasekala = 1 count as repeated even for a user who holds the right to repeat goods.
bool Tentegalan::duplicateOf(const Line &l, int goods) const
{
    QSqlDatabase db = connection();
    return SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 t WHERE t.codekala = ? AND t.id <> ?) "
                                             "AND (? OR EXISTS (SELECT 1 FROM kala g WHERE g.code = ? AND (g.ser = 1 OR g.isshenasekala = 1)))")
                                  .arg(linesName()),
                          {goods, l.id, !Permissions::allowed(kRepeatedGoodsFlag), goods})
        .toBool();
}

bool Tentegalan::goodsKnown(Line &l, bool emptyOnRefusal)
{
    const int goods = int(number(l.Codekala));
    QSqlDatabase db = connection();
    // COALESCE turns an empty ismotor into 0, so an invalid result can be read as no such goods.
    const QVariant motor = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(ismotor, 0) FROM kala WHERE code = ?"), {goods});
    // Every refusal puts the cursor back on the code cell, and with emptyOnRefusal the code is
    // also cleared in the stored line.
    const auto refuse = [&] {
        if (emptyOnRefusal) {
            l.Codekala.clear();
            writeLine(l);
        }
        select(ColCodekala);
        return false;
    };
    if (!motor.isValid()) {
        tell(kUnknownGoods, mtError);
        return refuse();
    }
    if (!TStockServices::CheckActiveKala(goods, true))
        return refuse();
    // Motorcycle goods are turned away from a plain note in the motorcycle trade alone; elsewhere
    // the ismotor mark is not looked at.
    if (!is_motor && motorcycleTrade() && motor.toInt() == 1) {
        tell(kMotorcycleOnPlainNote, mtError);
        return refuse();
    }
    return true;
}

void Tentegalan::fillGoods(Line &l, int goods)
{
    QSqlQuery q(connection());
    SqlRun::exec(q, QStringLiteral("SELECT g.name, g.ekh, v1.name, CASE WHEN COALESCE(g.v2, 0) = 0 THEN '' ELSE v2.name END FROM kala g "
                                   "LEFT JOIN vahed v1 ON v1.code = g.v1 LEFT JOIN vahed v2 ON v2.code = g.v2 WHERE g.code = ?"),
                 {goods});
    // Goods that are not found leave the line as it was. Otherwise the caller's copy is filled,
    // and the caller still has to write it.
    if (!q.next())
        return;
    l.Codekala = QString::number(goods);
    l.namekala = q.value(0).toString().trimmed();
    l.nameekhtesar = q.value(1).toString().trimmed();
    l.v1title = q.value(2).toString().trimmed();
    l.v2title = q.value(3).toString().trimmed();
}

// Puts the two default warehouses and the stock into the caller's copy without writing it. Both
// header boxes are tested before anything is set, so a refusal leaves the line unchanged.
bool Tentegalan::fillFromDefaults(Line &l)
{
    if (anbar1_edt.trimmed().isEmpty()) {
        tell(QStringLiteral("انبار مبدا را مشخص نماييد"), mtInformation);
        focused = QStringLiteral("anbar1_edt");
        // The focus goes to the header box, and moved_ keeps goTo from carrying the cursor on to
        // another cell.
        moved_ = true;
        return false;
    }
    if (anbar2_edt.trimmed().isEmpty()) {
        tell(QStringLiteral("انبار مقصد را مشخص نماييد"), mtInformation);
        focused = QStringLiteral("anbar2_edt");
        moved_ = true;
        return false;
    }
    l.fanbar = anbar1_edt.trimmed();
    l.fanbarname = anbar1_name;
    l.lanbar = anbar2_edt.trimmed();
    l.lanbarname = anbar2_name;
    l.mogod_fanbar = transfer_notes::stockOf(connection(), int(number(l.Codekala)), int(number(l.fanbar)), stockNote());
    return true;
}

bool Tentegalan::stockAllows(const Line &l, const QString &warning, int refusedColumn)
{
    // There is no test unless the checking right is set, nor for a line that has no quantity yet.
    if (!Permissions::allowed(kCheckNegativeFlag) || l.Meg.isEmpty())
        return true;
    const int goods = int(number(l.Codekala)), warehouse = int(number(l.fanbar));
    // What all the lines of this goods take from this warehouse, not this line alone.
    QSqlDatabase db = connection();
    // The sum comes from the working table and includes the current line, so callers must write
    // the line before they ask.
    const double taken = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(meg), 0) FROM %1 WHERE codekala = ? AND fanbar = ?")
                                                .arg(linesName()),
                                        {goods, warehouse})
                             .toDouble();
    // With 10 in stock and two lines taking 6 and 5, the result is -1: neither line is too much by
    // itself, but the goods run short. Taking exactly 10 leaves 0 and passes.
    if (transfer_notes::stockOf(db, goods, warehouse, stockNote()) - taken >= 0)
        return true;
    // With this right the shortage is just a warning, and the line goes on.
    if (Permissions::allowed(kNegativeAllowedFlag)) {
        tell(warning, mtWarning);
        return true;
    }
    tell(kNoNegativeStock, mtError);
    // The cursor goes to the refused column, except when that is the destination and its code and
    // name are already filled. Then it stays where it is, but moved_ still stops the move under
    // way.
    if (refusedColumn != ColLAnbar || l.lanbar.isEmpty() || l.lanbarname.trimmed().isEmpty())
        select(refusedColumn);
    else
        moved_ = true;
    return false;
}

void Tentegalan::completeLine(Line &l)
{
    // In default-warehouse mode the line takes the two warehouses and its stock is tested.
    if (ch_anbar && fillFromDefaults(l)) {
        // Written before the test, because stockAllows adds up the stored lines.
        writeLine(l);
        stockAllows(l, QStringLiteral("موجودي کالا منفي می شود"), ColLAnbar);
    }
    // Needed when default-warehouse mode is off or a default is missing: the goods' names and
    // units filled by the caller must still be stored.
    writeLine(l);
}

void Tentegalan::codeCellExit()
{
    Line l = line(curLine);
    if (!l.id || l.Codekala.isEmpty())
        return;
    const int goods = int(number(l.Codekala));
    // Repeated goods lose their code, names and units, and the cursor returns to the code cell;
    // quantity and warehouses stay for the next code.
    if (duplicateOf(l, goods)) {
        tell(QStringLiteral("کاربر گرامي امکان ثبت تکراري کالاي شماره") + l.Codekala + QStringLiteral("وجود ندارد"), mtError);
        l.Codekala.clear();
        l.namekala.clear();
        l.nameekhtesar.clear();
        l.v1title.clear();
        l.v2title.clear();
        writeLine(l);
        select(ColCodekala);
        return;
    }
    // On a motorcycle note the code is checked here but the names and units are not filled.
    if (!goodsKnown(l, true) || is_motor)
        return;
    fillGoods(l, goods);
    completeLine(l);
}

void Tentegalan::barcodeCellExit()
{
    Line l = line(curLine);
    const QString barcode = l.barcode.trimmed();
    if (!l.id || barcode.isEmpty())
        return;
    // Either tick is enough to let a barcode through; with neither, the barcode and both
    // quantities are emptied.
    if (!ch_barcode && !ch_anbar) {
        tell(QStringLiteral("براي ثبت از طريق بارکد، تيک بارکد و انبار را انتخاب نماييد. "), mtWarning);
        l.Meg.clear();
        l.meg2.clear();
        l.barcode.clear();
        writeLine(l);
        select(ColBarcode);
        return;
    }
    // A line that already has goods keeps them, so leaving its barcode cell again neither looks
    // the barcode up nor gathers a second time.
    if (!l.Codekala.isEmpty() && l.Codekala != QLatin1String("0"))
        return;
    QSqlDatabase db = connection();
    const QVariant goods = SqlRun::scalar(db, QStringLiteral("SELECT codkala FROM barcodketab WHERE barcod = ? LIMIT 1"), {barcode});
    if (!goods.isValid()) {
        tell(kUnknownGoods, mtError);
        l.barcode.clear();
        writeLine(l);
        select(ColBarcode);
        return;
    }
    const QVariant other = SqlRun::scalar(db, QStringLiteral("SELECT id FROM %1 WHERE codekala = ? AND id <> ? ORDER BY id LIMIT 1").arg(linesName()),
                                          {goods, l.id});
    if (other.isValid()) {
        if (!Ch_Tajmi) {
            tell(QStringLiteral("کاربر گرامي امکان ثبت تکراري کالا با  ") + columnTitle(ColBarcode) + QLatin1Char(' ') + barcode
                     + QLatin1Char(' ') + QStringLiteral("وجود ندارد"),
                 mtError);
        } else {
            // Gathered: the goods' line takes one more, the new line goes.
            Line kept = line(other.toInt());
            // Gathering raises the quantity from 3 to 4, for example. The second quantity follows
            // when it is in use, and one that is empty or 0 stays so.
            kept.Meg = numberText(number(kept.Meg) + 1);
            if (number(kept.meg2) != 0)
                kept.meg2 = numberText(number(kept.meg2) + 1);
            writeLine(kept);
        }
        // Gathered or refused, the scanned line goes either way, and the cursor ends on the
        // barcode cell of the last line left.
        deleteLineRow(l.id);
        renumber();
        changed();
        select(ColBarcode, lines().isEmpty() ? 0 : lines().last().id);
        return;
    }
    // A scan stands for one piece unless a quantity was entered beforehand.
    if (l.Meg.isEmpty())
        l.Meg = QStringLiteral("1");
    if (l.meg2.isEmpty())
        l.meg2 = QStringLiteral("1");
    fillGoods(l, goods.toInt());
    completeLine(l);
}

void Tentegalan::quantityCellExit()
{
    Line l = line(curLine);
    if (!l.id)
        return;
    if (l.Meg.isEmpty()) {
        // An empty quantity keeps its cell, on a line that has goods (in the two-unit trade the
        // second quantity gives it).
        if (!l.Codekala.isEmpty() && session().SoftwareType != 1)
            select(ColMeg);
        return;
    }
    // This also catches unreadable text, which setCell has already turned into 0.
    if (number(l.Meg) <= 0) {
        tell(QStringLiteral("لطفا مقدار را به درستی وارد کنید"), mtError);
        l.Meg.clear();
        writeLine(l);
        select(ColMeg);
    }
}

void Tentegalan::meg2CellExit()
{
    Line l = line(curLine);
    if (!l.id || session().SoftwareType != 1 || l.Codekala.isEmpty())
        return;
    // A quantity entered by hand is kept; the product is used just when there is none. With 3 in
    // meg2 and a joz of 12 the line gets 36.
    if (l.Meg.isEmpty() || number(l.Meg) == 0) {
        QSqlDatabase db = connection();
        const double joz = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(joz, 0) FROM kala WHERE code = ?"), {int(number(l.Codekala))}).toDouble();
        l.Meg = numberText(number(l.meg2) * joz);
        writeLine(l);
    }
    // Without a source warehouse there is no stock to compare with; sourceCellExit makes the test
    // once one is entered.
    if (!l.fanbar.isEmpty())
        stockAllows(l, QStringLiteral("موجودي کالا منفي می شود"), ColLAnbar);
}

// Shared by the source and destination cells, which pass the members holding their code and name.
// A refusal clears both, stores the line and returns the cursor to the column. On success the line
// is not changed, and the caller puts found into it.
bool Tentegalan::warehouseCell(Line &l, QString Line::*code, QString Line::*name, int column, QString &found)
{
    if (warehouseChecked(int(number(l.*code)), found, kTransferOperation))
        return true;
    (l.*code).clear();
    (l.*name).clear();
    writeLine(l);
    select(column);
    return false;
}

void Tentegalan::sourceCellExit()
{
    Line l = line(curLine);
    if (!l.id || l.fanbar.isEmpty())
        return;
    QString name;
    if (!warehouseCell(l, &Line::fanbar, &Line::fanbarname, ColFAnbar, name))
        return;
    // Stock is kept by goods and warehouse together, so the goods must be known first. The
    // warehouse code stays in the line.
    if (l.Codekala.isEmpty()) {
        tell(QStringLiteral("کالا را مشخص نماييد"), mtInformation);
        select(ColCodekala);
        return;
    }
    l.fanbarname = name.trimmed();
    const double stock = transfer_notes::stockOf(connection(), int(number(l.Codekala)), int(number(l.fanbar)), stockNote());
    // Outside the two-unit layouts the stock shown is rounded to three decimals: 2.34567 times
    // 1000 rounds to 2346, which gives 2.346. The test in stockAllows reads the stock again,
    // unrounded.
    l.mogod_fanbar = twoUnitLayout() ? stock : std::round(stock * 1000) / 1000;
    writeLine(l);
    stockAllows(l, twoUnitLayout() ? QStringLiteral("موجودي کالا منفي می شود") : QStringLiteral("موجودي کالا منفي است"),
                twoUnitLayout() ? ColLAnbar : ColFAnbar);
}

void Tentegalan::destinationCellExit()
{
    Line l = line(curLine);
    if (!l.id)
        return;
    QString name;
    // An empty destination counts as warehouse 0, which is missing.
    if (!warehouseCell(l, &Line::lanbar, &Line::lanbarname, ColLAnbar, name))
        return;
    l.lanbarname = name.trimmed();
    writeLine(l);
}

// ---- Cells entered, keys ----

void Tentegalan::DBGridEh1ColEnter()
{
    // A cell that just displays something passes the cursor to the input cell it belongs to.
    switch (curCol) {
    case ColV2Title: curCol = ColMeg2; break;
    case ColV1Title: curCol = ColMeg; break;
    case ColFAnbarName: curCol = ColFAnbar; break;
    case ColLAnbarName: curCol = ColLAnbar; break;
    case ColId: curCol = ColCodekala; break;
    default: break;
    }
    // Comes after the switch so that it also catches a cursor just sent from ColV2Title to
    // ColMeg2.
    if (session().SoftwareType != 1 && curCol == ColMeg2)
        curCol = ColMeg;
    // With default warehouses the line needs no warehouse cells, so reaching the source cell means
    // it is finished and the cursor starts the next one. When barcodes are on as well, the jump
    // waits for the stock column and lands on the barcode cell. curLine is set directly, since
    // goTo has already run the exit handler.
    if (ch_anbar && curCol == ColFAnbar && !ch_barcode) {
        curLine = nextLine(curLine);
        curCol = ColCodekala;
    } else if (ch_anbar && ch_barcode && curCol == ColMogod) {
        curLine = nextLine(curLine);
        curCol = ColBarcode;
    }
}

void Tentegalan::DBGridEh1Enter()
{
    // A current line that still exists is kept; otherwise the first line is taken, or a new one is
    // added to an empty note.
    if (!line(curLine).id) {
        const QList<Line> all = lines();
        curLine = all.isEmpty() ? appendLine() : all.first().id;
    }
    curCol = ch_barcode ? ColBarcode : ColCodekala;
}

void Tentegalan::Edit6Exit()
{
    DBGridEh1Enter();
    // Coming from the notes box the cursor starts on the goods code, even when barcodes are on and
    // DBGridEh1Enter chose the barcode cell.
    curCol = ColCodekala;
    focused = QStringLiteral("DBGridEh1");
}

void Tentegalan::enterOnBarcode(Line &l)
{
    QSqlDatabase db = connection();
    const QString barcode = l.barcode.trimmed();
    if (!SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM barcodketab WHERE barcod = ?)"), {barcode}).toBool()) {
        tell(QStringLiteral("کالايي با اين بارکد وجود ندارد"), mtError);
        // An unknown barcode takes its line with it, and a new empty line at the end stands ready
        // for the next scan.
        deleteLineRow(l.id);
        renumber();
        curLine = appendLine();
        curCol = ColBarcode;
        return;
    }
    // For SoftwareType 1 a barcode may stand on one line only; a second one is refused, and the
    // line and cursor stay as they are.
    if (session().SoftwareType == 1
        && SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE barcode = ? AND id <> ?)").arg(linesName()),
                          {barcode, l.id})
               .toBool()) {
        tell(QStringLiteral("کاربر گرامي امکان ثبت تکراري سريال") + barcode + QStringLiteral("وجود ندارد"), mtError);
        return;
    }
    // Here a quantity still has to be entered, so the cursor goes to it. goTo runs the barcode
    // cell's exit handler on the way, which fills in the goods.
    if (session().SoftwareType == 1 || !ch_anbar) {
        goTo(l.id, session().SoftwareType == 1 ? ColMeg2 : ColMeg);
        return;
    }
    // One scan, one Enter, one line: the next scan goes into the barcode cell of the next line.
    moved_ = false;
    DBGridEh1ColExit();
    // Read again, because the exit handler may have filled the line or deleted it. A line that is
    // still there with moved_ set was sent elsewhere by a check, and the cursor stays where that
    // check put it.
    Line now = line(l.id);
    if (now.id && moved_)
        return;
    if (now.id && number(now.Meg) == 0) {
        now.Meg = QStringLiteral("1");
        writeLine(now);
    }
    // When the scanned line was gathered into another, the last line takes its place as the
    // starting point, so nextLine adds a fresh one.
    curLine = nextLine(now.id ? now.id : lines().isEmpty() ? 0 : lines().last().id);
    curCol = ColBarcode;
}

void Tentegalan::DBGridEh1KeyDown(int key)
{
    Line l = line(curLine);
    const bool twoUnits = session().SoftwareType == 1;
    QSqlDatabase db = connection();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!l.id)
            return;
        switch (curCol) {
        case ColCodekala: {
            const int goods = int(number(l.Codekala));
            // Unlike leaving the cell, Enter on repeated goods keeps the code and the cursor in
            // place. Code 0, from an empty cell, skips this test and is turned away by the search
            // for the goods below.
            if (goods && duplicateOf(l, goods)) {
                tell(QStringLiteral("کاربر گرامي امکان ثبت تکراري کالاي شماره") + l.Codekala + QStringLiteral("وجود ندارد"), mtError);
                return;
            }
            const QVariant found = SqlRun::scalar(db, QStringLiteral("SELECT code FROM kala WHERE code = ?"), {goods});
            if (!found.isValid()) {
                tell(kUnknownGoods, mtError);
                l.Codekala.clear();
                writeLine(l);
                return;
            }
            if (!TStockServices::CheckActiveKala(goods, true)) {
                l.Codekala.clear();
                writeLine(l);
                return;
            }
            goTo(l.id, twoUnits ? ColMeg2 : ColMeg);
            return;
        }
        case ColBarcode:
            if (ch_barcode && !l.barcode.trimmed().isEmpty())
                enterOnBarcode(l);
            else
                goTo(l.id, ColNamekala);
            return;
        case ColMeg2:
            if (twoUnits) {
                const double joz = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(joz, 0) FROM kala WHERE code = ?"), {int(number(l.Codekala))})
                                       .toDouble();
                // Enter works the quantity out again even if one is there, whereas leaving the
                // cell fills it only when it is empty or 0. With 2 in meg2 and a joz of 6 it
                // becomes 12.
                l.Meg = numberText(number(l.meg2) * joz);
            } else {
                l.Meg = QStringLiteral("1");
            }
            writeLine(l);
            goTo(l.id, ColMeg);
            return;
        case ColMeg:
            if (!l.Meg.isEmpty())
                goTo(l.id, ColFAnbar);
            return;
        case ColFAnbar:
            if (l.fanbar.isEmpty())
                return;
            // Just the existence of the warehouse is tested here; goTo then leaves the cell, and
            // sourceCellExit checks the operation and the stock.
            if (SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM anbar WHERE code = ?)"), {int(number(l.fanbar))}).toBool()) {
                goTo(l.id, ColLAnbar);
            } else {
                tell(QStringLiteral("انباري با اين کد وجود ندارد"), mtError);
                l.fanbar.clear();
                l.fanbarname.clear();
                writeLine(l);
            }
            return;
        case ColLAnbar: {
            if (l.lanbar.isEmpty())
                return;
            QString name;
            if (!warehouseChecked(int(number(l.lanbar)), name, kTransferOperation)) {
                l.lanbar.clear();
                l.lanbarname.clear();
                writeLine(l);
                return;
            }
            // nextLine runs before goTo, so a new line may already have been added when the exit
            // handler of this cell refuses the move.
            goTo(nextLine(l.id), ColCodekala);
            return;
        }
        case ColLAnbarName:
            if (!twoUnits)
                goTo(nextLine(l.id), ColCodekala);
            return;
        default:
            if (!twoUnits && curCol + 1 < ColumnCount)
                goTo(l.id, curCol + 1);
            return;
        }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Right to left: Left goes on to the next input cell, Right back to the one before.
        const bool forward = key == Qt::Key_Left;
        if (forward && (curCol == ColLAnbar || curCol == ColLAnbarName)) {
            goTo(nextLine(l.id), ColCodekala);
            return;
        }
        // Steps over cells that take no input, and over ColMeg2 unless SoftwareType is 1. Running
        // off either end of the line leaves the cursor where it is.
        for (int c = curCol + (forward ? 1 : -1); c >= 0 && c < ColumnCount; c += forward ? 1 : -1)
            if (inputColumn(c) && (c != ColMeg2 || twoUnits)) {
                goTo(l.id, c);
                return;
            }
        return;
    }
    case Qt::Key_Down:
        // An empty line does not let go, so pressing Down repeatedly cannot pile up blank lines at
        // the end.
        if (l.id && !lineEmpty(l))
            goTo(nextLine(l.id), curCol);
        return;
    case Qt::Key_Up: {
        // The lines come in ascending order, so the last number below the current one is the line
        // just above. It stays 0 on the first line.
        int previous = 0;
        for (const Line &o : lines())
            if (o.id < l.id)
                previous = o.id;
        if (previous)
            goTo(previous, curCol);
        return;
    }
    case Qt::Key_Delete:
        SpeedButton3Click();
        return;
    case Qt::Key_Plus:
        if (curCol == ColCodekala && enabled(QStringLiteral("SpeedButton1")))
            SpeedButton1Click();
        else if ((curCol == ColFAnbar && !is_motor) || curCol == ColLAnbar) {
            // Remembered because the picker's exit handler may move curCol. Once a destination has
            // been picked the line counts as finished, and the cursor asks for the next line.
            const int column = curCol;
            if (pickWarehouseInto(column) && column == ColLAnbar)
                goTo(nextLine(curLine), ColCodekala);
        }
        return;
    default:
        return;
    }
}

// Tells whether the character may go into the current cell. It can also open the goods picker, and
// then returns false so that the character is not stored as well.
bool Tentegalan::DBGridEh1KeyPress(QChar ch)
{
    const bool digitOrBack = ch.isDigit() || ch == QLatin1Char('\b');
    const bool goodsCells = curCol == ColId || curCol == ColNamekala || curCol == ColNameekhtesar || curCol == ColCodekala;
    if (!digitOrBack && goodsCells && !is_motor) {
        // A letter typed on a line's goods cells searches the goods list for it.
        SpeedButton1Click(curCol == ColCodekala ? QString() : QString(ch));
        return false;
    }
    // The code and warehouse cells take digits and Backspace; in the other cells any character is
    // let through.
    if (curCol == ColCodekala || curCol == ColFAnbar || curCol == ColLAnbar)
        return digitOrBack;
    return true;
}

void Tentegalan::typeChar(QChar ch)
{
    const Line l = line(curLine);
    if (!l.id || !DBGridEh1KeyPress(ch))
        return;
    const std::pair<int, int> here{l.id, curCol};
    // Typing goes on where it left off, unless the cell was left or changed meanwhile.
    const QString shown = cell(l, curCol);
    const bool quantity = curCol == ColMeg || curCol == ColMeg2;
    // A quantity is shown without its trailing zeros, so the text as typed is kept apart: after
    // 1.0 the cell shows 1, but typing 5 still gives 1.05. If the cell shows something else, or
    // the cursor has been elsewhere, the new character replaces the old content and Backspace
    // empties the cell.
    QString text = typedAt_ == here && (shown == typed_ || (quantity && shown == numberText(number(typed_)))) ? typed_ : QString();
    if (ch == QLatin1Char('\b'))
        text.chop(1);
    else
        text += ch;
    typedAt_ = here;
    typed_ = text;
    setCell(l.id, curCol, text);
}

void Tentegalan::DBGridEh1DblClick()
{
    if (curCol == ColId || curCol == ColNamekala || curCol == ColNameekhtesar || curCol == ColCodekala)
        SpeedButton1Click();
    else if ((curCol == ColFAnbar && !is_motor) || curCol == ColLAnbar)
        pickWarehouseInto(curCol);
}

bool Tentegalan::pickWarehouseInto(int column)
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Warehouse, .callerCode = PickCaller::Lists,
                                              .operationType = kTransferOperation});
    if (!picked.chosen)
        return false;
    if (!line(curLine).id)
        curLine = appendLine();
    setCell(curLine, column, picked.code);
    curCol = column;
    // The picked code passes the same checks as a typed one. The method returns true once a
    // warehouse was chosen, even if the check then refused it.
    DBGridEh1ColExit();
    return true;
}

// ---- Buttons ----

void Tentegalan::SpeedButton1Click(const QString &typed)
{
    // Double clicks and typed letters also lead here, past the button, so its state is tested
    // again.
    if (!enabled(QStringLiteral("SpeedButton1")))
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = typed, .callerCode = 18});
    if (!picked.chosen)
        return;
    if (!line(curLine).id)
        curLine = appendLine();
    setCell(curLine, ColCodekala, picked.code);
    curCol = ColCodekala;
    focused = QStringLiteral("DBGridEh1");
    // The exit handler runs at once, so the names, units and defaults are filled without waiting
    // for the cursor to leave the cell.
    DBGridEh1ColExit();
}

void Tentegalan::SpeedButton3Click()
{
    if (!SpeedButton3Enabled)
        return;
    const Line l = line(curLine);
    if (!l.id) {
        tell(QStringLiteral("اطلاعاتي وارد نشده است"), mtError);
        return;
    }
    // A line whose goods fail the active check cannot be deleted; a line without goods skips the
    // check.
    if (!l.Codekala.isEmpty() && !TStockServices::CheckActiveKala(int(number(l.Codekala)), true))
        return;
    if (ask(QStringLiteral("از حذف كردن سطر جاري مطمئن هستيد ؟"), mtWarning, 2, 2) != 1)
        return;
    deleteLineRow(l.id);
    renumber();
    changed();
    const QList<Line> all = lines();
    curLine = all.isEmpty() ? 0 : std::min(l.id, all.last().id);
}

void Tentegalan::btn_Add_Exists_in_anbarClick()
{
    // Covers an empty and an unreadable box too, as both read as 0.
    if (number(anbar1_edt) <= 0) {
        tell(QStringLiteral("انبار مبدا را مشخص نماييد"), mtInformation);
        focused = QStringLiteral("anbar1_edt");
        return;
    }
    if (number(anbar2_edt) <= 0) {
        tell(QStringLiteral("انبار مقصد را مشخص نماييد"), mtInformation);
        focused = QStringLiteral("anbar2_edt");
        return;
    }
    QSqlDatabase db = connection();
    const int source = int(number(anbar1_edt)), destination = int(number(anbar2_edt));
    // The new lines are numbered on from the highest, in order of goods code: after four lines
    // they become 5, 6 and so on. Goods with no stock or a negative one are passed over.
    const QString t = linesName();
    // Every goods item the source holds and no line has yet, with all of its stock.
    SqlRun::exec(db, QStringLiteral(
        "INSERT INTO %1 (id, codekala, meg, meg2, fanbar, lanbar, barcode) "
        "SELECT (SELECT COALESCE(max(id), 0) FROM %1) + row_number() OVER (ORDER BY s.codekala), s.codekala, s.stock, 0, "
        "CASE WHEN EXISTS (SELECT 1 FROM anbar WHERE code = ?) THEN ? ELSE 0 END, "
        "CASE WHEN EXISTS (SELECT 1 FROM anbar WHERE code = ?) THEN ? ELSE 0 END, '' "
        "FROM (SELECT codekala, sum(COALESCE(megv, 0)) - sum(COALESCE(megs, 0)) AS stock FROM kardex_an WHERE codanbar = ? "
        "AND codekala IS NOT NULL GROUP BY codekala) s "
        "WHERE s.stock > 0 AND NOT EXISTS (SELECT 1 FROM %1 o WHERE o.codekala = s.codekala) ORDER BY s.codekala").arg(t),
                 {source, source, destination, destination, source});
    // The insert stores codes and quantities alone. This fills names, units and stock for lines
    // that have no goods name yet, and leaves the completed ones as they are.
    SqlRun::exec(db, QStringLiteral(
        "UPDATE %1 t SET namekala = g.name, nameekhtesar = g.ekh, v1title = (SELECT name FROM vahed WHERE code = g.v1), "
        "v2title = CASE WHEN COALESCE(g.v2, 0) = 0 THEN '' ELSE (SELECT name FROM vahed WHERE code = g.v2) END, "
        "fanbarname = (SELECT name FROM anbar WHERE code = t.fanbar), lanbarname = (SELECT name FROM anbar WHERE code = t.lanbar), "
        "mogod_fanbar = (SELECT sum(COALESCE(k.megv, 0)) - sum(COALESCE(k.megs, 0)) FROM kardex_an k "
        "WHERE k.codekala = t.codekala AND k.codanbar = t.fanbar) "
        "FROM kala g WHERE g.code = t.codekala AND t.namekala IS NULL").arg(t));
    changed();
}

void Tentegalan::ch_anbarClick()
{
    // Unticking empties the default warehouses; ticking leaves the boxes as they stand.
    if (!ch_anbar) {
        anbar1_edt.clear();
        anbar2_edt.clear();
        anbar1_name.clear();
        anbar2_name.clear();
    }
    changed();
}

bool Tentegalan::defaultWarehouseExit(QString &code, QString &name)
{
    changed();
    const int c = int(number(code));
    // An empty, unreadable or zero code is cleared without asking warehouseChecked, so the box may
    // be left blank.
    if (c == 0 || !warehouseChecked(c, name, kTransferOperation)) {
        code.clear();
        name.clear();
        return false;
    }
    name = name.trimmed();
    return true;
}

void Tentegalan::anbar1_edtExit() { defaultWarehouseExit(anbar1_edt, anbar1_name); }

void Tentegalan::anbar2_edtExit() { defaultWarehouseExit(anbar2_edt, anbar2_name); }

void Tentegalan::anbar1Pick()
{
    const PickedRow p = Pickers::choose({.kind = PickKind::Warehouse, .search = anbar1_edt, .operationType = kTransferOperation});
    if (p.chosen) {
        anbar1_edt = p.code;
        // A picked warehouse goes through the same check as a typed one, which also fills its
        // name.
        anbar1_edtExit();
    }
}

void Tentegalan::anbar2Pick()
{
    const PickedRow p = Pickers::choose({.kind = PickKind::Warehouse, .search = anbar2_edt, .operationType = kTransferOperation});
    if (p.chosen) {
        anbar2_edt = p.code;
        anbar2_edtExit();
    }
}
