// Writers for the two image formats Qt cannot write here: uncompressed TIFF and GIF.
#pragma once

#include <QImage>
#include <QString>

namespace report {

// Baseline TIFF, 8-bit RGB, one strip, with the image's resolution.
bool writeTiff(const QImage &image, const QString &path);
// GIF89a with a fixed 252-colour palette (6 x 7 x 6 levels) and LZW-compressed pixels.
bool writeGif(const QImage &image, const QString &path);

}
