/*
 * Keeps the dialog's rows as an in-memory copy of the work table, with their totals, the cash box
 * check and the transfer editor's loading and saving. A transfer runs through runEditor,
 * prepareEditor, the modal editor and SaveFromHav, which writes the row and calls RequeryTBL.
 * RequeryTBL rebuilds rows and ends in gam_mab, which refreshes the totals and their texts.
 * currentRow holds a row id, not an index, so it survives a new sort order.
 */
#include "treasury/paid/purchasepay/p_chek.h"

#include "core/db/AccountServices.h"
#include "core/values/Amounts.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/FarsiMessageDialog.h"
#include "treasury/paid/transfers/havp.h"

#include <QSqlQuery>

// Points at the dialog constructed last and turns null by itself when that object is destroyed.
QPointer<Tp_chek> p_chek;

namespace purchase_pay_detail {
// The work table's columns a sort may name.
bool sortable(const QString &column)
{
    // The column name is pasted into the SQL text and cannot be bound, so only these names may
    // reach it. The match is case-sensitive: "Mab" is refused and the sort falls back to id.
    static const QStringList names{QStringLiteral("id"), QStringLiteral("va"), QStringLiteral("code_"), QStringLiteral("date_"),
                                   QStringLiteral("nchek"), QStringLiteral("bankname"), QStringLiteral("mab"), QStringLiteral("days")};
    return names.contains(column);
}
}

Tp_chek::Tp_chek(QObject *parent) : TDocumentController(parent) { p_chek = this; }

Tp_chek::~Tp_chek() = default;

bool Tp_chek::CreateWorkTable()
{
    rows.clear();
    currentRow = 0;
    const bool made = workingTable(QString::fromLatin1(ParDetail::kName), ParDetail::columns()) != nullptr;
    gam_mab();
    return made;
}

void Tp_chek::RequeryTBL()
{
    const QString column = purchase_pay_detail::sortable(sortColumn) ? sortColumn : QStringLiteral("id");
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    rows.clear();
    // Ties are ordered by id, so equal amounts or dates keep a steady order. Rebuilding rows
    // invalidates pointers into it, such as the one current() returns.
    if (SqlRun::exec(q, QStringLiteral("SELECT id FROM %1 ORDER BY %2 %3, id").arg(ParDetail::table(), column,
                                                                                 descending ? QStringLiteral("DESC") : QString())))
        while (q.next())
            if (const auto r = ParDetail::read(q.value(0).toInt()))
                rows << *r;
    gam_mab();
}

void Tp_chek::gam_mab()
{
    // Kinds other than 2 count as cheques. Cheques of 300 and 200, a transfer of 100 and naghd of
    // 50 give SumChek 500, SumHavale 100 and Total 650.
    SumChek = SumHavale = Money{};
    for (const ParDetailRow &r : std::as_const(rows))
        (r.va == 2 ? SumHavale : SumChek) += r.Mab;
    Total = SumChek + SumHavale + naghd;
    showTotals();
}

bool Tp_chek::isSandogheCanStore(int cofferTaf2, int rowId, Money amount)
{
    if (amount.isZero())
        return true;
    QSqlDatabase db = connection();
    TAccountServices::hesab_sandog();
    const Money balance = TAccountServices::Sand_Mog(cofferTaf2);
    Money available = balance;
    // Adds back what this purchase's stored transfers took from the box, or they would count
    // twice. With a balance of 70 and 50 taken earlier, 120 is available; an amount of 80 plus
    // another row's 30 needs 110 and passes, but naghd of 20 from the same box makes it 130 and
    // fails.
    if (PurchaseNumber > 0)
        available += SqlValues::moneyOrZero(SqlRun::scalar(
            db, QStringLiteral("SELECT coalesce(sum(k.bes), 0) FROM kol k JOIN hav_p h ON h.code = k.n_sanad AND h.noa = 'y' "
                               "AND h.n_sanad = ? WHERE k.va = 'y' AND k.noa = 's' AND coalesce(k.tafcode, 0) = ?"),
            {PurchaseNumber, cofferTaf2}));
    // The row being edited is left out, since its new amount is already in needed.
    const int leftOut = rowId == -3 ? currentRow : rowId;
    Money needed = amount;
    for (const ParDetailRow &r : std::as_const(rows))
        if (r.va == 2 && r.CofferTaf2 == cofferTaf2 && r.ID != leftOut)
            needed += r.Mab;
    if (CofferTaf2 == cofferTaf2)
        needed += naghd;
    if (available >= needed)
        return true;
    tell(QStringLiteral("موجودي صندوق ") + TAmounts::vel1(balance.toString())
             + QStringLiteral(" است ، مبلغ پرداخت نقدي بيشتر از صندوق است"),
         mtError);
    return Permissions::allowed(145);
}

