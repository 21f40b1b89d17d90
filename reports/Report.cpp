/*
 * Carries one report from template to paper. A load or setTemplate comes first, then datasets and
 * changes to named items; prepare lays the pages out into prepared_, and printing draws from
 * there. Loading passes through clear, so item changes made before it are lost, while datasets
 * stay. A load status other than Ok makes prepare, printing and preview refuse. The setters leave
 * prepared_ alone, so a change after prepare reaches printTo only after another prepare.
 */
#include "reports/Report.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPainter.h"
#include "reports/frmReportPreview.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "core/db/TextLog.h"
#include "core/ui/frmWaiting.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

Report::Report() = default;
Report::~Report() = default;

// Datasets, the cached company dataset and the callbacks are left in place. Emptying logged_ lets
// the same message be logged again for the next template.
void Report::clear()
{
    templ_ = Template();
    loadStatus_ = LoadStatus::Ok;
    loadName_.clear();
    prepared_ = PreparedReport();
    logged_.clear();
    messages_.clear();
}

LoadStatus Report::loadFromFile(const QString &path)
{
    clear();
    LoadResult r = loadTemplateFile(path);
    // Named without its suffix: the message box breaks its line after a ".".
    loadName_ = QFileInfo(path).completeBaseName();
    // log falls back on loadName_ while the template has no name, so the name must be set before
    // this point.
    if (r.ok())
        templ_ = std::move(r.templ);
    else if (r.status != LoadStatus::Missing)
        log(QStringLiteral("template %1: %2").arg(path, r.detail));
    // The caller is told of a missing file, but the report stays usable with an empty template
    // that can be filled in code. Other failures block printing and preview.
    loadStatus_ = r.status == LoadStatus::Missing ? LoadStatus::Ok : r.status;
    return r.status;
}

// Unlike loadFromFile, it stores the status as it comes, so any failure blocks the later steps.
// The given name also becomes the template's when the data holds none.
LoadStatus Report::loadFromData(const QByteArray &data, const QString &name)
{
    clear();
    LoadResult r = parseTemplate(data);
    loadName_ = name;
    if (r.ok()) {
        templ_ = std::move(r.templ);
        if (templ_.name.isEmpty())
            templ_.name = name;
    } else {
        log(QStringLiteral("template %1: %2").arg(name, r.detail));
    }
    loadStatus_ = r.status;
    return r.status;
}

bool Report::saveToFile(const QString &path) const { return saveTemplateFile(templ_, path); }
QByteArray Report::saveToData() const { return serializeTemplate(templ_); }

void Report::setTemplate(const Template &templ)
{
    clear();
    templ_ = templ;
}

// After a failed load the template is empty and just loadName_ can name it. After setTemplate it
// is the other way round.
QString Report::loadMessage() const
{
    return loadFailureMessage(loadStatus_, loadName_.isEmpty() ? templ_.name : loadName_);
}

bool Report::setDatasetFromSql(const QString &name, const QString &sql, const QVariantList &params,
                               const QList<FieldAlias> &aliases, const QSqlDatabase &db)
{
    QString error;
    auto d = Dataset::fromSql(name, sql, params, db.isValid() ? db : mainConnection(), &error);
    // A failed query still registers a dataset with this name and its aliases but no rows, which
    // also replaces the rows of an earlier call.
    if (!d) {
        log(QStringLiteral("dataset \"%1\": %2").arg(name, error));
        Dataset empty;
        empty.name = name;
        empty.aliases = aliases;
        setDataset(std::move(empty));
        return false;
    }
    d->aliases = aliases;
    setDataset(std::move(*d));
    return true;
}

void Report::setDatasetRows(const QString &name, const QStringList &columns, const QVector<QVector<QVariant>> &rows,
                            const QList<FieldAlias> &aliases)
{
    Dataset d;
    d.name = name;
    d.columns = columns;
    d.rows = rows;
    d.aliases = aliases;
    setDataset(std::move(d));
}

// Keeps names unique without regard to case: a second dataset called Rows replaces rows and moves
// to the end of the list.
void Report::setDataset(Dataset dataset)
{
    removeDataset(dataset.name);
    datasets_.append(std::move(dataset));
}

