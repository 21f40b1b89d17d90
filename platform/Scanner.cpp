/*
 * Loads the SANE library at run time and drives it through a table of function pointers. Listing
 * and scanning each open a Session, which loads the library if need be, calls sane_init and ends
 * with sane_exit. A scan opens the device by name, gathers its frames as raw bytes and builds a
 * 32-bit image once the last frame is in. The library's name and the resolved table are statics
 * shared by all calls, without a lock.
 */
#include "platform/Scanner.h"

#include <QByteArray>
#include <QLibrary>
#include <sane/sane.h>

#include <cstring>

namespace Scanner {

namespace {

// The entry points of libsane.so.1, resolved once.
struct Api {
    decltype(&sane_init) init = nullptr;
    decltype(&sane_exit) exit = nullptr;
    decltype(&sane_get_devices) getDevices = nullptr;
    decltype(&sane_open) open = nullptr;
    decltype(&sane_close) close = nullptr;
    decltype(&sane_start) start = nullptr;
    decltype(&sane_get_parameters) parameters = nullptr;
    decltype(&sane_read) read = nullptr;
    decltype(&sane_cancel) cancel = nullptr;
    decltype(&sane_strstatus) status = nullptr;
    bool loaded = false;
};

// Returns a reference to the shared name: setLibrary() writes through it, and api() compares it
// with the name it loaded last.
QString &libraryName()
{
    static QString name = QStringLiteral("sane");
    return name;
}

// Resolved again when the library's name has changed since the last load.
const Api &api()
{
    static Api a;
    static QLibrary lib;
    static QString loadedName;
    static bool tried = false;
    // A failed load is remembered too: the same name is not tried again until setLibrary() gives
    // another one.
    if (tried && loadedName == libraryName())
        return a;
    tried = true;
    loadedName = libraryName();
    // Clears the old pointers and the loaded flag, so an early return below leaves a table that
    // Session turns down.
    a = Api();
    if (lib.isLoaded())
        lib.unload();
    // The name "sane" with version 1 makes Qt look for libsane.so.1.
    lib.setFileNameAndVersion(loadedName, 1);
    if (!lib.load())
        return a;
    a.init = reinterpret_cast<decltype(a.init)>(lib.resolve("sane_init"));
    a.exit = reinterpret_cast<decltype(a.exit)>(lib.resolve("sane_exit"));
    a.getDevices = reinterpret_cast<decltype(a.getDevices)>(lib.resolve("sane_get_devices"));
    a.open = reinterpret_cast<decltype(a.open)>(lib.resolve("sane_open"));
    a.close = reinterpret_cast<decltype(a.close)>(lib.resolve("sane_close"));
    a.start = reinterpret_cast<decltype(a.start)>(lib.resolve("sane_start"));
    a.parameters = reinterpret_cast<decltype(a.parameters)>(lib.resolve("sane_get_parameters"));
    a.read = reinterpret_cast<decltype(a.read)>(lib.resolve("sane_read"));
    a.cancel = reinterpret_cast<decltype(a.cancel)>(lib.resolve("sane_cancel"));
    a.status = reinterpret_cast<decltype(a.status)>(lib.resolve("sane_strstatus"));
    // One missing entry point counts as no library at all. Session tests this flag before the
    // first call, so the code after it uses the pointers without checks.
    a.loaded = a.init && a.exit && a.getDevices && a.open && a.close && a.start && a.parameters && a.read
               && a.cancel && a.status;
    return a;
}

// sane_init for the scope: the device list and handles are valid only until sane_exit.
struct Session {
    bool ok = false;
    // The null arguments ask for no version number and give no authorisation callback, so a device
    // that wants a password cannot ask for one.
    Session() { ok = api().loaded && api().init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    ~Session()
    {
        // sane_exit pairs only with a sane_init that succeeded.
        if (ok)
            api().exit();
    }
};

QString statusText(SANE_Status s) { return QString::fromUtf8(api().status(s)); }

// One frame's bytes as they arrive; lines may be unknown (-1) until the end.
bool readFrame(SANE_Handle h, QByteArray &bytes, QString &error)
{
    SANE_Byte buffer[32768];
    for (;;) {
        SANE_Int got = 0;
        const SANE_Status s = api().read(h, buffer, sizeof buffer, &got);
        // The normal end of a frame; any other status but GOOD fails the scan with SANE's text.
        if (s == SANE_STATUS_EOF)
            return true;
        if (s != SANE_STATUS_GOOD) {
            error = statusText(s);
            return false;
        }
        // A good status may come with zero bytes; nothing is appended then and the loop reads on.
        bytes.append(reinterpret_cast<const char *>(buffer), got);
    }
}

// The byte of one sample: 16-bit samples arrive in host order and keep their high byte.
uchar sample(const uchar *line, int index, int depth)
{
    // The index counts samples, not bytes. At 16 bits sample 3 is bytes 6 and 7; at 1 bit sample
    // 10 is bit 0x20 of byte 1.
    if (depth == 16) {
        quint16 v;
        std::memcpy(&v, line + 2 * index, 2);
        return uchar(v >> 8);
    }
    if (depth == 1)   // line art: a set bit is black
        return (line[index / 8] & (0x80 >> (index % 8))) ? 0 : 255;
    return line[index];
}

}

void setLibrary(const QString &fileName)
{
    libraryName() = fileName;
}

Sources sources()
{
    Sources result;
    Session session;
    if (!session.ok)
        return result;
    // Set before the listing, so a failed listing still shows a loaded driver, with an empty list.
    result.driverLoaded = true;
    const SANE_Device **devices = nullptr;
    if (api().getDevices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return result;
    // SANE ends the array with a null pointer. The texts are copied into QStrings here because the
    // device records die with the session.
    for (int i = 0; devices[i]; ++i) {
        const SANE_Device *d = devices[i];
        result.list.append({QString::fromUtf8(d->name),
                            QStringLiteral("%1 %2 (%3)").arg(QString::fromUtf8(d->vendor), QString::fromUtf8(d->model),
                                                             QString::fromUtf8(d->type))});
    }
    return result;
}

Scan acquire(const QString &device)
{
    Scan result;
    // Must outlive the handle: its destructor calls sane_exit after the sane_close at the end of
    // this function.
    Session session;
    if (!session.ok) {
        result.error = QStringLiteral("libsane");
        return result;
    }
    SANE_Handle h = nullptr;
    SANE_Status s = api().open(device.toUtf8().constData(), &h);
    if (s != SANE_STATUS_GOOD) {
        result.error = statusText(s);
        return result;
    }
    // Three-pass scanners send red, green and blue as frames of their own.
    QByteArray gray, channel[3];
    SANE_Parameters p{};
    int width = 0, depth = 8;
    bool colour = false, planes = false;
    // Each frame needs its own sane_start. A failure leaves the loop with the error set and the
    // image null, and still reaches the cancel and close below.
    for (bool last = false; !last;) {
        s = api().start(h);
        // Asked after the start, since SANE's parameters are only an estimate before it.
        if (s == SANE_STATUS_GOOD)
            s = api().parameters(h, &p);
        if (s != SANE_STATUS_GOOD) {
            result.error = statusText(s);
            break;
        }
        QByteArray bytes;
        if (!readFrame(h, bytes, result.error))
            break;
        width = p.pixels_per_line, depth = p.depth, last = p.last_frame;
        // An interleaved RGB frame shares the array of the gray one, told apart by the colour
        // flag; single-colour frames go to their own channel.
        switch (p.format) {
        case SANE_FRAME_GRAY: gray = bytes; break;
        case SANE_FRAME_RGB: gray = bytes, colour = true; break;
        case SANE_FRAME_RED: channel[0] = bytes, planes = true; break;
        case SANE_FRAME_GREEN: channel[1] = bytes, planes = true; break;
        case SANE_FRAME_BLUE: channel[2] = bytes, planes = true; break;
        }
        // Guards the division that gives the line count.
        if (p.bytes_per_line <= 0)
            break;
        const int bpl = p.bytes_per_line;
        if (!last)
            continue;
        // Counted from the bytes received, as the frame's own count may be -1. With 1,000 bytes
        // per line, 250,500 bytes give 250 lines and the half line is dropped. For separate
        // channels the red one decides.
        const int lines = int((planes ? channel[0] : gray).size() / bpl);
        if (width <= 0 || lines <= 0)
            break;
        QImage image(width, lines, QImage::Format_RGB32);
        for (int y = 0; y < lines; ++y) {
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (planes) {
                    uchar c[3];
                    // A channel shorter than the red one gives 0 for its missing lines instead of
                    // being read past its end.
                    for (int k = 0; k < 3; ++k)
                        c[k] = channel[k].size() >= qsizetype(y + 1) * bpl
                                   ? sample(reinterpret_cast<const uchar *>(channel[k].constData()) + y * bpl, x, depth)
                                   : 0;
                    out[x] = qRgb(c[0], c[1], c[2]);
                } else {
                    const auto *line = reinterpret_cast<const uchar *>(gray.constData()) + y * bpl;
                    // Samples lie interleaved: pixel 2 is samples 6, 7 and 8.
                    if (colour)
                        out[x] = qRgb(sample(line, 3 * x, depth), sample(line, 3 * x + 1, depth), sample(line, 3 * x + 2, depth));
                    else {
                        const uchar v = sample(line, x, depth);
                        out[x] = qRgb(v, v, v);
                    }
                }
            }
        }
        result.image = image;
    }
    // Only the first image is taken: whatever the source holds further is dropped.
    api().cancel(h);
    api().close(h);
    return result;
}

}
