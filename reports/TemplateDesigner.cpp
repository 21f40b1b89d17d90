/*
 * Edits one report template held inside a Report, together with the selection, the change flag and
 * the saved state. Calls act on the current selection, a pair of indexes into the template's bands
 * and items, so select or addBand settles what a following property or removal call touches. New
 * names are kept distinct across bands and items together, and a dataset put to use is copied from
 * the offered list into the template's own declarations. Edits raise modified, a successful save
 * clears it, and closeClick consults it before raising closed for the view to act on.
 */
#include "reports/TemplateDesigner.h"
#include "core/values/Tell.h"
#include "reports/TemplateStore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace report {

namespace {

QString stemOf(BandKind kind)
{
    QString s = bandKindName(kind);
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

QString stemOf(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text: return QStringLiteral("Text");
    case ItemKind::Picture: return QStringLiteral("Picture");
    case ItemKind::Barcode: return QStringLiteral("Barcode");
    case ItemKind::Line: return QStringLiteral("Line");
    case ItemKind::Rect: return QStringLiteral("Rect");
    }
    return QStringLiteral("Item");
}

bool isDataBand(BandKind kind) { return kind == BandKind::MasterData || kind == BandKind::DetailData; }

std::optional<double> number(const QString &text, double low, double high)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < low || v > high)
        return std::nullopt;
    return v;
}

// Anything but the listed words is nullopt rather than false, so callers can refuse a typing slip
// and keep the old value. Case and outer spaces do not matter.
std::optional<bool> flag(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QStringLiteral("بله"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QStringLiteral("خير"))
        return false;
    return std::nullopt;
}

QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString num(double v) { return QString::number(v, 'g', 8); }

// A word's position here is its HAlign number: property indexes the list with the enum value and
// setItemProperty casts the found index back, so the order must follow the enum.
const QStringList kAligns{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center"), QStringLiteral("justify")};

}

TemplateDesigner::TemplateDesigner(QObject *parent)
    : TDocumentController(parent)
{
}

// Starts with the first band selected, or the page when there are no bands. The template's
// datasets join those already offered, which are not cleared.
void TemplateDesigner::setTemplate(const Template &templ)
{
    report_.setTemplate(templ);
    for (const DatasetDecl &d : templ.datasets)
        offer(d);
    band = report_.templ().bands.isEmpty() ? -1 : 0;
    item = -1;
    modified = false;
}

void TemplateDesigner::offer(const DatasetDecl &dataset)
{
    // A known name replaces the entry in its old place instead of adding a second one. The order
    // matters because addBand falls back on the first entry.
    for (DatasetDecl &d : offered)
        if (d.name == dataset.name) {
            d = dataset;
            return;
        }
    offered.append(dataset);
}

void TemplateDesigner::offerFormDatasets()
{
    offer({QStringLiteral("جدول چک"),
           {{QStringLiteral("tarikh"), QStringLiteral("تاريخ")},
            {QStringLiteral("serial"), QStringLiteral("شماره سري چک")},
            {QStringLiteral("shomare_hesab"), QStringLiteral("شماره حساب")},
            {QStringLiteral("name_bank"), QStringLiteral("نام بانک")},
            {QStringLiteral("mablagh"), QStringLiteral("مبلغ")}}});
    // The space at the end of this name is part of it. Datasets are compared by exact text, so a
    // caller that trims the name will not find this one.
    offer({QStringLiteral("جدول بانک "),
           {{QStringLiteral("name"), QStringLiteral("نام")},
            {QStringLiteral("shobe"), QStringLiteral("نام شعبه")},
            {QStringLiteral("shomare_hesab"), QStringLiteral("شماره حساب")},
            {QStringLiteral("tel1"), QStringLiteral("شماره تلفن 1")},
            {QStringLiteral("tel2"), QStringLiteral("شماره تلفن 2")},
            {QStringLiteral("saheb_hesab"), QStringLiteral("نام صاحب حساب")}}});
    offer({QStringLiteral("جدول مبلغ"), {{QStringLiteral("jam_mablagh"), QStringLiteral("جمع مبلغ")}}});
}

