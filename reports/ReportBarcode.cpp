/*
 * Turns a text and a symbology name into bar rectangles scaled to a unit square, with libzint
 * doing the encoding. encodeBarcode finds the name in a fixed table, answers from a process-wide
 * cache when it can, and otherwise encodes and stores the result; failures are not cached. Callers
 * share the cached shapes, which is why they are handed out as const.
 */
#include "reports/ReportBarcode.h"

#include <QHash>
#include <zint.h>

namespace report {

namespace {

struct Symbology {
    const char *name;
    int code;
    bool twoDimensional;
};

// ean13 and ean8 share one libzint code, so the number of digits, not the name, decides which
// symbol comes out.
constexpr Symbology kSymbologies[] = {
    {"code128", BARCODE_CODE128, false}, {"code39", BARCODE_CODE39, false}, {"ean13", BARCODE_EANX, false},
    {"ean8", BARCODE_EANX, false},       {"upca", BARCODE_UPCA, false},     {"itf14", BARCODE_ITF14, false},
    {"interleaved2of5", BARCODE_C25INTER, false}, {"codabar", BARCODE_CODABAR, false},
    {"qr", BARCODE_QRCODE, true},        {"datamatrix", BARCODE_DATAMATRIX, true}, {"pdf417", BARCODE_PDF417, false},
};

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

}

std::shared_ptr<const BarcodeShape> encodeBarcode(const QString &symbology, const QString &data, QString *error)
{
    const Symbology *sym = nullptr;
    for (const Symbology &s : kSymbologies)
        if (symbology.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            sym = &s;
    if (!sym) {
        if (error)
            *error = QStringLiteral("unknown barcode type ") + symbology;
        return nullptr;
    }
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty barcode");
        return nullptr;
    }
    // Label reports repeat the same codes; one symbol per text is encoded once.
    static QHash<QString, std::shared_ptr<const BarcodeShape>> cache;
    // The table's spelling goes into the key, so QR and qr share an entry; the null character
    // keeps name and data from running together.
    const QString key = QLatin1String(sym->name) + QChar(0) + data;
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    s->symbology = sym->code;
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    s->whitespace_width = 0;
    // Persian text in a 2D symbol is marked as UTF-8, so readers do not guess another code page.
    if (sym->twoDimensional && std::any_of(data.begin(), data.end(), [](QChar c) { return c.unicode() > 0x7F; }))
        s->eci = 26;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                                     int(utf8.size()), 0);
    // Warnings rank below ZINT_ERROR and still give a symbol. The size check also protects the
    // divisions by w and h below.
    if (rc >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0) {
        if (error)
            *error = QString::fromLatin1(s->errtxt);
        return nullptr;
    }
    auto shape = std::make_shared<BarcodeShape>();
    shape->twoDimensional = sym->twoDimensional;
    const double w = s->vector->width, h = s->vector->height;
    // In a vector 200 wide, a bar at x 50 and 4 wide becomes 0.25 and 0.02.
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        shape->bars.append(QRectF(r->x / w, r->y / h, r->width / w, r->height / h));
    shape->text = s->text[0] ? QString::fromUtf8(reinterpret_cast<const char *>(s->text)) : data;
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(key, shape);
    return shape;
}

}
