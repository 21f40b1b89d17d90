// The preview window of a prepared report: zoom, paging, print (printer dialog) and exports.
#pragma once

#include "reports/ReportExport.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

namespace report {

class Report;
class PageView;

class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    TfrmReportPreview(Report &report, QWidget *parent = nullptr);
    ~TfrmReportPreview() override;

    // 1.0 is the page at its real size on this screen.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    void zoomToWidth();
    void zoomToPage();
    void setPage(int index);
    int page() const { return page_; }
    int pageCount() const;
    QString pageText() const;

    // Exports without asking; false with a Persian message shown when writing fails.
    bool exportTo(const QString &key, const QString &path);

    // Asks where to save an export; tests answer it. Empty: cancelled.
    std::function<QString(const ExportFormat &format)> askFileName;

    QToolBar *toolBar = nullptr;
    QAction *actPrint = nullptr;
    QAction *actMail = nullptr;
    QAction *actZoomIn = nullptr;
    QAction *actZoomOut = nullptr;
    QAction *actFirst = nullptr;
    QAction *actPrior = nullptr;
    QAction *actNext = nullptr;
    QAction *actLast = nullptr;
    QAction *actClose = nullptr;
    QMenu *exportMenu = nullptr;
    QComboBox *zoomBox = nullptr;
    QLabel *pageLabel = nullptr;
    QScrollArea *scroll = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void exportChosen(const QString &key);
    void mailReport();

    Report &report_;
    PageView *view_ = nullptr;
    double zoom_ = 1.0;
    int page_ = 0;
};

}
