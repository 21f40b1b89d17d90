// The settlement dialog's bank transfers received and cash paid out to the buyer.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/SqlRun.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "treasury/settlement/SettlementAmounts.h"
#include "treasury/received/ReceivedLookups.h"
#include "treasury/received/transfers/TransferStore.h"
#include "treasury/settlement/par.h"

#include <QSqlQuery>

// Opens an empty transfer panel for a new row, dated like the invoice. The amount starts as what
// the host says remains, or "0" without a host.
void Tpar::BitBtn8Click()
{
    edit_date3 = hostDate();
    cod_b.clear();
    ns.clear();
    sh.clear();
    mab1 = host() ? host()->remainder() : QStringLiteral("0");
    num.clear();
    openPanel(QStringLiteral("Panel01"), true);
    focused = QStringLiteral("edit_date3");
}

// Checks the typed bank code and fills in name and branch. An empty box may be left freely. Any
// refused code clears all three fields and brings the focus back.
void Tpar::cod_bExit()
{
    const QString text = cod_b.trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int code = text.toInt(&ok);
    std::optional<ReceivedLookups::BankRow> row;
    // A text such as 12a fails the conversion and gets the wrong-code message; only a positive
    // number is looked up, and one that is not found gets the other message.
    if (!ok || code <= 0)
        say(QStringLiteral("كد بانك اشتباه است"), 0);
    else if (!(row = ReceivedLookups::validBank(connection(), code)))
        say(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
    if (!row) {
        cod_b.clear();
        ns.clear();
        sh.clear();
        focused = QStringLiteral("cod_b");
        return;
    }
    ns = row->name;
    sh = row->shobe;
}

void Tpar::BitBtn11Click()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Bank, .search = cod_b, .callerCode = 9});
    if (!r.chosen)
        return;
    cod_b = r.code;
    // The picker's general name stands in when the row has no name column.
    ns = r.row.value(QStringLiteral("name"), r.name).toString();
    sh = r.row.value(QStringLiteral("shobe")).toString();
    focused = QStringLiteral("cod_b");
}

bool Tpar::edit_date3Exit()
{
    // With the panel hidden the date is not tested, so leaving the box as the panel closes cannot
    // pull the focus back.
    if (!shown(QStringLiteral("Panel01")) || TDateChecks::test_date(edit_date3, 1, true))
        return true;
    focused = QStringLiteral("edit_date3");
    return false;
}

// Checks and writes one transfer row. Hosts fill the fields and call this without opening the
// panel, so it does not ask whether Panel01 is shown, as the cheque and cash saves do for theirs.
// The result tells them whether a row was written; on false the message has been told or the focus
// set on the box at fault.
bool Tpar::BitBtn10Click()
{
    const auto warn = [this](const QString &text, const char *control, int kind = 0) {
        say(text, kind);
        focused = QString::fromLatin1(control);
        return false;
    };
    if (!TDateChecks::test_date(edit_date3, 1, true)) {
        focused = QStringLiteral("edit_date3");
        return false;
    }
    if (cod_b.trimmed().isEmpty() || cod_b.trimmed() == QLatin1String("0"))
        return warn(QStringLiteral("بانك مشخص نشده است"), "cod_b");
    if (num.trimmed().isEmpty() && !cardRow)
        return warn(QStringLiteral("شماره حواله وارد نشده است"), "num");
    const Money amount = settlement::amountOf(mab1);
    if (amount.isZero())
        return warn(QStringLiteral("مبلغ حواله وارد نشده است"), "mab1");
    // Column 8 stores the number and not the typed text, so 007 is kept as 7 and matches other
    // rows of bank 7 in the repeat check.
    const int bankCode = cod_b.trimmed().toInt();
    const int editing = test ? -1 : entryRow_;
    // A card payment's row is recorded whatever its trace: the terminal has taken the money.
    if (TransferNumbers::controlled() && !cardRow) {
        // Another stored transfer of the bank and number (an edited row's own left out), or
        // another transfer row of the grid.
        const int own = editing >= 0 ? edit_p.cell(editing, 6).toInt() : 0;
        bool repeated = TransferNumbers::taken(connection(), bankCode, num.trimmed(), own);
        // Both bank and number must match: number 500 at bank 3 does not clash with number 500 at
        // bank 4. The row being edited is left out, or it would clash with itself.
        for (int r = 0; r < edit_p.size() && !repeated; ++r)
            repeated = r != editing && edit_p.kind(r) == TParGrid::Kind::Transfer && edit_p.cell(r, 8).trimmed() == QString::number(bankCode)
                       && edit_p.cell(r, 1).trimmed() == num.trimmed();
        if (repeated)
            return warn(QStringLiteral("شماره حواله تکراري است "), "num", 1);
    }
    // The bank's name and branch also for a host that filled the code without leaving the box.
    if (const std::optional<ReceivedLookups::BankRow> b = ReceivedLookups::validBank(connection(), bankCode)) {
        ns = b->name;
        sh = b->shobe;
    }
    const int row = placeRow();
    edit_p.setRow(row, {edit_date3.trimmed(), num.trimmed(), TParGrid::transferKind(), ns, sh, settlement::grouped(amount), TParGrid::notStored(), QString(),
                        QString::number(bankCode), QString(), QString(), QString(), QString()});
    closePanel();
    totals();
    return true;
}

