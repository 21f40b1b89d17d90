// The pro-forma's money: the totals panel, the per-line additions (sales) and levies (purchases)
// of taxable lines with the document discount spread over them, the two line panels' own
// additions, and the discount and levy boxes. Set-based over the working tables.
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "sales/additions/AdditionRules.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/additions/DefaultSets.h"
#include "sales/proforma/ProformaCodes.h"
#include "sales/proforma/ProformaStore.h"
#include "sales/proforma/pishfa.h"

#include <QSqlQuery>


namespace {


// The lines that carry per-line rows, with their base B: the net before levies to three decimals.
QString proformaTaxableLines(bool sale)
{
    // A positive kalacode is looked up in kala; any other is negated and looked up in l_dar for
    // sales or hazen for purchases, so -12 reads code 12 there. A missing row or null maliat
    // counts as not taxable. Quantity 3 at 1000 with 10 percent and 50 off gives 3000 - 300 - 50 =
    // 2650.
    return QStringLiteral("SELECT l.id, round(COALESCE(l.meg1, 0)::numeric * COALESCE(l.gey, 0) "
                          "- COALESCE(l.meg1, 0)::numeric * COALESCE(l.gey, 0) * COALESCE(l.takhfif_dar, 0)::numeric / 100 "
                          "- COALESCE(l.takh_mab, 0), 3) AS b FROM ")
           + ProformaStore::kLines
           // One key probe per line: a join would read the whole goods table for a few lines.
           + QStringLiteral(" l WHERE COALESCE(CASE WHEN l.kalacode > 0 THEN (SELECT k.maliat FROM kala k WHERE k.code = l.kalacode) "
                            "ELSE (SELECT c.maliat FROM %1 c WHERE c.code = -l.kalacode) END, 0) = 1")
                 .arg(sale ? QStringLiteral("l_dar") : QStringLiteral("hazen"));
}

// The defaults of one line with base `base` (SQL): percent rows from the base, a fixed row as the
// hundredth part of its amount, both to whole amounts.
QString proformaDefaultsFor(const QString &line, const QString &base, const QString &from)
{
    // The arguments are pasted in as SQL, so they may be column names or placeholders; with
    // placeholders the line is bound before the base. The cross join pairs each row of `from` with
    // each default that has a percent or a cost. On a base of 2650, 9 percent gives 238.5, stored
    // as 239, and a fixed cost of 5000 gives 50.
    return QStringLiteral("INSERT INTO ") + ProformaStore::kLineAdditions
           + QStringLiteral(" (id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type) "
                            "SELECT %1, d.comment, CASE WHEN COALESCE(d.percent, 0) > 0 THEN round(d.percent * %2 / 100, 0) "
                            "ELSE round(d.cost / 100, 0) END, COALESCE(d.percent, 0), d.hesabcode, d.tafcode, d.taf2, d.type FROM ")
                 .arg(line, base)
           + from + QStringLiteral(" CROSS JOIN ") + ProformaStore::kDefaultAdditions
           + QStringLiteral(" d WHERE COALESCE(d.percent, 0) > 0 OR COALESCE(d.cost, 0) > 0 ORDER BY 1, d.id");
}

}

// ---- The boxes ----------------------------------------------------------------------------------

Money Tpishfa::gross() const { return grid(Label1); }
// Reads back the box that mohasebetakhfif writes, as gross() does with Label1, so both are only as
// fresh as its last run.
Money Tpishfa::percentDiscounts() const { return grid(takhfif); }
Money Tpishfa::amountDiscount() const { return grid(TakhfifCost_edt); }
Money Tpishfa::documentLevy() const { return grid(edtavarez); }

void Tpishfa::CreateAvarezKharid_satri_barg_kharid()
{
    workingTable(QStringLiteral("TmpAvarez_satri_pishf"), LineLevies::columns());
}

