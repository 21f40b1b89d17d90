// The fast invoice's totals column: the totals, the buyer's earlier balance, the receipts, the
// cash box of the cash received, the freight with its courier and the marketer.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/Pickers.h"
#include "sales/fast/FastFigures.h"
#include "sales/fast/factor_fast.h"
#include "sales/invoice/BuyerBalance.h"
#include "sales/invoice/Companions.h"
#include "sales/saving/InvoicePayments.h"

#include <QSqlQuery>

using FastFigures::amount;
using FastFigures::grouped;
using FastFigures::Side;

namespace {
const QString kFastNoPerson = QStringLiteral("شخصي با اين كد وجود ندارد");
}

// Parses the texts of the totals column into the record that FastFigures::totals works on. It
// changes nothing itself. The earlier balance travels in two parts, its size in man and its side
// in mah, so both have to be current before a calculation.
FastFigures::Inputs Tfactor_fast::figureInputs() const
{
    FastFigures::Inputs in;
    in.mabkol = amount(mabkol);
    in.takhfif = amount(takhfif);
    in.takhfif_dar = amount(takhfif_dar);
    in.avarez = amount(avarez);
    in.edtkeraye = amount(edtkeraye);
    in.chhazenekeraye = chhazenekeraye;
    in.man = amount(man);
    in.mah = FastFigures::side(mah);
    in.m_chek = amount(m_chek);
    in.dar_n = amount(dar_n);
    return in;
}

// Recalculates the whole totals column: sums the working table, fills blank boxes, runs
// FastFigures::totals, writes the results back as texts and emits changed. It takes man and mah as
// they stand, so after a change of buyer or of CH1 man_mah has to run first.
void Tfactor_fast::man_man()
{
    QSqlDatabase db = connection();
    const Money lines = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM tmp_fast_fact_dtl")));
    if (mabkol.trimmed().isEmpty())
        mabkol = QStringLiteral("0");
    // A zero sum leaves the text the caller put there.
    if (!lines.isZero())
        mabkol = grouped(lines);
    for (QString *box : {&takhfif, &takhfif_dar})
        if (box->trimmed().isEmpty())
            *box = QStringLiteral("0");
    const FastFigures::Outcome out = FastFigures::totals(figureInputs());
    mah_g = FastFigures::text(out.mah_g);
    g_d = grouped(out.g_d);
    manh = FastFigures::text(out.manh);
    mand = grouped(out.mand);
    gabelpardakht = grouped(out.gabelpardakht);
    khales = grouped(out.khales);
    // khales_str follows mabkol while there is a sum. With mabkol at "0" it keeps its previous
    // text.
    if (mabkol.trimmed() != QLatin1String("0") && !mabkol.trimmed().isEmpty())
        khales_str = mabkol;
    emit changed();
}

// Works out the buyer's earlier balance and his open cheques, and leaves the totals to the man_man
// call that follows in CH1Click and Edit5Exit. The fields are reset to settled and zero first, so
// each early return (CH1 off, no buyer, a code that is not a number) leaves no balance of a
// previous buyer behind.
void Tfactor_fast::man_mah()
{
    mah = FastFigures::text(Side::Settled);
    man = QStringLiteral("0");
    Panel18 = QStringLiteral("0");
    setShown(QStringLiteral("mah"), CH1);
    setShown(QStringLiteral("man"), CH1);
    bool ok = false;
    const int buyer = cod_n.trimmed().toInt(&ok);
    if (cod_n.trimmed().isEmpty() || !ok)
        return;
    // Stands before the CH1 test, so a blank avarez becomes "0" whether or not the earlier balance
    // is wanted.
    if (avarez.trimmed().isEmpty())
        avarez = QStringLiteral("0");
    if (!CH1)
        return;
    QSqlDatabase db = connection();
    // Without this invoice's own postings: every kind it writes, coupons included, so that a
    // reopened invoice never counts twice. An invoice not stored yet has none.
    const qint64 own = isStored() ? numfactorold.trimmed().toLongLong() : 0;
    // The signed balance is split: the side goes to mah and the size to man, so -1500 and 1500
    // both put the text of 1500 in man and differ in mah alone.
    const Money b = BuyerBalance::withoutInvoice(db, buyer, own).value_or(Money());
    mah = FastFigures::text(FastFigures::sideOf(b, Side::Debtor));
    man = grouped(b.abs());
    // Leaves out this invoice's own cheques. A cheque with an empty noa_sa or n_sa would make the
    // comparison NULL and drop out of the sum; COALESCE turns that into false, so the cheque is
    // counted.
    const Money cheques = SqlValues::moneyOrZero(
        SqlRun::scalar(db,
                       QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM chek WHERE code_p = ? AND pas IN ('v', 'm') "
                                      "AND NOT COALESCE(noa_sa = 'f' AND n_sa = ?, false)"),
                       {buyer, own}));
    Panel18 = grouped(cheques);
}

