/*
 * Holds the save logic of three small editors (detail group, detail account, second-level account)
 * and the forms bound to them. A save checks the typed fields, then hands its routine to `write`,
 * which runs the routine, an optional link and the audit row in one transaction. The result code
 * decides what follows: `refused` leaves the editor open at a field, while `finish` marks it
 * closed. On success `KodEdit`, `StrEdit` and `newKey` are filled before `finish` is called,
 * because the opener reads them to update its tree. `StatusBar1` has to be set before the editor
 * is shown, since the proposals and the saves branch on it.
 */
#include "accounts/tree/DetailEditors.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/tree/DetailRoutines.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/Tell.h"

#include <QSqlQuery>

namespace {

const QString kDetailSaved = QStringLiteral("ثبت با موفقيت انجام شد");
const QString kDetailFailed = QStringLiteral("ثبت با موفقيت انجام نشد ");

}

// Records the outcome and no more, so the opener can still read the fields and results after the
// editor closes. `BitBtn1Click` comes here with false.
void TDetailEditor::finish(bool saved)
{
    closed = true;
    accepted = saved;
}

// Unlike `finish(false)`, this leaves `closed` untouched, so the user can correct the named field
// and save again.
void TDetailEditor::refused(const QString &text, const QString &field)
{
    tell(text, mtError);
    focused = field;
}

// Returns 0 only after the commit went through. A routine's non-zero code is handed back
// unchanged, so the callers can tell a taken number from other failures; a failed begin, link,
// audit row or commit comes back as -10.
int TDetailEditor::write(const std::function<int()> &routine, int linkGroup, int event, const std::function<int()> &eventNumber,
                         const QString &description)
{
    QSqlDatabase db = connection();
    Transaction t(db);
    if (!t.began())
        return -10;
    const int result = routine();
    if (result != 0) {
        t.rollback();
        return result;
    }
    // The link is skipped when either key is 0. The NOT EXISTS test keeps a repeated save from
    // adding a second link row; the two keys are bound twice, once for the SELECT and once for the
    // test.
    QSqlQuery q(db);
    if (linkSubsidiary && linkGroup &&
        !SqlRun::exec(q, QStringLiteral("INSERT INTO rtion_gtaf_moe (id_moin, id_gtaf) SELECT ?, ? WHERE NOT EXISTS "
                                        "(SELECT 1 FROM rtion_gtaf_moe WHERE id_moin = ? AND id_gtaf = ?)"),
                      {linkSubsidiary, linkGroup, linkSubsidiary, linkGroup})) {
        t.rollback();
        return -10;
    }
    // `eventNumber` is called here and not earlier because a new row's key is known only once the
    // routine has run. The commit comes last, so the row, its link and its audit entry stand or
    // fall together.
    if (!TdataAudit::DaysEventOn(db, event, eventNumber(), description) || !t.commit()) {
        t.rollback();
        return -10;
    }
    return 0;
}

TFrm_SabtGTaf::TFrm_SabtGTaf(QObject *parent) : TDetailEditor(parent) {}

void TFrm_SabtGTaf::FormShow()
{
    focused = QStringLiteral("ENam_Gtaf");
}

// One click creates or changes, by `isNew()`. A new group has no key until its routine has run, so
// `write` gets 0 as its link group and the link is made afterwards, outside that transaction.
void TFrm_SabtGTaf::SabtClick()
{
    const QString name = ENam_Gtaf.trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral(" نام گروه تفصيلي خالي است "), QStringLiteral("ENam_Gtaf"));
    QSqlDatabase db = connection();
    chart::RoutineResult r;
    // Both lambdas share `r` by reference: the first stores the whole answer and passes on its
    // result, the second takes the new key from it for the audit row. For a change the known
    // `Label_ID` is used instead.
    const int result = write([&] { return (r = chart::Update_GTaf(db, Label_ID, ENam_Gtaf, isNew() ? chart::Insert : chart::Change)).result; },
                             0, isNew() ? chart::kDetailGroupEvents.created : chart::kDetailGroupEvents.changed,
                             [&] { return isNew() ? r.newKey : Label_ID; });
    if (isNew() && result == chart::kTakenOnInsert)
        tell(QStringLiteral(" نام گروه تفصيلي تكراري ميباشد "), mtError);
    else if (result != 0)
        tell(kDetailFailed, mtError);
    else {
        KodEdit = isNew() ? 1 : 2;
        newKey = isNew() ? r.newKey : Label_ID;
        StrEdit = ENam_Gtaf;
        tell(kDetailSaved, mtInformation);
    }
    // The group used is linked to the chart window's subsidiary account whatever the outcome.
    if (linkSubsidiary && newKey) {
        QSqlQuery q(db);
        SqlRun::exec(q, QStringLiteral("INSERT INTO rtion_gtaf_moe (id_moin, id_gtaf) SELECT ?, ? WHERE NOT EXISTS "
                                       "(SELECT 1 FROM rtion_gtaf_moe WHERE id_moin = ? AND id_gtaf = ?)"),
                     {linkSubsidiary, newKey, linkSubsidiary, newKey});
    }
    // Past the empty-name test the editor closes whatever the result; `accepted` carries the
    // difference.
    finish(result == 0);
}