void Tpishfa::CreateDefultAvarez_satri_barg_kharid()
{
    // The settings form's per-line defaults: purchases "خ" 4, sales "ض" 1 of person accounts.
    const AdditionsDefaultSet *perLine = DefaultSets::byName(QStringLiteral("perLine"));
    if (!perLine)
        return;
    // Works on a copy, because the sale branch changes fields of a set that byName hands out as
    // const.
    AdditionsDefaultSet set = *perLine;
    set.image = QStringLiteral("TmpDefultAvarez_satri_pishf");
    if (isSale()) {
        set.va = QStringLiteral("ض");
        set.n_sanad = 1;
        set.onlyKind = 0;
    }
    // When the load returns false the table is still set up with the set's columns, so the insert
    // built by proformaDefaultsFor has something to read.
    if (!DefaultSets::load(*this, set))
        workingTable(set.image, DefaultSets::imageColumns(set));
}

// Recomputes every total: line sums first, then the per-line additions, then the net, and last the
// snapshot that totalsCurrent compares. Handlers that change a discount, a levy or the per-line
// tick end by calling it.
void Tpishfa::mohasebetakhfif()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The sums, the line count and the taxable lines with their bases in one statement.
    SqlRun::exec(q, QStringLiteral("SELECT s.p, s.g, s.n, t.ids, t.bases FROM (SELECT "
                                   "COALESCE(sum(COALESCE(meg1, 0)::numeric * COALESCE(gey, 0) * COALESCE(takhfif_dar, 0)::numeric / 100), 0) AS p, "
                                   "COALESCE(sum(COALESCE(meg1, 0)::numeric * COALESCE(gey, 0)), 0) AS g, count(*) AS n FROM ")
                        + ProformaStore::kLines
                        + QStringLiteral(") s, (SELECT array_agg(x.id ORDER BY x.id)::text AS ids, array_agg(x.b ORDER BY x.id)::text AS bases "
                                         "FROM (")
                        + proformaTaxableLines(isSale()) + QStringLiteral(") x) t"));
    Money p, g;
    TaxableLines taxable;
    // Set before the read, so a query that yields no row leaves the count, both sums and the
    // taxable lines empty rather than at their earlier values.
    linesCounted_ = 0;
    if (q.next()) {
        p = SqlValues::moneyOrZero(q.value(0));
        g = SqlValues::moneyOrZero(q.value(1));
        linesCounted_ = q.value(2).toInt();
        taxable = {q.value(3).toString(), q.value(4).toString()};
    }
    // Without the currency setting the sums are whole amounts, halves to even: 2.5 becomes 2 and
    // 3.5 becomes 4.
    if (!settingOn(proforma::kSetting308Currency)) {
        p = p.roundHalfEven(0);
        g = g.roundHalfEven(0);
    }
    // Both boxes must be written before setLineAdditions runs, because it takes the gross and the
    // percent discounts from them to spread the document discount.
    takhfif = Tpishfa::grouped(p);
    Label1 = Tpishfa::grouped(g);
    Money net = g - p - amountDiscount() + documentLevy();
    setLineAdditions(taxable);
    const Money lineLevies = grid(edt_avarez_satri);
    // setLineAdditions has just decided whether this box is shown, and a hidden one adds nothing.
    // With gross 10000, percent discounts 500, discount 300 and levy 200 the net is 9400; shown
    // line additions of 90 make it 9490.
    if (shown(QStringLiteral("edt_avarez_satri")) && lineLevies > Money())
        net += lineLevies;
    Label7 = Tpishfa::grouped(net);
    Label3 = TAmounts::farsi_ad(net.roundHalfEven(0).toString());
    // A negative count means the additions run failed or the tables were written after it was
    // read. Dropping the snapshot then makes totalsCurrent false. It is taken last because it
    // includes the net just put in Label7.
    if (changesSeen_ >= 0)
        totalsAt_ = totalsState(changesSeen_);
    else
        totalsAt_.reset();
}

Tpishfa::TotalsState Tpishfa::totalsState(qint64 changes) const
{
    // Holds the inputs of the totals together with the boxes they were written to, so a change to
    // either side makes the comparison fail. The texts are compared as they stand, so "" and "0"
    // differ.
    return {.changes = changes, .discount = TakhfifCost_edt, .levy = edtavarez, .gross = Label1, .percent = takhfif,
            .lineAdditions = edt_avarez_satri, .net = Label7, .perLine = ch_avarez_satri, .sale = isSale(),
            .unsaved = Label2 == kUnsaved};
}