void Tfactor_fast::CH1Click()
{
    man_mah();
    man_man();
}

// Loads the stored receipts of this invoice into the documents dialog's rows: cheques, transfers,
// coupons and cash paid out, in that order. An invoice not stored yet has none, so it returns
// before touching the dialog.
void Tfactor_fast::open_chek()
{
    if (!par_ || !isStored())
        return;
    const qint64 n = numfactorold.trimmed().toLongLong();
    QSqlDatabase db = connection();
    QList<QStringList> rows;
    // Builds a row of 13 cells from the few that are given; the rest stay empty. The keys index
    // the row directly, so they must lie between 0 and 12.
    const auto add = [&rows](const QMap<int, QString> &cells) {
        QStringList row(13);
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            row[it.key()] = it.value();
        rows << row;
    };
    const auto money = [](const QVariant &v) { return grouped(SqlValues::moneyOrZero(v)); };
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT datch, num_chek, num_he, bank_n, shobe, mab, num_ch FROM chek "
                                   "WHERE noa_sa = 'f' AND n_sa = ? ORDER BY num_ch"),
                 {n});
    while (q.next())
        add({{0, q.value(0).toString()}, {1, q.value(1).toString()}, {2, q.value(2).toString()}, {3, q.value(3).toString()},
             {4, q.value(4).toString()}, {5, money(q.value(5))}, {6, q.value(6).toString()}, {8, q.value(6).toString()}});
    // The same query object is used for each kind, and a new exec discards the previous result, so
    // each loop reads its rows to the end first. The LEFT JOIN keeps a transfer whose bank is not
    // in the bank table.
    SqlRun::exec(q, QStringLiteral("SELECT h.date1, h.num, b.name, b.shobe, h.mab, h.code, h.cod_b FROM hav_d h "
                                   "LEFT JOIN bank b ON b.code = h.cod_b WHERE h.noa = 'f' AND h.n_sanad = ? ORDER BY h.code"),
                 {n});
    while (q.next())
        add({{0, q.value(0).toString()}, {1, q.value(1).toString()}, {2, InvoicePayments::transferKind()},
             {3, q.value(2).toString()}, {4, q.value(3).toString()}, {5, money(q.value(4))}, {6, q.value(5).toString()},
             {8, q.value(6).toString()}});
    SqlRun::exec(q, QStringLiteral("SELECT m.date, d.boncode, c.name, p.name, d.cost, d.id, m.company, d.percode "
                                   "FROM bondetail d LEFT JOIN bonmaster m ON m.id = d.code "
                                   "LEFT JOIN name_mo c ON c.code = m.company LEFT JOIN name_mo p ON p.code = d.percode "
                                   "WHERE d.sanadtype = 'f' AND d.status = ? ORDER BY d.id"),
                 {n});
    while (q.next())
        add({{0, q.value(0).toString().trimmed()}, {1, q.value(1).toString()}, {2, InvoicePayments::couponKind()},
             {3, q.value(2).toString()}, {4, q.value(3).toString()}, {5, q.value(4).isNull() ? QString() : money(q.value(4))},
             {6, q.value(5).toString()}, {8, q.value(6).toString()}, {9, q.value(7).toString()}});
    SqlRun::exec(q, QStringLiteral("SELECT date1, sharh, bes FROM kol WHERE noa = 's' AND va = 'پ' AND n_sanad = ? ORDER BY num_kol"),
                 {n});
    while (q.next()) {
        const QString text = q.value(1).toString();
        // The payee column takes the description up to its first bracket: "abc (12)" has it at
        // position 4 and gives "abc " with the space. Without a bracket the cell stays empty.
        const int bracket = text.indexOf(QLatin1Char('('));
        add({{0, q.value(0).toString()}, {2, InvoicePayments::cashOutKind()}, {3, bracket < 0 ? QString() : text.left(bracket)},
             {5, money(q.value(2))}});
    }
    // With nothing stored, the dialog keeps the rows it already had.
    if (!rows.isEmpty())
        par_->edit_p = rows;
    man_man();
    test_save = true;
    par_->gam_mab1();
}

