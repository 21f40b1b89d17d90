/*
 * Lets the user enter or change an expense or income item, or change a goods group, and reports
 * the detail account behind it to the account tree. The caller fills the controller's fields and
 * opens the window; FormShow completes them, and the save command checks the entries, notes the
 * present account, calls the store and looks the account up again. tellAccount then leaves
 * KodEdit, StrEdit and account for the caller, and finish closes the window. A refused entry or a
 * failed store call keeps the window open with KodEdit at 0.
 */
#include "accounts/tree/OwnerEditors.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"
#include "core/values/Tell.h"
#include "goods/GoodsGroupStore.h"
#include "treasury/expenses/CodeDetailAccount.h"
#include "treasury/expenses/ExpenseStore.h"
#include "treasury/expenses/IncomeStore.h"

#include <QSqlQuery>

namespace {

// The fixed detail groups of the owners' accounts and the owners' kinds.
constexpr int kGoodsGroupsGroup = 2, kExpensesGroup = 4, kIncomesGroup = 5;
// An owner kind, compared with taf.va. It has the same value as kIncomesGroup, which is a detail
// group's key, so the two must not be swapped.
constexpr int kGoodsGroupOwner = 5;

int storedDetailAccount(QSqlDatabase db, const QString &table, int code)
{
    // A table name cannot be a bound parameter, so it is put into the statement's text; callers
    // pass fixed literals. A missing row and a null link both give 0, which tellAccount takes as
    // no earlier account.
    return SqlRun::scalar(db, QStringLiteral("SELECT coalesce(codtaf, 0) FROM %1 WHERE code = ?").arg(table), {code}).toInt();
}

void tellNotices(const TDocumentController &c, const ServiceOutcome &o)
{
    for (const Notice &n : o.notices)
        c.tell(n.text, int(n.kind));
}

}

void TOwnerEditor::finish(bool saved)
{
    closed = true;
    accepted = saved;
}

// KodEdit needs no reset here: each save command clears it at its start, so cancelling after a
// refused save reports nothing to the tree.
void TOwnerEditor::BitBtn2Click() { finish(false); }

void TOwnerEditor::refused(const QString &text, const QString &field)
{
    tell(text, mtWarning);
    focused = field;
}

// Reports 2 when the item already had this account, otherwise 1: before 40 with key 40 gives 2,
// while before 0 or 38 with key 40 gives 1, so a replaced account comes back as a new node.
// KodEdit is cleared first, so a key of 0 or an unreadable row leaves it at 0 and StrEdit as it
// was.
void TOwnerEditor::tellAccount(int before, int key)
{
    QSqlQuery q(connection());
    KodEdit = 0;
    account = key;
    if (!key || !SqlRun::exec(q, QStringLiteral("SELECT cota, coalesce(sharh, '') FROM taf WHERE code = ?"), {key}) || !q.next())
        return;
    StrEdit = QString::number(q.value(0).toInt()) + QLatin1Char('_') + q.value(1).toString();
    KodEdit = before != 0 && before == key ? 2 : 1;
}

// Both fields are reset before the lookup, so a key whose row is gone shows "0" and no name.
// subsidiaryChosen rejects that "0", which blocks the save although CodeMoin00 still holds the
// key.
void TSubsidiaryField::showSubsidiary()
{
    edtMoein = QStringLiteral("0");
    lbMoeinName.clear();
    if (!CodeMoin00)
        return;
    QSqlQuery q(connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT como, coalesce(sharh, '') FROM moe WHERE code = ?"), {CodeMoin00}) && q.next()) {
        edtMoein = QString::number(q.value(0).toInt());
        lbMoeinName = q.value(1).toString();
    }
}

void TSubsidiaryField::btnMoeinClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Account,
                                         .options = {{QStringLiteral("mode"), 4}, {QStringLiteral("details"), false}}});
    if (r.chosen) {
        // The key goes to CodeMoin00 and the account number to edtMoein; the picker's own code and
        // name stand in for a column the row lacks. Without a choice all three fields keep their
        // values.
        CodeMoin00 = r.row.value(QStringLiteral("code"), r.code).toInt();
        edtMoein = r.row.value(QStringLiteral("como"), r.code).toString();
        lbMoeinName = r.row.value(QStringLiteral("sharh"), r.name).toString();
    }
    focused = QStringLiteral("edtMoein");
}

bool TSubsidiaryField::subsidiaryChosen() const
{
    const QString number = edtMoein.trimmed();
    return CodeMoin00 > 0 && !number.isEmpty() && number != QLatin1String("0") && lbMoeinName.trimmed() != QLatin1String("0");
}

// Expense items.

