// Discounts, additions and levies of the purchase invoice: the line discounts total, the final
// discount with its percent key and its spread over the lines, the additions and levies through
// their editors or the default sets, and the levies of single lines computed from the defaults.
// Each computation is a few set-wise statements over the working tables, never one per line.
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "purchases/PurchaseCodes.h"
#include "purchases/invoice/KharidTables.h"
#include "purchases/invoice/kharid_f.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/additions/DefaultSets.h"

#include <QSqlQuery>

namespace {

// The same working table under two spellings: this one goes into SQL text, the next into
// existingTable. Both must change together.
const QString kLineDefaults = QStringLiteral("tmp_tmpavarezsatridefault");
const QString kLineDefaultsImage = QStringLiteral("TmpAvarezSatriDefault");

// Halves to the even value inside a statement (the server's round takes halves away from zero).
QString halfEven(const QString &x)
{
    // A fraction of exactly one half is a tie, and doubling the rounded half of the value gives
    // the even neighbour: 2.5 gives 2 * round(1.25) = 2, 3.5 gives 2 * round(1.75) = 4. The
    // expression is pasted four times, so pass a column name and not something holding a bound
    // placeholder.
    return QStringLiteral("(CASE WHEN abs((%1) - trunc(%1)) = 0.5 THEN 2 * round((%1) / 2) ELSE round(%1) END)").arg(x);
}

// An additions editor over its working table, shown modally while its global names it: the sum
// of its costs.
Money editTable(TDocumentController &asker, const AdditionsMember &member, QPointer<TEzafat_FRM> &global, Money base)
{
    // The editor lives on the stack, so the global may name it only between here and the end of
    // openSub. It is cleared before the object goes.
    TEzafat_FRM editor(member, &asker);
    global = &editor;
    editor.MabKol = base;
    editor.setQuery(QStringLiteral("select * from ") + member.table);
    editor.FormShow();
    asker.openSub(member.className, editor);
    global = nullptr;
    // The sum is read whichever way the editor was closed, because the result of openSub is not
    // looked at.
    return editor.footerSum();
}

}

QString Tkharid_f::dbRound(const QString &x, int digits) const
{
    // Cutting or rounding follows truncates(): 12.7 to 0 digits gives 12 or 13. The cast is needed
    // because PostgreSQL has the two-argument round and trunc for numeric only. The expression
    // must hold no %1-style marker of its own, since the second arg call fills the lowest one left
    // in the whole text.
    return QStringLiteral("%1((%2)::numeric, %3)").arg(truncates() ? QStringLiteral("trunc") : QStringLiteral("round"), x).arg(digits);
}

// Empty or non-numeric text reads as 0, and a number outside the range is pulled to its nearer
// end, so 7 gives 4.
int Tkharid_f::levyDecimals() const { return qBound(0, setting(kSetting563Decimals).trimmed().toInt(), 4); }

// ---- Work tables ------------------------------------------------------------------------------

void Tkharid_f::CreateEzafatKharid() { makeTable(QStringLiteral("TmpEzafat1"), KharidTables::ezafat1()); }

void Tkharid_f::CreateAvarezKharid() { makeTable(QStringLiteral("TmpAvarez"), KharidTables::avarez()); }

void Tkharid_f::CreateAvarezKharid_satri() { makeTable(QStringLiteral("TmpAvarez_satri_Kharid"), KharidTables::avarezSatri()); }

// Loads the set only under setting 310, the same setting that keeps the manual editor of
// BitBtn8Click closed.
void Tkharid_f::CreateDefultEzafatKharid()
{
    if (settingOn(kSetting310PurchaseDefaultAdditions))
        DefaultSets::load(*this, *DefaultSets::byName(QStringLiteral("purchaseAdditions")));
}

// The levy counterpart, under setting 313, which closes BitBtn10Click in the same way.
void Tkharid_f::CreateDefultAvarezKharid()
{
    if (settingOn(kSetting313PurchaseDefaultLevies))
        DefaultSets::load(*this, *DefaultSets::byName(QStringLiteral("purchaseLevies")));
}

// No setting is tested here. The callers in this file load the set when its table does not exist
// yet, so it is not reloaded at each calculation.
void Tkharid_f::CreateDefultAvarezSatri() { DefaultSets::load(*this, *DefaultSets::byName(QStringLiteral("perLine"))); }

// ---- Final discount ---------------------------------------------------------------------------

void Tkharid_f::takhChange()
{
    test_save = false;
    regroup(takh);
}

