/*
 * Builds the cash deposit window: toolbar, deposit list and entry panel in one table, with every
 * field and command bound to the controller. Whether the entry panel is shown decides what F2 and
 * Escape do. The user's row choice goes to the controller, and after each refresh the controller's
 * row is selected in the list again.
 */
#include "treasury/banks/TfishForm.h"

#include "core/ui/AmountColumns.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace fish_view {
const QString kDepositPrints = QStringLiteral("fishnaghdi_frx");
}
using namespace fish_view;

TfishForm::TfishForm(Tfish &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfish;
    setObjectName(QStringLiteral("fish"));
    setWindowTitle(QStringLiteral("عمليات مربوط به بانك (فيش نقدي)"));
    resize(1000, 600);
    DBGrid1 = makeListGrid(this, &c.rows);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    sortByTitles(*DBGrid1);
    showAmountColumns(DBGrid1, {5});
    // These names are anchors for the table below: a widget placed beside or in one of them finds
    // it by this text, so renaming a button or panel means changing its anchor too.
    const QString tools = QStringLiteral("BitBtn1"), entry = QStringLiteral("Panel1");
    build({
        panel("Panel3").flags(bound::Plain),
        button("BitBtn1", QStringLiteral("F2 جديد"), &C::BitBtn1Click).in(QStringLiteral("Panel3")),
        button("SpeedButton1", QStringLiteral("F3 بازبيني"), &C::SpeedButton1Click).beside(tools),
        button("BitBtn2", QStringLiteral("F4 اصلاح"), &C::BitBtn2Click).beside(tools),
        button("BitBtn3", QStringLiteral("F5 حذف"), &C::BitBtn3Click).beside(tools),
        button("BitBtn4", QStringLiteral("F6 پيش نمايش"), [](C &) {}).beside(tools),
        button("BitBtn8", QStringLiteral("F7 چاپ"), [](C &) {}).beside(tools),
        button("BitBtn7", QStringLiteral("Esc خروج"), &C::closeClick).beside(tools),
        widget("DBGrid1", DBGrid1).tall(1),
        panel(entry, QStringLiteral("فيش نقدي")),
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("تاريخ فيش")).flags(bound::LeaveExit | bound::Highlight).in(entry),
        edit("cod_b", &C::cod_b, 20).caption(QStringLiteral("كد بانك")).flags(bound::Digits | bound::Highlight).exit(&C::cod_bExit)
            .plus(&C::cod_bPick).in(entry),
        dots("bankPick", &C::cod_bPick).beside(QStringLiteral("cod_b")),
        label("ns", &C::ns).beside(QStringLiteral("cod_b")),
        edit("num", &C::num, 10).caption(QStringLiteral("شماره فيش")).flags(bound::Highlight).in(entry),
        edit("mab", &C::mab, 15).caption(QStringLiteral("مبلغ فيش")).flags(bound::Highlight).change(&C::mabChange).in(entry),
        edit("Coffer_edt", &C::Coffer_edt, 10).caption(QStringLiteral("صندوق")).tip(QStringLiteral("كليد + نمايش ليست صندوق ها"))
            .flags(bound::Digits | bound::Highlight | bound::KeepEnter).exit(&C::Coffer_edtExit).plus(&C::Coffer_btnClick).beside(QStringLiteral("mab")),
        dots("Coffer_btn", &C::Coffer_btnClick).beside(QStringLiteral("mab")),
        label("CofferTaf2Text", &C::CofferTaf2Text).beside(QStringLiteral("mab")),
        edit("sharh", &C::sharh, 50).caption(QStringLiteral("توضيحات")).flags(bound::Highlight).in(entry),
        label("Label1", &C::Label1).in(entry),
        button("BitBtn5", QStringLiteral("ذخيره F2"), &C::BitBtn5Click).in(entry),
        button("BitBtn6", QStringLiteral("انصراف  Esc"), &C::BitBtn6Click).beside(QStringLiteral("BitBtn5")),
    });
    // The mask supplies the two slashes and takes digits elsewhere, which makes ten characters in
    // all (4+1+2+1+2), the same as the box's limit.
    static_cast<QLineEdit *>(named(QStringLiteral("edit_date1")))->setInputMask(QStringLiteral("9999/99/99"));
    // Digits and grouping commas are let through, so 1,250,000 can be typed and 12.5 can't. The
    // pattern also matches an empty box, so clearing the amount is allowed. The cast is unchecked:
    // the name must remain that of an edit box.
    static_cast<QLineEdit *>(named(QStringLiteral("mab")))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
    // F2 is on two buttons, new and save. The panel's state is read at the key press, and the
    // chosen button must still be enabled.
    bindKey(Qt::Key_F2, [this] {
        if (controller.panelShown)
            whenEnabled("BitBtn5", &C::BitBtn5Click)();
        else
            whenEnabled("BitBtn1", &C::BitBtn1Click)();
    });
    bindKey(Qt::Key_F3, whenEnabled("SpeedButton1", &C::SpeedButton1Click));
    bindKey(Qt::Key_F4, whenEnabled("BitBtn2", &C::BitBtn2Click));
    bindKey(Qt::Key_F5, whenEnabled("BitBtn3", &C::BitBtn3Click));
    // With the panel shown Escape runs the cancel button's step, otherwise it closes the window.
    // Unlike F2 to F5 it doesn't ask whether a button is enabled.
    bindKey(Qt::Key_Escape, [this] { act(controller.panelShown ? &C::BitBtn6Click : &C::closeClick); });
    // Row changes that arrive while the form is busy aren't passed on, because the refresh hook
    // moves the selection too.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.setRow(at.row());
    });
    afterRefresh_ << [this] {
        // A resize mode can be set only on a section that exists, so the column count is tested
        // before column 6 is stretched.
        if (DBGrid1->model()->columnCount() > 6)
            DBGrid1->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
        DBGrid1->setColumnHidden(8, true);
        for (const char *b : {"BitBtn4", "BitBtn8"})
            WaitingForms::hold(named(QString::fromLatin1(b)), kDepositPrints);
        selectListRow(DBGrid1, controller.row);
    };
    onShow_ = [this] { controller.FormShow(); };
}

std::function<void()> TfishForm::whenEnabled(const char *button, void (Tfish::*step)())
{
    // The returned function can be bound to a key or called at once, as F2 does. The name is
    // copied into it, and the enabled state is read when it runs.
    return [this, name = QString::fromLatin1(button), step] {
        if (controller.enabled(name))
            act([this, step] { (controller.*step)(); });
    };
}