// Indexes out of range become -1 instead of being refused, and an item is kept only under a valid
// band. select(-1) therefore selects the page.
void TemplateDesigner::select(int bandIndex, int itemIndex)
{
    const QList<Band> &bands = report_.templ().bands;
    band = bandIndex >= 0 && bandIndex < bands.size() ? bandIndex : -1;
    item = band >= 0 && itemIndex >= 0 && itemIndex < bands[band].items.size() ? itemIndex : -1;
}

// Checks the index again because band is a public field and the list can shrink after a selection.
// The pointer leads into the template's list, so it must not be kept across adding, removing or
// moving bands.
Band *TemplateDesigner::selectedBand()
{
    return band >= 0 && band < report_.templ().bands.size() ? &report_.templ().bands[band] : nullptr;
}

Item *TemplateDesigner::selectedItem()
{
    Band *b = selectedBand();
    return b && item >= 0 && item < b->items.size() ? &b->items[item] : nullptr;
}

// Tries stem1, stem2 and so on and takes the first name that no band or item uses, ignoring case.
// With Text1 and Text3 present the result is Text2, so numbers freed by a removal are used again.
QString TemplateDesigner::uniqueName(const QString &stem) const
{
    const Template &t = report_.templ();
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        bool taken = false;
        for (const Band &b : t.bands) {
            taken = taken || b.name.compare(name, Qt::CaseInsensitive) == 0;
            for (const Item &i : b.items)
                taken = taken || i.name.compare(name, Qt::CaseInsensitive) == 0;
        }
        if (!taken)
            return name;
    }
}

bool TemplateDesigner::addBand(BandKind kind, const QString &dataset)
{
    Band b;
    b.kind = kind;
    b.name = uniqueName(stemOf(kind));
    b.height = isDataBand(kind) ? 6 : 10;
    if (isDataBand(kind))
        b.dataset = dataset.isEmpty() && !offered.isEmpty() ? offered.first().name : dataset;
    Template &t = report_.templ();
    // The band refers to its dataset by name, so the declaration is copied into the template
    // unless it is already there. A name that is neither declared nor offered stays on the band
    // without a declaration.
    if (isDataBand(kind) && !b.dataset.isEmpty() && !t.findDataset(b.dataset)) {
        for (const DatasetDecl &d : offered)
            if (d.name == b.dataset)
                t.datasets.append(d);
    }
    t.bands.append(b);
    select(int(t.bands.size()) - 1);
    modified = true;
    return true;
}

bool TemplateDesigner::removeBand()
{
    if (!selectedBand())
        return false;
    report_.templ().bands.removeAt(band);
    // Selects the band that moved into the gap, or the new last one. Removing index 2 of three
    // bands selects index 1; removing the only band gives -1, the page.
    select(std::min(band, int(report_.templ().bands.size()) - 1));
    modified = true;
    return true;
}

bool TemplateDesigner::moveBand(int by)
{
    QList<Band> &bands = report_.templ().bands;
    const int to = band + by;
    // With nothing selected band is -1, and a step of 1 would give a valid looking 0, so the
    // selection is tested as well as the target.
    if (!selectedBand() || to < 0 || to >= bands.size())
        return false;
    bands.move(band, to);
    select(to);
    modified = true;
    return true;
}

bool TemplateDesigner::addItem(ItemKind kind, double xMm, double yMm)
{
    Band *b = selectedBand();
    if (!b)
        return false;
    Item i;
    i.kind = kind;
    i.name = uniqueName(stemOf(kind));
    i.x = std::max(0.0, xMm);
    i.y = std::max(0.0, yMm);
    i.width = kind == ItemKind::Line ? 40 : 30;
    i.height = kind == ItemKind::Line ? 0 : std::min(5.0, b->height);
    // Slides the item up so that it ends within the band: in a 6 mm band, an item 5 mm high
    // dropped at y 4 moves to y 1.
    if (i.y + i.height > b->height)
        i.y = std::max(0.0, b->height - i.height);
    b->items.append(i);
    // Selects the new item, which dropField relies on to set its text.
    item = int(b->items.size()) - 1;
    modified = true;
    return true;
}

bool TemplateDesigner::removeItem()
{
    Band *b = selectedBand();
    if (!selectedItem())
        return false;
    b->items.removeAt(item);
    item = -1;
    modified = true;
    return true;
}

