/*
 * Turns the table of action buttons into widgets and keeps those widgets in step with the
 * controller. buttons() and extraPages() return declarations for the form builder, so they run
 * before the widgets are looked up; attach() runs on the built view and finds them again by object
 * name. Clicks go from the widgets to SettingActions, directly or through view.act, and the
 * refresh hook set in attach() carries ticks, texts and the identifier rows back. The controller
 * holds the state, including whether the folder panel is open, and the widgets only mirror it.
 */
#include "settings/options/SettingActionViews.h"

#include "core/ui/WaitingForms.h"
#include "goods/identifiers/IdentifiersSection.h"
#include "settings/options/SettingActions.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/options/SoftWareSettingForm.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace SettingActionViews {

namespace {

// Compared as exact text with Button::page and with the tab's title, so all three must stay the
// same string. If they part, the page loses its buttons or its list is no longer read again when
// shown.
const QString kIdentifiersPage = QStringLiteral("شناسه کالا");

// The caption is dereferenced here, so a table row must give "" and not null for a button without
// text. The panel name decides which page gets the button.
bound::Decl buttonDecl(TSoftWareSetting_FRM &form, const SettingActions::Button &b, const QString &panel)
{
    bound::Decl d;
    d.kind = bound::Kind::Button;
    d.name = QString::fromUtf8(b.name);
    d.text = QString::fromUtf8(b.caption);
    d.panel = panel;
    if (b.beside)
        d.beside = QString::fromLatin1(b.beside);
    if (!*b.caption)
        d.flags |= bound::NoFocus;
    // Keeps the form's address and a copy of the function pointer, so the click does not depend on
    // `b`. The form must outlive the button. The action's bool result is dropped here.
    d.click = [f = &form, run = b.run] { run(*f); };
    return d;
}

// The folder panel: a drive list, the folders of the chosen drive, "انتخاب" and "خروج Esc ".
QFrame *folderPanel(TSoftWareSetting_FRMForm &view)
{
    TSoftWareSetting_FRM &form = view.controller;
    auto *panel = new QFrame(&view);
    panel->setObjectName(QStringLiteral("FolderPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    auto *drives = new QComboBox(panel);
    drives->setObjectName(QStringLiteral("DriveList"));
    // Kernel file systems under /proc and /sys are mounted volumes too, and are left out because
    // no backup folder can be picked there.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.rootPath().startsWith(QLatin1String("/proc")) && !v.rootPath().startsWith(QLatin1String("/sys")))
            drives->addItem(v.rootPath());
    auto *model = new QFileSystemModel(panel);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model->setRootPath(QStringLiteral("/"));
    auto *folders = new QTreeView(panel);
    folders->setObjectName(QStringLiteral("FolderList"));
    folders->setModel(model);
    // Column 0 is the folder's name; the model's other columns are hidden.
    for (int c = 1; c < model->columnCount(); ++c)
        folders->hideColumn(c);
    folders->header()->hide();
    folders->setLayoutDirection(Qt::LeftToRight);
    const auto showDrive = [model, folders](const QString &root) { folders->setRootIndex(model->index(root)); };
    // Connected after the list was filled, so the signal for the first drive has already passed.
    // The direct call below shows that drive, or "/" when no volume was listed.
    QObject::connect(drives, &QComboBox::currentTextChanged, folders, showDrive);
    showDrive(drives->currentText().isEmpty() ? QStringLiteral("/") : drives->currentText());
    auto *choose = new QPushButton(QStringLiteral("انتخاب"), panel);
    choose->setObjectName(QStringLiteral("FolderChoose_BTN"));
    auto *leave = new QPushButton(QStringLiteral("خروج Esc "), panel);
    leave->setObjectName(QStringLiteral("FolderClose_BTN"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(leave);
    auto *box = new QVBoxLayout(panel);
    box->addWidget(new QLabel(QStringLiteral("مسير پيش فرض پشتيبان گيري"), panel));
    box->addWidget(drives);
    box->addWidget(folders, 1);
    box->addLayout(buttons);
    QObject::connect(choose, &QPushButton::clicked, &view, [&view, &form, model, folders] {
        // The tree shows bare folder names, so the full path is asked of the model. It is read at
        // the click and copied into the action.
        const QString path = model->filePath(folders->currentIndex());
        view.act([&form, path] { SettingActions::chooseFolder(form, path); });
    });
    // Shared by the leave button and the Esc key of each control below, so both ways out run the
    // same action.
    const auto close = [&view, &form] { view.act([&form] { SettingActions::closeFolderPanel(form); }); };
    QObject::connect(leave, &QPushButton::clicked, &view, close);
    // Esc in the panel closes the panel, not the form.
    for (QWidget *w : {static_cast<QWidget *>(drives), static_cast<QWidget *>(folders), static_cast<QWidget *>(choose),
                       static_cast<QWidget *>(leave)})
        view.bindWidgetKey(w, Qt::Key_Escape, close);
    // Starts hidden; the refresh hook in attach() shows it once "FolderPanel" is ticked.
    panel->hide();
    return panel;
}

}

// Keeps the table's order. A title that matches no row gives an empty list.
QList<bound::Decl> buttons(TSoftWareSetting_FRM &form, const QString &title, const QString &panel)
{
    QList<bound::Decl> out;
    for (const SettingActions::Button &b : SettingActions::buttons())
        if (title == QString::fromUtf8(b.page))
            out << buttonDecl(form, b, panel);
    return out;
}

QList<bound::Decl> extraPages(TSoftWareSetting_FRM &form, QWidget *parent)
{
    // The grid and the buttons below name this string as their panel, which is what puts them on
    // the page.
    const QString page = QStringLiteral("page:") + kIdentifiersPage;
    bound::Decl p;
    p.kind = bound::Kind::Panel;
    p.name = page;
    p.text = kIdentifiersPage;
    p.panel = QStringLiteral("PageControl1");
    p.flags = bound::Plain;
    auto *grid = new QTableWidget(0, 2, parent);
    // attach() looks the grid up by this name to fill it; the same name is given to its
    // declaration below.
    grid->setObjectName(QStringLiteral("DBGridEh8"));
    grid->setHorizontalHeaderLabels({QStringLiteral("نام شناسه"), QStringLiteral("نوع شناسه")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    bound::Decl g;
    g.kind = bound::Kind::Widget;
    g.name = QStringLiteral("DBGridEh8");
    g.widget = grid;
    g.panel = page;
    g.row = 0;
    g.column = 0;
    // Row 1 holds the page's three buttons in columns 0, 1 and 2, so the grid above spans three
    // columns. A fourth button would need a span of 4.
    g.columnSpan = 3;
    g.rowStretch = 1;
    QList<bound::Decl> out{p, g};
    int column = 0;
    for (bound::Decl &b : buttons(form, kIdentifiersPage, page)) {
        b.row = 1;
        b.column = column++;
        out << b;
    }
    return out;
}

// Call once, after the view's widgets exist: it creates the folder panel and adds connections, so
// a second call would double them. The grid may be null, and the parts that use it are then
// skipped.
void attach(TSoftWareSetting_FRMForm &view)
{
    TSoftWareSetting_FRM &form = view.controller;
    QFrame *panel = folderPanel(view);
    auto *grid = qobject_cast<QTableWidget *>(view.named(QStringLiteral("DBGridEh8")));
    view.onRefresh([&view, &form, panel, grid] {
        for (const SettingActions::Button &b : SettingActions::buttons()) {
            QWidget *w = view.named(QString::fromUtf8(b.name));
            if (!w)
                continue;
            // Both must hold: the form's own enabling and the tick. For example, tamir_btn is off
            // while tamir_ch is unticked even if the form allows it. Buttons without `whileTicked`
            // keep the state they have.
            if (b.whileTicked)
                w->setEnabled(form.enabled(w->objectName()) && form.ticked(QString::fromLatin1(b.whileTicked)));
            // A caption a rule sets (the scale databases' buttons follow the scale kind).
            if (auto *button = qobject_cast<QPushButton *>(w); button && !form.text(w->objectName()).isEmpty())
                button->setText(form.text(w->objectName()));
            // Comes after the enabling above because the message buttons have both `whileTicked`
            // and `waitsFor`; in the other order a ticked box would undo the hold.
            if (b.waitsFor)
                WaitingForms::hold(w, QString::fromLatin1(b.waitsFor));
            if (!*b.caption) {
                w->setFixedSize(6, 4);
                w->setFocusPolicy(Qt::NoFocus);
            }
        }
        // The folder panel over the page, in the middle of the window.
        const bool open = form.ticked(QStringLiteral("FolderPanel"));
        // Taken before setVisible() changes the answer. It is true on the pass that opens the
        // panel, so later refreshes do not pull the focus back to the folder list.
        const bool opening = open && !panel->isVisible();
        if (open) {
            const QSize size(420, 360);
            // No layout places the panel, so it is centred by hand on each refresh while open. In
            // a view of 1000 by 800 it starts at x = (1000 - 420) / 2 = 290 and y = (800 - 360) /
            // 2 = 220.
            panel->setGeometry(QRect(QPoint((view.width() - size.width()) / 2, (view.height() - size.height()) / 2), size));
            panel->raise();
        }
        panel->setVisible(open);
        if (opening)
            if (auto *folders = panel->findChild<QWidget *>(QStringLiteral("FolderList")))
                folders->setFocus();
        if (grid) {
            const TSoftWareSettingIdentifiers &list = SettingActions::identifiers(form);
            // Refilling and selecting can move the current cell, and the handler connected below
            // would then overwrite list.current in the middle of the refill.
            const QSignalBlocker quiet(grid);
            grid->setRowCount(int(list.rows.size()));
            for (int r = 0; r < list.rows.size(); ++r) {
                grid->setItem(r, 0, new QTableWidgetItem(list.rows[r].name));
                grid->setItem(r, 1, new QTableWidgetItem(list.rows[r].kind));
            }
            // An index outside the rows, such as -1 for no current row, selects nothing.
            if (list.current >= 0 && list.current < grid->rowCount())
                grid->selectRow(list.current);
        }
    });
    // Carries the user's move in the grid back to the controller, where list.current is the row
    // the next refresh selects again.
    if (grid)
        QObject::connect(grid, &QTableWidget::currentCellChanged, &view,
                         [&form](int row) { SettingActions::identifiers(form).current = row; });
    // The identifier list is read again whenever its page is shown.
    QObject::connect(view.pages(), &QTabWidget::currentChanged, &view, [&view, &form](int i) {
        // Matched by title and not by index, so pages can be added or reordered without touching
        // this.
        if (view.pages()->tabText(i) == kIdentifiersPage)
            view.act([&form] { SettingActions::identifiers(form).reload(); });
    });
}

}