void Tkharid_f::takhExit()
{
    // An emptied field becomes a plain 0 before man_man runs.
    if (takh.trimmed().isEmpty())
        takh = QStringLiteral("0");
    man_man();
}

// Reads the typed final discount as a percent and puts the amount in its place. The percent is
// taken of the gross less the line discounts: gross 1,000,000, line discounts 100,000 and a typed
// 5 give 45,000.
void Tkharid_f::takhF9()
{
    const Money gross = amountOf(MABKOL);
    if (gross <= Money())
        return;
    const Money percent = amountOf(takh);
    takh = grouped(TAmounts::asha(0, (gross - amountOf(takh1)).percent(percent, Money::Rounding::HalfEven, 4).value_or(Money())));
    test_save = false;
    emit changed();
}

// Gives the amount of the line being entered less its share of the final discount; the line levies
// use it as their base. With price 100, quantity 10, other lines of 4,000 net and a final discount
// of 500, the share is 1,000 * 500 / 5,000 = 100 and the result 900. Without a final discount, or
// with an amount of 0 or below, the amount comes back whole.
Money Tkharid_f::TakhfifKolToRow()
{
    // Hidden first, so that each early return below leaves no share of an earlier calculation on
    // screen.
    setShown(QStringLiteral("lbl_takhfifKolToRow"), false);
    const Money price = amountOf(Gey_edt);
    const Money quantity = amountOf(Meg_edt);
    const Money amount = roundCorrect(price.mulDiv(quantity, Money::fromWhole(1), Money::Rounding::HalfEven).value_or(Money()));
    const Money finalDiscount = amountOf(takh);
    if (finalDiscount <= Money() || amount <= Money())
        return amount;
    Money others = amountOf(MABKOL) - amountOf(takh1);
    // A line being edited is already in the invoice totals, so its stored net is taken out before
    // the new amount is added. With 5,000 in total, a stored 1,000 and a new amount of 2,000, the
    // base is 4,000 + 2,000 = 6,000.
    if (currentLine > 0) {
        QSqlDatabase db = connection();
        others -= SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT khales FROM tmp_khariddtl WHERE id = ?"),
                                                         {currentLine}))
                      .roundHalfEven(0);
    }
    // Lines of negative amount can bring the base to 0 or below: then the line takes no share.
    if (amount + others <= Money())
        return amount;
    // Multiplying before dividing avoids rounding the ratio itself. If mulDiv gives no result the
    // share is 0 and the line keeps its full amount.
    const Money share = roundCorrect(amount.mulDiv(finalDiscount, amount + others, Money::Rounding::HalfEven).value_or(Money()));
    lbl_takhfifKolToRow = QStringLiteral("تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: ") + grouped(share);
    setShown(QStringLiteral("lbl_takhfifKolToRow"), true);
    return amount - share;
}

// Works the final discount into the lines for good by reducing each amount in the same ratio. A
// discount of 500 on a gross of 5,000 is a ratio of 0.1, so a line of 1,000 becomes 900.
void Tkharid_f::SpeedButton1Click()
{
    const Money finalDiscount = amountOf(takh);
    const Money gross = amountOf(MABKOL);
    if (finalDiscount <= Money() || gross <= Money())
        return;
    // r = D2 / G, exact in the statement; the amount keeps two decimals under setting 413.
    const QString amount = settingOn(kSetting413PurchaseDecimalAmounts)
                               ? dbRound(QStringLiteral("(mabkol - r.v * mabkol) * 100"), 0) + QStringLiteral(" / 100")
                               : dbRound(QStringLiteral("mabkol - r.v * mabkol"), 0);
    // The order of the two statements matters: the second derives unit price and net from the
    // amount the first has reduced. An amount of 900 with quantity 10 and a line discount of 5
    // percent gives price 90 and net 855. The ratio cannot divide by zero, as a gross of 0 or
    // below has already returned.
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET mabkol = ") + amount
                         + QStringLiteral(" FROM (SELECT ?::numeric / ?::numeric) r(v) WHERE mabkol IS NOT NULL"),
                 {SqlValues::bind(finalDiscount), SqlValues::bind(gross)});
    // A line of no quantity keeps its price.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET gey = COALESCE(mabkol / NULLIF(meg, 0)::numeric, gey), "
                                    "khales = mabkol - mabkol / 100 * COALESCE(takhdar, 0)::numeric"));
    // The discount now sits in the line amounts, so it must be 0 before the totals are made again,
    // or it would be taken off twice.
    takh = QStringLiteral("0");
    test_save = false;
    man_mah();
    man_man();
}

