/*
 * Keeps report templates in step between files under the base folder and copies in the reportslist
 * table. A stored path may come from another workstation, so changeDrivePrint maps it to this
 * machine, and underBaseDir decides whether a file may be written there. saveFileToDb and
 * saveDbToFile carry a template across, parsing it in a scratch Report on the way.
 * designsToInstall gives a first answer on what is due; registerDesign repeats the check under a
 * lock, then adds rows and a mark, writes the files, stores their copies and commits last.
 */
#include "reports/TemplateStore.h"
#include "core/db/Settings.h"
#include "core/db/Globals.h"
#include "core/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace report::store {

namespace {

const QString kDefaultReports = QStringLiteral("DefaultReports");

// The closing slash matters for the startsWith tests below: "/srv/app/" does not match
// "/srv/app2/a.x".
QString baseDir()
{
    QString b = QDir::fromNativeSeparators(BaseDir);
    if (!b.endsWith(QLatin1Char('/')))
        b += QLatin1Char('/');
    return b;
}

// "D:\a\b.x", "\\server\share\a\b.x", "/a/b.x" -> {"a", "b.x"}; the drive or share dropped.
QStringList partsWithoutDrive(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (p.startsWith(QStringLiteral("//"))) {
        QStringList parts = p.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // "//server/share/a/b.x" splits into server, share, a, b.x, and the last two remain. With
        // fewer than three parts the list is empty.
        return parts.mid(2);   // server and share
    }
    p.remove(drive);
    QStringList parts;
    for (const QString &part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << part.trimmed();
    // A part made of blanks alone is empty after trimming and would otherwise leave a double slash
    // in the joined path.
    parts.removeAll(QString());
    return parts;
}

// "D:/a" and "a\b" count as written on a Windows machine; "/srv/a" does not.
bool isForeign(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return path.contains(QLatin1Char('\\')) || drive.match(path).hasMatch();
}

// `folders` below `root`, each matched to an existing folder regardless of case.
QString joinMatchingCase(const QString &root, const QStringList &folders)
{
    // The root must end with "/". At each level an exact match wins, then the first folder that
    // differs only in case, else the name as asked, which the caller may create. "defaultreports"
    // thus lands in an existing "DefaultReports" instead of making a second folder beside it.
    QString at = root;
    for (const QString &f : folders) {
        QString name = f;
        if (f != QStringLiteral("..") && f != QStringLiteral(".") && !QFileInfo(at + f).isDir()) {
            const QStringList entries = QDir(at).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &e : entries)
                if (e.compare(f, Qt::CaseInsensitive) == 0) {
                    name = e;
                    break;
                }
        }
        at += name + QLatin1Char('/');
    }
    return at;
}

QString withFile(const QString &folder, const QString &file)
{
    QString f = folder;
    // The folder arrives with its closing slash: "/a/" and "b.x" give "/a/b.x", while "/a/" with
    // no file gives "/a".
    if (f.endsWith(QLatin1Char('/')) && file.isEmpty())
        f.chop(1);
    return f + file;
}

// Splits off the file name: the last part when it holds a ".".
QString takeFileName(QStringList &parts)
{
    // A last part without a dot is taken for a folder, and ".." is a step upwards, not a file
    // name.
    if (!parts.isEmpty() && parts.last().contains(QLatin1Char('.')) && parts.last() != QStringLiteral(".."))
        return parts.takeLast();
    return {};
}

QString rerootUnderBase(const QStringList &folders, const QString &file)
{
    const QString folder = joinMatchingCase(baseDir(), folders);
    // No folders are created for a path that holds ".."; underBaseDir refuses such a path later.
    if (!folders.contains(QStringLiteral("..")))
        QDir().mkpath(folder);
    return withFile(folder, file);
}

bool exec(QSqlQuery &q) { return q.exec(); }

}

QList<TemplateRow> rowsOf(QSqlDatabase db, int type)
{
    QList<TemplateRow> rows;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id, filepath, coalesce(status2, 0), coalesce(active, 0), reptype FROM reportslist "
                             "WHERE status = ? ORDER BY id"));
    q.addBindValue(type);
    // A failed query looks the same to the caller as a type without rows.
    if (!q.exec())
        return rows;
    // Filled by position, here and in row(): the column order of the SELECT has to follow the
    // fields of TemplateRow.
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toInt() == 1,
                     q.value(4).toString()});
    return rows;
}

