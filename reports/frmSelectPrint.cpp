/*
 * Lets the user pick, edit, preview and print the report templates of one type, as a window over
 * report::TemplateManager. A click or key goes through act(), which copies the window's fields
 * into the manager, runs one step and redraws the window from the manager's state. ActivePrint()
 * and Activepreview() work without the list: choose() loads the fitting template into PrintFrx,
 * which is then printed or previewed. The global frmSelectPrint points to the current window.
 * Status, PrintFrx and the other request fields have to be set before showing, because the show
 * event reads them.
 */
#include "reports/frmSelectPrint.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "reports/DefaultCatalogue.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

// Being a QPointer, it turns null by itself when the window it points to is destroyed.
QPointer<TfrmSelectPrint> frmSelectPrint;

TfrmSelectPrint::TfrmSelectPrint(QWidget *parent)
    : QDialog(parent)
{
    // Creating a window takes the global only when it is free; view() and runOver() overwrite it
    // on purpose afterwards.
    if (!frmSelectPrint)
        frmSelectPrint = this;
    setObjectName(QStringLiteral("frmSelectPrint"));
    setWindowTitle(QStringLiteral("انتخاب چاپ"));
    setLayoutDirection(Qt::RightToLeft);
    // The buttons take no focus and are never the default, so a click leaves the focus where it
    // was and Enter in a field presses none of them.
    auto button = [this](const QString &name, const QString &caption, QLayout *into) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        into->addWidget(b);
        return b;
    };
    auto *bar = new QHBoxLayout;
    btnNew = button(QStringLiteral("btnNew"), QStringLiteral("F2 جديد"), bar);
    btnEdit = button(QStringLiteral("btnEdit"), QStringLiteral("F4 اصلاح"), bar);
    btnDelete = button(QStringLiteral("btnDelete"), QStringLiteral("F5 حذف"), bar);
    btnPreview = button(QStringLiteral("btnPreview"), QStringLiteral("F6 پيش نمايش"), bar);
    btnPrint = button(QStringLiteral("btnPrint"), QStringLiteral("F7 چاپ"), bar);
    btnDesign = button(QStringLiteral("btnDesign"), QStringLiteral("F8 طراحي"), bar);
    btnUpdate = button(QStringLiteral("btnUpdate"), QStringLiteral("به روز رسانی"), bar);
    bar->addStretch();
    btnExit = button(QStringLiteral("btnExit"), QStringLiteral("Esc خروج"), bar);

    auto *searchBar = new QHBoxLayout;
    searchBar->addWidget(new QLabel(QStringLiteral("جستجو بر اساس نوع گزارش :"), this));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    searchBar->addWidget(edtSearch, 1);
    chkActive = new QCheckBox(QStringLiteral("فعال"), this);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    searchBar->addWidget(chkActive);

    Grid = new QTableWidget(0, 3, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("نوع گزارش"), QStringLiteral("مسير فايل گزارش"), QStringLiteral("فعال")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->verticalHeader()->hide();
    Grid->setColumnWidth(0, 200);
    Grid->setColumnWidth(2, 50);

    pnlEntry = new QWidget(this);
    pnlEntry->setObjectName(QStringLiteral("pnlEntry"));
    auto *entry = new QGridLayout(pnlEntry);
    entry->addWidget(new QLabel(QStringLiteral("نوع  گزارش "), pnlEntry), 0, 0);
    edtTitle = new QLineEdit(pnlEntry);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMaxLength(50);
    entry->addWidget(edtTitle, 0, 1, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("مسير فايل گزارش "), pnlEntry), 1, 0);
    edtPath = new QLineEdit(pnlEntry);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    edtPath->setMaxLength(500);
    edtPath->setLayoutDirection(Qt::LeftToRight);
    // The filter sees the path field's keys before the field does, which is how eventFilter() can
    // hold back "+".
    edtPath->installEventFilter(this);
    entry->addWidget(edtPath, 1, 1);
    btnBrowse = new QPushButton(QStringLiteral("..."), pnlEntry);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setAutoDefault(false);
    entry->addWidget(btnBrowse, 1, 2);
    auto *entryBar = new QHBoxLayout;
    btnSave = button(QStringLiteral("btnSave"), QStringLiteral("F2 ثبت "), entryBar);
    btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("Esc انصراف"), entryBar);
    entryBar->addStretch();
    entry->addLayout(entryBar, 2, 0, 1, 3);
    pnlEntry->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(searchBar);
    layout->addWidget(Grid, 1);
    layout->addWidget(pnlEntry);

    using M = report::TemplateManager;
    // Binds a button to a manager method, so that the click gets the same copying and redrawing
    // from act() as the other steps.
    auto step = [this](QPushButton *b, void (M::*fn)()) { connect(b, &QPushButton::clicked, this, [this, fn] { act([fn](M &m) { (m.*fn)(); }); }); };
    step(btnNew, &M::newClick);
    step(btnEdit, &M::editClick);
    step(btnDelete, &M::deleteClick);
    step(btnDesign, &M::designClick);
    step(btnUpdate, &M::updateClick);
    step(btnExit, &M::exitClick);
    step(btnSave, &M::saveClick);
    step(btnCancel, &M::cancelClick);
    step(btnBrowse, &M::browseClick);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmSelectPrint::previewClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmSelectPrint::printClick);
    // clicked is not emitted by setChecked(), so activeClick() can tick the box without running
    // the step twice.
    connect(chkActive, &QCheckBox::clicked, this, [this](bool on) { act([on](M &m) { m.activeClick(on); }); });
    // textEdited reports only the user's typing, so refresh() can set the text without starting
    // another search.
    connect(edtSearch, &QLineEdit::textEdited, this, [this] { act([](M &m) { m.searchChange(); }); });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int r) {
        // While refresh() empties and refills the grid, the current cell changes by itself.
        // Without the guard, that would overwrite manager.row before refresh() has selected it
        // again.
        if (!refreshing_)
            manager.row = r;
    });
    resize(760, 420);
}

