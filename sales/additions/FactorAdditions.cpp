// The invoice's additions: the default set copied for the invoice, the dispatcher that every
// totals recomputation runs, the whole-invoice and the per-line computations, and the handlers
// of the additions field, its button and its check box. Each computation is a few set-wise
// statements over tmp_TmpEzafat and tmp_FactorDTL, never one per line.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "sales/additions/AdditionRules.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/additions/PerLineAdditions.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/factor.h"

#include <QSqlQuery>

namespace {

// The first two are written to the typ column and the other two to hesabtype, so they are data as
// much as labels: a changed spelling would no longer match rows already written.
const QString kAddTax = QStringLiteral("ماليات");
const QString kAddLevy = QStringLiteral("عوارض");
const QString kAddPerson = QStringLiteral("شخص");
const QString kAddIncome = QStringLiteral("درآمد");


}

// The editor is made on the first call and reused afterwards, while its query is set on each call.
void Tfactor::CreateEzafat()
{
    keptTable(QStringLiteral("TmpEzafat"), FactorTables::ezafat());
    if (!Ezafat_FRM)
        Ezafat_FRM = new TEzafat_FRM(AdditionsMembers::sales(), this);
    Ezafat_FRM->setQuery(QStringLiteral("select * from tmp_tmpezafat"));
}

// Copies the stored sales set from kol into TmpDefultEzafat, then turns each row's detail-2 id
// into its display code. With setting 305 off nothing is made.
void Tfactor::CreateDefultEzafat()
{
    if (!settingOn(305))
        return;
    if (!workingTable(QStringLiteral("TmpDefultEzafat"), FactorTables::defultEzafat()))
        return;
    QSqlDatabase db = connection();
    // A bag of 1 becomes the tax word and 2 the levy word; another value leaves typ null. cotafx
    // starts at 0 and is filled in by the updates at the end.
    SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_tmpdefultezafat (comment, bed, bes, codkol, cod_n, cotafx, taf2x, typ) "
                                    "SELECT sharh, bed, bes, codkol, cod_n, 0, tafcode, "
                                    "CASE bag WHEN 1 THEN ? WHEN 2 THEN ? END FROM kol "
                                    "WHERE va = ? AND n_sanad = 1 AND COALESCE(noa, '') = '' ORDER BY num_kol"),
                 {kAddTax, kAddLevy, QStringLiteral("ض")});
    // Without Taf2Person the detail-2 ids are zeroed as well, and no code is looked up.
    if (!CurrentUser.Taf2Person) {
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpdefultezafat SET taf2x = 0"));
        return;
    }
    // The display code of each row's detail-2 id under its account (a few rows: the set is small).
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(taf2x, 0), COALESCE(codkol, 0) FROM tmp_tmpdefultezafat"));
    // The codes are gathered first and written after the loop, so the table is not changed while
    // its rows are still being read.
    QList<std::pair<int, int>> codes;
    while (q.next()) {
        QString name;
        codes.append({q.value(0).toInt(), TAccountServices::Taf2Exchenge(q.value(1).toInt(), 0, q.value(2).toString(), name,
                                                               QStringLiteral(" - "), false, true)});
    }
    for (const auto &[id, code] : codes)
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpdefultezafat SET cotafx = ? WHERE id = ?"), {code, id});
}

// Chooses how the additions are computed. Setting 305 off stops after the field's button is set
// up; 306 selects the per-line way and wins over 51, which selects the whole-invoice way. With
// neither of the two on, avarez keeps its value.
void Tfactor::CreateEzafatBYsetting()
{
    setShown(QStringLiteral("avarez_btn"), shown(QStringLiteral("avarez")));
    setShown(QStringLiteral("avarez_wide"), false);
    if (!settingOn(305))
        return;
    QSqlDatabase db = connection();
    const bool boxShown = shown(QStringLiteral("ezafat_ch"));
    const WorkingTable *t = existingTable(QStringLiteral("TmpEzafat"));
    const bool tableThere = t && t->exists();
    if (settingOn(306)) {
        // Comes down to "ticked or hidden": only a box that is shown and not ticked turns the
        // per-line additions off.
        if ((ezafat_ch && boxShown) || !boxShown) {
            setShown(QStringLiteral("avarez_wide"), true);
            setShown(QStringLiteral("avarez_btn"), false);
            CreateDefultEzafat();
            mohasebeSatrBeSatrr();
        } else {
            avarez = QStringLiteral("0");
            ezafgaranti_edt = QStringLiteral("0");
            // The per-line amounts also sit in the lines themselves, so zeroing the two fields
            // alone would leave them behind there.
            SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET maliatcost = 0, maliatcosta = 0"));
            if (tableThere)
                SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpezafat"));
        }
    } else if (settingOn(51)) {
        // Here a hidden box counts as not ticked, the reverse of the per-line case above.
        if (boxShown && ezafat_ch) {
            SetEzafat();
        } else {
            if (tableThere)
                SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpezafat"));
            avarez = QStringLiteral("0");
        }
    }
}