// ---- Additions and invoice levies -------------------------------------------------------------

void Tkharid_f::BitBtn8Click()
{
    // With the default additions switched on, the additions come from the default set and the
    // editor does not open.
    if (settingOn(kSetting310PurchaseDefaultAdditions))
        return;
    focus(QStringLiteral("Panel12"));
    Panel12 = grouped(editTable(*this, AdditionsMembers::purchaseAdditions(), EzafatKharid_FRM, amountOf(gab)));
    test_save = false;
    man_man();
}

void Tkharid_f::BitBtn10Click()
{
    if (settingOn(kSetting313PurchaseDefaultLevies))
        return;
    focus(QStringLiteral("Panel15"));
    // Levies are rounded to the levy decimals before they are shown, while the additions above
    // take the editor's sum as it is.
    Panel15 = grouped(editTable(*this, AdditionsMembers::purchaseLevies(), AvarezKharid_FRM, amountOf(gab)).roundHalfEven(levyDecimals()));
    test_save = false;
    man_man();
    Panel15Exit();
}

// Puts the default rows into an invoice table and returns the sum of that table. The kind and
// order arguments are SQL fragments that end in a comma and a space, or are empty to drop out;
// sameAccount must use the aliases e for the invoice's rows and d for the defaults.
Money Tkharid_f::applyDefaults(const QString &table, const QString &image, const QString &sameAccount, const QString &kind,
                              const QString &order)
{
    QSqlDatabase db = connection();
    // Percents apply to the gross less both the final and the line discounts: gross 1,000,000 with
    // discounts of 60,000 and 40,000 leaves 900,000, of which 9 percent is 81,000.
    const Money base = amountOf(MABKOL) - amountOf(takh) - amountOf(takh1);
    // A default replaces the invoice's rows of its own account; fixed amounts go in first, then
    // percents of the net before levies.
    SqlRun::exec(db, QStringLiteral("DELETE FROM %1 e USING %2 d WHERE %3").arg(table, image, sameAccount));
    // A default counts when exactly one of percent and cost is set; one with both, with neither or
    // without a hesabtype is not inserted. False sorts before true in PostgreSQL, which puts the
    // fixed amounts first.
    SqlRun::exec(db,
                 QStringLiteral("INSERT INTO %1 (comment, cost, %2hesabcode, tafcode, taf2) "
                                "SELECT comment, CASE WHEN COALESCE(percent, 0) = 0 THEN cost "
                                "ELSE COALESCE(percent * ?::numeric / 100, 0) END, %2hesabcode, tafcode, taf2 "
                                "FROM %3 WHERE hesabtype IS NOT NULL AND "
                                "((COALESCE(percent, 0) = 0 AND COALESCE(cost, 0) <> 0) OR (COALESCE(cost, 0) = 0 AND COALESCE(percent, 0) <> 0)) "
                                "ORDER BY COALESCE(percent, 0) <> 0, %4id")
                     .arg(table, kind, image, order),
                 {SqlValues::bind(base)});
    // The sum covers the whole table, so rows of accounts outside the defaults count too. An empty
    // table sums to NULL, which becomes 0.
    const QVariant sum = SqlRun::scalar(db, QStringLiteral("SELECT sum(cost) FROM %1").arg(table));
    return sum.isValid() && !sum.isNull() ? SqlValues::moneyOrZero(sum) : Money();
}

void Tkharid_f::SetDefultEzafatKharid()
{
    // Persons, the cash box, banks: each default by the account and the kind it names.
    Panel12 = grouped(applyDefaults(QStringLiteral("tmp_tmpezafat1"), QStringLiteral("tmp_tmpezafatkharid"),
                                    QStringLiteral("e.hesabcode = d.hesabcode AND e.hesabtype = d.hesabtype"), QStringLiteral("hesabtype, "),
                                    QStringLiteral("array_position(ARRAY['شخص', 'صندوق', 'بانک']::varchar[], hesabtype), ")));
    man_man();
}

void Tkharid_f::SetDefultAvarezKharid()
{
    // Levies are matched by account code alone and carry no hesabtype column, hence the two empty
    // fragments.
    Panel15 = grouped(applyDefaults(QStringLiteral("tmp_tmpavarez"), QStringLiteral("tmp_tmpavarezkharid"),
                                    QStringLiteral("e.hesabcode = d.hesabcode"), QString(), QString())
                          .roundHalfEven(levyDecimals()));
    man_man();
}

