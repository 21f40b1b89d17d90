/*
 * Shows a TemplateDesigner in a dialog with a toolbar, a property table, a tree of dataset fields,
 * a canvas of the bands and a rendered first page. The widgets hold no template of their own: user
 * actions call the designer, and refresh then rebuilds the table, canvas and preview from it.
 * Dragged fields travel from the tree to the canvas as dataset and alias text. Closing goes
 * through the designer's closed flag, so a failed save or a cancelled question keeps the dialog
 * open. The designer is held by reference and must outlive the dialog.
 */
#include "reports/TemplateDesignerForm.h"
#include "reports/ReportPainter.h"
#include "reports/TemplateDesigner.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double kPxPerMm = 3.0;
// Has to equal the 4 mm that TemplateDesigner::bandTop adds per band, or captions and hit testing
// drift away from the band positions.
constexpr double kCaptionMm = 4.0;   // the strip above each band with its name
const QString kFieldMime = QStringLiteral("application/x-kavor-field");

// The fields' tree lets a field be dragged onto the canvas.
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // Dataset rows have no parent and give null, so no drag starts from them. A field row
        // sends the values in UserRole, not the shown text, because the tree shows the dataset's
        // name trimmed.
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto *m = new QMimeData;
        m->setData(kFieldMime, (items.first()->parent()->data(0, Qt::UserRole).toString() + QLatin1Char('\n') +
                                items.first()->data(0, Qt::UserRole).toString()).toUtf8());
        return m;
    }
};

}