TfrmSelectPrint::~TfrmSelectPrint() = default;

// The window has no parent, so the caller takes it over. The fields are filled before it is
// returned because showing it already loads the list from them.
QWidget *TPrintTemplates::view(TPrintTemplates &templates)
{
    auto *manager = new TfrmSelectPrint(nullptr);
    frmSelectPrint = manager;
    manager->PrintFrx = templates.shown;
    manager->ReportDefault = templates.design;
    manager->Status = templates.type;
    manager->setWindowTitle(QStringLiteral("گزارش ساز"));
    return manager;
}

void TfrmSelectPrint::runOver(QWidget *parent, report::Report &report, int type, qint64 status2)
{
    auto *choice = new TfrmSelectPrint(parent);
    frmSelectPrint = choice;
    // release() may delete the window while it runs modally. The guarded pointer is then null and
    // the delete below does nothing.
    QPointer<TfrmSelectPrint> alive = choice;
    choice->PrintFrx = &report;
    choice->Status = type;
    choice->Status2 = status2;
    choice->setWindowTitle(QStringLiteral("گزارش ساز"));
    runModal(*choice);
    // The global is cleared only if it still points here, so a window that has replaced this one
    // in the meantime keeps it.
    if (frmSelectPrint == choice)
        frmSelectPrint = nullptr;
    delete alive.data();
}

// Deletion waits for the event loop, so the methods of this object that call release() can still
// return normally. Callers must not keep the pointer after that.
void TfrmSelectPrint::release()
{
    if (frmSelectPrint == this)
        frmSelectPrint = nullptr;
    deleteLater();
}

// A missing file is first written from the copy in the database, then loaded. The result of
// writing is not looked at here; ActivePrint() checks the load status instead. PrintFrx must be
// set.
void TfrmSelectPrint::loadRow(int id, const QString &filePath)
{
    const QString path = ChangeDrivePrint(filePath);
    if (!path.isEmpty() && !QFileInfo(path).isFile())
        SaveFromDbtoReportFile(id);
    if (!path.isEmpty())
        PrintFrx->loadFromFile(path);
}

