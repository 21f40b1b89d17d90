/*
 * Shows the list of payment vouchers with its search bar, totals row, toolbar and report menus.
 * Filtering, sorting and the current row belong to the controller: the form passes on clicks and
 * keys, and after each refresh showGrid copies the controller's state back to the widgets. Menus
 * are dropped the same way, by a name the controller leaves for the next refresh. The voucher
 * editor runs as a modal window over the list through a callback that the destructor takes back.
 * The totals row is a second table whose columns must follow the grid's in visibility and width.
 */
#include "treasury/paid/vouchers/TpardForm.h"
#include "platform/PhysicalKeys.h"

#include "core/FmainReports.h"
#include "core/db/CurrentUser.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ModalHook.h"
#include "treasury/paid/vouchers/Tpar_sForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <cmath>
#include <utility>

TpardForm::TpardForm(Tpard &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tpard;
    setObjectName(QStringLiteral("pard"));
    setWindowTitle(QStringLiteral("اسناد پرداختي"));
    resize(1000, 600);
    CtrlSOpensLayoutSettings = true;

    DBGrid1 = makeListGrid(this, &c.sorted);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // A one-row table stands in for a grid footer. It takes no focus and has no scroll bars, and
    // its columns are lined up by syncFooterWidths.
    footer = new QTableView(this);
    footer->horizontalHeader()->hide();
    footer->verticalHeader()->hide();
    footer->setFixedHeight(28);
    footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footer->setFocusPolicy(Qt::NoFocus);
    footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footerRow = new QStandardItemModel(1, Tpard::kShownColumns, this);
    footer->setModel(footerRow);

    // A bound of the restriction or the cost centre: narrow, its exit on every focus change.
    const auto limit = [](const char *name, QString C::*field) {
        return edit(QString::fromLatin1(name), field).flags(bound::LeaveExit | bound::Highlight).beside(QStringLiteral("ComboBox1"));
    };
    // Names of the first widget in each bar; the others are placed beside these, so both must
    // exist under exactly these names.
    const QString bar = QStringLiteral("ComboBox1"), tools = QStringLiteral("BitBtn1");
    build({
        // The search bar.
        panel("SearchBar").flags(bound::Plain),
        combo("ComboBox1").items(&C::ComboBox1Items).index(&C::ComboBox1).change(&C::ComboBox1Change).caption(QStringLiteral("جستجو F12"))
            .in(QStringLiteral("SearchBar")),
        edit("Edit1", &C::Edit1).change(&C::Edit1Change).flags(bound::Highlight).beside(bar),
        check("CheckBox1", QStringLiteral("محدوديت"), &C::CheckBox1).click(&C::CheckBox1Click).flags(bound::UpDown).beside(bar),
        combo("ComboBox2").items(&C::ComboBox2Items).index(&C::ComboBox2).change(&C::ComboBox2Change).flags(bound::UpDown).beside(bar),
        text("fromLabel", QStringLiteral("از")).beside(bar),
        limit("d1", &C::d1).flags(bound::UpDown).exit(&C::d1Exit),
        limit("g1", &C::g1).flags(bound::UpDown).change(&C::g1Change).exit(&C::firstBoundExit),
        limit("numsanad", &C::numsanad).flags(bound::UpDown).change(&C::FilterList).exit(&C::firstBoundExit),
        text("toLabel", QStringLiteral("تا")).beside(bar),
        limit("d2", &C::d2).flags(bound::UpDown).exit(&C::d2Exit),
        limit("g2", &C::g2).flags(bound::UpDown).change(&C::g2Change).exit(&C::secondBoundExit),
        limit("numsanad2", &C::numsanad2).flags(bound::UpDown).change(&C::FilterList).exit(&C::secondBoundExit),
        check("MarkazHazine_CHX", QStringLiteral("محدوديت مرکز هزينه"), &C::MarkazHazine_CHX).click(&C::MarkazHazine_CHXClick)
            .flags(bound::UpDown).beside(bar),
        button("BitBtn14", QStringLiteral("..."), &C::BitBtn14Click).beside(bar),
        limit("MarkazHazineCode_EDT", &C::MarkazHazineCode_EDT).flags(bound::Digits).change(&C::FilterList)
            .exit(&C::MarkazHazineCode_EDTExit).pick(&C::BitBtn14Click),
        label("NameMarkazH_LAB", &C::NameMarkazH_LAB).beside(bar),

        // The grid and its footer.
        widget("DBGrid1", DBGrid1).tall(1),
        widget("DBGrid1Footer", footer),

        // The toolbar.
        panel("Panel40").flags(bound::Plain),
        button("BitBtn1", QStringLiteral("F2 جديد"), &C::BitBtn1Click).in(QStringLiteral("Panel40")),
        button("BitBtn4", QStringLiteral("F3 بازبيني"), &C::BitBtn4Click).beside(tools),
        button("BitBtn2", QStringLiteral("F4 اصلاح"), &C::BitBtn2Click).beside(tools),
        button("BitBtn3", QStringLiteral("F5 حذف"), &C::BitBtn3Click).beside(tools),
        button("BitBtn7", QStringLiteral("F6 پيش نمايش"), &C::BitBtn7Click).beside(tools),
        button("BitBtn5", QStringLiteral("F7 چاپ"), &C::BitBtn5Click).beside(tools),
        button("SpeedButton1", QStringLiteral("گزارش ساز F8"), &C::SpeedButton1Click).beside(tools),
        button("excel_btn", QStringLiteral("خروجی اکسل"), [this](C &list) {
            // The controller has the first say: the grid is exported only when its handler returns
            // true.
            if (list.excel_btnClick())
                TFmainReports::ExitExcel(DBGrid1, this);
        }).beside(tools),
        button("BitBtn6", QStringLiteral("Esc خروج"), &C::BitBtn6Click).beside(tools),
        button("layoutButton", QStringLiteral("تنظيمات فرم"), [this](C &) { ShowFormLayoutSettings(this); })
            .tip(QStringLiteral("(Ctrl+S) تنظيمات فرم")).beside(tools),
    });
    // With a mask the separators belong to the text, so a box without digits reads as "//" and not
    // as an empty string.
    for (const char *name : {"d1", "d2"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))->setInputMask(QStringLiteral("9999/99/99"));
    // Commas are let in so that grouped numbers such as 1,250,000 can stand in the box; an empty
    // box is valid too.
    for (const char *name : {"g1", "g2", "numsanad", "numsanad2"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))
            ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
    for (const char *name : {"d1", "g1", "numsanad", "d2", "g2", "numsanad2", "MarkazHazineCode_EDT"})
        named(QString::fromLatin1(name))->setMaximumWidth(110);
    // The menus' object names are what the controller puts in droppedMenu; the refresh step below
    // finds them by these names.
    Reporter = menu("Reporter", {{"N1", "سند پرداخت", &C::N1Click}, {"N2", "ليست اسناد پرداختي", &C::N2Click}});
    preview_pp = menu("preview_pp", {{"N3", "سند پرداخت", &C::N3Click}, {"N4", "ليست اسناد پرداختي", &C::N4Click}});
    print_pp = menu("print_pp", {{"N5", "چاپ سند پرداخت", &C::N5Click}, {"N6", "چاپ ليست اسناد", &C::N6Click}});

    // Keys: a toolbar key presses its button; F11 and F12 go to the search; Esc closes.
    bindKey(Qt::Key_F2, press("BitBtn1"));
    bindKey(Qt::Key_F3, press("BitBtn4"));
    bindKey(Qt::Key_F4, press("BitBtn2"));
    bindKey(Qt::Key_F5, press("BitBtn3"));
    bindKey(Qt::Key_F6, press("BitBtn7"));
    bindKey(Qt::Key_F7, press("BitBtn5"));
    bindKey(Qt::Key_F8, press("SpeedButton1"));
    bindKey(Qt::Key_F11, [this] { named(QStringLiteral("ComboBox1"))->setFocus(); });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("Edit1"))->setFocus(); });
    // Esc calls the handler directly, so unlike the toolbar keys it works whatever the state of
    // its button.
    bindKey(Qt::Key_Escape, step(&C::BitBtn6Click));
    bindWidgetKey(named(QStringLiteral("Edit1")), Qt::Key_Down, [this] { DBGrid1->setFocus(); });
    bindWidgetKey(named(QStringLiteral("Edit1")), Qt::Key_Up, [this] { focusNextPrevChild(false); });
    // The grid's keys have to pass through eventFilter for Ctrl+R to be caught.
    DBGrid1->installEventFilter(this);

    // Covers widths dragged by the user as well as those set by FormResize, so the totals stay
    // under their columns.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFooterWidths(); });
    // A click on a title only hands the sort keys to the controller. The grid gets its arrow from
    // sortColumn and sortDescending on the next showGrid.
    sortByTitles(*DBGrid1, TGridSort::Steps::AscendingDescending,
                 [this](const QList<TSortKey> &keys) { act([this, keys] { controller.sortBy(keys); }); });
    // Ignored while the form is busy, so that row changes made by the form's own work do not
    // overwrite the controller's row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.setCurrentRow(at.row());
    });
    // The parent window is enabled again before the controller's closing work, so the user is not
    // left with a disabled window behind a closed list.
    connect(this, &QDialog::finished, this, [this] {
        if (parentWidget() && parentWidget()->window())
            parentWidget()->window()->setEnabled(true);
        controller.FormClose();
    });
    // The editor shows over the list, where the list is.
    controller.answerSubs([this](const QString &className, QObject &sub) {
        // The cast below relies on this name test alone: whatever arrives as "Tpar_s" must really
        // be a Tpar_s. Other names go to the registry. In both branches a result of 1 counts as
        // accepted.
        if (className != QLatin1String("Tpar_s"))
            return FormRegistry::runView(className, sub) == 1;
        // Lives on the stack for the length of the modal run; the controller behind it belongs to
        // the caller.
        Tpar_sForm view(static_cast<Tpar_s &>(sub), this);
        view.setGeometry(geometry());
        return runModal(view) == 1;
    });
    // GestP closes the list when its voucher is done.
    controller.refreshView = [this] {
        if (!closeIfDone())
            refresh();
    };
    // Runs after each refresh. Enabled is applied only when it differs, so the window is brought
    // to the front just once, when it becomes usable again, and not on every refresh.
    afterRefresh_ << [this] {
        if (isEnabled() != controller.Enabled) {
            setEnabled(controller.Enabled);
            if (controller.Enabled && isVisible())
                activateWindow();
        }
        showGrid();
        // The name is taken and cleared in one step, so a menu opens once per request and later
        // refreshes do not open it again. It drops from the lower left corner of its toolbar
        // button.
        if (const QString name = std::exchange(controller.droppedMenu, QString()); !name.isEmpty())
            if (auto *m = findChild<QMenu *>(name))
                if (QWidget *b = named(name == QLatin1String("Reporter") ? QStringLiteral("SpeedButton1")
                                       : name == QLatin1String("preview_pp") ? QStringLiteral("BitBtn7")
                                                                             : QStringLiteral("BitBtn5")))
                    m->popup(b->mapToGlobal(QPoint(0, b->height())));
    };
    onShow_ = [this] { controller.FormShow(); };
}

