/*
 * Builds the windows of the picture grid and the weight statement and redraws them from their
 * controllers. Each constructor binds the fields and buttons, then adds its drawing method to
 * afterRefresh_, so a refresh rebuilds the tiles or the table from the controller's current lists.
 * The views keep no copy of that data.
 */
#include "accounts/financial/CreatePic_FRMForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTableWidget>

TCreatePic_FRMForm::TCreatePic_FRMForm(TCreatePic_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TCreatePic_FRM;
    setObjectName(QStringLiteral("CreatePic_FRM"));
    setWindowTitle(QStringLiteral("ليست عکس ها"));
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    area = new QWidget;
    area->setLayoutDirection(Qt::LeftToRight);   // tiles are placed from the left edge
    ScrollBox1->setWidget(area);
    ScrollBox1->setMinimumSize(600, 400);
    build({
        panel("settings").flags(bound::Plain).at(0, 0),
        edit("Width_EDT", &C::Width_EDT, 3).caption(QStringLiteral("طول :")).flags(bound::Digits).in("settings").at(0, 0),
        edit("Height_EDT", &C::Height_EDT, 3).caption(QStringLiteral("عرض :")).flags(bound::Digits).in("settings").at(0, 2),
        edit("Left_EDT", &C::Left_EDT, 3).caption(QStringLiteral("فاصله افقي :")).flags(bound::Digits).in("settings").at(0, 4),
        edit("Top_EDT", &C::Top_EDT, 3).caption(QStringLiteral("فاصله عمودي :")).flags(bound::Digits).in("settings").at(0, 6),
        button("BitBtn12", QStringLiteral("نمايش عکس F8"), [](C &p) { p.BitBtn12Click(); }).key(Qt::Key_F8).in("settings").at(0, 8),
        widget("ScrollBox1", ScrollBox1).at(1, 0).tall(1),
    });
    // The width is taken from the viewport, so it leaves out the frame and any visible scroll bar.
    onShow_ = [this] {
        controller.FormShow();
        controller.boxWidth = ScrollBox1->viewport()->width();
    };
    afterRefresh_ << [this] { showTiles(); };
}

// Each tile contributes two widgets here, its picture and its caption.
QList<QWidget *> TCreatePic_FRMForm::tileWidgets() const { return area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly); }

void TCreatePic_FRMForm::showTiles()
{
    controller.boxWidth = ScrollBox1->viewport()->width();
    // The old labels are deleted at once, not later, so tileWidgets never returns a mix of old and
    // new tiles.
    qDeleteAll(area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    int bottom = 0, right = 0;
    for (const TCreatePic_FRM::Tile &t : controller.tiles) {
        auto *picture = new QLabel(area);
        picture->setObjectName(QStringLiteral("tile"));
        picture->setGeometry(t.picture);
        picture->setScaledContents(true);
        picture->setPixmap(QPixmap(t.file));
        auto *caption = new QLabel(t.caption, area);
        caption->setObjectName(QStringLiteral("caption"));
        caption->setAlignment(Qt::AlignCenter);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. A picture at y 10
        // with height 100 has bottom 109, so its caption starts at 115, leaving 5 free pixels.
        caption->setGeometry(t.picture.x(), t.picture.bottom() + 1 + 5, t.picture.width(), 14);
        // Widgets added to a parent that is already visible stay hidden until they are shown.
        picture->show();
        caption->show();
        bottom = qMax(bottom, caption->geometry().bottom());
        right = qMax(right, t.picture.right());
    }
    // No layout manages the area, so it must be sized by hand for the scroll area to know how far
    // to scroll. It is never narrower than the viewport and keeps 10 pixels beyond the last tile.
    area->resize(qMax(right + 10, ScrollBox1->viewport()->width()), bottom + 10);
}

Tgar_vazForm::Tgar_vazForm(Tgar_vaz &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("gar_vaz"));
    setWindowTitle(QStringLiteral("گردش وزني"));
    list_k = new QTableWidget(0, int(Tgar_vaz::titles().size()));
    list_k->setObjectName(QStringLiteral("list_k"));
    list_k->setHorizontalHeaderLabels(Tgar_vaz::titles());
    list_k->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_k->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    list_k->horizontalHeader()->setMinimumSectionSize(55);
    list_k->setMinimumWidth(900);
    build({
        label("Label1", &Tgar_vaz::Label1).caption(QStringLiteral("نام شخص :")).at(0, 0),
        widget("list_k", list_k).at(1, 0).span(3).tall(1),
        button("BitBtn1", QStringLiteral("خروج   Esc"), &Tgar_vaz::BitBtn1Click).key(Qt::Key_Escape).bar(),
    });
    afterRefresh_ << [this] { showRows(); };
}

void Tgar_vazForm::showRows()
{
    const Tgar_vaz &c = controller;
    // One row more than the data, for the totals at the bottom; an empty statement still shows
    // that row.
    list_k->setRowCount(int(c.rows.size()) + 1);
    // A NULL shows as a blank cell, which keeps it distinct from a real 0.
    const auto number = [](const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble()); };
    for (int i = 0; i < c.rows.size(); ++i) {
        const Tgar_vaz::Row &r = c.rows[i];
        // The cell order must match Tgar_vaz::titles(), and the totals below rely on bes, bed and
        // bag being columns 8, 9 and 10.
        const QStringList cells = {r.date1, QString::number(r.code), r.name, r.sharh, number(r.vazn), number(r.ayar), number(r.tedad),
                                   number(r.aya), QString::number(r.bes), QString::number(r.bed), QString::number(r.bag), r.sharh_2};
        for (int col = 0; col < cells.size(); ++col)
            list_k->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
    const int footer = int(c.rows.size());
    list_k->setItem(footer, 0, new QTableWidgetItem(QString::number(c.rows.size())));
    list_k->setItem(footer, 8, new QTableWidgetItem(QString::number(c.sumBes)));
    list_k->setItem(footer, 9, new QTableWidgetItem(QString::number(c.sumBed)));
    // The closing balance comes from the two totals, not from the last row's running balance: 12.5
    // in and 4.25 out give 8.25.
    list_k->setItem(footer, 10, new QTableWidgetItem(QString::number(c.sumBes - c.sumBed)));
}