void Tkharid_f::Panel12Change() { regroup(Panel12); }

// Rewrites its own field, which is stable because rounding a rounded value changes nothing. With 0
// decimals, 2.5 becomes 2 and 3.5 becomes 4.
void Tkharid_f::Panel15Change() { Panel15 = grouped(amountOf(Panel15).roundHalfEven(levyDecimals())); }

void Tkharid_f::edt_avarez_satriChange() { edt_avarez_satri = grouped(amountOf(edt_avarez_satri).roundHalfEven(levyDecimals())); }

// ---- Levies of single lines -------------------------------------------------------------------

void Tkharid_f::copyLineDefaults(const QString &lines, const QVariantList &values, bool anyFixed)
{
    // `lines` gives (id, base) of the lines that take the defaults; a fixed default is stored a
    // hundred times its amount.
    QSqlDatabase db = connection();
    // The two callers differ on negative percents. With anyFixed they are copied, and
    // CalcRowAvarez then sets their cost to 0; without it they match neither branch and are left
    // out.
    const QString percentTest = anyFixed ? QStringLiteral("COALESCE(d.percent, 0) <> 0") : QStringLiteral("COALESCE(d.percent, 0) > 0");
    // The cross join pairs each line with each default, so 3 lines and 2 usable defaults give 6
    // rows. On a base of 900 a default of 9 percent costs 81, and a fixed default stored as
    // 500,000 costs 5,000. The only placeholders are those inside `lines`, so the values must
    // follow their order there.
    SqlRun::exec(db,
                 QStringLiteral("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode, taf2, tafcode, type) "
                                "SELECT l.id, d.comment, CASE WHEN %1 THEN %2 ELSE %3 END, d.percent, d.hesabcode, d.taf2, d.tafcode, d.type "
                                "FROM (%4) l(id, base) CROSS JOIN %5 d "
                                "WHERE %1 OR (COALESCE(d.percent, 0) = 0 AND COALESCE(d.cost, 0) > 0) ORDER BY l.id, d.id")
                     .arg(percentTest, dbRound(QStringLiteral("d.percent * l.base / 100"), 0), dbRound(QStringLiteral("d.cost / 100"), 0),
                          lines, kLineDefaults),
                 values);
}

// Recomputes the levies of the line being entered. Existing rows are kept and only their percents
// recalculated; a line without rows takes the defaults.
void Tkharid_f::CalcRowAvarez()
{
    // A hidden panel counts as a base of 0, which clears the line's levies just as a line without
    // an amount does.
    const Money base = shown(QStringLiteral("pnl_ezafat")) ? TakhfifKolToRow() : Money();
    if (base.isZero()) {
        ClearRowAvarez();
        return;
    }
    if (!existingTable(kLineDefaultsImage))
        CreateDefultAvarezSatri();
    QSqlDatabase db = connection();
    const int k = GetRowId();
    // Only rows with a percent follow the new base: 9 percent of 900 becomes 81. Fixed costs stay
    // as they are.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_tmpavarez_satri_kharid WHERE id_radif = ? LIMIT 1"), {k}).isValid())
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpavarez_satri_kharid SET cost = ") + dbRound(QStringLiteral("percent * ?::numeric / 100"), 0)
                             + QStringLiteral(" WHERE id_radif = ? AND COALESCE(percent, 0) <> 0"),
                     {SqlValues::bind(base), k});
    else
        copyLineDefaults(QStringLiteral("SELECT ?::integer, ?::numeric"), {k, SqlValues::bind(base)}, true);
    // A line of negative amount keeps its negative base, so 9 percent of -1,000 would be -90; such
    // costs become 0 before the sum.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpavarez_satri_kharid SET cost = 0 WHERE id_radif = ? AND cost <= 0"), {k});
    avarez = grouped(SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(cost), 0) FROM tmp_tmpavarez_satri_kharid "
                                                                               "WHERE id_radif = ?"),
                                                           {k}))
                         .roundHalfEven(levyDecimals()));
}

void Tkharid_f::avarez_btnClick()
{
    const int k = GetRowId();
    // The levy editor works on this line's rows only, with the same discounted base as
    // CalcRowAvarez.
    avarez = grouped(LineLevies::editLine(*this, QStringLiteral("tmp_tmpavarez_satri_kharid"), k, TakhfifKolToRow()));
    emit changed();
}

