// The purchase invoice's header beside its lines: the supplier and its accounts, the commercial
// coding, the cash paid with its cash box and the cash-box cover, the payment documents' button,
// and the display of the amount fields.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/LookupServices.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/ui/AccountStrips.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "purchases/PurchaseCodes.h"
#include "purchases/invoice/kharid_f.h"
#include "treasury/paid/purchasepay/p_chek.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace {

AccountStrip accountsOf(Tkharid_f &f) { return {f.edtKol, f.edtMoein, f.lbMoeinName, f.idkol, f.idmoein}; }

CodingStrip codingOf(Tkharid_f &f)
{
    return {f.cmdCodingItems, f.cmdCodingIds, f.cmdCodingIndex, f.codeKolBazargani, f.CodemoinBazargani,
            f.codeTaf1Bazargani, f.CodeTaf2Bazargani, f.lbl_des_coding};
}

// The person groups the user may see, as an array literal; empty when the user sees them all.
QString personGroups()
{
    // The filter comes back as text, and only the whole numbers in it are kept, with their sign. A
    // text holding 3 and 7 becomes {3,7}, the form that the supplier query casts to int[].
    QString filter;
    TPermissionFilters::GshFilter(1, 1, filter);
    QStringList codes;
    for (const auto &m : QRegularExpression(QStringLiteral("-?\\d+")).globalMatch(filter.trimmed()))
        codes << m.captured(0);
    // No number found gives an empty string and not {}: cod_nExit reads the empty string as no
    // restriction, while ANY over an empty array would match no person at all.
    return codes.isEmpty() ? QString() : QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}');
}

}

// Rebuilds everything shown about the supplier from cod_n alone: old texts are cleared, the person
// is read within the permitted groups, and the captions and account follow. It ends through
// Taf2_edtExit, which writes the final n_dar. Whoever sets cod_n from code has to call this
// afterwards, as l_nClick does.
void Tkharid_f::cod_nExit()
{
    panel19.clear();
    // With status set, the phones and the previous purchase are not read again further down, so
    // clearing them here would lose them.
    if (!status) {
        lblakhrainfactor.clear();
        edittel.clear();
    }
    n_dar.clear();
    editadress.clear();
    ADRES2.clear();
    stsh.clear();
    // A failing step leaves the form as far as it came: the callers always go on.
    try {
        QSqlDatabase db = connection();
        bool ok = false;
        // Text that is not a whole number, and the code 0, skip the query and leave person empty,
        // so they end in the same branch as a code that is not found.
        const int code = cod_n.trimmed().toInt(&ok);
        QVariantMap person;
        if (ok && code != 0) {
            const QString groups = personGroups();
            QSqlQuery q(db);
            const QString columns = QStringLiteral("SELECT fname, name, secondcode, cherk, addres, addres2 FROM name_mo WHERE code = ?");
            // A person outside the permitted groups gives no row, so the user gets the same answer
            // as for an unknown code.
            const bool done = groups.isEmpty() ? SqlRun::exec(q, columns, {code})
                                               : SqlRun::exec(q, columns + QStringLiteral(" AND gcod = ANY(?::int[])"), {code, groups});
            // A failed query must not pass for a missing person: the throw jumps over the branch
            // that clears cod_n and sets error.
            if (!done)
                throw std::runtime_error(q.lastError().text().toStdString());
            if (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    person.insert(q.record().fieldName(i), q.value(i));
        }
        // An empty cod_n is no mistake: the texts and the detail code are cleared without a
        // message. Only typed text without a match is refused and sets error.
        if (person.isEmpty()) {
            lblakhrainfactor.clear();
            edittel.clear();
            if (!cod_n.trimmed().isEmpty()) {
                focus(QStringLiteral("cod_n"));
                tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
                cod_n.clear();
                error = true;
            }
            // Emptied so that Taf2_edtExit takes its early way out and resets objTaf2 and sttaf.
            Taf2_edt.clear();
        } else {
            const auto text = [&](const char *c) { return person.value(QString::fromLatin1(c)).toString().trimmed(); };
            // With fname A, name B, secondcode 25 and cherk C the caption reads "A B-25    C". A
            // secondcode of 0 counts as none and is left out.
            stsh = text("fname") + QLatin1Char(' ') + text("name");
            if (!text("secondcode").isEmpty() && text("secondcode") != QLatin1String("0"))
                stsh += QLatin1Char('-') + text("secondcode");
            if (!text("cherk").isEmpty())
                stsh += QStringLiteral("    ") + text("cherk");
            n_dar = stsh;
            // takePerson stands first in the condition so that it runs even when the account panel
            // is hidden; only the message depends on the panel.
            if (AccountStrips::takePerson(accountsOf(*this), code) && shown(QStringLiteral("pnl_hesabdari")))
                tell(AccountStrips::replacedText(), 0);
            editadress = text("addres");
            ADRES2 = text("addres2");
            // The save reads the supplier again for what it writes and checks; the phones and the
            // previous purchase are only shown: they stay as read when the supplier was chosen.
            if (!status) {
                TLookupServices::CalcTells(QString::number(code), false, edittel);
                QSqlQuery last(db);
                // The invoice's own number is left out, or a stored invoice could appear as its
                // own predecessor. The highest other numkh counts as the last one, whatever its
                // date.
                if (SqlRun::exec(last, QStringLiteral("SELECT numkh, date1 FROM list_kharid WHERE codename = ? AND numkh <> ? "
                                                      "ORDER BY numkh DESC LIMIT 1"),
                                 {code, number()})
                    && last.next())
                    lblakhrainfactor = last.value(0).toString() + QStringLiteral("  -  ") + last.value(1).toString().trimmed();
                else
                    lblakhrainfactor = QStringLiteral("اولين فاكتور");
            }
        }
        if (!status) {
            man_mah();
            man_man();
        }
        // Runs for a missing supplier too, because it resets the detail-2 object and sets n_dar
        // back to stsh.
        Taf2_edtExit();
    } catch (const std::exception &e) {
        writeTextLog(QStringLiteral("kharid_f.cod_nExit"), QString::fromUtf8(e.what()));
    }
    emit changed();
}

// Lets the user pick the supplier, with the typed cod_n as search text, and then takes the same
// path as a typed code. Closing the picker without a choice leaves the supplier as it was.
void Tkharid_f::l_nClick()
{
    focus(QStringLiteral("cod_n"));
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = cod_n});
    if (!picked.chosen)
        return;
    cod_n = picked.code;
    n_dar = picked.name;
    cod_nExit();
    focus(QStringLiteral("edit_date"));
    emit changed();
}

