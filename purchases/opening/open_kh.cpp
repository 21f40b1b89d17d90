/*
 * Lists the stored purchase invoices, searches and sorts them, and hands the chosen one to its
 * opener. refreshList reads the database into all_, sernChange derives the visible rows from it,
 * and choose settles current and its description; changed then tells the view to redraw. Opening
 * goes from BitBtn2Click through gotokh, which either loads the invoice or returns its number.
 * open_chek and LoadShenaseKalaKharid fill working tables with a stored invoice's payment
 * documents and goods identifiers for the Tkharid_f that target supplies.
 */
#include "purchases/opening/open_kh.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "core/values/DataCalendar.h"
#include "purchases/invoice/kharid_f.h"
#include "sales/invoice/entry/IdentifierTable.h"
#include "treasury/paid/purchasepay/p_chek.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>

// Set by the constructor and cleared by QPointer when the object is destroyed, so test it before
// use.
QPointer<Topen_kh> open_kh;

namespace {

// The stored invoices with at least one line whose supplier is a real person.
const QString kList = QStringLiteral(
    "SELECT l.numkh, l.codename, left(COALESCE(l.date1, ''), 10), left(COALESCE(l.sharh, ''), 40), COALESCE(l.numsanad, 0), "
    "COALESCE(n.cherk, ''), COALESCE(n.name, '') || '   ' || COALESCE(n.fname, '') || COALESCE(' - ' || t.sharh, ''), "
    "COALESCE(l.mabkol, 0), "
    // the net: the amount less the lines' share, the invoice discount, plus additions and levies of persons
    "CASE WHEN ? THEN CASE WHEN ? IN (3, 4) THEN abs(COALESCE(l.mabkol, 0) - x.takhmab + x.ezaf + x.avarez) "
    "ELSE COALESCE(l.mabkol, 0) - s.sum_kf - x.takhmab + x.ezaf + x.avarez END ELSE 0 END "
    "FROM list_kharid l JOIN name_mo n ON n.code = l.codename AND n.code NOT IN (0, -1) "
    "JOIN (SELECT numkh, COALESCE(sum(mab * COALESCE(tol, 0)::numeric / 100), 0) AS sum_kf FROM kharid_f GROUP BY numkh) s "
    "ON s.numkh = l.numkh LEFT JOIN taf2 t ON t.codetaf2 = l.taf2 "
    "CROSS JOIN LATERAL (SELECT COALESCE((SELECT sum(k.bes) FROM kol k WHERE k.n_sanad = l.numkh AND k.noa = 'E' AND k.va = 'r'), 0) AS takhmab, "
    "COALESCE((SELECT sum(k.bes) FROM kol k WHERE k.n_sanad = l.numkh AND k.noa = 'm' AND k.va = 'k' AND k.cod_n = -1006), 0) AS ezaf, "
    "COALESCE((SELECT sum(k.bed) FROM kol k WHERE k.n_sanad = l.numkh AND k.noa = 'm' AND k.va = 'k' AND k.cod_n = -1006), 0) AS avarez) x");

// The sortable field names. refreshList pairs them by index with its positions list, so the two
// must be changed together.
const QStringList kSortable{"numkh", "numsanad", "date1", "namekamel", "cherk", "mabkol", "mabkhales"};

}

// The newest instance takes over the global pointer.
Topen_kh::Topen_kh(QObject *parent) : TDocumentController(parent) { open_kh = this; }

// Settles the invoice on first need and remembers it: the opener's own, else the global kharid_f,
// else a new one owned by the application object. The const_cast is there to store that choice
// from a const method.
Tkharid_f &Topen_kh::target() const
{
    if (!invoice)
        const_cast<Topen_kh *>(this)->invoice = kharid_f ? kharid_f.data() : new Tkharid_f(QCoreApplication::instance());
    return *invoice;
}