void Tfactor_fast::s_chekClick()
{
    if (!par_ || !par_->host())
        return;   // the documents dialog has no host for this invoice yet (its button is disabled)
    if (cod_n.trimmed().isEmpty()) {
        tell(QStringLiteral("براي ثبت اسناد دریافتی بايد نام خريدار را مشخص كنيد"), 1);
        return;
    }
    if (gabelpardakht.trimmed() == QLatin1String("0")) {
        tell(QStringLiteral("كالايي فروخته نشده است"), 1);
        return;
    }
    // open_chek ends in man_man, which may change gabelpardakht, so the payable amount is handed
    // to the dialog after it and not before.
    open_chek();
    par_->personf = cod_n;
    par_->mabf = gabelpardakht;
    if (openSub(QStringLiteral("Tpar"), *par_))
        par_->gam_mab1();
    man_man();
}

// Shows the cash box controls when cash is received and setting 407 is on. Otherwise it hides them
// and clears the id, the code and both names, so that no box chosen earlier stays with an invoice
// that has no cash.
void Tfactor_fast::dar_nExit()
{
    if (dar_n.trimmed().isEmpty())
        dar_n = QStringLiteral("0");
    const bool boxes = amount(dar_n) > Money() && settingOn(kSetting407SeveralCashBoxes);
    for (const char *c : {"Coffer_edt", "Coffer_btn", "Coffer_lbl"})
        setShown(QString::fromLatin1(c), boxes);
    if (boxes) {
        // The user's own box is offered only while the code is blank or 0; a code already entered
        // is kept.
        if (Coffer_edt.trimmed().toInt() == 0)
            presetOwnCashBox();
        if (!shown(QStringLiteral("pnlpar")))
            focus(QStringLiteral("Coffer_edt"));
    } else {
        CofferTaf2 = 0;
        CofferTaf2Text.clear();
        Coffer_edt.clear();
        Coffer_lbl.clear();
    }
    man_man();
}

// Turns the typed code into the box's id in CofferTaf2. A "0" counts as blank and passes quietly.
// A positive code that is unknown or not allowed to the user gives the message; other text, such
// as "-3", is cleared without one. In both cases the focus returns to the box.
void Tfactor_fast::Coffer_edtExit()
{
    if (Coffer_edt.trimmed() == QLatin1String("0"))
        Coffer_edt.clear();
    const int typed = Coffer_edt.trimmed().toInt();
    QString name;
    CofferTaf2 = typed > 0 ? TAccountServices::CofferExchenge(0, typed, name, false) : 0;
    // A user tied to his own cash box may take no other.
    if (CofferTaf2 > 0 && CurrentUser.DefCofferAccess && CofferTaf2 != CurrentUser.DefCoffer) {
        CofferTaf2 = 0;
        name.clear();
    }
    CofferTaf2Text = name;
    if (CofferTaf2 == 0 && !Coffer_edt.trimmed().isEmpty()) {
        if (typed > 0)
            tell(QStringLiteral("کد صندوق وارد شده وجود ندارد"), 1);
        focus(QStringLiteral("Coffer_edt"));
        Coffer_edt.clear();
    }
    Coffer_lbl = name;
    emit changed();
}