// The callback given to answerSubs holds this form, so it is replaced by an empty one before the
// form goes; the controller may outlive it.
TpardForm::~TpardForm() { controller.answerSubs({}); }

// Builds a popup menu owned by the form. Each item is a name, a caption and a controller method,
// and step wraps the method for the triggered signal.
QMenu *TpardForm::menu(const char *name, std::initializer_list<std::tuple<const char *, const char *, void (Tpard::*)()>> items)
{
    auto *m = new QMenu(this);
    m->setObjectName(QString::fromLatin1(name));
    for (const auto &[item, caption, handler] : items) {
        QAction *a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(item));
        connect(a, &QAction::triggered, this, step(handler));
    }
    return m;
}

// Returns a key action that clicks the named toolbar button. The name is copied into the lambda,
// and the button is looked up when the key is pressed.
std::function<void()> TpardForm::press(const char *button)
{
    return [this, name = QString::fromLatin1(button)] {
        auto *b = static_cast<QPushButton *>(named(name));
        // A disabled or hidden button blocks its key too. In a window not yet shown every child
        // counts as invisible, so there only the enabled state decides.
        if (b->isEnabled() && (b->isVisible() || !b->window()->isVisible()))
            b->click();
    };
}

// Copies the controller's state to the grid and the totals row. Columns are hidden first, because
// syncFooterWidths at the end reads their visibility from the grid.
void TpardForm::showGrid()
{
    for (int col = 0; col < controller.sorted.columnCount(); ++col)
        DBGrid1->setColumnHidden(col, !controller.columnShown(col));
    showAmountColumns(DBGrid1, controller.amountColumns);
    if (controller.sortColumn >= 0)
        DBGrid1->horizontalHeader()->setSortIndicator(controller.sortColumn,
                                                      controller.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The range test keeps a row left over from a longer list from selecting nothing or the wrong
    // cell; a row of -1 leaves the selection alone.
    if (controller.row >= 0 && controller.row < controller.rowCount())
        DBGrid1->selectionModel()->setCurrentIndex(controller.sorted.index(controller.row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // setItem takes ownership and deletes the item it replaces, so fresh cells on each refresh do
    // not pile up. The three totals are then set under the code, amount and foreign currency
    // columns.
    for (int col = 0; col < Tpard::kShownColumns; ++col)
        footerRow->setItem(0, col, new QStandardItem());
    footerRow->item(0, parlist::ColCode)->setText(controller.footerCount);
    footerRow->item(0, parlist::ColMab)->setText(controller.footerSum);
    footerRow->item(0, parlist::ColArz)->setText(controller.footerForeign);
    syncFooterWidths();
}

void TpardForm::syncFooterWidths()
{
    for (int col = 0; col < Tpard::kShownColumns; ++col) {
        footer->setColumnHidden(col, DBGrid1->isColumnHidden(col));
        footer->setColumnWidth(col, DBGrid1->columnWidth(col));
    }
}

// Takes the main window's size before the base class shows the form; without a QMainWindow above
// it, the constructor's size stays.
void TpardForm::FormShow()
{
    if (auto *main = qobject_cast<QMainWindow *>(parentWidget() ? parentWidget()->window() : nullptr))
        resize(main->size());
    TBoundForm::FormShow();
}

// The first showing restores the saved column layout and copies a maximized main window. The
// is_first flag sits in the controller and is cleared at once, so a later show event leaves the
// user's arrangement alone.
void TpardForm::showEvent(QShowEvent *event)
{
    TBoundForm::showEvent(event);
    if (!controller.is_first)
        return;
    controller.is_first = false;
    SaveRestoreGridLayout(this, CurrentUserCode);
    if (auto *main = qobject_cast<QMainWindow *>(parentWidget() ? parentWidget()->window() : nullptr); main && main->isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TpardForm::resizeEvent(QResizeEvent *event)
{
    TBoundForm::resizeEvent(event);
    FormResize();
}

// Spreads a change of the grid's width evenly over the visible columns. controller.Size holds the
// width of the last call: from 1000 to 1100 with five columns, each gains 20. With no visible
// column it returns before storing the width, so the change is still counted on the next call.
void TpardForm::FormResize()
{
    const int columns = controller.sorted.columnCount();
    int count = 0;
    for (int col = 0; col < columns; ++col)
        if (!DBGrid1->isColumnHidden(col))
            ++count;
    const int width = DBGrid1->width();
    if (count == 0)
        return;
    // Half to even, as the width spreading rounds.
    const int a = int(std::nearbyint(double(width - controller.Size) / count));
    // A shrinking grid gives a negative share; the floor of 10 pixels keeps a narrow column from
    // vanishing.
    if (a != 0)
        for (int col = 0; col < columns; ++col)
            if (!DBGrid1->isColumnHidden(col))
                DBGrid1->setColumnWidth(col, std::max(10, DBGrid1->columnWidth(col) + a));
    controller.Size = width;
}

// Catches keys ahead of the grid and the search box; returning true swallows the key. While the
// form is busy nothing is caught here, so a re-save cannot start in the middle of another action.
bool TpardForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !busy()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+R on the grid re-saves from its current row.
        if (watched == DBGrid1 && (key->modifiers() & Qt::ControlModifier) && PhysicalKeys::latinKey(key) == Qt::Key_R) {
            act(&Tpard::ResaveAll);
            return true;
        }
        // Only digits in the number searches.
        if (watched == named(QStringLiteral("Edit1")) && !key->text().isEmpty() && !controller.searchAccepts(key->text().at(0)))
            return true;
    }
    return TBoundForm::eventFilter(watched, event);
}
