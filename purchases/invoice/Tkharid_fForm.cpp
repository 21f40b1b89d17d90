#include "purchases/invoice/Tkharid_fForm.h"
#include "core/ui/WaitingForms.h"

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
        edit("numfactor", &Tkharid_f::numfactor, 20).caption(QStringLiteral("شماره فاكتور")).in("header").at(0, 0)
            .change(&Tkharid_f::markUnsaved),
        label("numfactorold", &Tkharid_f::numfactorold).in("header").at(0, 2),
        edit("edit_date", &Tkharid_f::edit_date, 10).caption(QStringLiteral("تاريخ")).in("header").at(0, 4)
            .change(&Tkharid_f::edit_dateChange).exit(&Tkharid_f::edit_dateExit),
        label("lblakhrainfactor", &Tkharid_f::lblakhrainfactor).caption(QStringLiteral("آخرين فاكتور")).in("header").at(0, 6),
        edit("cod_n", &Tkharid_f::cod_n, 10).caption(QStringLiteral("كد فروشنده")).in("header").at(1, 0)
            .tip(QStringLiteral("كليد + نمايش ليست اشخاص")).change(&Tkharid_f::markUnsaved).exit(&Tkharid_f::cod_nExit)
            .plus(&Tkharid_f::l_nClick),
        dots("l_n", &Tkharid_f::l_nClick).in("header").at(1, 2),
        label("n_dar", &Tkharid_f::n_dar).in("header").at(1, 3, 1, 2),
        edit("Taf2_edt", &Tkharid_f::Taf2_edt, 10).caption(QStringLiteral("تفصيلي")).in("header").at(1, 5).exit(&Tkharid_f::Taf2_edtExit),
        label("edittel", &Tkharid_f::edittel).caption(QStringLiteral("تلفن")).in("header").at(2, 0, 1, 2),
        label("editadress", &Tkharid_f::editadress).caption(QStringLiteral("آدرس")).in("header").at(2, 3, 1, 4),
        edit("sharh", &Tkharid_f::sharh, 200).caption(QStringLiteral("توضيحات")).in("header").at(3, 0, 1, 4)
            .change(&Tkharid_f::markUnsaved),
        edit("Barcode", &Tkharid_f::Barcode, 100).caption(QStringLiteral("باركد")).in("header").at(3, 5)
            .on(Qt::Key_Return, &Tkharid_f::sabtbarcode).on(Qt::Key_Enter, &Tkharid_f::sabtbarcode).on(Qt::Key_F12, &Tkharid_f::BarcodeF12),
        panel("pnl_hesabdari", QStringLiteral("حساب")).flags(bound::Plain),
        edit("edtKol", &Tkharid_f::edtKol, 10).caption(QStringLiteral("كل")).in("pnl_hesabdari").at(0, 0).flags(bound::Digits)
            .change(&Tkharid_f::edtKolChange).exit(&Tkharid_f::edtKolExit).pick(&Tkharid_f::BitBtn12Click),
        edit("edtMoein", &Tkharid_f::edtMoein, 10).caption(QStringLiteral("معين")).in("pnl_hesabdari").at(0, 2).flags(bound::Digits)
            .exit(&Tkharid_f::edtMoeinExit).pick(&Tkharid_f::BitBtn12Click),
        dots("BitBtn12", &Tkharid_f::BitBtn12Click).in("pnl_hesabdari").at(0, 4),
        label("lbMoeinName", &Tkharid_f::lbMoeinName).in("pnl_hesabdari").at(0, 5),
        panel("pnlCoding", QStringLiteral("كدينگ")).flags(bound::Plain),
        combo("cmdCoding").items(&Tkharid_f::cmdCodingItems).index(&Tkharid_f::cmdCodingIndex).in("pnlCoding").at(0, 0)
            .change(&Tkharid_f::cmdCodingChange),
        label("lbl_des_coding", &Tkharid_f::lbl_des_coding).in("pnlCoding").at(0, 1),
        panel("tools", QString()).flags(bound::Plain),
        button("spbkala", QStringLiteral("كالا"), &Tkharid_f::spbkalaClick).in("tools").at(0, 0),
        button("spbhaz", QStringLiteral("هزينه"), &Tkharid_f::spbhazClick).in("tools").at(0, 1),
        button("spbdel", QStringLiteral("حذف"), &Tkharid_f::spbdelClick).in("tools").at(0, 2),
        widget("FactorDTL_dbg", grid_).tall(1),
        panel("Hazine_pnl", QStringLiteral("هزينه")),
        edit("cod_h", &Tkharid_f::cod_h, 8).caption(QStringLiteral("كد هزينه")).in("Hazine_pnl").at(0, 0)
            .tip(QStringLiteral("كليد + نمايش ليست هزینه")).exit(&Tkharid_f::cod_hExit).plus(&Tkharid_f::l_hClick),
        label("h_dar", &Tkharid_f::h_dar).in("Hazine_pnl").at(0, 2),
        edit("Comment_edt", &Tkharid_f::Comment_edt, 100).caption(QStringLiteral("شرح")).in("Hazine_pnl").at(1, 0),
        edit("Gey_edt", &Tkharid_f::Gey_edt, 12).caption(QStringLiteral("مبلغ")).in("Hazine_pnl").at(1, 2).exit(&Tkharid_f::Meg_edtExit),
        edit("Meg_edt", &Tkharid_f::Meg_edt, 8).caption(QStringLiteral("مقدار")).in("Hazine_pnl").at(1, 4).exit(&Tkharid_f::Meg_edtExit),
        panel("pnl_ezafat", QString()).in("Hazine_pnl").at(2, 0, 1, 4).flags(bound::Plain),
        label("avarez", &Tkharid_f::avarez).caption(QStringLiteral("عوارض سطر")).in("pnl_ezafat").at(0, 0),
        dots("avarez_btn", &Tkharid_f::avarez_btnClick).in("pnl_ezafat").at(0, 2),
        label("lbl_takhfifKolToRow", &Tkharid_f::lbl_takhfifKolToRow).in("Hazine_pnl").at(3, 0),
        button("BitBtn6", QStringLiteral("ثبت F2"), &Tkharid_f::BitBtn6Click).in("Hazine_pnl").at(3, 2).key(Qt::Key_F2),
        button("BitBtn7", QStringLiteral("انصراف Esc"), &Tkharid_f::BitBtn7Click).in("Hazine_pnl").at(3, 3).key(Qt::Key_Escape),
        panel("ChangeValue_PNL", QStringLiteral("مقدار")),
        edit("Value_EDT", &Tkharid_f::Value_EDT, 8).caption(QStringLiteral("مقدار")).in("ChangeValue_PNL").at(0, 0)
            .on(Qt::Key_Return, &Tkharid_f::BitBtn14Click).on(Qt::Key_Enter, &Tkharid_f::BitBtn14Click),
        button("BitBtn14", QStringLiteral("تائيد F2"), &Tkharid_f::BitBtn14Click).in("ChangeValue_PNL").at(0, 2),
        button("BitBtn15", QStringLiteral("انصراف Esc"), &Tkharid_f::BitBtn15Click).in("ChangeValue_PNL").at(0, 3),
        panel("footer", QString()),
        label("MABKOL", &Tkharid_f::MABKOL).caption(QStringLiteral(" مبلغ كل خريد")).in("footer").at(0, 0),
        label("takh1", &Tkharid_f::takh1).caption(QStringLiteral("تخفيف درصدي")).in("footer").at(0, 2),
        edit("takh", &Tkharid_f::takh, 20).caption(QStringLiteral("تخفيف/ F9درصد")).in("footer").at(0, 4)
            .change(&Tkharid_f::takhChange).exit(&Tkharid_f::takhExit).on(Qt::Key_F9, &Tkharid_f::takhF9),
        dots("SpeedButton1", &Tkharid_f::SpeedButton1Click).in("footer").at(0, 6),
        label("Panel12", &Tkharid_f::Panel12).caption(QStringLiteral("اضافات")).in("footer").at(1, 0),
        dots("BitBtn8", &Tkharid_f::BitBtn8Click).in("footer").at(1, 2),
        label("Panel15", &Tkharid_f::Panel15).caption(QStringLiteral("عوارض")).in("footer").at(1, 3),
        dots("BitBtn10", &Tkharid_f::BitBtn10Click).in("footer").at(1, 5),
        check("ch_avarez_satri", QStringLiteral("عوارض سطری"), &Tkharid_f::ch_avarez_satri).in("footer").at(1, 6)
            .click(&Tkharid_f::ch_avarez_satriClick),
        label("edt_avarez_satri", &Tkharid_f::edt_avarez_satri).in("footer").at(1, 7),
        label("gab", &Tkharid_f::gab).caption(QStringLiteral("خالص فاكتور")).in("footer").at(2, 0),
        label("man", &Tkharid_f::man).caption(QStringLiteral("مانده بدون احتساب اين فاکتور")).in("footer").at(2, 2),
        label("mah", &Tkharid_f::mah).in("footer").at(2, 4),
        label("mand", &Tkharid_f::mand).caption(QStringLiteral("مانده فعلي")).in("footer").at(2, 5),
        label("manh", &Tkharid_f::manh).in("footer").at(2, 7),
        edit("dar_n", &Tkharid_f::dar_n, 20).caption(QStringLiteral("پرداخت نقدي")).in("footer").at(3, 0)
            .change(&Tkharid_f::dar_nChange).exit(&Tkharid_f::dar_nLeave),
        edit("Coffer_edt", &Tkharid_f::Coffer_edt, 8).caption(QStringLiteral("صندوق")).in("footer").at(3, 2)
            .exit(&Tkharid_f::Coffer_edtExit).plus(&Tkharid_f::Coffer_btnClick),
        dots("Coffer_btn", &Tkharid_f::Coffer_btnClick).in("footer").at(3, 4),
        label("Coffer_lbl", &Tkharid_f::Coffer_lbl).in("footer").at(3, 5),
        label("m_chek", &Tkharid_f::m_chek).caption(QStringLiteral("جمع اسناد پرداختي")).in("footer").at(4, 0),
        label("g_d", &Tkharid_f::g_d).caption(QStringLiteral("جمع كل پرداختي")).in("footer").at(4, 2),
        label("panel19", &Tkharid_f::panel19).caption(QStringLiteral("مانده چكها :")).in("footer").at(4, 4),
        label("tedad", &Tkharid_f::tedad).caption(QStringLiteral("جمع مقدار")).in("footer").at(4, 6),
        button("BitBtn2", QStringLiteral("ذخيره  F2"), &Tkharid_f::BitBtn2Click).key(Qt::Key_F2).bar(),
        button("s_chek", QStringLiteral("اسناد پرداختيF7"), &Tkharid_f::s_chekClick).key(Qt::Key_F7).bar(),
        button("BitBtn3", QStringLiteral("مرور F3"), &Tkharid_f::BitBtn3Click).key(Qt::Key_F3).bar(),
        button("Button4", QStringLiteral("محاسبه مانده"), &Tkharid_f::Button4Click).bar(),
        button("serial_btn", QStringLiteral("سريال  Ctrl+F11"), &Tkharid_f::serial_btnClick).bar(),
        button("BitBtn5", QStringLiteral("خروج Esc"), &Tkharid_f::BitBtn5Click).bar(),
    });
    // The "..." buttons keep their own small width beside their boxes.
    for (const char *dotsButton : {"l_n", "BitBtn12", "avarez_btn", "SpeedButton1", "BitBtn8", "BitBtn10", "Coffer_btn"})
        if (QWidget *b = named(QString::fromLatin1(dotsButton)))
            b->setMaximumWidth(40);
    afterRefresh_ << [this] {
        refreshLines();
        // The payment dialog waits for its window; the amounts say themselves in words.
        WaitingForms::hold(named(QStringLiteral("s_chek")), QStringLiteral("Tp_chek"));
        for (const char *amount : {"man", "gab", "dar_n", "m_chek", "g_d", "mand", "takh", "takh1", "MABKOL"})
            if (QWidget *w = named(QString::fromLatin1(amount)))
                w->setToolTip(controller.amountHint(QString::fromLatin1(amount)));
    };
    // Wide enough for every column of the lines on a 1366 pixels wide screen.
    setMinimumWidth(1100);
    connect(&c, &Tkharid_f::changed, this, [this] { refresh(); });
    c.viewOpen = true;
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
