#include "reports/frmSelectPrint.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "reports/DefaultCatalogue.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TfrmSelectPrint> frmSelectPrint;

TfrmSelectPrint::TfrmSelectPrint(QWidget *parent)
    : QDialog(parent)
{
    if (!frmSelectPrint)
        frmSelectPrint = this;
    setObjectName(QStringLiteral("frmSelectPrint"));
    setWindowTitle(QStringLiteral("انتخاب چاپ"));
    setLayoutDirection(Qt::RightToLeft);
    Grid = new QTableWidget(0, 3, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("عنوان"), QStringLiteral("مسير فايل"), QStringLiteral("فعال")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->setColumnWidth(0, 200);
    Grid->setColumnWidth(2, 50);
    btnPreview = new QPushButton(QStringLiteral("پيش نمايش"), this);
    btnPrint = new QPushButton(QStringLiteral("چاپ"), this);
    btnActive = new QPushButton(QStringLiteral("فعال"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnActive);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmSelectPrint::previewClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmSelectPrint::printClick);
    connect(btnActive, &QPushButton::clicked, this, &TfrmSelectPrint::activeClick);
    resize(640, 360);
}

TfrmSelectPrint::~TfrmSelectPrint() = default;

QWidget *TPrintTemplates::view(TPrintTemplates &templates)
{
    auto *manager = new TfrmSelectPrint(nullptr);
    frmSelectPrint = manager;
    manager->PrintFrx = templates.shown;
    manager->ReportDefault = templates.design;
    manager->Status = templates.type;
    return manager;
}

void TfrmSelectPrint::runOver(QWidget *parent, report::Report &report, int type)
{
    auto *choice = new TfrmSelectPrint(parent);
    frmSelectPrint = choice;
    QPointer<TfrmSelectPrint> alive = choice;
    choice->PrintFrx = &report;
    choice->Status = type;
    runModal(*choice);
    if (frmSelectPrint == choice)
        frmSelectPrint = nullptr;
    delete alive.data();
}

void TfrmSelectPrint::release()
{
    if (frmSelectPrint == this)
        frmSelectPrint = nullptr;
    deleteLater();
}

void TfrmSelectPrint::loadRow(int id, const QString &filePath)
{
    const QString path = ChangeDrivePrint(filePath);
    if (!path.isEmpty() && !QFileInfo(path).isFile())
        SaveFromDbtoReportFile(id);
    if (!path.isEmpty())
        PrintFrx->loadFromFile(path);
}

bool TfrmSelectPrint::choose(int type)
{
    QSqlDatabase db = mainConnection();
    QList<report::store::TemplateRow> rows = report::store::rowsOf(db, type);
    if (rows.isEmpty()) {
        CreateDefaultReports(type);
        rows = report::store::rowsOf(db, type);
    }
    if (rows.isEmpty()) {
        FarsiShowMessage(QStringLiteral("هيچ گزارشي طراحي نشده است"), mtError);
        return false;
    }
    bool isNumber = false;
    const qint64 pinned = DefPrint.trimmed().toLongLong(&isNumber);
    const bool byId = isNumber && pinned >= 1;
    for (const report::store::TemplateRow &r : rows) {
        if (Status2 > 0 && r.status2 != Status2)
            continue;
        if (byId ? r.id != pinned : !r.active)
            continue;
        loadRow(r.id, r.filePath);
        break;
    }
    // No row meets the choice: the caller's own design prints as it is.
    return true;
}

void TfrmSelectPrint::ActivePrint(int Status)
{
    if (!PrintFrx || !choose(Status))
        return;
    if (PrintFrx->loadStatus() == report::LoadStatus::Ok)
        PrintFrx->prepare();
    if (report::store::printDirect(*PrintFrx, PrinterName).status == report::PrintOutcome::Printed)
        report::store::bumpPrintCounter(mainConnection());
    if (Status != 17 && Status != 240)
        release();
}

void TfrmSelectPrint::Activepreview(int Status)
{
    if (!PrintFrx || !choose(Status))
        return;
    if (!PrinterName.trimmed().isEmpty())
        PrintFrx->templ().page.printer = PrinterName.trimmed();
    PrintFrx->showPreview(Fmain);
    release();
}

bool TfrmSelectPrint::SaveReportFileToDb(int id) { return report::store::saveFileToDb(mainConnection(), id); }

bool TfrmSelectPrint::SaveFromDbtoReportFile(int id) { return report::store::saveDbToFile(mainConnection(), id); }

QString TfrmSelectPrint::ChangeDrivePrint(const QString &filePath) { return report::store::changeDrivePrint(filePath); }

QString TfrmSelectPrint::DrivePrint(const QString &filePath) { return report::store::drivePrint(filePath); }

void TfrmSelectPrint::CreateDefaultReports(int Status)
{
    const QString folder = report::catalogue::folderOf(Status);
    for (const report::catalogue::Design &d : report::catalogue::designsOf(Status, session().SoftwareType)) {
        report::Report design;
        if (d.fromCaller()) {
            if (!ReportDefault)
                continue;
            design.setTemplate(ReportDefault->templ());
        } else {
            report::Template t;
            if (!report::catalogue::builtInDesign(d.source, t))
                continue;
            design.setTemplate(t);
        }
        TFmain::save_report(d.templateName, &design, Status, folder, d.title);
    }
}

QString TfrmSelectPrint::FindReport(int Status)
{
    const QString name = report::catalogue::homeFolderName(Status);
    if (name.isEmpty())
        return {};
    QString base = BaseDir;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("DefaultReports/") + name;
}

void TfrmSelectPrint::FormShow()
{
    QSqlDatabase db = mainConnection();
    QList<report::store::TemplateRow> rows = report::store::rowsOf(db, Status);
    if (rows.isEmpty()) {
        CreateDefaultReports(Status);
        rows = report::store::rowsOf(db, Status);
    }
    Grid->setRowCount(0);
    for (const report::store::TemplateRow &r : rows) {
        if (Status2 > 0 && r.status2 != Status2)
            continue;
        const int at = Grid->rowCount();
        Grid->insertRow(at);
        auto *title = new QTableWidgetItem(r.title);
        title->setData(Qt::UserRole, r.id);
        title->setData(Qt::UserRole + 1, r.filePath);
        Grid->setItem(at, 0, title);
        Grid->setItem(at, 1, new QTableWidgetItem(r.filePath));
        Grid->setItem(at, 2, new QTableWidgetItem(r.active ? QStringLiteral("*") : QString()));
        if (r.active && Grid->currentRow() < 0)
            Grid->setCurrentCell(at, 0);
    }
    if (Grid->rowCount() && Grid->currentRow() < 0)
        Grid->setCurrentCell(0, 0);
}

int TfrmSelectPrint::currentRowIndex() const
{
    return Grid->currentRow();
}

int TfrmSelectPrint::currentId() const
{
    const int at = currentRowIndex();
    if (at < 0 || !Grid->item(at, 0))
        return 0;
    return Grid->item(at, 0)->data(Qt::UserRole).toInt();
}

void TfrmSelectPrint::previewClick()
{
    const int id = currentId();
    if (!id || !PrintFrx)
        return;
    loadRow(id, Grid->item(currentRowIndex(), 0)->data(Qt::UserRole + 1).toString());
    if (!PrinterName.trimmed().isEmpty())
        PrintFrx->templ().page.printer = PrinterName.trimmed();
    PrintFrx->showPreview(this);
    if (Status == 22)
        report::store::bumpPrintCounter(mainConnection());
}

void TfrmSelectPrint::printClick()
{
    const int id = currentId();
    if (!id || !PrintFrx)
        return;
    loadRow(id, Grid->item(currentRowIndex(), 0)->data(Qt::UserRole + 1).toString());
    if (PrintFrx->loadStatus() == report::LoadStatus::Ok)
        PrintFrx->prepare();
    const report::PrintOutcome outcome = PrintFrx->print(true, PrinterName, this);
    if (outcome.status == report::PrintOutcome::Printed && Status == 22)
        report::store::bumpPrintCounter(mainConnection());
}

void TfrmSelectPrint::activeClick()
{
    const int id = currentId();
    if (!id)
        return;
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("UPDATE reportslist SET active = CASE WHEN id = ? THEN 1 ELSE 0 END "
                             "WHERE status = ? AND (? <= 0 OR status2 = ?)"));
    q.addBindValue(id);
    q.addBindValue(Status);
    q.addBindValue(Status2);
    q.addBindValue(Status2);
    if (!q.exec())
        FarsiShowMessage(QStringLiteral("کاربر گرامي تغيير گزارش فعال انجام نشد"), mtError);
    FormShow();
}

void TfrmSelectPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmSelectPrint::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (frmSelectPrint == this)
        frmSelectPrint = nullptr;
}