void Tfactor_fast::Coffer_btnClick()
{
    focus(QStringLiteral("Coffer_edt"));
    QString name, code;
    int chosen = CofferTaf2;
    TDetail2Pickers::CofferFormShow(Coffer_edt, name, chosen, code);
    if (!code.isEmpty()) {
        Coffer_edt = code;
        CofferTaf2 = chosen;
        CofferTaf2Text = Coffer_lbl = name;
    }
    emit changed();
}

void Tfactor_fast::edtkerayeExit()
{
    // man_man replaces blanks in mabkol, takhfif and takhfif_dar but not here, so the freight
    // fills its own.
    if (edtkeraye.trimmed().isEmpty())
        edtkeraye = QStringLiteral("0");
    man_man();
    for (const char *c : {"pnlRanandeh", "edtcodranande", "lblnameranandeh", "spranandeh", "chhazenekeraye"})
        setShown(QString::fromLatin1(c), true);
}

// Puts in the user's default cash box, going from its id to the code shown, the reverse of
// Coffer_edtExit. When it returns false the fields are as they were.
bool Tfactor_fast::presetOwnCashBox()
{
    if (CurrentUser.DefCoffer <= 0)
        return false;
    QString name;
    const int shownCode = TAccountServices::CofferExchenge(CurrentUser.DefCoffer, 0, name, false);
    if (shownCode <= 0)
        return false;
    CofferTaf2 = CurrentUser.DefCoffer;
    CofferTaf2Text = Coffer_lbl = name;
    Coffer_edt = QString::number(shownCode);
    return true;
}

// Checks a person code and fetches the name for the courier and marketer boxes. True means the
// name was found. On false the name is empty, and a code that was refused is cleared too.
bool Tfactor_fast::personBox(QString &code, QString &name)
{
    if (code.trimmed().isEmpty()) {
        name.clear();
        return false;
    }
    bool ok = false;
    const int person = code.trimmed().toInt(&ok);
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (ok && person != 0
        && SqlRun::exec(q, QStringLiteral("SELECT COALESCE(fname, '') || ' ' || COALESCE(name, '') FROM name_mo WHERE code = ? AND code > 0"),
                        {person})
        && q.next()) {
        name = q.value(0).toString();
        return true;
    }
    // Only a number other than 0 earns the message; "0" or "abc" is cleared silently. Negative
    // codes count as unknown, because the query asks for code > 0.
    if (ok && person != 0)
        tell(kFastNoPerson, 1);
    code.clear();
    name.clear();
    emit changed();
    return false;
}

void Tfactor_fast::edtcodranandeExit()
{
    personBox(edtcodranande, lblnameranandeh);
    emit changed();
}

void Tfactor_fast::spranandehClick()
{
    // The caller code tells the receiver which box the person is for, so choose and deliver must
    // get the same one: 1001 here, 57 in l_n1Click.
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = edtcodranande.trimmed(), .callerCode = 1001});
    if (picked.chosen)
        Pickers::deliver(1001, picked);
    focus(QStringLiteral("Edit3"));
    emit changed();
}

void Tfactor_fast::ch2Click()
{
    for (const char *c : {"l_n1", "Edit5", "label1", "Panel31", "Edit6"})
        setShown(QString::fromLatin1(c), ch2);
    emit changed();
}

void Tfactor_fast::l_n1Click()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = Edit5.trimmed(), .callerCode = 57});
    if (picked.chosen)
        Pickers::deliver(57, picked);
    focus(QStringLiteral("Edit3"));
    emit changed();
}

void Tfactor_fast::Edit5Exit()
{
    if (!personBox(Edit5, label1))
        return;
    // test_save is put back after the recalculation, so checking the marketer does not alter it,
    // whatever the changed signal sets off.
    const bool kept = test_save;
    man_mah();
    man_man();
    test_save = kept;
}