bool Tp_chek::numberTaken(const QString &num, const QString &sendingBank, bool anyBank, int exceptId) const
{
    // Only the row's side of the number is trimmed, so num must arrive trimmed.
    for (const ParDetailRow &r : rows)
        if (r.va == 2 && r.ID != exceptId && r.Nchek.trimmed() == num && (anyBank || r.BankName.trimmed() == sendingBank.trimmed()))
            return true;
    return false;
}

QString Tp_chek::sendingBankOf(const Thavp &e) { return e.Coffer_rbt ? e.bank.trimmed() : e.bankPName_lbl.trimmed(); }

void Tp_chek::prepareEditor(Thavp &e, int id)
{
    e.purchase = this;
    e.HavpOpenMode = 3;
    e.FormCall = id > 0 ? Tmode_x::UpdateHAV : Tmode_x::InsertHAV;
    e.CLSform();
    if (id <= 0)
        return;
    const std::optional<ParDetailRow> r = ParDetail::read(id);
    if (!r)
        return;
    currentRow = id;
    e.Codex = id;
    e.code = r->Code_ > 0 ? QString::number(r->Code_) : Thavp::notStoredText();
    e.edit_date1 = r->Date_;
    e.num = r->Nchek;
    e.bank1 = r->Bank2;
    e.mab = TAmounts::vel1(r->Mab.toString());
    e.sharh = r->Sharh;
    // CofferTaf2 tells the two sources apart: 0 or more is a cash box, -1 a bank account.
    // SaveFromHav writes the same rule back.
    e.Coffer_rbt = r->CofferTaf2 >= 0;
    e.Coffer_rbtClick();
    if (e.Coffer_rbt) {
        e.bank = r->BankName;
        e.CofferTaf2 = r->CofferTaf2;
        QString name;
        // Box 0 is not looked up, so its code and name stay blank.
        const int shownCode = r->CofferTaf2 > 0 ? TAccountServices::CofferExchenge(r->CofferTaf2, 0, name, false) : 0;
        e.Coffer_edt = shownCode > 0 ? QString::number(shownCode) : QString();
        e.Coffer_lbl = e.CofferTaf2Text = name;
    } else {
        e.bankP_edt = r->Description;
        // Called by hand because nothing here fills bankPName_lbl and bankPHesab_lbl, which
        // SaveFromHav later reads.
        e.bankP_edtExit();
        e.karmozd_edt = TAmounts::vel1(r->Karmozd.toString());
    }
}

bool Tp_chek::SaveFromHav(Thavp &e)
{
    ParDetailRow r;
    // An update starts from the stored row, so fields the editor does not carry, such as Days,
    // keep their values.
    if (e.FormCall == Tmode_x::UpdateHAV) {
        const std::optional<ParDetailRow> old = ParDetail::read(e.Codex);
        if (!old)
            return false;
        r = *old;
    }
    r.va = 2;
    r.Code_ = e.storedCode();
    r.Date_ = e.edit_date1;
    r.Nchek = e.num.trimmed();
    r.BankName = sendingBankOf(e);
    r.Num_h = e.Coffer_rbt ? QString() : e.bankPHesab_lbl;
    r.Mab = e.amount();
    r.Description = e.Coffer_rbt ? QString() : e.bankP_edt.trimmed();
    // Fields of the source not chosen are reset: a transfer changed from bank to cash box loses
    // its account, bank code and fee.
    r.CofferTaf2 = e.Coffer_rbt ? e.CofferTaf2 : -1;
    r.Karmozd = e.Coffer_rbt ? Money{} : e.fee();
    r.Bank2 = e.bank1.trimmed();
    r.Sharh = e.sharh;
    QString error;
    if (!ParDetail::write(r, &error)) {
        tell(error, mtError);
        return false;
    }
    currentRow = r.ID;
    RequeryTBL();
    return true;
}

bool Tp_chek::runEditor(int id)
{
    Thavp editor;
    prepareEditor(editor, id);
    openSub(QStringLiteral("Thavp"), editor);
    // An editor closed without acceptance stops here, and the work table stays untouched.
    return editor.accepted && SaveFromHav(editor);
}

bool Tp_chek::InsertHav() { return runEditor(0); }

bool Tp_chek::UpdateHav(int id) { return runEditor(id); }
