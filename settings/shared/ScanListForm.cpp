/*
 * Builds the windows of the attachment list and of what it opens, and connects them to their
 * controllers. In the two bound forms, build ties widgets to controller members, afterRefresh_
 * brings the view in line with the controller's state, and onShow_ does the first filling. The
 * large picture and the source list are plain dialogs with their own layouts. Pictures in both the
 * attachment form and the large view go through paintScanPicture, which scales from the full image
 * each time, so repeated resizing does not wear the picture down.
 */
#include "settings/shared/ScanListForm.h"

#include "core/ui/FormRegistry.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ModalHook.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Paths read left to right inside the right-to-left grid, so their slashes stay in place.
class ScanPathDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the index, so the changes must come after it.
        // AlignAbsolute keeps left meaning left; without it the alignment is mirrored in a
        // right-to-left layout.
        QStyledItemDelegate::initStyleOption(option, index);
        option->direction = Qt::LeftToRight;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute;
    }
};

// A picture drawn into its label: stretched to the label, or at its own size.
void paintScanPicture(QLabel *label, const QImage &image, const QSize &room, bool stretched)
{
    // An empty pixmap removes the picture shown before.
    if (image.isNull()) {
        label->setPixmap({});
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    // The picture fits inside the room with its proportions kept: 2000 x 1000 in a room of 700 x
    // 300 becomes 600 x 300. Small pictures are enlarged in the same way.
    label->setPixmap(stretched ? pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation) : pixmap);
}

}

TScan_List_FRMForm::TScan_List_FRMForm(TScan_List_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TScan_List_FRM;
    setObjectName(QStringLiteral("Scan_List_FRM"));
    setWindowTitle(c.caption.isEmpty() ? QStringLiteral("اسکن عکس") : c.caption);
    resize(760, 460);
    grid = makeListGrid(this, &c.rows);
    sortByTitles(*grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Column 4 is the file path, as in the controller's list of titles. The view does not own its
    // delegate, so the grid is given as its parent to delete it.
    grid->setItemDelegateForColumn(4, new ScanPathDelegate(grid));
    build({
        widget("grid", grid).tall(1),
        button("BitBtn1", QStringLiteral("F2 جديد"), &C::newClick).key(Qt::Key_F2).bar(),
        button("BitBtn2", QStringLiteral("F4 اصلاح"), &C::editClick).key(Qt::Key_F4).bar(),
        button("BitBtn3", QStringLiteral("F5 حذف"), &C::deleteClick).key(Qt::Key_F5).bar(),
        button("Show_BTN", QStringLiteral("نمايش عکس"), &C::showClick).bar(),
        button("Scan_BTN", QStringLiteral("اسکن"), &C::scanClick).bar(),
        button("Exit_BTN", QStringLiteral("Esc خروج"), [this](C &) { reject(); }).bar(),
    });
    // Connected after the grid has its model, because setting a model gives a view a new selection
    // model. Changes that arrive while the form is busy are ignored, so they do not overwrite the
    // controller's row; an index without a row would set it to -1.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.setCurrentRow(at.row());
    });
    // A double click does the same as the show button.
    connect(grid, &QTableView::doubleClicked, this, step(&C::showClick));
    // The caption is set again because open can point a list that already exists at another
    // record. The controller's row then becomes the grid's current cell, if it lies within the
    // rows.
    afterRefresh_ << [this] {
        setWindowTitle(controller.caption.isEmpty() ? QStringLiteral("اسکن عکس") : controller.caption);
        grid->resizeColumnsToContents();
        if (controller.row >= 0 && controller.row < controller.rowCount())
            grid->setCurrentIndex(controller.rows.index(controller.row, 0));
    };
    // The rows are read when the window is shown, not when it is built.
    onShow_ = [this] { controller.FormShow(); };
}

TScan_Get_FRMForm::TScan_Get_FRMForm(TScan_Get_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TScan_Get_FRM;
    using namespace bound;
    setObjectName(QStringLiteral("Scan_Get_FRM"));
    setWindowTitle(QStringLiteral("نمايش عکس"));
    resize(720, 560);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    area = new QScrollArea;
    // The scroll area takes ownership of the label.
    area->setWidget(Image1);
    area->setWidgetResizable(true);
    area->setMinimumHeight(300);
    // The file buttons use lambdas because choosing a path needs a dialog of this form; the
    // controller receives just the path. A cancelled dialog gives an empty path and changes
    // nothing.
    build({
        widget("area", area).span(4).tall(1),
        edit("date", &C::date, 10).caption(QStringLiteral("تاريخ")),
        combo("sanadName", &C::sanadName).items(&C::names).flags(Editable | Highlight)
            .caption(QStringLiteral("نام سند")).pick(&C::namePick).exit(&C::sanadNameExit),
        button("AddName_BTN", QStringLiteral("+"), &C::addNameClick).beside("sanadName").flags(NoFocus),
        edit("comment", &C::comment, 50).caption(QStringLiteral("توضيحات")).span(3),
        button("Pic_BTN", QStringLiteral("انتخاب عکس"), [this](C &c) {
            const QString path = choose(QStringLiteral("Bitmaps (*.bmp);;jpg1(*.jpg);;png(*.png)"), false);
            if (!path.isEmpty())
                c.pictureChosen(path);
        }).bar(),
        button("File_BTN", QStringLiteral("انتخاب فایل"), [this](C &c) {
            const QString path = choose(QStringLiteral("Pdf (*.pdf);;exel(*.XLS *.xls);;DOC(*.DOC *.doc);;DOCX(*.DOCX *.docx);;"
                                                       "XLSX(*.XLSX *.xlsx)"), false);
            if (!path.isEmpty())
                c.fileChosen(path);
        }).bar(),
        button("Clear_BTN", QStringLiteral("پاک "), &C::clearPicture).bar(),
        button("SavePic_BTN", QStringLiteral("ذخيره عکس"), [this](C &c) {
            // With no picture there is nothing to write, so no dialog is opened.
            if (c.picture.isNull())
                return;
            const QString path = choose(QStringLiteral("bmp file (*.bmp);;jpg file (*.jpg)"), true);
            if (!path.isEmpty())
                c.savePicture(path);
        }).bar(),
        button("Full_BTN", QStringLiteral("تمام صفحه"), &C::fullScreen).bar(),
        button("Save_BTN", QStringLiteral("F2 ثبت "), &C::Save).key(Qt::Key_F2).bar(),
        button("Exit_BTN", QStringLiteral("خروج"), [this](C &) { reject(); }).bar(),
    });
    // The picture is drawn both after a refresh and on showing, since its scaling depends on the
    // viewport's size at that moment.
    afterRefresh_ << [this] { showPicture(); };
    onShow_ = [this] { showPicture(); };
}

