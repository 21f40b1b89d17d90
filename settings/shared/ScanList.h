// The attachments of one record (TScan_List_FRM, "اسکن عکس"; its callers title it "بایگانی
// اسناد"): new, edit, delete, show and scan. The caller opens it with the record's kind, number,
// caption and whether its new, edit, delete and scan buttons are enabled (those of the caller's
// own save). The controller works unseen; its view is TScan_List_FRMForm.
#pragma once

#include "core/ui/DocumentController.h"
#include "platform/Scanner.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSqlQueryModel>
#include <functional>

class TScan_Get_FRM;

// The source list of a scan: the view lists `sources` and writes `chosen`.
struct ScanSourceChoice : QObject {
    Q_OBJECT
public:
    QList<Scanner::Source> sources;
    int chosen = -1;
};

// The large view of one picture.
struct ScanPicture : QObject {
    Q_OBJECT
public:
    QString path;
    QImage image;
};

class TScan_List_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TScan_List_FRM(QObject *parent = nullptr);

    int kind = 0;          // 300 sales invoice, 302 voucher, 303 payment, 304 receipt, 305 transfer, ...
    int number = 0;        // the record
    QString caption;
    bool buttons = false;  // new, edit, delete and scan enabled
    int ScanStatus = 0, ScanOrderID = 0;

    // Records what the caller opens the list with.
    void open(int documentKind, int record, const QString &title, bool buttonsEnabled);

    QSqlQueryModel rows;
    int row = -1;
    void setCurrentRow(int r) { row = r; }
    int rowCount() const { return rows.rowCount(); }
    QVariant field(const QString &column) const;
    std::function<void()> refreshView{};

    bool shown(const QString &) const { return true; }
    bool enabled(const QString &control) const;

    void FormShow();
    // Reads Scan_Browse again; the cursor goes to the row of `id`, else to `keepRow` (the last
    // row for -1), within the rows there are.
    void reload(int id = 0, int keepRow = 0);

    void newClick();
    void editClick();
    void deleteClick();
    void showClick();
    void scanClick();

    // Opens a file that is not a picture with the desktop's program for it; tests replace it.
    static std::function<bool(const QString &)> openOutside;
    // Sets up the attachment form for a new row (the scan's picture, if any) or the current one.
    void prepareNew(TScan_Get_FRM &get, const QImage &scanned) const;
    void prepareEdit(TScan_Get_FRM &get) const;

private:
    void openNew(const QImage &scanned);
};

extern QPointer<TScan_List_FRM> Scan_List_FRM;

// Registers the list and its forms with the settings forms.
void registerScanList();
