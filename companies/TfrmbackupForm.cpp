/*
 * Binds the manual backup's controller to a window with a path box and a folder tree that opens on
 * demand. The tree writes the chosen folder into the controller, and after each refresh the
 * controller's path is selected in the tree again. The same refresh shows or hides the tree's
 * panel and fits the window's height to it.
 */
#include "companies/TfrmbackupForm.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QLayout>
#include <QTreeView>

TfrmbackupForm::TfrmbackupForm(Tfrmbackup &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrmbackup;
    setObjectName(QStringLiteral("frmbackup"));
    setWindowTitle(QStringLiteral("پشتيبان گيري اطلاعات "));
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QStringLiteral("/"));
    dirlist_ = new QTreeView(this);
    dirlist_->setModel(folders_);
    // Column 0 holds the folder name; the size, type and date columns are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        dirlist_->hideColumn(column);
    dirlist_->header()->hide();
    dirlist_->setLayoutDirection(Qt::LeftToRight);
    dirlist_->setMinimumHeight(150);
    // The tree must exist before this call, which places it in Panel4, and the named() lookups
    // below need the widgets made here.
    build({
        label("Panel1", &C::Panel1).at(0, 0, 1, 3),
        edit("Edit1", &C::Edit1, 500).flags(bound::ReadOnly).caption(QStringLiteral("مسير")).at(1, 0)
            .pick(&C::SpeedButton1Click),
        dots("SpeedButton1", &C::SpeedButton1Click).beside("Edit1"),
        check("chAllDb", QStringLiteral("همه حساب ها"), &C::chAllDb).at(2, 1),
        panel("Panel4").at(3, 0, 1, 3),
        widget("dirlist", dirlist_).in("Panel4").span(2),
        button("SpeedButton2", QStringLiteral("انتخاب"), &C::SpeedButton2Click).in("Panel4"),
        button("SpeedButton3", QStringLiteral("خروج Esc "), &C::SpeedButton3Click).beside("SpeedButton2"),
        button("BitBtn1", QStringLiteral("ثبت F2"), [](C &c) { c.BitBtn1Click(); }).key(Qt::Key_F2).bar(),
        button("BitBtn2", QStringLiteral("خروج Esc"), &C::BitBtn2Click).bar(),
    });
    named(QStringLiteral("Edit1"))->setLayoutDirection(Qt::LeftToRight);
    // Enter in the folder box runs the backup; Esc closes the panel first, then the form.
    bindWidgetKey(named(QStringLiteral("Edit1")), Qt::Key_Return, [this] { act([this] { controller.BitBtn1Click(); }); });
    bindKey(Qt::Key_Escape, [this] {
        act([this] { controller.folderPanel ? controller.SpeedButton3Click() : controller.BitBtn2Click(); });
    });
    // setModel created this selection model, so the connection has to follow it. Keyboard moves
    // count as well as clicks.
    connect(dirlist_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        controller.dirlist = folders_->filePath(index);
    });
    connect(dirlist_, &QTreeView::doubleClicked, this, [this] { act(&C::SpeedButton2Click); });
    onShow_ = [this] { controller.FormShow(); };
    afterRefresh_ << [this] {
        if (controller.folderPanel && !controller.dirlist.isEmpty()) {
            const QModelIndex at = folders_->index(controller.dirlist);
            // A path that no longer exists gives an invalid index and leaves the selection alone.
            // Setting the index fires currentChanged, which only writes the same folder back.
            if (at.isValid() && at != dirlist_->currentIndex()) {
                dirlist_->setCurrentIndex(at);
                dirlist_->scrollTo(at);
            }
        }
        // The directory list makes the window taller while it shows.
        named(QStringLiteral("Panel4"))->setVisible(controller.folderPanel);
        // Recomputes the minimum size for the panel's new visibility; otherwise the old minimum
        // could still hold when the window is resized.
        if (layout())
            layout()->activate();
        // A height of 1 is below the layout's minimum, so the window shrinks to just what its
        // remaining widgets need.
        resize(560, controller.folderPanel ? 430 : 1);
    };
}
