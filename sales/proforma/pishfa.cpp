// The pro-forma form's life: showing, the list, new, edit, review, load, save, cancel, delete.
#include "sales/proforma/pishfa.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/values/SolarCalendar.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/dataAudit.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "sales/additions/AdditionRules.h"
#include "sales/marketers/Visitors.h"
#include "sales/proforma/ProformaCodes.h"
#include "sales/proforma/ProformaStore.h"
#include "sales/proforma/list_pishf.h"

#include <QSqlQuery>


// Set by the constructor, so it names the form built last. As a QPointer it turns null when that
// form is destroyed, and code that reaches the pro-forma through it must test it first.
QPointer<Tpishfa> pishfa;

// The text Label2 shows until a number is given. It does not parse as an integer, so number()
// returns 0 for it, and Save_kharid takes that 0 as the sign of a new pro-forma.
const QString Tpishfa::kUnsaved = QStringLiteral("ثبت نشده");

// The line editor gets this form twice: as the reference it works on, and as its QObject parent,
// so Qt deletes it with the form. The working tables for the lines and the per-line rows are set
// up here, before the first showing.
Tpishfa::Tpishfa(QObject *parent) : TDocumentController(parent)
{
    pishfa = this;
    watchWorkingTables();
    takeSettings({proforma::kSetting308Currency, proforma::kSetting315Diameter, proforma::kSetting33SaleWarehouse, proforma::kSetting341PurchaseWarehouse,
                  proforma::kSetting413FourDecimals, proforma::kSetting495DefaultWarehouse, proforma::kSetting515SimilarBarcodes, proforma::kSetting563Decimals,
                  proforma::kSetting591SecondDatabase, proforma::kSetting613Visitors, proforma::kSetting629VisitorKind, proforma::kSetting674PurchaseLineLevies,
                  proforma::kSetting675PurchaseLineLeviesAuto, proforma::kSetting676SaleLineAdditions, proforma::kSetting677SaleLineAdditionsAuto,
                  proforma::kSetting87NoRepeatedPurchaseGoods, proforma::kSetting597PaymentPanel, proforma::kSetting407CashBoxDetail2});
    resetPISHlist();
    visitorsForm();
    list_pishf_ = new Tlist_pishf(*this, this);
    CreateAvarezKharid_satri_barg_kharid();
    CreateDefultAvarez_satri_barg_kharid();
    edit_date = TDates::datetoshams(false, Clock::today());
}

Tpishfa::~Tpishfa() = default;

// The visitors' form is built on first use and then reused. Vizitors_FRM is set again on each
// call, not only when the form is built, so it points at this pro-forma's own instance after any
// call.
TVizitors_FRM &Tpishfa::visitorsForm()
{
    if (!visitors_)
        visitors_ = new TVizitors_FRM(this);
    Vizitors_FRM = visitors_;
    return *visitors_;
}

void Tpishfa::resetPISHlist() { workingTable(QStringLiteral("PISHlist"), ProformaStore::linesColumns()); }

QString Tpishfa::grouped(Money m) { return TAmounts::vel1(m.toString()); }

// The stored number as Label2 shows it, or 0 when the text is not a whole number, as with
// kUnsaved. Label2 is the only place the number is kept, so it must be filled before anything that
// calls this.
int Tpishfa::number() const
{
    bool ok = false;
    const int n = Label2.trimmed().toInt(&ok);
    return ok ? n : 0;
}

Money Tpishfa::grid(const QString &text) const { return AdditionRules::amount(text); }

// Tells the text and marks the step as failed. The result is always false, so a check can end with
// "return refuse(...)". An empty control leaves the focus where it was.
bool Tpishfa::refuse(const QString &text, int kind, const QString &control)
{
    tell(text, kind);
    if (!control.isEmpty())
        focused = control;
    error = true;
    return false;
}

// ---- Showing and the list -----------------------------------------------------------------------

void Tpishfa::FormShow()
{
    // While this is false TabControl1Change only sets Ftype and returns. The list is therefore not
    // read until the rights and the shown fields below are in place.
    showfilter = false;
    // Only the first showing fills the range with today. Later showings keep the dates the user
    // left.
    if (d1.isEmpty())
        d1 = d2 = solar::today();
    setEnabled(QStringLiteral("TakhfifCost_edt"), Permissions::allowed(proforma::kFlag568AmountDiscount));
    setEnabled(QStringLiteral("edit_date"), Permissions::allowed(proforma::kFlag528ChangeDate));
    setEnabled(QStringLiteral("BitBtn6"), Permissions::allowed(proforma::kFlag333New));
    setEnabled(QStringLiteral("BitBtn7"), Permissions::allowed(proforma::kFlag334Edit));
    setEnabled(QStringLiteral("BitBtn10"), Permissions::allowed(proforma::kFlag335Delete));
    const bool second = Permissions::allowed(proforma::kFlag744SecondNumber);
    setShown(QStringLiteral("num2_edt"), second);
    const int trade = session().SoftwareType;
    // In trades 3, 4 and 8 the percent discount stays hidden whatever the user's right; in the
    // other trades flag 618 decides.
    setShown(QStringLiteral("takhfif"), trade != 3 && trade != 4 && trade != 8 && Permissions::allowed(proforma::kFlag618PercentDiscount));
    setShown(QStringLiteral("btnCopypishfactor"), Permissions::allowed(proforma::kFlag1431Copy));
    showfilter = true;
    TabControl1Change();
    // Runs after the normal load because it replaces the search, the tabs and the list with those
    // of the requested pro-forma. A number that is not found leaves the list just loaded.
    if (!OpenFactNo.trimmed().isEmpty())
        GoPishFactFororshNumberForce(OpenFactNo);
    focused = QStringLiteral("DBGrid1");
}

void Tpishfa::TabControl1Change()
{
    // Ftype is set even when the load is held back, since isSale(), kind() and noteMode() are
    // asked right after. Tab 1 is the purchase, any other value the sale.
    Ftype = TabControl1 == 1 ? IsPISH_kh : IsPISH_f;
    if (!showfilter)
        return;
    applyKind();
    loadList();
}