QString TemplateDesigner::fieldReference(const QString &dataset, const QString &alias)
{
    static const QRegularExpression plain(QStringLiteral("^[\\w]+$"), QRegularExpression::UseUnicodePropertiesOption);
    // Unicode letters, digits and underscores stand bare, which lets Persian aliases through; an
    // alias with a space is quoted. For a dataset D, tarikh gives [D.tarikh] and jam kol gives
    // [D."jam kol"].
    const QString field = plain.match(alias).hasMatch() ? alias : QLatin1Char('"') + alias + QLatin1Char('"');
    return QLatin1Char('[') + dataset + QLatin1Char('.') + field + QLatin1Char(']');
}

bool TemplateDesigner::dropField(const QString &dataset, const QString &alias, double xMm, double yMm)
{
    const DatasetDecl *offeredSet = nullptr;
    for (const DatasetDecl &d : offered)
        if (d.name == dataset)
            offeredSet = &d;
    // addItem comes before the declaration is copied, so a drop with no band selected fails
    // without leaving an unused dataset in the template.
    if (!offeredSet || !addItem(ItemKind::Text, xMm, yMm))
        return false;
    Template &t = report_.templ();
    if (!t.findDataset(dataset))
        t.datasets.append(*offeredSet);
    selectedItem()->text = fieldReference(dataset, alias);
    return true;
}

double TemplateDesigner::bandTop(int bandIndex) const
{
    // Passing the number of bands gives the height of the whole stack: for bands of 10 and 6 mm,
    // index 0 gives 0, index 1 gives 14 and index 2 gives 24.
    double top = 0;
    const QList<Band> &bands = report_.templ().bands;
    for (int i = 0; i < bandIndex && i < bands.size(); ++i)
        top += bands[i].height + 4;   // a strip for the band's caption between bands
    return top;
}

QStringList TemplateDesigner::propertyNames() const
{
    auto *self = const_cast<TemplateDesigner *>(this);
    if (const Item *i = self->selectedItem()) {
        QStringList names{QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                          QStringLiteral("height"), QStringLiteral("visible")};
        // Each name listed for an item has a branch in property and in setItemProperty, so a new
        // property needs all three.
        if (i->kind == ItemKind::Text || i->kind == ItemKind::Barcode)
            names << QStringLiteral("text");
        if (i->kind == ItemKind::Text)
            names << QStringLiteral("font.size") << QStringLiteral("font.bold") << QStringLiteral("align")
                  << QStringLiteral("canGrow") << QStringLiteral("format") << QStringLiteral("border");
        if (i->kind == ItemKind::Barcode)
            names << QStringLiteral("symbology");
        if (i->kind == ItemKind::Picture)
            names << QStringLiteral("file");
        return names;
    }
    if (const Band *b = self->selectedBand()) {
        QStringList names{QStringLiteral("name"), QStringLiteral("height"), QStringLiteral("visible"), QStringLiteral("canGrow")};
        if (isDataBand(b->kind))
            names << QStringLiteral("dataset");
        if (b->kind == BandKind::GroupHeader)
            names << QStringLiteral("condition");
        return names;
    }
    return {QStringLiteral("page.width"), QStringLiteral("page.height"), QStringLiteral("page.landscape"),
            QStringLiteral("margin.left"), QStringLiteral("margin.top"), QStringLiteral("margin.right"),
            QStringLiteral("margin.bottom"), QStringLiteral("page.printer")};
}