std::optional<TemplateRow> row(QSqlDatabase db, int id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id, filepath, coalesce(status2, 0), coalesce(active, 0), reptype FROM reportslist WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return TemplateRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toInt() == 1,
                       q.value(4).toString()};
}

// Folder Sales and name Daily give DefaultReports/Sales/Daily plus the extension for the working
// copy, and DailyDefaultDesign plus the extension for the default. namesDefaultFile builds the
// same ending, so the two must change together.
QString templatePath(const QString &folder, const QString &name, bool defaultDesign)
{
    return baseDir() + kDefaultReports + QLatin1Char('/') + folder + QLatin1Char('/') + name +
           (defaultDesign ? QStringLiteral("DefaultDesign") : QString()) + kTemplateExtension;
}

QString changeDrivePrint(const QString &filePath)
{
    if (filePath.trimmed().isEmpty())
        return filePath;
    if (!isForeign(filePath)) {
        // A path below the base folder is kept even when the file does not exist yet, so that
        // saveDbToFile can create it there.
        if (QFileInfo::exists(filePath) || QDir::cleanPath(filePath).startsWith(baseDir()))
            return filePath;
    }
    // The same path from this machine's root (the drive replaced).
    QStringList parts = partsWithoutDrive(filePath);
    // "D:\data\a.x" is tried as "/data/a.x" and used just when that file exists; otherwise the
    // path is moved under the base folder.
    const QString rooted = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (QFileInfo(rooted).isFile())
        return rooted;
    return drivePrint(filePath);
}

QString drivePrint(const QString &filePath)
{
    QStringList parts = partsWithoutDrive(filePath);
    const QString file = takeFileName(parts);
    // From the DefaultReports part on, when the path has one.
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].compare(kDefaultReports, Qt::CaseInsensitive) == 0) {
            // "D:\old\defaultreports\Sales\a.x" becomes DefaultReports/Sales/a.x below this
            // machine's base folder. The part is put back in its standard spelling.
            QStringList below = parts.mid(i + 1);
            below.prepend(kDefaultReports);
            return rerootUnderBase(below, file);
        }
    // Otherwise the folders after those the path shares with the base folder.
    const QStringList base = baseDir().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // With the base /srv/app and the path /srv/other/x/a.x one part is shared, so the result is
    // /srv/app/other/x/a.x.
    int common = 0;
    while (common < parts.size() && common < base.size() && parts[common] == base[common])
        ++common;
    return rerootUnderBase(parts.mid(common), file);
}

// Judges first by the text of the path, then by where the file system really leads, since a link
// inside the base folder may point out of it. The file need not exist.
bool underBaseDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString p = QDir::fromNativeSeparators(path);
    // ".." is refused outright, because a path can begin with the base folder and still climb out
    // of it.
    if (p.split(QLatin1Char('/')).contains(QStringLiteral("..")) || !p.startsWith(baseDir()))
        return false;
    const QString base = QFileInfo(baseDir()).canonicalFilePath();
    // A base folder that does not exist has no canonical path, and then no path is accepted.
    if (base.isEmpty())
        return false;
    // The nearest existing folder above the file, as the file system resolves it.
    QFileInfo at(p);
    // exists() follows a link and is false when its target is missing, hence the separate link
    // test. Such a link has an empty canonical path and is refused.
    if (at.isSymLink() || at.exists()) {
        const QString real = at.canonicalFilePath();
        // The slash added to both sides keeps "/srv/app2" from passing for "/srv/app".
        if (real.isEmpty() || !(real + QLatin1Char('/')).startsWith(base + QLatin1Char('/')))
            return false;
    }
    QString folder = at.absolutePath();
    // Climbs over folders not created yet. It stops at the base folder at the latest, which was
    // found to exist above.
    while (!QFileInfo(folder).exists())
        folder = QFileInfo(folder).absolutePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    return (real + QLatin1Char('/')).startsWith(base + QLatin1Char('/'));
}

bool saveFileToDb(QSqlDatabase db, int id)
{
    const auto r = row(db, id);
    if (!r || r->filePath.trimmed().isEmpty() || !QFileInfo(r->filePath).isFile())
        return false;
    Report scratch;
    // The file is parsed and written out again, so an unreadable one does not replace the copy
    // already stored.
    if (scratch.loadFromFile(r->filePath) != LoadStatus::Ok)
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE reportslist SET report_stream = ? WHERE id = ?"));
    q.addBindValue(scratch.saveToData());
    q.addBindValue(id);
    // A row deleted in the meantime changes no line and gives false.
    return exec(q) && q.numRowsAffected() == 1;
}