// The design canvas: the page's printable width, each band under its caption strip, the items
// as boxes. A click selects; a field dropped on a band lands where it was let go.
class DesignCanvas : public QWidget {
public:
    DesignCanvas(TemplateDesigner &d, std::function<void()> changed, QWidget *parent)
        : QWidget(parent), d_(d), changed_(std::move(changed))
    {
        setObjectName(QStringLiteral("canvas"));
        setAcceptDrops(true);
        setFocusPolicy(Qt::StrongFocus);
        setLayoutDirection(Qt::LeftToRight);   // millimetres run from the page's left edge
    }
    void updateSize()
    {
        const PageSetup &p = d_.templ().page;
        const double width = p.paperWidth() - p.margins.left - p.margins.right;
        const int bands = int(d_.templ().bands.size());
        // bandTop of the band count is the height of the whole stack, and 10 mm stay free below
        // it. Bands of 10 and 6 mm give 24 + 10 = 34 mm, which is 104 pixels with the 2 spare
        // ones.
        const double height = d_.bandTop(bands) + 10;
        setFixedSize(int(width * kPxPerMm) + 2, int(height * kPxPerMm) + 2);
        update();
    }
    // The band and the point within it (mm) under a canvas position; band -1 when none.
    std::pair<int, QPointF> hit(const QPointF &px) const
    {
        const double xMm = px.x() / kPxPerMm, yMm = px.y() / kPxPerMm;
        const QList<Band> &bands = d_.templ().bands;
        for (int b = 0; b < bands.size(); ++b) {
            const double top = d_.bandTop(b) + kCaptionMm;
            // The caption strip counts as part of its band and yields y 0. After a first band of
            // 10 mm the second has its top at 14 + 4 = 18, so a point at 15 mm gives y 0 in it and
            // one at 20 gives y 2. The lower edge is excluded, so a point on a boundary belongs to
            // the next band.
            if (yMm >= top - kCaptionMm && yMm < top + bands[b].height)
                return {b, QPointF(xMm, std::max(0.0, yMm - top))};
        }
        return {-1, {}};
    }
    void selectAt(const QPointF &px)
    {
        const auto [b, at] = hit(px);
        int found = -1;
        if (b >= 0) {
            const QList<Item> &items = d_.templ().bands[b].items;
            // Runs backwards because later items are painted over earlier ones, so the topmost box
            // wins. The minimum of 1 mm gives a line of height 0 an area to click.
            for (int i = int(items.size()) - 1; i >= 0 && found < 0; --i)
                if (QRectF(items[i].x, items[i].y, std::max(items[i].width, 1.0), std::max(items[i].height, 1.0)).contains(at))
                    found = i;
        }
        // A click outside the bands passes -1 and so brings up the page's properties.
        d_.select(b, found);
        changed_();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QList<Band> &bands = d_.templ().bands;
        // Leaves out the 2 pixels updateSize added, so the right edge of the frames stays inside
        // the widget.
        const double width = this->width() - 2;
        for (int b = 0; b < bands.size(); ++b) {
            const double top = d_.bandTop(b) * kPxPerMm;
            const QRectF caption(0, top, width, kCaptionMm * kPxPerMm);
            p.fillRect(caption, b == d_.band && d_.item < 0 ? QColor(0xb0, 0xd0, 0xf0) : QColor(0xe4, 0xe4, 0xe4));
            p.setPen(Qt::black);
            p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
                       bands[b].name + QStringLiteral(" (") + bandKindName(bands[b].kind) +
                           (bands[b].dataset.isEmpty() ? QString() : QStringLiteral(": ") + bands[b].dataset) + QLatin1Char(')'));
            const QRectF body(0, caption.bottom(), width, bands[b].height * kPxPerMm);
            p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DashLine));
            p.drawRect(body);
            for (int i = 0; i < bands[b].items.size(); ++i) {
                const Item &it = bands[b].items[i];
                // At least 2 pixels each way keep a line of height 0 visible.
                const QRectF box(it.x * kPxPerMm, body.top() + it.y * kPxPerMm, std::max(it.width * kPxPerMm, 2.0),
                                 std::max(it.height * kPxPerMm, 2.0));
                const bool chosen = b == d_.band && i == d_.item;
                p.setPen(QPen(chosen ? QColor(0x20, 0x60, 0xd0) : QColor(0x60, 0x60, 0x60), chosen ? 2 : 1));
                p.drawRect(box);
                QFont f = font();
                // Drawn at four fifths of the font size but not below 6 points: 10 becomes 8,
                // while 7 would be 5.6 and becomes 6.
                f.setPointSizeF(std::max(6.0, it.font.size * 0.8));
                f.setBold(it.font.bold);
                p.setFont(f);
                p.setPen(Qt::black);
                const Qt::Alignment align = it.align == HAlign::Left ? Qt::AlignLeft : it.align == HAlign::Center ? Qt::AlignHCenter : Qt::AlignRight;
                QTextOption o(align | Qt::AlignVCenter);
                o.setTextDirection(Qt::RightToLeft);
                p.drawText(box.adjusted(2, 0, -2, 0), it.kind == ItemKind::Text || it.kind == ItemKind::Barcode ? it.text : it.name, o);
            }
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        setFocus();
        selectAt(event->position());
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Entry is accepted on the format alone; dragMoveEvent then decides by position whether a
        // band lies below.
        if (event->mimeData()->hasFormat(kFieldMime))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (event->mimeData()->hasFormat(kFieldMime) && hit(event->position()).first >= 0)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent *event) override
    {
        const auto [b, at] = hit(event->position());
        const QStringList parts = QString::fromUtf8(event->mimeData()->data(kFieldMime)).split(QLatin1Char('\n'));
        if (b < 0 || parts.size() != 2)
            return;
        // dropField adds to the selected band, so the band under the pointer has to be selected
        // first.
        d_.select(b);
        d_.dropField(parts[0], parts[1], at.x(), at.y());
        event->acceptProposedAction();
        changed_();
    }

private:
    TemplateDesigner &d_;
    std::function<void()> changed_;
};

