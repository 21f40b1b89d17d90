/*
 * Edits one cash box and its opening balance, which is split into a rial field and currency rows
 * held in a working table. FormShow prepares that table and derives the rial part; after each row
 * change the grid, its total and the current balance are computed again from the table. The store
 * does the checks and the writing, and this controller shows its refusals and keeps the window
 * open on them. The caller must set the public fields before FormShow.
 */
#include "treasury/banks/Frm_SabtSandogh.h"

#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/WorkingTable.h"
#include "core/values/Tell.h"

QPointer<TFrm_SabtSandogh> Frm_SabtSandogh;

namespace {
QString grouped(Money m)
{
    return TLookupServices::delv(m.toString());
}
}

TFrm_SabtSandogh::TFrm_SabtSandogh(QObject *parent)
    : TDocumentController(parent), table_(std::make_unique<WorkingTable>(QStringLiteral("DetailTBL")))
{
    Frm_SabtSandogh = this;
    setObjectName(QStringLiteral("Frm_SabtSandogh"));
}

// Defined here, where WorkingTable is a complete type, as unique_ptr needs to delete table_.
TFrm_SabtSandogh::~TFrm_SabtSandogh() = default;

void TFrm_SabtSandogh::FormShow()
{
    QSqlDatabase db = connection();
    EditCod = cod.trimmed().toInt();
    CashBoxStore::createDetailTable(*table_);
    // Only an edit loads stored currency rows.
    if (FormState == QLatin1String("Edit"))
        CashBoxStore::loadCurrencyRows(db, *table_, EditCod < 1 ? 0 : tafcode);
    fillGrid();
    try {
        // The rial part is what the currencies leave over: an opening of 1000 with currency rows
        // worth 400 shows 600. On overflow the field keeps its former text.
        opening = grouped(mog_f_avaldoreh_update - currencyTotal());
    } catch (const std::overflow_error &) {
    }
    refreshBalances();
    if (refreshView)
        refreshView();
}

QList<CashBoxCurrencyRow> TFrm_SabtSandogh::currencyRows() const
{
    return CashBoxStore::rows(connection(), *table_);
}

Money TFrm_SabtSandogh::currencyTotal() const
{
    return CashBoxStore::currencyTotal(connection(), *table_);
}

void TFrm_SabtSandogh::fillGrid()
{
    currency = currencyRows();
    total = grouped(currencyTotal());
}

// The current balance is rial part plus currencies, and for an edit also the box's other movement:
// 600 + 400 - 150 gives 850. Text that is no amount, or an overflow, leaves the last balance
// standing.
void TFrm_SabtSandogh::refreshBalances()
{
    if (opening.trimmed().isEmpty())
        opening = QStringLiteral("0");
    const auto rial = Money::parse(opening.trimmed());
    if (!rial)
        return;
    try {
        Money balance = *rial + currencyTotal();
        if (FormState == QLatin1String("Edit"))
            balance += CashBoxStore::movement(connection(), EditCod < 1 ? 0 : tafcode);
        current = grouped(balance);
    } catch (const std::overflow_error &) {
    }
}

// The row is changed in place. An empty nature is not replaced but left to the store's checks.
// After a refusal neither grid nor balances are touched.
bool TFrm_SabtSandogh::storeRow(CashBoxCurrencyRow &row)
{
    // Leaving the nature column: anything else becomes debit.
    if (!row.sharh.trimmed().isEmpty() && row.nature != CashBoxStore::debtor() && row.nature != CashBoxStore::creditor()
        && !row.nature.trimmed().isEmpty())
        row.nature = CashBoxStore::debtor();
    if (const auto refusal = CashBoxStore::storeRow(connection(), *table_, row)) {
        tell(*refusal, mtWarning);
        return false;
    }
    fillGrid();
    refreshBalances();
    return true;
}

// Code 0 means no currency chosen yet and is let through without a lookup.
bool TFrm_SabtSandogh::chooseCurrency(CashBoxCurrencyRow &row)
{
    if (row.codeArz == 0)
        return true;
    if (const auto refusal = CashBoxStore::currencyChosen(connection(), *table_, row)) {
        tell(*refusal, mtError);
        return false;
    }
    return true;
}

// Grid and balances are read again even when the delete failed, so they show what the table holds.
bool TFrm_SabtSandogh::deleteRow(int id)
{
    const bool ok = CashBoxStore::deleteRow(connection(), *table_, id);
    fillGrid();
    refreshBalances();
    return ok;
}

bool TFrm_SabtSandogh::save()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("btnSave")))
        return false;
    CashBoxEntry e;
    // Every state other than "Edit" is saved as a new box.
    e.isNew = FormState != QLatin1String("Edit");
    e.FormCode = FormCode;
    e.EditCod = EditCod;
    e.cod = cod;
    e.name = name;
    e.rialPart = opening;
    const CashBoxSaved s = CashBoxStore::save(connection(), *table_, e, mog_f_avaldoreh_update);
    if (!s.ok) {
        tell(s.message, s.kind);
        // The view can put the cursor on the field the store objected to.
        focused = s.field;
        return false;
    }
    opening = grouped(s.mog_f);
    savedCode_ = s.code;
    closed = accepted = true;
    return true;
}
