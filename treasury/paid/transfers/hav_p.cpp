/*
 * Runs the list of paid transfers and the whole round of an editor opened from it. A button checks
 * the fiscal year and the user's right, openEditor fills a fresh Thavp, and once the user accepts
 * it save_HavaleP hands the fields to PaidTransfers::save. Transfers written by another document
 * can be reviewed here, but edit and delete are refused with a message naming that document. After
 * a change the list is read again and the current row placed, because the other actions find their
 * transfer through that row.
 */
#include "treasury/paid/transfers/hav_p.h"

#include "core/db/AccountServices.h"
#include "core/values/Amounts.h"
#include "core/db/LookupServices.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/FarsiMessageDialog.h"
#include "treasury/paid/transfers/PaidTransferStore.h"
#include "treasury/paid/transfers/havp.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

// Set by the constructor, so it points to the latest list made; being a QPointer it turns null
// when that object is destroyed.
QPointer<Thav_p> hav_p;

namespace paid_transfer_list_detail {

// Transfers written by another document: the message naming it, for an edit or a delete.
QString ownerText(const PaidTransfers::Stored &s, bool forDelete)
{
    // The kinds are case-sensitive: "y" and "Y" are different documents. Any other kind, such as
    // the stand-alone "l", leaves the text empty, which callers take as permission to go on.
    QString owner;
    if (s.noa == QStringLiteral("u"))
        owner = QStringLiteral("اين حواله در سند پرداختي شماره ");
    else if (s.noa == QStringLiteral("y"))
        owner = QStringLiteral("اين حواله در رسيد خريد شماره ");
    else if (s.noa == QStringLiteral("Y"))
        owner = forDelete ? QStringLiteral("اين حواله در فاكتور خريد موتور،شماره ") : QStringLiteral("اين حواله در فاكتور خريد موتور سيكلت  شماره ");
    if (owner.isEmpty())
        return {};
    return owner + QString::number(s.n_sanad)
           + (forDelete ? QStringLiteral(" ثبت شده است براي حذف آن به قسمت مربوطه مراجعه كنيد")
                        : QStringLiteral(" ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه كنيد"));
}

QString moneyText(const QVariant &v) { return TAmounts::vel1(SqlValues::moneyOrZero(v).toString()); }

}

namespace pld = paid_transfer_list_detail;

Thav_p::Thav_p(QObject *parent) : TDocumentController(parent) { hav_p = this; }

Thav_p::~Thav_p() = default;

void Thav_p::FormShow() { requery(); }

bool Thav_p::enabled(const QString &control) const
{
    static const QHash<QString, int> flags{{QStringLiteral("BitBtn1"), 72}, {QStringLiteral("BitBtn3"), 73},
                                           {QStringLiteral("BitBtn2"), 74}, {QStringLiteral("BitBtn4"), 75}};
    // A control missing from the table yields 0 and is enabled; only the four listed buttons
    // depend on a right.
    const int flag = flags.value(control);
    return flag == 0 || Permissions::allowed(flag);
}

void Thav_p::requery(int code)
{
    // The sign of cod_p picks the payee's table: above 0 a name_mo row, below 0 the hazen row of
    // the absolute value. A transfer with cod_p 0, or whose payee is missing there, isn't listed.
    // The amount is trimmed of zeros first and then of the point: 1500 goes from "1,500.0000"
    // through "1,500." to "1,500", and 1250.5 ends as "1,250.5".
    rows.setQuery(
        QStringLiteral("SELECT cd AS \"شماره سند\", date1 AS \"تاريخ حواله\", num AS \"شماره حواله بانكي\", "
                       "namemo AS \"نام  دريافت كننده\", "
                       "rtrim(rtrim(to_char(mab, 'FM999,999,999,999,990.0000'), '0'), '.') AS \"مبلغ حواله\", sharh AS \"توضیحات\" FROM ("
                       "SELECT h.code AS cd, h.date1, h.num, coalesce(n.fname, '') || ' ' || coalesce(n.name, '') AS namemo, h.mab, h.sharh "
                       "FROM hav_p h JOIN name_mo n ON n.code = h.cod_p WHERE h.cod_p > 0 "
                       "UNION ALL SELECT h.code, h.date1, h.num, z.sharh, h.mab, h.sharh "
                       "FROM hav_p h JOIN hazen z ON z.code = abs(h.cod_p) WHERE h.cod_p < 0) l ORDER BY cd"),
        connection());
    // The last row is the fallback, also when the wanted code isn't in the list; an empty list
    // gives -1.
    int at = rows.rowCount() - 1;
    for (int r = 0; code > 0 && r < rows.rowCount(); ++r)
        if (rows.index(r, 0).data().toInt() == code)
            at = r;
    row = at;
    if (refreshView)
        refreshView();
}

// The code is read from column 0, so cd must stay the first column of the query. An out-of-range
// row gives 0, which the handlers treat as no transfer.
int Thav_p::current() const { return row >= 0 && row < rows.rowCount() ? rows.index(row, 0).data().toInt() : 0; }

