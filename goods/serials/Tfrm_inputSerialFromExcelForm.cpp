/*
 * Lets the user pick a workbook, a sheet and the columns to import, with the controller doing the
 * reading. The file dialog belongs to the view, so the controller receives just a path and can run
 * without a window. After a path is handed over, the sheet and column lists come back through the
 * bound item lists on refresh.
 */
#include "goods/serials/Tfrm_inputSerialFromExcelForm.h"

#include "core/ui/ExcelFileDialog.h"

#include <QLabel>
#include <QPushButton>

Tfrm_inputSerialFromExcelForm::Tfrm_inputSerialFromExcelForm(Tfrm_inputSerialFromExcel &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrm_inputSerialFromExcel;
    setObjectName(QStringLiteral("frm_inputSerialFromExcel"));
    setWindowTitle(QStringLiteral("ورودی اکسل سریال"));
    // The button is made by hand because its click opens a dialog in the view first, while the
    // bound buttons call a controller method directly.
    auto *choose = new QPushButton(QStringLiteral("انتخاب فایل اکسل"), this);
    connect(choose, &QPushButton::clicked, this, [this] { Mosbat_BTNClick(); });
    build({
        widget("Mosbat_BTN", choose),
        label("lbl_excel_change_fee", &C::pathLabelText),
        combo("CB_Sheet").items(&C::sheetItems).index(&C::CB_Sheet).caption(QStringLiteral("صفحه:")).change(&C::CB_SheetChange),
        check("ch_first_row_is_data", QStringLiteral("سطر اول اطلاعات می باشد"), &C::ch_first_row_is_data),
        combo("cmb_list_execel_Serial").items(&C::columnItems).index(&C::cmb_list_execel_Serial).caption(QStringLiteral("ستون سریال:")),
        combo("cmb_list_execel_Comment").items(&C::columnItems).index(&C::cmb_list_execel_Comment)
            .caption(QStringLiteral("ستون شرح:"), QStringLiteral("lbl_sharhOrCodeKala")),
        combo("cmb_list_serial_CodeAnbar").items(&C::columnItems).index(&C::cmb_list_serial_CodeAnbar)
            .caption(QStringLiteral("ستون واحد انبار:"), QStringLiteral("lbl_serial_CodeAnbar")),
        button("btn_chanegFeeWithExcel", QStringLiteral("ثبت F2"), &C::btn_chanegFeeWithExcelClick).key(Qt::Key_F2).bar(),
        button("btn_close", QStringLiteral("انصراف Esc"), &C::btn_closeClick).key(Qt::Key_Escape).bar(),
    });
    // The same column list serves for the description or the goods code depending on the import
    // kind, so its caption is taken from the controller on refresh.
    afterRefresh_ << [this] {
        if (auto *l = qobject_cast<QLabel *>(captionOf(QStringLiteral("cmb_list_execel_Comment"))))
            l->setText(controller.commentCaption());
    };
    refresh();
}

void Tfrm_inputSerialFromExcelForm::Mosbat_BTNClick()
{
    const QString path = chooseExcelWorkbook(this);
    // An empty path means that no file was chosen; the workbook and lists already loaded stay in
    // place.
    if (path.isEmpty())
        return;
    act([this, path] { controller.GetExcelTabs(path); });
}