QString TemplateDesigner::property(const QString &name) const
{
    auto *self = const_cast<TemplateDesigner *>(this);
    if (const Item *i = self->selectedItem()) {
        if (name == QLatin1String("name")) return i->name;
        if (name == QLatin1String("x")) return num(i->x);
        if (name == QLatin1String("y")) return num(i->y);
        if (name == QLatin1String("width")) return num(i->width);
        if (name == QLatin1String("height")) return num(i->height);
        if (name == QLatin1String("visible")) return yesNo(i->visible);
        if (name == QLatin1String("text")) return i->text;
        if (name == QLatin1String("font.size")) return num(i->font.size);
        if (name == QLatin1String("font.bold")) return yesNo(i->font.bold);
        if (name == QLatin1String("align")) return kAligns.value(int(i->align));
        if (name == QLatin1String("canGrow")) return yesNo(i->canGrow);
        if (name == QLatin1String("format")) return i->format;
        if (name == QLatin1String("border")) return yesNo(i->border.any());
        if (name == QLatin1String("symbology")) return i->symbology;
        if (name == QLatin1String("file")) return i->file;
        return {};
    }
    if (const Band *b = self->selectedBand()) {
        if (name == QLatin1String("name")) return b->name;
        if (name == QLatin1String("height")) return num(b->height);
        if (name == QLatin1String("visible")) return yesNo(b->visible);
        if (name == QLatin1String("canGrow")) return yesNo(b->canGrow);
        if (name == QLatin1String("dataset")) return b->dataset;
        if (name == QLatin1String("condition")) return b->condition;
        return {};
    }
    const PageSetup &p = report_.templ().page;
    if (name == QLatin1String("page.width")) return num(p.width);
    if (name == QLatin1String("page.height")) return num(p.height);
    if (name == QLatin1String("page.landscape")) return yesNo(p.landscape);
    if (name == QLatin1String("margin.left")) return num(p.margins.left);
    if (name == QLatin1String("margin.top")) return num(p.margins.top);
    if (name == QLatin1String("margin.right")) return num(p.margins.right);
    if (name == QLatin1String("margin.bottom")) return num(p.margins.bottom);
    if (name == QLatin1String("page.printer")) return p.printer;
    return {};
}

bool TemplateDesigner::setProperty(const QString &name, const QString &value)
{
    bool ok = false;
    if (Item *i = selectedItem())
        ok = setItemProperty(*i, name, value);
    else if (Band *b = selectedBand())
        ok = setBandProperty(*b, name, value);
    else
        ok = setPageProperty(name, value);
    // A refused value leaves an earlier change recorded. An accepted value counts as a change even
    // when it equals the old one.
    modified = modified || ok;
    return ok;
}

bool TemplateDesigner::setPageProperty(const QString &name, const QString &value)
{
    PageSetup &p = report_.templ().page;
    if (name == QLatin1String("page.printer")) {
        p.printer = value.trimmed();
        return true;
    }
    if (name == QLatin1String("page.landscape")) {
        const auto f = flag(value);
        if (f)
            p.landscape = *f;
        return f.has_value();
    }
    // Margins may be 0 to 100, page sides 20 to 3000. The number is checked before the name, and
    // nothing is written when either is refused.
    const auto v = number(value, name.startsWith(QLatin1String("margin")) ? 0 : 20, name.startsWith(QLatin1String("margin")) ? 100 : 3000);
    if (!v)
        return false;
    if (name == QLatin1String("page.width")) p.width = *v;
    else if (name == QLatin1String("page.height")) p.height = *v;
    else if (name == QLatin1String("margin.left")) p.margins.left = *v;
    else if (name == QLatin1String("margin.top")) p.margins.top = *v;
    else if (name == QLatin1String("margin.right")) p.margins.right = *v;
    else if (name == QLatin1String("margin.bottom")) p.margins.bottom = *v;
    else return false;
    return true;
}

bool TemplateDesigner::setBandProperty(Band &b, const QString &name, const QString &value)
{
    if (name == QLatin1String("name")) {
        const QString n = value.trimmed();
        if (n.isEmpty())
            return false;
        // Bands and items share one set of names, so both are searched. Meeting the band itself is
        // allowed; that is tested by address, so b must be the template's own element and not a
        // copy.
        const Item *clash = report_.templ().findItem(n);
        const Band *other = report_.templ().findBand(n);
        if ((other && other != &b) || clash)
            return false;
        b.name = n;
        return true;
    }
    if (name == QLatin1String("height")) {
        const auto v = number(value, 0, 3000);
        // Lowering the height leaves the items where they are, even below the new edge.
        if (v)
            b.height = *v;
        return v.has_value();
    }
    if (name == QLatin1String("visible") || name == QLatin1String("canGrow")) {
        const auto f = flag(value);
        if (f)
            (name == QLatin1String("visible") ? b.visible : b.canGrow) = *f;
        return f.has_value();
    }
    if (name == QLatin1String("dataset") && isDataBand(b.kind)) {
        // Not trimmed, since a dataset name may end in a space and is matched exactly. An offered
        // dataset chosen here is declared in the template, as addBand does.
        b.dataset = value;
        if (!report_.templ().findDataset(value))
            for (const DatasetDecl &d : offered)
                if (d.name == value)
                    report_.templ().datasets.append(d);
        return true;
    }
    if (name == QLatin1String("condition") && b.kind == BandKind::GroupHeader) {
        b.condition = value;
        return true;
    }
    return false;
}

