/*
 * Shows a prepared report one page at a time and offers printing, export and mailing from the same
 * window. Toolbar actions and keys change page_ or zoom_ through setPage() and setZoom(), which
 * clamp the value and call refresh(). That pushes both to the page widget and updates the page
 * label and the paging buttons. The report is held by reference and must outlive the window.
 * Exports go through a replaceable file name question, while mailing writes a temporary PDF first.
 */
#include "reports/frmReportPreview.h"
#include "reports/Report.h"
#include "reports/ReportMail.h"
#include "reports/ReportPainter.h"
#include "reports/frmMailReport.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "core/ui/PlaceShortcuts.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

// The current page, drawn at the zoom; the drawing is kept until the page or the zoom changes.
class PageView : public QWidget {
public:
    // Keeps a reference to the report, not a copy, so the report has to live as long as this
    // widget.
    explicit PageView(const PreparedReport &r, QWidget *parent) : QWidget(parent), report_(r)
    {
        setLayoutDirection(Qt::LeftToRight);   // a page is drawn as printed, never mirrored
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
    }

    // Dropping the cached image here makes the next paint draw the page anew. The widget is the
    // page plus a 12 pixel margin on both sides: a page 210 mm wide at 4 pixels per mm gives 840 +
    // 24 = 864 pixels.
    void show(int page, double pixelsPerMm)
    {
        page_ = page;
        pixelsPerMm_ = pixelsPerMm;
        cache_ = QImage();
        if (page_ >= 0 && page_ < report_.pageCount()) {
            const Page &p = report_.pages[page_];
            setFixedSize(int(p.width * pixelsPerMm_) + 2 * kGap, int(p.height * pixelsPerMm_) + 2 * kGap);
        } else {
            setFixedSize(200, 200);
        }
        // Needed when the next page has the same size, because an unchanged fixed size causes no
        // repaint by itself.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (page_ < 0 || page_ >= report_.pageCount())
            return;
        const Page &pg = report_.pages[page_];
        const QSize size(int(pg.width * pixelsPerMm_), int(pg.height * pixelsPerMm_));
        // The sizes are compared in device pixels, so a change of the screen's pixel ratio also
        // redraws the page, as does the null image left by show().
        if (cache_.size() != size * devicePixelRatioF()) {
            cache_ = QImage(size * devicePixelRatioF(), QImage::Format_RGB32);
            // With the ratio set, the painter works in logical units, which is why the page
            // rectangle below uses the unscaled size.
            cache_.setDevicePixelRatio(devicePixelRatioF());
            cache_.fill(Qt::white);
            QPainter ip(&cache_);
            drawPage(ip, report_, page_, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        // The shadow is drawn first and 3 pixels off, so the page covers all of it but a strip at
        // the right and bottom.
        p.fillRect(QRect(QPoint(kGap + 3, kGap + 3), size), QColor(0, 0, 0, 80));
        p.drawImage(QPoint(kGap, kGap), cache_);
    }

private:
    static constexpr int kGap = 12;
    const PreparedReport &report_;
    int page_ = 0;
    double pixelsPerMm_ = 4;
    QImage cache_;
};

TfrmReportPreview::TfrmReportPreview(Report &report, QWidget *parent) : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("پيش نمايش گزارش"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    toolBar = new QToolBar(this);
    actPrint = toolBar->addAction(QStringLiteral("چاپ"));
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PlaceShortcuts::follow(actPrint, this);
    auto *exportButton = new QToolButton(toolBar);
    exportButton->setText(QStringLiteral("ذخيره به صورت"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportMenu = new QMenu(exportButton);
    for (const ExportFormat &f : exportFormats()) {
        QAction *a = exportMenu->addAction(f.caption);
        a->setData(f.key);
        // The key is captured by value because the loop variable is gone when the action fires.
        connect(a, &QAction::triggered, this, [this, key = f.key] { exportChosen(key); });
    }
    exportButton->setMenu(exportMenu);
    toolBar->addWidget(exportButton);
    actMail = toolBar->addAction(QStringLiteral("ارسال با ايميل"));
    toolBar->addSeparator();
    actZoomIn = toolBar->addAction(QStringLiteral("بزرگنمايي"));
    actZoomOut = toolBar->addAction(QStringLiteral("کوچک نمايي"));
    zoomBox = new QComboBox(toolBar);
    // Negative data marks the two fitting choices; positive data is a percentage.
    zoomBox->addItem(QStringLiteral("عرض صفحه"), -1);
    zoomBox->addItem(QStringLiteral("کل صفحه"), -2);
    for (int z : {50, 75, 100, 150, 200})
        zoomBox->addItem(QString::number(z) + QLatin1Char('%'), z);
    zoomBox->setCurrentIndex(zoomBox->findData(100));
    toolBar->addWidget(zoomBox);
    toolBar->addSeparator();
    actFirst = toolBar->addAction(QStringLiteral("اولين صفحه"));
    actPrior = toolBar->addAction(QStringLiteral("صفحه قبل"));
    pageLabel = new QLabel(toolBar);
    toolBar->addWidget(pageLabel);
    actNext = toolBar->addAction(QStringLiteral("صفحه بعد"));
    actLast = toolBar->addAction(QStringLiteral("آخرين صفحه"));
    toolBar->addSeparator();
    actClose = toolBar->addAction(QStringLiteral("Esc خروج"));

    scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(report_.prepared(), scroll);
    scroll->setWidget(view_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(scroll, 1);

    connect(actPrint, &QAction::triggered, this, [this] { report_.print(true, QString(), this); });
    connect(actMail, &QAction::triggered, this, &TfrmReportPreview::mailReport);
    connect(actZoomIn, &QAction::triggered, this, [this] { setZoom(zoom_ * 1.25); });
    connect(actZoomOut, &QAction::triggered, this, [this] { setZoom(zoom_ / 1.25); });
    // activated comes only from the user's choice, so setZoom() can move the box to another entry
    // without running this again.
    connect(zoomBox, &QComboBox::activated, this, [this](int i) {
        const int z = zoomBox->itemData(i).toInt();
        if (z == -1)
            zoomToWidth();
        else if (z == -2)
            zoomToPage();
        else
            setZoom(z / 100.0);
    });
    connect(actFirst, &QAction::triggered, this, [this] { setPage(0); });
    connect(actPrior, &QAction::triggered, this, [this] { setPage(page_ - 1); });
    connect(actNext, &QAction::triggered, this, [this] { setPage(page_ + 1); });
    connect(actLast, &QAction::triggered, this, [this] { setPage(pageCount() - 1); });
    connect(actClose, &QAction::triggered, this, &QDialog::accept);

    // The default answer to the file name question; it can be replaced from outside. An unnamed
    // report is offered as "report" plus the format's suffix.
    askFileName = [this](const ExportFormat &f) {
        const QString base = report_.prepared().name.isEmpty() ? QStringLiteral("report") : report_.prepared().name;
        return QFileDialog::getSaveFileName(this, QStringLiteral("ذخيره گزارش"), base + f.suffix,
                                            f.caption + QStringLiteral(" (*") + f.suffix + QLatin1Char(')'));
    };
    refresh();
}

TfrmReportPreview::~TfrmReportPreview() = default;

int TfrmReportPreview::pageCount() const { return report_.prepared().pageCount(); }

QString TfrmReportPreview::pageText() const
{
    return QStringLiteral("صفحه %1 از %2").arg(pageCount() ? page_ + 1 : 0).arg(pageCount());
}

// The limits stop repeated zooming from running away: 7.5 zoomed in gives 9.375 and is kept at
// 8.0.
void TfrmReportPreview::setZoom(double zoom)
{
    zoom_ = qBound(0.1, zoom, 8.0);
    const int percent = qRound(zoom_ * 100);
    const int i = zoomBox->findData(percent);
    if (i >= 0)
        zoomBox->setCurrentIndex(i);
    else
        zoomBox->setEditText(QString::number(percent) + QLatin1Char('%'));
    refresh();
}

// The 30 pixels cover the view's two 12 pixel margins and leave 6 spare. At 96 dpi a page 210 mm
// wide takes about 794 pixels at zoom 1.0, so a viewport of 430 pixels gives 400 / 794, about 0.5.
void TfrmReportPreview::zoomToWidth()
{
    if (!pageCount())
        return;
    const double mm = report_.prepared().pages[page_].width;
    setZoom((scroll->viewport()->width() - 30) / (mm * logicalDpiX() / 25.4));
}

void TfrmReportPreview::zoomToPage()
{
    if (!pageCount())
        return;
    const Page &p = report_.prepared().pages[page_];
    const double byWidth = (scroll->viewport()->width() - 30) / (p.width * logicalDpiX() / 25.4);
    const double byHeight = (scroll->viewport()->height() - 30) / (p.height * logicalDpiY() / 25.4);
    // The smaller ratio is taken so that the page fits in both directions.
    setZoom(qMin(byWidth, byHeight));
}

// Callers may pass an index outside the report, such as page_ - 1 on the first page; it is clamped
// to the nearest page. An empty report leaves page_ at its old value.
void TfrmReportPreview::setPage(int index)
{
    if (!pageCount())
        return;
    page_ = qBound(0, index, pageCount() - 1);
    refresh();
}

// Zoom 1.0 at 96 dpi is 96 / 25.4, about 3.78 pixels per mm. With no pages, page_ is 0 and 0 + 1 <
// 0 fails, so all four paging actions are disabled.
void TfrmReportPreview::refresh()
{
    view_->show(page_, zoom_ * logicalDpiX() / 25.4);
    pageLabel->setText(pageText());
    actFirst->setEnabled(page_ > 0);
    actPrior->setEnabled(page_ > 0);
    actNext->setEnabled(page_ + 1 < pageCount());
    actLast->setEnabled(page_ + 1 < pageCount());
}

bool TfrmReportPreview::exportTo(const QString &key, const QString &path)
{
    QString error;
    if (exportReport(report_.prepared(), key, path, &error))
        return true;
    // The technical reason goes to the report's log; the user's message names only the path.
    report_.log(QStringLiteral("export %1 to %2: %3").arg(key, path, error));
    FarsiShowMessage(QStringLiteral("کاربر گرامي ذخيره فايل \"%1\" انجام نشد").arg(path), mtError);
    return false;
}

void TfrmReportPreview::exportChosen(const QString &key)
{
    const ExportFormat *f = findExportFormat(key);
    if (!f || !askFileName)
        return;
    QString path = askFileName(*f);
    if (path.isEmpty())
        return;
    // The suffix is added only to a name that has none: for ".pdf", "sales" becomes "sales.pdf",
    // while "sales.v2" stays as typed.
    if (!path.endsWith(f->suffix, Qt::CaseInsensitive) && QFileInfo(path).suffix().isEmpty())
        path += f->suffix;
    exportTo(key, path);
}

void TfrmReportPreview::mailReport()
{
    TfrmMailReport dialog(this);
    dialog.setSubject(report_.prepared().name);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    // The directory and the PDF in it are removed when this method returns. The file object is
    // declared later and so is destroyed, and closed, before the removal.
    QTemporaryDir dir;
    const QString name = (report_.prepared().name.isEmpty() ? QStringLiteral("report") : report_.prepared().name) + QStringLiteral(".pdf");
    const QString path = dir.path() + QLatin1Char('/') + name;
    QString error;
    QFile f(path);
    // The order matters: the file is opened only after writePdf() has succeeded in creating it.
    if (!writePdf(report_.prepared(), path, &error) || !f.open(QIODevice::ReadOnly)) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي ساخت فايل گزارش انجام نشد"), mtError);
        return;
    }
    // The dialog has closed but still exists on the stack, so its fields can be read here.
    if (!sendMail(dialog.settings(), f.readAll(), name, &error)) {
        report_.log(QStringLiteral("mail: ") + error);
        FarsiShowMessage(QStringLiteral("کاربر گرامي ارسال ايميل انجام نشد") + QStringLiteral("\n") + error, mtError);
        return;
    }
    FarsiShowMessage(QStringLiteral("ايميل با موفقيت ارسال شد"), mtInformation);
}

// Home and End page only with Ctrl. Without it they fall through to QDialog, as do keys not
// listed, including Escape, which closes the window.
void TfrmReportPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: setPage(page_ + 1); return;
    case Qt::Key_PageUp: setPage(page_ - 1); return;
    case Qt::Key_Home: if (event->modifiers() & Qt::ControlModifier) { setPage(0); return; } break;
    case Qt::Key_End: if (event->modifiers() & Qt::ControlModifier) { setPage(pageCount() - 1); return; } break;
    case Qt::Key_Plus: setZoom(zoom_ * 1.25); return;
    case Qt::Key_Minus: setZoom(zoom_ / 1.25); return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

// Repeats the constructor's refresh, since the page count and the screen's resolution are read
// afresh and may have changed before the window is shown.
void TfrmReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refresh();
}

}
