/*
 * Shows the transfer notes as a four-column read-only grid under boxes that filter it, with the
 * list's buttons and keys bound to the controller. After a refresh refreshRows copies
 * controller.rows into the grid, so a grid row and an index into rows mean the same note.
 * Selecting a row stores that index in controller.current, and sorting is passed to the controller
 * as columns and directions. filling_ tells a repaint from a selection made by the user.
 */
#include "stock/documents/ThaventegalForm.h"

#include "core/FmainReports.h"
#include "core/ui/GridSort.h"
#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QTableWidget>

ThaventegalForm::ThaventegalForm(Thaventegal &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Thaventegal;
    setObjectName(QStringLiteral("haventegal"));
    setWindowTitle(QStringLiteral("حواله انتقالي به انبارها"));
    resize(900, 600);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("ش حواله"), QStringLiteral("تاريخ"), QStringLiteral("توضيحات "),
                                        QStringLiteral("شماره سند")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, because the controller keeps a single index as the current note.
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Leaving either number box filters directly, whereas the date boxes go through exit handlers
    // of their own.
    const auto filter = [](C &c) { c.FilterList(); };
    build({
        panel("pnlFilter").at(0, 0),
        combo("ComboBox1").items({QStringLiteral("شماره حواله"), QStringLiteral("توضيحات"), QStringLiteral("تاريخ")}).index(&C::ComboBox1)
            .caption(QStringLiteral("جستجو بر اساس")).in("pnlFilter").change(&C::ComboBox1Change),
        edit("Edit1", &C::Edit1, 200).beside("ComboBox1").change(&C::Edit1Change),
        check("Ch1", QStringLiteral("محدوديت بر اساس تاريخ"), &C::Ch1).in("pnlFilter").click(&C::Ch1Click),
        edit("date1", &C::date1, 10).caption(QStringLiteral("از")).beside("Ch1").exit([](C &c) { c.date1Exit(); }),
        edit("date2", &C::date2, 10).caption(QStringLiteral("تا")).beside("Ch1").exit([](C &c) { c.date2Exit(); }),
        check("Ch2", QStringLiteral("محدوديت بر اساس شماره"), &C::Ch2).in("pnlFilter").click(&C::Ch2Click),
        edit("g1", &C::g1, 9).flags(bound::Digits).caption(QStringLiteral("از")).beside("Ch2").exit(filter),
        edit("g2", &C::g2, 9).flags(bound::Digits).caption(QStringLiteral("تا")).beside("Ch2").exit(filter),
        widget("DBGrid1", DBGrid1).at(1, 0).tall(1),
        button("BitBtn2", QStringLiteral("F2 جديد"), &C::BitBtn2Click).key(Qt::Key_F2).bar(),
        button("BitBtn13", QStringLiteral("F3 بازبيني"), &C::BitBtn13Click).key(Qt::Key_F3).bar(),
        button("BitBtn3", QStringLiteral("F4 اصلاح"), &C::BitBtn3Click).key(Qt::Key_F4).bar(),
        button("BitBtn5", QStringLiteral("F5 حذف"), &C::BitBtn5Click).key(Qt::Key_F5).bar(),
        button("BitBtn11", QStringLiteral("F6 پيش نمايش"), &C::printMenu).key(Qt::Key_F6).bar(),
        button("BitBtn4", QStringLiteral("چاپ F7"), &C::printMenu).key(Qt::Key_F7).bar(),
        button("report_btn", QStringLiteral("گزارش ساز F8"), [](C &c) {
            // F8 opens the same print menu as F6 and F7, but first asks whether BitBtn4 is
            // enabled, so it does nothing while that button is off.
            if (c.enabled(QStringLiteral("BitBtn4")))
                c.printMenu();
        }).key(Qt::Key_F8).bar(),
        button("BitBtn1", QStringLiteral("F9 گزارش حواله"), &C::BitBtn1Click).key(Qt::Key_F9).bar(),
        button("excel_btn", QStringLiteral("خروجی اکسل"), [this](C &c) {
            // A list without notes exports nothing.
            if (!c.rows.isEmpty())
                TFmainReports::ExitExcel(DBGrid1, this);
        }).bar(),
        button("BitBtn8", QStringLiteral("Esc خروج"), &C::BitBtn8Click).key(Qt::Key_Escape).bar(),
    });
    // F11 and F12 have no button to carry them, so they are bound to the window itself.
    bindKey(Qt::Key_F11, [this] { act(&C::F11); });
    bindKey(Qt::Key_F12, [this] { act(&C::F12); });
    // Backspace and Delete in a date box end the date as Enter would.
    for (const char *date : {"date1", "date2"})
        for (const int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete)})
            bindWidgetKey(named(QString::fromLatin1(date)), key, [this] { focusNextChild(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Shrinking the table in refreshRows can move its current cell; without this test that
        // would overwrite controller.current before refreshRows has used it to restore the
        // selection. A row of -1 is stored as it is and means that no note is current.
        if (!filling_)
            controller.current = row;
    });
    // The order is left to the controller: if the table sorted its own items, row numbers would no
    // longer match the indexes of controller.rows.
    sortByTitles(*DBGrid1, TGridSort::Steps::AscendingDescending, [this](const QList<TSortKey> &keys) {
        QList<std::pair<int, bool>> columns;
        // Each key becomes a column and a flag that is true for descending, so the date column
        // sorted downwards is {1, true}.
        for (const TSortKey &k : keys)
            columns << std::pair{k.column, k.order == Qt::DescendingOrder};
        act([this, columns] { controller.sortByKeys(columns); });
    });
    onShow_ = [this] { controller.FormShow(); };
    afterRefresh_ << [this] {
        setWindowTitle(controller.caption);
        refreshRows();
        // The transfer report and the prints come with their own windows, a new or changed
        // motorcycle note with the motorcycle picker.
        if (controller.is_motor)
            for (const char *name : {"BitBtn2", "BitBtn3"})
                WaitingForms::hold(named(QString::fromLatin1(name)), QStringLiteral("Tfrm_select_motor"));
        WaitingForms::hold(named(QStringLiteral("BitBtn1")), QStringLiteral("TFAnbar"));
        // With an empty list the three print buttons are left as the controller set them.
        if (!controller.rows.isEmpty())
            for (const char *name : {"BitBtn11", "BitBtn4", "report_btn"})
                WaitingForms::hold(named(QString::fromLatin1(name)), QStringLiteral("havale_frx"));
    };
}

void ThaventegalForm::refreshRows()
{
    filling_ = true;
    DBGrid1->setRowCount(int(controller.rows.size()));
    for (int r = 0; r < controller.rows.size(); ++r) {
        const Thaventegal::Row &row = controller.rows[r];
        // A note without a document number gets a blank cell; the null is tested first because a
        // null number converted to text could read as 0.
        const QStringList cells{QString::number(row.Code), row.Date1, row.Sharh, row.numsanad.isNull() ? QString() : row.numsanad.toString()};
        for (int col = 0; col < 4; ++col) {
            auto *item = DBGrid1->item(r, col);
            // Items are created for new cells and reused for the rest.
            if (!item) {
                item = new QTableWidgetItem;
                DBGrid1->setItem(r, col, item);
            }
            item->setText(cells[col]);
        }
    }
    // The selection returns to the current note in the column it was in. currentColumn is -1 while
    // the table has no current cell, and max turns that into column 0.
    if (controller.current >= 0)
        DBGrid1->setCurrentCell(controller.current, std::max(0, DBGrid1->currentColumn()));
    filling_ = false;
}