// Fits the tabs, captions and buttons to the kind and the note mode. It must run after Ftype
// changes and before the list is read, because listWhere reads FactID_Tab by the meaning these
// tabs give it.
void Tpishfa::applyKind()
{
    if (noteMode())
        FactID_TabItems = {QStringLiteral("ثبت شده"), isSale() ? QStringLiteral("ثبت حواله شده") : QStringLiteral("ثبت رسید شده"),
                           QStringLiteral("تبديل فاکتور شده"), QStringLiteral("کليه")};
    else
        FactID_TabItems = {QStringLiteral("ثبت شده"), QStringLiteral("تبديل شده"), QStringLiteral("کليه")};
    // Note mode has four tabs, otherwise there are three. A tab of 3 ("کليه") carried over from
    // note mode becomes 2, which is "کليه" in the shorter set, so the index stays within the
    // items.
    FactID_Tab = std::clamp(FactID_Tab, 0, int(FactID_TabItems.size()) - 1);
    captions_[QStringLiteral("btnConvertTohavale")] = isSale() ? QStringLiteral("تبدیل به حواله") : QStringLiteral("تبدیل به رسید");
    setShown(QStringLiteral("btnConvertTohavale"), noteMode());
    Label8 = isSale() ? QStringLiteral("پيش فاکتور فروش") : QStringLiteral("پيش فاکتور خريد");
    captions_[QStringLiteral("BitBtn3")] = isSale() ? QStringLiteral("F8 تبديل به فاكتور فروش") : QStringLiteral("F8 تبديل به فاكتور خريد");
    setShown(QStringLiteral("daryaft_btn"), isSale());
    setShown(QStringLiteral("pardakht_btn"), !isSale() && Permissions::allowed(proforma::kFlag1288Payment));
    // The visitors: a sale with setting 613; one in the header, or any number by setting 629.
    setShown(QStringLiteral("visitor_pnl"), isSale() && settingOn(proforma::kSetting613Visitors));
    const bool several = settingOn(proforma::kSetting629VisitorKind) || !isSale();
    setShown(QStringLiteral("Vizitor_CHX"), !several);
    setShown(QStringLiteral("btnVizitors"), several);
    Vizitor_CHXClick();
}

// Each kind has its own right. The answer decides the set of tabs, the conditions in listWhere and
// the counts joined in readListRows, so all three must ask this same method.
bool Tpishfa::noteMode() const
{
    return isSale() ? Permissions::allowed(kFlag1430ProformasConvertToTransferStore)
                    : Permissions::allowed(kFlag1548ProformasConvertToReceiptStore);
}

// Reloads and stays on the same pro-forma. The number is passed by value since loadList clears the
// rows; with no current row 0 is passed, and locateListRow then falls back to the last row.
void Tpishfa::SetListFilter() { loadList(currentRow() ? currentRow()->Codlp : 0); }