void Topen_kh::FormShow()
{
    // The list must be read first, since the search for the held invoice below runs over rows. The
    // current row left by the refresh is then replaced.
    refreshList();
    // The list starts on the invoice the purchase form holds, else on its last row.
    const int shown = invoice ? int(invoice->number()) : 0;
    current = rows.isEmpty() ? -1 : int(rows.size()) - 1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].numkh == shown)
            current = i;
    choose(current);
    focused = QStringLiteral("DBGrid1");
    emit changed();
}

// Reads the list anew and ends in sernChange, so a search still typed is applied to the fresh rows
// and changed is emitted. When the query fails the list ends up empty.
void Topen_kh::refreshList()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Fetches numerics as text rather than as doubles, so that the amounts lose no digits before
    // they become Money.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Each entry is the place in kList's SELECT of the kSortable field with the same index: date1
    // has index 2 and is selected third.
    static const QStringList positions{"1", "5", "3", "7", "6", "8", "9"};
    QStringList order;
    // Unknown fields are dropped, so the ORDER BY is built from these fixed numbers and not from
    // the caller's text. Keys date1 descending and cherk ascending give ORDER BY 3 DESC, 6, 1,
    // where the final 1 settles ties by invoice number.
    for (const auto &[field, descending] : sortKeys)
        if (const qsizetype at = kSortable.indexOf(field.toLower()); at >= 0)
            order << positions[at] + (descending ? QStringLiteral(" DESC") : QString());
    if (order.isEmpty()) {
        const QString column = kSortable.contains(sortField.toLower()) ? sortField.toLower() : QStringLiteral("numkh");
        order << positions[kSortable.indexOf(column)];
    }
    all_.clear();
    // The two values fill kList's placeholders in order: whether to work out the net, then which
    // formula to use. While withNet is false, mabkhales comes back as 0.
    if (SqlRun::exec(q, kList + QStringLiteral(" ORDER BY %1, 1").arg(order.join(QStringLiteral(", "))), {withNet, session().SoftwareType}))
        while (q.next()) {
            Row r;
            r.numkh = q.value(0).toInt();
            r.codename = q.value(1).toInt();
            r.date1 = q.value(2).toString();
            r.sharh = q.value(3).toString();
            r.numsanad = q.value(4).toInt();
            r.cherk = q.value(5).toString();
            r.namekamel = q.value(6).toString();
            r.mabkol = SqlValues::moneyOrZero(q.value(7));
            r.mabkhales = SqlValues::moneyOrZero(q.value(8));
            all_ << r;
        }
    sernChange();
}

// Text typed for one kind has no meaning for another, so it is cleared and the full list returns.
void Topen_kh::ComboBox1Change()
{
    sern.clear();
    sernChange();
}

// Kinds 0 and 4 accept digits and the backspace character, code 8; the other kinds accept
// anything.
bool Topen_kh::sernKeyPress(QChar c) const { return !(ComboBox1 == 0 || ComboBox1 == 4) || c.isDigit() || c == QChar(8); }

// Searches in two ways. The text kinds narrow rows to those containing the typed text, ignoring
// case; number and amount keep the full list and move current to the first exact match. Typing 12
// on the way to 125 lands on invoice 12 if there is one, else current stays where it was.
void Topen_kh::sernChange()
{
    const QString typed = sern.trimmed();
    rows = all_;
    if (!typed.isEmpty() && ComboBox1 != 0 && ComboBox1 != 4) {
        rows.clear();
        for (const Row &r : all_) {
            const QString &text = ComboBox1 == 1 ? r.namekamel : ComboBox1 == 2 ? r.cherk : ComboBox1 == 3 ? r.date1 : r.sharh;
            if (text.contains(typed, Qt::CaseInsensitive))
                rows << r;
        }
    }
    // A narrowed list may be shorter than the old position, so current drops to its last row, or
    // to -1 when nothing is left.
    if (current >= rows.size())
        current = int(rows.size()) - 1;
    if (!typed.isEmpty() && (ComboBox1 == 0 || ComboBox1 == 4)) {
        const Money amount = Money::parse(TAmounts::ada2(typed)).value_or(Money());
        for (int i = 0; i < rows.size(); ++i)
            if (ComboBox1 == 0 ? rows[i].numkh == typed.toInt() : rows[i].mabkol == amount) {
                current = i;
                break;
            }
    }
    choose(current);
    emit changed();
}

