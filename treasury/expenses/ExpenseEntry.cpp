/*
 * Decides whether an expense line may be reviewed, edited or deleted, and writes or deletes it
 * together with the line that pays for it. A command picks a table of guards, and the first guard
 * that holds becomes the refusal shown to the user. save and remove open a Postings::Scope, read
 * the line again under a row lock, pass it through the same guards, then change the rows, record
 * the audit event, mark the touched accounts and commit. The two rows are tied by n_sanad alone:
 * the expense line holds the payer line's num_kol, so the payer line has to exist before the
 * expense line can be written.
 */
#include "treasury/expenses/ExpenseEntry.h"

#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/dataAudit.h"
#include "core/values/NumberText.h"
#include "core/values/Tell.h"

#include <QSqlError>
#include <QSqlQuery>
#include <span>

namespace ExpenseEntry {

namespace {

using Line = GuardLine;

// One guard: when it holds, its text (with {n} the line's n_sanad, {c} its cod_n, {v} its
// voucher number) of that kind.
struct Guard {
    // A plain function pointer, so the lambdas in the tables cannot capture anything; a test sees
    // only the line it is given.
    bool (*holds)(const Line &);
    const char *text;
    int kind;
};

// The comparison is exact and case matters: "s" and "S", or "h" and "H", are different codes in
// the tables. The conversion from UTF-8 is needed because one of the codes is a Persian letter.
bool is(const Line &l, const char *va) { return l.va == QString::fromUtf8(va); }
bool noaIs(const Line &l, const char *noa) { return l.noa == QString::fromUtf8(noa); }
// Text that does not parse as an integer, and the number 0, do not count as a voucher here. A
// numsanad of "0" therefore passes this test in the review and edit tables, while the delete table
// refuses it because its own test looks only for non-empty text.
bool inVoucher(const Line &l)
{
    const auto n = numtext::parseInteger(l.numsanad);
    return n && *n != 0;
}

// Order matters, since the first match supplies the text. The missing line comes first because its
// other fields hold only defaults, and codkol -1 and -3 must stand before the general codkol < -1
// or -3 would lose its own message. There is no madeHere test, so a debit line with va "k" can
// pass review although editing it is refused. The last guard also refuses a debit of exactly zero.
const Guard kReview[] = {
    {[](const Line &l) { return !l.exists; }, "هزينه اي ثبت نشده است", mtError},
    {inVoucher, "اين هزينه داراي سند حسابداري به شماره {v} مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!", mtWarning},
    {[](const Line &l) { return l.cod_n == -20009; }, "این رکورد برای زیان پروژه ثبت شده است و قابل بازبینی نیست", mtInformation},
    {[](const Line &l) { return l.cod_n == -12345; }, "براي بازبيني اين رکورد بايد به فاکتور شماره  {n} مراجعه شود", mtInformation},
    {[](const Line &l) { return l.codkol == -1; }, "براي بازبيني اين رکورد بايد به فاکتور شماره {n}  مراجعه شود", mtInformation},
    {[](const Line &l) { return l.codkol == -3; }, "براي بازبيني اين هزينه  بايد به برگه كارمزد شماره سند  {n} مراجعه شود", mtInformation},
    {[](const Line &l) { return l.codkol < -1; }, "براي بازبيني اين هزينه درسند مربوطه اقدام فرمائيد", mtInformation},
    {[](const Line &l) { return is(l, "t") || is(l, "x") || is(l, "v"); },
     "اين سند هزينه در سند پرداخت شماره  {c}  ثبت شده است براي بازبيني به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "ح"); }, "اين هزينه در حواله انبار شماره {n} ثبت شده است", mtInformation},
    {[](const Line &l) { return is(l, "8") && noaIs(l, "h"); }, "براي بازبيني اين ركورد بايد به حواله حسابداري مربوطه مراجعه شود ",
     mtInformation},
    {[](const Line &l) { return is(l, "r") && noaIs(l, "h"); },
     "اين هزينه از طريق فاکتور خريد به شماره  {n}  ثبت شده است براي بازبيني به فاکتور مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "u") && (noaIs(l, "h") || noaIs(l, "d")); },
     "اين هزينه از طريق سند پرداخت  به شماره  {c}  ثبت شده است براي بازبینی به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "S"); },
     "اين هزينه از طريق سند حسابداري به شماره  {n}  ثبت شده است براي بازبینی به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "f") && noaIs(l, "H"); },
     "اين هزينه از طريق فاکتور فروش به شماره  {n}  ثبت شده است براي بازبینی به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return !(Money() < l.bed); }, "هزینه بستانکار می باشد و امکان بازبینی وجود ندارد.", mtInformation},
};

// The closing madeHere guard catches whatever the named ones miss, so a line with an unlisted va
// is still refused. For kinds such as "c" or "S" the earlier entries only give a more precise
// message. The voucher, negative codkol and debit guards do more than that: they also stop lines
// that madeHere would accept. Keep the catch-all last, or it hides the specific texts.
const Guard kEdit[] = {
    {[](const Line &l) { return !l.exists; }, "هزينه اي ثبت نشده است", mtError},
    {inVoucher, "اين هزينه داراي سند حسابداري به شماره {v} مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!", mtWarning},
    {[](const Line &l) { return is(l, "k"); }, "این رکورد برای هزینه خودرو ثبت شده است و قابل  اصلاح نیست", mtInformation},
    {[](const Line &l) { return l.cod_n == -20009; }, "این رکورد برای زیان پروژه ثبت شده است و قابل اصلاح  نیست", mtInformation},
    {[](const Line &l) { return l.cod_n == -12345; }, "براي اصلاح اين رکورد بايد به فاکتور شماره  {n} مراجعه شود", mtInformation},
    {[](const Line &l) { return l.codkol == -1; }, "براي اصلاح اين رکورد بايد به فاکتور شماره {n}  مراجعه شود", mtInformation},
    {[](const Line &l) { return l.cod_n == -132132 && is(l, "h"); }, "اين سند مربوط به بارنامه مي باشد ، امکان اصلاح وجود ندارد",
     mtWarning},
    {[](const Line &l) { return l.codkol == -3; }, "براي اصلاح اين هزينه  بايد به برگه كارمزد شماره سند  {n} مراجعه شود", mtInformation},
    {[](const Line &l) { return l.codkol < -1; }, "براي اصلاح اين هزينه درسند مربوطه اقدام فرمائيد", mtInformation},
    {[](const Line &l) { return is(l, "t") || is(l, "x") || is(l, "v"); },
     "اين سند هزينه در سند پرداخت شماره  {n}  ثبت شده است براي اصلاح به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "ح"); }, "اين هزينه در حواله انبار شماره {n} ثبت شده است", mtInformation},
    {[](const Line &l) { return is(l, "c"); },
     "براي اصلاح اين ركورد بايد به سند حقوق مربوطه در نرم افزار حقوق دستمزد مراجعه شود ", mtWarning},
    {[](const Line &l) { return is(l, "8") && noaIs(l, "h"); },
     "اين هزينه از طريق حواله حسابداري به شماره  {n}  ثبت شده است براي اصلاح به حواله مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "r") && noaIs(l, "h"); },
     "اين هزينه از طريق فاکتور خريد به شماره  {n}  ثبت شده است براي اصلاح به فاکتور مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "u") && (noaIs(l, "h") || noaIs(l, "d")); },
     "اين هزينه از طريق سند پرداخت  به شماره  {c}  ثبت شده است براي اصلاح به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "S"); },
     "اين هزينه از طريق سند حسابداري به شماره  {n}  ثبت شده است براي اصلاح به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return is(l, "f") && noaIs(l, "H"); },
     "اين هزينه از طريق فاکتور فروش به شماره  {n}  ثبت شده است براي اصلاح به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return !(Money() < l.bed); }, "هزینه بستانکار می باشد و قابل اصلاح نیست", mtInformation},
    {[](const Line &l) { return !madeHere(l); }, "اين هزينه از سند ديگري ثبت شده است و در اين قسمت قابل اصلاح يا حذف نيست", mtWarning},
};

// Unlike the edit table this one does not look at the debit, so a credit line made here is not
// refused for being one. cod_n -132132 is refused whatever its va, and va "f" whatever its noa,
// both wider than in the edit table.
const Guard kDelete[] = {
    {[](const Line &l) { return !l.exists; }, "هزينه اي ثبت نشده است", mtError},
    // A voucher number of any text refuses the delete.
    {[](const Line &l) { return !l.numsanad.isEmpty(); },
     "اين هزينه داراي سند حسابداري به شماره {v} مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!", mtWarning},
    {[](const Line &l) { return is(l, "k"); }, "این رکورد برای هزینه خودرو ثبت شده است و قابل  حذف نیست", mtInformation},
    {[](const Line &l) { return l.cod_n == -20009; }, "این رکورد برای زیان پروژه ثبت شده است و قابل  حذف نیست", mtInformation},
    {[](const Line &l) { return l.cod_n == -12345; }, "براي حذف اين ركورد بايد در فاكتور شماره  {n} هزينه حمل بتن يا پمپاژ آن حذف شود",
     mtWarning},
    {[](const Line &l) { return l.cod_n == -132132; }, "اين سند مربوط به بارنامه   مي باشد ، امکان حذف وجود ندارد", mtWarning},
    {[](const Line &l) { return l.codkol == -1; }, "براي حذف اين ركورد بايد در فاكتور شماره  {n}  تخفيف فاكتور را حذف كنيد", mtWarning},
    {[](const Line &l) { return l.codkol == -3; }, "براي حذف اين هزينه بايد برگه كارمزد شماره سند  {n}  را حذف كنيد", mtWarning},
    {[](const Line &l) { return is(l, "ح"); }, "اين هزينه در حواله انبار شماره {n} ثبت شده است", mtWarning},
    {[](const Line &l) { return is(l, "t") || is(l, "x") || is(l, "v"); },
     "اين سند هزينه در سند پرداخت شماره  {n}  ثبت شده است براي حذف به سند مربوطه مراجعه فرمائيد ", mtWarning},
    {[](const Line &l) { return is(l, "8") && noaIs(l, "h"); }, "براي حذف اين ركورد بايد به حواله حسابداري مربوطه مراجعه شود ", mtWarning},
    {[](const Line &l) { return is(l, "f"); }, "براي حذف اين ركورد بايد به فاکتور فروش مربوطه مراجعه شود ", mtWarning},
    {[](const Line &l) { return is(l, "c"); }, "براي حذف اين ركورد بايد به سند حقوق مربوطه در نرم افزار حقوق دستمزد مراجعه شود ",
     mtWarning},
    {[](const Line &l) { return is(l, "r") && noaIs(l, "h"); },
     "اين هزينه از طريق فاکتور خريد به شماره  {n}  ثبت شده است براي حذف به فاکتور مربوطه مراجعه فرمائيد ", mtWarning},
    {[](const Line &l) { return is(l, "u") && (noaIs(l, "h") || noaIs(l, "d")); },
     "اين هزينه از طريق سند پرداخت  به شماره  {c}  ثبت شده است براي حذف به سند مربوطه مراجعه فرمائيد ", mtWarning},
    {[](const Line &l) { return is(l, "S"); },
     "اين هزينه از طريق سند حسابداري به شماره  {n}  ثبت شده است براي حذف به سند مربوطه مراجعه فرمائيد ", mtInformation},
    {[](const Line &l) { return !madeHere(l); }, "اين هزينه از سند ديگري ثبت شده است و در اين قسمت قابل اصلاح يا حذف نيست", mtWarning},
};

// The span refers to the static tables, so nothing is copied and it stays valid after the call.
std::span<const Guard> tableOf(Command c)
{
    switch (c) {
    case Command::Review: return kReview;
    case Command::Edit: return kEdit;
    case Command::Delete: return kDelete;
    }
    return {};
}

// The voucher number goes in last because it is free text from the row: braces inside it are then
// never taken for one of the other placeholders. A text without placeholders comes back unchanged.
QString filled(const char *text, const Line &l)
{
    return QString::fromUtf8(text)
        .replace(QStringLiteral("{n}"), QString::number(l.n_sanad))
        .replace(QStringLiteral("{c}"), QString::number(l.cod_n))
        .replace(QStringLiteral("{v}"), l.numsanad);
}

// lineOf reads these columns by position, so a change of order or number here has to be made there
// too. Null codes become 0, which none of the guards on negative codes match.
const QString kLineColumns = QStringLiteral("num_kol, COALESCE(codkol, 0), va, noa, COALESCE(n_sanad, 0), COALESCE(cod_n, 0), numsanad, bed");

// va and noa are trimmed because the guards compare them exactly; a padded "h " would otherwise
// fail madeHere. The caller must already have moved the query onto a row, and exists keeps its
// default of true.
Line lineOf(const QSqlQuery &q)
{
    Line l;
    l.num_kol = q.value(0).toInt();
    l.codkol = q.value(1).toInt();
    l.va = q.value(2).toString().trimmed();
    l.noa = q.value(3).toString().trimmed();
    l.n_sanad = q.value(4).toInt();
    l.cod_n = q.value(5).toInt();
    l.numsanad = q.value(6).isNull() ? QString() : q.value(6).toString();
    l.bed = SqlValues::moneyOrZero(q.value(7));
    return l;
}

// The columns of a line of this window, for an insert or an update by num_kol.
struct Written {
    // n_sanad is 0 for a payer line and the payer's num_kol for an expense line; save fills in the
    // latter once that number is known.
    int codkol, n_sanad, cod_n, tafcode;
    QString noa;
    Money bed, bes;
    QString sharh;
};

// The date and quantity come from the entry, so both rows of a pair share them, and va is fixed to
// 'h'. RETURNING hands back the new key, which save needs to link the rows; id is left untouched
// on failure.
bool insertLine(QSqlDatabase db, const Entry &e, const Written &w, int *id, QString *error)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode, percent) "
                                     "VALUES (?, '~', ?, 'h', ?, ?, ?, ?, ?::numeric, ?::numeric, ?, ?) RETURNING num_kol"),
                      {w.codkol, w.noa, w.n_sanad, w.cod_n, e.date1, w.sharh, SqlValues::bind(w.bed), SqlValues::bind(w.bes), w.tafcode,
                       e.quantity},
                      error)
        || !q.next())
        return false;
    *id = q.value(0).toInt();
    return true;
}

// Sets the same columns as insertLine, so a row can change from payer to expense or back with no
// value of its former role left in them. A column added to one statement belongs in the other.
bool updateLine(QSqlDatabase db, const Entry &e, const Written &w, int num_kol, QString *error)
{
    return SqlRun::exec(db,
                        QStringLiteral("UPDATE kol SET codkol = ?, mah = '~', noa = ?, va = 'h', n_sanad = ?, cod_n = ?, date1 = ?, sharh = ?, "
                                       "bed = ?::numeric, bes = ?::numeric, tafcode = ?, percent = ? WHERE num_kol = ?"),
                        {w.codkol, w.noa, w.n_sanad, w.cod_n, e.date1, w.sharh, SqlValues::bind(w.bed), SqlValues::bind(w.bes), w.tafcode,
                         e.quantity, num_kol},
                        error);
}

}