// Tests the three pairs together, whichever one is shown; equal ends pass, so a pair of "0" and
// "0" is right. On a wrong range it tells the user and moves the focus to the upper field of the
// range chosen in ComboBox2.
bool Tpishfa::chekrange()
{
    // Thousands separators are dropped before the comparison: "1,250" is read as 1250. Empty or
    // non-numeric text counts as 0.
    const auto whole = [](const QString &t) { return QString(t).remove(QLatin1Char(',')).trimmed().toLongLong(); };
    QString to;
    if (whole(numsanad2) < whole(numsanad))
        to = QStringLiteral("numsanad2");
    else if (whole(g2) < whole(g1))
        to = QStringLiteral("g2");
    else if (d2 < d1)
        to = QStringLiteral("d2");
    if (to.isEmpty())
        return true;
    tell(QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد"), 1);
    static const char *toFields[] = {"d2", "g2", "numsanad2", "ExEdit1"};
    focused = QString::fromLatin1(toFields[std::clamp(ComboBox2, 0, 3)]);
    return false;
}

void Tpishfa::CheckBox1Click()
{
    // Switching the range on starts with the dates. Switching it off keeps the choice, but
    // listWhere then ignores it; both ways end in ComboBox2Change, which reloads the list.
    if (CheckBox1)
        ComboBox2 = 0;
    ComboBox2Change();
}

void Tpishfa::CheckBox2Click()
{
    if (!CheckBox2)
        Edit1.clear();
    SetListFilter();
}

void Tpishfa::ComboBox1Change()
{
    // listWhere has four search fields, 0 to 3. Entry 4 goes back to the search by number.
    if (ComboBox1 == 4)
        ComboBox1 = 0;
    // Text typed for one field would be searched in another, for instance a name among the
    // numbers, so the box is emptied before the reload.
    Edit1.clear();
    SetListFilter();
}

void Tpishfa::ComboBox2Change()
{
    // The hidden pairs hold today and "0", so the range check passes on them.
    if (ComboBox2 != 0)
        d1 = d2 = solar::today();
    if (ComboBox2 != 1)
        g1 = g2 = QStringLiteral("0");
    if (ComboBox2 != 2)
        numsanad = numsanad2 = QStringLiteral("0");
    if (ComboBox2 != 3)
        ExEdit1.clear(), ExEdit1Name.clear();
    SetListFilter();
}

void Tpishfa::ExEdit1Exit()
{
    ExEdit1Name.clear();
    if (!ExEdit1.trimmed().isEmpty()) {
        const int group = ExEdit1.trimmed().toInt();
        QSqlDatabase db = connection();
        // The name is looked up only for a positive code. An invalid result means there is no such
        // group, which is told below; zero, negative or non-numeric text is cleared without a
        // message.
        const QVariant name = group > 0 ? SqlRun::scalar(db, QStringLiteral("SELECT name FROM gsh WHERE code = ?"), {group}) : QVariant();
        if (group <= 0) {
            ExEdit1.clear();
        } else if (!name.isValid()) {
            tell(QStringLiteral("گروهي با اين کد وجود ندارد"), 1);
            ExEdit1.clear();
            focused = QStringLiteral("ExEdit1");
        } else {
            ExEdit1Name = name.toString();
        }
    }
    // Reached in every case. When the box was cleared, listWhere adds no group condition and the
    // list shows all groups.
    SetListFilter();
}

// Reads the current pro-forma's lines from the database on each call. A positive codekala is a
// goods code; a negative one is the negated code of an l_dar row in kind 0 or of a hazen row
// otherwise, so -12 is shown as "12  : " and that row's description.
QList<Tpishfa::ListLine> Tpishfa::DBGrid2() const
{
    QList<ListLine> lines;
    const ListRow *r = currentRow();
    if (!r)
        return lines;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // With this policy Qt hands numeric columns over as text instead of doubles, so prices and
    // line totals reach Money without binary rounding. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A purchase's received quantity is what its receipt notes took of the line.
    SqlRun::exec(q,
                 QStringLiteral("SELECT CASE WHEN p.codekala > 0 THEN CASE WHEN ? THEN p.codekala || '  : ' ELSE '' END || COALESCE(k.name, '') "
                                "  ELSE (-p.codekala) || '  : ' || COALESCE(CASE WHEN ? = 0 THEN d.sharh ELSE h.sharh END, '') END "
                                "  || CASE WHEN COALESCE(p.sharh, '') <> '' THEN '-' || p.sharh ELSE '' END, "
                                "COALESCE(p.meg, 0), CASE WHEN ? = 1 AND p.codekala > 0 THEN COALESCE((SELECT sum(r.meg1) FROM anbarreceiptdetail r "
                                "  WHERE r.pishkhid = p.codlp_ AND r.pishkhradif = p.radif), 0) ELSE p.havale_meg END, "
                                "p.factor_meg, p.code_factor, COALESCE(p.gey, 0), COALESCE(p.takh, 0), round(COALESCE(p.meg, 0)::numeric * COALESCE(p.gey, 0)) "
                                "FROM pishf p LEFT JOIN kala k ON p.codekala > 0 AND k.code = p.codekala "
                                "LEFT JOIN l_dar d ON p.codekala < 0 AND d.code = -p.codekala "
                                "LEFT JOIN hazen h ON p.codekala < 0 AND h.code = -p.codekala "
                                "WHERE p.codlp_ = ? ORDER BY p.num"),
                 {Permissions::allowed(proforma::kFlag1245ShowGoodsCode), kind(), kind(), r->Codlp});
    // ListLine's order differs from the SELECT's: the discount (column 6) goes in before the
    // factor code (column 4) and the price (column 5). A change to the SELECT must be followed
    // here by index.
    while (q.next())
        lines << ListLine{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(6).toDouble(),
                          q.value(4).toString(), SqlValues::moneyOrZero(q.value(5)), SqlValues::moneyOrZero(q.value(7))};
    return lines;
}

// Builds the condition and its values side by side. The placeholders are positional, so each value
// must be added in the order of its "?", and a caller may only append after both. It can also
// speak: a wrong range is told by chekrange, and the list is then read without it.
QString Tpishfa::listWhere(QVariantList &binds)
{
    QString where = QStringLiteral("l.va = ?");
    binds << kind();
    // 1: the search, a value of the condition.
    const QString text = Edit1.trimmed();
    if (CheckBox2 && !text.isEmpty()) {
        // The number must match whole, so "12" finds only 12. The three text fields match any
        // part, without regard to case. The typed text is bound as a value and never becomes part
        // of the SQL.
        static const char *fields[] = {"l.codlp::text = ?", "s.namemo ILIKE '%' || ? || '%'", "COALESCE(l.sharhlp, '') ILIKE '%' || ? || '%'",
                                       "COALESCE(l.tavasot, '') ILIKE '%' || ? || '%'"};
        where += QStringLiteral(" AND ") + QString::fromLatin1(fields[std::clamp(ComboBox1, 0, 3)]);
        binds << text;
    }
    // 3: the status tab.
    if (noteMode()) {
        // The tabs overlap. A sale line of 10 with 4 on notes and 1 billed has 6 unnoted, 3 noted
        // but unbilled and 1 billed, so its pro-forma appears under all three. Tab 3 adds no
        // condition.
        static const char *tabs[] = {"s.havaleok > 0", "s.havaledar > 0 AND s.notfactordar > 0", "s.havaledar > 0 AND s.factordar > 0"};
        if (FactID_Tab >= 0 && FactID_Tab < 3)
            where += QStringLiteral(" AND ") + QString::fromLatin1(tabs[FactID_Tab]);
    } else if (FactID_Tab == 0) {
        where += QStringLiteral(" AND COALESCE(l.factid, 0) = 0");
    } else if (FactID_Tab == 1) {
        where += QStringLiteral(" AND COALESCE(l.factid, 0) > 0");
    }
    // 4: the range, when it is right.
    if (CheckBox1 && chekrange()) {
        // The same reading as in chekrange, so the values bound here are the ones that passed the
        // check.
        const auto whole = [](const QString &t) { return QString(t).remove(QLatin1Char(',')).trimmed().toLongLong(); };
        switch (ComboBox2) {
        case 0:
            where += QStringLiteral(" AND COALESCE(l.datelp, '') BETWEEN ? AND ?");
            // The dates are compared as text. A pro-forma without a date counts as an empty text,
            // which sorts before any date, so it falls out of the range.
            binds << d1 << d2;
            break;
        case 1:
            where += QStringLiteral(" AND COALESCE(l.mablp, 0) BETWEEN ?::numeric AND ?::numeric");
            binds << whole(g1) << whole(g2);
            break;
        case 2:
            where += QStringLiteral(" AND l.codlp BETWEEN ? AND ?");
            binds << whole(numsanad) << whole(numsanad2);
            break;
        case 3:
            // An empty group box adds neither the condition nor a value; the list is then not
            // limited by group.
            if (!ExEdit1.trimmed().isEmpty()) {
                where += QStringLiteral(" AND n.gcod = ?");
                binds << ExEdit1.trimmed().toInt();
            }
            break;
        }
    }
    return where;
}

// Appends the matching rows to out and leaves emptying it to the caller. The full list and the
// single refreshed row share this one SELECT, so both carry the same columns. For a purchase the
// counts come from its receipt rows: one such row is enough to take it off the first note tab.
void Tpishfa::readListRows(const QString &where, const QVariantList &binds, QList<ListRow> &out)
{
    QSqlDatabase db = connection();
    // The goods lines' four counts in one pass over each pro-forma's lines, for the note tabs.
    static const QString noteCounts = QStringLiteral(
        "CROSS JOIN LATERAL (SELECT count(*) FILTER (WHERE p.meg - p.havale_meg > 0) AS unnoted, "
        "  count(*) FILTER (WHERE p.havale_meg > 0) AS noted, "
        "  count(*) FILTER (WHERE p.havale_meg - p.factor_meg > 0) AS unbilled, "
        "  count(*) FILTER (WHERE p.factor_meg > 0) AS billed "
        "  FROM pishf p WHERE p.codlp_ = l.codlp AND p.codekala > 0) c "
        "CROSS JOIN LATERAL (SELECT COALESCE(n.fname, ' ') || ' ' || COALESCE(n.name, '') AS namemo, "
        "  CASE WHEN l.va = 0 THEN c.unnoted "
        "  ELSE CASE WHEN EXISTS (SELECT 1 FROM anbarreceiptdetail r WHERE r.pishkhid = l.codlp) THEN 0 ELSE 1 END "
        "  END AS havaleok, "
        "  CASE WHEN l.va = 0 THEN c.noted "
        "  ELSE (SELECT count(*) FROM anbarreceiptdetail r WHERE r.pishkhid = l.codlp) END AS havaledar, "
        "  CASE WHEN l.va = 0 THEN c.unbilled ELSE 1 END AS notfactordar, "
        "  c.billed AS factordar) s ");
    QSqlQuery q(db);
    // Both parts go into one arg() call, which fills %1 and %2 in a single pass. Chained calls
    // would scan the inserted condition again, and that condition has percent signs of its own.
    // The join must supply s.namemo in both forms, since the SELECT and the name search use it.
    SqlRun::exec(q,
                 QStringLiteral("SELECT l.codlp, COALESCE(l.codnlp, 0), trim(COALESCE(n.name, '') || ' ' || COALESCE(n.fname, '')), "
                                "COALESCE(l.datelp, ''), l.mablp, COALESCE(l.sharhlp, ''), COALESCE(l.numfact2, 0), "
                                "COALESCE(l.factid, 0), COALESCE(l.numfactorremote, 0), COALESCE(l.visitor, 0), COALESCE(l.vtaf2, 0), "
                                "l.mabvisit, COALESCE(l.tavasot, ''), l.takhfif, l.avarez, COALESCE(l.arzy, 0), s.namemo "
                                "FROM l_pishf l LEFT JOIN name_mo n ON n.code = l.codnlp %2"
                                "WHERE %1 ORDER BY l.codlp")
                     .arg(where, noteMode() ? noteCounts
                                            // Only the note tabs filter on the counts: the others read no lines.
                                            : QStringLiteral("CROSS JOIN LATERAL (SELECT COALESCE(n.fname, ' ') || ' ' "
                                                             "|| COALESCE(n.name, '') AS namemo) s ")),
                 binds);
    while (q.next()) {
        ListRow r;
        r.Codlp = q.value(0).toInt();
        r.Codnlp = q.value(1).toInt();
        r.name = q.value(2).toString();
        r.Datelp = q.value(3).toString();
        r.Mablp = SqlValues::moneyOrZero(q.value(4));
        r.Sharhlp = q.value(5).toString();
        r.Numfact2 = q.value(6).toInt();
        r.FactID = q.value(7).toInt();
        r.NumFactorRemote = q.value(8).toInt();
        r.visitor = q.value(9).toInt();
        r.vtaf2 = q.value(10).toInt();
        r.mabvisit = SqlValues::moneyOrZero(q.value(11));
        r.tavasot = q.value(12).toString();
        r.takhfif = SqlValues::moneyOrZero(q.value(13));
        r.avarez = SqlValues::moneyOrZero(q.value(14));
        r.Arzy = q.value(15).toDouble();
        r.namemo = q.value(16).toString();
        out << r;
    }
}

// Clearing the rows ends the life of any pointer taken from currentRow(). Whoever needs the
// pro-forma afterwards must copy its number first.
void Tpishfa::loadList(int locate)
{
    rows.clear();
    QVariantList binds;
    const QString where = listWhere(binds);
    readListRows(where, binds, rows);
    locateListRow(locate);
}

// Reads one pro-forma again under the list's present conditions. If it no longer meets them, for
// instance because its date left the range, it disappears from the list.
void Tpishfa::refreshListRow(int codlp)
{
    QVariantList binds;
    const QString where = listWhere(binds) + QStringLiteral(" AND l.codlp = ?");
    // The added "?" stands last in the condition, so the number must be bound after everything
    // listWhere bound.
    binds << codlp;
    QList<ListRow> one;
    readListRows(where, binds, one);
    // The old copy goes first, so an edited pro-forma is not listed twice. It also goes when the
    // query found nothing.
    rows.removeIf([codlp](const ListRow &r) { return r.Codlp == codlp; });
    if (!one.isEmpty()) {
        // In the list's order, by number.
        const auto at = std::lower_bound(rows.begin(), rows.end(), codlp, [](const ListRow &r, int n) { return r.Codlp < n; });
        rows.insert(at, one.first());
    }
    locateListRow(codlp);
}

void Tpishfa::locateListRow(int locate)
{
    // The last row is the fallback when the number is not found. For an empty list this gives -1,
    // which currentRow() turns into null.
    current = int(rows.size()) - 1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].Codlp == locate)
            current = i;
    // 5 to 7: edit, delete and conversion on the first status tab only.
    setEnabled(QStringLiteral("BitBtn7"), FactID_Tab == 0 && Permissions::allowed(proforma::kFlag334Edit));
    setEnabled(QStringLiteral("BitBtn10"), FactID_Tab == 0 && Permissions::allowed(proforma::kFlag335Delete));
    setEnabled(QStringLiteral("BitBtn3"), FactID_Tab == 0 && Permissions::allowed(proforma::kFlag346Convert) && !noteMode());
}

