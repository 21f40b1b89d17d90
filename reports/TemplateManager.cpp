/*
 * Runs the print choice form of one report type: FormShow installs the designs still due and loads
 * the rows, and the click handlers then act on the row current() points at. Status selects the
 * type and Status2 its sub-type. The Report given by report() carries the template that is
 * printed, previewed or designed, while the store functions move templates between disk and table.
 * Saving, deleting and changing the active row rebuild the rows through reload(), so a pointer
 * taken from current() does not outlive them. Handlers leave their result in fields such as
 * focused, busy and panelShown for the view to read.
 */
#include "reports/TemplateManager.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Transaction.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "core/values/Clock.h"
#include "reports/DefaultCatalogue.h"
#include "reports/Report.h"
#include "reports/TemplateDesigner.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSqlQuery>

namespace report {

namespace {

// The closing slash lets callers append a relative path directly: "/srv/app" gives "/srv/app/",
// and a slash already there is not doubled.
QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// BaseDir is read at each call, so a base folder changed at run time takes effect here at once.
QString baseFolder() { return withSlash(BaseDir); }

// The type's home folder under DefaultReports, without its closing "/"; empty when it has none.
QString homeOf(int type)
{
    const QString name = catalogue::homeFolderName(type);
    return name.isEmpty() ? QString() : baseFolder() + QStringLiteral("DefaultReports/") + name;
}

// Case-sensitive and made on the whole path, so a folder holding the word counts as well as a file
// name. saveClick uses it to give a row status2 1.
bool isDefaultDesign(const QString &path) { return path.contains(QStringLiteral("DefaultDesign")); }

// The invoice a design, print or preview concerns is marked printed.
void markPrinted(QSqlDatabase db, const QString &numFact, bool isFact)
{
    if (numFact.trimmed().isEmpty() || !isFact)
        return;
    bool number = false;
    // " 1024 " is trimmed and marks invoice 1024; "12A" does not convert and marks nothing.
    const qint64 n = numFact.trimmed().toLongLong(&number);
    if (!number)
        return;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE fact SET isprint = 1 WHERE numfact = ?"));
    q.addBindValue(n);
    // The result is not read: a mark that fails does not hold up the design, print or preview.
    q.exec();
}

// The row a print or preview takes: none when the list is empty; a row without a path is told
// (in the message kind given) and not taken.
std::optional<store::TemplateRow> outputRow(TemplateManager &m, int emptyPathKind)
{
    const store::TemplateRow *r = m.current();
    if (!r)
        return std::nullopt;
    markPrinted(m.connection(), m.NumFact, m.IsFact);
    if (r->filePath.trimmed().isEmpty()) {
        m.tell(QStringLiteral("کاربر گرامي! مسير فايل مشخص نشده است"), emptyPathKind);
        return std::nullopt;
    }
    // Returned as a copy, so it stays valid when a later reload() rebuilds the list it came from.
    return *r;
}

}

TemplateManager::TemplateManager(QObject *parent)
    : TDocumentController(parent)
{
}

// The caller's report wins; otherwise a private one is built at first need and kept, so a template
// loaded by one method is still there for the next method that calls this.
Report &TemplateManager::report()
{
    if (PrintFrx)
        return *PrintFrx;
    if (!own_)
        own_ = std::make_unique<Report>();
    return *own_;
}

const store::TemplateRow *TemplateManager::current() const
{
    // row is -1 for an empty list, and the range check covers an index the view has set too high.
    // The pointer goes into rows and holds until rows changes.
    return row >= 0 && row < rows.size() ? &rows[row] : nullptr;
}

void TemplateManager::reload(int keepId)
{
    // Taken before rows.clear(), because current() points into the list being emptied. A keepId of
    // 0 means that the present row is kept.
    const int was = keepId ? keepId : (current() ? current()->id : 0);
    rows.clear();
    const QString text = search.trimmed();
    for (const store::TemplateRow &r : store::rowsOf(connection(), Status)) {
        // Before the first search a Status2 of 0 lets all sub-types through; after it the match is
        // exact. With Status2 0, rows of status2 0 and 1 are both shown on opening, and just those
        // with 0 once a search was made.
        if (!searched) {
            // Opening: the type's rows (of the request's sub-type, for a user report).
            if (Status2 > 0 && r.status2 != Status2)
                continue;
        } else if (r.status2 != Status2 || (!text.isEmpty() && !r.title.contains(text, Qt::CaseInsensitive))) {
            continue;
        }
        rows.append(r);
    }
    // The first row is the fallback when the remembered one was deleted or is filtered out.
    row = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == was)
            row = i;
}