// The designer's offered datasets must be filled in beforehand, because the tree is built once
// here and refresh does not rebuild it.
TemplateDesignerForm::TemplateDesignerForm(TemplateDesigner &designer, QWidget *parent)
    : QDialog(parent), d_(designer)
{
    setObjectName(QStringLiteral("TemplateDesigner"));
    setWindowTitle(QStringLiteral("طراحي گزارش"));
    setLayoutDirection(Qt::RightToLeft);

    auto *bar = new QHBoxLayout;
    bandKinds = new QComboBox(this);
    bandKinds->setObjectName(QStringLiteral("bandKinds"));
    const QList<std::pair<BandKind, QString>> kinds{
        {BandKind::Title, QStringLiteral("عنوان گزارش")},    {BandKind::PageHeader, QStringLiteral("سر صفحه")},
        {BandKind::ColumnHeader, QStringLiteral("سر ستون")}, {BandKind::GroupHeader, QStringLiteral("سر گروه")},
        {BandKind::MasterData, QStringLiteral("داده اصلي")}, {BandKind::DetailData, QStringLiteral("داده جزء")},
        {BandKind::GroupFooter, QStringLiteral("پاي گروه")}, {BandKind::Summary, QStringLiteral("جمع گزارش")},
        {BandKind::PageFooter, QStringLiteral("پاي صفحه")}};
    for (const auto &[kind, caption] : kinds)
        bandKinds->addItem(caption, int(kind));
    // Index 4 in the list above is MasterData; reordering the list needs a new index here.
    bandKinds->setCurrentIndex(4);
    // Wires one toolbar button: the step runs, the view is rebuilt, and the dialog closes if the
    // step raised closed. The step is captured by value because this helper ends with the
    // constructor while the connection lives on.
    auto button = [&](const QString &name, const QString &caption, std::function<void()> step) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Otherwise Enter in the dialog could press one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, step] {
            step();
            refresh();
            closeIfDone();
        });
        bar->addWidget(b);
        return b;
    };
    bar->addWidget(bandKinds);
    button(QStringLiteral("addBand"), QStringLiteral("باند جديد"), [this] { d_.addBand(BandKind(bandKinds->currentData().toInt())); });
    button(QStringLiteral("addText"), QStringLiteral("متن"), [this] { d_.addItem(ItemKind::Text, 0, 0); });
    button(QStringLiteral("addLine"), QStringLiteral("خط"), [this] { d_.addItem(ItemKind::Line, 0, 0); });
    button(QStringLiteral("addRect"), QStringLiteral("کادر"), [this] { d_.addItem(ItemKind::Rect, 0, 0); });
    button(QStringLiteral("addPicture"), QStringLiteral("تصوير"), [this] { d_.addItem(ItemKind::Picture, 0, 0); });
    button(QStringLiteral("addBarcode"), QStringLiteral("بارکد"), [this] { d_.addItem(ItemKind::Barcode, 0, 0); });
    button(QStringLiteral("remove"), QStringLiteral("حذف Del"), [this] { d_.item >= 0 ? d_.removeItem() : d_.removeBand(); });
    button(QStringLiteral("page"), QStringLiteral("تنظيم صفحه"), [this] { d_.select(-1); });
    bar->addStretch();
    button(QStringLiteral("save"), QStringLiteral("F2 ذخيره"), [this] { d_.save(); });
    button(QStringLiteral("exit"), QStringLiteral("Esc خروج"), [this] { d_.closeClick(); });

    canvas = new DesignCanvas(d_, [this] { refresh(); }, this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(canvas);
    scroll->setBackgroundRole(QPalette::Dark);

    properties = new QTableWidget(0, 2, this);
    properties->setObjectName(QStringLiteral("properties"));
    properties->setHorizontalHeaderLabels({QStringLiteral("خاصيت"), QStringLiteral("مقدار")});
    properties->horizontalHeader()->setStretchLastSection(true);
    properties->verticalHeader()->hide();
    connect(properties, &QTableWidget::cellChanged, this, &TemplateDesignerForm::propertyEdited);

    fields = new FieldTree(this);
    fields->setObjectName(QStringLiteral("fields"));
    fields->setHeaderLabel(QStringLiteral("جدولها و فيلدها"));
    fields->setDragEnabled(true);
    for (const DatasetDecl &ds : d_.offered) {
        // The caption is trimmed for display while UserRole keeps the exact dataset name, which
        // dropField needs to find it. Fields without an alias go by their field name.
        auto *top = new QTreeWidgetItem(fields, {ds.name.trimmed()});
        top->setData(0, Qt::UserRole, ds.name);
        for (const FieldAlias &a : ds.aliases) {
            auto *f = new QTreeWidgetItem(top, {a.alias.isEmpty() ? a.field : a.alias});
            f->setData(0, Qt::UserRole, a.alias.isEmpty() ? a.field : a.alias);
        }
    }
    fields->expandAll();
    connect(fields, &QTreeWidget::itemDoubleClicked, this, &TemplateDesignerForm::fieldActivated);

    previewPage = new QLabel(this);
    previewPage->setObjectName(QStringLiteral("preview"));
    previewPage->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *previewScroll = new QScrollArea(this);
    previewScroll->setWidget(previewPage);
    previewScroll->setWidgetResizable(true);

    auto *side = new QSplitter(Qt::Vertical, this);
    side->addWidget(properties);
    side->addWidget(fields);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(side);
    split->addWidget(scroll);
    split->addWidget(previewScroll);
    split->setSizes({280, 560, 420});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    resize(1300, 700);
    refresh();
}

