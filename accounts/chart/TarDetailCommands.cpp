// The chart window's commands on its detail and second-level lists: the editors they open with
// what they hand over, and the removals with their guards in order.
#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/chart/tar.h"
#include "accounts/tree/DetailEditors.h"
#include "accounts/tree/DetailRoutines.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/values/Tell.h"

#include <QSqlQuery>

namespace {

const QString kTarNothingToChange = QStringLiteral("حسابي براي ويرايش وجود ندارد");

}

// Gives id and name pairs in query order, with blank names left out. Without a current subsidiary
// account the linked lookup is asked for account 0.
QList<std::pair<int, QString>> Ttar::detailGroupsHere() const
{
    QList<std::pair<int, QString>> groups;
    const QVariantMap *ko = current(General);
    const QVariantMap *moe = current(Subsidiary);
    QSqlDatabase db = connection();
    // The groups linked to the subsidiary account when its general account links any, else all.
    QSqlQuery q = ko && chart::hasLinkedDetailGroup(db, ko->value(QStringLiteral("code")).toInt())
                      ? chart::detailGroupsOf(db, moe ? moe->value(QStringLiteral("code")).toInt() : 0)
                      : QSqlQuery(db);
    // A query that has run is active even when it found no rows, so linked groups that come back
    // empty stay empty. Only an unexecuted or failed query falls through to the full list.
    if (!q.isActive())
        SqlRun::exec(q, QStringLiteral("SELECT id_gtaf, nam_gtaf FROM g_taf ORDER BY id_gtaf"));
    while (q.next())
        if (!q.value(1).toString().trimmed().isEmpty())
            groups.append({q.value(0).toInt(), q.value(1).toString()});
    return groups;
}

// Detail accounts: new.
void Ttar::SpeedButton7Click()
{
    // A read-only fiscal year ends the command silently, before any message or database access.
    if (session().FiscalYearReadOnly)
        return;
    const QVariantMap *moe = current(Subsidiary);
    if (!moe) {
        tell(QStringLiteral("لطفا ارتباط گروه تفصيلي و معين را تعريف کنيد"), mtError);
        return;
    }
    const auto groups = detailGroupsHere();
    TFrm_SabtTaf editor;
    editor.Kodva = 2;
    editor.linkSubsidiary = moe->value(QStringLiteral("code")).toInt();
    // The first group serves as the default; with no groups the editor starts from 0 and an empty
    // name.
    editor.Label_ID = groups.isEmpty() ? 0 : groups.first().first;
    editor.L_NamGtaf = groups.isEmpty() ? QString() : groups.first().second;
    openSub(QStringLiteral("TFrm_SabtTaf"), editor);
    if (editor.KodEdit) {
        // reopen(Subsidiary) also rebuilds the details under the current subsidiary account, which
        // reads them from the database, so locate can then find the new key among them.
        reopen(Subsidiary);
        locate(Detail, QStringLiteral("code"), editor.newKey);
    }
}

// Detail accounts: change.
void Ttar::SpeedButton8Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const QVariantMap *taf = current(Detail);
    if (!taf) {
        tell(kTarNothingToChange, mtError);
        return;
    }
    // Copied out now because taf points into the list's rows. reopen(Subsidiary) replaces those
    // rows, and the key is still needed afterwards for locate.
    const int key = taf->value(QStringLiteral("code")).toInt();
    // Asked before the editor is filled, so a refused account shows its reasons and opens nothing.
    const ServiceOutcome allowed = chart::canChangeDetail(connection(), key);
    if (!allowed) {
        tellAll(allowed);
        return;
    }
    TFrm_SabtTaf editor;
    editor.Kodva = 2;
    editor.StatusBar1 = TDetailEditor::Edit;
    // For a change this field carries the account's own key; for a new account the same field
    // carries a group id.
    editor.Label_ID = key;
    editor.Label_Code_Taf = taf->value(QStringLiteral("codgtaf")).toInt();
    editor.E_Cod_Taf = QString::number(taf->value(QStringLiteral("cota")).toInt());
    editor.CodeFromTaf = taf->value(QStringLiteral("cota")).toInt();
    editor.ENam_taf = taf->value(QStringLiteral("sharh")).toString();
    // The account stores only its group's id, so the name is looked up here. It stays unset when
    // that group is not among those offered for the current subsidiary account.
    for (const auto &[group, name] : detailGroupsHere())
        if (group == editor.Label_Code_Taf)
            editor.L_NamGtaf = name;
    openSub(QStringLiteral("TFrm_SabtTaf"), editor);
    if (editor.KodEdit) {
        reopen(Subsidiary);
        locate(Detail, QStringLiteral("code"), key);
    }
}