void Tpar::BitBtn9Click() { closePanel(); }

// Cash paid out.

void Tpar::BitBtn17Click()
{
    const bool boxes = CurrentUser.Taf2coffer;
    setShown(QStringLiteral("pnl_coffer"), boxes);
    // The default box is offered only when no code is in the field, so a box chosen for the
    // previous row stays. CofferTaf2 takes the id, while Coffer_edt takes the code the user sees.
    if (boxes && Coffer_edt.trimmed().toInt() <= 0 && CurrentUser.DefCoffer > 0) {
        CofferTaf2 = CurrentUser.DefCoffer;
        CofferTaf2Text = TAccountServices::CofferDefTaf2Text;
        Coffer_lbl = CofferTaf2Text;
        Coffer_edt = QString::number(TAccountServices::CofferDefTaf2);
    } else if (!boxes) {
        CofferTaf2 = 0;
        CofferTaf2Text.clear();
        Coffer_lbl.clear();
        Coffer_edt.clear();
    }
    FillCashDescriptions();
    openPanel(QStringLiteral("GroupBox1"), true);
    focused = QStringLiteral("DATE_NAGHDI");
}

bool Tpar::DATE_NAGHDIExit()
{
    if (TDateChecks::test_date(DATE_NAGHDI, 1, true))
        return true;
    focused = QStringLiteral("DATE_NAGHDI");
    return false;
}

void Tpar::FillCashDescriptions()
{
    // Emptied before the query, so a failed read leaves an empty list and not an outdated one.
    cashDescriptions.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = '*' ORDER BY code")))
        while (q.next())
            cashDescriptions << q.value(0).toString();
}

// Offers to add an unknown description to the stored list. Refusing, or a failed insert, still
// leaves the text in the box for this row.
void Tpar::SHARH_NAGHDIExit()
{
    const QString text = SHARH_NAGHDI.trimmed();
    if (text.isEmpty() || cashDescriptions.contains(text))
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2, 2) != 1)
        return;
    QSqlDatabase db = connection();
    QString error;
    // The list in memory grows only after the insert has succeeded.
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, '*')"), {text}, &error))
        cashDescriptions << text;
    else
        say(error, 1);
}

void Tpar::BitBtn20Click()
{
    const std::optional<QString> picked = ReceivedLookups::pickClassification(26, 25, QStringLiteral("طبقه بندي شرح پرداخت نقدي"));
    // Read again even when nothing was picked, so that changes made to the descriptions meanwhile
    // show up. The old text stays if there was no choice.
    FillCashDescriptions();
    SHARH_NAGHDI = picked.value_or(SHARH_NAGHDI);
    focused = QStringLiteral("SHARH_NAGHDI");
}