bool TemplateDesigner::setItemProperty(Item &i, const QString &name, const QString &value)
{
    if (name == QLatin1String("name")) {
        const QString n = value.trimmed();
        const Item *other = report_.templ().findItem(n);
        if (n.isEmpty() || (other && other != &i) || report_.templ().findBand(n))
            return false;
        i.name = n;
        return true;
    }
    if (name == QLatin1String("x") || name == QLatin1String("y") || name == QLatin1String("width") ||
        name == QLatin1String("height") || name == QLatin1String("font.size")) {
        // Font sizes run from 1 to 200, positions and measures from 0 to 3000. The band's height
        // is not consulted.
        const auto v = number(value, name == QLatin1String("font.size") ? 1 : 0, name == QLatin1String("font.size") ? 200 : 3000);
        if (!v)
            return false;
        if (name == QLatin1String("x")) i.x = *v;
        else if (name == QLatin1String("y")) i.y = *v;
        else if (name == QLatin1String("width")) i.width = *v;
        else if (name == QLatin1String("height")) i.height = *v;
        else i.font.size = *v;
        return true;
    }
    if (name == QLatin1String("visible") || name == QLatin1String("font.bold") || name == QLatin1String("canGrow") ||
        name == QLatin1String("border")) {
        const auto f = flag(value);
        if (!f)
            return false;
        if (name == QLatin1String("visible")) i.visible = *f;
        else if (name == QLatin1String("font.bold")) i.font.bold = *f;
        else if (name == QLatin1String("canGrow")) i.canGrow = *f;
        else i.border.left = i.border.top = i.border.right = i.border.bottom = *f;
        return true;
    }
    if (name == QLatin1String("align")) {
        // Case and outer spaces are ignored: " Center" is found at index 2 and becomes HAlign(2).
        // An unknown word gives -1, which must be stopped before the cast.
        const int at = int(kAligns.indexOf(value.trimmed().toLower()));
        if (at < 0)
            return false;
        i.align = HAlign(at);
        return true;
    }
    if (name == QLatin1String("text")) i.text = value;
    else if (name == QLatin1String("format")) i.format = value;
    else if (name == QLatin1String("symbology")) i.symbology = value.trimmed();
    else if (name == QLatin1String("file")) i.file = value;
    else return false;
    return true;
}

bool TemplateDesigner::preview()
{
    // The template as it stands goes through the same checks a load makes.
    const QByteArray data = serializeTemplate(report_.templ());
    const LoadResult check = parseTemplate(data);
    if (!check.ok()) {
        previewMessage = loadFailureMessage(check.status, QFileInfo(filePath).completeBaseName());
        return false;
    }
    // The parsed copy serves only as a check; prepare works on the report being edited. Clearing
    // the message keeps an earlier failure from lingering.
    previewMessage.clear();
    return report_.prepare();
}

bool TemplateDesigner::save()
{
    // An empty path is refused before a write is tried. On failure modified keeps its value, so
    // closeClick still sees unsaved work.
    if (filePath.trimmed().isEmpty() || !saveTemplateFile(report_.templ(), filePath)) {
        tell(QStringLiteral("کاربر گرامي فايل گزارش \"%1\" ذخيره نشد").arg(QFileInfo(filePath).completeBaseName()), mtError);
        return false;
    }
    // Runs after the file has been written, so a failed write does not reach the database.
    if (rowId)
        store::saveFileToDb(connection(), rowId);
    modified = false;
    savedOnce = true;
    return true;
}

void TemplateDesigner::closeClick()
{
    if (modified) {
        const int answer = ask(QStringLiteral("کاربر گرامي تغييرات طراحي ذخيره شود؟"), mtConfirmation, 3, 1);
        // Answer 1 saves, 2 discards and anything else stays in the designer. A failed save also
        // stays, since raising closed would lose the work.
        if (answer == 1 && !save())
            return;
        if (answer != 1 && answer != 2)
            return;
    }
    closed = true;
}

}