// Checks the detail-2 code against the supplier and appends its name to the caption. Each run
// starts again from stsh, so leaving the field twice does not append the name twice.
void Tkharid_f::Taf2_edtExit()
{
    // The supplier's detail-2 account: its name follows the supplier's caption.
    n_dar = stsh;
    if (cod_n.trimmed().isEmpty() || Taf2_edt.trimmed().isEmpty()) {
        objTaf2 = 0;
        sttaf.clear();
        return;
    }
    // On a refusal n_dar keeps the plain supplier caption set above, since the name is appended
    // only after a successful check.
    if (!CheckDetail2Code(Taf2_edt, cod_n.trimmed(), objTaf2, sttaf)) {
        focus(QStringLiteral("Taf2_edt"));
        return;
    }
    n_dar = stsh + sttaf;
}

// ---- Accounts and coding -----------------------------------------------------------------------

bool Tkharid_f::edtMoeinKeyPress(QChar key, const QString &general) { return AccountStrips::subsidiaryKeyAllowed(key, general); }

// generalExit returns the text of its refusal, and an empty text means that the account was
// accepted.
void Tkharid_f::edtKolExit()
{
    const QString refusal = AccountStrips::generalExit(accountsOf(*this), connection());
    if (!refusal.isEmpty()) {
        tell(refusal, 1);
        focus(QStringLiteral("edtKol"));
    }
    emit changed();
}

// Checks the subsidiary account together with the supplier, so the outcome decides which field has
// to give way: a wrong account sends the user back to edtMoein, while an account that is not this
// person's clears the supplier code instead.
void Tkharid_f::edtMoeinExit()
{
    switch (AccountStrips::subsidiaryExit(accountsOf(*this), cod_n)) {
    case AccountStrips::SubsidiaryExit::Accepted:
        break;
    case AccountStrips::SubsidiaryExit::Wrong:
        tell(AccountStrips::wrongSubsidiaryText(), 1);
        focus(QStringLiteral("edtMoein"));
        break;
    case AccountStrips::SubsidiaryExit::NotThePersons:
        tell(AccountStrips::notThePersonsText(), 1);
        cod_n.clear();
        focus(QStringLiteral("cod_n"));
        break;
    }
    emit changed();
}

void Tkharid_f::BitBtn12Click()
{
    // A click leaves the focus on the button itself, so it moves to edtKol first. When the picker
    // is opened from one of the account boxes the focus stays there.
    if (focused == QLatin1String("BitBtn12"))
        focus(QStringLiteral("edtKol"));
    AccountStrips::pick(accountsOf(*this), connection());
    // A picked account passes the same check as a typed one, so one that does not fit the supplier
    // is refused here too.
    edtMoeinExit();
}

// Without the permission the coding panel is hidden and its list is not filled.
void Tkharid_f::FillCodeing()
{
    if (!Permissions::allowed(kFlag1318CommercialCodingInvoicePurchase)) {
        setShown(QStringLiteral("pnlCoding"), false);
        return;
    }
    setShown(QStringLiteral("pnlCoding"), true);
    CodingStrips::fill(codingOf(*this), connection(), 2);
}