// Null when nothing is selected. The pointer leads into rows and holds only until rows is next
// changed.
const Tpishfa::ListRow *Tpishfa::currentRow() const
{
    return current >= 0 && current < rows.size() ? &rows[current] : nullptr;
}

void Tpishfa::GoPishFactFororshNumberForce(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return;
    QSqlDatabase db = connection();
    const QVariant kindOf = SqlRun::scalar(db, QStringLiteral("SELECT va FROM l_pishf WHERE codlp = ?"), {n});
    // An unknown number ends here, before the filters are touched, so the user's view stays as it
    // was.
    if (!kindOf.isValid())
        return;
    showList();
    // The person's pro-formas under every status, found by the person's name.
    CheckBox1 = false;
    // The fields are set directly and not through their click handlers, since ComboBox1Change
    // would clear Edit1 and each handler would load the list again. One loadList at the end does
    // the work.
    CheckBox2 = true;
    ComboBox1 = 1;
    // The name is joined in the same order as namemo, so the search can find it. Without a person
    // the text is empty after trimming, and listWhere then applies no search.
    Edit1 = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(n.fname, ' ') || ' ' || COALESCE(n.name, '') FROM l_pishf l "
                                              "LEFT JOIN name_mo n ON n.code = l.codnlp WHERE l.codlp = ?"),
                           {n})
                .toString()
                .trimmed();
    TabControl1 = kindOf.toInt();
    Ftype = TabControl1 == 1 ? IsPISH_kh : IsPISH_f;
    applyKind();
    // The last tab is "کليه" in both sets. It can be chosen only after applyKind, which decides
    // how many tabs there are.
    FactID_Tab = int(FactID_TabItems.size()) - 1;
    loadList(n);
}

