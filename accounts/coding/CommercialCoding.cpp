/*
 * Maintains the table coding_bazagani, whose rows give a kind of commercial entry its subsidiary
 * account and optional detail accounts, and copies a chosen row's accounts onto existing invoices.
 * The list controller reads the whole table once per load and filters it in memory by tab. It
 * hands the current row to an editor or a re-coding controller that it owns and reuses, so their
 * fields have to be set before each showing. Both of these check their input, write the change and
 * its audit event, commit, and report success, which closes their window. The views hold no data
 * of their own: they push input into the controllers and redraw from them, the list redrawing on
 * rowsChanged.
 */
#include "accounts/coding/CommercialCoding.h"
#include "core/ui/Captions.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TCoding_bazargani_list_frm> Coding_bazargani_list_frm;

namespace {

// Indexed by invoice type minus 1, so the order has to follow types 1 to 4.
const char *const kInvoiceTables[] = {"fact", "list_kharid", "l_bargf", "l_bargkh"};

// Audit events of the invoice kinds (tab 1 to 4): new, edit, delete; re-coding 375 to 378.
int codingEvent(int tab, int operation)
{
    // Three consecutive numbers per tab: tab 1 has 358 to 360, and an edit (1) on tab 3 gives 358
    // + 2 * 3 + 1 = 365.
    if (tab >= 1 && tab <= 4)
        return 358 + (tab - 1) * 3 + operation;
    // The other tabs share one edit event; their remaining operations have no number and give 0.
    return operation == 1 ? 371 : 0;
}

void audit(int event, int number)
{
    if (event && ::data)
        ::data->DaysEvent(event, number);
}

// The condition is spliced into the SQL, so it must be fixed text with a ? for each entry of
// values, bound in order. A failed query gives an empty list, the same as no matching rows.
QList<CodingRow> readCoding(QSqlDatabase db, const QString &where, const QVariantList &values)
{
    QList<CodingRow> out;
    QSqlQuery q(db);
    // The row stores only the subsidiary account; the general one is reached through moe.coko. The
    // left joins keep a row whose accounts are 0 or no longer exist, with empty names. The column
    // order is tied to the positions read below.
    q.prepare(QStringLiteral("SELECT c.id, c.type, c.isdefault, COALESCE(c.cannotdelete, 0), c.description, m.coko, c.moien, "
                             "COALESCE(c.taf1, 0), COALESCE(c.taf2, 0), k.name, m.sharh, t.sharh, t2.sharh "
                             "FROM coding_bazagani c LEFT JOIN moe m ON m.code = c.moien LEFT JOIN ko k ON k.code = m.coko "
                             "LEFT JOIN taf t ON t.code = c.taf1 LEFT JOIN taf2 t2 ON t2.codetaf2 = c.taf2 WHERE ")
              + where + QStringLiteral(" ORDER BY c.id"));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return out;
    while (q.next())
        out << CodingRow{.id = q.value(0).toInt(), .type = q.value(1).toInt(), .isDefault = q.value(2).toInt() == 1,
                         .canNotDelete = q.value(3).toInt() == 1, .description = q.value(4).toString(),
                         .general = q.value(5).toInt(), .moien = q.value(6).toInt(), .taf1 = q.value(7).toInt(),
                         .taf2 = q.value(8).toInt(), .generalName = q.value(9).toString(), .moienName = q.value(10).toString(),
                         .taf1Name = q.value(11).toString(), .taf2Name = q.value(12).toString()};
    return out;
}

}

namespace commercialcoding {

// On tabs 1 to 4 the tab number is itself the row type, which new rows and the invoice tables rely
// on. Tabs 5 and 6 each gather several types, so there the tab number must not be used as a type.
// An unknown tab matches nothing.
QList<int> tabTypes(int tab)
{
    switch (tab) {
    case 1: case 2: case 3: case 4: return {tab};
    case 5: return {18, 36, 37, 42};
    case 6: return {21, 13, 11, 16, 14, 28, 19, 23, 15, 17, 44, 12, 29, 35, 38, 40, 41};
    default: return {};
    }
}

bool setCodingNew(QSqlDatabase db)
{
    Transaction work(db);
    QSqlQuery q(db);
    // The steps are chained, so the commit is reached only when the transaction began and the
    // database function succeeded.
    return work.began() && q.exec(QStringLiteral("SELECT set_coding_new()")) && work.commit();
}

void registerUpgradeStep()
{
    // The connection is fetched when the step runs, not when it is registered.
    Tdata::addUpgradeStep(QStringLiteral("Tdata.SetCodingNew"), [] {
        setCodingNew(mainConnection());
    });
}

}