TFrm_SabtTaf::TFrm_SabtTaf(QObject *parent) : TDetailEditor(parent) {}

// A number is proposed only for a new account whose field is still blank, so one that is already
// filled in stays.
void TFrm_SabtTaf::FormShow()
{
    if (isNew() && E_Cod_Taf.trimmed().isEmpty())
        E_Cod_Taf = QString::number(chart::proposeDetailNumber(connection(), Label_ID));
    focused = QStringLiteral("E_Cod_Taf");
}

// A number taken on insert keeps the editor open at the number field, while other failures of the
// write close it. In both modes the account's group goes to `write`, which links it to
// `linkSubsidiary` in the same transaction.
void TFrm_SabtTaf::taeedClick()
{
    if (E_Cod_Taf.trimmed().isEmpty())
        return refused(QStringLiteral(" كد حساب تفصيلي خالي است "), QStringLiteral("E_Cod_Taf"));
    if (ENam_taf.trimmed().isEmpty())
        return refused(QStringLiteral(" نام حساب تفصيلي خالي است "), QStringLiteral("ENam_taf"));
    const int cota = E_Cod_Taf.trimmed().toInt();
    QSqlDatabase db = connection();
    const QString taken = QStringLiteral(" كد گروه حساب تفصيلي تكراري است ");
    chart::RoutineResult r;
    if (isNew()) {
        const int result = write([&] { return (r = chart::Update_Taf(db, 0, 0, cota, ENam_taf, 0, Label_ID, chart::Insert)).result; },
                                 Label_ID, chart::kDetailEvents.created, [&] { return r.newKey; });
        if (result == chart::kTakenOnInsert)
            return refused(taken, QStringLiteral("E_Cod_Taf"));
        if (result != 0) {
            tell(kDetailFailed, mtError);
            return finish(false);
        }
        KodEdit = 1;
        newKey = r.newKey;
    } else {
        // Tells the routine whether the number needs testing against the other rows. With
        // `CodeFromTaf` 120, typing 0120 parses to 120 and gives 0; typing 121 gives 1.
        const int kodEdit = cota == CodeFromTaf ? 0 : 1;
        const int result = write([&] { return chart::Update_Taf(db, kodEdit, Label_ID, cota, ENam_taf, 0, Label_Code_Taf, chart::Change).result; },
                                 Label_Code_Taf, chart::kDetailEvents.changed, [&] { return Label_ID; });
        if (result != 0) {
            tell(result == chart::kTakenOnChange ? taken : kDetailFailed, mtError);
            return finish(false);
        }
        KodEdit = 2;
        newKey = Label_ID;
    }
    // Built from the parsed number so that it has the shape of a loaded node's text: 0120 and Rent
    // give 120_Rent. The tree later finds the row of this node by comparing that text.
    StrEdit = QString::number(cota) + QLatin1Char('_') + ENam_taf;
    tell(kDetailSaved, mtInformation);
    finish(true);
}

TFrm_SabtTaf2::TFrm_SabtTaf2(QObject *parent) : TDetailEditor(parent) {}

// The last argument is true when the new account will stand without a parent, so the proposed
// number and the later save rest on the same `parentOfNew` decision.
void TFrm_SabtTaf2::FormShow()
{
    if (isNew() && E_Cod_Taf2.trimmed().isEmpty())
        E_Cod_Taf2 = QString::number(chart::proposeSecondLevelNumber(connection(), Label_ID, !parentOfNew()));
    focused = QStringLiteral("E_Cod_Taf2");
}