void Tpishfa::showEntry()
{
    listShown = false;
    focused = QStringLiteral("cod_n");
}

void Tpishfa::showList()
{
    listShown = true;
    // enabled() blocks Panel1 and entryBar as long as a line panel is named here. Left set, it
    // would lock the next entry.
    openedLineKind_.clear();
    focused = QStringLiteral("DBGrid1");
}

// ---- New, edit, review, load ----------------------------------------------------------------------

void Tpishfa::clearkha()
{
    setShown(QStringLiteral("daryaft_btn"), isSale());
    setShown(QStringLiteral("pardakht_btn"), !isSale() && Permissions::allowed(proforma::kFlag1288Payment));
    Label8 = isSale() ? QStringLiteral("پيش فاکتور فروش") : QStringLiteral("پيش فاکتور خريد");
    for (QString *t : {&sharh, &cod_n, &n_dar, &edittel, &editadress, &Label3})
        t->clear();
    for (QString *t : {&takhfif, &TakhfifCost_edt, &edtavarez, &Label9, &Label7, &Label1})
        *t = QStringLiteral("0");
    // From here number() gives 0, so a save stores a new pro-forma. gotokh puts the stored number
    // back when an existing one is opened.
    Label2 = kUnsaved;
    tavasot.clear();
    FillTavasotList();
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("DELETE FROM ") + ProformaStore::kLines);
    currentLine = 0;
    Arzy = 0;
    l_geyX = 1;
    // A second number is proposed only where its box is shown; otherwise it stays empty and
    // Save_kharid stores 0.
    num2_edt = shown(QStringLiteral("num2_edt")) ? QString::number(ProformaStore::nextSecondNumber(db)) : QString();
    edit_date = TDates::datetoshams(false, Clock::today());
    focused = QStringLiteral("cod_n");
    // An entry just cleared holds nothing to lose, so BitBtn5Click leaves it without asking.
    test_save = true;
}

void Tpishfa::BitBtn6Click()
{
    // F2 reaches this directly from FormKeyDown, without regard to the button, so the right and
    // the read-only fiscal year are tested here as well.
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn6")))
        return;
    va = true;
    // A review sets this and nothing resets it on leaving. Left true, it would keep BitBtn2
    // disabled and the new pro-forma could not be saved.
    readOnlyReview = false;
    clearkha();
    test_save = true;
    showEntry();
    Label3.clear();
    Label29 = isSale() ? QStringLiteral("مبلغ دریافتی") : QStringLiteral("مبلغ پرداختی");
    prepareVisitors(false);
    SpeedButton4Caption = isSale() ? QStringLiteral("درامد") : QStringLiteral("هزينه");
    SpeedButton4Tag = isSale() ? 1 : 2;
    arzy = settingOn(proforma::kSetting308Currency);
    setShown(QStringLiteral("arzy"), arzy);
    prepareLineAdditions(false);
    // Both settings of the kind are needed: 676 and 677 for a sale, 674 and 675 for a purchase. It
    // follows prepareLineAdditions, which rebuilds the tables of the per-line rows.
    ch_avarez_satri = isSale() ? settingOn(proforma::kSetting676SaleLineAdditions) && settingOn(proforma::kSetting677SaleLineAdditionsAuto)
                               : settingOn(proforma::kSetting674PurchaseLineLevies) && settingOn(proforma::kSetting675PurchaseLineLeviesAuto);
    mohasebetakhfif();
    focused = QStringLiteral("cod_n");
}

void Tpishfa::prepareVisitors(bool load)
{
    const ListRow *row = load ? currentRow() : nullptr;
    // A stored sale keeps its own form whatever setting 629 says: a positive visitor is one person
    // in the header, a negative one a list. The setting decides only for a new pro-forma or one
    // stored with 0.
    const bool several = settingOn(proforma::kSetting629VisitorKind) || !isSale();
    Vizitor_EDT.clear();
    Vizitor_LBL1.clear();
    DarsadVisitor_EDT.clear();
    Vtaf2_edt.clear();
    Vizitor_CHX = false;
    if (!isSale()) {
        setShown(QStringLiteral("Vizitor_CHX"), false);
        setShown(QStringLiteral("btnVizitors"), false);
    } else if (row && row->visitor > 0) {
        setShown(QStringLiteral("Vizitor_CHX"), true);
        setShown(QStringLiteral("btnVizitors"), false);
        Vizitor_CHX = true;
        Vizitor_EDT = QString::number(row->visitor);
    } else if ((row && row->visitor < 0) || several) {
        // A new pro-forma starts with an empty list: no stored document has number -1.
        visitorsForm().CreateTmpVisitors(row ? row->Codlp : -1, QStringLiteral("pf"), edit_date);
        setShown(QStringLiteral("Vizitor_CHX"), false);
        setShown(QStringLiteral("btnVizitors"), true);
    } else {
        setShown(QStringLiteral("Vizitor_CHX"), true);
        setShown(QStringLiteral("btnVizitors"), false);
    }
    // The detail and the amount come from the stored row of a sale. Zeros stay as empty boxes.
    if (row && isSale()) {
        if (row->vtaf2 > 0)
            Vtaf2_edt = QString::number(row->vtaf2);
        if (!row->mabvisit.isZero())
            DarsadVisitor_EDT = Tpishfa::grouped(row->mabvisit);
    }
    Vizitor_CHXClick();
    if (Vizitor_CHX && !Vizitor_EDT.isEmpty()) {
        // The stored code is put back after Vizitor_EDTExit, so the box holds it whatever that
        // check leaves there.
        const QString code = Vizitor_EDT;
        Vizitor_EDTExit();
        Vizitor_EDT = code;
    }
}