// noa is not looked at: a cash payer line also has va "h" and cod_n -1 and would pass. The callers
// here are spared that because storedLine selects only rows with noa 'h'.
bool madeHere(const GuardLine &l) { return l.va == QLatin1String("h") && l.cod_n == -1; }

std::optional<Refusal> guard(Command command, const GuardLine &line)
{
    for (const Guard &g : tableOf(command))
        if (g.holds(line))
            return Refusal{filled(g.text, line), g.kind};
    return std::nullopt;
}

// A failed query and an absent row both give exists = false, which the first guard of each table
// refuses. The noa condition makes a payer line's number count as absent too. With forUpdate the
// row stays locked until the transaction ends, so it needs an open one.
GuardLine storedLine(QSqlDatabase db, int num_kol, bool forUpdate)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    GuardLine l;
    l.exists = false;
    if (SqlRun::exec(q, QStringLiteral("SELECT %1 FROM kol WHERE num_kol = ? AND noa = 'h'%2").arg(kLineColumns, forUpdate ? " FOR UPDATE" : ""),
                     {num_kol})
        && q.next()) {
        l = lineOf(q);
        l.exists = true;
    }
    return l;
}

// The n_sanad condition keeps out rows that themselves point at another document. Without these
// conditions, an expense line whose n_sanad is some other document's number could lead save or
// remove to a row that merely has the same num_kol.
std::optional<PayerLine> payerLine(QSqlDatabase db, int num_kol, bool forUpdate)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT num_kol, noa, COALESCE(codkol, 0), COALESCE(tafcode, 0), COALESCE(bes, 0) FROM kol "
                                     "WHERE num_kol = ? AND va = 'h' AND noa IN ('s', 'm') AND COALESCE(n_sanad, 0) = 0%1")
                          .arg(forUpdate ? QStringLiteral(" FOR UPDATE") : QString()),
                      {num_kol})
        || !q.next())
        return std::nullopt;
    return PayerLine{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toInt(), q.value(3).toInt(),
                     SqlValues::moneyOrZero(q.value(4))};
}