void TemplateManager::FormShow()
{
    search.clear();
    // Reset before reload(), which reads it to choose the filter. Seeding also comes first, so
    // that designs installed just now appear in the list.
    searched = false;
    seed(Status, ReportDefault);
    reload();
    focused = QStringLiteral("Grid");
}

void TemplateManager::seed(int type, Report *callerDefault)
{
    const QString folder = catalogue::folderOf(type);
    // A design built from the same source as an earlier one of the type is the same template
    // under another name: offered once.
    QList<catalogue::Design> designs;
    QStringList sources;
    for (const catalogue::Design &d : catalogue::designsOf(type, session().SoftwareType)) {
        // With sources A, B, A the third design is dropped. Designs taken from the caller are
        // exempt from this test.
        if (!d.fromCaller() && sources.contains(d.source))
            continue;
        sources << d.source;
        designs << d;
    }
    if (designs.isEmpty())
        return;
    QStringList names;
    for (const catalogue::Design &d : designs)
        names << d.templateName;
    QSqlDatabase db = mainConnection();
    // A type without rows is installed whole, marks or not (a user emptied it by hand).
    const bool fresh = store::rowsOf(db, type).isEmpty();
    // Worked out before the loop, like fresh, because the first registration adds rows and a mark
    // and would change both answers for the designs after it.
    const QStringList missing = store::designsToInstall(db, type, names);
    for (const catalogue::Design &d : designs) {
        if (!missing.contains(d.templateName))
            continue;
        Report design;
        if (d.fromCaller()) {
            // Skipped without a mark, so the design stays due and can be installed when a later
            // caller brings one. A built-in design that cannot be built below is left in the same
            // state.
            if (!callerDefault)
                continue;
            design.setTemplate(callerDefault->templ());
        } else {
            Template t;
            if (!catalogue::builtInDesign(d.source, t))
                continue;
            design.setTemplate(t);
        }
        // On a fresh type the marks are not honoured, so a design that was installed once and then
        // deleted comes back. A failed registration is shown and the loop goes on with the next
        // design.
        const store::Registration reg = store::registerDesign(db, design, type, d.templateName, folder, d.title, false, !fresh);
        for (const Notice &n : reg.outcome.notices)
            FarsiShowMessage(n.text, int(n.kind));
    }
}

void TemplateManager::searchChange()
{
    // Stays set until the next FormShow: clearing the search text drops the title filter but keeps
    // the exact sub-type match.
    searched = true;
    reload();
}

void TemplateManager::showPanel(bool adding)
{
    // saveClick reads this flag to choose between insert and update. It also takes the edited row
    // from current() at that moment, so the selection must not move while the panel is open;
    // listEnabled() is false for that time.
    EditOrSave = adding;
    panelShown = true;
    focused = QStringLiteral("title");
}

void TemplateManager::hidePanel()
{
    panelShown = false;
    focused = QStringLiteral("Grid");
}

void TemplateManager::newClick()
{
    title.clear();
    path.clear();
    showPanel(true);
}

void TemplateManager::editClick()
{
    const store::TemplateRow *r = current();
    if (!r)
        return;
    // status2 1 is what saveClick and the registration give to default designs. These rows and
    // those with 9999 can be neither edited here nor opened in designClick.
    if (r->status2 == 1 || r->status2 == 9999) {
        tell(QStringLiteral("کاربر گرامي شما مجاز به اصلاح گزارش پيشفرض نمي باشد "), mtError);
        return;
    }
    title = r->title;
    path = r->filePath;
    showPanel(false);
}

void TemplateManager::cancelClick()
{
    hidePanel();
}