// Detail accounts: remove.
void Ttar::SpeedButton9Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const QVariantMap *taf = current(Detail);
    if (!taf) {
        tell(chart::kNothingToRemove, mtError);
        return;
    }
    const int key = taf->value(QStringLiteral("code")).toInt();
    // A null or zero va passes. Any other value is refused here from the row already loaded,
    // before the user is asked to confirm.
    if (taf->value(QStringLiteral("va")).toInt() != 0) {
        tell(QStringLiteral(" شما نيتوانيد حساب تفصيلي که جاي ديگري ايجاد کرده ايد حذف کنيد "), mtError);
        return;
    }
    if (!confirm(QStringLiteral("از حذف كردن حساب تفصيلي جاري مطمئن هستيد ؟")))
        return;
    // Second-level accounts, turnover and use in documents, on the locked row.
    const ServiceOutcome removed = chart::removeDetailAccount(connection(), key);
    if (!removed) {
        tellAll(removed);
        return;
    }
    // The removed key is no longer found during the rebuild, so the detail list falls back to its
    // first row unless a code search positions it elsewhere.
    reopen(Subsidiary);
}

// Second-level accounts: new.
void Ttar::SpeedButton10Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const QVariantMap *taf = current(Detail);
    if (!taf) {
        tell(QStringLiteral("لطفا ارتباط تفصيلي و تفصيلي 2 را مشخص کنيد"), mtError);
        return;
    }
    TFrm_SabtTaf2 editor;
    editor.Kodva = 2;
    // A new second-level account is handed its parent detail's key, even when second-level
    // accounts stand free and the parent's name is left empty.
    editor.Label_ID = taf->value(QStringLiteral("code")).toInt();
    editor.L_Namtaf = Taf2Shenavar ? QString() : taf->value(QStringLiteral("sharh")).toString();
    editor.ENam_taf2 = QStringLiteral(" ");
    openSub(QStringLiteral("TFrm_SabtTaf2"), editor);
    if (editor.KodEdit) {
        // Must come before reopen(Detail): rebuilding the second level only filters the rows
        // loaded here, so without this step the new account would be missing and locate would
        // fail.
        loadSecondLevel();
        reopen(Detail);
        locate(SecondLevel, QStringLiteral("codetaf2"), editor.newKey);
    }
}

// Second-level accounts: change.
void Ttar::SpeedButton11Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const QVariantMap *taf2 = current(SecondLevel);
    if (!taf2) {
        tell(kTarNothingToChange, mtError);
        return;
    }
    const int key = taf2->value(QStringLiteral("codetaf2")).toInt();
    const ServiceOutcome allowed = chart::canChangeSecondLevel(connection(), key);
    if (!allowed) {
        tellAll(allowed);
        return;
    }
    // May be null: when second-level accounts stand free, that list has rows even with no current
    // detail account. The parent's name is therefore read only after a test.
    const QVariantMap *taf = current(Detail);
    TFrm_SabtTaf2 editor;
    editor.Kodva = 2;
    editor.StatusBar1 = TDetailEditor::Edit;
    editor.Label_ID = key;
    editor.L_Namtaf = Taf2Shenavar || !taf ? QString() : taf->value(QStringLiteral("sharh")).toString();
    // An account without a parent gives 0 here, because loadSecondLevel replaces a null codtaf
    // with 0.
    editor.Label_Code_Taf2 = taf2->value(QStringLiteral("codtaf")).toInt();
    editor.E_Cod_Taf2 = QString::number(taf2->value(QStringLiteral("cotaf2")).toInt());
    editor.CodeFromTaf2 = taf2->value(QStringLiteral("cotaf2")).toInt();
    editor.ENam_taf2 = taf2->value(QStringLiteral("sharh")).toString();
    openSub(QStringLiteral("TFrm_SabtTaf2"), editor);
    if (editor.KodEdit) {
        loadSecondLevel();
        reopen(Detail);
        locate(SecondLevel, QStringLiteral("codetaf2"), key);
    }
}

// Second-level accounts: remove.
void Ttar::SpeedButton12Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const QVariantMap *taf2 = current(SecondLevel);
    if (!taf2) {
        tell(chart::kNothingToRemove, mtError);
        return;
    }
    const int key = taf2->value(QStringLiteral("codetaf2")).toInt();
    // The outcome is true when the account may be changed, so the negated test below is the
    // refusal. One fixed message replaces the outcome's own texts, and it comes before the
    // confirmation.
    const ServiceOutcome ownedByCashBox = chart::canChangeSecondLevel(connection(), key);
    if (!ownedByCashBox) {
        tell(QStringLiteral("حساب تفصیلی 2 از بخش صندوق ها ایجاد شده است و قابل حذف نیست."), mtError);
        return;
    }
    if (!confirm(QStringLiteral("از حذف کردن حساب انتخاب شده مطمئن هستيد ؟")))
        return;
    const ServiceOutcome removed = chart::removeSecondLevelAccount(connection(), key);
    if (!removed) {
        tellAll(removed);
        return;
    }
    // The cached second-level rows still hold the removed account, so they are read again before
    // the lists are rebuilt from them.
    loadSecondLevel();
    reopen(Detail);
}