// Box 0 also takes in the lines whose tafcode is null. Debits of 1000 and credits of 700 give 300;
// a box without lines gives 0.
Money cashRemainder(QSqlDatabase db, int cashBox)
{
    return SqlValues::moneyOrZero(SqlRun::scalar(
        db,
        QStringLiteral("SELECT COALESCE(sum(bed), 0) - COALESCE(sum(bes), 0) FROM kol WHERE noa = 's' AND COALESCE(tafcode, 0) = ?"),
        {cashBox}));
}

QString cashShortText(Money remainder)
{
    return QStringLiteral("موجودي صندوق ") + remainder.toString() + QStringLiteral(" ريال است مبلغ هزينه بيشتر از موجودي صندوق ميباشد");
}

// The steps depend on their order: lock and guard the old line, find its payer, check the cash,
// write the rows, audit, commit. A refusal or an error rolls back before returning.
SaveResult save(QSqlDatabase db, const Entry &e)
{
    SaveResult out;
    Postings::Scope work(db);
    if (work.readOnly())
        return out;
    const auto failed = [&](const QString &error) {
        out.error = error.isEmpty() ? db.lastError().text() : error;
        work.rollback();
        return out;
    };
    // The listed line, locked, passes its guards again (another workstation may have put it into
    // a voucher or deleted it meanwhile); numkol2 counts as its payer line only when it is one.
    std::optional<PayerLine> former;
    if (e.numkol1) {
        const GuardLine listed = storedLine(db, *e.numkol1, true);
        if (auto refused = guard(Command::Edit, listed)) {
            out.refused = refused;
            work.rollback();
            return out;
        }
        // The payer is looked up through n_sanad of the locked row, not through e.numkol2, so a
        // link changed since the list was loaded is followed correctly. A line pointing at itself
        // has no separate payer.
        if (listed.n_sanad != *e.numkol1)
            former = payerLine(db, listed.n_sanad, true);
        if (former && former->noa == QLatin1String("m"))
            out.formerPerson = former->codkol;
    }
    // Only a positive cash payment is checked. The lock has to be taken before the sum is read:
    // two saves on one box then wait for each other, instead of both seeing the same remainder and
    // together overdrawing it. Box 0 has no taf2 row, so a bank row stands in as its lock.
    if (!e.person && Money() < e.total && !e.cashMayGoNegative) {
        // The cash box's row holds its remainder while this entry is checked and written.
        const bool locked = e.cashBox != 0
                                ? SqlRun::exec(db, QStringLiteral("SELECT 1 FROM taf2 WHERE codetaf2 = ? FOR UPDATE"), {e.cashBox})
                                : SqlRun::exec(db, QStringLiteral("SELECT 1 FROM bank WHERE code = 0 FOR UPDATE"));
        if (!locked)
            return failed({});
        const Money remainder = cashRemainder(db, e.cashBox);
        // The old payment is given back because this save replaces it. With a remainder of 300 and
        // a former payment of 500 from the same box, room is 800: a total of 800 passes and 801 is
        // refused. The message still names the stored remainder, 300.
        Money room = remainder;
        if (former && former->noa == QLatin1String("s") && former->tafcode == e.cashBox)
            room += former->bes;
        if (room < e.total) {
            out.refused = Refusal{cashShortText(remainder), mtError};
            work.rollback();
            return out;
        }
    }
    const QString payerSharh = QStringLiteral(" هزينه ") + e.sharh;
    // The payer carries the total as credit and the expense line carries it as debit, so the pair
    // balances. n_sanad 0 and noa "m" or "s" are what payerLine later recognises the row by.
    Written payer{e.person ? e.personCode : 1, 0, e.person ? e.personCode : -1, e.person ? e.personTaf2 : e.cashBox,
                  QString::fromLatin1(e.person ? "m" : "s"), Money(), e.total, payerSharh};
    // cod_n -1 is what madeHere tests; with another value the window could no longer edit or
    // delete its own entry.
    Written expense{e.code, 0, -1, e.taf2Hazen, QStringLiteral("h"), e.total, Money(), e.sharh};
    QString error;
    if (!e.numkol1) {
        if (!insertLine(db, e, payer, &out.payerLine, &error))
            return failed(error);
        expense.n_sanad = out.payerLine;
        if (!insertLine(db, e, expense, &out.expenseLine, &error))
            return failed(error);
    } else if (former) {
        // Both rows rewritten in place: the former expense line now holds the payer line.
        out.payerLine = *e.numkol1;
        out.expenseLine = former->num_kol;
        expense.n_sanad = out.payerLine;
        if (!updateLine(db, e, payer, out.payerLine, &error) || !updateLine(db, e, expense, out.expenseLine, &error))
            return failed(error);
    } else {
        // No payer line of this window: the expense line stays, a new payer line beside it.
        if (!insertLine(db, e, payer, &out.payerLine, &error))
            return failed(error);
        out.expenseLine = *e.numkol1;
        expense.n_sanad = out.payerLine;
        if (!updateLine(db, e, expense, out.expenseLine, &error))
            return failed(error);
    }
    // The audit is written before the commit, so an entry whose event cannot be recorded is rolled
    // back.
    if (!TdataAudit::DaysEventOn(db, e.numkol1 ? 250 : 249, e.numkol1 ? *e.numkol1 : out.expenseLine))
        return failed(QStringLiteral("ثبت رویداد انجام نشد"));
    work.touch(QStringLiteral("h"), e.code);
    // 1 is the codkol given to cash payer lines; it is touched for entries charged to a person as
    // well.
    work.touch(QStringLiteral("s"), 1);
    // A false from commit counts as a failure only while committed() is false too; otherwise the
    // result keeps its line numbers and no error.
    if (!work.commit(&error) && !work.committed())
        return failed(error);
    return out;
}

