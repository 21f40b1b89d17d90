// The report object a form owns: its template, its datasets, the values the form sets on named
// objects, hooks before bands and pages, and the prepared pages it previews, prints and exports.
#pragma once

#include "reports/PreparedReport.h"
#include "reports/ReportDataset.h"
#include "reports/ReportExpression.h"
#include "reports/ReportTemplate.h"

#include <QSet>
#include <QSqlDatabase>
#include <functional>

class QPrinter;
class QWidget;

namespace report {

class LayoutEngine;

// What became of a print request; the message is for the user when not Printed.
struct PrintOutcome {
    enum Status { Printed, Cancelled, Refused } status = Printed;
    QString message;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Loading always empties the report first. A missing file leaves it empty without an error;
    // a corrupt or newer template leaves it empty and remembers why (loadStatus, loadMessage).
    LoadStatus loadFromFile(const QString &path);
    LoadStatus loadFromData(const QByteArray &data, const QString &name);
    bool saveToFile(const QString &path) const;
    QByteArray saveToData() const;
    void clear();
    void setTemplate(const Template &templ);
    Template &templ() { return templ_; }
    const Template &templ() const { return templ_; }
    LoadStatus loadStatus() const { return loadStatus_; }
    // The Persian message naming the template that could not be read; empty when it could.
    QString loadMessage() const;

    // Datasets. SQL runs on the connection given, the main one by default, so the form's
    // working tables are seen; values are bound in order. False (logged) when it fails.
    bool setDatasetFromSql(const QString &name, const QString &sql, const QVariantList &params = {},
                           const QList<FieldAlias> &aliases = {}, const QSqlDatabase &db = QSqlDatabase());
    void setDatasetRows(const QString &name, const QStringList &columns, const QVector<QVector<QVariant>> &rows,
                        const QList<FieldAlias> &aliases = {});
    void setDataset(Dataset dataset);
    Dataset *dataset(const QString &name);
    void removeDataset(const QString &name);

    // Named objects (items and bands), case-insensitively. Each call stands alone; a missing
    // name is ignored and returns false. A field-bound item keeps printing its field.
    bool setText(const QString &name, const QString &text);
    bool setVisible(const QString &name, bool visible);
    bool setSize(const QString &name, double widthMm, double heightMm);
    bool setWidth(const QString &name, double widthMm);
    bool setPosition(const QString &name, double xMm, double yMm);
    // A null picture clears the item's picture and its file.
    bool setPicture(const QString &name, const QImage &picture);
    bool hasObject(const QString &name) const;
    // Adds an item to the named band (a caller's own mark on a layout); false without the band.
    bool addItem(const QString &bandName, const Item &item);

    // Hooks run while the report is laid out, so a form can set objects per band or page.
    std::function<void(Report &, const QString &band)> beforeBand;
    std::function<void(Report &, int page)> beforePage;
    // Run by showPreview before it prepares, so a form can mark only what it previews.
    std::function<void(Report &)> beforePreview;
    // In a hook: an expression on the current rows ("[ds.field]" syntax without brackets).
    Value value(const QString &expression);

    // Lays the report out. False when the template cannot be used (loadMessage says why).
    bool prepare();
    const PreparedReport &prepared() const { return prepared_; }

    // Prints the prepared pages (preparing first when needed). With a dialog, the printer
    // dialog is shown first. A printer that does not exist refuses with a message.
    PrintOutcome printTo(QPrinter &printer, bool showDialog, QWidget *parent = nullptr);
    PrintOutcome print(bool showDialog, const QString &printerName = QString(), QWidget *parent = nullptr);
    // Prepares (with the waiting form) and shows the preview window modally.
    void showPreview(QWidget *parent = nullptr);

    // Silent: print and preview tell nothing; the outcome and the log still say what happened.
    bool silent = false;
    // Messages for the log, each once per report; messages() lists them since the last load.
    void log(const QString &message);
    QStringList messages() const { return messages_; }

private:
    Dataset *extraDataset(const QString &name);

    Template templ_;
    LoadStatus loadStatus_ = LoadStatus::Ok;
    QString loadName_;
    QList<Dataset> datasets_;
    std::unique_ptr<Dataset> company_;
    PreparedReport prepared_;
    LayoutEngine *engine_ = nullptr;
    QSet<QString> logged_;
    QStringList messages_;
};

}
