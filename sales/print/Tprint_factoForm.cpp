/*
 * Builds the print window over Tprint_facto. The options, texts and buttons are declared in
 * build() and bound to controller members, so the window itself holds no print logic. The layout
 * list is handled by hand: showLayouts copies Print_qury into the grid when the window shows, and
 * the grid's current row goes back to controller.current, which preview, print and send read
 * through selected(). The controller ends the window through its finished signal.
 */
#include "sales/print/Tprint_factoForm.h"

#include <QHeaderView>
#include <QTableWidget>

Tprint_factoForm::Tprint_factoForm(Tprint_facto &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tprint_facto;
    setObjectName(QStringLiteral("print_facto"));
    setWindowTitle(QStringLiteral("چاپ فاكتور"));
    resize(757, 584);
    // The grid is made before build() because the widget entry there places this very object. It
    // starts without rows; showLayouts adds them.
    DBGridEh1 = new QTableWidget(0, 1);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("نام فاکتور")});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because controller.current holds a single index.
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tprint_facto::shown() decides by the names given here: rb1 and rb2 follow chserial, the
    // motor buttons follow is_motor, and Edit2 is not shown. A control renamed here must be
    // renamed there, and in printOptions() if it is listed. The checks and radios of the kinds
    // panel are not in printOptions(), so BitBtn4Click does not store them.
    build({
        panel("options", QStringLiteral("تنظيمات چاپ")).at(0, 0),
        check("ch1", QStringLiteral("چاپ آدرس خريدار"), &C::ch1).in("options"),
        check("Ch2", QStringLiteral("چاپ  تـلفن خريدار"), &C::Ch2).in("options"),
        check("Ch3", QStringLiteral("چاپ نام فــروشـــگاه "), &C::Ch3).in("options"),
        check("Ch4", QStringLiteral("چاپ آدرس و تلفن فروشگاه "), &C::Ch4).in("options"),
        check("ch5", QStringLiteral("چاپ نحوه تسويه حساب "), &C::ch5).in("options"),
        check("ch6", QStringLiteral("چاپ توضيحـــــات فاكتور"), &C::ch6).in("options"),
        check("ch7", QStringLiteral("چاپ شـــــرح هر سـطـر فاكتور"), &C::ch7).in("options"),
        check("ch8", QStringLiteral("چاپ گزينه \" تـوسـط \" در فاكتور "), &C::ch8).in("options"),
        check("ch9", QStringLiteral("چاپ ســربــرگ "), &C::ch9).in("options"),
        check("ch10", QStringLiteral("چاپ پــــاورقــــي "), &C::ch10).in("options"),
        check("ch11", QStringLiteral("چاپ تاريخ چاپ "), &C::ch11).in("options"),
        check("ch12", QStringLiteral("چاپ توسط فاکتور بجاي نام خريدار"), &C::ch12).in("options"),
        check("c13", QStringLiteral("چاپ نام ويزيتور "), &C::c13).in("options").at(0, 2),
        check("c14", QStringLiteral("چاپ ميانگين مدت فاكتور"), &C::c14).in("options").at(1, 2),
        check("chserial", QStringLiteral("چاپ سريال كالا"), &C::chserial).in("options").at(2, 2),
        check("rb1", QStringLiteral("چاپ سريال زير فاكتور"), &C::rb1).in("options").at(3, 2),
        check("rb2", QStringLiteral("چاپ سريال جلوي فاكتور"), &C::rb2).in("options").at(4, 2),
        check("c15", QStringLiteral("چاپ آرم فروشگاه"), &C::c15).in("options").at(5, 2),
        check("c16", QStringLiteral("چاپ ساعت چاپ"), &C::c16).in("options").at(6, 2),
        check("c17", QStringLiteral("چاپ نام کاربر"), &C::c17).in("options").at(7, 2),
        check("c19", QStringLiteral("چاپ کلمه فاکتور فروش"), &C::c19).in("options").at(8, 2),
        check("c18", QStringLiteral("چاپ تاريخ فاکتور"), &C::c18).in("options").at(9, 2),
        check("c20", QStringLiteral("چاپ کد خريدار"), &C::c20).in("options").at(10, 2),
        check("c21", QStringLiteral("چاپ کد اختصاري کالا"), &C::c21).in("options").at(11, 2),
        check("codk_ch", QStringLiteral("چاپ کد کالا"), &C::codk_ch).in("options").at(12, 2),
        check("set_ch", QStringLiteral("نمایش تنظیمات چاپ"), &C::set_ch).in("options").at(12, 0),
        panel("kinds", QStringLiteral("نمايش")).at(1, 0),
        check("vahe_rd", QStringLiteral("چاپ واحد"), &C::vahe_rd).in("kinds"),
        check("nasher_rd", QStringLiteral("چاپ ناشر"), &C::nasher_rd).in("kinds").beside("vahe_rd"),
        check("nevisande_rd", QStringLiteral("چاپ نويسنده"), &C::nevisande_rd).in("kinds").beside("vahe_rd"),
        radio("RadioButton1", QStringLiteral("نمايش کلي"), &C::RadioButton1, true).in("kinds"),
        radio("kala_rd", QStringLiteral("نمايش کالا"), &C::kala_rd, true).in("kinds").beside("RadioButton1"),
        radio("daramad_rd", QStringLiteral("نمايش درآمد"), &C::daramad_rd, true).in("kinds").beside("RadioButton1"),
        check("cnt_tedad_ch", QStringLiteral("نمايش  تعداد  فاکتورها"), &C::cnt_tedad_ch).in("kinds"),
        combo("cmb_sort").items(Tprint_facto::sortItems()).index(&C::cmb_sort).caption(QStringLiteral("مرتب سازي بر اساس")).in("kinds"),
        edit("Edit1", &C::Edit1, 5).caption(QStringLiteral("تعداد چاپ")).in("kinds"),
        edit("Edit2", &C::Edit2, 5).caption(QStringLiteral("فاصله از بالا")).in("kinds"),
        edit("NAMEFORSH", &C::NAMEFORSH, 100).caption(QStringLiteral("نام فروشگاه")).in("kinds"),
        panel("texts", QStringLiteral("متن ها")).at(0, 1, 2, 1),
        widget("DBGridEh1", DBGridEh1).in("texts").tall(1),
        edit("Memo1", &C::Memo1).caption(QStringLiteral("سربرگ")).in("texts"),
        edit("Memo2", &C::Memo2).caption(QStringLiteral("پاورقي فاكتور")).in("texts"),
        edit("Memo3", &C::Memo3).caption(QStringLiteral("امضاء")).in("texts"),
        button("Preview_BTN", QStringLiteral("F6 پيش نمايش"), &C::Preview_BTNClick).key(Qt::Key_F6).bar(),
        button("Print_BTN", QStringLiteral("F7 چاپ"), [](C &p) { p.Print_BTNClick(); }).key(Qt::Key_F7).bar(),
        button("Design_BTN", QStringLiteral("F8 طراحي"), &C::Design_BTNClick).key(Qt::Key_F8).bar(),
        button("BitBtn4", QStringLiteral("ذخيره تنظيمات  F9"), [](C &p) { p.BitBtn4Click(); }).key(Qt::Key_F9).bar(),
        button("btn_print_sanad_movaghat", QStringLiteral("چاپ سند موقت موتور"), &C::btn_print_sanad_movaghatClick).bar(),
        button("btn_print_gholname_motor", QStringLiteral("چاپ قولنامه موتور"), &C::btn_print_gholname_motorClick).bar(),
        button("btn_send_to_whatsapp", QStringLiteral("ارسال به واتس آپ"), &C::btn_send_to_whatsappClick).bar(),
        button("BitBtn5", QStringLiteral("خروج "), &C::close).bar(),
    });
    // Escape takes the same way out as the exit button, so the invoice form's panel is enabled
    // again before the window goes.
    bindKey(Qt::Key_Escape, [this] { act(&Tprint_facto::close); });
    // Print_BTNClick also calls close() after its copies, so a finished print run ends the window
    // through this signal too.
    connect(&controller, &Tprint_facto::finished, this, [this] { accept(); });
    // The row is -1 when the grid has no current cell, for instance after it is emptied. Ignoring
    // it keeps the controller's last valid choice.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            controller.current = row;
    });
    // Print_qury gets its rows in the controller's FormShow, so the grid is filled when the window
    // shows and not while it is constructed.
    onShow_ = [this] { showLayouts(); };
}

// Grid row i stands for Print_qury[i]. That equality lets the row number serve as
// controller.current, so sorting the grid alone would make the user's choice point at another
// layout.
void Tprint_factoForm::showLayouts()
{
    DBGridEh1->setRowCount(int(controller.Print_qury.size()));
    for (int i = 0; i < controller.Print_qury.size(); ++i) {
        const auto &r = controller.Print_qury[i];
        // A layout without a title is listed by its file path, so it can still be told from the
        // others. The table takes ownership of the item.
        DBGridEh1->setItem(i, 0, new QTableWidgetItem(r.title.isEmpty() ? r.filePath : r.title));
    }
    // Setting the cell fires currentCellChanged, which writes the same index back. With current at
    // -1 there is no layout to select.
    if (controller.current >= 0)
        DBGridEh1->setCurrentCell(controller.current, 0);
}