std::optional<QString> TemplateManager::chooseFile(const QString &filter)
{
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("TemplateFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // value(0) gives an empty string instead of failing when nothing is selected.
    return dialog.selectedFiles().value(0);
}

void TemplateManager::browseClick()
{
    const auto chosen = chooseFile(QStringLiteral("Kavor Report File (*%1);;All File (*)").arg(store::kTemplateExtension));
    // Cancelling leaves the path already typed as it was.
    if (chosen)
        path = *chosen;
    focused = QStringLiteral("path");
}

// Decides where the chosen file has to live. With the base folder /srv/app and a home folder named
// Sales, "/tmp/a.x" becomes "/srv/app/DefaultReports/Sales/a.x". The folder is created here, but
// the file is written by saveClick. ownId is the edited row, whose own file does not count as
// taken.
QString TemplateManager::targetFor(const QString &chosen, int ownId) const
{
    // Without a slash cut is -1: the folder is empty and mid(0) takes the whole text as the file
    // name.
    const int cut = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut >= 0 ? chosen.left(cut) : QString();
    const QString file = chosen.mid(cut + 1);
    QString home = homeOf(Status);
    if (home.isEmpty()) {
        // The closing slash is dropped because folder has none, so a file lying directly in the
        // base folder matches too. The text match is loose; underBaseDir settles whether the file
        // really lies inside, and such a file may stay where it is.
        const QString base = baseFolder().chopped(1);
        if (folder.contains(base, Qt::CaseInsensitive) && store::underBaseDir(chosen))
            home = folder;
        else
            home = baseFolder() + QStringLiteral("DefaultReports/Unknown/") + QString::number(Status);
    }
    // Already in place: saveClick sees the same path come back and writes no copy.
    if (home.trimmed() == folder.trimmed())
        return chosen;
    QDir().mkpath(home);
    QString target = home + QLatin1Char('/') + file;
    // An existing file is avoided just when another row names it; then the current time in
    // milliseconds is put before the file name. A file that belongs to this row, or to none, is
    // written over.
    if (QFileInfo(target).exists()) {
        QSqlQuery q(connection());
        q.prepare(QStringLiteral("SELECT 1 FROM reportslist WHERE filepath = ? AND id <> ? LIMIT 1"));
        q.addBindValue(target);
        q.addBindValue(ownId);
        if (q.exec() && q.next())
            target = home + QLatin1Char('/') + QString::number(Clock::currentDateTime().toMSecsSinceEpoch()) + file;
    }
    return target;
}

void TemplateManager::saveClick()
{
    if (title.trimmed().isEmpty()) {
        tell(QStringLiteral("نوع گزارش وارد نشده است"), mtWarning);
        focused = QStringLiteral("title");
        return;
    }
    if (path.trimmed().isEmpty() && Status2 != 9999) {
        tell(QStringLiteral("مسير فايل گزارش وارد نشده است"), mtWarning);
        focused = QStringLiteral("path");
        return;
    }
    // 0 when adding, since there is no row of its own yet to leave out of the duplicate checks.
    const int ownId = !EditOrSave && current() ? current()->id : 0;
    const QString chosen = QDir::fromNativeSeparators(path.trimmed());
    if (isDefaultDesign(chosen)) {
        // One default design per type: a row other than the edited one that already has status2 1
        // and such a path refuses the new file.
        for (const store::TemplateRow &r : store::rowsOf(connection(), Status))
            if (r.id != ownId && r.status2 == 1 && isDefaultDesign(r.filePath)) {
                tell(QStringLiteral("کاربر گرامي گزارش پيش فرض قبلا اضافه شده است"), mtError);
                path.clear();
                focused = QStringLiteral("path");
                return;
            }
    }
    // The chosen file must be a template this program reads.
    const LoadResult loaded = loadTemplateFile(chosen);
    // The file is parsed before anything is written, so an unreadable one leaves both the disk and
    // the table as they were.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile() || !loaded.ok()) {
        tell(QStringLiteral("خطا در خواندن فایل"), mtError);
        path.clear();
        focused = QStringLiteral("path");
        return;
    }
    Report &r = report();
    // The shared report must hold the chosen template first, because saveToFile below writes the
    // target from it.
    r.setTemplate(loaded.templ);
    const QString target = targetFor(chosen, ownId);
    // A copy may be written inside the base folder alone. A file that stays where it is gets no
    // copy and skips this test.
    if (!store::underBaseDir(target) && target != chosen) {
        tell(QStringLiteral("کاربر گرامي فايل گزارش \"%1\" ذخيره نشد").arg(QDir::toNativeSeparators(target)), mtError);
        return;
    }
    const bool copied = target == chosen || r.saveToFile(target);
    if (!copied) {
        tell(QStringLiteral("کاربر گرامي فايل گزارش \"%1\" ذخيره نشد").arg(QDir::toNativeSeparators(target)), mtError);
        return;
    }
    QSqlQuery q(connection());
    if (EditOrSave) {
        // Saved as not active, and the update does the same even for a row that was active.
        // activeClick can make it active again.
        q.prepare(QStringLiteral("INSERT INTO reportslist (status, reptype, filepath, active, status2) VALUES (?, ?, ?, 0, ?) RETURNING id"));
        q.addBindValue(Status);
        q.addBindValue(title.trimmed());
        q.addBindValue(target);
        q.addBindValue(isDefaultDesign(chosen) ? 1 : Status2);
    } else {
        q.prepare(QStringLiteral("UPDATE reportslist SET status = ?, reptype = ?, filepath = ?, active = 0, status2 = ? WHERE id = ? RETURNING id"));
        q.addBindValue(Status);
        q.addBindValue(title.trimmed());
        q.addBindValue(target);
        q.addBindValue(isDefaultDesign(chosen) ? 1 : Status2);
        q.addBindValue(ownId);
    }
    // RETURNING id serves both statements: it gives the new or changed id, and an update whose row
    // has been deleted meanwhile returns none and is reported as failed.
    if (!q.exec() || !q.next()) {
        tell(QStringLiteral("کاربر گرامي ثبت گزارش \"%1\" با خطا مواجه شد").arg(title.trimmed()), mtError);
        return;
    }
    const int id = q.value(0).toInt();
    // Comes after the file and the row are both written, because it finds the path through the row
    // and reads the file from there.
    store::saveFileToDb(connection(), id);
    reload(id);
    hidePanel();
}