TFrm_SabtHazieneh::TFrm_SabtHazieneh(QObject *parent) : TSubsidiaryField(parent) {}

// The code controls are hidden while an item is changed; the save then takes editedCode and does
// not read code_edt.
bool TFrm_SabtHazieneh::shown(const QString &control) const
{
    return CodVa == 1 || (control != QLatin1String("code_edt") && control != QLatin1String("code_pnl"));
}

void TFrm_SabtHazieneh::FormShow()
{
    if (CodVa == 1 && code_edt.trimmed().isEmpty())
        code_edt = QString::number(ExpenseStore::nextCode(connection()));
    showSubsidiary();
    focused = QStringLiteral("Edit1");
}

void TFrm_SabtHazieneh::BitBtn3Click()
{
    KodEdit = 0;
    if (!subsidiaryChosen())
        return refused(ExpenseStore::kNoAccount, QStringLiteral("edtMoein"));
    if (Edit1.trimmed().isEmpty())
        return refused(ExpenseStore::kNoSharh, QStringLiteral("Edit1"));
    QSqlDatabase db = connection();
    const bool isNew = CodVa == 1;
    // The code field takes any text; only a whole number is a code.
    const std::optional<int> code = isNew ? numtext::parseInt32(code_edt.trimmed()) : std::optional<int>(editedCode);
    // Holds in both modes: "12a" gives no code, and 0 or -3 gives one that is refused, so an item
    // stored under such a code cannot be changed here either.
    if (!code || *code <= 0)
        return refused(CodeDetailAccount::kWriteFailed, QStringLiteral("code_edt"));
    // Has to be read before the save, which may link the item to another account; tellAccount
    // needs the old key to tell a relabelled node from a new one.
    const int before = isNew ? 0 : storedDetailAccount(db, QStringLiteral("hazen"), editedCode);
    // The window has no control for maliat, so the stored flag is read and passed back; otherwise
    // a change would clear it. A new item gets false.
    const bool maliat = !isNew && SqlRun::scalar(db, QStringLiteral("SELECT maliat FROM hazen WHERE code = ?"), {editedCode}).toInt() == 1;
    const ServiceOutcome o = ExpenseStore::save(db, {*code, Edit1.trimmed(), maliat, CodeMoin00, kExpensesGroup},
                                                isNew ? std::nullopt : std::optional<int>(editedCode));
    if (!o) {
        tellNotices(*this, o);
        focused = isNew ? QStringLiteral("code_edt") : QStringLiteral("Edit1");
        return;
    }
    tellAccount(before, storedDetailAccount(db, QStringLiteral("hazen"), *code));
    tell(QStringLiteral("                  ثبت انجام شد             "), mtInformation);
    tellNotices(*this, o);
    finish(true);
}

// Income items.

TFrm_SabtDaramadHa::TFrm_SabtDaramadHa(QObject *parent) : TSubsidiaryField(parent) {}

void TFrm_SabtDaramadHa::FormShow()
{
    if (CodVa == 1) {
        edtCode = QStringLiteral("ثبت نشده");
    } else {
        edtCode = QString::number(editedCode);
        QSqlDatabase db = connection();
        // BitBtn3Click saves maliat_ without reading it again, so FormShow must run before a
        // changed item is saved, or the field's initial value would replace the stored flag.
        maliat_ = SqlRun::scalar(db, QStringLiteral("SELECT maliat FROM l_dar WHERE code = ?"), {editedCode}).toInt() == 1;
    }
    showSubsidiary();
    Edit4Change();
    Edit5Change();
    focused = QStringLiteral("Edit1");
}

namespace {

// The text is brought to its plain form first, so a price that is already grouped can pass through
// again at the next change. Text that is no integer stays as typed and is left for the save to
// judge.
void groupPrice(QString &price)
{
    const QString plain = TAmounts::ada(price);
    if (!plain.isEmpty() && numtext::parseInteger(plain))
        price = TAmounts::vel(plain);
}

}

void TFrm_SabtDaramadHa::Edit4Change() { groupPrice(Edit4); }
void TFrm_SabtDaramadHa::Edit5Change() { groupPrice(Edit5); }