void Tkharid_f::cmdCodingChange()
{
    CodingStrips::choose(codingOf(*this), connection());
    emit changed();
}

// ---- Cash paid and its cash box -----------------------------------------------------------------

void Tkharid_f::dar_nEnter()
{
    // A lone 0 is removed so that typing starts in an empty box; dar_nExit puts it back if nothing
    // is typed.
    if (dar_n.trimmed() == QLatin1String("0"))
        dar_n.clear();
}

// Only an amount above zero is regrouped. An empty box stays empty while the user types and
// becomes 0 in dar_nExit.
void Tkharid_f::dar_nChange()
{
    test_save = false;
    if (amountOf(dar_n) > Money())
        regroup(dar_n);
}

// Renews the total paid from documents and cash: 3,000,000 and 500,000 give 3,500,000. s_chekClick
// calls it by hand after it has stored a new documents total.
void Tkharid_f::m_chekChange()
{
    test_save = false;
    regroup(m_chek);
    g_d = grouped(amountOf(m_chek) + amountOf(dar_n));
}

// Settles the cash paid: the total, then the cash-box cover, then the balance test. The focus
// moves only with fromCashField, so Coffer_edtExit can pass false and run the test without pulling
// the user back to the cash field. With totals false, man_man is not run.
void Tkharid_f::dar_nExit(bool fromCashField, bool totals)
{
    dar_n_status = 1;
    if (dar_n.trimmed().isEmpty())
        dar_n = QStringLiteral("0");
    const Money cash = amountOf(dar_n);
    g_d = grouped(amountOf(m_chek) + cash);
    // A box is asked for only when cash is paid and the user works with Taf2coffer. In the other
    // case it is also cleared below, so that no box stays attached to an invoice without cash.
    const bool boxShown = cash > Money() && CurrentUser.Taf2coffer;
    for (const char *c : {"Coffer_edt", "Coffer_lbl", "Coffer_btn"})
        setShown(QString::fromLatin1(c), boxShown);
    if (boxShown) {
        // The default box is only a proposal for when none is set; a box already chosen is kept
        // when the amount changes.
        if (CofferTaf2 == 0 && CurrentUser.DefCoffer > 0) {
            CofferTaf2 = CurrentUser.DefCoffer;
            CofferTaf2Text = TAccountServices::CofferDefTaf2Text;
            Coffer_edt = QString::number(TAccountServices::CofferDefTaf2);
            Coffer_lbl = CofferTaf2Text;
            if (fromCashField)
                focus(QStringLiteral("Coffer_edt"));
        }
    } else {
        CofferTaf2 = 0;
        CofferTaf2Text.clear();
        Coffer_edt.clear();
        Coffer_lbl.clear();
    }
    if (totals)
        man_man();
    // Reset before the test, so an earlier refusal does not outlast a corrected amount.
    checkmogod = false;

    // What the payment rows pay from the cash boxes; nothing paid from them asks nothing of them.
    // Otherwise what this invoice already took from the cash boxes (every cash-box credit of its
    // own lines: the cash paid and freight paid from the cash box; and its cash transfers), and
    // the box's balance, the default box recounted first: in one call (schema/company/887).
    QSqlDatabase db = connection();
    QSqlQuery check(db);
    SqlRun::exec(check, QStringLiteral("SELECT c.transfers, c.posted, c.box FROM purchase_cash_check(?::int, ?::int, ?::numeric) c"),
                 {int(storedNumber()), boxShown ? CofferTaf2 : 0, SqlValues::bind(cash)});
    check.next();
    const Money transfers = SqlValues::moneyOrZero(check.value(0));
    if (cash + transfers > Money()) {
        const Money posted = SqlValues::moneyOrZero(check.value(1));
        const Money box = SqlValues::moneyOrZero(check.value(2));
        // What this invoice already took is added back, because the box balance is lower by that
        // much. With 300 posted and 250 in the box, cash of 500 passes against 550 and cash of 600
        // does not.
        if (cash + transfers > posted + box) {
            const QString head = QStringLiteral("موجودي صندوق ") + TAmounts::vel1(box.toString());
            const QString text = !transfers.isZero()
                                     ? head + QStringLiteral(" است ، مبلغ پرداخت نقدي و حواله پرداختي بيشتر از موجودي صندوق است")
                                     : head + QStringLiteral(" است ، مبلغ پرداخت نقدي بيشتر از صندوق است");
            // The permission turns the refusal into a notice: the text is the same, but checkmogod
            // stays false.
            if (Permissions::allowed(kFlag145PurchasesNegativeCashBox)) {
                tell(text, 0);
            } else {
                tell(text, 1);
                checkmogod = true;
                if (fromCashField)
                    focus(QStringLiteral("dar_n"));
            }
        }
    }
    emit changed();
}