void TemplateManager::deleteClick()
{
    const store::TemplateRow *r = current();
    if (!r)
        return;
    if (ask(QStringLiteral("از حذف کردن گزارش مطمئن هستيد؟"), mtWarning, 2, 1) != 1)
        return;
    // A copy, since r points into rows and the values are needed until the file has been removed.
    const store::TemplateRow gone = *r;
    QSqlDatabase db = connection();
    Transaction tx(db);
    QSqlQuery q(db);
    // Locks the rows of the type, so another workstation cannot delete or activate one of them
    // until this transaction ends. The fixed order by id keeps two such deletes from blocking each
    // other.
    q.prepare(QStringLiteral("SELECT id FROM reportslist WHERE status = ? ORDER BY id FOR UPDATE"));
    q.addBindValue(Status);
    bool ok = tx.began() && q.exec();
    // The file goes only when it lies under the base folder and no other row names it.
    const QString file = store::changeDrivePrint(gone.filePath);
    bool shared = false;
    if (ok) {
        QSqlQuery other(db);
        other.prepare(QStringLiteral("SELECT 1 FROM reportslist WHERE filepath = ? AND id <> ? LIMIT 1"));
        other.addBindValue(gone.filePath);
        other.addBindValue(gone.id);
        // A failed query counts as an error and not as "not shared", so the file is not removed on
        // a guess.
        ok = other.exec();
        shared = ok && other.next();
    }
    if (ok) {
        QSqlQuery del(db);
        // The active flag comes from the deleted row itself, because the list on screen may be
        // older. When the row is already gone nothing is returned and no other row is activated.
        del.prepare(QStringLiteral("DELETE FROM reportslist WHERE id = ? RETURNING coalesce(active, 0)"));
        del.addBindValue(gone.id);
        ok = del.exec();
        const bool found = ok && del.next();
        if (found && del.value(0).toInt() == 1) {
            // The first remaining row of the list becomes the active one, in the same transaction.
            QSqlQuery first(db);
            // With ids 4, 7 and 9 left, row 4 becomes active. A Status2 of 0 looks at the whole
            // type, a positive one at its sub-type; with no row left min(id) is null and nothing
            // is updated.
            first.prepare(QStringLiteral(
                "UPDATE reportslist SET active = 1 WHERE id = (SELECT min(id) FROM reportslist WHERE status = ? AND (? <= 0 OR status2 = ?))"));
            first.addBindValue(Status);
            first.addBindValue(Status2);
            first.addBindValue(Status2);
            ok = first.exec();
        }
    }
    // Removed before the commit, so that a file which cannot be deleted brings its row back
    // through the rollback.
    if (ok && !shared && !file.trimmed().isEmpty() && QFileInfo(file).isFile() && store::underBaseDir(file)) {
        QFile f(file);
        if (!f.remove()) {
            tx.rollback();
            PersianMessageDlg(QStringLiteral("خطای در حذف فایل : ") + f.errorString(), QString(), QMessageBox::Critical,
                              QMessageBox::Ok, 0);
            focused = QStringLiteral("Grid");
            return;
        }
    }
    if (!ok || !tx.commit()) {
        tell(QStringLiteral("کاربر گرامي حذف گزارش با خطا مواجه شد"), mtError);
        return;
    }
    reload();
    focused = QStringLiteral("Grid");
}

