// Lays a template and its datasets out into pages of primitives: bands in order, groups by
// expression, master and detail linked by key, page breaks, can-grow bands split over pages,
// labels in columns, roll paper whose length follows the content.
#pragma once

#include "reports/PreparedReport.h"
#include "reports/ReportDataset.h"
#include "reports/ReportExpression.h"

#include <QHash>
#include <functional>
#include <optional>

namespace report {

struct LayoutHooks {
    std::function<void(const QString &bandName)> beforeBand;
    std::function<void(int pageNumber)> beforePage;
    std::function<void(const QString &message)> log;            // each message once
    std::function<Dataset *(const QString &name)> extraDataset; // a dataset the report lacks
};

class LayoutEngine : public EvalContext {
public:
    LayoutEngine(Template &templ, QList<Dataset> &datasets, LayoutHooks hooks);
    ~LayoutEngine() override;

    PreparedReport run();
    // For hooks: an expression evaluated on the current rows; empty (logged) when it fails.
    Value evaluateExpression(const QString &expr);

    Value field(const QString &dataset, const QString &field) override;
    Value variable(const QString &name) override;
    Value aggregate(const Node &call) override;

private:
    struct Piece;
    struct Accumulator;
    struct GroupLevel;

    void registerAggregates();
    Dataset *findDataset(const QString &name);
    const TextTemplate *compiled(const QString &text, const QString &where);
    QString itemText(const Item &item, const QString &text);
    QString render(const TextTemplate *t, const QString &where, const QString &format);
    QColor rowColour(const Item &item, const QString &field);
    int styleFor(const Item &item);
    QImage pictureFor(const Item &item);

    void startPage();
    void endPage();
    void newPage();
    double contentWidth() const;
    // Places a band at the current position; returns the height it took on its last page.
    double placeBand(const Band &band, bool checkFit, double xOffset = 0, bool advance = true);
    void emitPieces(std::vector<Piece> &pieces, double top, double xOffset);
    void runDataBand(const Band &band, const QVector<int> *rows);
    void flushColumns();
    void closeGroups(std::vector<GroupLevel> &levels, size_t from);
    void accumulate(const QString &bandName, bool pageScope);
    void resetAccumulators(int scope, const QString &group);

    Template &templ_;
    QList<Dataset> &datasets_;
    LayoutHooks hooks_;
    QStringList datasetNames_;
    PreparedReport out_;
    QHash<QString, std::optional<TextTemplate>> texts_;
    QHash<const Item *, int> styles_;
    QHash<QString, QImage> pictures_;
    QHash<const Dataset *, int> cursor_;
    struct FieldRef {
        Dataset *dataset = nullptr;
        int column = -1;
    };
    QHash<QString, FieldRef> fieldRefs_;
    QHash<QString, QHash<QString, QVector<int>>> detailIndex_;
    std::vector<std::unique_ptr<Accumulator>> accumulators_;
    QHash<const Node *, Accumulator *> accumulatorOf_;
    struct Deferred {
        int page;
        size_t index;
        bool persian;
    };
    std::vector<Deferred> deferred_;   // primitives waiting for the page count
    const Band *pageHeader_ = nullptr;
    const Band *pageFooter_ = nullptr;
    const Band *columnHeader_ = nullptr;
    int pageNo_ = 0;
    int line_ = 0;
    int dataDepth_ = 0;
    double curY_ = 0;
    double bodyTop_ = 0;     // where the page's bands below its headers begin
    double bottom_ = 0;
    // Labels: the column being filled and the tallest label of the current row.
    int column_ = 0;
    double columnRowHeight_ = 0;
    bool deferPiece_ = false;
};

}