// Sets up the tables of the per-line rows and, for a stored pro-forma, copies its rows into them.
// The copy finds them by number(), so Label2 must already show the stored number.
void Tpishfa::prepareLineAdditions(bool load)
{
    CreateAvarezKharid_satri_barg_kharid();
    CreateDefultAvarez_satri_barg_kharid();
    if (!load)
        return;
    // A loaded pro-forma brings its own per-line rows, so the automatic additions that
    // BitBtn6Click may switch on for a new one start switched off.
    ch_avarez_satri = false;
    QSqlDatabase db = connection();
    SqlRun::exec(db,
                 QStringLiteral("INSERT INTO ") + ProformaStore::kLineAdditions
                     + QStringLiteral(" (id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type) "
                                      "SELECT id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type "
                                      "FROM pishf_ezafatsatri WHERE id_pishf = ? ORDER BY id_radif"),
                 {number()});
}

void Tpishfa::BitBtn7Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn7")))
        return;
    va = false;
    // The row is read again at the end, after clearkha and gotokh. Neither may reload the list, or
    // this pointer would be left dangling.
    const ListRow *row = currentRow();
    if (!row) {
        tell(ProformaStore::kNoProforma, 1);
        return;
    }
    QSqlDatabase db = connection();
    // One line with a quantity on a note is enough to refuse the edit. This is asked of the
    // database and not of the list, whose rows may be older.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM pishf WHERE codlp_ = ? AND havale_meg > 0 LIMIT 1"), {row->Codlp}).isValid()) {
        tell(QStringLiteral("برای این پیش فاکتور حواله ثبت شده است ! پیش فاکتور قابل تغییر نیست ."), 1);
        return;
    }
    if (row->NumFactorRemote > 0) {
        tell(QStringLiteral("فاکتور به صورت ریموت ثبت شده است و قابل اصلاح نیست ") + QString::number(row->NumFactorRemote), 1);
        return;
    }
    readOnlyReview = false;
    Label29 = isSale() ? QStringLiteral("مبلغ دریافتی") : QStringLiteral("مبلغ پرداختی");
    // The order matters: clearkha empties the header, the lines and the number, and gotokh then
    // fills them from the current row.
    clearkha();
    gotokh();
    SpeedButton4Caption = isSale() ? QStringLiteral("درامد") : QStringLiteral("هزينه");
    SpeedButton4Tag = isSale() ? 1 : 2;
    // Needs the number gotokh wrote to Label2; before that it would sum the payments of number 0.
    showLabel9();
    // When editing, the currency choice is shown whatever setting 308 says, and it follows what
    // the pro-forma was stored with.
    setShown(QStringLiteral("arzy"), true);
    arzy = row->Arzy != 0;
}

void Tpishfa::SpeedButton2Click()
{
    if (!enabled(QStringLiteral("SpeedButton2")))
        return;
    va = false;
    if (!currentRow()) {
        tell(ProformaStore::kNoProforma, 1);
        return;
    }
    Label29 = isSale() ? QStringLiteral("مبلغ دریافتی") : QStringLiteral("مبلغ پرداختی");
    clearkha();
    gotokh();
    SpeedButton4Caption = isSale() ? QStringLiteral("درامد") : QStringLiteral("هزينه");
    SpeedButton4Tag = isSale() ? 1 : 2;
    // Makes enabled() answer false for BitBtn2. F2 then saves nothing, and BitBtn5Click returns to
    // the list without offering to save.
    readOnlyReview = true;
}

// Sums what is already recorded against this number, from dar for a sale and par for a purchase.
// With no such rows the sum is 0.
void Tpishfa::showLabel9()
{
    const int n = number();
    QSqlDatabase db = connection();
    const Money paid = SqlValues::moneyOrZero(
        SqlRun::scalar(db,
                       isSale() ? QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM dar WHERE va = 'i' AND n_sanad = ?")
                                : QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM par WHERE va = 'p' AND n_sanad = ?"),
                       {n}));
    Label9 = Tpishfa::grouped(paid);
}

void Tpishfa::gotokh()
{
    const ListRow *row = currentRow();
    if (!row)
        return;
    sharh = row->Sharhlp;
    edit_date = row->Datelp;
    n_dar = row->name;
    cod_n = QString::number(row->Codnlp);
    cod_nExit();
    // cod_nExit may have set error for the stored person. Loading goes on regardless, so the mark
    // is cleared and does not pass for a refused entry.
    error = false;
    num2_edt = row->Numfact2 > 0 ? QString::number(row->Numfact2) : QString();
    Label1 = Tpishfa::grouped(row->Mablp);
    // Must come before prepareLineAdditions, which reads the number back from this label to find
    // the stored per-line rows.
    Label2 = QString::number(row->Codlp);
    prepareVisitors(true);
    tavasot = row->tavasot;
    edtavarez = Tpishfa::grouped(row->avarez);
    resetPISHlist();
    QSqlDatabase db = connection();
    SqlRun::exec(db,
                 QStringLiteral("INSERT INTO ") + ProformaStore::kLines
                     + QStringLiteral(" (meg2, kalacode, meg1, gey, comment, takhfif_dar, tol, arz, anbarcode, codearz, arzy) "
                                      "SELECT countkala, codekala, meg, gey, sharh, takh, tol, arz, codeanbar, codearz, arzy "
                                      "FROM pishf WHERE codlp_ = ? ORDER BY radif, num"),
                 {row->Codlp});
    currentLine = 0;
    // The per-line rows come back before the totals, so the first computation sees them.
    prepareLineAdditions(true);
    // The amount discount is not known yet, so the first computation runs with 0 and yields the
    // percent discounts the next step needs.
    TakhfifCost_edt = QStringLiteral("0");
    mohasebetakhfif();
    // The stored discount is the sum of the percent discounts and the amount discount, as
    // Save_kharid writes it. With 150 stored and 100 from the lines' percents, the box gets 50.
    // Without the subtraction each edit would count the percents again. The totals are then
    // computed once more with this amount.
    TakhfifCost_edt = Tpishfa::grouped(row->takhfif - percentDiscounts());
    test_save = true;
    showEntry();
    mohasebetakhfif();
}

// ---- Save ---------------------------------------------------------------------------------------

