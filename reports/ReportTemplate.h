// A report template: page, datasets with their aliases, bands and items. Geometry in millimetres.
// Stored as a versioned JSON document; a newer version than this program reads is refused.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace report {

// The template format this program writes and the newest it reads.
constexpr int kTemplateFormatVersion = 1;
inline const QString kTemplateFormatName = QStringLiteral("kavor-report");

struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10;
};

struct PageSetup {
    double width = 210;          // mm, portrait sense
    double height = 297;
    bool landscape = false;
    Margins margins;
    QString printer;             // blank: the default printer
    bool roll = false;           // roll paper: one page whose length follows the content
    bool rightToLeft = true;     // columns of labels and the reading order of exports
    // The paper as laid out (width and height swapped in landscape).
    double paperWidth() const { return landscape ? height : width; }
    double paperHeight() const { return landscape ? width : height; }
};

struct FieldAlias {
    QString field;   // column name in the data
    QString alias;   // name the template uses; may hold Persian letters and blanks
};

struct DatasetDecl {
    QString name;
    QList<FieldAlias> aliases;
};

struct Border {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;          // mm
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
};

struct FontSpec {
    QString family;              // empty: the report's default font
    double size = 10;            // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class ItemKind { Text, Picture, Barcode, Line, Rect };
enum class HAlign { Left, Right, Center, Justify };
enum class VAlign { Top, Center, Bottom };
enum class Direction { Auto, RightToLeft, LeftToRight };
enum class Digits { Latin, Persian };

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;
    double x = 0, y = 0, width = 20, height = 5;   // mm, relative to the band
    bool visible = true;

    // Text and barcode: the text with [expr] segments; field: "dataset.field" bound to the item.
    QString text;
    QString field;
    FontSpec font;
    QColor color = Qt::black;
    QColor fill;                 // invalid: transparent
    QString colorField;          // "dataset.field" holding a colour name per row ("#rrggbb")
    QString fillField;
    Border border;
    HAlign align = HAlign::Right;
    VAlign valign = VAlign::Center;
    Direction direction = Direction::Auto;
    bool wrap = true;
    bool canGrow = false;
    QString format;              // number pattern such as "#,##0.00"; empty: as it comes
    Digits digits = Digits::Latin;
    int rotation = 0;            // 0, 90, 180 or 270 degrees

    // Picture: a file, or the picture itself (set by the program or stored in the template).
    QString file;
    QImage picture;
    bool keepAspect = true;

    // Barcode
    QString symbology = QStringLiteral("code128");
    bool showText = true;

    // Line and rectangle
    double lineWidth = 0.2;      // mm
};

enum class BandKind {
    Title, PageHeader, ColumnHeader, GroupHeader, MasterData, DetailData, GroupFooter,
    Summary, PageFooter
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;          // mm
    bool visible = true;
    bool canGrow = false;
    QString dataset;             // data bands
    QString master;              // detail: the master band's name
    QString masterKey;           // detail: field of the master's dataset ...
    QString detailKey;           // ... equal to this field of the detail's dataset
    QString condition;           // group header: the expression whose change starts a group
    QString dataBand;            // group header: the data band it groups
    QString group;               // group footer: its group header
    int columns = 1;             // data bands: rows side by side (labels)
    double columnGap = 0;        // mm
    bool newPageAfter = false;
    bool printOnFirstPage = true; // page header and footer
    QList<Item> items;
};

struct Template {
    int version = kTemplateFormatVersion;
    QString name;
    PageSetup page;
    QString defaultFont = QStringLiteral("Noto Sans Arabic");
    QList<DatasetDecl> datasets;
    QList<Band> bands;

    bool isEmpty() const { return bands.isEmpty(); }
    Band *findBand(const QString &name);
    const Band *findBand(const QString &name) const;
    // An item or band found by name, case-insensitively; null when there is none.
    Item *findItem(const QString &name);
    const DatasetDecl *findDataset(const QString &name) const;
};

// Outcome of reading a template.
// TooDeep: an expression nests brackets, calls or operators past what the engine evaluates.
enum class LoadStatus { Ok, Missing, Corrupt, NewerVersion, TooDeep };

struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    Template templ;
    QString detail;              // what was wrong, for the log
    bool ok() const { return status == LoadStatus::Ok; }
};

LoadResult parseTemplate(const QByteArray &json);
LoadResult loadTemplateFile(const QString &path);
QByteArray serializeTemplate(const Template &templ);
bool saveTemplateFile(const Template &templ, const QString &path);

// The Persian message for a template that cannot be used, naming it; empty for Ok and Missing.
QString loadFailureMessage(LoadStatus status, const QString &templateName);

QString bandKindName(BandKind kind);

}