bool Tpishfa::totalsCurrent() const
{
    return totalsAt_ && *totalsAt_ == totalsState(WorkingTable::changes());
}

Tpishfa::TaxableLines Tpishfa::readTaxableLines()
{
    QSqlDatabase db = connection();
    QSqlQuery t(db);
    // Both aggregates use the same order because unnest later pairs ids and bases by position.
    // With no taxable line they are null, which arrives as empty text and is handled as none.
    SqlRun::exec(t, QStringLiteral("SELECT array_agg(x.id ORDER BY x.id)::text, array_agg(x.b ORDER BY x.id)::text FROM (")
                        + proformaTaxableLines(isSale()) + QStringLiteral(") x"));
    if (!t.next())
        return {};
    return {t.value(0).toString(), t.value(1).toString()};
}

// Refreshes only the per-line additions; the gross and percent discounts are taken from the boxes
// as they stand, and the net is not recomputed.
void Tpishfa::SetAvarez_satri_barg_kharid() { setLineAdditions(readTaxableLines()); }

// Brings the addition rows in line with the given bases, writes each line's sum to
// avarez_ezafat_satri and leaves the total in edt_avarez_satri. In the last statement the costs
// are changed inside a CTE, and the table read beside it still shows the old values; that is why
// it takes the new cost from RETURNING and falls back to the stored one only for unchanged rows.
void Tpishfa::setLineAdditions(const TaxableLines &taxable)
{
    edt_avarez_satri = QStringLiteral("0");
    if (!existingTable(QStringLiteral("TmpDefultAvarez_satri_pishf")))
        CreateDefultAvarez_satri_barg_kharid();
    if (!existingTable(QStringLiteral("TmpAvarez_satri_pishf")))
        CreateAvarezKharid_satri_barg_kharid();
    QSqlDatabase db = connection();
    const int decimals = qBound(0, AdditionRules::wholeSetting(setting(proforma::kSetting563Decimals)), 4);
    const Money g = gross(), p = percentDiscounts(), d = amountDiscount();
    // The discount is spread only when there is one and the net it is divided by is positive;
    // otherwise the divisor becomes 1, so the statement never divides by zero.
    const bool share = d > Money() && g - p > Money();
    // The taxable lines and their bases as read with the totals, written into the statements
    // below as array literals: numbers of this program's own making, so the steps before the last
    // go to the server together, one round trip.
    const bool none = taxable.ids.isEmpty() || taxable.ids == QLatin1String("{}");
    // An empty array literal keeps the casts valid and unnests to no rows, so the last statement
    // then sets every line's sum to 0.
    const QString idArray = none ? QStringLiteral("{}") : taxable.ids;
    // The spread divides by the net of all lines, not just the taxable ones, so untaxed lines keep
    // their own part of the discount. With a discount of 100 on a net of 1000, a taxable base of
    // 300 loses 30 and its percent rows are worked out on 270.
    const auto numeric = [](const QString &text) { return QLatin1Char('\'') + text + QStringLiteral("'::numeric"); };
    // Each taxable line's base after its share of the document discount (halves to even).
    const QString withBases =
        QStringLiteral("WITH t AS (SELECT * FROM unnest('%1'::int[], '%2'::numeric[]) AS t(id, b)), "
                       "s AS (SELECT id, b, b * %3 / %4 AS sh FROM t), "
                       "b AS (SELECT id, CASE WHEN %5 AND b > 0 THEN b - %6 ELSE b END AS b FROM s) ")
            .arg(idArray, none ? QStringLiteral("{}") : taxable.bases, numeric(SqlValues::bind(d).toString()),
                 numeric(SqlValues::bind(share ? g - p : Money::fromWhole(1)).toString()),
                 share ? QStringLiteral("true") : QStringLiteral("false"), AdditionRules::halfEvenSql(QStringLiteral("sh")));
    // The WITH prefix is repeated for each step because a CTE lives only within its own statement.
    // The update comes before the insert, whose rows are already computed from the same bases.
    QString steps;
    if (none) {
        // With no taxable line left, no line may keep rows, fixed ones included.
        steps = QStringLiteral("DELETE FROM ") + ProformaStore::kLineAdditions;
    } else {
        // Lines with rows: their percent rows follow the base, fixed rows stay.
        steps = withBases + QStringLiteral("UPDATE ") + ProformaStore::kLineAdditions
                + QStringLiteral(" e SET cost = round(e.percent * b.b / 100, 0) FROM b WHERE e.id_radif = b.id "
                                 "AND COALESCE(e.percent, 0) > 0 AND e.cost IS DISTINCT FROM round(e.percent * b.b / 100, 0); ");
        // Lines without rows get the defaults while the per-line box is ticked.
        if (ch_avarez_satri)
            steps += withBases + proformaDefaultsFor(QStringLiteral("b.id"), QStringLiteral("b.b"),
                                                     QStringLiteral("(SELECT * FROM b WHERE NOT EXISTS (SELECT 1 FROM ") + ProformaStore::kLineAdditions
                                                         + QStringLiteral(" x WHERE x.id_radif = b.id)) AS b"))
                     + QStringLiteral("; ");
    }
    // Then, in a statement of its own so it sees the steps above (the server function runs both in
    // one round trip): every row's cost rounded to the setting's decimals and never below 0; each
    // taxable line carries the sum of its rows, every other line 0; the rows' total read back.
    const QString last = QStringLiteral("WITH u AS (UPDATE %1 SET cost = GREATEST(round(cost, %2), 0) WHERE cost IS DISTINCT FROM GREATEST(round(cost, %2), 0) "
                            "  RETURNING id, cost), "
                            "c AS (SELECT e.id_radif, COALESCE(u.cost, e.cost) AS cost FROM %1 e LEFT JOIN u ON u.id = e.id), "
                            "s AS (SELECT id_radif, sum(cost) AS c FROM c GROUP BY id_radif), t AS (SELECT unnest('%4'::int[]) AS id), "
                            "v AS (SELECT l.id, CASE WHEN t.id IS NULL THEN 0 ELSE COALESCE(s.c, 0) END AS c FROM %3 l "
                            "  LEFT JOIN t ON t.id = l.id LEFT JOIN s ON s.id_radif = l.id), "
                            "w AS (UPDATE %3 l SET avarez_ezafat_satri = v.c FROM v WHERE v.id = l.id AND l.avarez_ezafat_satri IS DISTINCT FROM v.c) "
                            "SELECT round(COALESCE(sum(cost), 0), %2) FROM c")
                 .arg(ProformaStore::kLineAdditions)
                 .arg(decimals)
                 .arg(ProformaStore::kLines, idArray);
    // With the watched tables' change count after the run.
    QSqlQuery run(db);
    // Stays at -1 unless the run succeeds, which marks the totals as not reusable. In the query,
    // OFFSET 0 keeps the planner from merging the subquery into the outer select, so the function
    // does its writes before the change count is read and the count includes them.
    changesSeen_ = -1;
    Money total;
    if (SqlRun::exec(run, QStringLiteral("SELECT s.t, ") + WorkingTable::changesSql()
                              + QStringLiteral(" FROM (SELECT proforma_line_additions_run(?, ?) AS t OFFSET 0) s"),
                     {steps, last})
        && run.next()) {
        total = SqlValues::moneyOrZero(run.value(0));
        changesSeen_ = run.value(1).toLongLong();
    }
    edt_avarez_satri = Tpishfa::grouped(total);
    // Shown while offered, or while a stored pro-forma carries rows.
    const bool offered = isSale() ? settingOn(proforma::kSetting676SaleLineAdditions) : settingOn(proforma::kSetting674PurchaseLineLevies);
    bool show = offered;
    // A stored pro-forma whose rows add up to more than 0 keeps the box visible and ticked even
    // with the setting off, so its additions still enter the net.
    if (Label2 != kUnsaved) {
        if (total > Money()) {
            show = true;
            ch_avarez_satri = true;
        }
    } else if (!offered) {
        // An unsaved pro-forma loses its rows when the setting is off, along with the sums on its
        // lines and the total just computed.
        ch_avarez_satri = false;
        SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLines + QStringLiteral(" SET avarez_ezafat_satri = 0 WHERE avarez_ezafat_satri <> 0"));
        SqlRun::exec(db, QStringLiteral("DELETE FROM ") + ProformaStore::kLineAdditions);
        edt_avarez_satri = QStringLiteral("0");
        // The two statements above ran after the count was read, so that count no longer describes
        // the tables.
        changesSeen_ = -1;
    }
    // Must be set before returning, as mohasebetakhfif adds the line additions to the net only
    // while this box is shown.
    setShown(QStringLiteral("edt_avarez_satri"), show);
    setShown(QStringLiteral("ch_avarez_satri"), show);
    captions_[QStringLiteral("ch_avarez_satri")] = isSale() ? QStringLiteral("اضافات سطری") : QStringLiteral("عوارض سطری");
    captions_[QStringLiteral("Avarez_Ezafat_satri")] = isSale() ? QStringLiteral("اضافات") : QStringLiteral("عوارض");
}