// ---- editor

TCodeing_new_edit_frm::TCodeing_new_edit_frm(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Codeing_new_edit_frm"));
}

QString TCodeing_new_edit_frm::typeCaption() const
{
    static const char *const captions[] = {"کدینگ فاکتور فروش", "کدینگ فاکتور خرید", "کدینگ فاکتور برگشت از فروش",
                                           "کدینگ فاکتور برگشت از خرید"};
    // Fixed rows and types outside 1 to 4 get an empty caption; the range test also keeps the
    // array index within 0 to 3.
    return type_bazargani >= 1 && type_bazargani <= 4 && !CanNotDelete ? QString::fromUtf8(captions[type_bazargani - 1]) : QString();
}

// Looks up the visible account number for an internal key. No such row and a failed query both
// give an empty string, which save() takes as a missing account.
QString TCodeing_new_edit_frm::number(const char *sql, int key) const
{
    QSqlQuery q(connection());
    q.prepare(QString::fromLatin1(sql));
    q.addBindValue(key);
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}

QString TCodeing_new_edit_frm::generalNumber() const { return number("SELECT cod FROM ko WHERE code = ?", codeKolBazarganimain); }
QString TCodeing_new_edit_frm::subsidiaryNumber() const { return number("SELECT como FROM moe WHERE code = ?", CodemoinBazarganimain); }
QString TCodeing_new_edit_frm::detailNumber() const { return number("SELECT cota FROM taf WHERE code = ?", codeTaf1Bazarganimain); }
QString TCodeing_new_edit_frm::detail2Number() const
{
    return number("SELECT cotaf2 FROM taf2 WHERE codetaf2 = ?", CodeTaf2Bazarganimain);
}

QString TCodeing_new_edit_frm::accountsText() const
{
    QString text;
    TAccountServices::FindKolMeinTafTaf2(codeKolBazarganimain, CodemoinBazarganimain, codeTaf1Bazarganimain, CodeTaf2Bazarganimain, text);
    return text;
}

// Changes only the controller's fields; nothing is stored until save(). A cancelled choice leaves
// the accounts as they were, and the result tells the view whether to redraw.
bool TCodeing_new_edit_frm::pick()
{
    if (isReview)
        return false;
    const PickedRow r = Pickers::choose({.kind = PickKind::Account,
                                         .options = {{QStringLiteral("mode"), 6},
                                                     {QStringLiteral("codeKolBazargani"), codeKolBazarganimain},
                                                     {QStringLiteral("CodemoinBazargani"), CodemoinBazarganimain},
                                                     {QStringLiteral("codeTaf1Bazargani"), codeTaf1Bazarganimain},
                                                     {QStringLiteral("CodeTaf2Bazargani"), CodeTaf2Bazarganimain}}});
    if (!r.chosen)
        return false;
    // The returned keys are all lower case, unlike the option names passed in above.
    codeKolBazarganimain = r.row.value(QStringLiteral("codekolbazargani")).toInt();
    CodemoinBazarganimain = r.row.value(QStringLiteral("codemoinbazargani")).toInt();
    // A fixed row takes no detail accounts.
    codeTaf1Bazarganimain = CanNotDelete ? 0 : r.row.value(QStringLiteral("codetaf1bazargani")).toInt();
    CodeTaf2Bazarganimain = CanNotDelete ? 0 : r.row.value(QStringLiteral("codetaf2bazargani")).toInt();
    return true;
}

