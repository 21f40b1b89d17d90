/*
 * Shows the goods lines with two serial lists, one to choose from and one already chosen, and
 * hands the user's actions to the controller. The constructor makes the grids first, since the
 * bound control list takes them as widgets, then registers the step that copies the controller's
 * rows into them. A new goods row or the Space key runs a controller method through act; the view
 * keeps no serials of its own, so the grids show what the controller returns at the last refresh.
 */
#include "goods/serials/TSerial_detail_FrmForm.h"

#include "goods/serials/SerialGrids.h"

#include <QKeyEvent>
#include <QLabel>

TSerial_detail_FrmForm::TSerial_detail_FrmForm(TSerial_detail_Frm &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TSerial_detail_Frm;
    setObjectName(QStringLiteral("Serial_detail_Frm"));
    setWindowTitle(QStringLiteral("سريال"));
    const QStringList columns{QStringLiteral("ردیف"), QStringLiteral("سريال"), QStringLiteral("شرح"), QStringLiteral("انبار")};
    goods_ = SerialGrids::make(this, {QStringLiteral("کد کالا"), QStringLiteral("نام کالا"), QStringLiteral("موجودي"), QStringLiteral("مقدار")},
                               QStringLiteral("kala_dbg"));
    choosable_ = SerialGrids::make(this, columns, QStringLiteral("choosable"));
    chosen_ = SerialGrids::make(this, columns, QStringLiteral("chosen"));
    // The quoted names are keys: beside and in point to other entries of this list, and captionOf
    // below finds Receiver_edt by the same text, so a rename must be made in all these places.
    build({
        edit("Receiver_edt", &C::Receiver_edt, 50).caption(QStringLiteral("تحويل گيرنده")),
        edit("date_edt", &C::date_edt, 10).caption(QStringLiteral("تاريخ")),
        edit("time_edt", &C::time_edt, 8).caption(QStringLiteral("ساعت")),
        edit("Sharh_edt", &C::Sharh_edt, 50).caption(QStringLiteral("توضيحات ")),
        widget("kala_dbg", goods_).span(2),
        edit("Pserx_edt", &C::Pserx_edt, 10).caption(QStringLiteral("شماره سريال ")).flags(bound::Digits),
        edit("Ser_edt", &C::Ser_edt, 20).beside("Pserx_edt").on(Qt::Key_Return, &C::Ser_edtEnter).flags(bound::KeepEnter),
        edit("SerX_edt", &C::SerX_edt, 10).beside("Ser_edt").flags(bound::Digits),
        panel("lists_pnl").span(2).tall(1),
        widget("choosable", choosable_).in("lists_pnl").caption(QStringLiteral("سريال هاي قابل انتخاب (Space)")),
        widget("chosen", chosen_).in("lists_pnl").at(0, 2).caption(QStringLiteral("سريال هاي انتخاب شده (Space)")),
        button("disable_btn", QStringLiteral("غيرفعال کردن"), &C::disable_btnClick),
        button("excel_btn", QStringLiteral("اکسل"), &C::excel_btnClick).beside("disable_btn").tip(QStringLiteral("ورودی اکسل")),
        button("save_btn", QStringLiteral("ثبت F2"), &C::save_btnClick).key(Qt::Key_F2).bar(),
        button("exit_btn", QStringLiteral("خروج Esc"), &C::exit_btnClick).key(Qt::Key_Escape).bar(),
    });
    choosable_->installEventFilter(this);
    chosen_->installEventFilter(this);
    connect(goods_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Qt reports row -1 when a grid has no current cell left. The second test drops a report
        // of the line the controller already has in focus, so kala_dbgChange runs only for a real
        // change.
        if (row >= 0 && row != controller.kalaRow)
            act([this, row] { controller.kala_dbgChange(row); });
    });
    afterRefresh_ << [this] {
        QList<QStringList> rows;
        for (const auto &l : controller.kala_dbg)
            rows << QStringList{QString::number(l.code), l.name, QString::number(l.mogod), QString::number(l.meg)};
        SerialGrids::fill(goods_, rows, controller.kalaRow);
        for (auto [grid, list] : {std::pair{choosable_, controller.choosable()}, std::pair{chosen_, controller.chosen()}}) {
            QList<QStringList> lines;
            for (const auto &r : list)
                lines << QStringList{QString::number(r.radif), r.ser, r.sharh, r.anbar};
            // The controller holds no row for these two lists, so the grid's own row number is
            // passed back to keep the place. currentRow is -1 in a grid without a current cell,
            // which becomes 0.
            SerialGrids::fill(grid, lines, std::max(0, grid->currentRow()));
        }
        // The caption given in build is only a starting text; the controller's wording replaces it
        // here.
        if (auto *l = qobject_cast<QLabel *>(captionOf(QStringLiteral("Receiver_edt"))))
            l->setText(controller.receiverCaption());
    };
    onShow_ = [this] { act([this] { controller.FormShow(); }); };
    refresh();
}

// Space chooses in one list and un-chooses in the other.
bool TSerial_detail_FrmForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && (watched == choosable_ || watched == chosen_)) {
        const bool choosing = watched == choosable_;
        // The list is read again in the order used to fill the grid, so the grid's row number can
        // index it directly.
        const auto rows = choosing ? controller.choosable() : controller.chosen();
        const int row = static_cast<QTableWidget *>(watched)->currentRow();
        if (row >= 0 && row < rows.size()) {
            // The id is taken out here because the row number loses its meaning once the serial
            // moves to the other list.
            const int id = rows[row].id;
            if (choosing && controller.enabled(QStringLiteral("choosable")))
                act([this, id] { controller.choose(id); });
            else if (!choosing)
                act([this, id] { controller.unchoose(id); });
        }
        // Space is consumed even when no row was chosen or choosing is disabled, so the table's
        // own handling of the key does not run.
        return true;
    }
    return TBoundForm::eventFilter(watched, event);
}