// An empty result means the account is stored without a parent. The cash box test comes first and
// so wins over the setting, which counts only when `Kodva` is 2. From the account tree a
// `Label_ID` of 57 gives 57, and 0 gives none.
std::optional<int> TFrm_SabtTaf2::parentOfNew() const
{
    QSqlDatabase db = connection();
    // A cash box's account keeps its parent whatever the setting.
    if (Label_ID && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM taf WHERE code = ? AND como = 0 AND va = 7"), {Label_ID}).isValid())
        return Label_ID;
    if (Kodva == 2 && chart::secondLevelStandsFree())
        return std::nullopt;
    return Label_ID ? std::optional<int>(Label_ID) : std::nullopt;
}

void TFrm_SabtTaf2::SabtClick()
{
    if (E_Cod_Taf2.trimmed().isEmpty())
        return refused(QStringLiteral(" كد حساب تفصيلي دوم خالي است "), QStringLiteral("E_Cod_Taf2"));
    if (ENam_taf2.trimmed().isEmpty())
        return refused(QStringLiteral(" نام حساب تفصيلي دوم خالي است "), QStringLiteral("ENam_taf2"));
    const int cotaf2 = E_Cod_Taf2.trimmed().toInt();
    QSqlDatabase db = connection();
    chart::RoutineResult r;
    if (isNew()) {
        const std::optional<int> parent = parentOfNew();
        // The link group is 0, so `write` makes no link here; the trimmed name goes along as the
        // description of the audit row.
        const int result = write([&] { return (r = chart::Update_Taf2(db, 0, 0, cotaf2, ENam_taf2, parent, chart::Insert)).result; },
                                 0, chart::kSecondLevelEvents.created, [&] { return r.newKey; }, ENam_taf2.trimmed());
        if (result == chart::kTakenOnInsert)
            return refused(QStringLiteral(" كد گروه حساب تفصيلي دوم تكراري است "), QStringLiteral("E_Cod_Taf2"));
        if (result != 0) {
            tell(kDetailFailed, mtError);
            return finish(false);
        }
        KodEdit = 1;
        newKey = r.newKey;
    } else {
        // The same rule as for detail accounts: 0 while the number equals the one editing began
        // with, 1 once it differs.
        const int kodEdit = cotaf2 == CodeFromTaf2 ? 0 : 1;
        const int result = write([&] { return chart::Update_Taf2(db, kodEdit, Label_ID, cotaf2, ENam_taf2, Label_Code_Taf2, chart::Change).result; },
                                 0, chart::kSecondLevelEvents.changed, [&] { return Label_ID; }, ENam_taf2.trimmed());
        if (result != 0) {
            tell(result == chart::kTakenOnChange ? QStringLiteral(" كد حساب تفصيلي دوم تكراري است لطفا آنرا اصلاح كنيد ") : kDetailFailed,
                 mtError);
            return finish(false);
        }
        KodEdit = 2;
        newKey = Label_ID;
    }
    StrEdit = QString::number(cotaf2) + QLatin1Char('_') + ENam_taf2;
    tell(kDetailSaved, mtInformation);
    finish(true);
}

// The forms hold layout and bindings only. The name given to an edit is the same string that
// `FormShow` and `refused` put in `focused`, so the two have to be changed together.
TFrm_SabtGTafForm::TFrm_SabtGTafForm(TFrm_SabtGTaf &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("Frm_SabtGTaf"));
    setWindowTitle(QStringLiteral("ثبت گروه حسابهاي تفصيلي"));
    build({
        edit(QStringLiteral("ENam_Gtaf"), &TFrm_SabtGTaf::ENam_Gtaf, 50).caption(QStringLiteral("نام گروه")).flags(bound::Highlight),
        button(QStringLiteral("Sabt"), QStringLiteral("ثبت  F2"), &TFrm_SabtGTaf::SabtClick).key(Qt::Key_F2).bar(),
        button(QStringLiteral("BitBtn1"), QStringLiteral("خروج    Esc"), &TFrm_SabtGTaf::BitBtn1Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
}

TFrm_SabtTafForm::TFrm_SabtTafForm(TFrm_SabtTaf &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("Frm_SabtTaf"));
    setWindowTitle(QStringLiteral("ثبت حسابهاي تفصيلي"));
    build({
        label(QStringLiteral("L_NamGtaf"), &TFrm_SabtTaf::L_NamGtaf).caption(QStringLiteral("گروه")),
        edit(QStringLiteral("E_Cod_Taf"), &TFrm_SabtTaf::E_Cod_Taf, 8).caption(QStringLiteral("كد حساب"))
            .flags(bound::Digits | bound::Highlight | bound::UpDown),
        edit(QStringLiteral("ENam_taf"), &TFrm_SabtTaf::ENam_taf, 50).caption(QStringLiteral("نام حساب"))
            .flags(bound::Highlight | bound::UpDown),
        button(QStringLiteral("taeed"), QStringLiteral("ثبت  F2"), &TFrm_SabtTaf::taeedClick).key(Qt::Key_F2).bar(),
        button(QStringLiteral("BitBtn1"), QStringLiteral("خروج  Esc"), &TFrm_SabtTaf::BitBtn1Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
}

TFrm_SabtTaf2Form::TFrm_SabtTaf2Form(TFrm_SabtTaf2 &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("Frm_SabtTaf2"));
    setWindowTitle(QStringLiteral("ثبت حسابهاي تفصيلي دوم"));
    build({
        label(QStringLiteral("L_Namtaf"), &TFrm_SabtTaf2::L_Namtaf).caption(QStringLiteral("حساب تفصيلي")),
        edit(QStringLiteral("E_Cod_Taf2"), &TFrm_SabtTaf2::E_Cod_Taf2, 8).caption(QStringLiteral("كد حساب"))
            .flags(bound::Digits | bound::Highlight | bound::UpDown),
        edit(QStringLiteral("ENam_taf2"), &TFrm_SabtTaf2::ENam_taf2, 50).caption(QStringLiteral("نام حساب"))
            .flags(bound::Highlight | bound::UpDown),
        button(QStringLiteral("Sabt"), QStringLiteral("ثبت  F2"), &TFrm_SabtTaf2::SabtClick).key(Qt::Key_F2).bar(),
        button(QStringLiteral("BitBtn1"), QStringLiteral("خروج  Esc"), &TFrm_SabtTaf2::BitBtn1Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
}
