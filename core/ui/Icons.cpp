/*
 * Turns an action's name into a picture. A tab-separated table, read once from the compiled-in
 * resources, gives each name an SVG path and says whether the picture has a direction. forName
 * builds an icon at the first request and keeps it in a cache, so later calls with the same name
 * and layout direction return the same picture. A name without an existing file gets a drawn tile.
 */
#include "core/ui/Icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>

namespace {

struct IconRow {
    QString path;
    bool directional = false;
};

const QHash<QString, IconRow> &iconTable()
{
    // The lambda runs once, at the first lookup. If the table can't be opened it stays empty for
    // the whole run.
    static const QHash<QString, IconRow> rows = [] {
        QHash<QString, IconRow> t;
        QFile f(QStringLiteral(":/icons/ActionIcons.tsv"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return t;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            // The third field may be absent: value(2) then gives an empty string and the picture
            // has no direction. A repeated name keeps its last line.
            if (fields.size() >= 2)
                t.insert(fields.at(0), {fields.at(1), fields.value(2) == QLatin1String("rtl")});
        }
        return t;
    }();
    return rows;
}

QIcon plainTile()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xD8, 0xDE, 0xE6));
    p.setPen(QColor(0xA0, 0xA8, 0xB4));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 5, 5);
    // Painting must end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pm);
}

// The same picture drawn from right to left, at the sizes the program shows.
QIcon mirroredIcon(const QIcon &icon)
{
    QIcon out;
    for (int size : {16, 22, 32, 48, 64})
        out.addPixmap(QPixmap::fromImage(icon.pixmap(size, size).toImage().mirrored(true, false)));
    return out;
}

}

namespace Icons {

QString iconPath(const QString &name) { return iconTable().value(name).path; }

bool mirrored(const QString &name) { return iconTable().value(name).directional; }

QIcon forName(const QString &name)
{
    static QHash<QString, QIcon> cache;
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // The direction is part of the key, so a layout switched at run time does not get the picture
    // cached for the other one.
    const QString key = name + (rtl ? QStringLiteral("|rtl") : QString());
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const IconRow entry = iconTable().value(name);
    const QString file = QStringLiteral(":/icons/") + entry.path + QStringLiteral(".svg");
    QIcon icon = !entry.path.isEmpty() && QFile::exists(file) ? QIcon(file) : plainTile();
    if (entry.directional && rtl)
        icon = mirroredIcon(icon);
    return *cache.insert(key, icon);
}

}