void TScan_Get_FRMForm::showPicture()
{
    // While stretched, the scroll area sizes the label to its viewport. At the picture's own size
    // that is switched off, and adjustSize gives the label the pixmap's size, so that the area can
    // scroll over it.
    area->setWidgetResizable(controller.stretched);
    paintScanPicture(Image1, controller.picture, area->viewport()->size(), controller.stretched);
    if (!controller.stretched)
        Image1->adjustSize();
}

void TScan_Get_FRMForm::resizeEvent(QResizeEvent *event)
{
    TBoundForm::resizeEvent(event);
    // The scaled pixmap was made for the old size and has to be made anew.
    showPicture();
}

QString TScan_Get_FRMForm::choose(const QString &filter, bool save)
{
    QFileDialog dialog(this);
    // The two uses get different object names, so that whoever handles the modal dialog can tell
    // them apart.
    dialog.setObjectName(save ? QStringLiteral("SavePictureDialog") : QStringLiteral("OpenPictureDialog"));
    // Keeps the dialog a Qt widget instead of the platform's own window.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(filter);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without a suffix gets this one; a typed "photo.jpg" stays as it is and
        // makes savePicture write a JPEG.
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
    } else {
        // Exactly one file that exists can be picked.
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (runModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// The image is copied into the form, which is cheap because QImage shares its pixels until one
// copy is changed.
Tshow_pic_big_frm::Tshow_pic_big_frm(ScanPicture &picture, QWidget *parent) : TFirstForm(parent), image_(picture.image)
{
    setObjectName(QStringLiteral("show_pic_big_frm"));
    setWindowTitle(picture.path);
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // A label asks for at least the size of its pixmap. The tiny minimum and the ignored size
    // policy lift that, so the window can be made smaller than the picture it shows.
    Image1->setMinimumSize(1, 1);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(Image1, 1);
    auto *exit = new QPushButton(QStringLiteral("خروج"));
    exit->setObjectName(QStringLiteral("Exit_BTN"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(exit, 0, Qt::AlignLeading);
}

void Tshow_pic_big_frm::resizeEvent(QResizeEvent *event)
{
    TFirstForm::resizeEvent(event);
    // The constructor sets no pixmap; the first resize event, which comes with showing the window,
    // draws it.
    paintScanPicture(Image1, image_, Image1->size(), true);
}

TScanSourceChoiceForm::TScanSourceChoiceForm(ScanSourceChoice &choice, QWidget *parent) : TFirstForm(parent)
{
    setObjectName(QStringLiteral("ScanSourceChoice"));
    setWindowTitle(QStringLiteral("انتخاب اسکنر"));
    auto *layout = new QVBoxLayout(this);
    list = new QListWidget;
    list->setObjectName(QStringLiteral("list"));
    // A source with a blank title is listed under its name. Items are added in the order of
    // sources, so a list row serves as an index into it.
    for (const Scanner::Source &s : choice.sources)
        list->addItem(s.title.trimmed().isEmpty() ? s.name : s.title);
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto *box = new QDialogButtonBox;
    box->addButton(QStringLiteral("انتخاب"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("انصراف"), QDialogButtonBox::RejectRole);
    layout->addWidget(box);
    // The choice is captured by reference and must outlive the dialog. The row is written before
    // accept closes the window; cancelling leaves chosen as it was.
    connect(box, &QDialogButtonBox::accepted, this, [this, &choice] {
        choice.chosen = list->currentRow();
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating an entry emits the box's own accepted signal, so it takes the same path as the
    // select button.
    connect(list, &QListWidget::itemActivated, box, &QDialogButtonBox::accepted);
}

void registerScanViews()
{
    // These names must equal the ones the list passes to openSub.
    FormRegistry::registerView<TScan_Get_FRM, TScan_Get_FRMForm>(QStringLiteral("TScan_Get_FRM"));
    FormRegistry::registerView<ScanPicture, Tshow_pic_big_frm>(QStringLiteral("Tshow_pic_big_frm"));
    FormRegistry::registerView<ScanSourceChoice, TScanSourceChoiceForm>(QStringLiteral("TScanSourceChoice"));
}