DeleteResult remove(QSqlDatabase db, int num_kol)
{
    DeleteResult out;
    Postings::Scope work(db);
    if (work.readOnly())
        return out;
    const GuardLine line = storedLine(db, num_kol, true);
    if (auto refused = guard(Command::Delete, line)) {
        out.refused = refused;
        work.rollback();
        return out;
    }
    QString error;
    // The payer is read before anything is deleted, while the link is still at hand. When n_sanad
    // leads to no payer line of this window, only the expense line goes.
    const std::optional<PayerLine> payer = line.n_sanad != num_kol ? payerLine(db, line.n_sanad, true) : std::nullopt;
    if (payer && payer->noa == QLatin1String("m"))
        out.person = payer->codkol;
    // Both deletes share the transaction, so a failure of the second also restores the first and
    // no half of a pair is left.
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM kol WHERE num_kol = ?"), {num_kol}, &error)
        || (payer && !SqlRun::exec(db, QStringLiteral("DELETE FROM kol WHERE num_kol = ?"), {payer->num_kol}, &error))) {
        out.error = error;
        work.rollback();
        return out;
    }
    if (!TdataAudit::DaysEventOn(db, 325, 0)) {
        out.error = QStringLiteral("ثبت رویداد انجام نشد");
        work.rollback();
        return out;
    }
    // The code comes from the copy read before the delete, as the row itself is gone by now.
    work.touch(QStringLiteral("h"), line.codkol);
    work.touch(QStringLiteral("s"), 1);
    if (!work.commit(&error) && !work.committed())
        out.error = error;
    return out;
}

}
