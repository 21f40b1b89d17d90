// The picture grid TCreatePic_FRM: the pictures of a caller's rows as captioned tiles, placed row
// by row in the tile area's width; a row whose picture is empty, missing or unreadable takes no
// place. The caller hands over its own query and a predicate over its rows. The weight statement
// Tgar_vaz: a person's gold movements with the running weight rows of the connection's tmp_gozt.
// Controllers work with no window; TCreatePic_FRMForm and Tgar_vazForm are their views.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>

class TCreatePic_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TCreatePic_FRM(QObject *parent = nullptr);

    // The caller's query (a ":cherk" in it is whether the user may see company names, flag 195),
    // the rows it keeps, the picture column and the two caption columns.
    QString SqlText;
    std::function<bool(const QSqlRecord &)> Filterstr;
    QString PicField, TitleField, TitleField2;
    // The four setting boxes' texts when the window shows (empty unless the caller sets them).
    QString EWidth, EHeight, ELeft, ETop;
    QString Width_EDT, Height_EDT, Left_EDT, Top_EDT;

    // The tile area's width in pixels, as the view lays it out.
    int boxWidth = 800;

    struct Tile {
        QString file;
        QString caption;
        QRect picture;   // the stretched picture; its caption is 14 pixels high, 5 below it
    };
    QList<Tile> tiles;

    QString focused;
    bool closed = false;
    std::function<void()> refreshView;

    // Builds the tiles; false (told) when the query fails.
    bool CreateImage3(const QString &sqlText, const std::function<bool(const QSqlRecord &)> &filter, const QString &picField,
                      const QString &titleField, const QString &titleField2, int Top, int Left, int Height, int Width,
                      QObject *FormName = nullptr);
    void FormShow();
    // F8: the tiles again with the setting boxes; nothing rebuilt after the warning for a box
    // left empty or "0".
    bool BitBtn12Click();

    // The places of tiles over the usable pictures, in order (see the view).
    static QList<QRect> places(int count, int boxWidth, int Top, int Left, int Height, int Width);
};

class Tgar_vaz : public TDocumentController {
    Q_OBJECT
public:
    explicit Tgar_vaz(QObject *parent = nullptr);

    // The connection's weight rows, made empty (num, bes, bed, bag, mah); the persons' list fills them.
    static bool createWeightRows(QSqlDatabase db);
    // The weight turnover of `person` into the connection's weight rows, made anew: one row per
    // gold movement (kinds 4, 6, 23 and 43 left out) in the documents' date order, its weight in
    // or out rounded to 3 decimals by its kind, and the running balance with its nature.
    static bool fillWeightRows(QSqlDatabase db, int person, QString *error = nullptr);
    // The movements of `person` with their weight rows, by the gold invoices' dates; the totals.
    bool open(int person);
    QString Label1;
    struct Row {
        QString date1, name, sharh, sharh_2;
        int code = 0;
        QVariant vazn, ayar, tedad, aya;
        double bes = 0, bed = 0, bag = 0;
    };
    QList<Row> rows;
    double sumBes = 0, sumBed = 0;
    static QStringList titles();

    bool closed = false;
    std::function<void()> refreshView;
    void BitBtn1Click() { closed = true; }
};

extern QPointer<TCreatePic_FRM> CreatePic_FRM;
extern QPointer<Tgar_vaz> gar_vaz;
