// Scanning pages through SANE, the library loaded when first needed, so the program starts and
// runs on a machine without it. A scan takes the source's current options and returns the first
// image it delivers.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace Scanner {

struct Source {
    QString name;    // the device name SANE opens it by
    QString title;   // vendor, model and kind as the list shows them
};

struct Sources {
    bool driverLoaded = false;   // false: libsane missing or not starting
    QList<Source> list;
};

struct Scan {
    QImage image;                // null when nothing was scanned
    QString error;               // SANE's own text of the failure
};

// The library loaded instead of libsane.so.1 (before the first scan; a missing one stands for a
// machine without SANE).
void setLibrary(const QString &fileName);

// The scanners SANE finds (local and network ones).
Sources sources();
// One page from `device`: its frames read to the end, then the acquisition cancelled.
Scan acquire(const QString &device);

}
