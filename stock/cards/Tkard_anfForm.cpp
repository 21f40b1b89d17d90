/*
 * Builds the window of the rial stock card over its Tkard_anf controller and fills the grid from
 * it. The controls are bound to the controller's fields and handlers, so the form keeps no card
 * data of its own. A click on a column title becomes sort keys that the controller applies, and
 * the bound form's refresh then leads to refreshGrid, which rewrites the rows and the totals row
 * under them. The column table, the row cells and the totals all share one column numbering.
 */
#include "stock/cards/Tkard_anfForm.h"

#include "core/FmainReports.h"
#include "core/ui/GridSort.h"
#include "core/ui/PickRequest.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// An entry's position in kCardColumns is its grid column number. A column added or moved there has
// to be moved in the cells list and in the totals' indexes of refreshGrid as well.
struct Column {
    const char *title;
    const char *field;   // the row's field the title sorts by; none for the names the card adds
};
const Column kCardColumns[] = {{"تاريخ", "date1"},          {"نام كالا ", nullptr},     {"واحد", nullptr},
                               {"انبار", nullptr},           {"نام شخص", nullptr},      {"شرح", "sharh"},
                               {"مقدار وارده", "megv"},      {"مقدار صادره", "megs"},   {"مقدار باقيمانده", "megb"},
                               {"قيمت وارده", "geyv"},       {"مبلغ وارده", "mabv"},    {"قيمت میانگین", "geys"},
                               {"مبلغ صادره", "mabs"},       {"قيمت ميانگين", "geyb"},  {"مبلغ باقيمانده", "mabb"}};

}

Tkard_anfForm::Tkard_anfForm(Tkard_anf &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tkard_anf;
    setObjectName(QStringLiteral("kard_anf"));
    setWindowTitle(QStringLiteral("       كارتكس انبار ريالي"));
    // Made before build(), which places this same widget in the layout under the name DBGrid1.
    DBGrid1 = new QTableWidget(0, int(std::size(kCardColumns)));
    // The titles are UTF-8 text and need fromUtf8; the field names are plain ASCII, so fromLatin1
    // is enough for them in the sort.
    QStringList titles;
    for (const Column &col : kCardColumns)
        titles << QString::fromUtf8(col.title);
    DBGrid1->setHorizontalHeaderLabels(titles);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widget's own sorting would order cells by their text, move rows while they are being
    // filled and carry the totals row in among the data.
    DBGrid1->setSortingEnabled(false);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    // Turns column numbers into field names and drops columns without a field. Descending on
    // column 6 gives {"megv", true}, while a key on column 1, the goods name, adds nothing; if no
    // key is left, the controller gets an empty list.
    sortByTitles(*DBGrid1, TGridSort::Steps::DescendingAscendingNone, [this](const QList<TSortKey> &keys) {
        QList<Tkard_anf::SortKey> byField;
        for (const TSortKey &k : keys)
            if (k.column < int(std::size(kCardColumns)) && kCardColumns[k.column].field)
                byField << Tkard_anf::SortKey{QString::fromLatin1(kCardColumns[k.column].field), k.order == Qt::DescendingOrder};
        controller.sortByKeys(byField);
    });
    DBGrid1->setToolTip(QStringLiteral("ليست"));
    const QString hint = QStringLiteral("كليد + نمايش ليست اشخاص");
    build({
        panel("restrictions").flags(bound::Plain).at(0, 0),
        check("ch1", QStringLiteral("محدوديت كالا"), &C::ch1).click(&C::ch1Click).in("restrictions").at(0, 0),
        edit("cod_k", &C::cod_k, 10).flags(bound::Digits).tip(hint).exit(&C::cod_kExit).in("restrictions").at(0, 1)
            .picker(PickKind::Goods, &C::cod_kExit, QStringLiteral("n_k")),
        dots("l_k", &C::l_kClick).in("restrictions").beside("cod_k"),
        label("n_k", &C::n_k).in("restrictions").beside("cod_k"),
        check("ch3", QStringLiteral(" محدوديت اشخاص"), &C::ch3).click(&C::ch3Click).in("restrictions").at(1, 0),
        edit("cod_n", &C::cod_n, 10).flags(bound::Digits).tip(hint).exit(&C::cod_nExit).in("restrictions").at(1, 1)
            .plus(&C::l_nClick),
        dots("l_n", &C::l_nClick).in("restrictions").beside("cod_n"),
        label("n_dar", &C::n_dar).in("restrictions").beside("cod_n"),
        check("Ch2", QStringLiteral("محدوديت تاريخ"), &C::Ch2).click(&C::Ch2Click).in("restrictions").at(0, 2),
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("از ")).exit(&C::edit_date1Exit).in("restrictions").at(0, 3),
        edit("edit_date2", &C::edit_date2, 10).caption(QStringLiteral("تا")).exit(&C::edit_date2Exit).in("restrictions").at(1, 3),
        check("chcodanbar", QStringLiteral("محدوديت انبار"), &C::chcodanbar).click(&C::chcodanbarClick).in("restrictions").at(2, 0),
        edit("edtcodanbar", &C::edtcodanbar, 10).flags(bound::Digits).exit(&C::edtcodanbarExit).in("restrictions").at(2, 1)
            .plus(&C::anClick),
        dots("an", &C::anClick).in("restrictions").beside("edtcodanbar"),
        label("nameanbar", &C::nameanbar).in("restrictions").beside("edtcodanbar"),
        text("err_lbl", QStringLiteral("کاربر گرامي با محدوديتهاي اعمال شده در سطرهاي گزارش، فقط مانده نهايي معتبر مي باشد.")).at(1, 0),
        widget("DBGrid1", DBGrid1).at(2, 0).tall(1),
        panel("Panel10").flags(bound::Plain).at(3, 0),
        label("Edit1", &C::Edit1).caption(QStringLiteral("  اول دوره  ")).in("Panel10").at(0, 0),
        label("Edit2", &C::Edit2).in("Panel10").at(1, 1),
        label("Edit3", &C::Edit3).caption(QStringLiteral("  وارده  ")).in("Panel10").at(0, 2),
        label("Edit4", &C::Edit4).in("Panel10").at(1, 3),
        label("Edit5", &C::Edit5).caption(QStringLiteral("  صادره  ")).in("Panel10").at(0, 4),
        label("Edit6", &C::Edit6).in("Panel10").at(1, 5),
        label("KartexRialMeghdar", &C::KartexRialMeghdar).caption(QStringLiteral("  باقيمانده  ")).in("Panel10").at(0, 6),
        label("KartexRialMablagh", &C::KartexRialMablagh).in("Panel10").at(1, 7),
        button("BitBtn1", QStringLiteral("تهيه گزارش  F2"), &C::BitBtn1Click).key(Qt::Key_F2).bar(),
        button("BitBtn3", QStringLiteral("F6 پيش نمايش"), [](C &k) { k.BitBtn3Click(); }).key(Qt::Key_F6).bar(),
        button("SpeedButton2", QStringLiteral("F7 چاپ"), [](C &k) { k.SpeedButton2Click(); }).key(Qt::Key_F7).bar(),
        button("SpeedButton1", QStringLiteral("گزارش ساز F8"), [](C &k) { k.SpeedButton1Click(); }).key(Qt::Key_F8).bar(),
        button("CpnvertToExcel_BTN", QStringLiteral("تبديل به Excel"), [this](C &) { TFmainReports::ExportExcel(DBGrid1); }).bar(),
        button("BitBtn2", QStringLiteral("Esc خروج"), &C::BitBtn2Click).bar(),
    });
    // The exit button has no key() of its own, unlike the F2 and F6 to F8 buttons, so Escape is
    // bound here to the same handler.
    bindKey(Qt::Key_Escape, [this] { act(&Tkard_anf::BitBtn2Click); });
    onShow_ = [this] { controller.FormShow(); };
    // The grid is placed as a plain widget with no controller field bound to it, so it has to be
    // refilled by hand after a refresh.
    afterRefresh_ << [this] { refreshGrid(); };
}

