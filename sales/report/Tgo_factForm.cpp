/*
 * Builds the sales invoice report's window over its controller: filter controls bound to the
 * controller's fields, a grid showing the controller's rows and a line of totals under it. Control
 * edits and buttons go to controller methods; the window itself does no filtering or summing.
 * After a refresh, a hook sets up the columns again, selects the controller's row and rewrites the
 * totals. The row travels both ways: the grid's current row is written to the controller, and the
 * hook selects the controller's row in the grid. Columns, titles and which of them show come from
 * the controller, so the layout follows the report's settings.
 */
#include "sales/report/Tgo_factForm.h"
#include "core/ui/ListGrid.h"
#include "core/ui/PickRequest.h"

#include <QHeaderView>
#include <QLabel>
#include <QSqlRecord>
#include <QTableView>

// The order matters: grid and footer exist before build, which places them by pointer, and the
// hook is registered before the closing refresh.
Tgo_factForm::Tgo_factForm(Tgo_fact &report, QWidget *parent) : TBoundForm(report, parent)
{
    using C = Tgo_fact;
    setObjectName(QStringLiteral("go_fact"));
    setWindowTitle(QStringLiteral("گزارش فاكتورهاي فروش"));
    resize(1300, 700);
    grid_ = makeListGrid(this, &report.rows);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    footer_ = new QLabel(this);
    // The totals are joined into one text, which can outgrow the window's width when many summed
    // columns show.
    footer_->setWordWrap(true);
    // A check box whose click runs boxClick. The visitor box and the bank and cash box limit are
    // written out with check instead, because they run showBoxes and ch_view_bankClick.
    const auto box = [](const char *name, const char *caption, bool C::*field) {
        // Names are plain ASCII, captions are Persian: reading a caption as Latin-1 would garble
        // it.
        return check(QString::fromLatin1(name), QString::fromUtf8(caption), field).click(&C::boxClick);
    };
    // Positions are row, column within the named panel. A field with a picker hands the picker the
    // same exit handler it uses itself, so a typed and a picked code go through one method. The
    // combos store the position of the chosen text, not the text: in "settled", 0 is everything, 1
    // settled and 2 with a balance left. Reordering or inserting items therefore changes what the
    // controller reads.
    build({
        panel("filters").flags(bound::Plain),
        box("rad1", "گزارش بر اساس تاريخ فاكتور", &C::rad1).in(QStringLiteral("filters")).at(0, 0),
        edit("edit_date1", &C::edit_date1, 10).in(QStringLiteral("filters")).at(0, 1).exit(&C::edit_date1Exit),
        edit("edit_date2", &C::edit_date2, 10).in(QStringLiteral("filters")).at(0, 2).exit(&C::edit_date2Exit),
        box("rad2", "گزارش بر اساس شماره فاكتور", &C::rad2).in(QStringLiteral("filters")).at(1, 0),
        edit("Edit1", &C::Edit1, 12).in(QStringLiteral("filters")).at(1, 1).flags(bound::Digits).change(&C::findChange),
        edit("Edit2", &C::Edit2, 12).in(QStringLiteral("filters")).at(1, 2).flags(bound::Digits).exit(&C::Edit2Exit),
        box("rad3", "گزارش بر اساس ساعت فاکتور", &C::rad3).in(QStringLiteral("filters")).at(2, 0),
        edit("time1", &C::time1, 8).in(QStringLiteral("filters")).at(2, 1).change(&C::findChange),
        edit("time2", &C::time2, 8).in(QStringLiteral("filters")).at(2, 2).change(&C::findChange),
        box("ch1", "نام شخص", &C::ch1).in(QStringLiteral("filters")).at(0, 3),
        edit("cod_n", &C::cod_n, 10).in(QStringLiteral("filters")).at(0, 4).flags(bound::Digits).exit(&C::cod_nExit)
            .picker(PickKind::Person, &C::cod_nExit, QStringLiteral("n_dar")),
        label("n_dar", &C::n_dar).in(QStringLiteral("filters")).at(0, 5),
        box("ch3", "گروه اشخاص", &C::ch3).in(QStringLiteral("filters")).at(1, 3),
        edit("Edit3", &C::Edit3, 10).in(QStringLiteral("filters")).at(1, 4).flags(bound::Digits).exit(&C::Edit3Exit)
            .picker(PickKind::PersonGroup, &C::Edit3Exit, QStringLiteral("Label1")),
        label("Label1", &C::Label1).in(QStringLiteral("filters")).at(1, 5),
        box("subGroups", "نمایش زیر گروه اشخاص", &C::subGroups).in(QStringLiteral("filters")).at(1, 6),
        box("CheckBox1", "گروه کالا", &C::CheckBox1).in(QStringLiteral("filters")).at(2, 3),
        edit("edtgkala", &C::edtgkala, 10).in(QStringLiteral("filters")).at(2, 4).flags(bound::Digits).exit(&C::edtgkalaExit)
            .picker(PickKind::GoodsGroup, &C::edtgkalaExit, QStringLiteral("lblgkala")),
        label("lblgkala", &C::lblgkala).in(QStringLiteral("filters")).at(2, 5),
        box("chcodanbar", "انبار", &C::chcodanbar).in(QStringLiteral("filters")).at(3, 3),
        edit("edtcodanbar", &C::edtcodanbar, 10).in(QStringLiteral("filters")).at(3, 4).flags(bound::Digits)
            .exit(&C::edtcodanbarExit).picker(PickKind::Warehouse, &C::edtcodanbarExit, QStringLiteral("nameanbar")),
        label("nameanbar", &C::nameanbar).in(QStringLiteral("filters")).at(3, 5),
        box("CheckBox2", "کاربر", &C::CheckBox2).in(QStringLiteral("filters")).at(3, 0),
        edit("User_EDT", &C::User_EDT, 10).in(QStringLiteral("filters")).at(3, 1).flags(bound::Digits).exit(&C::User_EDTExit),
        label("User_LBL", &C::User_LBL).in(QStringLiteral("filters")).at(3, 2),
        check("vizitor_CHX", QStringLiteral("ويزيتور"), &C::vizitor_CHX).in(QStringLiteral("filters")).at(4, 0).click(&C::showBoxes),
        edit("ExEdit1", &C::ExEdit1, 10).in(QStringLiteral("filters")).at(4, 1).flags(bound::Digits).exit(&C::ExEdit1Exit),
        label("vizitor_f", &C::vizitor_f).in(QStringLiteral("filters")).at(4, 2),
        box("CheckBox3", "شرکت گارانتي", &C::CheckBox3).in(QStringLiteral("filters")).at(4, 3),
        edit("edtgaranti", &C::edtgaranti, 10).in(QStringLiteral("filters")).at(4, 4).flags(bound::Digits).exit(&C::edtgarantiExit),
        label("lblgaranti", &C::lblgaranti).in(QStringLiteral("filters")).at(4, 5),
        check("ch_view_bank", QStringLiteral("محدوديت بانک و صندوق"), &C::ch_view_bank).in(QStringLiteral("filters")).at(5, 0)
            .click(&C::ch_view_bankClick),
        panel("pnl_bank").flags(bound::Plain).in(QStringLiteral("filters")).at(5, 1, 1, 6),
        box("ch2", "بانك", &C::ch2).in(QStringLiteral("pnl_bank")).at(0, 0),
        edit("codp", &C::codp, 10).in(QStringLiteral("pnl_bank")).at(0, 1).exit(&C::codpExit)
            .picker(PickKind::Bank, &C::codpExit, QStringLiteral("np")),
        label("np", &C::np).in(QStringLiteral("pnl_bank")).at(0, 2),
        box("ch_sandogh", "صندوق", &C::ch_sandogh).in(QStringLiteral("pnl_bank")).at(0, 3),
        edit("Coffer_edt", &C::Coffer_edt, 10).in(QStringLiteral("pnl_bank")).at(0, 4).exit(&C::Coffer_edtExit),
        label("Coffer_lbl", &C::Coffer_lbl).in(QStringLiteral("pnl_bank")).at(0, 5),
        combo("ComboBox1").in(QStringLiteral("filters")).at(6, 0)
            .items({QStringLiteral("شرح"), QStringLiteral("توسط"), QStringLiteral("نام خريدار")})
            .index(&C::ComboBox1).change(&C::ComboBox1Change),
        edit("find", &C::find, 100).in(QStringLiteral("filters")).at(6, 1, 1, 2)
            .flags(bound::KeepEnter).change(&C::findChange),
        combo("season").caption(QStringLiteral("فیلتر ماه")).in(QStringLiteral("filters")).at(6, 3)
            .items({QStringLiteral("همه"), QStringLiteral("بهار"), QStringLiteral("تابستان"), QStringLiteral("پاییز "),
                    QStringLiteral("زمستان")})
            .index(&C::season),
        combo("settled").caption(QStringLiteral("فیلتر تسویه")).in(QStringLiteral("filters")).at(6, 5)
            .items({QStringLiteral("همه"), QStringLiteral("تسویه شده"), QStringLiteral("مانده دار")}).index(&C::settled),
        combo("moadianState").caption(QStringLiteral("فیلتر وضعیت مودیان")).in(QStringLiteral("filters")).at(7, 0)
            .items({QStringLiteral("همه"), QStringLiteral("موفق"), QStringLiteral("ارسال نشده"), QStringLiteral("درحال پردازش")})
            .index(&C::moadianState),
        combo("moadianKind").caption(QStringLiteral("فیلتر نوع مودیان")).in(QStringLiteral("filters")).at(7, 3)
            .items({QStringLiteral("همه"), QStringLiteral("اصلاحی"), QStringLiteral("ابطالی"), QStringLiteral("اصلی")})
            .index(&C::moadianKind),
        widget("DBGridEh1", grid_).tall(1),
        widget("footer", footer_),
        button("BitBtn1", QStringLiteral("تهيه گزارش F2"), &C::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn3", QStringLiteral("F3 بازبيني فاکتور"), &C::gotofactor).key(Qt::Key_F3).bar(),
        button("BitBtn6", QStringLiteral("F6 پيش نمايش "), &C::printClick).key(Qt::Key_F6).bar(),
        button("BitBtn7", QStringLiteral("F7 چاپ"), &C::printClick).key(Qt::Key_F7).bar(),
        button("BitBtn8", QStringLiteral("گزارش ساز F8"), &C::printClick).key(Qt::Key_F8).bar(),
        button("BitBtn2", QStringLiteral("خروج Esc"), [](C &c) { c.closed = true; }).key(Qt::Key_Escape).bar(),
    });
    // A double click runs the same gotofactor as F3. The press has already made the row current,
    // so controller.row points at the clicked invoice by then.
    connect(grid_, &QTableView::doubleClicked, this, [this] { act(&Tgo_fact::gotofactor); });
    afterRefresh_ << [this] {
        showColumns();
        // A negative row means no current row, so nothing is selected.
        if (controller.row >= 0)
            selectListRow(grid_, controller.row);
        QStringList sums;
        // A total appears only for a column that is marked for summing, is shown and has a footer
        // text. With a count of 3, one such column titled T at 1500 and another with an empty
        // footer, the label reads the count 3, then "T: 1500".
        for (const Tgo_fact::Column &c : Tgo_fact::columns())
            if (c.sum && controller.shown(QString::fromLatin1(c.field)) && !controller.footer(QString::fromLatin1(c.field)).isEmpty())
                sums << QString::fromUtf8(c.title) + QStringLiteral(": ") + controller.footer(QString::fromLatin1(c.field));
        footer_->setText(QStringLiteral("تعداد: ") + controller.footer(QStringLiteral("numfact")) + QStringLiteral("   ")
                         + sums.join(QStringLiteral("   ")));
    };
    // With no current row the index is invalid and its row is -1, which the hook's test for a row
    // relies on. The connection belongs to the present selection model: giving the grid another
    // model later would replace that, and controller.row would stop following.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { controller.row = current.row(); });
    // Last, so that the first display already passes through the hook.
    refresh();
}

// Uses a field's index in the query's record as the column number in both the model and the grid,
// so controller.rows must keep the field order of controller.sqlf.
void Tgo_factForm::showColumns()
{
    // The report's columns in their order, titled; the others of the result hidden.
    const QSqlRecord record = controller.sqlf.record();
    // Hiding everything first means that a result field absent from columns() stays hidden.
    for (int i = 0; i < record.count(); ++i)
        grid_->setColumnHidden(i, true);
    int place = 0;
    for (const Tgo_fact::Column &c : Tgo_fact::columns()) {
        // -1 when the result lacks the field. Skipping it leaves place unchanged, so no position
        // is lost.
        const int i = record.indexOf(QString::fromLatin1(c.field));
        if (i < 0)
            continue;
        controller.rows.setHeaderData(i, Qt::Horizontal, QString::fromUtf8(c.title));
        // A column that is switched off is still titled and moved, and keeps its place in the
        // order.
        grid_->setColumnHidden(i, !controller.shown(QString::fromLatin1(c.field)));
        // moveSection takes visual positions, hence visualIndex for the source. Filling from the
        // left leaves the columns already placed untouched. For a result X, B, A and the wanted
        // order A, B: A moves from 2 to 0, giving A, X, B; then B, now at 2, moves to 1, giving A,
        // B, X.
        grid_->horizontalHeader()->moveSection(grid_->horizontalHeader()->visualIndex(i), place++);
    }
}