// Checks the fields, then writes the row and its audit event in one transaction. On a refused
// field it sets focus so that the view can put the cursor there. A false result keeps the window
// open.
bool TCodeing_new_edit_frm::save()
{
    if (isReview || session().FiscalYearReadOnly)
        return false;
    // A fixed row may have an empty description, since its description can't be edited and isn't
    // written.
    if (description.trimmed().isEmpty() && !CanNotDelete) {
        tell(QStringLiteral("لطفا شرح را وارد کنید"), mtInformation);
        focus = Description;
        return false;
    }
    const QString general = generalNumber(), subsidiary = subsidiaryNumber();
    // A nonzero code isn't enough: the account must still be found and have a number other than 0.
    // For example, code 57 of a deleted subsidiary account gives an empty number and is refused
    // here.
    if (codeKolBazarganimain == 0 || CodemoinBazarganimain == 0 || general.isEmpty() || subsidiary.isEmpty() || general == u"0"
        || subsidiary == u"0") {
        tell(QStringLiteral("لطفا کدینگ را وارد کنید"), mtInformation);
        focus = General;
        return false;
    }
    QSqlDatabase db = connection();
    Transaction work(db);
    QSqlQuery q(db);
    bool ok = work.began();
    // Zeroed here as well as in pick(), because a fixed row may be saved with the detail accounts
    // it was loaded with.
    const int taf1 = CanNotDelete ? 0 : codeTaf1Bazarganimain, taf2 = CanNotDelete ? 0 : CodeTaf2Bazarganimain;
    if (ok && isNew) {
        // Other defaults of the type are cleared in the same unit of work (one default per type).
        if (isDefault) {
            // This has to run before the insert; afterwards it would clear the flag of the new row
            // too.
            q.prepare(QStringLiteral("UPDATE coding_bazagani SET isdefault = 0 WHERE type = ? AND isdefault = 1"));
            q.addBindValue(type_bazargani);
            ok = q.exec();
        }
        // RETURNING hands back the new key in the same statement; the audit event below needs it.
        q.prepare(QStringLiteral("INSERT INTO coding_bazagani (type, isdefault, description, moien, taf1, taf2, cannotdelete) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 0) RETURNING id"));
        q.addBindValue(type_bazargani);
        q.addBindValue(isDefault ? 1 : 0);
        q.addBindValue(description.trimmed());
        q.addBindValue(CodemoinBazarganimain);
        q.addBindValue(taf1);
        q.addBindValue(taf2);
        ok = ok && q.exec() && q.next();
        if (ok)
            id = q.value(0).toInt();
    } else if (ok) {
        // A fixed row keeps its description and default flag; the type never changes.
        if (isDefault && !CanNotDelete) {
            // The type is read from the stored row because type_bazargani holds the tab: a row of
            // type 36 is edited with 5 there. The row itself is left out and gets its flag from
            // the next statement.
            q.prepare(QStringLiteral("UPDATE coding_bazagani SET isdefault = 0 WHERE isdefault = 1 AND id <> ? "
                                     "AND type = (SELECT type FROM coding_bazagani WHERE id = ?)"));
            q.addBindValue(id);
            q.addBindValue(id);
            ok = q.exec();
        }
        // The stored cannotdelete flag decides here, not the editor's copy of it. Every
        // placeholder is bound whichever branch applies, so the order below must stay flag,
        // description, subsidiary, two details, id.
        q.prepare(QStringLiteral("UPDATE coding_bazagani SET isdefault = CASE WHEN COALESCE(cannotdelete, 0) = 1 THEN isdefault ELSE ? END, "
                                 "description = CASE WHEN COALESCE(cannotdelete, 0) = 1 THEN description ELSE ? END, "
                                 "moien = ?, taf1 = CASE WHEN COALESCE(cannotdelete, 0) = 1 THEN 0 ELSE ? END, "
                                 "taf2 = CASE WHEN COALESCE(cannotdelete, 0) = 1 THEN 0 ELSE ? END WHERE id = ?"));
        q.addBindValue(isDefault ? 1 : 0);
        q.addBindValue(description.trimmed());
        q.addBindValue(CodemoinBazarganimain);
        q.addBindValue(taf1);
        q.addBindValue(taf2);
        q.addBindValue(id);
        ok = ok && q.exec();
    }
    // The event comes before the commit, and a failure to write it fails the whole save. Without
    // the data module the row is saved with no event.
    if (ok && ::data)
        ok = ::data->DaysEvent(codingEvent(type_bazargani, isNew ? 0 : 1), id);
    if (!ok || !work.commit()) {
        work.rollback();
        tell(QStringLiteral("خطا در ثبت اطلاعات"), mtError);
        return false;
    }
    return true;
}

// ---- re-coding