// Keeps current valid: a row out of range becomes the first row, or -1 for an empty list. Label1
// is set here, so go through this method when moving the current row.
void Topen_kh::choose(int row)
{
    current = row >= 0 && row < rows.size() ? row : (rows.isEmpty() ? -1 : 0);
    Label1 = current >= 0 ? rows[current].sharh : QString();
}

// The keys are cleared because refreshList prefers them to sortField.
void Topen_kh::sortBy(const QString &column)
{
    sortField = column;
    sortKeys.clear();
    refreshList();
}

void Topen_kh::sortByKeys(const QList<std::pair<QString, bool>> &keys)
{
    sortKeys = keys;
    refreshList();
}

// withNet stays on, so later refreshes, sorting included, keep computing the net.
void Topen_kh::Button1Click()
{
    withNet = true;
    refreshList();
}

// With openFromResid the number goes back in selectedNumKh and no invoice is loaded; with no row
// chosen the window then stays open.
void Topen_kh::BitBtn2Click()
{
    if (current < 0 || current >= rows.size()) {
        if (!openFromResid)
            gotokh();
        return;
    }
    if (openFromResid) {
        selectedNumKh = rows[current].numkh;
        accepted = closed = true;
        emit changed();
        return;
    }
    gotokh();
}

// Closes the window even when no row is current; accepted is set only when there was a row to hand
// over.
void Topen_kh::gotokh()
{
    if (current >= 0 && current < rows.size()) {
        if (OpenKhCaller == 2)
            freightInvoice = QString::number(rows[current].numkh);
        else
            gotokh1(rows[current].numkh);
        accepted = true;
    }
    closed = true;
    emit changed();
}