// Rebuilds tmp_tmpezafat from the default set and puts its sum into avarez. A missing default
// table is only created here, not filled from kol; that is the work of CreateDefultEzafat.
void Tfactor::SetEzafat()
{
    QSqlDatabase db = connection();
    const WorkingTable *t = existingTable(QStringLiteral("TmpEzafat"));
    if (!t || !t->exists())
        CreateEzafat();
    const WorkingTable *d = existingTable(QStringLiteral("TmpDefultEzafat"));
    if (!d || !d->exists())
        workingTable(QStringLiteral("TmpDefultEzafat"), FactorTables::defultEzafat());
    const int party = qMax(0, cod_n.trimmed().toInt());
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpezafat"));
    // Percent rows are taken from the total less guarantee and both discounts: 1,000,000 - 0 -
    // (60,000 + 40,000) gives 900,000, and a row with 9 in bes costs 81,000. In the statement,
    // kind adds 0 (fixed) or 2 (percent) to 0 (person) or 1 (income), so an even kind marks a
    // person row. A default row with both bed and bes filled, or neither, is skipped.
    const Money base = AdditionRules::amount(mabkol) - AdditionRules::amount(garanti_edt)
                       - (AdditionRules::amount(takhfif) + AdditionRules::amount(TakhfifCost_edt));
    // Fixed person rows, fixed income rows, percent person rows, percent income rows, in that order.
    SqlRun::exec(db, QStringLiteral(
                         "INSERT INTO tmp_tmpezafat (comment, cost, hesabtype, hesabcode, cotafx, taf2x, typ, garanticode) "
                         "SELECT comment, CASE WHEN kind < 2 THEN bed ELSE round(bes * ?::numeric / 100, 0) END, "
                         "CASE WHEN kind % 2 = 0 THEN ? ELSE ? END, codkol, cotafx, taf2x, typ, ? FROM ("
                         "SELECT *, CASE WHEN bes = 0 AND bed <> 0 THEN 0 ELSE 2 END + CASE WHEN cod_n = 0 THEN 0 ELSE 1 END AS kind "
                         "FROM tmp_tmpdefultezafat WHERE cod_n IN (0, 1) "
                         "AND ((COALESCE(bes, 0) = 0 AND COALESCE(bed, 0) <> 0) OR (COALESCE(bed, 0) = 0 AND COALESCE(bes, 0) <> 0))) s "
                         "ORDER BY kind, id"),
                 {SqlValues::bind(base), kAddPerson, kAddIncome, party});
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT count(*), COALESCE(sum(cost), 0) FROM tmp_tmpezafat"));
    q.next();
    if (q.value(0).toInt() == 0) {
        avarez = QStringLiteral("0");
        return;
    }
    // Percent rows are whole numbers already, so the decimals of setting 608 matter only for what
    // the fixed rows bring in.
    avarez = grouped(SqlValues::moneyOrZero(q.value(1)).roundHalfEven(AdditionRules::wholeSetting(setting(608))));
}

// Gathers the invoice's figures for PerLineAdditions::compute and puts its two sums into the
// fields. An invoice without lines gets 0 before any table is made.
void Tfactor::mohasebeSatrBeSatrr()
{
    QSqlDatabase db = connection();
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl LIMIT 1")).isValid()) {
        avarez = QStringLiteral("0");
        return;
    }
    const WorkingTable *t = existingTable(QStringLiteral("TmpEzafat"));
    if (!t || !t->exists())
        CreateEzafat();
    const WorkingTable *dt = existingTable(QStringLiteral("TmpDefultEzafat"));
    if (!dt || !dt->exists())
        workingTable(QStringLiteral("TmpDefultEzafat"), FactorTables::defultEzafat());
    const int d = qBound(0, AdditionRules::wholeSetting(setting(608)), 4);
    const Money discount = AdditionRules::amount(TakhfifCost_edt);
    // The share of the invoice discount divides by the lines' total less guarantee and line
    // discounts; when that is 0 or less there is no share.
    const Money divisor = AdditionRules::amount(mabkol) - AdditionRules::amount(garanti_edt) - AdditionRules::amount(takhfif);
    // An empty, zero or negative edtgaranti passes as party 0.
    const int party = AdditionRules::amount(edtgaranti).whole() > 0 ? int(AdditionRules::amount(edtgaranti).whole()) : 0;
    const PerLineAdditions::Result r = PerLineAdditions::compute(
        db, {.discount = discount, .divisor = divisor, .party = party, .decimals = d});
    avarez = grouped(r.additions);
    ezafgaranti_edt = r.warrantyRows > 0 && !r.warranty.isZero() ? grouped(r.warranty) : QStringLiteral("0");
}

void Tfactor::avarez_btnClick()
{
    if (!shown(QStringLiteral("avarez_btn")) || AdditionRules::amount(mabkol) <= Money())
        return;
    focus(QStringLiteral("avarez"));
    if (!Ezafat_FRM)
        CreateEzafat();
    // The editor gets the current totals before its FormShow, since they may have changed since it
    // was last open.
    Ezafat_FRM->Takhfif = AdditionRules::amount(takhfif);
    Ezafat_FRM->MabKol = AdditionRules::amount(mabkol);
    Ezafat_FRM->id_Radif = 0;
    Ezafat_FRM->FormShow();
    openSub(Ezafat_FRM->member().className, *Ezafat_FRM);
    focus(QStringLiteral("avarez"));
    // The result of openSub is not looked at, so the footer sum is taken however the editor was
    // closed. The totals are recomputed last because they include avarez.
    avarez = grouped(Ezafat_FRM->footerSum().roundHalfEven(AdditionRules::wholeSetting(setting(608))));
    mohasebetakhfif();
}

void Tfactor::ezafat_chClick()
{
    // Ticking the box while a stored invoice is being loaded must not recompute its amounts or
    // report a change.
    if (loadingStored)
        return;
    mohasebetakhfif();
    if (settingOn(639))
        setShown(QStringLiteral("btn_round_factor_base_ezafat"), true);
    emit changed();
}

void Tfactor::avarezExit() { mohasebetakhfif(); }

void Tfactor::avarezMouseMove()
{
    // When the conversion throws, the exception ends here and the earlier hint stays.
    try {
        avarezHint = TAmounts::farsi_ad(TAmounts::ada2(avarez));
    } catch (...) {
    }
}