Tfrm_Coding_barzargani_set_factor::Tfrm_Coding_barzargani_set_factor(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("frm_Coding_barzargani_set_factor"));
}

// Besides being the window title, this text is built into the confirmation questions of save().
QString Tfrm_Coding_barzargani_set_factor::caption() const
{
    static const char *const captions[] = {" تغییر کدینگ فاکتورهای فروش", "تغییر کدینگ فاکتورهای خرید",
                                           "تغییر کدینگ فاکتورهای برگشت از فروش", "تغییر کدینگ فاکتورهای برگشت از خرید"};
    return type_bazargani >= 1 && type_bazargani <= 4 ? QString::fromUtf8(captions[type_bazargani - 1])
                                                      : QStringLiteral("کدینگ فاکتورهای فروش");
}

void Tfrm_Coding_barzargani_set_factor::FormShow()
{
    // The rows must be read before choose(), which searches them. The caller sets type_bazargani
    // and id beforehand.
    rows = readCoding(connection(), QStringLiteral("c.type = ?"), {type_bazargani});
    choose(id);
}

// Everything is reset first, so an id that isn't in the list leaves chosen_ at 0, and save() then
// refuses to run.
void Tfrm_Coding_barzargani_set_factor::choose(int rowId)
{
    chosen_ = 0;
    codeKolBazargani = CodemoinBazargani = codeTaf1Bazargani = CodeTaf2Bazargani = 0;
    for (const CodingRow &r : rows)
        if (r.id == rowId) {
            chosen_ = r.id;
            codeKolBazargani = r.general;
            CodemoinBazargani = r.moien;
            codeTaf1Bazargani = r.taf1;
            CodeTaf2Bazargani = r.taf2;
        }
}

// Gives all invoices of the type the accounts of the chosen row. The general account serves only
// for the text shown to the user, as the invoice tables get just the subsidiary and detail codes.
bool Tfrm_Coding_barzargani_set_factor::save()
{
    if (type_bazargani < 1 || type_bazargani > 4 || chosen_ == 0 || session().FiscalYearReadOnly)
        return false;
    QString names;
    TAccountServices::FindKolMeinTafTaf2(codeKolBazargani, CodemoinBazargani, codeTaf1Bazargani, CodeTaf2Bazargani, names);
    const QString questions[] = {QStringLiteral("آیا از ") + caption() + QStringLiteral(" مطمئن هستید؟"),
                                 QStringLiteral("آیا مایل به ") + caption() + QStringLiteral(" به  ") + QLatin1Char('"') + names
                                     + QLatin1Char('"') + QStringLiteral(" هستید؟"),
                                 QStringLiteral("آیا اطمینان کامل دارید")};
    // The questions are put one after another, and any answer other than 1 stops before the
    // database is touched.
    for (const QString &question : questions)
        if (ask(question, mtWarning, 2, 2) != 1)
            return false;
    QSqlDatabase db = connection();
    Transaction work(db);
    QSqlQuery q(db);
    // There is no WHERE clause: each row of the table is changed, whatever accounts it had. A
    // table name can't be bound as a parameter, so it comes from the fixed list, and the type
    // check at the top keeps the index within 0 to 3.
    q.prepare(QStringLiteral("UPDATE %1 SET codemoein = ?, codetaf1 = ?, codetaf2 = ?")
                  .arg(QLatin1String(kInvoiceTables[type_bazargani - 1])));
    q.addBindValue(CodemoinBazargani);
    q.addBindValue(codeTaf1Bazargani);
    q.addBindValue(CodeTaf2Bazargani);
    // The chain stops at the first failure, so a failed event also prevents the update. Type 3,
    // for instance, is recorded as 375 + 3 - 1 = 377.
    const bool ok = work.began() && (!::data || ::data->DaysEvent(375 + type_bazargani - 1, id)) && q.exec() && work.commit();
    if (!ok) {
        work.rollback();
        tell(QStringLiteral("خطا در ثبت اطلاعات"), mtError);
    }
    return ok;
}

// ---- list

TCoding_bazargani_list_frm::TCoding_bazargani_list_frm(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Coding_bazargani_list_frm"));
}

TCoding_bazargani_list_frm::~TCoding_bazargani_list_frm()
{
    // Both are created without a parent, so no QObject tree would delete them.
    delete editor;
    delete recoder;
}