void Tpar::Coffer_btnClick()
{
    QString name, code;
    int id = CofferTaf2;
    TDetail2Pickers::CofferFormShow(Coffer_edt, name, id, code);
    // An empty code means no box was chosen, and the earlier one stays.
    if (!code.isEmpty()) {
        Coffer_edt = code;
        Coffer_lbl = CofferTaf2Text = name;
        CofferTaf2 = id;
    }
    focused = QStringLiteral("Coffer_edt");
}

void Tpar::Coffer_edtChange()
{
    if (Coffer_edt.trimmed() == QLatin1String("0"))
        Coffer_edt.clear();
}

// The typed cash box: its detail-2 id and name, or none (a user tied to his default cash box
// finds no other).
bool Tpar::resolveCoffer(bool tellMissing)
{
    // Text that is not a number converts to 0 and counts as no box, without a message.
    const int typed = Coffer_edt.trimmed().toInt();
    QString name;
    int id = typed > 0 ? TAccountServices::CofferExchenge(0, typed, name, false) : 0;
    // With a default box of id 4 and DefCofferAccess set, a code that leads to id 7 is treated as
    // not found.
    if (id > 0 && CurrentUser.DefCofferAccess && id != CurrentUser.DefCoffer)
        id = 0;
    if (id > 0) {
        CofferTaf2 = id;
        Coffer_lbl = CofferTaf2Text = name;
        return true;
    }
    // The id and name are cleared together, so that a name is not left beside a box that failed to
    // resolve.
    CofferTaf2 = 0;
    Coffer_lbl = CofferTaf2Text = QString();
    if (typed > 0 && tellMissing) {
        say(QStringLiteral("کد صندوق وارد شده وجود ندارد"), 1);
        Coffer_edt.clear();
        focused = QStringLiteral("Coffer_edt");
    }
    return false;
}

void Tpar::Coffer_edtExit() { resolveCoffer(true); }

// Saves the cash panel as a row. The amount is checked first, then the cash box is resolved again,
// and only then is a row placed, because writeCashRow takes the id and name that resolveCoffer has
// just set.
void Tpar::BitBtn18Click()
{
    if (!shown(QStringLiteral("GroupBox1")))
        return;
    if (settlement::amountOf(MAB_NAGHDI).isZero()) {
        say(QStringLiteral("مبلغ مشخص نشده است"), 1);
        focused = QStringLiteral("MAB_NAGHDI");
        return;
    }
    const bool boxes = shown(QStringLiteral("pnl_coffer"));
    // The box as typed, not as last resolved: a code put back by F4 and never left is read here.
    if (boxes && !Coffer_edt.trimmed().isEmpty() && !resolveCoffer(true))
        return;
    // An empty box is refused only for users with both Taf2coffer and Taf2cofferEjbar; others may
    // save without one.
    if (boxes && CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar && Coffer_edt.trimmed().toInt() <= 0) {
        say(QStringLiteral("صندوق مشخص نشده است"), 1);
        focused = QStringLiteral("Coffer_edt");
        return;
    }
    if (!boxes) {
        CofferTaf2 = 0;
        CofferTaf2Text.clear();
    }
    const int row = placeRow();
    writeCashRow(row);
    closePanel();
    totals();
}

void Tpar::writeCashRow(int row)
{
    const bool boxes = shown(QStringLiteral("pnl_coffer"));
    // The cash box takes three columns: its code in 1, its name in 4 and its id in 9, which stays
    // empty when there is none. Column 2 marks the row as cash.
    edit_p.setRow(row, {DATE_NAGHDI.trimmed(), boxes ? Coffer_edt.trimmed() : QString(), TParGrid::cashKind(), SHARH_NAGHDI.trimmed(),
                        CofferTaf2Text, settlement::grouped(settlement::amountOf(MAB_NAGHDI)), QString(), QStringLiteral("0"), QString(),
                        CofferTaf2 > 0 ? QString::number(CofferTaf2) : QString(), QString(), QString(), QString()});
}

void Tpar::BitBtn19Click() { closePanel(); }