void Tkharid_f::ch_avarez_satriClick()
{
    // Unticking must remove the rows as well as the lines' amounts. Rows left behind would make
    // CalcAvarezSatri go on computing them, and a total above 0 can tick the box again.
    if (!ch_avarez_satri) {
        QSqlDatabase db = connection();
        SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpavarez_satri_kharid"));
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET avarez_satri = 0"));
    }
    test_save = false;
    man_man();
}

namespace {

// A working line that takes line levies: goods or an expense marked taxable.
const char *const kTaxableLine =
    "(d.iskala = 1 AND EXISTS (SELECT 1 FROM kala k WHERE k.code = d.kalacode AND k.maliat = 1)) "
    "OR (COALESCE(d.iskala, 0) = 0 AND EXISTS (SELECT 1 FROM hazen h WHERE h.code = d.kalacode AND h.maliat = 1))";

}

// A bare select list, so that a caller can put it into a statement of its own and hand the three
// values to CalcAvarezSatri. Their order is fixed: levy rows exist, a taxable line exists, some
// line carries a levy amount.
QString Tkharid_f::lineLevyLook()
{
    // Whether a line is taxable needs no base: the look has no values, short to plan.
    return QStringLiteral("EXISTS (SELECT 1 FROM tmp_tmpavarez_satri_kharid), EXISTS (SELECT 1 FROM tmp_khariddtl d WHERE %1), "
                          "EXISTS (SELECT 1 FROM tmp_khariddtl WHERE COALESCE(avarez_satri, 0) <> 0)")
        .arg(QLatin1String(kTaxableLine));
}