void TemplateManager::activeClick(bool ticked)
{
    activeTicked = ticked;
    const store::TemplateRow *r = current();
    if (!r)
        return;
    QSqlQuery q(connection());
    if (ticked) {
        // One statement: no moment where two rows of the type are active.
        q.prepare(QStringLiteral("UPDATE reportslist SET active = CASE WHEN id = ? THEN 1 ELSE 0 END "
                                 "WHERE status = ? AND (? <= 0 OR status2 = ? OR id = ?)"));
        // Bound in the order of the question marks. With Status2 5 and row 8 chosen, row 8 gets 1
        // and the other rows of sub-type 5 get 0. The last condition keeps the chosen row in the
        // update even when its own sub-type differs.
        q.addBindValue(r->id);
        q.addBindValue(Status);
        q.addBindValue(Status2);
        q.addBindValue(Status2);
        q.addBindValue(r->id);
    } else {
        q.prepare(QStringLiteral("UPDATE reportslist SET active = 0 WHERE id = ?"));
        q.addBindValue(r->id);
    }
    if (!q.exec())
        tell(QStringLiteral("کاربر گرامي تغيير گزارش فعال انجام نشد"), mtError);
    // Runs after a failure too, so the list shows what the table really holds.
    reload();
}

void TemplateManager::markInvoicePrinted()
{
    markPrinted(connection(), NumFact, IsFact);
}

// Loads a row's template into the shared report. A file missing on this machine is first restored
// from the database copy; saveDbToFile maps the path with the same changeDrivePrint, so the file
// appears where it is looked for here. True means loaded and not empty.
bool TemplateManager::loadRow(const store::TemplateRow &r)
{
    const QString file = store::changeDrivePrint(r.filePath);
    if (!QFileInfo(file).isFile())
        store::saveDbToFile(connection(), r.id);
    return report().loadFromFile(file) == LoadStatus::Ok && !report().templ().isEmpty();
}

void TemplateManager::designClick()
{
    const store::TemplateRow *r = current();
    if (!r)
        return;
    if (r->status2 == 1 || r->status2 == 9999) {
        tell(QStringLiteral("کاربر گرامي شما مجاز به طراحي گزارش پيشفرض نمي باشد "), mtError);
        return;
    }
    markInvoicePrinted();
    const store::TemplateRow chosen = *r;
    const QString file = store::changeDrivePrint(chosen.filePath);
    if (!QFileInfo(file).isFile())
        store::saveDbToFile(connection(), chosen.id);
    const LoadStatus status = report().loadFromFile(file);
    // A missing file is let through, so a row with neither file nor copy can still be designed.
    // Other load failures stop here with the report's own message.
    if (status != LoadStatus::Ok && status != LoadStatus::Missing) {
        tell(report().loadMessage(), mtError);
        return;
    }
    TemplateDesigner designer;
    designer.setTemplate(report().templ());
    designer.filePath = file;
    designer.offerFormDatasets();
    openSub(QStringLiteral("TemplateDesigner"), designer);
    // Edits that were never saved in the designer do not reach the shared report.
    if (designer.savedOnce)
        report().setTemplate(designer.templ());
    // Must follow the designer, since it reads the file the designer has written and stores that
    // as the row's copy.
    store::saveFileToDb(connection(), chosen.id);
    focused = QStringLiteral("Grid");
}

