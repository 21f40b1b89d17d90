/*
 * Shows the price levels in a three-column grid whose last column can be edited. FormShow has the
 * controller read its rows and copies them into the grid; a finished edit comes back through
 * itemChanged and is posted at once, so there is no save button. Grid row r stands for
 * controller.rows[r], which holds as long as the grid is not sorted.
 */
#include "settings/shared/LevelNamesForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// The chosen name takes what its column holds.
class NameEditor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setMaxLength(50);
        return w;
    }
};

}

TfrmLevelNamesForm::TfrmLevelNamesForm(TfrmLevelNames &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TfrmLevelNames;
    setObjectName(QStringLiteral("frmLevelNames"));
    setWindowTitle(QStringLiteral("تغییر نام قیمت سطوح "));
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("شماره"), QStringLiteral("نام اصلی"), QStringLiteral("نام انتخابی")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->setItemDelegateForColumn(2, new NameEditor(grid_));
    build({
        widget(grid_->objectName(), grid_).tall(1),
        button("close_BTN", QStringLiteral("خروج  Esc"), &C::close_BTNClick).bar(),
    });
    keepEnter(grid_);
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        // Filling the grid also emits itemChanged; without this test each loaded chosen name would
        // be written back to the database.
        if (filling_ || it->column() != 2)
            return;
        const int row = it->row();
        const QString name = it->text();
        act([this, row, name] { controller.post(row, name); });
    });
    resize(460, 260);
}

void TfrmLevelNamesForm::FormShow()
{
    controller.FormShow();
    TBoundForm::FormShow();
    fill();
    // With the chosen name of the first row current, typing starts the edit at once, as the
    // AnyKeyPressed trigger allows.
    if (grid_->rowCount() > 0)
        grid_->setCurrentCell(0, 2);
    grid_->setFocus();
}

void TfrmLevelNamesForm::fill()
{
    filling_ = true;
    grid_->setRowCount(int(controller.rows.size()));
    for (int r = 0; r < controller.rows.size(); ++r) {
        const TfrmLevelNames::Level &l = controller.rows[r];
        const QStringList cells{QString::number(l.id), l.baseName, l.chosenName};
        for (int c = 0; c < 3; ++c) {
            auto *it = new QTableWidgetItem(cells[c]);
            // The number and base name lack ItemIsEditable, so the grid opens no editor on them.
            if (c < 2) {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                it->setTextAlignment(Qt::AlignCenter);
            }
            grid_->setItem(r, c, it);
        }
    }
    filling_ = false;
}

bool TfrmLevelNamesForm::eventFilter(QObject *watched, QEvent *event)
{
    // The form's own key handling is left out: a cell being edited takes Enter and Esc.
    if (event->type() == QEvent::KeyPress)
        return false;
    return TBoundForm::eventFilter(watched, event);
}

// Reached when the grid has not used the key itself: Esc in an open cell editor cancels the edit,
// and the next Esc closes the form.
void TfrmLevelNamesForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        act(&TfrmLevelNames::close_BTNClick);
        return;
    }
    TBoundForm::keyPressEvent(event);
}