void TemplateDesignerForm::refresh()
{
    canvas->updateSize();
    fillProperties();
    if (d_.preview() && d_.prepared().pageCount() > 0) {
        previewPage->setPixmap(QPixmap::fromImage(renderPage(d_.prepared(), 0, 50)));
    } else {
        previewPage->setPixmap({});
        previewPage->setText(d_.previewMessage);
    }
}

void TemplateDesignerForm::fillProperties()
{
    // setItem emits cellChanged. Without the flag each filled value would be taken for an edit,
    // written back to the designer and followed by another queued refresh, without end.
    filling_ = true;
    const QStringList names = d_.propertyNames();
    properties->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        auto *name = new QTableWidgetItem(names[r]);
        name->setFlags(Qt::ItemIsEnabled);
        properties->setItem(r, 0, name);
        properties->setItem(r, 1, new QTableWidgetItem(d_.property(names[r])));
    }
    filling_ = false;
}

// Applies an edit in the value column. The refresh is queued since fillProperties replaces the
// table's items, and the table is still busy with the edited one while this signal is handled.
void TemplateDesignerForm::propertyEdited(int row, int column)
{
    if (filling_ || column != 1)
        return;
    const QString name = properties->item(row, 0)->text();
    d_.setProperty(name, properties->item(row, 1)->text());
    // A refused value goes back to the one in force.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void TemplateDesignerForm::fieldActivated()
{
    QTreeWidgetItem *f = fields->currentItem();
    // Dataset rows have no parent and are ignored. A field goes to the top left of the selected
    // band, and nothing is added when no band is selected.
    if (!f || !f->parent())
        return;
    d_.dropField(f->parent()->data(0, Qt::UserRole).toString(), f->data(0, Qt::UserRole).toString(), 0, 0);
    refresh();
}

void TemplateDesignerForm::closeIfDone()
{
    // accept is called whether the changes were saved or discarded, so the dialog's result does
    // not tell which.
    if (d_.closed)
        accept();
}

void TemplateDesignerForm::keyPressEvent(QKeyEvent *event)
{
    // Delete pressed while working in the property table must not remove the selected item or
    // band.
    const bool inGrid = properties->hasFocus() || properties->isPersistentEditorOpen(properties->currentItem());
    switch (event->key()) {
    case Qt::Key_F2:
        d_.save();
        refresh();
        return;
    case Qt::Key_Escape:
        // Handled here without passing the key on, so that QDialog's own Escape handling does not
        // call reject and ask a second time.
        d_.closeClick();
        closeIfDone();
        return;
    case Qt::Key_Delete:
        if (!inGrid) {
            d_.item >= 0 ? d_.removeItem() : d_.removeBand();
            refresh();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (canvas->hasFocus() && d_.item >= 0) {
            // Arrows move the selected item by a millimetre.
            const QString axis = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ? QStringLiteral("x") : QStringLiteral("y");
            const double by = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up ? -1 : 1;
            // Stops at 0, since setProperty refuses negative values: from 0.4 a step left gives 0
            // instead of a refused -0.6.
            d_.setProperty(axis, QString::number(std::max(0.0, d_.property(axis).toDouble() + by)));
            refresh();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Reached for example through the window's close button. QDialog::reject is not called, since it
// would hide the dialog even when the user chose to stay.
void TemplateDesignerForm::reject()
{
    d_.closeClick();
    closeIfDone();
}

}