// Loads the first row that fits into PrintFrx. It returns false only when the type has no rows at
// all, after telling the user.
bool TfrmSelectPrint::choose(int type)
{
    QSqlDatabase db = mainConnection();
    // Runs before the rows are read, so that defaults it creates are among them.
    CreateDefaultReports(type);
    const QList<report::store::TemplateRow> rows = report::store::rowsOf(db, type);
    if (rows.isEmpty()) {
        FarsiShowMessage(QStringLiteral("هيچ گزارشي طراحي نشده است"), mtError);
        return false;
    }
    bool isNumber = false;
    // DefPrint can pin one template by its id: "12" picks row 12, while a blank text, "abc" or "0"
    // falls back to the active row.
    const qint64 pinned = DefPrint.trimmed().toLongLong(&isNumber);
    const bool byId = isNumber && pinned >= 1;
    for (const report::store::TemplateRow &r : rows) {
        // Status2 narrows the choice only when positive; at 0 rows of any status2 qualify.
        if (Status2 > 0 && r.status2 != Status2)
            continue;
        // A pinned id wins over the active flag, so an inactive template can be printed this way.
        if (byId ? r.id != pinned : !r.active)
            continue;
        loadRow(r.id, r.filePath);
        break;
    }
    // No row meets the choice: the caller's own design prints as it is.
    return true;
}

// The parameter hides the member of the same name, so the type passed in decides here, not the one
// set on the window.
void TfrmSelectPrint::ActivePrint(int Status)
{
    if (!PrintFrx || !choose(Status))
        return;
    if (PrintFrx->loadStatus() == report::LoadStatus::Ok)
        PrintFrx->prepare();
    // The counter goes up only for a print that went through; any other outcome leaves it as it
    // was.
    if (report::store::printDirect(*PrintFrx, PrinterName).status == report::PrintOutcome::Printed)
        report::store::bumpPrintCounter(mainConnection());
    // For types 17 and 240 the window is kept, so the caller can go on using it; for others it is
    // gone once the event loop runs.
    if (Status != 17 && Status != 240)
        release();
}

void TfrmSelectPrint::Activepreview(int Status)
{
    if (!PrintFrx || !choose(Status))
        return;
    // Set after choose(), because loading a template could replace the page settings. A blank name
    // leaves the design's own printer.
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
    report::TemplateManager::seed(Status, ReportDefault);
}

// With BaseDir "C:/App" the result is "C:/App/DefaultReports/" plus the type's name; a type
// without a name gives an empty string.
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

// Typing in the title and path fields sends the manager no signal, so their texts reach it only
// here, just before a step.
void TfrmSelectPrint::takeRequest()
{
    manager.Status = Status;
    manager.Status2 = Status2;
    manager.PrinterName = PrinterName;
    manager.NumFact = NumFact;
    manager.IsFact = IsFact;
    manager.PrintFrx = PrintFrx;
    manager.ReportDefault = ReportDefault;
    manager.title = edtTitle->text();
    manager.path = edtPath->text();
    manager.search = edtSearch->text();
}

// The fields must be copied in before the step and redrawn after it, or the redraw would put back
// old texts. Only EditOrSave is copied back to the window's public fields.
void TfrmSelectPrint::act(const std::function<void(report::TemplateManager &)> &step)
{
    takeRequest();
    step(manager);
    EditOrSave = manager.EditOrSave;
    refresh();
    if (manager.closed) {
        // Reset before closing, so that a window shown again does not close after its first step.
        manager.closed = false;
        reject();
    }
}