void Tpishfa::ch_avarez_satriClick()
{
    // Unticking has to delete the rows itself: setLineAdditions then stops inserting defaults but
    // would go on recalculating rows that exist. Ticking needs no step here, since the
    // recalculation below gives the defaults to taxable lines without rows.
    if (!ch_avarez_satri) {
        QSqlDatabase db = connection();
        SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLines + QStringLiteral(" SET avarez_ezafat_satri = 0"));
        SqlRun::exec(db, QStringLiteral("DELETE FROM ") + ProformaStore::kLineAdditions);
    }
    test_save = false;
    mohasebetakhfif();
}

// ---- The line panels' own rows --------------------------------------------------------------------

Money Tpishfa::panelBase(Money price, Money quantity, QString &note)
{
    // Cleared first, so the early return below leaves no text from an earlier discount.
    note.clear();
    const Money b = price.mulDiv(quantity, Money::fromWhole(1), Money::Rounding::HalfEven).value_or(Money());
    const Money d = amountDiscount();
    if (!(d > Money()) || !(b > Money()))
        return b;
    // The gross box already contains the stored version of a line being edited. Its MabKhales is
    // taken out here, so that the line is not counted twice when its new amount is added to the
    // divisor below.
    Money others = gross() - percentDiscounts();
    const bool editing = openedLineKind_ == QLatin1String("income") ? !NewDar : !NewHaz;
    if (editing && currentLine > 0)
        for (const Line &l : List_qry())
            if (l.ID == currentLine)
                others -= l.MabKhales;
    // The line's share of the document discount, to a whole amount, halves to even.
    const Money s = b.mulDiv(d, b + others, Money::Rounding::HalfEven, 0).value_or(Money());
    note = QStringLiteral("تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: ") + TAmounts::vel(s.toString());
    // For price 100, quantity 3, a document discount of 100 and other lines of 700, the share is
    // 300 × 100 / 1000 = 30 and the base 270.
    return b - s;
}