void Tpishfa::BitBtn2Click()
{
    error = false;
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn2")) || listShown)
        return;
    // F2 can arrive while the person box still has the focus, so its check is run here. It reports
    // a refusal through error, which is why error is cleared first.
    cod_nExit();
    if (error)
        return;
    Save_kharid();
}

// Checks the entry, gathers the header and hands it to the store. True means it is stored and the
// list is shown; on false the entry view stays open with what was typed, except a repeated second
// number, which is cleared.
bool Tpishfa::Save_kharid()
{
    error = false;
    if (!TDateChecks::test_date(edit_date, 0, true)) {
        error = true;
        focused = QStringLiteral("edit_date");
        return false;
    }
    if (cod_n.trimmed().isEmpty())
        return refuse(QStringLiteral("کد شخص مشخص نشده است"), 1, QStringLiteral("cod_n"));
    QSqlDatabase db = connection();
    // The totals recomputed, the lines counted with them, unless nothing they read changed since
    // they were last computed: none is refused before anything is stored.
    if (!totalsCurrent())
        mohasebetakhfif();
    if (linesCounted_ == 0)
        return refuse(QStringLiteral("مشخصات كالاها مشخص نشده است"), 1, QStringLiteral("List_DBG"));
    const bool secondShown = shown(QStringLiteral("num2_edt"));
    // A second number taken by another pro-forma is refused by the store, tested there on the
    // locked number.
    const int second = secondShown ? num2_edt.trimmed().toInt() : 0;

    ProformaStore::Header h;
    // 0 asks for a new pro-forma, anything else is the one being edited. The same field later
    // picks the event for the log, since saved.number is set in both cases.
    h.number = number();
    h.kind = kind();
    h.person = cod_n.trimmed().toInt();
    h.date = edit_date;
    h.description = sharh;
    h.agent = tavasot;
    h.gross = gross();
    // The two discounts are stored as one sum. gotokh takes them apart again by subtracting the
    // percent discounts, so a change here needs the matching change there.
    h.discount = percentDiscounts() + amountDiscount();
    h.levy = documentLevy();
    h.secondNumber = second;
    if (isSale() && shown(QStringLiteral("visitor_pnl")) && shown(QStringLiteral("Vizitor_CHX")) && Vizitor_CHX) {
        h.visitor = Vizitor_EDT.trimmed().toInt();
        h.visitorDetail2 = Vtaf2_edt.trimmed().toInt();
        h.visitorAmount = grid(DarsadVisitor_EDT);
    } else if (isSale() && shown(QStringLiteral("visitor_pnl")) && shown(QStringLiteral("btnVizitors"))) {
        // Marks that the visitors are kept as a list. prepareVisitors recognises such a pro-forma
        // by the negative value.
        h.visitor = -1000;
    }
    h.currencyLines = Arzy == 1;
    const ProformaStore::Saved saved = ProformaStore::save(db, h);
    if (saved.refusal == ProformaStore::kRepeatedSecondNumber) {
        // The refused number is emptied and its box gets the focus; the rest of the entry stays,
        // so the user can give another and save again.
        num2_edt.clear();
        return refuse(saved.refusal, 1, QStringLiteral("num2_edt"));
    }
    if (!saved.number) {
        // Nothing stored; the entry view keeps what was typed.
        error = true;
        tell(ProformaStore::kSaveFailed + (saved.error.isEmpty() ? QString() : QStringLiteral("\n") + saved.error), 1);
        return false;
    }
    TdataAudit().DaysEvent(isSale() ? (h.number ? proforma::kEventSaleEdited : proforma::kEventSaleNew)
                                    : (h.number ? proforma::kEventPurchaseEdited : proforma::kEventPurchaseNew),
                           saved.number);
    test_save = true;
    Label2 = QString::number(saved.number);
    // Only the saved pro-forma's row can have changed by this save.
    refreshListRow(saved.number);
    showList();
    return true;
}

// ---- Cancel and closing ---------------------------------------------------------------------------

void Tpishfa::BitBtn5Click()
{
    if (listShown)
        return;
    // Asks only when there is something to save and saving is possible. A review has BitBtn2
    // disabled and leaves without a question.
    if (enabled(QStringLiteral("BitBtn2")) && !test_save) {
        // Three buttons: yes 6, no 7, cancel 2.
        const int answer = ask(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), 3, 3, 1);
        // An answer of 0 counts as cancel, and the entry stays open.
        if (answer == 2 || answer == 0)
            return;
        if (answer == 6) {
            if (!Save_kharid()) {
                BitBtn2Click();
                if (!listShown)
                    return;
            }
        }
    }
    // showList forgets which panel is open, so the panel has to be closed before it.
    if (!openedLineKind_.isEmpty())
        closePanel(false);
    showList();
    test_save = true;
}

// Works in two steps: from the entry view it goes back to the list, and only from the list does it
// close the form.
void Tpishfa::BitBtn12Click()
{
    if (!listShown) {
        BitBtn5Click();
        return;
    }
    closed = true;
}

// Closing from the entry view is refused even when BitBtn5Click succeeds: the first attempt only
// returns to the list, the next one closes the form.
bool Tpishfa::FormCloseQuery()
{
    if (listShown)
        return true;
    BitBtn5Click();
    return false;
}

// One key does different things by view: F2 starts a new pro-forma on the list, confirms an open
// income or expense panel, and otherwise saves. The handlers are called without a look at the
// buttons, so a handler such as BitBtn7Click must test its own right.
void Tpishfa::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F2:
        if (listShown)
            BitBtn6Click();
        else if (openedLineKind_ == QLatin1String("income"))
            BitBtn4Click();
        else if (openedLineKind_ == QLatin1String("expense"))
            BitBtn13Click();
        else
            BitBtn2Click();
        break;
    case Qt::Key_F3:
        if (listShown)
            SpeedButton2Click();
        else if (openedLineKind_.isEmpty() && isSale())
            daryaft_btnClick();
        break;
    case Qt::Key_F4:
        if (listShown)
            BitBtn7Click();
        else if (openedLineKind_.isEmpty() && !isSale())
            pardakht_btnClick();
        break;
    case Qt::Key_F8:
        if (listShown)
            BitBtn3Click();
        break;
    case Qt::Key_F5:
        if (listShown)
            BitBtn10Click();
        break;
    case Qt::Key_F9:
        if (listShown)
            break;
        // The F9 calculation follows the focused box: the amount discount or the levy. From any
        // other place in the entry view it goes to the visitor's percent.
        if (focused == QLatin1String("TakhfifCost_edt"))
            TakhfifCost_edtF9();
        else if (focused == QLatin1String("edtavarez"))
            edtavarezF9();
        else
            VisitorPercentF9();
        break;
    case Qt::Key_Escape:
        // Escape first leaves an open line panel. Without one it acts as BitBtn12Click, going from
        // entry to list and from list to closing.
        if (openedLineKind_ == QLatin1String("income"))
            BitBtn8Click();
        else if (openedLineKind_ == QLatin1String("expense"))
            BitBtn11Click();
        else
            BitBtn12Click();
        break;
    default:
        break;
    }
}