// Rebuilds the whole window from the manager; what the user typed survives only because
// takeRequest() stored it first.
void TfrmSelectPrint::refresh()
{
    refreshing_ = true;
    Grid->setRowCount(0);
    for (const report::store::TemplateRow &r : manager.rows) {
        const int at = Grid->rowCount();
        Grid->insertRow(at);
        Grid->setItem(at, 0, new QTableWidgetItem(r.title));
        // A path reads left to right inside the right-to-left grid.
        Grid->setItem(at, 1, new QTableWidgetItem(QChar(0x200E) + QDir::toNativeSeparators(r.filePath)));
        auto *active = new QTableWidgetItem(r.active ? QStringLiteral("✓") : QString());
        active->setTextAlignment(Qt::AlignCenter);
        Grid->setItem(at, 2, active);
    }
    // A row of -1 means no selection, so no cell is made current.
    if (manager.row >= 0)
        Grid->setCurrentCell(manager.row, 0);
    refreshing_ = false;
    edtTitle->setText(manager.title);
    edtPath->setText(manager.path);
    // Setting the text moves the cursor to the end, so it is left alone when equal and the user
    // can type in the middle of a search.
    if (edtSearch->text() != manager.search)
        edtSearch->setText(manager.search);
    pnlEntry->setVisible(manager.panelShown);
    const bool list = manager.listEnabled();
    for (QWidget *w : std::initializer_list<QWidget *>{Grid, btnNew, btnEdit, btnDelete, btnPreview, btnDesign, btnUpdate, btnExit,
                                                      edtSearch, chkActive})
        w->setEnabled(list);
    // Printing needs both the list to be usable and the manager's own permission.
    btnPrint->setEnabled(list && manager.printEnabled());
    // Disables the window with everything in it while the manager is busy, which also stops the
    // keys that check their button.
    setEnabled(!manager.busy);
    const QString f = manager.focused;
    // Names other than "title" and "path" send the focus to the grid.
    QWidget *focus = f == QLatin1String("title") ? edtTitle : f == QLatin1String("path") ? static_cast<QWidget *>(edtPath) : Grid;
    // isVisibleTo() asks whether the field would show once the window does, so this also works
    // before the window is on screen.
    if (focus->isEnabled() && focus->isVisibleTo(this))
        focus->setFocus();
}

void TfrmSelectPrint::FormShow()
{
    takeRequest();
    manager.FormShow();
    btnPrint->setEnabled(manager.printEnabled());
    refresh();
}

void TfrmSelectPrint::previewClick()
{
    act([](report::TemplateManager &m) { m.previewClick(); });
}

void TfrmSelectPrint::printClick()
{
    act([](report::TemplateManager &m) { m.printClick(); });
}

// Ticking the box from code emits no click, so the step is run explicitly.
void TfrmSelectPrint::activeClick()
{
    chkActive->setChecked(true);
    act([](report::TemplateManager &m) { m.activeClick(true); });
}

// F2 and Escape depend on the entry panel: open, they save and cancel; closed, they add a new
// template and leave. F4 to F8 are swallowed while the panel is open.
void TfrmSelectPrint::keyPressEvent(QKeyEvent *event)
{
    using M = report::TemplateManager;
    const bool panel = manager.panelShown;
    auto run = [this](QPushButton *b, void (M::*fn)()) {
        // A key does nothing when its button is disabled, so the locks set by refresh() hold for
        // the keyboard too.
        if (b->isEnabled())
            act([fn](M &m) { (m.*fn)(); });
    };
    switch (event->key()) {
    case Qt::Key_Escape:
        panel ? run(btnCancel, &M::cancelClick) : run(btnExit, &M::exitClick);
        return;
    case Qt::Key_F2:
        panel ? run(btnSave, &M::saveClick) : run(btnNew, &M::newClick);
        return;
    case Qt::Key_F4: if (!panel) run(btnEdit, &M::editClick); return;
    case Qt::Key_F5: if (!panel) run(btnDelete, &M::deleteClick); return;
    case Qt::Key_F6: if (!panel) run(btnPreview, &M::previewClick); return;
    case Qt::Key_F7: if (!panel) run(btnPrint, &M::printClick); return;
    case Qt::Key_F8: if (!panel) run(btnDesign, &M::designClick); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (chkActive->hasFocus()) {
            // Enter and Down move on from the check box, Up moves back.
            focusNextPrevChild(event->key() != Qt::Key_Up);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmSelectPrint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtPath && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Plus) {
            // The numeric pad's "+" opens the file dialog; a typed "+" is dropped.
            if (key->modifiers() & Qt::KeypadModifier)
                act([](report::TemplateManager &m) { m.browseClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every showing reloads the list through FormShow(), so the request fields must be in place by
// now.
void TfrmSelectPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Lets go of the global only if it is this window's; the object itself is not deleted here.
void TfrmSelectPrint::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (frmSelectPrint == this)
        frmSelectPrint = nullptr;
}