// The two controllers are created once and kept for later showings, while the rows are read anew
// each time. openEditor() and recode() also call this when the list was not shown before.
void TCoding_bazargani_list_frm::FormShow()
{
    if (!editor)
        editor = new TCodeing_new_edit_frm;
    if (!recoder)
        recoder = new Tfrm_Coding_barzargani_set_factor;
    load();
}

void TCoding_bazargani_list_frm::load()
{
    // A reload after an edit stays on the edited row.
    const int keep = current() ? current()->id : 0;
    all_ = readCoding(connection(), QStringLiteral("true"), {});
    {
        // setTab() emits rowsChanged with the first row current. Blocking it gives the view a
        // single signal, sent below once the kept row is restored.
        const QSignalBlocker quiet(this);
        setTab(tab_);
    }
    // If the kept row is gone, as after a delete, the first row chosen by setTab() stays current.
    for (int i = 0; i < shown_.size(); ++i)
        if (shown_[i].id == keep)
            current_ = i;
    emit rowsChanged();
}

// Filters the rows already in memory without a query, so changes in the table show only after
// load(). The first match becomes current, or -1 when there is none.
void TCoding_bazargani_list_frm::setTab(int tab)
{
    tab_ = tab;
    const QList<int> types = commercialcoding::tabTypes(tab);
    shown_.clear();
    for (const CodingRow &r : all_)
        if (types.contains(r.type))
            shown_ << r;
    current_ = shown_.isEmpty() ? -1 : 0;
    emit rowsChanged();
}

// The pointer refers into shown_ and is no longer valid once setTab() or load() refills it; copy
// what you need before calling them.
const CodingRow *TCoding_bazargani_list_frm::current() const
{
    return current_ >= 0 && current_ < shown_.size() ? &shown_[current_] : nullptr;
}

// New rows are limited to tabs 1 to 4 because openEditor() passes the tab as the type to be
// stored.
bool TCoding_bazargani_list_frm::canNew() const { return tab_ >= 1 && tab_ <= 4 && Permissions::allowed(1313); }
bool TCoding_bazargani_list_frm::canEdit() const { return Permissions::allowed(1314); }
bool TCoding_bazargani_list_frm::canReview() const { return Permissions::allowed(1315); }
bool TCoding_bazargani_list_frm::canDelete() const { return Permissions::allowed(1316); }
// The control and fixed tabs have no invoices to re-code.
bool TCoding_bazargani_list_frm::canRecode() const { return tab_ >= 1 && tab_ <= 4 && Permissions::allowed(1322); }

// Fills the shared editor, shows it and returns true when it closed with result 1. With both flags
// false the row is opened for review.
bool TCoding_bazargani_list_frm::openEditor(bool isNew, bool isEdit)
{
    if (!editor)
        FormShow();
    TCodeing_new_edit_frm &e = *editor;
    e.clearModes();
    e.isNew = isNew;
    e.isEdit = isEdit;
    e.isReview = !isNew && !isEdit;
    e.type_bazargani = tab_;
    e.focus = TCodeing_new_edit_frm::None;
    // The editor still holds the values of its last use, so a new row has to clear every one of
    // them.
    if (isNew) {
        e.id = 0;
        e.CanNotDelete = false;
        e.description.clear();
        e.isDefault = false;
        e.codeKolBazarganimain = e.CodemoinBazarganimain = e.codeTaf1Bazarganimain = e.CodeTaf2Bazarganimain = 0;
    } else {
        const CodingRow *r = current();
        if (!r)
            return false;
        e.id = r->id;
        e.CanNotDelete = r->canNotDelete;
        e.description = r->description;
        e.isDefault = r->isDefault;
        e.codeKolBazarganimain = r->general;
        e.CodemoinBazarganimain = r->moien;
        e.codeTaf1Bazarganimain = r->taf1;
        e.CodeTaf2Bazarganimain = r->taf2;
    }
    int result = 0;
    // A showEditor callback, when set, takes the place of the modal window and must return 1 for a
    // saved row, as an accepted dialog does.
    if (showEditor) {
        result = showEditor(e);
    } else {
        TCodeing_new_edit_frmForm view(e);
        result = runModal(view);
    }
    e.clearModes();
    // The list is read again even after a cancel; a review skips it. After a new row the selection
    // stays on the row that was current before, not on the added one.
    if (isNew || isEdit)
        load();
    return result == 1;
}

