// The pro-forma's header: the person, the date, the agent text, the second number and the
// visitors, one visitor in the header or several in the visitors' table.
#include "core/db/DateChecks.h"
#include "core/db/DataLookups.h"
#include "core/db/LookupServices.h"
#include "core/db/PermissionFilters.h"
#include "core/db/SqlRun.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "sales/additions/AdditionRules.h"
#include "sales/marketers/Visitors.h"
#include "sales/proforma/ProformaStore.h"
#include "sales/proforma/pishfa.h"

#include <QSqlQuery>

namespace {

// Marks the agent texts among the rows of tabaghehbandi. Loading, checking and adding must use the
// same value, or an added text would not be found again.
const QString kProformaAgentList = QStringLiteral("(");

}

void Tpishfa::cod_nEnter()
{
    if (number() > 0)
        showLabel9();
}

// Replaces the name, phones and address by those of the typed code. They are emptied first, so
// that a code that is refused does not leave the former person's details beside it.
void Tpishfa::cod_nExit()
{
    n_dar.clear();
    edittel.clear();
    editadress.clear();
    const QString typed = cod_n.trimmed();
    if (typed.isEmpty())
        return;
    bool ok = false;
    const int code = typed.toInt(&ok);
    // Text that is no number, or 0, is dropped without a message. A negative number gets past this
    // test but fails the query's code > 0 and is reported as unknown.
    if (!ok || code == 0) {
        cod_n.clear();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // An empty text means no restriction by group. Otherwise a person outside the listed groups
    // gets the same message as one that does not exist.
    const QString groups = TPermissionFilters::personGroupArray();
    const QString select = QStringLiteral("SELECT COALESCE(name, ''), COALESCE(fname, ''), COALESCE(secondcode::text, ''), "
                                          "COALESCE(addres, ''), l_gey FROM name_mo WHERE code > 0 AND code = ?");
    const bool found = (groups.isEmpty() ? SqlRun::exec(q, select, {code})
                                         : SqlRun::exec(q, select + QStringLiteral(" AND gcod = ANY(?::int[])"), {code, groups}))
                       && q.next();
    if (!found) {
        cod_n.clear();
        refuse(QStringLiteral("شخصي با اين كد وجود ندارد"), 1, QStringLiteral("cod_n"));
        return;
    }
    // The person's price level, which AddBarcodeLine uses to pick price and discount. Only 1 to 5
    // exist there, so a null or a value such as 7 falls back to 1.
    l_geyX = q.value(4).isNull() ? 1 : q.value(4).toInt();
    if (l_geyX < 1 || l_geyX > 5)
        l_geyX = 1;
    n_dar = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    // The second code follows a hyphen, as in "name fname-120", and is left off when blank.
    if (!q.value(2).toString().trimmed().isEmpty())
        n_dar += QLatin1Char('-') + q.value(2).toString().trimmed();
    TLookupServices::CalcTells(QString::number(code), false, edittel);
    editadress = q.value(3).toString();
}

void Tpishfa::cod_nPick(const QString &typed)
{
    if (!enabled(QStringLiteral("cod_n")))
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = typed, .callerCode = 999});
    if (!picked.chosen || picked.code.toInt() < 1)
        return;
    cod_n = picked.code;
    // cod_nExit leaves test_save alone, so a pick has to reset it here.
    test_save = false;
    cod_nExit();
}

// False tells the caller that the date was refused; the focus is then already set back to the
// field.
bool Tpishfa::edit_dateExit()
{
    if (TDateChecks::test_date(edit_date, 0, true))
        return true;
    focused = QStringLiteral("edit_date");
    return false;
}

// ---- The agent ------------------------------------------------------------------------------------

void Tpishfa::FillTavasotList()
{
    // Only the first 100 texts are offered. tavasotExit searches the whole table, so a later one
    // is still accepted when typed.
    tavasotItems.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = ? ORDER BY code LIMIT 100"), {kProformaAgentList});
    while (q.next())
        tavasotItems << q.value(0).toString();
}

// Trimming only decides whether the field is empty; the text is compared and stored as typed,
// spaces included.
void Tpishfa::tavasotExit()
{
    const QString text = tavasot.trimmed();
    if (text.isEmpty())
        return;
    QSqlDatabase db = connection();
    // Compared as the list's own LIKE without wildcards added: its "%" and "_" still match.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tabaghehbandi WHERE va = ? AND sharh LIKE ? LIMIT 1"), {kProformaAgentList, tavasot})
            .isValid())
        return;
    // Any answer but 1 leaves the text in the field and the list unchanged.
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2, 1) != 1)
        return;
    SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (va, sharh) VALUES (?, ?)"), {kProformaAgentList, tavasot});
    FillTavasotList();
}

