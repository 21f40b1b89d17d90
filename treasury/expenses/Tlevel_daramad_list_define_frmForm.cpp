/*
 * Lays out the income band window as one table of widgets bound to the controller, and fills its
 * grid from controller.rows after each refresh. Clicks and shortcut keys run controller methods,
 * while a row picked in the grid is stored in controller.current. The grid can be sorted, so a
 * row's place on screen need not be its place in controller.rows; ownerRow and gridRowOf translate
 * between the two, and rows have to be marked before they are sorted.
 */
#include "treasury/expenses/Tlevel_daramad_list_define_frmForm.h"
#include "core/ui/GridSort.h"
#include "core/ui/GridSortItem.h"

#include "core/ui/ListGrid.h"
#include "core/values/Amounts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>

Tlevel_daramad_list_define_frmForm::Tlevel_daramad_list_define_frmForm(Tlevel_daramad_list_define_frm &c, QWidget *parent)
    : TBoundForm(c, parent)
{
    using C = Tlevel_daramad_list_define_frm;
    setObjectName(QStringLiteral("level_daramad_list_define_frm"));
    setWindowTitle(QStringLiteral("سطوح درآمد و خدمات"));
    resize(900, 520);
    model_ = new QStandardItemModel(0, 7, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("عنوان"), QStringLiteral("از مقدار"), QStringLiteral("تا مقدار"),
                                       QStringLiteral("قیمت"), QStringLiteral("مبلغ ثابت"), QStringLiteral("درصد تکنسین")});
    // Sorting compares the values showRows stores under this role, not the displayed text. As
    // text, "1,000" would come before "200".
    model_->setSortRole(TValueItem::kSortRole);
    jadval = makeListGrid(this, model_);
    sortByTitles(*jadval);
    jadval->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    const QString tools = QStringLiteral("btnNew"), search = QStringLiteral("searchBy"), panelName = QStringLiteral("Panel_new");
    // Later entries refer to earlier ones by name, through in() and beside(), so renaming a widget
    // means changing those references and the named() lookups below as well.
    build({
        panel("toolbar").flags(bound::Plain),
        button("btnNew", QStringLiteral("F2 جديد"), &C::newClick).in(QStringLiteral("toolbar")),
        button("btnEdit", QStringLiteral("F4 اصلاح"), &C::editClick).beside(tools),
        button("btnReview", QStringLiteral("F3 بازبيني"), &C::reviewClick).beside(tools),
        button("btnDelete", QStringLiteral("F5 حذف  "), &C::deleteClick).beside(tools),
        button("btnExit", QStringLiteral("Esc خروج"), &C::exitClick).beside(tools),
        panel("searchRow").flags(bound::Plain),
        combo("searchBy").items({QStringLiteral("کد"), QStringLiteral("شرح")}).index(&C::searchBy).change(&C::searchByChange)
            .caption(QStringLiteral("جستجو بر اساس  F12")).in(QStringLiteral("searchRow")),
        edit("searchText", &C::searchText).change(&C::searchChange).flags(bound::Highlight).tip(QStringLiteral("جستجو  F11")).beside(search),
        widget("jadval", jadval).tall(1),
        panel(panelName, QStringLiteral("سطح")),
        edit("sharh", &C::sharh, 100).caption(QStringLiteral("عنوان سطح:")).flags(bound::Highlight).in(panelName),
        edit("min_Value_edt", &C::min_Value_edt).caption(QStringLiteral("از مقدار:")).flags(bound::Digits | bound::Highlight).in(panelName),
        edit("max_Value_edt", &C::max_Value_edt).caption(QStringLiteral("تا مقدار:")).flags(bound::Highlight).in(panelName),
        edit("Percent_level_edt", &C::Percent_level_edt).caption(QStringLiteral("درصد تکنسین:")).flags(bound::Highlight).in(panelName),
        radio("perUnit", QStringLiteral("قیمت هر مقدار"), &C::priceKind, 0).click(&C::priceKindClick)
            .caption(QStringLiteral("نوع قیمت گذاری:")).in(panelName),
        radio("fixedPrice", QStringLiteral("مبلغ ثابت"), &C::priceKind, 1).click(&C::priceKindClick).beside(QStringLiteral("perUnit")),
        label("Price_caption", &C::Price_caption).in(panelName),
        edit("Price_level_edt", &C::Price_level_edt).flags(bound::Highlight).beside(QStringLiteral("Price_caption")),
        button("btnSave", QStringLiteral("ذخیره F2"), &C::saveClick).in(panelName),
        button("btnCancel", QStringLiteral("انصراف ESC"), &C::cancelClick).beside(QStringLiteral("btnSave")),
    });
    // The upper limit and the percentage accept a decimal point, so they get this validator
    // instead of the Digits flag used for the lower limit. It limits which characters can be
    // typed, not how they are arranged, and an empty field passes.
    const auto decimals = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this);
    for (const char *name : {"max_Value_edt", "Percent_level_edt"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))->setValidator(decimals);
    // Commas have to be accepted here because the handler below writes the price back with them.
    static_cast<QLineEdit *>(named(QStringLiteral("Price_level_edt")))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
    // textEdited fires for typing but not for setText, so writing the grouped text back does not
    // call this handler again. Text already in the right form is left alone, because setText would
    // move the cursor to the end.
    connect(static_cast<QLineEdit *>(named(QStringLiteral("Price_level_edt"))), &QLineEdit::textEdited, this, [this](const QString &t) {
        auto *e = static_cast<QLineEdit *>(named(QStringLiteral("Price_level_edt")));
        const QString grouped = TAmounts::vel(TAmounts::ada(t));
        if (grouped != t)
            e->setText(grouped);
    });
    // When the controller refuses the typed text, the box goes back to the text the controller
    // holds, so the two stay in step.
    connect(static_cast<QLineEdit *>(named(QStringLiteral("searchText"))), &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!controller.searchAccepts(t))
            static_cast<QLineEdit *>(named(QStringLiteral("searchText")))->setText(controller.searchText);
    });
    // Ties a key to its button's state: while the button is disabled the key does nothing. The
    // name and the method pointer are captured by value because the returned function is kept and
    // called long after the constructor ends.
    const auto whenEnabled = [this](const char *button, void (C::*handler)()) {
        return [this, name = QString::fromLatin1(button), handler] {
            if (named(name)->isEnabled())
                act(handler);
        };
    };
    // F2 saves while the panel is open and starts a new band otherwise. The choice is made when
    // the key is pressed, not when it is bound.
    bindKey(Qt::Key_F2, [this, whenEnabled] {
        if (controller.panelShown)
            whenEnabled("btnSave", &C::saveClick)();
        else
            whenEnabled("btnNew", &C::newClick)();
    });
    bindKey(Qt::Key_F3, whenEnabled("btnReview", &C::reviewClick));
    bindKey(Qt::Key_F4, whenEnabled("btnEdit", &C::editClick));
    bindKey(Qt::Key_F5, whenEnabled("btnDelete", &C::deleteClick));
    bindKey(Qt::Key_F11, [this] { named(QStringLiteral("searchText"))->setFocus(); });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("searchBy"))->setFocus(); });
    bindKey(Qt::Key_Escape, [this] { act(controller.panelShown ? &C::cancelClick : &C::exitClick); });
    // Refilling the grid also moves its current row; the busy() test keeps such moves from being
    // taken for the user's choice. The connection belongs to the present selection model, and
    // setting another model on the view would replace that and leave this handler unconnected.
    connect(jadval->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.current = ownerRow(*jadval, at.row());
    });
    // The table above covers the bound widgets only, so the grid's rows need this extra step after
    // a refresh.
    afterRefresh_ << [this] { showRows(); };
    onShow_ = [this] { controller.FormShow(); };
}

