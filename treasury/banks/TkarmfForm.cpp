/*
 * Builds the bank fee window, where a bank list and a filter bar stand with the fee list, and an
 * entry panel takes a new or changed fee. The filter check boxes all run the controller's find
 * step, and the date and number boxes have exit steps of their own. Both grids report the user's
 * row to the controller and are put back on its rows after each refresh. As F2 and Escape each
 * serve two commands, the entry panel's state picks between them.
 */
#include "treasury/banks/TkarmfForm.h"

#include "core/ui/AmountColumns.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>

TkarmfForm::TkarmfForm(Tkarmf &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tkarmf;
    setObjectName(QStringLiteral("karmf"));
    setWindowTitle(QStringLiteral("عمليات كارمزد بانك"));
    resize(1100, 620);
    DBGrid1 = makeListGrid(this, &c.rows);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    sortByTitles(*DBGrid1);
    showAmountColumns(DBGrid1, {4});
    DBGrid2 = makeListGrid(this, &c.banks);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    sortByTitles(*DBGrid2);
    DBGrid2->setMinimumWidth(240);

    const QString tools = QStringLiteral("BitBtn1"), filter = QStringLiteral("CheckBox1"), entry = QStringLiteral("Panel3");
    // The three date boxes share this limit and these flags. Their input mask comes later, because
    // it needs the finished line edits.
    const auto date = [](const char *name, QString C::*field) {
        return edit(QString::fromLatin1(name), field, 10).flags(bound::LeaveExit | bound::Highlight);
    };
    // The positions form two columns. The toolbar and filter bar span both in rows 0 and 1; row 2
    // has the banks in column 0 and the fees in column 1, with each list's totals below it in row
    // 3. The entry panel stays in the fee column, in row 5.
    build({
        panel("Panel1").flags(bound::Plain).at(0, 0, 1, 2),
        button("BitBtn1", QStringLiteral("F2 جديد"), &C::BitBtn1Click).in(QStringLiteral("Panel1")),
        button("SpeedButton1", QStringLiteral("F3 بازبيني"), &C::SpeedButton1Click).beside(tools),
        button("BitBtn2", QStringLiteral("F4 اصلاح"), &C::BitBtn2Click).beside(tools),
        button("BitBtn3", QStringLiteral("F5 حذف"), &C::BitBtn3Click).beside(tools),
        button("BitBtn4", QStringLiteral("F6 پيش نمايش"), &C::BitBtn4Click).beside(tools),
        button("BitBtn8", QStringLiteral("گزارش ساز F8"), &C::BitBtn8Click).beside(tools),
        button("BitBtn7", QStringLiteral("Esc خروج"), &C::closeClick).beside(tools),

        panel("Panel2").flags(bound::Plain).at(1, 0, 1, 2),
        check("CheckBox1", QStringLiteral("بدون محدوديت بانكها"), &C::CheckBox1).click(&C::find).in(QStringLiteral("Panel2")),
        check("CheckBox2", QStringLiteral("محدوديت تاريخ"), &C::CheckBox2).click(&C::find).beside(filter),
        date("edit_date2", &C::edit_date2).caption(QStringLiteral("از")).exit(&C::edit_date2Exit).beside(filter),
        date("edit_date3", &C::edit_date3).caption(QStringLiteral("تا")).exit(&C::edit_date3Exit).beside(filter),
        check("CheckBox3", QStringLiteral("محدوديت شماره سند "), &C::CheckBox3).click(&C::find).beside(filter),
        edit("Edit1", &C::Edit1, 9).caption(QStringLiteral("از")).flags(bound::Digits).exit(&C::Edit1Exit).beside(filter),
        edit("Edit2", &C::Edit2, 9).caption(QStringLiteral("تا")).flags(bound::Digits).exit(&C::Edit2Exit).beside(filter),

        widget("DBGrid2", DBGrid2).at(2, 0),
        widget("DBGrid1", DBGrid1).at(2, 1).wide(1).tall(1),
        panel("footer").flags(bound::Plain).at(3, 1),
        label("footerCount", &C::footerCount).caption(QStringLiteral("تعداد :")).flags(bound::ValuesRight).in(QStringLiteral("footer")),
        label("footerSum", &C::footerSum).caption(QStringLiteral("جمع مبلغ :")).flags(bound::ValuesRight).beside(QStringLiteral("footerCount")),
        label("footerBanks", &C::footerBanks).caption(QStringLiteral("تعداد بانك ها :")).at(3, 0),
        label("Label4", &C::Label4).caption(QStringLiteral("توضيحات سطر جاري")).at(4, 1),

        panel(entry, QStringLiteral("برگه كارمزد")).at(5, 1),
        edit("cod_b", &C::cod_b, 9).caption(QStringLiteral("كد بانك")).flags(bound::Digits | bound::Highlight)
            .exit(&C::cod_bExit).plus(&C::cod_bPick).in(entry),
        dots("bankPick", &C::cod_bPick).beside(QStringLiteral("cod_b")),
        label("bankName", &C::bankName).beside(QStringLiteral("cod_b")),
        date("edit_date1", &C::edit_date1).caption(QStringLiteral("تاريخ")).in(entry),
        edit("mab", &C::mab, 18).caption(QStringLiteral("مبلغ")).flags(bound::Highlight).in(entry),
        edit("sharh", &C::sharh, 50).caption(QStringLiteral("توضيحات")).flags(bound::Highlight).in(entry),
        button("BitBtn5", QStringLiteral("F2 ثبت"), &C::BitBtn5Click).in(entry),
        button("BitBtn6", QStringLiteral("Esc انصراف"), &C::BitBtn6Click).beside(QStringLiteral("BitBtn5")),
    });
    // The slashes belong to the mask, so a date always has the ten places that the boxes' limit
    // allows.
    for (const char *name : {"edit_date1", "edit_date2", "edit_date3"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))->setInputMask(QStringLiteral("9999/99/99"));
    // The pattern is chosen once, when the window is built: 1,250 can be typed in both cases, 12.5
    // only when amounts aren't whole. It limits the characters, not where commas or points stand.
    static_cast<QLineEdit *>(named(QStringLiteral("mab")))
        ->setValidator(new QRegularExpressionValidator(
            QRegularExpression(c.wholeAmounts() ? QStringLiteral("[0-9,]*") : QStringLiteral("[0-9.,]*")), this));

    // One key starts a new fee or stores the open one. Testing panelShown inside the handler lets
    // the same binding serve both states.
    bindKey(Qt::Key_F2, [this] {
        if (controller.panelShown)
            whenEnabled("BitBtn5", &C::BitBtn5Click)();
        else
            whenEnabled("BitBtn1", &C::BitBtn1Click)();
    });
    bindKey(Qt::Key_F3, whenEnabled("SpeedButton1", &C::SpeedButton1Click));
    bindKey(Qt::Key_F4, whenEnabled("BitBtn2", &C::BitBtn2Click));
    bindKey(Qt::Key_F5, whenEnabled("BitBtn3", &C::BitBtn3Click));
    bindKey(Qt::Key_F6, whenEnabled("BitBtn4", &C::BitBtn4Click));
    bindKey(Qt::Key_F8, whenEnabled("BitBtn8", &C::BitBtn8Click));
    // Escape leaves the entry panel through its cancel step while that is shown, and closes the
    // window otherwise, without an enabled test.
    bindKey(Qt::Key_Escape, [this] { act(controller.panelShown ? &C::BitBtn6Click : &C::closeClick); });
    // The row number is copied out of the index, since a model index is good only until the model
    // changes and the step may reload the lists. Changes during a busy spell are skipped, so the
    // selection set by the refresh hook doesn't start another step.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, r = at.row()] { controller.setRow(r); });
    });
    // The bank list follows the same pattern but sets a row of its own, so the two selections are
    // kept apart in the controller.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, r = at.row()] { controller.setBankRow(r); });
    });
    afterRefresh_ << [this] {
        if (DBGrid1->model()->columnCount() > 1)
            DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // Columns 0 to 5 stay visible and the rest are hidden, however many the query gives: with
        // eight columns 6 and 7 go, with six the loop doesn't run.
        for (int col = 6; col < controller.rows.columnCount(); ++col)
            DBGrid1->setColumnHidden(col, true);
        DBGrid2->setColumnHidden(2, true);
        selectListRow(DBGrid1, controller.row);
        selectListRow(DBGrid2, controller.bankRow);
    };
    onShow_ = [this] { controller.FormShow(); };
}

std::function<void()> TkarmfForm::whenEnabled(const char *button, void (Tkarmf::*step)())
{
    // The controller is asked for the button's state when the key is pressed, so one binding holds
    // through every change of state.
    return [this, name = QString::fromLatin1(button), step] {
        if (controller.enabled(name))
            act([this, step] { (controller.*step)(); });
    };
}