// The pointer leads into the list, so it must not be kept across setDataset or removeDataset.
Dataset *Report::dataset(const QString &name)
{
    for (Dataset &d : datasets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

void Report::removeDataset(const QString &name)
{
    datasets_.removeIf([&](const Dataset &d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
}

Dataset *Report::extraDataset(const QString &name)
{
    if (name != kCompanyDataset)
        return nullptr;
    // Built at the first request and then reused, so later changes to the company details do not
    // reach this report. The registry connection is preferred while it is open.
    if (!company_)
        company_ = std::make_unique<Dataset>(companyDataset(registryConnection().isOpen() ? registryConnection() : mainConnection()));
    return company_.get();
}

bool Report::setText(const QString &name, const QString &text)
{
    Item *it = templ_.findItem(name);
    if (!it)
        return false;
    it->text = text;
    return true;
}

// An item takes precedence: if an item and a band share the name, the band is left as it is.
bool Report::setVisible(const QString &name, bool visible)
{
    if (Item *it = templ_.findItem(name)) {
        it->visible = visible;
        return true;
    }
    if (Band *b = templ_.findBand(name)) {
        b->visible = visible;
        return true;
    }
    return false;
}

// For a band the width is ignored and the height alone is set.
bool Report::setSize(const QString &name, double widthMm, double heightMm)
{
    if (Item *it = templ_.findItem(name)) {
        it->width = widthMm;
        it->height = heightMm;
        return true;
    }
    if (Band *b = templ_.findBand(name)) {
        b->height = heightMm;
        return true;
    }
    return false;
}

bool Report::setWidth(const QString &name, double widthMm)
{
    Item *it = templ_.findItem(name);
    if (!it)
        return false;
    it->width = widthMm;
    return true;
}

bool Report::setPosition(const QString &name, double xMm, double yMm)
{
    Item *it = templ_.findItem(name);
    if (!it)
        return false;
    it->x = xMm;
    it->y = yMm;
    return true;
}

bool Report::setPicture(const QString &name, const QImage &picture)
{
    Item *it = templ_.findItem(name);
    if (!it || it->kind != ItemKind::Picture)
        return false;
    // A null picture also clears the file name, which leaves the item with neither source.
    it->picture = picture;
    if (picture.isNull())
        it->file.clear();
    return true;
}

bool Report::addItem(const QString &bandName, const Item &item)
{
    Band *b = templ_.findBand(bandName);
    if (!b)
        return false;
    b->items.append(item);
    return true;
}

bool Report::hasObject(const QString &name) const
{
    return const_cast<Template &>(templ_).findItem(name) || templ_.findBand(name);
}

// engine_ is set just while prepare runs, so an expression has a value inside the band and page
// callbacks and gives an empty Value at other times.
Value Report::value(const QString &expression)
{
    if (!engine_)
        return Value();
    return engine_->evaluateExpression(expression);
}

void Report::log(const QString &message)
{
    // Layout can meet the same problem again and again; each distinct message is kept and written
    // once until clear.
    if (logged_.contains(message))
        return;
    logged_.insert(message);
    messages_ << message;
    writeTextLog(QStringLiteral("Report ") + (templ_.name.isEmpty() ? loadName_ : templ_.name), message);
}

// Old pages are dropped before the status is checked, so a refused call leaves none to print. True
// means that layout ran, not that it produced pages.
bool Report::prepare()
{
    prepared_ = PreparedReport();
    if (loadStatus_ != LoadStatus::Ok)
        return false;
    LayoutHooks hooks;
    // The wrappers pass this Report to the callbacks, which can then read expressions through
    // value while the engine is running.
    if (beforeBand)
        hooks.beforeBand = [this](const QString &band) { beforeBand(*this, band); };
    if (beforePage)
        hooks.beforePage = [this](int page) { beforePage(*this, page); };
    hooks.log = [this](const QString &m) { log(m); };
    hooks.extraDataset = [this](const QString &n) { return extraDataset(n); };
    LayoutEngine engine(templ_, datasets_, hooks);
    // The engine lives on the stack, so the pointer is reset right after the run; left set, it
    // would dangle once prepare returns.
    engine_ = &engine;
    prepared_ = engine.run();
    engine_ = nullptr;
    return true;
}

// Reports its result through the returned outcome and shows no error message itself; print does
// that.
PrintOutcome Report::printTo(QPrinter &printer, bool showDialog, QWidget *parent)
{
    if (loadStatus_ != LoadStatus::Ok)
        return {PrintOutcome::Refused, loadMessage()};
    // Existing pages are reused; layout runs here just when there are none.
    if (prepared_.isEmpty() && !prepare())
        return {PrintOutcome::Refused, loadMessage()};
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        if (runModal(dialog) != QDialog::Accepted)
            return {PrintOutcome::Cancelled, QString()};
    }
    // A report without pages counts as printed, and no job is started on the printer.
    if (prepared_.isEmpty())
        return {PrintOutcome::Printed, QString()};
    // Primitives are measured from the corner of the page, so the drawing area must be the whole
    // paper rather than its printable part.
    printer.setFullPage(true);
    // Width and height already describe the page as it lies, so a page of 297 by 210 mm is passed
    // as its own size in Portrait and is not turned again.
    const auto pageLayoutFor = [&](int i) {
        const Page &pg = prepared_.pages[i];
        return QPageLayout(QPageSize(QSizeF(pg.width, pg.height), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
    };
    // The first page's size must be set before the painter begins, because begin opens that page.
    printer.setPageLayout(pageLayoutFor(0));
    QPainter painter;
    if (!painter.begin(&printer))
        return {PrintOutcome::Refused, QStringLiteral("کاربر گرامي امکان چاپ بر روي چاپگر انتخاب شده وجود ندارد")};
    for (int i = 0; i < prepared_.pageCount(); ++i) {
        if (i > 0) {
            // A new layout takes effect with the next page, so it is set before newPage.
            printer.setPageLayout(pageLayoutFor(i));
            printer.newPage();
        }
        drawPage(painter, prepared_, i, QRectF(0, 0, printer.width(), printer.height()));
    }
    painter.end();
    return {PrintOutcome::Printed, QString()};
}

// Checks the load status and the printer before any layout is done. The caller's printer name goes
// before the template's; with neither, QPrinter keeps the system default, and the test for
// installed printers is left out if a dialog will be shown.
PrintOutcome Report::print(bool showDialog, const QString &printerName, QWidget *parent)
{
    PrintOutcome outcome;
    QPrinter printer(QPrinter::HighResolution);
    const QString name = printerName.trimmed().isEmpty() ? templ_.page.printer.trimmed() : printerName.trimmed();
    if (loadStatus_ != LoadStatus::Ok) {
        outcome = {PrintOutcome::Refused, loadMessage()};
    } else if (!name.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(name)) {
        outcome = {PrintOutcome::Refused, QStringLiteral("کاربر گرامي چاپگر \"%1\" يافت نشد").arg(name)};
    } else if (name.isEmpty() && !showDialog && QPrinterInfo::availablePrinterNames().isEmpty()) {
        outcome = {PrintOutcome::Refused, QStringLiteral("کاربر گرامي هيچ چاپگري بر روي اين سيستم نصب نشده است")};
    } else {
        if (!name.isEmpty())
            printer.setPrinterName(name);
        outcome = printTo(printer, showDialog, parent);
    }
    // A cancelled dialog is the user's own choice and brings no message.
    if (outcome.status == PrintOutcome::Refused && !silent)
        FarsiShowMessage(outcome.message, mtError);
    return outcome;
}

void Report::showPreview(QWidget *parent)
{
    if (loadStatus_ != LoadStatus::Ok) {
        if (!silent)
            FarsiShowMessage(loadMessage(), mtError);
        return;
    }
    // Runs before layout so that changes the callback makes to items or datasets show up in the
    // pages.
    if (beforePreview)
        beforePreview(*this);
    {
        // The block ends the waiting window's life before the preview opens. Layout runs afresh
        // here even if pages exist, unlike in printTo.
        TfrmWaiting waiting;
        waiting.showCentred(parent);
        prepare();
        waiting.close();
    }
    TfrmReportPreview preview(*this, parent);
    runModal(preview);
}

}