Money Tpishfa::CalcKhales_dara() { return panelBase(grid(Edit3), grid(Edit4), lbl_takhfif_avarez_satri_daramad); }

Money Tpishfa::CalcKhales_hazine() { return panelBase(grid(Edit6), grid(Edit8), lbl_takhfif_avarez_satri_hazie); }

void Tpishfa::panelAdditions(bool incomePanel)
{
    QString &levy = incomePanel ? edt_ezafat_satri_daramad : edt_avarez_satri_hazine;
    // Also rewrites the panel's discount note, as panelBase fills it through its reference
    // argument.
    const Money base = incomePanel ? CalcKhales_dara() : CalcKhales_hazine();
    const QString area = incomePanel ? QStringLiteral("pnl_ezafat_satri_daramad") : QStringLiteral("pnl_avarez_satri_hazineh");
    // A hidden panel or a zero base must not leave rows behind, since setLineAdditions would still
    // count them in the document's total.
    if (!shown(area) || base.isZero()) {
        deleteAllEzafatForRow();
        levy = QStringLiteral("0");
        return;
    }
    levy = Tpishfa::grouped(lineRows(getIdRadif(), base));
}

// Does for one line what setLineAdditions does for the document, but with a base the caller has
// already reduced by the discount share. Returns the rounded sum of the line's rows, or zero after
// deleting them when the base is zero.
Money Tpishfa::lineRows(int id, Money base)
{
    QSqlDatabase db = connection();
    const QString b = SqlValues::bind(base).toString();
    if (base.isZero()) {
        SqlRun::exec(db, QStringLiteral("DELETE FROM ") + ProformaStore::kLineAdditions + QStringLiteral(" WHERE id_radif = ?"), {id});
        return {};
    }
    // Existing rows mean the defaults were already given or edited: percent rows follow the new
    // base and fixed rows keep their cost. Only a line without rows receives the defaults. The two
    // statements bind the base and the id in opposite orders.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM ") + ProformaStore::kLineAdditions + QStringLiteral(" WHERE id_radif = ? LIMIT 1"), {id}).isValid())
        SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLineAdditions
                             + QStringLiteral(" SET cost = round(percent * ?::numeric / 100, 0) WHERE id_radif = ? AND COALESCE(percent, 0) > 0"),
                     {b, id});
    else
        SqlRun::exec(db, proformaDefaultsFor(QStringLiteral("?::integer"), QStringLiteral("?::numeric"), QStringLiteral("(SELECT 1) AS one")),
                     {id, b});
    // A negative base or percent result must not lower the total, so such costs become 0 before
    // the sum is taken.
    SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLineAdditions + QStringLiteral(" SET cost = 0 WHERE id_radif = ? AND cost < 0"), {id});
    const int decimals = qBound(0, AdditionRules::wholeSetting(setting(proforma::kSetting563Decimals)), 4);
    // Only the returned sum is rounded to the setting's decimals here; the stored costs get that
    // rounding in setLineAdditions.
    return SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT round(COALESCE(sum(cost), 0), %1) FROM ").arg(decimals) + ProformaStore::kLineAdditions + QStringLiteral(" WHERE id_radif = ?"),
        {id}));
}