void Tkharid_f::Coffer_btnClick()
{
    focus(QStringLiteral("Coffer_edt"));
    QString name, code;
    int id = 0;
    TDetail2Pickers::CofferFormShow(Coffer_edt, name, id, code);
    // Only a positive id replaces the box; otherwise the earlier one stays.
    if (id > 0) {
        CofferTaf2 = id;
        CofferTaf2Text = name;
        Coffer_edt = code;
        Coffer_lbl = name;
    }
    emit changed();
}

// Turns the typed code into a box id and name, then has dar_nExit repeat the balance test with
// that box.
void Tkharid_f::Coffer_edtExit()
{
    QString name;
    const int typed = Coffer_edt.trimmed().toInt();
    CofferTaf2 = TAccountServices::CofferExchenge(0, typed, name, false);
    CofferTaf2Text = name;
    // A user tied to the default box gets another one turned into 0, which the next step handles
    // like a code that does not exist.
    if (CurrentUser.DefCofferAccess && CofferTaf2 != CurrentUser.DefCoffer) {
        CofferTaf2 = 0;
        CofferTaf2Text.clear();
    }
    // Only a positive number gets the message; other text, or 0, is cleared without one.
    if (CofferTaf2 == 0 && !Coffer_edt.trimmed().isEmpty()) {
        if (typed > 0)
            tell(QStringLiteral("کد صندوق وارد شده وجود ندارد"), 1);
        focus(QStringLiteral("Coffer_edt"));
        Coffer_edt.clear();
    }
    Coffer_lbl = CofferTaf2Text;
    // CofferTaf2 must be final by now, because the balance query takes it. If it is 0 while cash
    // is paid, dar_nExit fills in the user's default box again.
    dar_nExit(false);
}

// ---- Payment documents and display --------------------------------------------------------------

void Tkharid_f::s_chekClick()
{
    if (!enabled(QStringLiteral("s_chek")))
        return;
    if (cod_n.trimmed().isEmpty()) {
        tell(QStringLiteral("براي ثبت چك بايد نام فروشنده را مشخص كنيد"), 1);
        focus(QStringLiteral("cod_n"));
        emit changed();
        return;
    }
    if (amountOf(MABKOL).isZero()) {
        tell(QStringLiteral("كالايي خريداري نشده است"), 1);
        focus(QStringLiteral("FactorDTL_dbg"));
        emit changed();
        return;
    }
    // The new object is not assigned here: the lines below rely on its constructor to set p_chek.
    // The application is its parent, and later clicks reuse it.
    if (!p_chek)
        new Tp_chek(QCoreApplication::instance());
    // The dialog object is reused, so its fields still hold the values of the last call; they are
    // all set again before RequeryTBL.
    p_chek->PurchaseNumber = int(storedNumber());
    p_chek->PurchaseDate = edit_date;
    p_chek->naghd = amountOf(dar_n);
    // -1 says that no cash is paid, which differs from 0, cash without a chosen box.
    p_chek->CofferTaf2 = amountOf(dar_n) > Money() ? CofferTaf2 : -1;
    p_chek->SupplierCode = cod_n.trimmed();
    p_chek->SupplierName = n_dar;
    p_chek->gab = amountOf(gab);
    // These are addresses, not copies: the dialog works on the invoice's own lists, which must
    // stay alive while it uses them.
    p_chek->issuedCheques = &Checkque_PardakhtiObjectList;
    p_chek->spentCheques = &Checkque_daryaftiObjectList;
    p_chek->closed = false;
    p_chek->RequeryTBL();
    openSub(QStringLiteral("Tp_chek"), *p_chek);
    // The dialog's totals become the invoice's documents total.
    p_chek->RequeryTBL();
    m_chek = grouped(p_chek->SumChek + p_chek->SumHavale);
    // m_chek was set from code, so its change handler is called here to regroup it and renew g_d
    // before man_man runs.
    m_chekChange();
    man_man();
}

QString Tkharid_f::amountHint(const QString &control) const
{
    // This list and the table below must hold the same names. A name found only in the list would
    // give a null pointer, which the last line dereferences.
    static const QStringList amounts{"man", "gab", "dar_n", "m_chek", "g_d", "mand", "takh", "takh1", "MABKOL"};
    if (!amounts.contains(control))
        return {};
    const QHash<QString, const QString *> fields{{"man", &man},   {"gab", &gab},   {"dar_n", &dar_n},
                                                 {"m_chek", &m_chek}, {"g_d", &g_d}, {"mand", &mand},
                                                 {"takh", &takh}, {"takh1", &takh1}, {"MABKOL", &MABKOL}};
    return TAmounts::farsi_ad(TAmounts::ada2(*fields.value(control)));
}
