/*
 * Keeps the state of one attachment while it is edited and writes it through ScanStore. The
 * choosing steps set Path and picture, and note the last such action in clear; Save reads Path and
 * clear, not the pixels. A picture that has no file yet, such as a fresh scan, gets its Path from
 * savePicture, so that step comes before Save for it.
 */
#include "settings/shared/ScanGet.h"

#include "core/db/Session.h"
#include "core/ui/Pickers.h"
#include "core/values/Tell.h"
#include "settings/shared/ScanStore.h"

#include <QFileInfo>
#include <QImageWriter>

namespace {
const QString kScanNothingToSave = QStringLiteral("عکسي براي ثبت وجود ندارد");
constexpr int kScanNamesTab = 60;
}

TScan_Get_FRM::TScan_Get_FRM(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Scan_Get_FRM"));
}

void TScan_Get_FRM::FormShow()
{
    names.clear();
    for (const ScanStore::Name &n : ScanStore::names(connection()))
        names << n.sharh;
}

void TScan_Get_FRM::pictureChosen(const QString &path)
{
    // A file that Qt cannot decode leaves a null picture, yet its path is still kept for storing.
    picture = QImage(path);
    Path = path;
    clear = 200;
}

void TScan_Get_FRM::fileChosen(const QString &path)
{
    // The old picture goes, so the preview does not show one file while Path names another.
    picture = QImage();
    Path = path;
    clear = 200;
}

void TScan_Get_FRM::clearPicture()
{
    if (picture.isNull())
        return;
    picture = QImage();
    clear = 100;
}

bool TScan_Get_FRM::savePicture(const QString &path)
{
    if (picture.isNull())
        return false;
    const bool jpeg = QFileInfo(path).suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
                      || QFileInfo(path).suffix().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
    QString target = path;
    // A name without a suffix gets one: "photo" is written as "photo.bmp", while "photo.JPG" keeps
    // its name and becomes a JPEG.
    if (QFileInfo(path).suffix().isEmpty())
        target += QStringLiteral(".bmp");
    QImageWriter writer(target, jpeg ? "jpg" : "bmp");
    if (jpeg)
        writer.setQuality(kJpegQuality);
    if (!writer.write(picture)) {
        tell(QStringLiteral("عکس در اين مسير ذخيره نشد: ") + writer.errorString(), mtError);
        return false;
    }
    // The written file becomes the one to store, under the name with its added suffix.
    Path = target;
    return true;
}

void TScan_Get_FRM::namePick()
{
    PickRequest r{.kind = PickKind::Classification, .search = sanadName};
    r.options[QStringLiteral("tab")] = kScanNamesTab;
    r.options[QStringLiteral("caption")] = QStringLiteral("نام سند اسکن");
    const PickedRow p = Pickers::choose(r);
    // The names are read again even when nothing was chosen, so the box follows the list as it
    // stands after the picker.
    FormShow();
    if (p.chosen)
        sanadName = p.name;
}

// Returns false only when the user declines the question. With lookFirst a name already in the
// list passes without asking; an empty name passes either way.
bool TScan_Get_FRM::addName(bool lookFirst)
{
    const QString text = sanadName;
    if (text.isEmpty() || (lookFirst && names.contains(text)))
        return true;
    if (!confirm(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ ")))
        return false;
    if (ScanStore::addName(connection(), text))
        names << text;
    return true;
}

void TScan_Get_FRM::sanadNameExit()
{
    if (!addName(true))
        focused = QStringLiteral("sanadName");
}

void TScan_Get_FRM::addNameClick()
{
    addName(false);
}

void TScan_Get_FRM::Save()
{
    if (session().FiscalYearReadOnly)
        return;
    // The row stores the code looked up for the name's text, not the text itself.
    ScanStore::Attachment a{.status = ScanStatus, .orderId = ScanOrderID, .image = Path, .comment = comment,
                            .date = date, .typeSanad = ScanStore::nameCode(connection(), sanadName)};
    if (index == 1) {
        if (Path.isEmpty()) {
            tell(kScanNothingToSave, mtError);
            return;
        }
        QString error;
        // A returned 0 means that no row was made; the form then stays open with its input.
        if (ScanStore::insert(connection(), a, &error) == 0) {
            tell(QStringLiteral("پيوست ثبت نشد: ") + error, mtError);
            return;
        }
    } else {
        // 100 stays only if no picture or file was chosen after clearing, since both choices set
        // 200.
        if (clear == 100) {
            tell(kScanNothingToSave, mtError);
            return;
        }
        // With nothing new chosen, the edited row keeps the file it had.
        if (Path.isEmpty())
            a.image = storedPath;
        // The routine refuses a row that is gone (another workstation deleted it): the form says
        // so and stays open instead of closing as if saved.
        const QString refusal = ScanStore::update(connection(), id, a);
        if (!refusal.isEmpty()) {
            tell(refusal, mtError);
            return;
        }
    }
    closed = accepted = true;
}