void TFrm_SabtDaramadHa::BitBtn3Click()
{
    KodEdit = 0;
    if (!subsidiaryChosen())
        return refused(IncomeStore::kNoAccount, QStringLiteral("edtMoein"));
    if (Edit1.trimmed().isEmpty())
        return refused(IncomeStore::kNoSharh, QStringLiteral("Edit1"));
    const std::optional<int> time = IncomeStore::wholeNumber(Edit2);
    if (!time)
        return refused(IncomeStore::kBadEntry, QStringLiteral("Edit2"));
    // Both prices are parsed, but only the first bad one is reported, Edit4 ahead of Edit5. This
    // comes before the store call, so a bad entry writes nothing.
    const std::optional<Money> gey1 = IncomeStore::wholeAmount(Edit4), gey2 = IncomeStore::wholeAmount(Edit5);
    if (!gey1)
        return refused(IncomeStore::kBadEntry, QStringLiteral("Edit4"));
    if (!gey2)
        return refused(IncomeStore::kBadEntry, QStringLiteral("Edit5"));
    QSqlDatabase db = connection();
    const bool isNew = CodVa == 1;
    const int before = isNew ? 0 : storedDetailAccount(db, QStringLiteral("l_dar"), editedCode);
    // Receives the item's code from the store. A new item goes in with code 0, so its account can
    // be looked up only under the code returned here.
    int saved = 0;
    const ServiceOutcome o = IncomeStore::save(db,
                                               {.code = isNew ? 0 : editedCode, .sharh = Edit1.trimmed(), .maliat = maliat_,
                                                .time = *time, .ektesar = Edit3.trimmed(), .gey1 = *gey1, .gey2 = *gey2,
                                                .moe = CodeMoin00, .group = kIncomesGroup},
                                               &saved);
    if (!o) {
        tellNotices(*this, o);
        return;
    }
    edtCode = QString::number(saved);
    tellAccount(before, storedDetailAccount(db, QStringLiteral("l_dar"), saved));
    tellNotices(*this, o);
    tell(QStringLiteral(" درآمد مورد نظر ثبت شد "), mtInformation);
    finish(true);
}

// Goods groups.

TFrm_sabtGKala::TFrm_sabtGKala(QObject *parent) : TOwnerEditor(parent) {}

void TFrm_sabtGKala::FormShow() { focused = QStringLiteral("ngkala"); }

void TFrm_sabtGKala::BitBtn6Click()
{
    KodEdit = 0;
    if (ngkala.trimmed().isEmpty())
        return refused(QStringLiteral("نام گروه كالا را مشخص نكرده ايد"), QStringLiteral("ngkala"));
    QSqlDatabase db = connection();
    std::optional<GoodsGroupRow> row;
    // The stored row supplies moe and parent, which the window does not offer for change, so the
    // save can pass them back unaltered. If the group is gone by now, the window closes unsaved.
    for (const GoodsGroupRow &g : GoodsGroupStore::list(db))
        if (g.code == CodeKala)
            row = g;
    if (!row) {
        tell(GoodsGroupStore::kNoGroup, mtError);
        return finish(false);
    }
    // The group's account in the goods groups' detail group: numbered by the group's code, as the
    // other owners' accounts are, so that the tree finds the group again from it.
    const int before = SqlRun::scalar(db, QStringLiteral("SELECT coalesce(min(code), 0) FROM taf WHERE va = ? AND cota = ? AND codgtaf = ?"),
                                      {kGoodsGroupOwner, CodeKala, kGoodsGroupsGroup})
                           .toInt();
    // The group (with its audit row) and its account together.
    Transaction t(db);
    GoodsGroupEntry entry{.originalCode = row->code, .code = row->code, .name = ngkala.trimmed(), .sharh = sharh.trimmed(),
                          .moe = row->moe, .parent = row->parent};
    ServiceOutcome o = GoodsGroupStore::save(db, entry);
    int key = 0;
    if (o) {
        // Runs only when the group itself was saved. A before of 0 means the group has no account
        // yet, and key receives the account's key. The account's name is cut to 50 characters,
        // while the group keeps it whole.
        const ServiceOutcome written =
            CodeDetailAccount::write(db, kGoodsGroupOwner, row->code, before, kGoodsGroupsGroup, ngkala.trimmed().left(50), &key);
        if (!written)
            o = written;
    }
    // The commit is tried only when both writes succeeded. A failed commit adds no notice, so the
    // general message is used when o carries none. The window stays open after the rollback.
    if (!o || !t.commit()) {
        t.rollback();
        tellNotices(*this, o.notices.isEmpty() ? ServiceOutcome::failed(GoodsGroupStore::kUnexpected) : o);
        return;
    }
    tellNotices(*this, o);
    tellAccount(before, key);
    finish(true);
}

// The views.