// ---- Delete ---------------------------------------------------------------------------------------

void Tpishfa::BitBtn10Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn10")) || !listShown)
        return;
    const ListRow *row = currentRow();
    if (!row) {
        tell(ProformaStore::kNoProforma, 1);
        return;
    }
    // The number is copied because loadList below clears the rows that row points into.
    const int n = row->Codlp;
    QSqlDatabase db = connection();
    // The reasons against deleting are looked up before the question, so the user is not asked to
    // confirm something that would then be refused.
    const ProformaStore::Refusal refused = ProformaStore::deleteRefusal(db, n, kind());
    if (!refused.text.isEmpty()) {
        tell(refused.text, refused.plainDialog ? 2 : 1);
        return;
    }
    // Only the answer 1 deletes. Any other result, including a closed dialog, keeps the pro-forma.
    if (ask(QStringLiteral("آيا اين فاكتور حذف شود ؟"), 0, 2, 2) != 1)
        return;
    const int position = current;
    const ServiceOutcome removed = ProformaStore::remove(db, n, kind());
    if (!removed) {
        for (const Notice &notice : removed.notices)
            tell(notice.text, int(notice.kind));
        return;
    }
    test_save = true;
    TdataAudit().DaysEvent(isSale() ? proforma::kEventSaleDeleted : proforma::kEventPurchaseDeleted, n);
    loadList();
    // loadList ends on the last row, so the old place is restored and the row after the deleted
    // one moves into it. Deleting index 4 of five rows leaves four, and min(4, 3) selects the new
    // last row.
    if (!rows.isEmpty())
        current = std::min(position, int(rows.size()) - 1);
}

// ---- What the view shows ----------------------------------------------------------------------------

bool Tpishfa::shown(const QString &name) const
{
    // The names handled before the last line follow the form's state, so setShown has no effect on
    // them. The rest come from shown_, where a name never set counts as shown.
    if (name == QLatin1String("ComboBox1") || name == QLatin1String("Edit1"))
        return CheckBox2;
    if (name == QLatin1String("ComboBox2"))
        return CheckBox1;
    static const QHash<QString, int> rangeFields{{QStringLiteral("d1"), 0}, {QStringLiteral("d2"), 0}, {QStringLiteral("g1"), 1},
                                                 {QStringLiteral("g2"), 1}, {QStringLiteral("numsanad"), 2},
                                                 {QStringLiteral("numsanad2"), 2}, {QStringLiteral("ExEdit1"), 3},
                                                 {QStringLiteral("ExEdit1Name"), 3}};
    // At most one range is visible: its switch must be on and ComboBox2 must point at it. The
    // numbers here are the cases of the switch in listWhere.
    if (const auto it = rangeFields.find(name); it != rangeFields.end())
        return CheckBox1 && ComboBox2 == *it;
    if (name == QLatin1String("Panel8"))
        return listShown;
    if (name == QLatin1String("Panel1") || name == QLatin1String("entryBar"))
        return !listShown;
    if (name == QLatin1String("Panel21"))
        return openedLineKind_ == QLatin1String("income");
    if (name == QLatin1String("Panel25"))
        return openedLineKind_ == QLatin1String("expense");
    // The single visitor's fields need the check box both shown and ticked. When the visitors are
    // kept as a list the box is hidden, and these fields go with it.
    if (name == QLatin1String("Vizitor_LBL1") || name == QLatin1String("Vizitor_BTN") || name == QLatin1String("Vizitor_EDT")
        || name == QLatin1String("DarsadVisitor_EDT"))
        return shown(QStringLiteral("Vizitor_CHX")) && Vizitor_CHX;
    if (name == QLatin1String("Vtaf2_edt"))
        return shown(QStringLiteral("Vizitor_CHX")) && Vizitor_CHX && CurrentUser.Taf2Person;
    if (name == QLatin1String("lbl_takhfif_avarez_satri_daramad"))
        return !lbl_takhfif_avarez_satri_daramad.isEmpty();
    if (name == QLatin1String("lbl_takhfif_avarez_satri_hazie"))
        return !lbl_takhfif_avarez_satri_hazie.isEmpty();
    return shown_.value(name, true);
}

bool Tpishfa::enabled(const QString &name) const
{
    // An open line panel holds the rest of the entry view.
    if (!openedLineKind_.isEmpty() && (name == QLatin1String("Panel1") || name == QLatin1String("entryBar")))
        return false;
    // A review blocks saving without touching enabled_, so the button's own state returns as soon
    // as readOnlyReview is cleared.
    if (name == QLatin1String("BitBtn2"))
        return !readOnlyReview && enabled_.value(name, true);
    return enabled_.value(name, true);
}

// Picks the grid's columns by trade. Trades 3, 4 and 8 have length and width, but Ghotr appears
// only in 3 and 4 and also needs setting 315. Meg2 is shared by trade 1 and the sized trades. A
// column not named here is shown.
bool Tpishfa::lineColumnShown(const QString &column) const
{
    const int trade = session().SoftwareType;
    const bool sized = trade == 3 || trade == 4 || trade == 8;
    if (column == QLatin1String("tol") || column == QLatin1String("arz"))
        return sized;
    if (column == QLatin1String("Ghotr"))
        return (trade == 3 || trade == 4) && settingOn(proforma::kSetting315Diameter);
    if (column == QLatin1String("Meg2"))
        return trade == 1 || sized;
    if (column == QLatin1String("V2"))
        return trade == 1;
    if (column == QLatin1String("Avarez_Ezafat_satri"))
        return shown(QStringLiteral("edt_avarez_satri"));
    return true;
}
