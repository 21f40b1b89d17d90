/*
 * Shows the goods lines of an incoming document and, below them, the serial rows of the line in
 * focus, where serials and descriptions are typed into the grid. Goods row changes and cell edits
 * run controller methods through act, while the serial row in focus is written straight to the
 * controller. The refresh step goes the other way: it fills both grids and the footer count from
 * the controller. Grids and footer are created before build because the control list takes them as
 * widgets.
 */
#include "goods/serials/TSerial_detailkharid_FrmForm.h"

#include "goods/serials/SerialGrids.h"

#include <QLabel>

TSerial_detailkharid_FrmForm::TSerial_detailkharid_FrmForm(TSerial_detailkharid_Frm &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TSerial_detailkharid_Frm;
    setObjectName(QStringLiteral("Serial_detailkharid_Frm"));
    setWindowTitle(QStringLiteral("ثبت سريال"));
    goods_ = SerialGrids::make(this, {QStringLiteral("کد کالا"), QStringLiteral("نام کالا"), QStringLiteral("موجودي"), QStringLiteral("مقدار")},
                               QStringLiteral("kala_dbg"));
    // The column order is relied on further down: 1 is the serial and 2 the description, both in
    // the cellChanged handler and in the column list given to fill.
    serials_ = SerialGrids::make(this, {QStringLiteral("ردیف"), QStringLiteral("سريال"), QStringLiteral("شرح"), QStringLiteral("کد انبار"),
                                        QStringLiteral("نام انبار")},
                                 QStringLiteral("SerialList_DBG"));
    // The footer needs no member: the form owns it as parent, and the refresh step captures the
    // pointer.
    auto *footer = new QLabel(this);
    build({
        edit("Receiver_edt", &C::Receiver_edt, 50).caption(QStringLiteral("تحويل دهنده")),
        edit("date_edt", &C::date_edt, 10).caption(QStringLiteral("تاريخ")),
        edit("time_edt", &C::time_edt, 8).caption(QStringLiteral("ساعت")),
        edit("Sharh_edt", &C::Sharh_edt, 50).caption(QStringLiteral("توضيحات ")),
        panel("goods_pnl", QStringLiteral("کالاهاي فاکتور شده")).span(2),
        widget("kala_dbg", goods_).in("goods_pnl").span(2),
        panel("serial_pnl", QStringLiteral("سريال هاي ثبت شده")).span(2).tall(1),
        widget("SerialList_DBG", serials_).in("serial_pnl").span(2),
        widget("serial_footer", footer).in("serial_pnl"),
        panel("entry_pnl").span(2),
        edit("azser", &C::azser, 5).caption(QStringLiteral("تعداد")).in("entry_pnl").flags(bound::Digits),
        edit("Pserx_edt", &C::Pserx_edt, 10).caption(QStringLiteral("شماره سريال ")).in("entry_pnl").flags(bound::Digits),
        edit("Ser_edt", &C::Ser_edt, 15).in("entry_pnl").beside("Pserx_edt").flags(bound::Digits),
        edit("SerX_edt", &C::SerX_edt, 10).in("entry_pnl").beside("Ser_edt").flags(bound::Digits),
        button("ok_btn", QStringLiteral("تأييد"), &C::ok_btnClick).in("entry_pnl"),
        button("delete_btn", QStringLiteral("حذف"), &C::delete_btnClick).in("entry_pnl").beside("ok_btn"),
        button("auto_btn", QStringLiteral("مقداردهی خودکار سریال"), &C::auto_btnClick).in("entry_pnl").beside("delete_btn"),
        button("excel_btn", QStringLiteral("اکسل"), &C::excel_btnClick).in("entry_pnl").beside("auto_btn").tip(QStringLiteral("ورودی اکسل")),
        panel("transfer_pnl").span(2),
        button("transfer_btn", QStringLiteral("انتقال سريال به کالا ديگر"), &C::transfer_btnClick).in("transfer_pnl"),
        edit("cod_k", &C::cod_k, 10).caption(QStringLiteral("كد كالا")).in("transfer_pnl").exit(&C::cod_kExit)
            .flags(bound::Digits).tip(QStringLiteral("كليد + نمايش ليست کالا")),
        label("n_k", &C::n_k).in("transfer_pnl").beside("cod_k"),
        button("save_btn", QStringLiteral("ثبت F2"), &C::save_btnClick).key(Qt::Key_F2).bar(),
        button("exit_btn", QStringLiteral("خروج Esc"), &C::exit_btnClick).key(Qt::Key_Escape).bar(),
    });
    connect(goods_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Row -1 means that no cell is current, and a row equal to kalaRow is already in focus;
        // neither should load the goods line again.
        if (row >= 0 && row != controller.kalaRow)
            act([this, row] { controller.kala_dbgChange(row); });
    });
    // Only the position is noted here, without act, since moving through the list changes nothing
    // in the document. The controller needs it for work on the row in focus, such as
    // delete_btnClick.
    connect(serials_, &QTableWidget::currentCellChanged, this, [this](int row) { controller.serialRow = row; });
    connect(serials_, &QTableWidget::cellChanged, this, [this](int row, int) {
        // A cell without an item gives a null pointer, read here as empty text. Both columns are
        // read whichever one changed, because SerialList_Post takes the serial and the description
        // together.
        const QString ser = serials_->item(row, 1) ? serials_->item(row, 1)->text() : QString();
        const QString sharh = serials_->item(row, 2) ? serials_->item(row, 2)->text() : QString();
        act([this, row, ser, sharh] { controller.SerialList_Post(row, ser, sharh); });
    });
    afterRefresh_ << [this, footer] {
        QList<QStringList> rows;
        for (const auto &l : controller.kala_dbg)
            rows << QStringList{QString::number(l.code), l.name, QString::number(l.mogod), QString::number(l.meg)};
        SerialGrids::fill(goods_, rows, controller.kalaRow);
        // The same list is reused for the second grid; without clearing it the goods lines would
        // come out above the serials.
        rows.clear();
        for (const auto &r : controller.SerialList_DBG())
            rows << QStringList{QString::number(r.radif), r.ser, r.sharh, QString::number(r.anbarCode), r.anbar};
        // Columns 1 and 2 are passed only while the caller's own save button is enabled; otherwise
        // the column list is empty.
        SerialGrids::fill(serials_, rows, controller.serialRow, controller.save_btnEnabled ? QList<int>{1, 2} : QList<int>{});
        // This counts rows that carry a serial, not all rows: a line with 10 rows of which 7 are
        // filled shows 7.
        footer->setText(QString::number(controller.filledCount()));
    };
    onShow_ = [this] { act([this] { controller.FormShow(); }); };
    refresh();
}