TFrm_SabtHazienehForm::TFrm_SabtHazienehForm(TFrm_SabtHazieneh &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("Frm_SabtHazieneh"));
    setWindowTitle(QStringLiteral("ثبت فهرست هزينه ها"));
    resize(480, 240);
    // edtMoein is read-only because its number must stay in step with CodeMoin00; the picker sets
    // both together. code_edt is built for both modes, and the controller's shown() decides
    // whether it appears.
    build({
        edit(QStringLiteral("edtMoein"), &TFrm_SabtHazieneh::edtMoein, 10).caption(QStringLiteral("سرفصل معين"))
            .flags(bound::ReadOnly | bound::Highlight | bound::UpDown).pick(&TFrm_SabtHazieneh::btnMoeinClick),
        dots(QStringLiteral("btnMoein"), &TFrm_SabtHazieneh::btnMoeinClick).beside(QStringLiteral("edtMoein")),
        label(QStringLiteral("lbMoeinName"), &TFrm_SabtHazieneh::lbMoeinName).caption(QStringLiteral("کد معين")),
        edit(QStringLiteral("Edit1"), &TFrm_SabtHazieneh::Edit1, 30).caption(QStringLiteral("شــــرح"))
            .flags(bound::Highlight | bound::UpDown),
        edit(QStringLiteral("code_edt"), &TFrm_SabtHazieneh::code_edt, 30).caption(QStringLiteral("کد هزينه"))
            .flags(bound::Highlight | bound::UpDown),
        button(QStringLiteral("BitBtn3"), QStringLiteral("ذخيره  "), &TFrm_SabtHazieneh::BitBtn3Click).bar(),
        button(QStringLiteral("BitBtn2"), QStringLiteral("انصراف"), &TFrm_SabtHazieneh::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
}

TFrm_SabtDaramadHaForm::TFrm_SabtDaramadHaForm(TFrm_SabtDaramadHa &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("Frm_SabtDaramadHa"));
    setWindowTitle(QStringLiteral("ثبت و اصلاح درآمدها"));
    resize(480, 400);
    using C = TFrm_SabtDaramadHa;
    // Edit2 takes digits only, yet the save still parses it, since the controller's field can also
    // be set without this window.
    build({
        edit(QStringLiteral("edtMoein"), &C::edtMoein, 10).caption(QStringLiteral("سرفصل معين"))
            .flags(bound::ReadOnly | bound::Highlight | bound::UpDown).pick(&C::btnMoeinClick),
        dots(QStringLiteral("btnMoein"), &C::btnMoeinClick).beside(QStringLiteral("edtMoein")),
        label(QStringLiteral("lbMoeinName"), &C::lbMoeinName).caption(QStringLiteral("کد معين")),
        edit(QStringLiteral("edtCode"), &C::edtCode, 10).caption(QStringLiteral("کد")).flags(bound::ReadOnly),
        edit(QStringLiteral("Edit1"), &C::Edit1, 30).caption(QStringLiteral("شــــرح")).flags(bound::Highlight | bound::UpDown),
        edit(QStringLiteral("Edit2"), &C::Edit2, 6).caption(QStringLiteral("زمان  (دقيقه)"))
            .flags(bound::Digits | bound::Highlight | bound::UpDown),
        edit(QStringLiteral("Edit3"), &C::Edit3, 20).caption(QStringLiteral("کد اختصاري")).flags(bound::Highlight | bound::UpDown),
        edit(QStringLiteral("Edit4"), &C::Edit4, 20).caption(QStringLiteral("قيمت 1"))
            .flags(bound::Highlight | bound::UpDown).change(&C::Edit4Change),
        edit(QStringLiteral("Edit5"), &C::Edit5, 20).caption(QStringLiteral("قيمت2"))
            .flags(bound::Highlight | bound::UpDown).change(&C::Edit5Change),
        button(QStringLiteral("BitBtn3"), QStringLiteral("ذخيره "), &C::BitBtn3Click).bar(),
        button(QStringLiteral("BitBtn2"), QStringLiteral("انصراف"), &C::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
}

TFrm_sabtGKalaForm::TFrm_sabtGKalaForm(TFrm_sabtGKala &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("Frm_sabtGKala"));
    setWindowTitle(QStringLiteral("ثبت گروه کالاها"));
    resize(480, 180);
    using C = TFrm_sabtGKala;
    // The cancel button is BitBtn7 here but runs the shared BitBtn2Click. The subsidiary account
    // has no control, which is why the save takes it from the stored row.
    build({
        edit(QStringLiteral("ngkala"), &C::ngkala, 25).caption(QStringLiteral("نام گروه")).flags(bound::Highlight | bound::UpDown),
        edit(QStringLiteral("sharh"), &C::sharh, 100).caption(QStringLiteral("توضيحات")).flags(bound::Highlight | bound::UpDown),
        button(QStringLiteral("BitBtn6"), QStringLiteral("ذخيره"), &C::BitBtn6Click).key(Qt::Key_F2).bar(),
        button(QStringLiteral("BitBtn7"), QStringLiteral("انصراف"), &C::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
}
