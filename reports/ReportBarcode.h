// Barcodes through libzint: the symbol's bars in a unit square, ready for the painter.
#pragma once

#include "reports/PreparedReport.h"

#include <QString>
#include <memory>

namespace report {

// Symbologies by name: code128, code39, ean13, ean8, upca, itf14, interleaved2of5, codabar,
// qr, datamatrix, pdf417. Null with the reason in error when the data does not encode.
std::shared_ptr<const BarcodeShape> encodeBarcode(const QString &symbology, const QString &data, QString *error);

}