bool Thav_p::Review(Thavp &e, int code)
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    // Nothing in the editor is touched until the row has been read, so a false return leaves it as
    // it was.
    if (!SqlRun::exec(q, QStringLiteral("SELECT coalesce(num, ''), coalesce(bank2, ''), coalesce(date1, ''), coalesce(mab, 0), "
                                        "coalesce(cod_p, 0), coalesce(sharh, ''), coalesce(taf2, 0), coalesce(bank, '') "
                                        "FROM hav_p WHERE code = ?"),
                      {code})
        || !q.next())
        return false;
    e.num = q.value(0).toString();
    e.bank1 = q.value(1).toString();
    e.edit_date1 = q.value(2).toString();
    e.mab = pld::moneyText(q.value(3));
    const int cod_p = q.value(4).toInt();
    e.sharh = q.value(5).toString();
    // The source: a cash line means a cash box, else the bank line's bank.
    QSqlQuery k(db);
    if (SqlRun::exec(k, QStringLiteral("SELECT coalesce(tafcode, 0) FROM kol WHERE noa = 's' AND va IN ('l', 'u', 'y') AND n_sanad = ? "
                                       "ORDER BY num_kol LIMIT 1"),
                     {code})
        && k.next()) {
        e.Coffer_rbt = true;
        // The click handler must run before the fields are filled: it hides, shows and clears the
        // fields of both sources, and would wipe values set earlier.
        e.Coffer_rbtClick();
        const int taf = k.value(0).toInt();
        // Two numbers are kept for a cash box: the id stored in the ledger and the code the user
        // types. CofferExchenge turns the id into the code here; the id is kept even if no code is
        // found.
        e.CofferTaf2 = taf;
        QString name;
        const int shownCode = taf > 0 ? TAccountServices::CofferExchenge(taf, 0, name, false) : 0;
        e.Coffer_edt = shownCode > 0 ? QString::number(shownCode) : QString();
        e.Coffer_lbl = e.CofferTaf2Text = name;
        e.bank = q.value(7).toString();
    } else {
        e.Coffer_rbt = false;
        e.Coffer_rbtClick();
        // The bank comes from the transfer's first credit line, and the exit handler below then
        // looks up its name and account number.
        e.bankP_edt = SqlRun::scalar(db, QStringLiteral("SELECT codkol::text FROM kol WHERE noa = 'd' AND va IN ('l', 'u', 'y') "
                                                        "AND n_sanad = ? ORDER BY num_kol LIMIT 1"),
                                     {code})
                          .toString();
        e.bankP_edtExit();
        // The fee is looked up for a bank source alone; with a cash box the click above has
        // already set it to 0.
        e.karmozd_edt = pld::moneyText(SqlRun::scalar(
            db, QStringLiteral("SELECT mab FROM karmoz WHERE va = 'h' AND n_sanad = ? ORDER BY code LIMIT 1"), {code}));
    }
    const int taf2 = q.value(6).toInt();
    e.Taf2_edt.clear();
    if (taf2 > 0) {
        QString name;
        const int shownCode = TAccountServices::Taf2Exchenge(taf2, 0, QString::number(cod_p), name, QStringLiteral(" - "), false, false);
        e.Taf2_edt = shownCode > 0 ? QString::number(shownCode) : QString();
        // The id is set even when no code could be shown; the editor's mandatory check accepts
        // either of them.
        e.Taf2x = taf2;
    }
    e.showPayee(cod_p);
    // The editor reads this text back as its stored code, so that its repeat and balance checks
    // can leave out this very transfer.
    e.code = QString::number(code);
    return true;
}

int Thav_p::save_HavaleP(Thavp &e, int Codex)
{
    PaidTransfers::Entry en;
    en.code = Codex;
    en.date1 = e.edit_date1;
    en.num = e.num.trimmed();
    en.cod_p = e.cod_n.trimmed().toInt();
    en.bank = e.bank.trimmed();
    en.bank2 = e.bank1.trimmed();
    en.mab = e.amount();
    en.sharh = e.sharh;
    en.taf2 = e.Taf2x;
    en.fromCoffer = e.Coffer_rbt;
    en.cofferTaf2 = e.CofferTaf2;
    // Bank and fee are zeroed for a cash payment, so a leftover in a hidden field can't reach the
    // store.
    en.bankCode = e.Coffer_rbt ? 0 : e.bankP_edt.trimmed().toInt();
    en.fee = e.Coffer_rbt ? Money{} : e.fee();
    const PaidTransfers::Outcome out = PaidTransfers::save(mainConnection(), en);
    switch (out.result) {
    case PaidTransfers::Result::Saved:
        e.code = QString::number(out.code);
        return out.code;
    case PaidTransfers::Result::ReadOnly:
        // Nothing is told here; openEditor tests the read-only year itself to leave its loop.
        return 0;
    case PaidTransfers::Result::Duplicate:
        FarsiShowMessage(PaidTransfers::duplicateText(), mtError);
        return 0;
    case PaidTransfers::Result::Frozen:
        // The frozen voucher's number goes to the shared check, which handles the telling for
        // edits.
        TLookupServices::CheckEditSanad(QString::number(out.voucher), QStringLiteral("حواله"));
        return 0;
    case PaidTransfers::Result::Failed:
        FarsiShowMessage(out.error, mtError);
        return 0;
    }
    return 0;
}

