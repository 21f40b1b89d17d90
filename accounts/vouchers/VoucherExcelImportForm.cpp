/*
 * Lays out the preview window over its controller and keeps no voucher data of its own: the fields
 * are bound to controller members by pointer, and the buttons call controller methods. The usual
 * path is workbook, sheet, columns, reading the rows, then posting them with F2. Choosing a
 * workbook and exporting the grid are handled here because they need a dialog or the table widget.
 * The grid is filled by hand, redrawn whole from the controller's lines.
 */
#include "accounts/vouchers/VoucherExcelImportForm.h"

#include "core/FmainReports.h"
#include "core/ui/ExcelFileDialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

Tfrm_input_sanadHesabdari_excel_previewForm::Tfrm_input_sanadHesabdari_excel_previewForm(Tfrm_input_sanadHesabdari_excel_preview &c,
                                                                                         QWidget *parent)
    : TBoundForm(c, parent)
{
    using C = Tfrm_input_sanadHesabdari_excel_preview;
    setObjectName(QStringLiteral("frm_input_sanadHesabdari_excel_preview"));
    setWindowTitle(QStringLiteral("پیش نمایش ورودی اکسل سند حسابداری"));
    auto *choose = new QPushButton(QStringLiteral("انتخاب فایل اکسل ..."), this);
    connect(choose, &QPushButton::clicked, this, [this] { chooseWorkbook(); });
    // Column count and headers both come from titles(), and showLines() fills the cells in
    // rowCells() order, so a new column belongs in those two. The fixed widths below go by
    // position and must be moved along with it.
    dbgConnectToExcel = new QTableWidget(0, int(C::titles().size()));
    dbgConnectToExcel->setObjectName(QStringLiteral("dbgConnectToExcel"));
    dbgConnectToExcel->setHorizontalHeaderLabels(C::titles());
    // Text typed into a cell would not reach the controller's lines and would vanish at the next
    // redraw.
    dbgConnectToExcel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgConnectToExcel->horizontalHeader()->setDefaultSectionSize(120);
    dbgConnectToExcel->setColumnWidth(0, 45);
    dbgConnectToExcel->setColumnWidth(1, 260);
    dbgConnectToExcel->setMinimumSize(900, 260);
    // The column lists share one item list, while each has its own index field, where 0 means no
    // column chosen.
    const auto column = [](const char *name, int C::*field, const char *caption) {
        return combo(QString::fromLatin1(name)).items(&C::columnItems).index(field).caption(QString::fromUtf8(caption));
    };
    build({
        text("Header", QStringLiteral("کاربر گرامي لطفا از صحت اطلاعات خود مطمئن شويد !")).at(0, 0).span(8),
        widget("Mosbat_BTN", choose).at(1, 0).span(2),
        label("lbl_excel_path", &C::pathLabelText).at(1, 2).span(6),
        combo("CB_Sheet").items(&C::sheetItems).index(&C::CB_Sheet).caption(QStringLiteral("صفحه:")).change(&C::CB_SheetChange).at(2, 0),
        check("ch_first_row_is_data", QStringLiteral("سطر اول اطلاعات شامل اطلاعات است."), &C::ch_first_row_is_data).at(2, 2).span(4),
        column("cmb_Code_kol", &C::cmb_Code_kol, "ستون کد حساب کل :").at(3, 0),
        column("cmb_Code_Moeen", &C::cmb_Code_Moeen, "ستون کد حساب معین :").at(3, 2),
        column("cmb_Code_taf", &C::cmb_Code_taf, "ستون کد حساب تفصیلی :").at(3, 4),
        column("cmb_Code_taf2", &C::cmb_Code_taf2, "ستون کد حساب تفصیلی 2 :").at(3, 6),
        check("ch_coding", QStringLiteral("کدینگ ثابت:"), &C::ch_coding).click(&C::ch_codingClick).at(4, 0),
        edit("edtKol", &C::edtKol, 10).flags(bound::ReadOnly).at(4, 1),
        edit("edtMoien", &C::edtMoien, 10).flags(bound::ReadOnly).at(4, 2),
        dots("btnAddCoding", &C::btnAddCodingClick).at(4, 3),
        label("lbl_des_coding", &C::lbl_des_coding).at(4, 4).span(4),
        column("cmb_number", &C::cmb_number, "ستون شماره :").at(5, 0),
        column("cmb_sharh", &C::cmb_sharh, "ستون شرح :").at(5, 2),
        column("cmb_bed", &C::cmb_bed, "ستون مبلغ بدهکار :").at(5, 4),
        column("cmb_bes", &C::cmb_bes, "ستون مبلغ بستانکار :").at(5, 6),
        check("ch_number", QStringLiteral("شماره ثابت :"), &C::ch_number).click(&C::ch_numberClick).at(6, 0),
        edit("edt_number", &C::edt_number, 20).flags(bound::Digits).at(6, 1),
        check("ch_sharh", QStringLiteral("شرح ثابت :"), &C::ch_sharh).click(&C::ch_sharhClick).at(6, 2),
        edit("edt_sharh", &C::edt_sharh, 300).at(6, 3).span(5),
        widget("dbgConnectToExcel", dbgConnectToExcel).at(7, 0).span(8).tall(1),
        button("excel_sabt_btn", QStringLiteral("خواندن سطرها"), [](C &p) { p.excel_sabt_btnClick(); }).bar(),
        button("btn_Save", QStringLiteral("ثبت F2"), [](C &p) { p.btn_SaveClick(); }).key(Qt::Key_F2).bar(),
        button("SpeedButton1", QStringLiteral("خروجی اکسل"), [this](C &p) {
            // The export takes the grid as shown, so it is skipped when no lines are loaded.
            if (p.SpeedButton1Click())
                TFmainReports::ExportExcel(dbgConnectToExcel);
        }).bar(),
        button("btn_close", QStringLiteral("خروج  Esc"), &C::btn_closeClick).key(Qt::Key_Escape).bar(),
    });
    // Added before the first refresh, so that one can fill the grid too.
    afterRefresh_ << [this] { showLines(); };
    refresh();
}

// Grid row i stands for lines[i]. Setting the row count first drops rows left from a longer sheet,
// and setItem() takes ownership of each new item and deletes the one it replaces.
void Tfrm_input_sanadHesabdari_excel_previewForm::showLines()
{
    const auto &lines = controller.lines;
    dbgConnectToExcel->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = controller.rowCells(lines[i]);
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            // One error colours every cell of its row, so the row stands out even where the error
            // text is scrolled away.
            if (!lines[i].error.isEmpty())
                item->setForeground(QColor(0xB0, 0, 0));
            dbgConnectToExcel->setItem(i, col, item);
        }
    }
}

void Tfrm_input_sanadHesabdari_excel_previewForm::chooseWorkbook()
{
    const QString path = chooseExcelWorkbook(this);
    // With no path given, the workbook already open and the rows read from it stay as they are.
    if (path.isEmpty())
        return;
    act([this, path] { controller.GetExcelTabs(path); });
}