// Rebuilds the grid from controller.rows, one row of seven cells per band, in the column order of
// the headers set in the constructor.
void Tlevel_daramad_list_define_frmForm::showRows()
{
    // Each cell sorts by its value: the numbers and amounts as numbers.
    const auto cell = [](const QString &text, bool number, const QVariant &value) {
        auto *item = new QStandardItem(text);
        if (number)
            item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        item->setData(value, TValueItem::kSortRole);
        return item;
    };
    // Dropping the rows keeps the headers, which clear() would remove too. The model owns its
    // items and deletes them here.
    model_->setRowCount(0);
    // The code is not aligned as a number but still sorts as one, so 10 comes after 9.
    for (const IncomeBand &b : controller.rows)
        model_->appendRow({cell(QString::number(b.code), false, b.code), cell(b.sharh, false, b.sharh),
                           cell(IncomeBands::plain(b.minValue), true, b.minValue), cell(IncomeBands::plain(b.maxValue), true, b.maxValue),
                           cell(TAmounts::vel1(b.mab().toString()), true, qlonglong(b.mab().raw())),
                           cell(TAmounts::vel1(b.priceConst().toString()), true, qlonglong(b.priceConst().raw())),
                           cell(IncomeBands::plain(b.percent), true, b.percent)});
    // The marks must be set while the grid still has the order of controller.rows. After
    // resortRows that order is lost, and the lookup below depends on the marks.
    markOwnerRows(*jadval);
    resortRows(*jadval);
    // A negative result means the current band has no row in the grid, and then nothing is
    // selected.
    if (const int at = gridRowOf(*jadval, controller.current); at >= 0)
        jadval->selectionModel()->setCurrentIndex(model_->index(at, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