bool Thav_p::mayEdit(int code)
{
    // Code 0 from an empty list also ends here as a missing transfer, so callers needn't test it
    // first.
    const std::optional<PaidTransfers::Stored> s = PaidTransfers::stored(mainConnection(), code);
    if (!s) {
        FarsiShowMessage(QStringLiteral("حواله اي ثبت نشده است"), mtError);
        return false;
    }
    const QString owner = pld::ownerText(*s, false);
    if (!owner.isEmpty()) {
        FarsiShowMessage(owner, mtInformation);
        return false;
    }
    return true;
}

bool Thav_p::deleteTransfer(int code)
{
    if (session().FiscalYearReadOnly)
        return false;
    QSqlDatabase db = mainConnection();
    const std::optional<PaidTransfers::Stored> s = PaidTransfers::stored(db, code);
    if (!s) {
        FarsiShowMessage(QStringLiteral("سندي ثبت نشده است"), mtError);
        return false;
    }
    // The refusals come before the question, so the user isn't asked to confirm a delete that
    // can't be done.
    const QString owner = pld::ownerText(*s, true);
    if (!owner.isEmpty()) {
        FarsiShowMessage(owner, mtInformation);
        return false;
    }
    if (FarsiMessageDlg(QStringLiteral("از حذف كردن حواله بانكي انتخاب شده مطمئن هستيد ؟"), mtWarning, 2, 1) != 1)
        return false;
    const PaidTransfers::Outcome out = PaidTransfers::remove(db, code);
    // A frozen voucher or a failure is told here; a read-only outcome is not, and just returns
    // false.
    if (out.result == PaidTransfers::Result::Frozen)
        TLookupServices::CheckDeleteSanad(QString::number(out.voucher), QStringLiteral("حواله"));
    else if (out.result == PaidTransfers::Result::Failed)
        FarsiShowMessage(out.error, mtError);
    return out.result == PaidTransfers::Result::Saved;
}

void Thav_p::openEditor(int code, bool review)
{
    Thavp editor(this);
    editor.HavpOpenMode = review ? 5 : 1;
    // The fields are emptied with the mode already set, and Review then fills them.
    editor.CLSform();
    if (code > 0 && !Review(editor, code))
        return;
    // A review can't be stored: the button is off here, and the loop below also stops before
    // saving.
    if (review)
        editor.setEnabled(QStringLiteral("BitBtn1"), false);
    int saved = 0;
    // A store that fails keeps what was typed: the editor opens again on it.
    while (saved == 0) {
        // The flags still hold the last round's acceptance, so without this reset closing the
        // reopened editor would count as OK.
        editor.accepted = editor.closed = false;
        openSub(QStringLiteral("Thavp"), editor);
        if (!editor.accepted || review)
            break;
        saved = save_HavaleP(editor, code);
        // In a read-only year each try would fail without a message, so the loop ends rather than
        // reopen the editor.
        if (saved == 0 && session().FiscalYearReadOnly)
            break;
    }
    // An edit of 7 comes back to 7. A new transfer passes 0 and lands on the last row, where the
    // order by code puts the largest one. Cancelling keeps the current row.
    requery(saved > 0 ? (code > 0 ? code : 0) : current());
    focused = QStringLiteral("DBGrid1");
    if (refreshView)
        refreshView();
}

void Thav_p::BitBtn1Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn1")))
        return;
    va = true;
    openEditor(0, false);
}

void Thav_p::BitBtn3Click()
{
    // A review changes nothing, so unlike the other buttons it isn't blocked in a read-only year.
    if (!enabled(QStringLiteral("BitBtn3")))
        return;
    const int code = current();
    if (code == 0) {
        FarsiShowMessage(QStringLiteral("حواله اي ثبت نشده است"), mtError);
        return;
    }
    openEditor(code, true);
}

void Thav_p::BitBtn2Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn2")))
        return;
    va = false;
    const int code = current();
    // The refusal comes before the editor opens, so nobody types changes that can't be stored.
    if (!mayEdit(code))
        return;
    openEditor(code, false);
}

void Thav_p::BitBtn4Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn4")))
        return;
    // The position is remembered because requery jumps to the last row.
    const int at = row;
    if (!deleteTransfer(current()))
        return;
    requery();
    // The row after the deleted one moves up into its place. Of 5 rows, deleting index 2 stays at
    // 2, now the next transfer; deleting index 4 gives min(4, 3) = 3, the new last row.
    if (at >= 0 && rows.rowCount() > 0)
        row = std::min(at, rows.rowCount() - 1);
    if (refreshView)
        refreshView();
}
