/*
 * Extends a table's header with a line edit under each title and tells its listeners when the
 * texts change. The header makes the boxes anew when the column count changes and moves them on
 * each resize, move or scroll. It filters no rows itself: a listener to applied() reads texts()
 * and tests its rows with GridFilter::keeps.
 */
#include "core/ui/GridFilter.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace {
// The boxes' height below the titles.
int boxHeight(const QWidget *header) { return header->fontMetrics().height() + 8; }
}

TFilterHeader::TFilterHeader(QTableView *grid) : QHeaderView(Qt::Horizontal, grid)
{
    // The grid's name is copied here and again for each box, so it must be set before install.
    setObjectName(grid->objectName() + QStringLiteral("_filterRow"));
    // A header made by hand is not clickable, and without this sectionClicked would not come for
    // sorting by title.
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { makeBoxes(); });
    connect(this, &QHeaderView::sectionResized, this, [this] { placeBoxes(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { placeBoxes(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { placeBoxes(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeBoxes(); });
}

QSize TFilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The same boxHeight is taken off in paintSection and placeBoxes, so the three must stay in
    // step or titles and boxes overlap.
    s.setHeight(s.height() + boxHeight(this));
    return s;
}

void TFilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The title above its box.
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -boxHeight(this)), logicalIndex);
}

void TFilterHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    placeBoxes();
}

void TFilterHeader::makeBoxes()
{
    // Another set of columns: the boxes start empty.
    qDeleteAll(boxes_);
    boxes_.clear();
    applied_.clear();
    for (int c = 0; c < count(); ++c) {
        auto *box = new QLineEdit(this);
        box->setObjectName(parentWidget()->objectName() + QStringLiteral("_filter") + QString::number(c));
        box->setFrame(true);
        connect(box, &QLineEdit::editingFinished, this, [this] {
            // Enter and the later loss of focus both finish editing; the comparison lets only the
            // first report a change. The texts are recorded before the signal, so a listener that
            // moves the focus does not set it off again.
            if (texts() != applied_) {
                applied_ = texts();
                emit applied();
            }
        });
        boxes_ << box;
        applied_ << QString();
        // A child added to a parent already on screen stays hidden until it is shown.
        box->show();
    }
    placeBoxes();
}

void TFilterHeader::placeBoxes()
{
    const int h = boxHeight(this);
    for (int c = 0; c < boxes_.size(); ++c) {
        QLineEdit *box = boxes_.at(c);
        if (isSectionHidden(c) || sectionSize(c) <= 0) {
            box->hide();
            continue;
        }
        // Viewport positions are those of the sections as drawn, right to left included.
        box->setGeometry(sectionViewportPosition(c) + 1, height() - h, sectionSize(c) - 2, h - 1);
        box->show();
    }
}

QStringList TFilterHeader::texts() const
{
    QStringList out;
    for (const QLineEdit *box : boxes_)
        out << box->text();
    return out;
}

// Null for a column outside the boxes.
QLineEdit *TFilterHeader::box(int column) const { return boxes_.value(column); }

void TFilterHeader::clear()
{
    for (QLineEdit *box : std::as_const(boxes_))
        box->clear();
    // Recorded without emitting applied(), so the caller refreshes the rows itself.
    applied_ = texts();
}

namespace GridFilter {

TFilterHeader *install(QTableView *grid)
{
    auto *header = new TFilterHeader(grid);
    // The grid deletes its previous header here, so settings and connections made on that one are
    // lost.
    grid->setHorizontalHeader(header);
    return header;
}

bool keeps(const QStringList &filters, const std::function<QString(int)> &cell)
{
    for (int c = 0; c < filters.size(); ++c) {
        // Spaces around the wanted text are ignored, and a blank box asks nothing, so its cell is
        // not even read.
        const QString wanted = filters.at(c).trimmed();
        if (!wanted.isEmpty() && !cell(c).contains(wanted, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

}