// Recomputes the line levies of the whole invoice: finds the taxable lines and their bases,
// updates or adds levy rows, writes each line's sum back, then decides whether the fields are
// shown. The look may be passed in; a list not of three values is ignored and read here.
void Tkharid_f::CalcAvarezSatri(const QVariantList &look)
{
    edt_avarez_satri = QStringLiteral("0");
    QSqlDatabase db = connection();
    // Both tables must exist before the look and the statements below name them.
    if (!existingTable(kLineDefaultsImage))
        CreateDefultAvarezSatri();
    if (!existingTable(QStringLiteral("TmpAvarez_satri_Kharid")))
        CreateAvarezKharid_satri();
    const int decimals = levyDecimals();
    const Money finalDiscount = amountOf(takh);
    // The net before the final discount. A line of 1,000 net with a final discount of 500 and a
    // divisor of 5,000 gives up 100, so its base is 900. Lines of 0 or negative net give up
    // nothing, and with a divisor of 0 the bases stay the plain nets.
    const Money divisor = amountOf(MABKOL) - amountOf(takh1);
    // The taxable lines with their bases: the net less its share of the final discount.
    const QString taxable = QStringLiteral(
        "SELECT d.id, CASE WHEN ?::numeric > 0 AND COALESCE(d.khales, 0) > 0 AND ?::numeric <> 0 "
        "THEN COALESCE(d.khales, 0) - %1 ELSE COALESCE(d.khales, 0) END "
        "FROM tmp_khariddtl d CROSS JOIN LATERAL (SELECT COALESCE(d.khales, 0) * ?::numeric / NULLIF(?::numeric, 0)) s(share) "
        "WHERE %2")
                                .arg(halfEven(QStringLiteral("s.share")), QLatin1String(kTaxableLine));
    // In the order of the placeholders: discount and divisor in the CASE test, then again in the
    // share. The statements built around this select add none of their own, so one list serves
    // both.
    const QVariantList taxValues{SqlValues::bind(finalDiscount), SqlValues::bind(divisor), SqlValues::bind(finalDiscount),
                                 SqlValues::bind(divisor)};
    // One look first (or the caller's): most invoices have no line levies and nothing to take them.
    QVariantList seen = look;
    if (seen.size() != 3) {
        seen.clear();
        QSqlQuery q(db);
        if (SqlRun::exec(q, QStringLiteral("SELECT ") + lineLevyLook()) && q.next())
            seen = {q.value(0), q.value(1), q.value(2)};
    }
    // After a failed look both flags are false, which leads to the clearing branch below.
    const bool hasRows = !seen.isEmpty() && seen.at(0).toBool();
    const bool any = !seen.isEmpty() && seen.at(1).toBool();
    // A failed look clears the lines' levies as before.
    const bool linesCarry = seen.isEmpty() || seen.at(2).toBool();
    Money total;
    // Nothing to compute when no line is taxable, or when there are no rows and the box is off.
    // Rows present in this branch therefore belong to an invoice without a taxable line, and are
    // deleted.
    if (!any || (!hasRows && !ch_avarez_satri)) {
        if (hasRows)
            SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpavarez_satri_kharid"));
        if (linesCarry)
            SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET avarez_satri = 0 WHERE COALESCE(avarez_satri, 0) <> 0"));
    } else {
        // Brings the percent rows up to the current bases, since the final discount or another
        // line may have changed them. Fixed rows keep their cost.
        SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_tmpavarez_satri_kharid a SET cost = ") + dbRound(QStringLiteral("a.percent * t.base / 100"), 0)
                         + QStringLiteral(" FROM (") + taxable + QStringLiteral(") t(id, base) WHERE a.id_radif = t.id AND a.percent > 0"),
                     taxValues);
        // Defaults go only to taxable lines without levy rows, so levies edited on a line are not
        // replaced or doubled.
        if (ch_avarez_satri)
            copyLineDefaults(QStringLiteral("SELECT * FROM (") + taxable
                                 + QStringLiteral(") t WHERE NOT EXISTS (SELECT 1 FROM tmp_tmpavarez_satri_kharid a WHERE a.id_radif = t.id)"),
                             taxValues, false);
        // Each cost is settled before anything is summed, so that the invoice total and the lines'
        // sums start from the same figures.
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpavarez_satri_kharid SET cost = CASE WHEN %1 <= 0 THEN 0 ELSE %1 END")
                             .arg(dbRound(QStringLiteral("cost"), decimals)));
        total = SqlValues::moneyOrZero(
                    SqlRun::scalar(db, QStringLiteral("SELECT ") + dbRound(QStringLiteral("COALESCE(sum(cost), 0)"), decimals)
                                           + QStringLiteral(" FROM tmp_tmpavarez_satri_kharid")))
                    .roundHalfEven(decimals);
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl d SET avarez_satri = COALESCE((SELECT sum(a.cost) FROM "
                                        "tmp_tmpavarez_satri_kharid a WHERE a.id_radif = d.id), 0)"));
    }
    const bool offered = settingOn(kSetting668PurchaseLineLevies);
    // A stored invoice with levies goes on showing them after setting 668 is turned off. The box
    // is ticked when there is a total, but a total of 0 does not untick it.
    if (storedNumber() > 0) {
        const bool on = total > Money() || offered;
        setShown(QStringLiteral("edt_avarez_satri"), on);
        setShown(QStringLiteral("ch_avarez_satri"), on);
        if (total > Money())
            ch_avarez_satri = true;
    } else if (offered) {
        setShown(QStringLiteral("edt_avarez_satri"), true);
        setShown(QStringLiteral("ch_avarez_satri"), true);
        if (total > Money())
            ch_avarez_satri = true;
    } else {
        // A new invoice without line levies offered never keeps any.
        setShown(QStringLiteral("edt_avarez_satri"), false);
        setShown(QStringLiteral("ch_avarez_satri"), false);
        ch_avarez_satri = false;
        if (hasRows) {
            SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpavarez_satri_kharid"));
            SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET avarez_satri = 0 WHERE COALESCE(avarez_satri, 0) <> 0"));
        }
        total = Money();
    }
    // The grid column follows the total field, whichever branch above decided.
    setShown(QStringLiteral("Avarez_satri"), shown(QStringLiteral("edt_avarez_satri")));
    edt_avarez_satri = grouped(total);
}

void Tkharid_f::ClearRowAvarez()
{
    QSqlDatabase db = connection();
    // Only this line's levy rows and the entry field are cleared; the avarez_satri stored in the
    // working line is not written here.
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpavarez_satri_kharid WHERE id_radif = ?"), {GetRowId()});
    avarez = QStringLiteral("0");
}

void Tkharid_f::RestoreRowAvarez()
{
    // Clearing first keeps the snapshot's rows from doubling those of the line. Without a snapshot
    // the line ends with no levy rows.
    ClearRowAvarez();
    if (!existingTable(KharidTables::lineLeviesSnapshot()))
        return;
    QSqlDatabase db = connection();
    // The snapshot is taken whole, with the id_radif it holds, so it must contain only rows of the
    // line being restored.
    SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode, "
                                    "tafcode, taf2, type) SELECT id_radif, comment, cost, percent, hesabcode, tafcode, taf2, "
                                    "type FROM tmp_save_tmpavarez_satri_kharid"));
}
