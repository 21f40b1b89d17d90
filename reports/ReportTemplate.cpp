/*
 * Turns a report template's JSON into a Template and back, and looks up bands, items and datasets
 * by name. Loading goes from the file's bytes to parseTemplate, which checks the format name and
 * version first, then lets the read helpers fill bands and items. A helper that meets a bad value
 * throws Corrupt, and parseTemplate alone catches it and turns it into a status. The filled
 * template then has its expressions compiled once to find any nested too deep. Saving runs the
 * matching write helpers, which leave out many values equal to the reader's fallback, so a
 * fallback and its omission must change together.
 */
#include "reports/ReportTemplate.h"
#include "reports/ReportExpression.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace report {

namespace {

// One enum value with its spelling in the JSON. Both directions use the same tables, so changing a
// spelling makes templates saved with the old one load as corrupt.
template <typename E>
struct Names {
    E value;
    const char *name;
};

constexpr Names<BandKind> kBandNames[] = {
    {BandKind::Title, "title"},           {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"}, {BandKind::GroupHeader, "groupHeader"},
    {BandKind::MasterData, "masterData"}, {BandKind::DetailData, "detailData"},
    {BandKind::GroupFooter, "groupFooter"}, {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
};
constexpr Names<ItemKind> kItemNames[] = {
    {ItemKind::Text, "text"}, {ItemKind::Picture, "picture"}, {ItemKind::Barcode, "barcode"},
    {ItemKind::Line, "line"}, {ItemKind::Rect, "rect"},
};
constexpr Names<HAlign> kAlignNames[] = {
    {HAlign::Right, "right"}, {HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Justify, "justify"},
};
constexpr Names<VAlign> kVAlignNames[] = {
    {VAlign::Center, "center"}, {VAlign::Top, "top"}, {VAlign::Bottom, "bottom"},
};
constexpr Names<Direction> kDirectionNames[] = {
    {Direction::Auto, "auto"}, {Direction::RightToLeft, "rtl"}, {Direction::LeftToRight, "ltr"},
};
constexpr Names<Digits> kDigitNames[] = {{Digits::Latin, "latin"}, {Digits::Persian, "persian"}};

// Unknown names are a corrupt template: reading one as a default would misprint silently.
struct Corrupt {
    // Ends up as LoadResult::detail: the offending key alone, or the key with the text that was
    // not recognised.
    QString what;
};

// An absent or null key gives the fallback, but a present value must match a row exactly, case
// included. "align": "Right" throws with the detail align: "Right". A value that is not a string
// reads as empty text, matches no row and throws too. N is deduced from the table, so a new row
// needs no other change here.
template <typename E, size_t N>
E enumFrom(const QJsonObject &o, const char *key, const Names<E> (&names)[N], E fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    const QString s = v.toString();
    for (const auto &n : names)
        if (s == QLatin1String(n.name))
            return n.value;
    throw Corrupt{QStringLiteral("%1: \"%2\"").arg(QLatin1String(key), s)};
}

// A value without a row gives an empty string, which enumFrom would refuse when the template is
// loaded again. A new enum value therefore needs its row before it can be saved.
template <typename E, size_t N>
QString enumName(E value, const Names<E> (&names)[N])
{
    for (const auto &n : names)
        if (n.value == value)
            return QLatin1String(n.name);
    return QString();
}

// Stricter than flag and str: a present value of another type, such as the string "12", throws
// instead of taking the fallback, so geometry is not quietly replaced.
double num(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        throw Corrupt{QLatin1String(key)};
    return v.toDouble();
}

// A value that is not a JSON boolean, such as 1 or "true", counts as absent and gives the fallback
// without an error.
bool flag(const QJsonObject &o, const char *key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

QString str(const QJsonObject &o, const char *key, const QString &fallback = QString())
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

// Empty or absent text gives the fallback, which may itself be an invalid colour; readItem uses
// that for "no fill". Text that QColor cannot parse throws.
QColor colour(const QJsonObject &o, const char *key, const QColor &fallback)
{
    const QString s = str(o, key);
    if (s.isEmpty())
        return fallback;
    const QColor c = QColor::fromString(s);
    if (!c.isValid())
        throw Corrupt{QLatin1String(key)};
    return c;
}

// An item without a "font" object passes an empty one here, so the result is the default font
// spec: no family, 10 points, no styles.
FontSpec readFont(const QJsonObject &o)
{
    FontSpec f;
    f.family = str(o, "family");
    f.size = num(o, "size", f.size);
    f.bold = flag(o, "bold", false);
    f.italic = flag(o, "italic", false);
    f.underline = flag(o, "underline", false);
    return f;
}

// "sides" is a set of letters in any order: "tb" draws top and bottom only. Without it no side is
// set, whatever the width and colour say.
Border readBorder(const QJsonObject &o)
{
    Border b;
    const QString sides = str(o, "sides");
    b.left = sides.contains(QLatin1Char('l'));
    b.top = sides.contains(QLatin1Char('t'));
    b.right = sides.contains(QLatin1Char('r'));
    b.bottom = sides.contains(QLatin1Char('b'));
    b.width = num(o, "width", b.width);
    b.color = colour(o, "color", b.color);
    return b;
}

// Properties are read for each kind of item alike, whether or not that kind uses them. The
// fallbacks here are what writeItem counts on when it omits a key.
Item readItem(const QJsonObject &o)
{
    Item it;
    it.kind = enumFrom(o, "type", kItemNames, ItemKind::Text);
    it.name = str(o, "name");
    it.x = num(o, "x", 0);
    it.y = num(o, "y", 0);
    it.width = num(o, "width", it.width);
    it.height = num(o, "height", it.height);
    it.visible = flag(o, "visible", true);
    it.text = str(o, "text");
    it.field = str(o, "field");
    it.font = readFont(o.value(QLatin1String("font")).toObject());
    it.color = colour(o, "color", it.color);
    it.fill = colour(o, "fill", QColor());
    it.colorField = str(o, "colorField");
    it.fillField = str(o, "fillField");
    it.border = readBorder(o.value(QLatin1String("border")).toObject());
    it.align = enumFrom(o, "align", kAlignNames, HAlign::Right);
    it.valign = enumFrom(o, "valign", kVAlignNames, VAlign::Center);
    it.direction = enumFrom(o, "direction", kDirectionNames, Direction::Auto);
    it.wrap = flag(o, "wrap", true);
    it.canGrow = flag(o, "canGrow", false);
    it.format = str(o, "format");
    it.digits = enumFrom(o, "digits", kDigitNames, Digits::Latin);
    it.rotation = int(num(o, "rotation", 0));
    // The remainder test passes multiples of 90 and refuses the rest: 45 % 90 is 45, so 45 throws.
    if (it.rotation % 90 != 0)
        throw Corrupt{QStringLiteral("rotation")};
    it.file = str(o, "file");
    const QString data = str(o, "picture");
    // The image format is detected from the decoded bytes. No "picture" key leaves a null image,
    // while data that does not decode to an image makes the whole template corrupt.
    if (!data.isEmpty() && !it.picture.loadFromData(QByteArray::fromBase64(data.toLatin1())))
        throw Corrupt{QStringLiteral("picture")};
    it.keepAspect = flag(o, "keepAspect", true);
    it.symbology = str(o, "symbology", it.symbology);
    it.showText = flag(o, "showText", true);
    it.lineWidth = num(o, "lineWidth", it.lineWidth);
    return it;
}

Band readBand(const QJsonObject &o)
{
    Band b;
    b.kind = enumFrom(o, "type", kBandNames, BandKind::MasterData);
    b.name = str(o, "name");
    b.height = num(o, "height", b.height);
    b.visible = flag(o, "visible", true);
    b.canGrow = flag(o, "canGrow", false);
    b.dataset = str(o, "dataset");
    // Links between bands are kept as plain names; loading does not check that the named band
    // exists.
    b.master = str(o, "master");
    b.masterKey = str(o, "masterKey");
    b.detailKey = str(o, "detailKey");
    b.condition = str(o, "condition");
    b.dataBand = str(o, "dataBand");
    b.group = str(o, "group");
    // Zero or a negative count becomes 1, so a loaded band has at least one column.
    b.columns = qMax(1, int(num(o, "columns", 1)));
    b.columnGap = num(o, "columnGap", 0);
    b.newPageAfter = flag(o, "newPageAfter", false);
    b.printOnFirstPage = flag(o, "printOnFirstPage", true);
    // A missing "items" key acts as an empty array. A Corrupt thrown for one item passes through
    // here and refuses the whole template.
    for (const QJsonValue &v : o.value(QLatin1String("items")).toArray()) {
        if (!v.isObject())
            throw Corrupt{QStringLiteral("items")};
        b.items.append(readItem(v.toObject()));
    }
    return b;
}

QJsonObject writeFont(const FontSpec &f)
{
    QJsonObject o;
    // No family is written when it is empty, because an empty family means the report's default
    // font and must stay empty after loading.
    if (!f.family.isEmpty())
        o.insert("family", f.family);
    o.insert("size", f.size);
    if (f.bold)
        o.insert("bold", true);
    if (f.italic)
        o.insert("italic", true);
    if (f.underline)
        o.insert("underline", true);
    return o;
}

QJsonObject writeItem(const Item &it)
{
    // A default item, so that the colour is compared with the struct's own default and not with a
    // second copy of it.
    const Item d;
    QJsonObject o;
    o.insert("type", enumName(it.kind, kItemNames));
    if (!it.name.isEmpty())
        o.insert("name", it.name);
    o.insert("x", it.x);
    o.insert("y", it.y);
    o.insert("width", it.width);
    o.insert("height", it.height);
    if (!it.visible)
        o.insert("visible", false);
    if (!it.text.isEmpty())
        o.insert("text", it.text);
    if (!it.field.isEmpty())
        o.insert("field", it.field);
    // Other kinds lose these settings on saving and get the defaults when loaded again.
    if (it.kind == ItemKind::Text || it.kind == ItemKind::Barcode) {
        o.insert("font", writeFont(it.font));
        o.insert("align", enumName(it.align, kAlignNames));
        o.insert("valign", enumName(it.valign, kVAlignNames));
        o.insert("direction", enumName(it.direction, kDirectionNames));
        o.insert("wrap", it.wrap);
    }
    // HexArgb keeps the alpha channel, which the plain "#rrggbb" form would drop.
    if (it.color != d.color)
        o.insert("color", it.color.name(QColor::HexArgb));
    // Absence of the key is what stands for a transparent item, so an invalid colour must not be
    // written.
    if (it.fill.isValid())
        o.insert("fill", it.fill.name(QColor::HexArgb));
    if (!it.colorField.isEmpty())
        o.insert("colorField", it.colorField);
    if (!it.fillField.isEmpty())
        o.insert("fillField", it.fillField);
    // With no side set the border is left out entirely, and a width or colour chosen for it is not
    // kept. Left and bottom together give "lb".
    if (it.border.any()) {
        QString sides;
        if (it.border.left) sides += 'l';
        if (it.border.top) sides += 't';
        if (it.border.right) sides += 'r';
        if (it.border.bottom) sides += 'b';
        o.insert("border", QJsonObject{{"sides", sides}, {"width", it.border.width},
                                       {"color", it.border.color.name(QColor::HexArgb)}});
    }
    if (it.canGrow)
        o.insert("canGrow", true);
    if (!it.format.isEmpty())
        o.insert("format", it.format);
    if (it.digits != Digits::Latin)
        o.insert("digits", enumName(it.digits, kDigitNames));
    if (it.rotation)
        o.insert("rotation", it.rotation);
    if (!it.file.isEmpty())
        o.insert("file", it.file);
    // Written as PNG whatever format the picture was loaded from, then as base64 because JSON
    // holds text, not raw bytes.
    if (!it.picture.isNull()) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        it.picture.save(&buf, "PNG");
        o.insert("picture", QString::fromLatin1(png.toBase64()));
    }
    if (it.kind == ItemKind::Picture)
        o.insert("keepAspect", it.keepAspect);
    if (it.kind == ItemKind::Barcode) {
        o.insert("symbology", it.symbology);
        o.insert("showText", it.showText);
    }
    if (it.kind == ItemKind::Line || it.kind == ItemKind::Rect)
        o.insert("lineWidth", it.lineWidth);
    return o;
}

QJsonObject writeBand(const Band &b)
{
    QJsonObject o;
    o.insert("type", enumName(b.kind, kBandNames));
    if (!b.name.isEmpty())
        o.insert("name", b.name);
    o.insert("height", b.height);
    if (!b.visible)
        o.insert("visible", false);
    if (b.canGrow)
        o.insert("canGrow", true);
    // The pointers refer to the band's own strings and are used only within this function. An
    // empty text is skipped, since str reads an absent key as empty again.
    const std::pair<const char *, const QString *> texts[] = {
        {"dataset", &b.dataset}, {"master", &b.master}, {"masterKey", &b.masterKey},
        {"detailKey", &b.detailKey}, {"condition", &b.condition}, {"dataBand", &b.dataBand},
        {"group", &b.group}};
    for (const auto &[key, value] : texts)
        if (!value->isEmpty())
            o.insert(QLatin1String(key), *value);
    // The gap matters only between columns, so a band with one column does not keep it and loads
    // with 0.
    if (b.columns > 1) {
        o.insert("columns", b.columns);
        o.insert("columnGap", b.columnGap);
    }
    if (b.newPageAfter)
        o.insert("newPageAfter", true);
    if (!b.printOnFirstPage)
        o.insert("printOnFirstPage", false);
    // The array keeps the order of the list, and an empty band still gets an empty "items".
    QJsonArray items;
    for (const Item &it : b.items)
        items.append(writeItem(it));
    o.insert("items", items);
    return o;
}

}

// The first match in template order wins when names repeat, and an empty name finds the first
// unnamed band. The pointer leads into `bands`, so it must not be kept across a change to that
// list.
Band *Template::findBand(const QString &name)
{
    for (Band &b : bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const Band *Template::findBand(const QString &name) const
{
    return const_cast<Template *>(this)->findBand(name);
}

// Searches band by band, so of two items sharing a name the one in the earlier band is found. The
// pointer is valid only while the bands and their items stay unchanged.
Item *Template::findItem(const QString &name)
{
    for (Band &b : bands)
        for (Item &it : b.items)
            if (it.name.compare(name, Qt::CaseInsensitive) == 0)
                return &it;
    return nullptr;
}

const DatasetDecl *Template::findDataset(const QString &name) const
{
    for (const DatasetDecl &d : datasets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

namespace {

// Where the template's texts nest deeper than the engine evaluates: "band/item: error", or empty.
// Other faults of an expression only blank its item, as the layout has always done.
QString tooDeepExpression(const Template &t)
{
    QStringList datasets;
    for (const DatasetDecl &d : t.datasets)
        datasets.append(d.name);
    // Compiles a text only to see whether it fails for depth; the result is dropped and other
    // errors count as no fault. A condition is a bare expression while item texts mark theirs with
    // brackets, so a condition such as A + B is compiled as [A + B].
    const auto deep = [&](const QString &text, bool bracketed) -> QString {
        if (text.isEmpty())
            return QString();
        try {
            compileText(bracketed ? QLatin1Char('[') + text + QLatin1Char(']') : text, datasets);
        } catch (const EvalError &e) {
            if (e.tooDeep)
                return e.message;
        }
        return QString();
    };
    // Stops at the first text that nests too deep, trying a band's condition before its items. An
    // item Total in band Detail is reported as "Detail/Total: " and the error.
    for (const Band &b : t.bands) {
        if (const QString e = deep(b.condition, true); !e.isEmpty())
            return b.name + QStringLiteral(": ") + e;
        for (const Item &i : b.items)
            if (const QString e = deep(i.text, false); !e.isEmpty())
                return b.name + QLatin1Char('/') + i.name + QStringLiteral(": ") + e;
    }
    return QString();
}

}

LoadResult parseTemplate(const QByteArray &json)
{
    LoadResult r;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // Valid JSON whose root is an array is refused here as well.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        r.status = LoadStatus::Corrupt;
        r.detail = err.errorString();
        return r;
    }
    const QJsonObject o = doc.object();
    if (str(o, "format") != kTemplateFormatName || !o.value("version").isDouble()) {
        r.status = LoadStatus::Corrupt;
        r.detail = QStringLiteral("not a report template");
        return r;
    }
    // Compared before any content is read, so a newer template is reported as newer and not as
    // corrupt over a name this program doesn't know. With the current version 1, a document of
    // version 2 stops here.
    const int version = o.value("version").toInt();
    if (version > kTemplateFormatVersion) {
        r.status = LoadStatus::NewerVersion;
        r.detail = QStringLiteral("format version %1").arg(version);
        return r;
    }
    try {
        Template &t = r.templ;
        // The template in memory carries the current version whatever older number the document
        // held, in line with what serializeTemplate writes.
        t.version = kTemplateFormatVersion;
        t.name = str(o, "name");
        t.defaultFont = str(o, "defaultFont", t.defaultFont);
        // Without a "page" object the defaults apply: 210 by 297 mm, portrait, margins of 10.
        const QJsonObject p = o.value("page").toObject();
        t.page.width = num(p, "width", t.page.width);
        t.page.height = num(p, "height", t.page.height);
        // Anything but "landscape" means portrait. Width and height stay as stored; paperWidth and
        // paperHeight do the swapping.
        t.page.landscape = str(p, "orientation") == QLatin1String("landscape");
        const QJsonObject m = p.value("margins").toObject();
        t.page.margins = {num(m, "left", 10), num(m, "top", 10), num(m, "right", 10), num(m, "bottom", 10)};
        t.page.printer = str(p, "printer");
        t.page.roll = flag(p, "roll", false);
        t.page.rightToLeft = flag(p, "rightToLeft", true);
        // Applies to roll paper too, whose height must also be above zero.
        if (t.page.width <= 0 || t.page.height <= 0)
            throw Corrupt{QStringLiteral("page size")};
        for (const QJsonValue &dv : o.value("datasets").toArray()) {
            const QJsonObject d = dv.toObject();
            DatasetDecl decl{str(d, "name"), {}};
            for (const QJsonValue &fv : d.value("fields").toArray()) {
                const QJsonObject f = fv.toObject();
                // In the JSON "name" is the data's column and "alias" is the name used inside the
                // template.
                decl.aliases.append({str(f, "name"), str(f, "alias")});
            }
            t.datasets.append(decl);
        }
        for (const QJsonValue &bv : o.value("bands").toArray()) {
            if (!bv.isObject())
                throw Corrupt{QStringLiteral("bands")};
            t.bands.append(readBand(bv.toObject()));
        }
    } catch (const Corrupt &c) {
        // The template is partly filled when a helper throws, so the whole result is replaced
        // before the status is set; a caller never gets half a template.
        r = LoadResult();
        r.status = LoadStatus::Corrupt;
        r.detail = c.what;
        return r;
    }
    // Runs after the bands are complete, because each text is compiled against the full list of
    // dataset names. A hit discards the template, as a corrupt one is discarded.
    if (const QString deep = tooDeepExpression(r.templ); !deep.isEmpty()) {
        r = LoadResult();
        r.status = LoadStatus::TooDeep;
        r.detail = deep;
    }
    return r;
}

LoadResult loadTemplateFile(const QString &path)
{
    QFile f(path);
    // A file that exists but cannot be opened is reported as Missing too. loadFailureMessage has
    // no text for that status, so the caller needs its own.
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        LoadResult r;
        r.status = LoadStatus::Missing;
        return r;
    }
    LoadResult r = parseTemplate(f.readAll());
    // A template without a name takes the file's, less the last suffix only: "sales.v2.json" gives
    // "sales.v2".
    if (r.ok() && r.templ.name.isEmpty())
        r.templ.name = QFileInfo(path).completeBaseName();
    return r;
}

// Writes the current format version, not the one in `t`. The page settings are written in full,
// defaults included. QJsonObject sorts its keys, so the order of the inserts does not affect the
// text.
QByteArray serializeTemplate(const Template &t)
{
    QJsonObject o;
    o.insert("format", kTemplateFormatName);
    o.insert("version", kTemplateFormatVersion);
    o.insert("name", t.name);
    o.insert("defaultFont", t.defaultFont);
    o.insert("page", QJsonObject{
        {"width", t.page.width}, {"height", t.page.height},
        {"orientation", t.page.landscape ? "landscape" : "portrait"},
        {"margins", QJsonObject{{"left", t.page.margins.left}, {"top", t.page.margins.top},
                                {"right", t.page.margins.right}, {"bottom", t.page.margins.bottom}}},
        {"printer", t.page.printer}, {"roll", t.page.roll}, {"rightToLeft", t.page.rightToLeft}});
    QJsonArray datasets;
    for (const DatasetDecl &d : t.datasets) {
        QJsonArray fields;
        for (const FieldAlias &a : d.aliases)
            fields.append(QJsonObject{{"name", a.field}, {"alias", a.alias}});
        datasets.append(QJsonObject{{"name", d.name}, {"fields", fields}});
    }
    o.insert("datasets", datasets);
    QJsonArray bands;
    for (const Band &b : t.bands)
        bands.append(writeBand(b));
    o.insert("bands", bands);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool saveTemplateFile(const Template &templ, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the earlier template in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(serializeTemplate(templ));
    // Also returns false when the write before it failed, which is why that result is not tested
    // separately.
    return f.commit();
}

// Meant for the user, so it carries the template's name but not LoadResult::detail. TooDeep also
// states the limit, kMaxExpressionDepth.
QString loadFailureMessage(LoadStatus status, const QString &templateName)
{
    switch (status) {
    case LoadStatus::Corrupt:
        return QStringLiteral("کاربر گرامي قالب گزارش \"%1\" خراب است و قابل استفاده نمي باشد").arg(templateName);
    case LoadStatus::NewerVersion:
        return QStringLiteral("کاربر گرامي قالب گزارش \"%1\" با نسخه جديدتري از برنامه ساخته شده است؛ لطفا برنامه را به روز کنيد").arg(templateName);
    case LoadStatus::TooDeep:
        return QStringLiteral("کاربر گرامي قالب گزارش \"%1\" عبارتي با بيش از %2 پرانتز تو در تو دارد و قابل استفاده نمي باشد")
            .arg(templateName).arg(kMaxExpressionDepth);
    default:
        return QString();
    }
}

// Gives the spelling used in the JSON, such as "masterData", not a translated caption.
QString bandKindName(BandKind kind) { return enumName(kind, kBandNames); }

}