void Tpishfa::CalcEzafatSatrBeSate_dara() { panelAdditions(true); }
void Tpishfa::CalcEzafatSatrBeSate_hazine() { panelAdditions(false); }

void Tpishfa::deleteAllEzafatForRow()
{
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("DELETE FROM ") + ProformaStore::kLineAdditions + QStringLiteral(" WHERE id_radif = ?"), {getIdRadif()});
}

void Tpishfa::fillAllEzafatWithPrevious()
{
    // The delete comes first, or the line would end up with its rows twice.
    deleteAllEzafatForRow();
    QSqlDatabase db = connection();
    // Takes every row of the saved table without filtering by line, so that table must hold just
    // the opened line's rows. The id is left out of the column list and is not carried over from
    // the copy.
    SqlRun::exec(db, QStringLiteral("INSERT INTO ") + ProformaStore::kLineAdditions
                         + QStringLiteral(" (id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type) "
                                          "SELECT id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type FROM ")
                         + ProformaStore::kSavedAdditions);
}

void Tpishfa::keepLineAdditions()
{
    QSqlDatabase db = connection();
    // Without the saved table the method stops before fillAllEzafatWithPrevious, which would
    // otherwise delete the line's rows with no copy to restore.
    WorkingTable *saved = workingTable(QStringLiteral("Save_TmpAvarez_satri_pishf"), LineLevies::columns());
    if (!saved)
        return;
    saved->insert(QStringLiteral("SELECT id, id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type FROM ") + ProformaStore::kLineAdditions
                      + QStringLiteral(" WHERE id_radif = ?"),
                  {getIdRadif()});
    fillAllEzafatWithPrevious();
}

void Tpishfa::dropKeptAdditions()
{
    if (WorkingTable *saved = existingTable(QStringLiteral("Save_TmpAvarez_satri_pishf")))
        saved->drop();
}

