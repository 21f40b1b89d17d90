// The runner of a user report: the definition's parameters put in as bound values, the text run
// by the report reader, up to four restrictions that narrow the fetched rows by ranges, footers
// (the row count, the sums of numeric columns), and printing through the templates of report
// type 100 with the definition as sub-type. Embedded (fromLoad), it shows the rows of a form's own
// statement on the main connection, without parameters, restrictions or printing.
#pragma once

#include "core/ui/DocumentController.h"
#include "reports/ReportTemplate.h"
#include "reports/UserReportStore.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <memory>

namespace report {
class Report;
}

class TfrmDesignReport : public TDocumentController {
    Q_OBJECT
public:
    explicit TfrmDesignReport(QObject *parent = nullptr);
    ~TfrmDesignReport() override;

    static constexpr int kReportType = 100;

    qint64 queryID = 0;
    QString queryText;
    int Status = 0;
    bool fromLoad = false;
    qint64 Fstatus = 0;
    int size = 800;
    QString caption = QStringLiteral("         نمايش گزارش");
    QString title;                 // the grid's hint, the export's file name
    QVariantList embeddedValues;   // an embedding form's bound values

    // The parameters of the definition and whether their panel shows.
    QList<report::userreports::Param> params;
    bool paramsShown = false;
    int paramRow = 0;

    // The result as fetched, and the rows the restrictions keep (indices into rows).
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    QList<int> shownRows;
    bool hasResult = false;
    // Whether a column holds numbers (its footer sums them; the first counts the rows).
    bool numericColumn(int column) const;
    QString footer(int column) const;

    struct Restriction {
        bool ticked = false;
        int column = 0;
        QString from, to;          // value boxes
        QString dateFrom, dateTo;  // solar date boxes, for a column titled "تاريخ"
        bool numeric = false;      // the boxes take numbers
        bool dates() const;
        QString columnTitle;
    };
    Restriction restrictions[4];
    void restrictionTicked(int n, bool ticked);
    void restrictionColumn(int n, int column);
    void applyRestrictions();

    void DesignReport_New(const QString &ReportText, qint64 status);
    // A parameter's value typed in "مقدار", stored when its row is left; false when refused.
    bool storeParam(int row, const QString &value);
    void showClick();              // "نمايش گزارش F9"
    void previewClick();           // F6
    void printClick();             // F7
    void designClick();            // F8: the template manager of type 100
    bool excelEnabled() const { return hasResult && !shownRows.isEmpty(); }
    void exitClick() { closed = true; }
    bool closed = false;

    // The report handed to the print choice: the rows shown as dataset "جدول".
    report::Report &printReport();
    // The list design of the definition's columns (type 100's built-in design).
    static report::Template listDesign(const QStringList &columns, const QString &title);

private:
    bool throughChoice(int step);
    std::unique_ptr<report::Report> report_;
};

extern QPointer<TfrmDesignReport> frmDesignReport;