bool saveDbToFile(QSqlDatabase db, int id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT report_stream, filepath FROM reportslist WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return false;
    // No row, or a row without a copy, leaves nothing to write and counts as success; false is
    // kept for real failures.
    if (!q.next())
        return true;
    const QByteArray copy = q.value(0).toByteArray();
    if (copy.isEmpty())
        return true;
    const QString path = changeDrivePrint(q.value(1).toString());
    if (!underBaseDir(path))
        return false;
    Report scratch;
    if (scratch.loadFromData(copy, QFileInfo(path).completeBaseName()) != LoadStatus::Ok)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Asked again now that the folders exist and can be resolved in full, before anything is
    // written into them.
    if (!underBaseDir(path))
        return false;
    return scratch.saveToFile(path);
}

bool bumpPrintCounter(QSqlDatabase db)
{
    QSqlQuery q(db);
    // "41" becomes "42"; an empty name, "abc" or a number of 16 digits starts again at "1".
    // Fifteen digits fit a bigint, so the cast cannot overflow. The addition happens in the one
    // statement, so two workstations printing together do not lose a count.
    const bool ok = q.exec(QStringLiteral(
        "UPDATE setting SET name = CASE WHEN trim(coalesce(name, '')) ~ '^[0-9]{1,15}$' "
        "THEN (trim(name)::bigint + 1)::text ELSE '1' END WHERE code = 271"));
    TSettings::resetSettingsCache();
    return ok;
}

namespace {

// Whether a stored path (of this or another workstation) names the design's default file.
bool namesDefaultFile(const QString &stored, const QString &folder, const QString &name)
{
    QString p = stored.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the end of the path is compared, so the row matches whatever drive or base folder it
    // was saved under. The leading slash keeps "OldDefaultReports" from matching.
    const QString tail = QLatin1Char('/') + kDefaultReports + QLatin1Char('/') + folder + QLatin1Char('/') + name +
                         QStringLiteral("DefaultDesign") + kTemplateExtension;
    return p.endsWith(tail, Qt::CaseInsensitive);
}

// The designs of the type marked installed; nullopt when the marks cannot be read.
std::optional<QStringList> marksOf(QSqlDatabase db, int type)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM reportslist_builtin WHERE status = ?"));
    q.addBindValue(type);
    // nullopt keeps a failed read apart from "no marks": registerDesign stops on it, while
    // designsToInstall goes on as if nothing were marked and leaves the error to registerDesign.
    if (!q.exec())
        return std::nullopt;
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// A mark without a row is a design that was installed and then deleted; it still counts, so it is
// not forced back on the user.
bool installed(const QList<TemplateRow> &rows, const QStringList &marks, const QString &folder, const QString &name)
{
    return marks.contains(name) || std::any_of(rows.begin(), rows.end(), [&](const TemplateRow &r) {
               return namesDefaultFile(r.filePath, folder, name);
           });
}

}

QStringList designsToInstall(QSqlDatabase db, int type, const QStringList &names)
{
    const QList<TemplateRow> rows = rowsOf(db, type);
    if (rows.isEmpty())
        return names;
    const QStringList marks = marksOf(db, type).value_or(QStringList());
    QStringList out;
    // Compares marks alone. A design that has its row but no mark is returned too, and
    // registerDesign then adds just the mark.
    for (const QString &n : names)
        if (!marks.contains(n))
            out << n;
    return out;
}

