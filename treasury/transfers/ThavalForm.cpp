/*
 * Builds the window that lists accounting transfers, with a tool bar, search and filter boxes, the
 * grid and a footer with count and sum. Fields and buttons are bound to members of the Thaval
 * controller, which holds the rows, the filter values and the selected row. User actions go to the
 * controller, and the steps added to afterRefresh_ bring the grid's columns and selection in line
 * with it again. The controller asks for a drop-down menu by leaving its name in droppedMenu,
 * which the view takes and clears.
 */
#include "treasury/transfers/ThavalForm.h"

#include "core/FmainReports.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTableView>

// Creates the grid first, because build places it by pointer, and looks up widgets by name only
// after build has made them. The names given here must stay the same as those used in named, in
// whenEnabled and in the menu tables.
ThavalForm::ThavalForm(Thaval &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Thaval;
    setObjectName(QStringLiteral("haval"));
    setWindowTitle(QStringLiteral("حواله هاي حسابداري"));
    resize(1200, 640);
    DBGrid1 = makeListGrid(this, &c.rows);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    sortByTitles(*DBGrid1);
    showAmountColumns(DBGrid1, {Thaval::ColMab});
    const QString tools = QStringLiteral("BitBtn1"), search = QStringLiteral("ComboBox1");
    const auto date = [](const char *name, QString C::*field) {
        return edit(QString::fromLatin1(name), field, 10).flags(bound::LeaveExit | bound::Highlight);
    };
    build({
        panel("Panel1").flags(bound::Plain),
        button("BitBtn1", QStringLiteral("F2 جديد"), &C::BitBtn1Click).in(QStringLiteral("Panel1")),
        button("SpeedButton1", QStringLiteral("F3 بازبيني"), &C::SpeedButton1Click).beside(tools),
        button("BitBtn2", QStringLiteral("F4 اصلاح"), &C::BitBtn2Click).beside(tools),
        button("BitBtn3", QStringLiteral("F5 حذف"), &C::BitBtn3Click).beside(tools),
        button("BitBtn4", QStringLiteral("F6 پيش نمايش"), &C::BitBtn4Click).beside(tools),
        button("BitBtn5", QStringLiteral("F7 چاپ"), &C::BitBtn5Click).beside(tools),
        button("BitBtn8", QStringLiteral("گزارش سازF8"), &C::BitBtn8Click).beside(tools),
        button("excel_btn", QStringLiteral("خروجی اکسل"), [this](C &w) {
            // The controller decides whether the export may run; the view carries it out because
            // it needs the grid itself.
            if (w.excelClick())
                TFmainReports::ExitExcel(DBGrid1, this);
        }).beside(tools),
        button("BitBtn7", QStringLiteral("Esc خروج"), &C::closeClick).beside(tools),

        panel("Panel2").flags(bound::Plain),
        combo("ComboBox1").items({QStringLiteral("شماره"), QStringLiteral("تاريخ"), QStringLiteral("پرداخت کننده"), QStringLiteral("دريافت کننده"),
                                  QStringLiteral("مبلغ حواله "), QStringLiteral("توضيحات")})
            .index(&C::ComboBox1).change(&C::filter).in(QStringLiteral("Panel2")),
        edit("Edit1", &C::Edit1).caption(QStringLiteral("جستجو")).change(&C::filter).flags(bound::Highlight).beside(search),
        check("CheckBox1", QStringLiteral("محدوديت"), &C::CheckBox1).click(&C::filter).beside(search),
        combo("ComboBox2").items({QStringLiteral("تاريخ"), QStringLiteral("مبلغ"), QStringLiteral("شماره"), QStringLiteral("پرداخت کننده"),
                                  QStringLiteral("دريافت کننده")})
            .index(&C::ComboBox2).change(&C::filter).beside(search),
        date("edit_date2", &C::edit_date2).caption(QStringLiteral("از")).exit(&C::filter).beside(search),
        date("edit_date3", &C::edit_date3).caption(QStringLiteral("تا")).exit(&C::filter).beside(search),
        edit("from", &C::from, 18).caption(QStringLiteral("از")).exit(&C::filter).beside(search),
        edit("to", &C::to, 18).caption(QStringLiteral("تا")).exit(&C::filter).beside(search),
        edit("personCode", &C::personCode, 9).caption(QStringLiteral("كد شخص")).flags(bound::Digits).exit(&C::filter).beside(search),
        edit("Num_Contract", &C::Num_Contract, 9).caption(QStringLiteral("قرارداد")).flags(bound::Digits).exit(&C::filter).beside(search),

        widget("DBGrid1", DBGrid1).tall(1),
        panel("footer").flags(bound::Plain),
        label("footerCount", &C::footerCount).caption(QStringLiteral("تعداد :")).flags(bound::ValuesRight).in(QStringLiteral("footer")),
        label("footerSum", &C::footerSum).caption(QStringLiteral("جمع مبلغ :")).flags(bound::ValuesRight).beside(QStringLiteral("footerCount")),
        label("Label3", &C::Label3).caption(QStringLiteral("توضيحات:")),
    });
    // The mask takes digits only and shows the slashes by itself, as in 1402/05/17. The cast
    // relies on both names belonging to line edits.
    for (const char *name : {"edit_date2", "edit_date3"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))->setInputMask(QStringLiteral("9999/99/99"));
    // The keys go through whenEnabled, so that F2 to F8 do nothing while the matching button is
    // disabled.
    bindKey(Qt::Key_F2, whenEnabled("BitBtn1", &C::BitBtn1Click));
    bindKey(Qt::Key_F3, whenEnabled("SpeedButton1", &C::SpeedButton1Click));
    bindKey(Qt::Key_F4, whenEnabled("BitBtn2", &C::BitBtn2Click));
    bindKey(Qt::Key_F5, whenEnabled("BitBtn3", &C::BitBtn3Click));
    bindKey(Qt::Key_F6, whenEnabled("BitBtn4", &C::BitBtn4Click));
    bindKey(Qt::Key_F7, whenEnabled("BitBtn5", &C::BitBtn5Click));
    bindKey(Qt::Key_F8, whenEnabled("BitBtn8", &C::BitBtn8Click));
    // Each menu's name is also what the controller puts in droppedMenu, and the entries are the
    // controller steps it runs.
    const struct {
        const char *menu;
        QList<std::pair<QString, void (C::*)()>> entries;
    } menus[] = {
        {"print_pp", {{QStringLiteral("چاپ حواله حسابداري"), &C::printVoucher}, {QStringLiteral("چاپ ليست حواله"), &C::printList}}},
        {"preview_pp", {{QStringLiteral("پيش نمايش حواله حسابداري"), &C::previewVoucher}, {QStringLiteral("پيش نمايش ليست"), &C::previewList}}},
        {"Reporter", {{QStringLiteral("گزارش ساز حواله حسابداري"), &C::templatesVoucher}, {QStringLiteral("گزارش ساز ليست حواله"), &C::templatesList}}},
    };
    for (const auto &m : menus) {
        auto *menu = new QMenu(this);
        // The object name is needed later, when findChild looks up the menu to open it.
        menu->setObjectName(QString::fromLatin1(m.menu));
        for (const auto &[caption, step] : m.entries)
            connect(menu->addAction(caption), &QAction::triggered, this, [this, step] { act(step); });
    }
    bindKey(Qt::Key_F11, [this] { named(QStringLiteral("ComboBox1"))->setFocus(); });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("Edit1"))->setFocus(); });
    bindKey(Qt::Key_Escape, [this] { act(&C::closeClick); });
    // This step has no button in the window, so the shortcut is its only way in here.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this), &QShortcut::activated, this, [this] { act(&C::resaveClick); });
    // Passes the grid's current row to the controller, but not while busy() is true. The
    // connection belongs to the present selection model: giving the grid another model would
    // replace that, and this would have to be connected again.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.setRow(at.row());
    });
    afterRefresh_ << [this] {
        // Setting the mode of a section needs the column to exist, so the count is checked first.
        if (DBGrid1->model()->columnCount() > Thaval::ColPayer)
            DBGrid1->horizontalHeader()->setSectionResizeMode(Thaval::ColPayer, QHeaderView::Stretch);
        if (DBGrid1->model()->columnCount() > Thaval::ColReceiver)
            DBGrid1->horizontalHeader()->setSectionResizeMode(Thaval::ColReceiver, QHeaderView::Stretch);
        // Hides the columns from ColSharh up to the last one; they stay in the model and can still
        // be read.
        for (int col = Thaval::ColSharh; col < Thaval::ColCount; ++col)
            DBGrid1->setColumnHidden(col, true);
        // Shown only when setting 308 is on and 647 is off; with both on it is hidden. This stands
        // after the loop so that the settings have the last word on this column.
        DBGrid1->setColumnHidden(Thaval::ColArz, !(controller.settingOn(308) && !controller.settingOn(647)));
        // The exchange empties the request as it reads it, otherwise the menu would open again at
        // every refresh.
        if (const QString name = std::exchange(controller.droppedMenu, QString()); !name.isEmpty()) {
            const struct {
                const char *menu, *button;
            } drops[] = {{"preview_pp", "BitBtn4"}, {"print_pp", "BitBtn5"}, {"Reporter", "BitBtn8"}};
            for (const auto &d : drops)
                if (name == QLatin1String(d.menu)) {
                    QWidget *b = named(QString::fromLatin1(d.button));
                    // Opens the menu at the lower left corner of its button. popup returns at
                    // once, so the selection below is restored while the menu is still open.
                    findChild<QMenu *>(name)->popup(b->mapToGlobal(QPoint(0, b->height())));
                }
        }
        // Puts the grid's selection back on the row the controller holds.
        selectListRow(DBGrid1, controller.row);
    };
    onShow_ = [this] { controller.FormShow(); };
}

// Returns a key handler that looks at the button's state when the key is pressed, not when it is
// bound, so later enabling or disabling takes effect. The step runs through act, as the menu
// entries do.
std::function<void()> ThavalForm::whenEnabled(const char *button, void (Thaval::*step)())
{
    return [this, name = QString::fromLatin1(button), step] {
        if (controller.enabled(name))
            act([this, step] { (controller.*step)(); });
    };
}