// Writes the listed rows in the controller's order and a totals row after them. setItem hands the
// new item to the table, which deletes the one it replaces, so repeated refreshes do not pile up
// items.
void Tkard_anfForm::refreshGrid()
{
    const Tkard_anf &c = controller;
    // One row more than listed, for the totals; with nothing listed it is the only row and its
    // count is 0.
    DBGrid1->setRowCount(int(c.listed.size()) + 1);
    // Both arrays are indexed by grid column. Quantities add up as double, amounts as Money.
    double sums[std::size(kCardColumns)] = {};
    Money money[std::size(kCardColumns)];
    for (int i = 0; i < c.listed.size(); ++i) {
        const Tkard_anf::Row &r = c.listedRow(i);
        // Same order as kCardColumns: megv is the seventh cell and so lands in column 6.
        const QStringList cells = {r.date1, r.KalaTitle, r.vahedTitle, r.AnbarTitle, r.PerTitle, r.sharh,
                                   QString::number(r.megv), QString::number(r.megs), QString::number(r.megb),
                                   Tkard_anf::amountText(r.geyv), Tkard_anf::amountText(r.mabv), Tkard_anf::amountText(r.geys),
                                   Tkard_anf::amountText(r.mabs), Tkard_anf::amountText(r.geyb), Tkard_anf::amountText(r.mabb)};
        for (int col = 0; col < cells.size(); ++col)
            DBGrid1->setItem(i, col, new QTableWidgetItem(cells[col]));
        // Only incoming and outgoing quantities and amounts are summed. Balances and unit prices
        // are left out, since adding them up over rows gives no meaningful figure.
        sums[6] += r.megv;
        sums[7] += r.megs;
        money[10] += r.mabv;
        money[12] += r.mabs;
    }
    // Rows count from 0, so 12 listed rows fill 0 to 11 and the totals go to row 12.
    const int footer = int(c.listed.size());
    DBGrid1->setItem(footer, 0, new QTableWidgetItem(QString::number(c.listed.size())));
    DBGrid1->setItem(footer, 6, new QTableWidgetItem(QString::number(sums[6])));
    DBGrid1->setItem(footer, 7, new QTableWidgetItem(QString::number(sums[7])));
    DBGrid1->setItem(footer, 10, new QTableWidgetItem(Tkard_anf::amountText(money[10])));
    DBGrid1->setItem(footer, 12, new QTableWidgetItem(Tkard_anf::amountText(money[12])));
}