bool TCoding_bazargani_list_frm::newRow() { return canNew() && openEditor(true, false); }
bool TCoding_bazargani_list_frm::editRow() { return canEdit() && current() && openEditor(false, true); }
bool TCoding_bazargani_list_frm::reviewRow() { return canReview() && current() && openEditor(false, false); }

// Fixed rows and a read-only fiscal year are refused without a message, before the user is asked.
bool TCoding_bazargani_list_frm::deleteRow()
{
    const CodingRow *r = current();
    if (!canDelete() || !r || r->canNotDelete || session().FiscalYearReadOnly)
        return false;
    if (ask(QStringLiteral("کاربر گرامي! آيا مايل به حذف اطلاعات هستيد ؟"), mtWarning, 2, 2) != 1)
        return false;
    const int id = r->id;
    QSqlDatabase db = connection();
    Transaction work(db);
    QSqlQuery q(db);
    // The flag is tested again in the statement because the row in memory may be older than the
    // stored one.
    q.prepare(QStringLiteral("DELETE FROM coding_bazagani WHERE id = ? AND COALESCE(cannotdelete, 0) = 0"));
    q.addBindValue(id);
    const bool ok = work.began() && q.exec() && (!::data || ::data->DaysEvent(codingEvent(tab_, 2), id)) && work.commit();
    if (!ok)
        work.rollback();
    // Read again after a failure too, so that the grid shows what the table holds.
    load();
    return ok;
}

bool TCoding_bazargani_list_frm::recode()
{
    const CodingRow *r = current();
    if (!canRecode() || !r)
        return false;
    if (!recoder)
        FormShow();
    recoder->type_bazargani = tab_;
    recoder->id = r->id;
    // Needed before the view is made: the view's own FormShow only displays what the controller
    // has loaded. Type and id are set first because this call reads them.
    recoder->FormShow();
    int result = 0;
    if (showRecoder) {
        result = showRecoder(*recoder);
    } else {
        Tfrm_Coding_barzargani_set_factorForm view(*recoder);
        result = runModal(view);
    }
    // No reload here, since re-coding changes invoices and not the coding rows.
    return result == 1;
}

// ---- views

TCodeing_new_edit_frmForm::TCodeing_new_edit_frmForm(TCodeing_new_edit_frm &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Codeing_new_edit_frm"));
    setWindowTitle(QStringLiteral("کدینگ جدید"));
    setLayoutDirection(Qt::RightToLeft);
    auto *form = new QFormLayout(this);
    lblType = new QLabel;
    form->addRow(lblType);
    edDescription = new QLineEdit;
    form->addRow(QStringLiteral("شرح"), edDescription);
    chDefault = new QCheckBox(QStringLiteral("پیش فرض"));
    form->addRow(chDefault);
    // Each pair holds the address of a member, so the loop creates the edit and stores it there.
    // The edits are read-only because accounts change only through the picker.
    for (auto [edit, caption] : {std::pair{&edGeneral, "کل"}, std::pair{&edSubsidiary, "معین"}, std::pair{&edDetail, "تفضیلی"},
                                 std::pair{&edDetail2, "تفضیلی 2"}}) {
        *edit = new QLineEdit;
        (*edit)->setReadOnly(true);
        form->addRow(QString::fromUtf8(caption), *edit);
    }
    btnPick = new QPushButton(QStringLiteral("انتخاب کدینگ"));
    form->addRow(btnPick);
    lblAccounts = new QLabel;
    form->addRow(QStringLiteral("شرح کدینگ"), lblAccounts);
    btnSave = new QPushButton(QStringLiteral("ثبت  F2"));
    form->addRow(btnSave);
    connect(btnPick, &QPushButton::clicked, this, [this] {
        if (controller.pick())
            refresh();
    });
    // The typed values are copied over first, as the controller checks and stores its own fields.
    const auto save = [this] {
        controller.description = edDescription->text();
        controller.isDefault = chDefault->isChecked();
        if (controller.save())
            accept();
        else if (controller.focus == TCodeing_new_edit_frm::Description)
            edDescription->setFocus();
        else if (controller.focus == TCodeing_new_edit_frm::General)
            edGeneral->setFocus();
    };
    connect(btnSave, &QPushButton::clicked, this, save);
    // The key runs save directly and not through the button, so disabling the button doesn't stop
    // it; in review it is controller.save() that refuses.
    bindKey(Qt::Key_F2, save);
}