Registration registerDesign(QSqlDatabase db, const Report &design, int type, const QString &name, const QString &folder,
                            const QString &title, bool onlyWhenEmpty, bool honourMarks)
{
    Registration result;
    const QString failedWrite = QStringLiteral("کاربر گرامي فايل گزارش \"%1\" ذخيره نشد");
    const QString failedStore = QStringLiteral("کاربر گرامي ثبت گزارش \"%1\" با خطا مواجه شد");
    Transaction tx(db);
    if (!tx.began()) {
        result.outcome = ServiceOutcome::failed(failedStore.arg(title.trimmed()));
        return result;
    }
    QSqlQuery q(db);
    // One lock for each schema and type, held until the transaction ends. A second workstation
    // waits here, which is why the rows and marks are read after it and not before.
    q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.reportslist'), ?)"));
    q.addBindValue(type);
    if (!q.exec()) {
        result.outcome = ServiceOutcome::failed(failedStore.arg(title.trimmed())).tell(q.lastError().text(), NoticeKind::Error);
        return result;
    }
    const QList<TemplateRow> before = rowsOf(db, type);
    if (onlyWhenEmpty && !before.isEmpty())
        return result;
    const std::optional<QStringList> marks = marksOf(db, type);
    if (!marks) {
        result.outcome = ServiceOutcome::failed(failedStore.arg(title.trimmed()));
        return result;
    }
    auto mark = [&] {
        QSqlQuery m(db);
        // A mark left from an earlier install is no error, as happens when a type emptied by hand
        // is installed again.
        m.prepare(QStringLiteral("INSERT INTO reportslist_builtin (status, name) VALUES (?, ?) ON CONFLICT DO NOTHING"));
        m.addBindValue(type);
        m.addBindValue(name);
        return m.exec();
    };
    // Installed already: only a missing mark (a row from before the marks) is added.
    if (!before.isEmpty() && installed(before, honourMarks ? *marks : QStringList(), folder, name)) {
        // With honourMarks false an old mark does not count as installed; the row has to be there.
        // registered stays false in this branch, because no design was added.
        if (!marks->contains(name) && (!mark() || !tx.commit()))
            result.outcome = ServiceOutcome::failed(failedStore.arg(title.trimmed()));
        return result;
    }

    const QString defaultPath = templatePath(folder, name, true);
    const QString workingPath = templatePath(folder, name, false);
    QList<int> inserted;
    auto insert = [&](const QString &path, int active, int status2) {
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO reportslist (status, reptype, filepath, active, status2) VALUES (?, ?, ?, ?, ?) RETURNING id"));
        ins.addBindValue(type);
        ins.addBindValue(title);
        ins.addBindValue(path);
        ins.addBindValue(active);
        ins.addBindValue(status2);
        if (!ins.exec() || !ins.next())
            return false;
        inserted << ins.value(0).toInt();
        return true;
    };
    // The new default design becomes active just when the type has no active row, so a choice
    // already made is kept.
    const bool noneActive = std::none_of(before.begin(), before.end(), [](const TemplateRow &r) { return r.active; });
    const bool withWorkingCopy = before.isEmpty();
    // In an empty type the first design gets two rows: the default, active with status2 1, and the
    // working copy, inactive with status2 0. Later designs add the default row alone.
    const bool ok = insert(defaultPath, noneActive ? 1 : 0, 1) && (!withWorkingCopy || insert(workingPath, 0, 0)) && mark();
    if (!ok) {
        result.outcome = ServiceOutcome::failed(failedStore.arg(title.trimmed()));
        return result;
    }

    // A working copy a user may have designed is kept unless its row is new here.
    QStringList paths{defaultPath};
    // Compared after changeDrivePrint, so a row saved on another workstation still counts as
    // naming this working copy.
    const bool workingNamed = std::any_of(before.begin(), before.end(), [&](const TemplateRow &r) {
        return changeDrivePrint(r.filePath) == workingPath;
    });
    if (withWorkingCopy || (!workingNamed && !QFileInfo::exists(workingPath)))
        paths << workingPath;
    QStringList written;
    for (const QString &path : paths) {
        const bool inside = underBaseDir(path);
        // The old file is removed and the place checked again once its folders exist, so the
        // design is saved as a new file.
        if (inside) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile::remove(path);
        }
        if (!inside || !underBaseDir(path) || !design.saveToFile(path)) {
            // No commit follows, so files already written in this call are taken away again rather
            // than left without their rows.
            for (const QString &w : written)
                QFile::remove(w);
            result.outcome = ServiceOutcome::failed(failedWrite.arg(QDir::toNativeSeparators(path)));
            return result;
        }
        written << path;
    }
    // Runs on the same connection, which sees the rows not yet committed, and after the files are
    // written, since their content is what gets stored.
    for (int id : inserted)
        if (!saveFileToDb(db, id)) {
            for (const QString &w : written)
                QFile::remove(w);
            result.outcome = ServiceOutcome::failed(failedStore.arg(title.trimmed()));
            return result;
        }
    if (!tx.commit()) {
        result.outcome = ServiceOutcome::failed(failedStore.arg(title.trimmed()));
        return result;
    }
    // Set after the commit alone, so true means that rows, mark, files and copies are all in
    // place.
    result.registered = true;
    return result;
}

PrintOutcome printDirect(Report &report, const QString &printerName)
{
    // When set, printThrough takes over the whole print and its outcome is returned unchanged.
    if (printThrough)
        return printThrough(report, printerName);
    return report.print(false, printerName);
}

}
