/*
 * Turns a QImage into the bytes of a TIFF or GIF file, built whole in memory and then written in
 * one go. Both writers convert the image to a fixed pixel layout, append little-endian header
 * fields through the put helpers, add the pixels and return what save reports. TIFF pixels go in
 * raw, while GIF pixels are matched to a fixed palette and LZW-coded, with GifBits packing codes
 * whose width changes on the way.
 */
#include "reports/ImageWriters.h"

#include <QHash>
#include <QSaveFile>
#include <QtEndian>

namespace report {

namespace {

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// QSaveFile writes to a temporary file that commit puts in place of the target, so a failure
// leaves an existing file as it was. commit also returns false after a failed write, so its result
// covers both steps.
bool save(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

// LZW codes packed least significant bit first, cut into sub-blocks of at most 255 bytes.
class GifBits {
public:
    // Fewer than 8 bits stay pending between calls, so a 12-bit code fits in acc_. Example: code
    // 256 at 9 bits emits the byte 0 and leaves a single 1 bit waiting.
    void write(int code, int size)
    {
        acc_ |= quint32(code) << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            out_.append(char(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // To be called once, after the last code: the pending bits go out as a final byte padded with
    // zeros. 600 bytes then become blocks of 255, 255 and 90, each led by its length.
    QByteArray blocks()
    {
        if (bits_ > 0)
            out_.append(char(acc_ & 0xFF));
        QByteArray b;
        for (qsizetype i = 0; i < out_.size(); i += 255) {
            const qsizetype n = qMin<qsizetype>(255, out_.size() - i);
            b.append(char(n));
            b.append(out_.mid(i, n));
        }
        // A block of length zero ends the pixel data.
        b.append(char(0));
        return b;
    }

private:
    QByteArray out_;
    quint32 acc_ = 0;
    int bits_ = 0;
};

}

bool writeTiff(const QImage &image, const QString &path)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB888);
    const quint32 w = quint32(img.width()), h = quint32(img.height());
    const quint32 stripBytes = w * h * 3;
    constexpr quint16 kEntries = 12;
    const quint32 ifdOffset = 8;
    // 8 + 2 + 144 + 4 puts the extra values at 158: three 2-byte depths there, the resolutions at
    // 164 and 172, the pixels at 180. The bytes appended below must keep this order and these
    // sizes.
    const quint32 extra = ifdOffset + 2 + kEntries * 12 + 4;   // bits per sample, resolutions
    const quint32 bitsOffset = extra, xresOffset = extra + 6, yresOffset = extra + 14, dataOffset = extra + 22;
    QByteArray b("II*\0", 4);
    put32(b, ifdOffset);
    put16(b, kEntries);
    // A single 16-bit value sits in the first half of the 4-byte field. What does not fit the
    // field, such as three depths or a fraction, is given by its offset.
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        put16(b, tag);
        put16(b, type);
        put32(b, count);
        if (type == 3 && count == 1) {
            put16(b, quint16(value));
            put16(b, 0);
        } else {
            put32(b, value);
        }
    };
    // Entries must stay in ascending tag order, and their number must equal kEntries.
    entry(256, 4, 1, w);                 // width
    entry(257, 4, 1, h);                 // length
    entry(258, 3, 3, bitsOffset);        // 8,8,8
    entry(259, 3, 1, 1);                 // no compression
    entry(262, 3, 1, 2);                 // RGB
    entry(273, 4, 1, dataOffset);        // the one strip
    entry(277, 3, 1, 3);                 // samples per pixel
    entry(278, 4, 1, h);                 // rows per strip
    entry(279, 4, 1, stripBytes);
    entry(282, 5, 1, xresOffset);
    entry(283, 5, 1, yresOffset);
    entry(296, 3, 1, 3);                 // resolution in centimetres
    put32(b, 0);
    put16(b, 8); put16(b, 8); put16(b, 8);
    // Whole dots per centimetre over a denominator of 1: 3780 per metre gives 37. The lower bound
    // keeps a missing resolution from becoming 0.
    const quint32 perCm = quint32(qMax(1, img.dotsPerMeterX() / 100));
    put32(b, perCm); put32(b, 1);
    put32(b, quint32(qMax(1, img.dotsPerMeterY() / 100))); put32(b, 1);
    // QImage pads its scan lines to four bytes, so just the w * 3 pixel bytes of a line are
    // copied.
    for (int y = 0; y < img.height(); ++y)
        b.append(reinterpret_cast<const char *>(img.constScanLine(y)), qsizetype(w) * 3);
    return save(path, b);
}

bool writeGif(const QImage &image, const QString &path)
{
    QList<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int bl = 0; bl < 6; ++bl)
                palette << qRgb(r * 255 / 5, g * 255 / 6, bl * 255 / 5);
    // The header announces 256 entries, so the 252 colours are filled up with black.
    while (palette.size() < 256)
        palette << qRgb(0, 0, 0);
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();

    QByteArray b("GIF89a");
    put16(b, quint16(w));
    put16(b, quint16(h));
    b.append(char(0xF7));   // global colour table of 256 entries
    b.append(char(0));
    b.append(char(0));
    for (QRgb c : palette) {
        b.append(char(qRed(c)));
        b.append(char(qGreen(c)));
        b.append(char(qBlue(c)));
    }
    b.append(char(0x2C));
    put16(b, 0);
    put16(b, 0);
    put16(b, quint16(w));
    put16(b, quint16(h));
    b.append(char(0));
    b.append(char(8));      // minimum code size

    // Codes 0 to 255 stand for palette entries, which makes 258 the first free dictionary code.
    constexpr int kClear = 256, kEnd = 257, kMaxCode = 4095;
    GifBits bits;
    QHash<quint32, int> dict;
    int codeSize = 9, next = kEnd + 1;
    // The width is checked before the caller adds its entry: with next at 512 this code still goes
    // out in 9 bits and the following one in 10, which is when a decoder, one entry behind,
    // switches too.
    const auto output = [&](int code) {
        bits.write(code, codeSize);
        if (next >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
    };
    // Rounds each channel to its nearest level, numbered in the palette's order: white gives 5 *
    // 42 + 6 * 6 + 5 = 251.
    const auto index = [](QRgb c) {
        return ((qRed(c) * 5 + 127) / 255) * 42 + ((qGreen(c) * 6 + 127) / 255) * 6 + (qBlue(c) * 5 + 127) / 255;
    };
    output(kClear);
    int prefix = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int k = index(line[x]);
            if (prefix < 0) {
                prefix = k;
                continue;
            }
            // The pixel index fits in the low 8 bits, so each pair of prefix and pixel has a key
            // of its own.
            const quint32 key = (quint32(prefix) << 8) | quint32(k);
            const auto it = dict.constFind(key);
            if (it != dict.constEnd()) {
                prefix = *it;
                continue;
            }
            output(prefix);
            prefix = k;
            // The clear code must go out at the old width, before codeSize falls back to 9, or a
            // decoder would lose its place.
            if (next >= kMaxCode) {
                output(kClear);
                dict.clear();
                codeSize = 9;
                next = kEnd + 1;
            } else {
                dict.insert(key, next++);
            }
        }
    }
    // The last run is still unwritten here; prefix is negative just for an image without pixels.
    if (prefix >= 0)
        output(prefix);
    output(kEnd);
    b.append(bits.blocks());
    b.append(char(0x3B));
    return save(path, b);
}

}