void Tpishfa::btn_avarez_satri_daramadClick()
{
    focused = QStringLiteral("edt_ezafat_satri_daramad");
    const int id = getIdRadif();
    // The editor gets the base after the discount share. The recalculation that follows reapplies
    // percents to the same line's rows, lifts negative costs to 0 and refreshes the panel's box.
    LineLevies::editLine(*this, ProformaStore::kLineAdditions, id, CalcKhales_dara());
    CalcEzafatSatrBeSate_dara();
}

void Tpishfa::btn_avarez_satri_hazineClick()
{
    focused = QStringLiteral("edt_avarez_satri_hazine");
    const int id = getIdRadif();
    LineLevies::editLine(*this, ProformaStore::kLineAdditions, id, CalcKhales_hazine());
    CalcEzafatSatrBeSate_hazine();
}

// ---- Discount and levy boxes ----------------------------------------------------------------------

QString Tpishfa::regroup(const QString &text)
{
    // Keeps digits and the first point only, so signs, separators and letters vanish: "12.5.6"
    // becomes "12.56".
    QString kept;
    bool point = false;
    for (QChar c : TAmounts::ChangeNumberFarsiToEnglishStore(text)) {
        if (c.isDigit())
            kept += c;
        else if (c == QLatin1Char('.') && !point) {
            kept += c;
            point = true;
        }
    }
    // A text ending in a point goes back ungrouped, as its decimals may still be typed.
    if (kept.isEmpty() || kept.endsWith(QLatin1Char('.')))
        return kept;
    return TAmounts::vel1(kept);
}

void Tpishfa::TakhfifCost_edtChange() { TakhfifCost_edt = regroup(TakhfifCost_edt); }

void Tpishfa::edtavarezChange() { edtavarez = regroup(edtavarez); }

void Tpishfa::TakhfifCost_edtExit()
{
    mohasebetakhfif();
    if (TakhfifCost_edt.trimmed().isEmpty())
        TakhfifCost_edt = QStringLiteral("0");
    if (Label1.trimmed().isEmpty())
        Label1 = QStringLiteral("0");
    test_save = false;
    // Needed again after the box may have turned from empty to "0": the snapshot of the first run
    // holds the old text and would no longer match.
    mohasebetakhfif();
}

void Tpishfa::edtavarezExit()
{
    // Normalised before the totals run, so one run is enough and its snapshot already holds the
    // final text.
    edtavarez = edtavarez.trimmed().isEmpty() ? QStringLiteral("0") : Tpishfa::grouped(grid(edtavarez));
    test_save = false;
    mohasebetakhfif();
}

void Tpishfa::takhfifExit()
{
    // Replaces whatever was typed in takhfif with the sum of the lines' percent discounts, so this
    // box cannot be set by hand.
    mohasebetakhfif();
    if (takhfif.trimmed().isEmpty())
        takhfif = QStringLiteral("0");
    if (Label1.trimmed().isEmpty())
        Label1 = QStringLiteral("0");
}

void Tpishfa::TakhfifCost_edtF9()
{
    // The number in the box is read as a percent and replaced by the amount it stands for; zero or
    // less leaves the box alone.
    const Money v = amountDiscount();
    if (!(v > Money()))
        return;
    // v percent of G - P, kept to two decimals: Round((G - P) × v × 100) / 10000.
    const Money base = gross() - percentDiscounts();
    // With 20000 left after the percent discounts, 5 becomes 1000. A result that cannot be
    // computed becomes 0.
    TakhfifCost_edt = Tpishfa::grouped(base.percent(v, Money::Rounding::HalfEven, 2).value_or(Money()));
    test_save = false;
    mohasebetakhfif();
}

void Tpishfa::edtavarezF9()
{
    const Money v = documentLevy();
    if (!(v > Money()))
        return;
    // The levy percent applies after the document discount as well: from 20000 less 1000, 9
    // percent gives 1710.
    const Money base = gross() - percentDiscounts() - amountDiscount();
    edtavarez = Tpishfa::grouped(base.percent(v, Money::Rounding::HalfEven, 2).value_or(Money()));
    test_save = false;
    mohasebetakhfif();
}