void Tpishfa::tavasotPick()
{
    const PickedRow picked = Pickers::choose(
        {.kind = PickKind::Classification,
         .options = {{QStringLiteral("tab"), 65}, {QStringLiteral("caption"), QStringLiteral("طبقه بندي توسط")}}});
    // Reloaded even when nothing was chosen, so that classifications changed while the picker was
    // open show up either way.
    FillTavasotList();
    if (picked.chosen)
        tavasot = picked.name;
}

// ---- The second number ----------------------------------------------------------------------------

bool Tpishfa::num2_edtExit()
{
    // An empty field or text that is no number converts to 0 and is accepted without a query.
    const int second = num2_edt.trimmed().toInt();
    if (second <= 0)
        return true;
    QSqlDatabase db = connection();
    if (!ProformaStore::secondNumberTaken(db, second, number()))
        return true;
    num2_edt.clear();
    tell(ProformaStore::kRepeatedSecondNumber, 1);
    focused = QStringLiteral("num2_edt");
    return false;
}

// ---- Visitors ---------------------------------------------------------------------------------------

void Tpishfa::Vizitor_CHXClick()
{
    // Acts only when the box has just been ticked; unticking leaves the code and name as they are.
    if (!Vizitor_CHX)
        return;
    focused = QStringLiteral("Vizitor_EDT");
    if (Vizitor_EDT.trimmed().isEmpty())
        Vizitor_LBL1.clear();
}

void Tpishfa::Vizitor_BTNClick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = {}, .callerCode = 11111});
    if (picked.chosen) {
        Vizitor_EDT = picked.code;
        Vizitor_EDTExit();
    }
    // Set last on purpose of order: Vizitor_EDTExit may have moved the focus to Vtaf2_edt, and
    // after a pick it ends on the visitor's code regardless.
    focused = QStringLiteral("Vizitor_EDT");
}

void Tpishfa::Vizitor_EDTExit()
{
    Vizitor_LBL1.clear();
    const QString typed = Vizitor_EDT.trimmed();
    if (typed.isEmpty())
        return;
    // The lookup answers through the label, so a label still empty afterwards means that no such
    // person was found.
    TdataLookups::SERACH_NAME(typed, false, Vizitor_LBL1);
    if (Vizitor_LBL1.isEmpty()) {
        Vizitor_EDT.clear();
        // The focus is called back only for a real number. Text such as "abc" or "0" is cleared
        // and the user may move on.
        if (typed.toInt() > 0)
            focused = QStringLiteral("Vizitor_EDT");
        return;
    }
    Vtaf2_edtExit();
}

void Tpishfa::Vtaf2_edtExit()
{
    // "0" counts as empty, and it is cleared before the copy below is taken, so this alone does
    // not reset test_save.
    if (Vtaf2_edt.trimmed() == QLatin1String("0"))
        Vtaf2_edt.clear();
    int id = 0;
    QString name;
    // CheckDetail2Code receives the field itself and may rewrite it. The copy shows whether it
    // did, and only then does the pro-forma count as changed.
    const QString typed = Vtaf2_edt;
    if (!CheckDetail2Code(Vtaf2_edt, cod_n.trimmed(), id, name, Detail2Check{.needsRight = true})) {
        focused = QStringLiteral("Vtaf2_edt");
        return;
    }
    if (typed != Vtaf2_edt)
        test_save = false;
    if (!Vizitor_EDT.trimmed().isEmpty()) {
        Vizitor_LBL1.clear();
        TdataLookups::SERACH_NAME(Vizitor_EDT.trimmed(), false, Vizitor_LBL1);
    }
}

void Tpishfa::btnVizitorsClick()
{
    // The net amount has to be in place before FormShow and the opening, so the visitors' form
    // starts from the current total.
    visitorsForm().MabKol = grid(Label7);
    visitorsForm().FormShow();
    openSub(QStringLiteral("TVizitors_FRM"), visitorsForm());
    test_save = false;
}

// Turns the percent typed in the visitor field into an amount of the net total. The field holds a
// percent before and an amount after, and nothing in it tells which.
void Tpishfa::VisitorPercentF9()
{
    if (!shown(QStringLiteral("DarsadVisitor_EDT")))
        return;
    const Money value = grid(DarsadVisitor_EDT);
    // Exactly 100 is still accepted. The limit is tested while the focus is on the field.
    if (focused == QLatin1String("DarsadVisitor_EDT") && value > Money::fromWhole(100)) {
        tell(QStringLiteral("درصد تخفيف صحيح نمي باشد"), 1);
        focused = QStringLiteral("DarsadVisitor_EDT");
        return;
    }
    if (Label1.trimmed() == QLatin1String("0") || value.isZero())
        return;
    // The net times the percent, to a whole amount as the database rounds.
    const Money amount = grid(Label7).percent(value, Money::Rounding::HalfAwayFromZero, 0).value_or(Money());
    // 5 percent of a net of 333 is 16.65, so the field changes from 5 to 17. If the percentage
    // cannot be computed, the amount is 0.
    DarsadVisitor_EDT = TAmounts::vel1(amount.toString());
}
