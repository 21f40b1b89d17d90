#include "purchases/invoice/Tkharid_fForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

// The grid's columns: field and title.
const QList<std::pair<const char *, const char *>> kPurchaseLineColumns = {
    {"id", "رديف"},          {"kalacode", "كد"},     {"kalacomment", "شرح"}, {"meg", "مقدار"},
    {"gey", "في"},            {"mabkol", "مبلغ كل"}, {"takhdar", "% تخفيف"}, {"takhmab", "تخفيف"},
    {"khales", "خالص"},       {"anbar", "انبار"},    {"hamlcost", "كرايه"},
};

}

Tkharid_fForm::Tkharid_fForm(Tkharid_f &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("kharid_f"));
    setWindowTitle(QStringLiteral("خريد كالا"));
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("FactorDTL_dbg"));
    grid_->setToolTip(QStringLiteral("لیست کالا"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lines_ = new QSqlQueryModel(this);
    grid_->setModel(lines_);
    grid_->installEventFilter(this);
    build({
        panel("header", QString()),
        edit("numfactor", &Tkharid_f::numfactor, 20).caption(QStringLiteral("شماره فاكتور")).in("header").at(0, 0),
        label("numfactorold", &Tkharid_f::numfactorold).in("header").at(0, 2),
        edit("edit_date", &Tkharid_f::edit_date, 10).caption(QStringLiteral("تاريخ")).in("header").at(0, 4)
            .change(&Tkharid_f::edit_dateChange).exit(&Tkharid_f::edit_dateExit),
        edit("cod_n", &Tkharid_f::cod_n, 10).caption(QStringLiteral("كد فروشنده")).in("header").at(1, 0).exit(&Tkharid_f::cod_nExit),
        label("n_dar", &Tkharid_f::n_dar).in("header").at(1, 2),
        edit("sharh", &Tkharid_f::sharh, 200).caption(QStringLiteral("توضيحات")).in("header").at(1, 4),
        edit("Barcode", &Tkharid_f::Barcode, 100).caption(QStringLiteral("باركد")).in("header").at(2, 0)
            .on(Qt::Key_Return, &Tkharid_f::sabtbarcode).on(Qt::Key_Enter, &Tkharid_f::sabtbarcode).on(Qt::Key_F12, &Tkharid_f::BarcodeF12),
        button("spbkala", QStringLiteral("كالا"), &Tkharid_f::spbkalaClick).in("header").at(2, 2),
        button("spbhaz", QStringLiteral("هزينه"), &Tkharid_f::spbhazClick).in("header").at(2, 3),
        button("spbdel", QStringLiteral("حذف"), &Tkharid_f::spbdelClick).in("header").at(2, 4),
        widget("FactorDTL_dbg", grid_).tall(1),
        panel("Hazine_pnl", QStringLiteral("هزينه")),
        edit("cod_h", &Tkharid_f::cod_h, 8).caption(QStringLiteral("كد هزينه")).in("Hazine_pnl").at(0, 0)
            .tip(QStringLiteral("كليد + نمايش ليست هزینه")).exit(&Tkharid_f::cod_hExit).plus(&Tkharid_f::l_hClick),
        label("h_dar", &Tkharid_f::h_dar).in("Hazine_pnl").at(0, 2),
        edit("Comment_edt", &Tkharid_f::Comment_edt, 100).caption(QStringLiteral("شرح")).in("Hazine_pnl").at(1, 0),
        edit("Gey_edt", &Tkharid_f::Gey_edt, 12).caption(QStringLiteral("مبلغ")).in("Hazine_pnl").at(1, 2),
        edit("Meg_edt", &Tkharid_f::Meg_edt, 8).caption(QStringLiteral("مقدار")).in("Hazine_pnl").at(1, 4).exit(&Tkharid_f::Meg_edtExit),
        label("lbl_takhfifKolToRow", &Tkharid_f::lbl_takhfifKolToRow).in("Hazine_pnl").at(2, 0),
        button("BitBtn6", QStringLiteral("ثبت F2"), &Tkharid_f::BitBtn6Click).in("Hazine_pnl").at(2, 2).key(Qt::Key_F2),
        button("BitBtn7", QStringLiteral("انصراف Esc"), &Tkharid_f::BitBtn7Click).in("Hazine_pnl").at(2, 3).key(Qt::Key_Escape),
        panel("ChangeValue_PNL", QStringLiteral("مقدار")),
        edit("Value_EDT", &Tkharid_f::Value_EDT, 8).caption(QStringLiteral("مقدار")).in("ChangeValue_PNL").at(0, 0)
            .on(Qt::Key_Return, &Tkharid_f::BitBtn14Click).on(Qt::Key_Enter, &Tkharid_f::BitBtn14Click),
        button("BitBtn14", QStringLiteral("تائيد F2"), &Tkharid_f::BitBtn14Click).in("ChangeValue_PNL").at(0, 2),
        button("BitBtn15", QStringLiteral("انصراف Esc"), &Tkharid_f::BitBtn15Click).in("ChangeValue_PNL").at(0, 3),
        panel("footer", QString()),
        label("MABKOL", &Tkharid_f::MABKOL).caption(QStringLiteral(" مبلغ كل خريد")).in("footer").at(0, 0),
        label("takh1", &Tkharid_f::takh1).caption(QStringLiteral("تخفيف درصدي")).in("footer").at(0, 2),
        edit("takh", &Tkharid_f::takh, 20).caption(QStringLiteral("تخفيف/ F9درصد")).in("footer").at(0, 4).exit(&Tkharid_f::man_man),
        label("Panel12", &Tkharid_f::Panel12).caption(QStringLiteral("اضافات")).in("footer").at(1, 0),
        label("Panel15", &Tkharid_f::Panel15).caption(QStringLiteral("عوارض")).in("footer").at(1, 2),
        label("gab", &Tkharid_f::gab).caption(QStringLiteral("خالص فاكتور")).in("footer").at(1, 4),
        label("man", &Tkharid_f::man).caption(QStringLiteral("مانده بدون احتساب اين فاکتور")).in("footer").at(2, 0),
        label("mah", &Tkharid_f::mah).in("footer").at(2, 2),
        label("mand", &Tkharid_f::mand).caption(QStringLiteral("مانده فعلي")).in("footer").at(2, 3),
        label("manh", &Tkharid_f::manh).in("footer").at(2, 5),
        edit("dar_n", &Tkharid_f::dar_n, 20).caption(QStringLiteral("پرداخت نقدي")).in("footer").at(3, 0).exit(&Tkharid_f::man_man),
        label("m_chek", &Tkharid_f::m_chek).caption(QStringLiteral("جمع اسناد پرداختي")).in("footer").at(3, 2),
        label("g_d", &Tkharid_f::g_d).caption(QStringLiteral("جمع كل پرداختي")).in("footer").at(3, 4),
        label("panel19", &Tkharid_f::panel19).caption(QStringLiteral("مانده چكها :")).in("footer").at(4, 0),
        label("tedad", &Tkharid_f::tedad).caption(QStringLiteral("جمع مقدار")).in("footer").at(4, 2),
        button("BitBtn2", QStringLiteral("ذخيره F2"), &Tkharid_f::BitBtn2Click).bar(),
        button("serial_btn", QStringLiteral("سريال  Ctrl+F11"), &Tkharid_f::serial_btnClick).bar(),
    });
    afterRefresh_ << [this] { refreshLines(); };
    // Wide enough for every column of the lines on a 1366 pixels wide screen.
    setMinimumWidth(1100);
    connect(&c, &Tkharid_f::changed, this, [this] { refresh(); });
    connect(&c, &Tkharid_f::finished, this, [this] { close(); });
}

void Tkharid_fForm::FormShow()
{
    controller.FormShow();
    TBoundForm::FormShow();
}

void Tkharid_fForm::refreshLines()
{
    QSqlQuery q(controller.connection());
    q.exec(QStringLiteral("SELECT d.id, d.kalacode, d.kalacomment, d.meg, d.gey, d.mabkol, d.takhdar, d.takhmab, d.khales, "
                          "CASE WHEN COALESCE(d.iskala, 0) = 0 THEN '(هزينه)' ELSE a.name END, d.hamlcost "
                          "FROM tmp_khariddtl d LEFT JOIN anbar a ON a.code = d.anbarcode ORDER BY d.id"));
    lines_->setQuery(std::move(q));
    for (int i = 0; i < kPurchaseLineColumns.size(); ++i)
        lines_->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kPurchaseLineColumns[i].second));
    grid_->setColumnHidden(10, !controller.shown(QStringLiteral("HamlCost")));
    // The grid's current row follows the controller's current line.
    // The current line 0 is the new-line row after the last line: no row is current.
    for (int r = 0; r < lines_->rowCount(); ++r)
        if (controller.currentLine > 0 && lines_->index(r, 0).data().toInt() == controller.currentLine) {
            grid_->setCurrentIndex(lines_->index(r, 0));
            grid_->selectRow(r);
            return;
        }
    grid_->setCurrentIndex(QModelIndex());
    grid_->clearSelection();
}

bool Tkharid_fForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = grid_->currentIndex();
        controller.currentLine = current.isValid() ? lines_->index(current.row(), 0).data().toInt() : 0;
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        if (key->key() == Qt::Key_Plus) {
            act(&Tkharid_f::spbkalaClick);
            return true;
        }
        if (key->key() == Qt::Key_Minus && keypad) {
            act(&Tkharid_f::spbhazClick);
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            act(&Tkharid_f::spbdelClick);
            return true;
        }
        // Down from the last line reaches the new-line row.
        if (key->key() == Qt::Key_Down && current.isValid() && current.row() == lines_->rowCount() - 1) {
            controller.currentLine = 0;
            grid_->setCurrentIndex(QModelIndex());
            grid_->clearSelection();
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}