void TemplateManager::afterPrinted()
{
    if (Status == 22)
        store::bumpPrintCounter(connection());
    if ((Status == 43 || Status == 44) && statementPrinted)
        statementPrinted(Status);
}

void TemplateManager::printClick()
{
    // busy disables the list through listEnabled(), so each way out of this method has to clear
    // it, the early return included.
    busy = true;
    const auto r = outputRow(*this, mtError);
    if (!r) {
        busy = false;
        return;
    }
    loadRow(*r);
    if (report().loadStatus() == LoadStatus::Ok)
        report().prepare();
    const PrintOutcome outcome = store::printDirect(report(), PrinterName.trimmed());
    busy = false;
    // A print that was cancelled or failed changes neither the counter nor the statement history.
    if (outcome.status == PrintOutcome::Printed)
        afterPrinted();
}

// Searches the rows as shown, not the table: a default design hidden by the search or the sub-type
// is not found, and false is returned.
bool TemplateManager::previewDefaultDesign()
{
    for (const store::TemplateRow &r : rows)
        if (r.status2 == 1) {
            loadRow(r);
            report().showPreview(nullptr);
            return true;
        }
    return false;
}

void TemplateManager::previewClick()
{
    busy = true;
    const auto r = outputRow(*this, mtWarning);
    if (!r) {
        busy = false;
        return;
    }
    const store::TemplateRow chosen = *r;
    loadRow(chosen);
    // Set after loadRow, because loading replaces the template together with its page settings.
    if (!PrinterName.trimmed().isEmpty())
        report().templ().page.printer = PrinterName.trimmed();
    // Types without a test are shown directly. The others must load, hold something and prepare
    // without error; otherwise the default design is offered.
    if (!catalogue::previewTests(Status)) {
        report().showPreview(nullptr);
    } else if (report().loadStatus() == LoadStatus::Ok && !report().templ().isEmpty() && report().prepare()) {
        report().showPreview(nullptr);
        // A template kept outside the type's home folder is copied into it.
        const QString home = homeOf(Status);
        const QString file = store::changeDrivePrint(chosen.filePath);
        const QString folder = QFileInfo(file).absolutePath();
        // absolutePath() has no closing slash and neither has homeOf(), so the two compare as
        // text. A type without a home folder is left alone.
        if (!home.isEmpty() && folder.trimmed() != home.trimmed() && file.contains(QLatin1Char('/'))) {
            QDir().mkpath(home);
            const QString copy = home + QLatin1Char('/') + QFileInfo(file).fileName();
            QSqlQuery q(connection());
            q.prepare(QStringLiteral("UPDATE reportslist SET filepath = ? WHERE id = ?"));
            q.addBindValue(copy);
            q.addBindValue(chosen.id);
            // The order matters: the place is checked, the copy written and the row changed last,
            // so the row is not pointed at a file that failed to save.
            if (store::underBaseDir(copy) && report().saveToFile(copy) && q.exec()) {
                tell(QString(51, QLatin1Char(' ')) + QStringLiteral(":کاربر گرامي يک نسخه از گزارش شما در مسير زير ذخيره شد ") +
                         QLatin1Char('\r') + QDir::toNativeSeparators(copy),
                     mtInformation);
                reload(chosen.id);
            }
        }
    } else {
        const int answer = ask(QStringLiteral("کاربر گرامي گزارش مورد نظر شما قابل اجرا نمي باشد ،مايليد گزارش پيش فرض نمايش داده شود؟"),
                               mtConfirmation, 2, 2);
        // Declining, or having no default design in the list, ends here and nothing is counted as
        // printed.
        if (answer != 1 || !previewDefaultDesign()) {
            busy = false;
            return;
        }
    }
    // A preview counts like a print for the counter and the statement history, also when the
    // default design was shown instead.
    afterPrinted();
    focused = QStringLiteral("Grid");
    busy = false;
}

void TemplateManager::updateClick()
{
    // An unset hook means an ordinary workstation, which writes the database copies out as files.
    // The loop reads the type's rows from the table, so neither the search nor the sub-type limits
    // it.
    const bool server = isServerWorkstation && isServerWorkstation();
    for (const store::TemplateRow &r : store::rowsOf(connection(), Status)) {
        if (server)
            store::saveFileToDb(connection(), r.id);
        else
            store::saveDbToFile(connection(), r.id);
    }
}

}
