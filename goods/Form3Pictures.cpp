// The goods list's picture panel: the current item's picture, shown on F8 and, with automatic
// display, following the current row.
#include "goods/Form3.h"
#include "core/Fmain.h"
#include "core/db/Settings.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A blank or non-numeric setting gives 0, so a panel without a stored place opens at top 0, left
// 0.
int pictureSettingNumber(int code)
{
    QString value;
    TSettings::LoadSettings(code, value);
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The folder of a stored picture path: the text up to its last separator.
QString pictureFolderOf(const QString &path)
{
    // A missing separator gives -1, so the larger index is the last separator of either kind:
    // "D:\pics/a.jpg" gives 7 and the folder "D:\pics". A bare file name gives an empty folder,
    // which loadRowPicture shows as no picture.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? QString() : path.left(at);
}

// The host of a network path ("\\host\share\..."), empty for a local one.
QString pictureHostOf(const QString &path)
{
    if (!path.startsWith(QStringLiteral("\\\\")) && !path.startsWith(QStringLiteral("//")))
        return {};
    const QString rest = path.mid(2);
    // The host ends at the first separator of either kind: "\\srv\pics\a.jpg" leaves
    // "srv\pics\a.jpg", cut at 3 to "srv". Without a further separator the whole rest is the host.
    qsizetype end = rest.size();
    for (const QChar sep : {QLatin1Char('\\'), QLatin1Char('/')})
        if (const qsizetype at = rest.indexOf(sep); at >= 0)
            end = std::min(end, at);
    return rest.left(end);
}

}

void TForm3::loadRowPicture(bool checkHost)
{
    const QString pic = current >= 0 ? field(QStringLiteral("pic")).toString().trimmed() : QString();
    // Cleared before the checks, so an early return leaves the panel empty instead of showing the
    // previous row's picture.
    shownPicture.clear();
    if (pic.isEmpty())
        return;
    if (checkHost) {
        const QString host = pictureHostOf(pic);
        // A host that answered is asked again for each row, but one that failed is not asked again
        // while the rows stay on it. A row with another host, or with a local picture, replaces
        // the remembered one, so the failed host gets a new try after it.
        if (host != lastPictureHost_ || lastPictureHostAnswered_) {
            lastPictureHost_ = host;
            lastPictureHostAnswered_ =
                host.isEmpty() || (pictureHostAnswers ? pictureHostAnswers(host) : TFmain::IsConnect(host));
        }
        if (!lastPictureHostAnswered_)
            return;
    }
    const QString folder = pictureFolderOf(pic);
    if (!folder.isEmpty() && QDir(folder).exists() && QFileInfo::exists(pic))
        shownPicture = pic;
}

void TForm3::BitBtn11Click()
{
    if (current < 0 || sql1.rowCount() == 0) {
        FarsiShowMessage(kNoGoods, mtError);
        return;
    }
    picturePanelTop = pictureSettingNumber(5);
    picturePanelLeft = pictureSettingNumber(6);
    QString automatic;
    TSettings::LoadSettings(7, automatic);
    CheckBox1 = automatic == QLatin1String("1");
    picturePanelShown = true;
    // What an earlier opening remembered about a host is dropped, so the first scroll asks again.
    // The picture loaded here skips the host question.
    lastPictureHost_.clear();
    lastPictureHostAnswered_ = true;
    loadRowPicture(false);
    emit changed();
}

void TForm3::BitBtn10Click()
{
    picturePanelShown = false;
    emit changed();
}

// Stores the place and the tick as they stand, in the form BitBtn11Click reads back. Closing the
// panel with BitBtn10Click does not store them.
void TForm3::BitBtn12Click()
{
    TSettings::SaveSettings(5, QString::number(picturePanelTop), QString());
    TSettings::SaveSettings(6, QString::number(picturePanelLeft), QString());
    TSettings::SaveSettings(7, CheckBox1 ? QStringLiteral("1") : QStringLiteral("0"), QString());
}

void TForm3::sql1AfterScroll()
{
    // Without the automatic tick the panel keeps the picture it was opened with, whatever row
    // becomes current.
    if (!picturePanelShown || !CheckBox1 || GoodsPickMode != 1 || sql1.rowCount() == 0 || !showdetail)
        return;
    loadRowPicture(true);
    emit changed();
}