// Shows the controller's fields, which must be filled beforehand. The enabled states are set
// before the focus, whose choice depends on them.
void TCodeing_new_edit_frmForm::FormShow()
{
    const bool review = controller.isReview, fixed = controller.CanNotDelete;
    btnSave->setEnabled(!review);
    btnPick->setEnabled(!review);
    for (QLineEdit *e : {edGeneral, edSubsidiary, edDetail, edDetail2})
        e->setEnabled(!review);
    edDescription->setEnabled(!fixed);
    chDefault->setEnabled(!fixed);
    lblType->setVisible(!fixed);
    edDescription->setText(controller.description);
    chDefault->setChecked(controller.isDefault);
    refresh();
    // The keys go to the description, or to the accounts' choice where the description is fixed.
    (edDescription->isEnabled() ? static_cast<QWidget *>(edDescription) : btnPick)->setFocus();
}

// Leaves the description and default box alone, so text typed before picking accounts isn't lost.
void TCodeing_new_edit_frmForm::refresh()
{
    lblType->setText(controller.typeCaption());
    edGeneral->setText(controller.generalNumber());
    edSubsidiary->setText(controller.subsidiaryNumber());
    edDetail->setText(controller.detailNumber());
    edDetail2->setText(controller.detail2Number());
    lblAccounts->setText(controller.accountsText());
}

Tfrm_Coding_barzargani_set_factorForm::Tfrm_Coding_barzargani_set_factorForm(Tfrm_Coding_barzargani_set_factor &c, QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("frm_Coding_barzargani_set_factor"));
    setWindowTitle(QStringLiteral("تغییر کدینگ بازرگانی فاکتور"));
    setLayoutDirection(Qt::RightToLeft);
    auto *v = new QVBoxLayout(this);
    cbRows = new QComboBox;
    lblAccounts = new QLabel;
    auto *save = new QPushButton(QStringLiteral("ثبت  F2"));
    v->addWidget(cbRows);
    v->addWidget(lblAccounts);
    v->addWidget(save);
    // The activated signal comes from a choice by the user, not from code, so filling the box in
    // FormShow doesn't call choose().
    connect(cbRows, &QComboBox::activated, this, [this](int index) {
        controller.choose(cbRows->itemData(index).toInt());
        QString names;
        TAccountServices::FindKolMeinTafTaf2(controller.codeKolBazargani, controller.CodemoinBazargani, controller.codeTaf1Bazargani,
                                           controller.CodeTaf2Bazargani, names);
        lblAccounts->setText(names);
    });
    const auto run = [this] {
        if (controller.save())
            accept();
    };
    connect(save, &QPushButton::clicked, this, run);
    bindKey(Qt::Key_F2, run);
}

void Tfrm_Coding_barzargani_set_factorForm::FormShow()
{
    setWindowTitle(controller.caption());
    cbRows->clear();
    for (const CodingRow &r : controller.rows)
        cbRows->addItem(r.description, r.id);
    // If no row was chosen, findData gives -1 and the box shows no selection.
    cbRows->setCurrentIndex(cbRows->findData(controller.chosenId()));
    QString names;
    TAccountServices::FindKolMeinTafTaf2(controller.codeKolBazargani, controller.CodemoinBazargani, controller.codeTaf1Bazargani,
                                       controller.CodeTaf2Bazargani, names);
    lblAccounts->setText(names);
}