// Gathers invoice n's payment documents in tmp_pardetail, where va tells the sources apart: 0 from
// chek_p, 1 from chek, 2 from hav_p. The work table is prepared before the inserts, and the totals
// are taken after them.
void Topen_kh::open_chek(int n)
{
    Tkharid_f &f = target();
    QSqlDatabase db = connection();
    if (!p_chek)
        new Tp_chek(QCoreApplication::instance());
    p_chek->CreateWorkTable();
    if (session().UseNewChequeModel) {
        f.openCheckPardakhti(n);
        f.OpenCheckKhargDaryafti(n);
    }
    // The old model's documents whatever the model: a save posts every row it is given, so an
    // invoice that has them keeps them.
    {
        SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_pardetail (va, code_, date_, nchek, num_h, bankname, shobe, mab, description, "
                                        "saiad_number, coffertaf2) SELECT 0, c.code, COALESCE(c.date1, ''), COALESCE(c.nchek, ''), "
                                        "COALESCE(b.num_h, ''), COALESCE(b.name, ''), COALESCE(b.shobe, ''), COALESCE(c.mab, 0), "
                                        "COALESCE(c.codbank::text, ''), COALESCE(c.saiad_number, ''), -1 FROM chek_p c "
                                        "LEFT JOIN bank b ON b.code = c.codbank WHERE c.noa = 'd' AND c.nsanad = ? ORDER BY c.code"),
                     {n});
        // These cheques are found through the invoice's kol rows, whose cod_n holds the cheque's
        // num_ch. Using IN brings a cheque in once even if several such rows name it.
        SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_pardetail (va, code_, date_, nchek, num_h, bankname, shobe, mab, description) "
                                        "SELECT 1, c.num_ch, COALESCE(c.datch, ''), COALESCE(c.num_chek, ''), COALESCE(c.num_he, ''), "
                                        "COALESCE(c.bank_n, ''), COALESCE(c.shobe, ''), COALESCE(c.mab, 0), left(COALESCE(c.sharh, ''), 255) "
                                        "FROM chek c WHERE c.num_ch IN (SELECT k.cod_n FROM kol k WHERE k.noa = 'm' AND k.va = 'k' "
                                        "AND k.n_sanad = ?) ORDER BY c.num_ch"),
                     {n});
    }
    // Transfers: the number as stored (a save writes it back), the source from their own line.
    SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_pardetail (va, code_, date_, nchek, bankname, bank2, mab, sharh, coffertaf2, description, karmozd) "
                                    "SELECT 2, h.code, COALESCE(h.date1, ''), COALESCE(h.num, ''), COALESCE(h.bank, ''), COALESCE(h.bank2, ''), "
                                    "COALESCE(h.mab, 0), COALESCE(h.sharh, ''), CASE WHEN s.noa = 's' THEN COALESCE(s.tafcode, 0) ELSE -1 END, "
                                    "CASE WHEN s.noa = 'd' THEN s.codkol::text ELSE '' END, "
                                    "COALESCE((SELECT sum(m.mab) FROM karmoz m WHERE m.va = 'k' AND m.n_sanad = h.code), 0) "
                                    "FROM hav_p h LEFT JOIN LATERAL (SELECT k.noa, k.codkol, k.tafcode FROM kol k WHERE k.n_sanad = h.code "
                                    "AND k.noa IN ('s', 'd') AND k.va IN ('y', 'Y') ORDER BY k.num_kol LIMIT 1) s ON true "
                                    "WHERE h.noa = 'y' AND h.n_sanad = ? ORDER BY h.code"),
                 {n});
    // The day counts need the calendar code, so they are worked out here and not in SQL. The rows
    // are read to the end before the updates begin, which keeps the open result apart from the
    // changes to its table.
    QSqlQuery q(db);
    QList<std::pair<int, int>> days;
    if (SqlRun::exec(q, QStringLiteral("SELECT id, date_ FROM tmp_pardetail")))
        while (q.next())
            days.append({q.value(0).toInt(), TdataCalendar::rozeOrZero(f.edit_date, q.value(1).toString())});
    for (const auto &[id, d] : days)
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_pardetail SET days = ? WHERE id = ?"), {d, id});
    // The requery follows the day updates, and the sums are read after it, so that they rest on
    // the finished table.
    p_chek->RequeryTBL();
    f.m_chek = Tkharid_f::grouped(p_chek->SumChek + p_chek->SumHavale);
    f.man_mah();
    f.man_man();
}

// Copies the stored identifiers of the invoice's goods into their working table. The column list
// is not fixed: create supplies it in names, and both halves of the INSERT are built from it.
void Topen_kh::LoadShenaseKalaKharid()
{
    Tkharid_f &f = target();
    QString names;
    if (!IdentifierTable::create(f, QStringLiteral("ShenaseKalaKharidCreate"), names))
        return;
    f.nameColInkardex = names;
    // The stored rows' columns are named without the calendar of a date identifier.
    QStringList sources;
    // Both lists come from names in the same order and skip empty parts alike, so each target
    // lines up with its source. A column x_miladi is filled from a.x_, and a column without either
    // ending from its own name.
    for (const QString &c : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sources << QStringLiteral("a.") + QString(c).remove(QRegularExpression(QStringLiteral("(miladi|shamsi)$")));
    QStringList targets = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QSqlDatabase db = connection();
    // The comma before the extra columns is added only when there are some, so an empty names
    // still gives a valid statement.
    SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_shenasekalakharidcreate (id_radif, comment, meg%1) SELECT b.radifkardex, a.comment, a.meg%2 "
                                    "FROM kardex_an_shenasekala a JOIN kardex_an b ON b.num = a.numkardex_an WHERE b.va = 'v' AND b.numfk = ?")
                         .arg(targets.isEmpty() ? QString() : QStringLiteral(", ") + targets.join(QStringLiteral(", ")),
                              sources.isEmpty() ? QString() : QStringLiteral(", ") + sources.join(QStringLiteral(", "))),
                 {f.number()});
}