TCoding_bazargani_list_frmForm::TCoding_bazargani_list_frmForm(TCoding_bazargani_list_frm &c, QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Coding_bazargani_list_frm"));
    setWindowTitle(QStringLiteral("کدینگ حسابداری بازرگانی"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 520);
    auto *v = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    btnNew = new QPushButton(QStringLiteral("جديد   F2"));
    btnReview = new QPushButton(QStringLiteral("بازبيني F3"));
    btnEdit = new QPushButton(QStringLiteral("اصـلاح  F4"));
    btnDelete = new QPushButton(QStringLiteral("حذف   F5"));
    btnRecode = new QPushButton(QStringLiteral("تغییر کدینگ فاکتوها"));
    auto *btnExit = new QPushButton(QStringLiteral("خروج  Esc"));
    for (QPushButton *b : {btnNew, btnReview, btnEdit, btnDelete, btnRecode, btnExit})
        buttons->addWidget(b);
    v->addLayout(buttons);
    grid = new QTableWidget(0, 7);
    grid->setHorizontalHeaderLabels({QStringLiteral("شماره"), QStringLiteral("شرح"), QStringLiteral("پیش فرض"), QStringLiteral("کل"),
                                     QStringLiteral("معین"), QStringLiteral("تفضیلی"), QStringLiteral("تفضیلی 2")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(1, 240);
    v->addWidget(grid);
    count = new QLabel;
    v->addWidget(count);
    tabs = new QTabBar;
    for (const char *t : {"ctrl+1 &فروش", "ctrl+2 &خريد", "ctrl+3 بر&گشت از فروش", "ctrl+4 برگ&شت از خريد", "ctrl+5 کنترلی و انتظامی",
                          "ctrl+6 ثابت ها"})
        tabs->addTab(Captions::shown(QString::fromUtf8(t)));
    v->addWidget(tabs);
    // Connected after the tabs are added, because adding the first one already changes the current
    // tab. Tab bar positions start at 0, the controller's tabs at 1.
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) { controller.setTab(index + 1); });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { controller.setCurrentRow(row); });
    connect(&controller, &TCoding_bazargani_list_frm::rowsChanged, this, &TCoding_bazargani_list_frmForm::showRows);
    // A key of 0 means no shortcut. Shortcuts bypass the button's enabled state, so the
    // controller's methods check the permissions themselves.
    const auto bindButton = [this](QPushButton *b, int key, std::function<void()> run) {
        connect(b, &QPushButton::clicked, this, run);
        if (key)
            bindKey(key, run);
    };
    bindButton(btnNew, Qt::Key_F2, [this] { controller.newRow(); });
    bindButton(btnReview, Qt::Key_F3, [this] { controller.reviewRow(); });
    bindButton(btnEdit, Qt::Key_F4, [this] { controller.editRow(); });
    bindButton(btnDelete, Qt::Key_F5, [this] { controller.deleteRow(); });
    bindButton(btnRecode, 0, [this] { controller.recode(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TCoding_bazargani_list_frmForm::FormShow()
{
    // Emits rowsChanged, which fills the grid through the connection made in the constructor.
    controller.FormShow();
    grid->setFocus();
    // Maximized with the main window.
    if (FormLayouts::mainWindowMaximized() && !isMaximized())
        showMaximized();
}

// Ctrl with a digit selects a tab: Ctrl+3 gives position 3 and so index 2. With Alt also held, or
// a digit beyond the number of tabs, the key goes to the base class.
void TCoding_bazargani_list_frmForm::keyPressEvent(QKeyEvent *event)
{
    const int position = event->key() - Qt::Key_0;
    if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier && position >= 1
        && position <= tabs->count()) {
        tabs->setCurrentIndex(position - 1);
        return;
    }
    TFirstForm::keyPressEvent(event);
}

void TCoding_bazargani_list_frmForm::showRows()
{
    const QList<CodingRow> &rows = controller.rows();
    // Filling the grid moves its current cell, which the controller follows: its row is kept.
    const int current = controller.currentRow();
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const CodingRow &r = rows[i];
        // The order must match the seven header labels set in the constructor.
        const QString cells[] = {QString::number(r.id), r.description, r.isDefault ? QStringLiteral("✓") : QString(), r.generalName,
                                 r.moienName, r.taf1Name, r.taf2Name};
        for (int c = 0; c < 7; ++c)
            grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    count->setText(QString::number(rows.size()));
    // This moves the controller back to the kept row as well, through currentCellChanged. With no
    // rows, current is -1 and nothing is selected.
    if (current >= 0 && current < grid->rowCount())
        grid->setCurrentCell(current, 0);
    // Set on each redraw because the new and re-code buttons depend on the tab, and a tab change
    // arrives here through rowsChanged.
    btnNew->setEnabled(controller.canNew());
    btnEdit->setEnabled(controller.canEdit());
    btnReview->setEnabled(controller.canReview());
    btnDelete->setEnabled(controller.canDelete());
    btnRecode->setEnabled(controller.canRecode());
}
