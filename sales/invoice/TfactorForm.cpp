#include "sales/invoice/TfactorForm.h"
#include "sales/saving/TpnlparForm.h"
#include "sales/additions/InvoicePanels.h"
#include "sales/additions/LineFigures.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/Pickers.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/factor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>

namespace {

const QStringList kAmountColumns = {QStringLiteral("gey"),        QStringLiteral("mabkol"),      QStringLiteral("khales"),
                                    QStringLiteral("takhmab"),    QStringLiteral("maliatcost"), QStringLiteral("maliatcosta"),
                                    QStringLiteral("mab_total")};

// The lines and, after them, the new-line row on which a new line is entered (the grid's appended
// empty record). Its cells are empty and it reads as line 0, the controller's "new line".
class InvoiceLinesModel final : public LineFiguresModel {
public:
    using LineFiguresModel::LineFiguresModel;
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : LineFiguresModel::rowCount(parent) + 1;
    }
    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override
    {
        if (item.isValid() && item.row() == newLineRow())
            return {};
        return LineFiguresModel::data(item, role);
    }
    int newLineRow() const { return LineFiguresModel::rowCount(); }
};

}

TfactorForm::TfactorForm(Tfactor &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("factor"));
    CtrlSOpensLayoutSettings = true;
    setWindowTitle(QStringLiteral("فاکتور فروش"));
    setMinimumSize(1024, 724);
    using namespace bound;
    using F = Tfactor;
    // The lines grid with the line buttons and serial list beside it, and the strips under it:
    // made here, placed by the table.
    FactorDTL_qry = new InvoiceLinesModel(this);
    FactorDTL_dbg = new QTableView(this);
    FactorDTL_dbg->setObjectName(QStringLiteral("FactorDTL_dbg"));
    FactorDTL_dbg->setModel(FactorDTL_qry);
    FactorDTL_dbg->verticalHeader()->hide();
    // The header's own floor is the font's widest glyph, which the Persian face makes 90 pixels
    // and more: every column would be that wide.
    FactorDTL_dbg->horizontalHeader()->setMinimumSectionSize(40);
    auto *lines = new QWidget(this);
    auto *linesRow = new QHBoxLayout(lines);
    linesRow->setContentsMargins(0, 0, 0, 0);
    auto *beside = new QVBoxLayout;
    linesRow->addWidget(FactorDTL_dbg, 1);
    linesRow->addLayout(beside);
    auto *strips = new QWidget(this);
    auto *stripsColumn = new QVBoxLayout(strips);
    stripsColumn->setContentsMargins(0, 0, 0, 0);
    // The header: three rows of six places, a caption before each figure; the buyer's level, club
    // and credit carry their captions in their texts. The totals: five places to a row.
    build({
        panel(QStringLiteral("Form_pnl")).flags(Plain).tall(1),
        panel(QStringLiteral("header")).flags(Plain).in(QStringLiteral("Form_pnl")),
        edit(QStringLiteral("numfactor"), &F::numfactor).caption(QStringLiteral("شماره فاکتور")).in(QStringLiteral("header")).at(0, 0).wide(1).exit(&F::numfactorExit),
        edit(QStringLiteral("Shseri_edt"), &F::Shseri_edt).caption(QStringLiteral("سري")).in(QStringLiteral("header")).at(0, 2).wide(1).exit(&F::Shseri_edtExit),
        edit(QStringLiteral("seri_edt"), &F::seri_edt).caption(QStringLiteral("شمارنده")).in(QStringLiteral("header")).at(0, 4).wide(1).change(&F::seri_edtChange).exit(&F::seri_edtExit),
        edit(QStringLiteral("edit_date"), &F::edit_date).caption(QStringLiteral("تاريخ")).in(QStringLiteral("header")).at(0, 6).wide(1).change(&F::edit_dateChange).exit(&F::edit_dateExit),
        label(QStringLiteral("numfactorold"), &F::numfactorold).caption(QStringLiteral("وضعيت")).in(QStringLiteral("header")).at(0, 8).wide(1),
        label(QStringLiteral("Nuser_lbl"), &F::Nuser_lbl).caption(QStringLiteral("کاربر")).in(QStringLiteral("header")).at(0, 10).wide(1),
        edit(QStringLiteral("cod_n"), &F::cod_n).caption(QStringLiteral("کد خريدار")).in(QStringLiteral("header")).at(1, 0).change(&F::cod_nChange).exit(&F::cod_nExit)
            .picker(PickKind::Person, [](F &f) { f.cod_nChange(); f.cod_nExit(); }, QStringLiteral("n_dar")),
        label(QStringLiteral("n_dar"), &F::n_dar).caption(QStringLiteral("نام خريدار")).in(QStringLiteral("header")).at(1, 2, 1, 3),
        label(QStringLiteral("lblakhrainfactor"), &F::lblakhrainfactor).caption(QStringLiteral("آخرين فاکتور")).in(QStringLiteral("header")).at(1, 6),
        label(QStringLiteral("sath_lbl"), &F::sath_lbl).in(QStringLiteral("header")).at(1, 8, 1, 2),
        label(QStringLiteral("clubMember_lbl"), &F::clubMember_lbl).in(QStringLiteral("header")).at(1, 10, 1, 2),
        edit(QStringLiteral("Barcode"), &F::Barcode).caption(QStringLiteral("بارکد")).in(QStringLiteral("header")).at(2, 0, 1, 3)
            .on(Qt::Key_Return, &F::BarcodeKeyEnter),
        label(QStringLiteral("man"), &F::man).caption(QStringLiteral("مانده")).in(QStringLiteral("header")).at(2, 4, 1, 3),
        label(QStringLiteral("mah"), &F::mah).beside(QStringLiteral("man")),
        check(QStringLiteral("CH1"), QStringLiteral("مانده بدون احتساب این فاکتور"), &F::CH1).beside(QStringLiteral("man")).click(&F::CH1Click),
        label(QStringLiteral("ManCHECK_lbl"), &F::ManCHECK_lbl).caption(QStringLiteral("چک")).in(QStringLiteral("header")).at(2, 8),
        label(QStringLiteral("etebar"), &F::etebar).in(QStringLiteral("header")).at(2, 10, 1, 2),
        // The concrete trade: the project's address and the waybill's box, in the header's first row.
        panel(QStringLiteral("BetonP_pnl")).flags(Plain).in(QStringLiteral("header")).at(0, 12),
        edit(QStringLiteral("AdresProje_EDT"), &F::AdresProje_EDT, 100).caption(QStringLiteral("آدرس پروژه")).in(QStringLiteral("BetonP_pnl"))
            .at(0, 0).wide(1).change(&F::betonChange),
        check(QStringLiteral("ch_beton"), QStringLiteral("نمايش بارنامه بتن"), &F::ch_beton).in(QStringLiteral("BetonP_pnl")).at(0, 2)
            .click(&F::ch_betonClick),
        // The book trade's discount kind for new lines (shown in that trade only).
        panel(QStringLiteral("bookDiscount")).flags(Plain).in(QStringLiteral("Form_pnl")),
        text(QStringLiteral("bookDiscountCaption"), QStringLiteral("درصد تخفيف")).in(QStringLiteral("bookDiscount")).at(0, 0),
        radio(QStringLiteral("rb4"), QStringLiteral("بدون تخفيف"), &F::bookDiscountKind, 0).in(QStringLiteral("bookDiscount")).at(0, 1).click(&F::rb3Click),
        radio(QStringLiteral("rb1"), QStringLiteral("نقدي"), &F::bookDiscountKind, 1).in(QStringLiteral("bookDiscount")).at(0, 2).click(&F::rb3Click),
        radio(QStringLiteral("rb2"), QStringLiteral("مدت دار"), &F::bookDiscountKind, 2).in(QStringLiteral("bookDiscount")).at(0, 3).click(&F::rb3Click),
        radio(QStringLiteral("rb3"), QStringLiteral("ثابت"), &F::bookDiscountKind, 3).in(QStringLiteral("bookDiscount")).at(0, 4).click(&F::rb3Click),
        edit(QStringLiteral("takhsabet"), &F::takhsabet).flags(Digits).in(QStringLiteral("bookDiscount")).at(0, 5).wide(1),
        widget(QStringLiteral("lines"), lines).in(QStringLiteral("Form_pnl")).tall(1),
        widget(QStringLiteral("strips"), strips).in(QStringLiteral("Form_pnl")),
        // The quick-entry strip: a goods line typed by hand, added by "ثبت".
        panel(QStringLiteral("P_List_Kala")).flags(Plain).in(QStringLiteral("Form_pnl")),
        edit(QStringLiteral("cod_k"), &F::cod_k, 10).flags(Digits).caption(QStringLiteral("كد كالا")).tip(QStringLiteral("كليد + نمايش ليست کالا"))
            .in(QStringLiteral("P_List_Kala")).at(0, 0).exit(&F::cod_kExit).pick(&F::l_kClick),
        button(QStringLiteral("l_k"), QStringLiteral("..."), &F::l_kClick).flags(NoFocus).beside(QStringLiteral("cod_k")),
        label(QStringLiteral("n_k"), &F::n_k).in(QStringLiteral("P_List_Kala")).at(0, 2).wide(1),
        label(QStringLiteral("vahed_lbl"), &F::vahed_lbl).beside(QStringLiteral("n_k")),
        label(QStringLiteral("LBLMOGODI"), &F::LBLMOGODI).caption(QStringLiteral("موجودي")).in(QStringLiteral("P_List_Kala")).at(0, 3),
        label(QStringLiteral("PriceLevel_lbl"), &F::PriceLevel_lbl).in(QStringLiteral("P_List_Kala")).at(0, 4),
        combo(QStringLiteral("gey_"), &F::gey_).flags(Editable | Highlight).items(&F::gey_Items).in(QStringLiteral("P_List_Kala")).at(0, 5)
            .exit(&F::gey_Exit),
        edit(QStringLiteral("meg"), &F::meg, 12).caption(QStringLiteral("مقدار")).in(QStringLiteral("P_List_Kala")).at(0, 6).exit(&F::megExit),
        edit(QStringLiteral("edtcodanbar"), &F::edtcodanbar, 6).flags(Digits).caption(QStringLiteral("انبار")).in(QStringLiteral("P_List_Kala"))
            .at(0, 8).exit(&F::edtcodanbarExit).pick(&F::anClick),
        button(QStringLiteral("an"), QStringLiteral("..."), &F::anClick).flags(NoFocus).tip(QStringLiteral("انبارهاي تعريف شده"))
            .beside(QStringLiteral("edtcodanbar")),
        label(QStringLiteral("nameanbar"), &F::nameanbar).beside(QStringLiteral("edtcodanbar")),
        edit(QStringLiteral("Edttakhfifforosh"), &F::Edttakhfifforosh, 6).caption(QStringLiteral("% تخفيف")).in(QStringLiteral("P_List_Kala"))
            .at(0, 10).exit(&F::EdttakhfifforoshExit),
        button(QStringLiteral("BitBtn6"), QStringLiteral("ثبت"), &F::BitBtn6Click).in(QStringLiteral("P_List_Kala")).at(0, 12),
        // The truck strip of the weighbridge.
        panel(QStringLiteral("BetonCar_pnl")).flags(Plain).in(QStringLiteral("Form_pnl")),
        edit(QStringLiteral("edtdriver"), &F::edtdriver, 10).flags(Digits).caption(QStringLiteral("راننده")).tip(QStringLiteral("كليد + نمايش ليست اشخاص"))
            .in(QStringLiteral("BetonCar_pnl")).at(0, 0).exit(&F::edtdriverExit).pick(&F::spDriverClick),
        button(QStringLiteral("spDriver"), QStringLiteral("..."), &F::spDriverClick).flags(NoFocus).beside(QStringLiteral("edtdriver")),
        label(QStringLiteral("lbdName"), &F::lbdName).beside(QStringLiteral("edtdriver")),
        edit(QStringLiteral("edtCarNo"), &F::edtCarNo, 20).caption(QStringLiteral("شماره ماشين")).in(QStringLiteral("BetonCar_pnl")).at(0, 2)
            .exit(&F::edtCarNoExit),
        edit(QStringLiteral("vaznmashinbabar"), &F::vaznmashinbabar, 12).caption(QStringLiteral("وزن ماشين با بار")).in(QStringLiteral("BetonCar_pnl"))
            .at(0, 4).exit(&F::vaznmashinbabarExit),
        edit(QStringLiteral("vaznmashinbedonbar"), &F::vaznmashinbedonbar, 12).caption(QStringLiteral("بدون بار")).in(QStringLiteral("BetonCar_pnl"))
            .at(0, 6).exit(&F::vaznmashinbabarExit),
        edit(QStringLiteral("vaznkh_edi"), &F::vaznkh_edi, 12).caption(QStringLiteral("وزن خالص")).in(QStringLiteral("BetonCar_pnl")).at(0, 8)
            .exit(&F::vaznkh_ediExit),
        edit(QStringLiteral("zarib"), &F::zarib, 10).caption(QStringLiteral("*")).in(QStringLiteral("BetonCar_pnl")).at(0, 10).exit(&F::zaribExit),
        edit(QStringLiteral("edtHazRanande"), &F::edtHazRanande, 14).flags(Digits).caption(QStringLiteral("هزينه حمل")).in(QStringLiteral("BetonCar_pnl"))
            .at(0, 12).exit(&F::edtHazRanandeExit),
        label(QStringLiteral("LMDLEDLabel1"), &F::LMDLEDLabel1).caption(QStringLiteral("نمايشگر وزن")).in(QStringLiteral("BetonCar_pnl")).at(0, 14),
        // The concrete waybill, shown by its box in the header.
        panel(QStringLiteral("Beton_pnl"), QStringLiteral("بارنامه بتن")).in(QStringLiteral("Form_pnl")),
        combo(QStringLiteral("rgnoesefaresh")).items(&F::rgnoesefareshItems).index(&F::rgnoesefaresh).caption(QStringLiteral("نوع سفارش "))
            .in(QStringLiteral("Beton_pnl")).at(0, 0).change(&F::betonChange),
        combo(QStringLiteral("rgSharayet")).items(&F::rgSharayetItems).index(&F::rgSharayet).caption(QStringLiteral("شرايط محيطي محل مصرف"))
            .in(QStringLiteral("Beton_pnl")).at(0, 2),
        combo(QStringLiteral("rgRade")).items(&F::rgRadeItems).index(&F::rgRade).caption(QStringLiteral("رده مقاومتي بتن")).in(QStringLiteral("Beton_pnl"))
            .at(0, 4),
        edit(QStringLiteral("edtslamp"), &F::edtslamp, 8).flags(Digits).caption(QStringLiteral("اسلامپ بتن (ميلي متر)")).in(QStringLiteral("Beton_pnl"))
            .at(0, 6).change(&F::betonChange),
        edit(QStringLiteral("edtVazn"), &F::edtVazn, 10).caption(QStringLiteral("وزن مخصوص (kG/M3)")).in(QStringLiteral("Beton_pnl")).at(0, 8)
            .change(&F::betonChange),
        edit(QStringLiteral("edtsen"), &F::edtsen, 6).flags(Digits).caption(QStringLiteral("سن بتن")).in(QStringLiteral("Beton_pnl")).at(0, 10)
            .change(&F::betonChange),
        edit(QStringLiteral("edtsimanVazn"), &F::edtsimanVazn, 10).caption(QStringLiteral("وزن سيمان در يك متر مكعب (kg)")).in(QStringLiteral("Beton_pnl"))
            .at(1, 0).change(&F::betonChange),
        edit(QStringLiteral("edtnoesiman"), &F::edtnoesiman, 50).caption(QStringLiteral("نوع سيمان")).in(QStringLiteral("Beton_pnl")).at(1, 2)
            .change(&F::betonChange),
        edit(QStringLiteral("edtfNoeSiman"), &F::edtfNoeSiman, 50).caption(QStringLiteral("توليدي كارخانه")).in(QStringLiteral("Beton_pnl")).at(1, 4)
            .change(&F::betonChange).pick(&F::tabaghe_1Click),
        button(QStringLiteral("tabaghe_1"), QStringLiteral("..."), &F::tabaghe_1Click).flags(NoFocus).tip(QStringLiteral("انتخاب کارخانه"))
            .beside(QStringLiteral("edtfNoeSiman")),
        edit(QStringLiteral("edtafzodani"), &F::edtafzodani, 10).caption(QStringLiteral("نوع مواد افزودني  (kg)")).in(QStringLiteral("Beton_pnl"))
            .at(1, 6).change(&F::betonChange),
        edit(QStringLiteral("edtfafzodani"), &F::edtfafzodani, 50).caption(QStringLiteral("توليدي كارخانه")).in(QStringLiteral("Beton_pnl")).at(1, 8)
            .change(&F::betonChange).pick(&F::tabaghe_2Click),
        button(QStringLiteral("tabaghe_2"), QStringLiteral("..."), &F::tabaghe_2Click).flags(NoFocus).tip(QStringLiteral("انتخاب کارخانه"))
            .beside(QStringLiteral("edtfafzodani")),
        edit(QStringLiteral("edtPageNo"), &F::edtPageNo, 20).caption(QStringLiteral("شماره برگه")).in(QStringLiteral("Beton_pnl")).at(1, 10)
            .change(&F::betonChange),
        edit(QStringLiteral("edtVazneriz"), &F::edtVazneriz, 10).caption(QStringLiteral("وزن سنگدانه ريز")).in(QStringLiteral("Beton_pnl")).at(2, 0)
            .change(&F::betonChange),
        edit(QStringLiteral("edtfVazneriz"), &F::edtfVazneriz, 50).caption(QStringLiteral("توليدي كارخانه")).in(QStringLiteral("Beton_pnl")).at(2, 2)
            .change(&F::betonChange).pick(&F::tabaghe_3Click),
        button(QStringLiteral("tabaghe_3"), QStringLiteral("..."), &F::tabaghe_3Click).flags(NoFocus).tip(QStringLiteral("انتخاب کارخانه"))
            .beside(QStringLiteral("edtfVazneriz")),
        edit(QStringLiteral("edtvaznedorosht"), &F::edtvaznedorosht, 10).caption(QStringLiteral("وزن سنگدانه درشت")).in(QStringLiteral("Beton_pnl"))
            .at(2, 4).change(&F::betonChange),
        edit(QStringLiteral("edtfvaznedorosht"), &F::edtfvaznedorosht, 50).caption(QStringLiteral("توليدي كارخانه")).in(QStringLiteral("Beton_pnl"))
            .at(2, 6).change(&F::betonChange).pick(&F::tabaghe_4Click),
        button(QStringLiteral("tabaghe_4"), QStringLiteral("..."), &F::tabaghe_4Click).flags(NoFocus).tip(QStringLiteral("انتخاب کارخانه"))
            .beside(QStringLiteral("edtfvaznedorosht")),
        edit(QStringLiteral("ExitTimeMixer_EDT"), &F::ExitTimeMixer_EDT, 5).caption(QStringLiteral("ساعت بارگيري ميکسر")).in(QStringLiteral("Beton_pnl"))
            .at(2, 8).change(&F::betonChange),
        edit(QStringLiteral("time1"), &F::time1, 5).caption(QStringLiteral("ساعت خروج")).in(QStringLiteral("Beton_pnl")).at(2, 10).change(&F::betonChange),
        edit(QStringLiteral("AbeMasrafi_EDT"), &F::AbeMasrafi_EDT, 20).caption(QStringLiteral("مقدار آب مصرفي")).in(QStringLiteral("Beton_pnl"))
            .at(3, 0).change(&F::betonChange),
        edit(QStringLiteral("NoePopaj_EDT"), &F::NoePopaj_EDT, 30).caption(QStringLiteral("نوع پمپاژ")).in(QStringLiteral("Beton_pnl")).at(3, 2)
            .change(&F::betonChange),
        edit(QStringLiteral("edtpompaz"), &F::edtpompaz, 10).flags(Digits).caption(QStringLiteral("پمپاژ")).tip(QStringLiteral("كليد + نمايش ليست اشخاص"))
            .in(QStringLiteral("Beton_pnl")).at(3, 4).exit(&F::edtpompazExit).change(&F::betonChange).pick(&F::sppompazClick),
        button(QStringLiteral("sppompaz"), QStringLiteral("..."), &F::sppompazClick).flags(NoFocus).beside(QStringLiteral("edtpompaz")),
        label(QStringLiteral("lbpompaz"), &F::lbpompaz).beside(QStringLiteral("edtpompaz")),
        edit(QStringLiteral("edtHazPom"), &F::edtHazPom, 14).caption(QStringLiteral("هزينه پمپاژ")).in(QStringLiteral("Beton_pnl")).at(3, 6)
            .change(&F::betonChange),
        check(QStringLiteral("Pompazh_hazine_ch"), QStringLiteral("هزينه"), &F::Pompazh_hazine_ch).beside(QStringLiteral("edtHazPom"))
            .click(&F::chhazenekerayeClick),
        label(QStringLiteral("pre"), &F::pre).caption(QStringLiteral("تحويل تا اين لحظه :")).in(QStringLiteral("Beton_pnl")).at(3, 8),
        label(QStringLiteral("noww"), &F::noww).caption(QStringLiteral("تحويل اين لحظه :")).in(QStringLiteral("Beton_pnl")).at(3, 10),
        label(QStringLiteral("summ"), &F::summ).caption(QStringLiteral("مجموع تحويل :")).in(QStringLiteral("Beton_pnl")).at(4, 8),
        label(QStringLiteral("remain"), &F::remain).caption(QStringLiteral("مقدار باقيمانده :")).in(QStringLiteral("Beton_pnl")).at(4, 10),
        panel(QStringLiteral("totals")).flags(Plain).in(QStringLiteral("Form_pnl")),
        label(QStringLiteral("tedad"), &F::tedad).caption(QStringLiteral("تعداد")).in(QStringLiteral("totals")).at(0, 0),
        label(QStringLiteral("mabkol"), &F::mabkol).caption(QStringLiteral("جمع کل")).in(QStringLiteral("totals")).at(0, 2),
        label(QStringLiteral("takhfif"), &F::takhfif).caption(QStringLiteral("تخفيف")).in(QStringLiteral("totals")).at(0, 4),
        edit(QStringLiteral("TakhfifCost_edt"), &F::TakhfifCost_edt).caption(QStringLiteral("تخفيف / F9 درصد")).in(QStringLiteral("totals")).at(0, 6)
            .change(&F::TakhfifCost_edtChange).exit(&F::TakhfifCost_edtExit).on(Qt::Key_F9, &F::TakhfifCost_edtF9),
        label(QStringLiteral("avarez"), &F::avarez).caption(QStringLiteral("اضافات")).in(QStringLiteral("totals")).at(0, 8),
        // The automatic-additions box (no caption) and the additions editor beside the total.
        check(QStringLiteral("ezafat_ch"), QString(), &F::ezafat_ch).beside(QStringLiteral("avarez")).tip(QStringLiteral("ثبت اتومات اضافات بدون  نمايش پيغام"))
            .click(&F::ezafat_chClick),
        button(QStringLiteral("avarez_btn"), QStringLiteral("..."), &F::avarez_btnClick).beside(QStringLiteral("avarez")),
        edit(QStringLiteral("edtkeraye"), &F::edtkeraye).caption(QStringLiteral("کرايه حمل")).in(QStringLiteral("totals")).at(1, 0).exit(&F::edtkerayeExit),
        // The freight's payee beside it, shown while a freight is owed.
        edit(QStringLiteral("edtcodranande"), &F::edtcodranande, 10).flags(Digits).caption(QStringLiteral("راننده"), QStringLiteral("pnlRanandeh"))
            .tip(QStringLiteral("كليد + نمايش ليست اشخاص")).beside(QStringLiteral("edtkeraye")).exit(&F::edtcodranandeExit).pick(&F::spranandehClick),
        button(QStringLiteral("spranandeh"), QStringLiteral("..."), &F::spranandehClick).flags(NoFocus).beside(QStringLiteral("edtkeraye")),
        label(QStringLiteral("lblnameranandeh"), &F::lblnameranandeh).beside(QStringLiteral("edtkeraye")),
        edit(QStringLiteral("Taf2D_edt"), &F::Taf2D_edt, 10).flags(Digits).beside(QStringLiteral("edtkeraye")).tip(QStringLiteral("کد تفصيلي راننده")),
        check(QStringLiteral("chhazenekeraye"), QStringLiteral("هزينه"), &F::chhazenekeraye).beside(QStringLiteral("edtkeraye"))
            .click(&F::chhazenekerayeClick),
        label(QStringLiteral("gabelpardakht"), &F::gabelpardakht).caption(QStringLiteral("قابل پرداخت")).in(QStringLiteral("totals")).at(1, 2),
        edit(QStringLiteral("dar_n"), &F::dar_n).caption(QStringLiteral("دریافت نقدی")).in(QStringLiteral("totals")).at(1, 4).exit(&F::man_man),
        label(QStringLiteral("g_d"), &F::g_d).caption(QStringLiteral("دريافتي")).in(QStringLiteral("totals")).at(1, 6),
        edit(QStringLiteral("modat_edt"), &F::modat_edt).caption(QStringLiteral("مدت")).in(QStringLiteral("totals")).at(1, 8),
        label(QStringLiteral("mand"), &F::mand).caption(QStringLiteral("مانده")).in(QStringLiteral("totals")).at(2, 0),
        label(QStringLiteral("manh"), &F::manh).caption(QStringLiteral("وضعيت مانده")).in(QStringLiteral("totals")).at(2, 2),
        label(QStringLiteral("mah_g"), &F::mah_g).caption(QStringLiteral("وضعيت کل")).in(QStringLiteral("totals")).at(2, 4),
        label(QStringLiteral("This_edt"), &F::This_edt).caption(QStringLiteral("مانده این فاکتور")).in(QStringLiteral("totals")).at(2, 6),
        label(QStringLiteral("lbl_mah_mandeh_fact"), &F::lbl_mah_mandeh_fact).beside(QStringLiteral("This_edt")),
        // The documents received (the settlement dialog's total) and the button that opens it.
        label(QStringLiteral("m_chek"), &F::m_chek).caption(QStringLiteral("اسناد دريافتي")).in(QStringLiteral("totals")).at(2, 8),
        button(QStringLiteral("s_chek"), QStringLiteral("اسناد دريافتيF7"), &F::s_chekClick).key(Qt::Key_F7).tip(QStringLiteral("اسناد دريافتي"))
            .beside(QStringLiteral("m_chek")),
        // The buttons, then the tax system's state and the company.
        panel(QStringLiteral("buttons")).flags(Plain).in(QStringLiteral("Form_pnl")),
        button(QStringLiteral("BitBtn2"), QStringLiteral("F2  ذخيره"), &F::BitBtn2Click).in(QStringLiteral("buttons")).at(0, 0),
        button(QStringLiteral("BitBtn1"), QStringLiteral("F4  جــديد"), &F::BitBtn1Click).in(QStringLiteral("buttons")).at(0, 1),
        button(QStringLiteral("BitBtn3"), QStringLiteral("F3  بازبيني"), &F::BitBtn3Click).in(QStringLiteral("buttons")).at(0, 2),
        button(QStringLiteral("BitBtn4"), QStringLiteral("F5  چــاپ"), &F::BitBtn4Click).key(Qt::Key_F5).in(QStringLiteral("buttons"))
            .beside(QStringLiteral("BitBtn3")),
        button(QStringLiteral("picFactor"), QStringLiteral("بایگانی اسناد"), &F::picFactorClick).in(QStringLiteral("buttons"))
            .beside(QStringLiteral("BitBtn4")),
        button(QStringLiteral("BitBtn5"), QStringLiteral("خروج Esc"), &F::BitBtn5Click).in(QStringLiteral("buttons")).at(0, 3),
        button(QStringLiteral("Button1"), QStringLiteral("حــذف  F6"), &F::Button1Click).key(Qt::Key_F6).in(QStringLiteral("buttons")).at(0, 4),
        button(QStringLiteral("btn_round_factor_base_ezafat"), QStringLiteral("رند فاکتور"), &F::btn_round_factor_base_ezafatClick)
            .in(QStringLiteral("buttons")).at(0, 5),
        // The profit dialog (F8) and the marketers editor.
        button(QStringLiteral("BitBtn9"), QStringLiteral("سود  F8"), &F::BitBtn9Click).key(Qt::Key_F8).in(QStringLiteral("buttons")).at(0, 6),
        button(QStringLiteral("Visitors_BTN"), QStringLiteral("ويزيتورها"), &F::Visitors_BTNClick).in(QStringLiteral("buttons")).at(0, 7),
        label(QStringLiteral("lbl_moadian_desc"), &F::lbl_moadian_desc).in(QStringLiteral("buttons")).at(0, 8).wide(1),
        label(QStringLiteral("Label3"), &F::Label3).in(QStringLiteral("buttons")).at(0, 9),
        check(QStringLiteral("CheckBox1"), QStringLiteral("ارزي"), &F::CheckBox1).in(QStringLiteral("buttons")).at(0, 10).click(&F::CheckBox1Click),
        edit(QStringLiteral("MablaghDolar_EDT"), &F::MablaghDolar_EDT, 20).tip(QStringLiteral("مبلغ ارزي فاکتور"))
            .in(QStringLiteral("buttons")).at(0, 11).exit(&F::MablaghDolar_EDTExit),
        button(QStringLiteral("daryaftArz_btn"), QStringLiteral("دريافت ارزي Ctrl+F12"), &F::daryaftArz_btnClick).in(QStringLiteral("buttons")).at(0, 13),
        button(QStringLiteral("SpeedButton4"), QStringLiteral("جستجوي اقلام فاکتور Ctrl+F"), &F::SpeedButton4Click).in(QStringLiteral("buttons")).at(0, 14),
        // The payment panel over the main panel, the rounding and quick quantity panels; F2 and
        // Esc act on the one shown.
        widget(QStringLiteral("pnlpar"), new TpnlparForm(controller, this)),
        widget(QStringLiteral("pnl_round_factor"), roundPanel = new RoundPanel(controller, this)),
        widget(QStringLiteral("ChangeValue_PNL"), changeValuePanel = new ChangeValuePanel(controller, this)),
        // The goods search over the invoice (F9 in the barcode box); made floating by bindQuickEntry.
        panel(QStringLiteral("SearchKala_PNL"), QStringLiteral("جستجوي کالا")),
        edit(QStringLiteral("SearchKala_EDT"), &F::SearchKala_EDT, 100).caption(QStringLiteral("F12 جستجو بر اساس نام کالا"))
            .in(QStringLiteral("SearchKala_PNL")).at(0, 0, 1, 3).change(&F::SearchKala_EDTChange).on(Qt::Key_Return, &F::SearchKala_EDTEnter),
        widget(QStringLiteral("DBGridEh1"), DBGridEh1 = new QTableWidget(this)).in(QStringLiteral("SearchKala_PNL")).at(1, 0, 1, 4).tall(1),
        button(QStringLiteral("Select_BTN"), QStringLiteral("Enter انتخاب"), &F::Select_BTNClick).in(QStringLiteral("SearchKala_PNL")).at(2, 2),
        button(QStringLiteral("Esc_BTN"), QStringLiteral("Esc خروج"), &F::Esc_BTNClick).in(QStringLiteral("SearchKala_PNL")).at(2, 3),
    });
    const auto find = [this](auto *&slot, const char *name) {
        slot = static_cast<std::remove_reference_t<decltype(slot)>>(named(QString::fromLatin1(name)));
    };
    find(numfactor, "numfactor"), find(Shseri_edt, "Shseri_edt"), find(seri_edt, "seri_edt"), find(edit_date, "edit_date");
    find(cod_n, "cod_n"), find(Barcode, "Barcode"), find(TakhfifCost_edt, "TakhfifCost_edt"), find(edtkeraye, "edtkeraye");
    find(dar_n, "dar_n"), find(modat_edt, "modat_edt"), find(takhsabet, "takhsabet");
    find(n_dar, "n_dar"), find(mah, "mah"), find(man, "man"), find(ManCHECK_lbl, "ManCHECK_lbl"), find(etebar, "etebar");
    find(lblakhrainfactor, "lblakhrainfactor"), find(clubMember_lbl, "clubMember_lbl"), find(sath_lbl, "sath_lbl");
    find(tedad, "tedad"), find(mabkol, "mabkol"), find(takhfif, "takhfif"), find(gabelpardakht, "gabelpardakht");
    find(mand, "mand"), find(manh, "manh"), find(mah_g, "mah_g"), find(This_edt, "This_edt");
    find(lbl_mah_mandeh_fact, "lbl_mah_mandeh_fact"), find(numfactorold, "numfactorold"), find(Label3, "Label3");
    find(Nuser_lbl, "Nuser_lbl"), find(avarez, "avarez"), find(g_d, "g_d"), find(lbl_moadian_desc, "lbl_moadian_desc");
    find(CH1, "CH1"), find(ezafat_ch, "ezafat_ch"), find(bookDiscount, "bookDiscount");
    find(rb4, "rb4"), find(rb1, "rb1"), find(rb2, "rb2"), find(rb3, "rb3");
    find(avarez_btn, "avarez_btn"), find(BitBtn1, "BitBtn1"), find(BitBtn2, "BitBtn2"), find(BitBtn3, "BitBtn3");
    find(BitBtn5, "BitBtn5"), find(Button1, "Button1"), find(btn_round_factor_base_ezafat, "btn_round_factor_base_ezafat");
    edit_date->setInputMask(QStringLiteral("9999/99/99"));
    // The totals' boxes keep their width beside their captions.
    for (QLineEdit *box : {TakhfifCost_edt, edtkeraye, dar_n, modat_edt}) {
        box->setMaximumWidth(140);
        for (QHBoxLayout *cell : findChildren<QHBoxLayout *>())
            if (cell->indexOf(box) >= 0)
                cell->setAlignment(box, Qt::AlignLeading | Qt::AlignVCenter);
    }
    addNamed(QStringLiteral("FactorDTL_dbg"), FactorDTL_dbg);
    // From the buyer, Tab goes through the balance box and the barcode to the lines, as typed.
    QWidget::setTabOrder(cod_n, CH1);
    QWidget::setTabOrder(CH1, Barcode);
    QWidget::setTabOrder(Barcode, FactorDTL_dbg);
    addNamed(QStringLiteral("edt_mab_round"), roundPanel->edt_mab_round);
    addNamed(QStringLiteral("Value_EDT"), changeValuePanel->Value_EDT);
    bindLineMenu(stripsColumn, beside);
    bindQuickEntry();
    afterTake_ << [this] { gatherStrips(); };
    afterRefresh_ << [this] { refreshRest(); };

    // F2, F4, F3 and Esc act on the panel shown, else on the invoice; the keys of a panel first.
    auto *payment = static_cast<TpnlparForm *>(named(QStringLiteral("pnlpar")));
    const auto panelKey = [this](int key) { return roundPanel->key(key) || changeValuePanel->key(key); };
    const auto panelOpen = [this] { return controller.shown(QStringLiteral("pnlpar")); };
    bindKey(Qt::Key_F2, [this, payment, panelOpen, panelKey] {
        act([this, payment, panelOpen, panelKey] {
            if (panelKey(Qt::Key_F2))
                return;
            if (panelOpen()) {
                payment->gather();
                controller.sabtClick();
            } else {
                controller.BitBtn2Click();
            }
        });
    });
    bindKey(Qt::Key_F4, step(&F::BitBtn1Click));
    bindKey(Qt::Key_F3, step(&F::BitBtn3Click));
    bindKey(Qt::Key_Escape, [this, panelOpen, panelKey] {
        act([this, panelOpen, panelKey] {
            if (panelKey(Qt::Key_Escape))
                return;
            if (controller.shown(QStringLiteral("SearchKala_PNL")))
                controller.Esc_BTNClick();
            else if (panelOpen())
                controller.exitpnlClick();
            else
                controller.BitBtn5Click();
        });
    });
    // F12 in the barcode box: the quick quantity change of the current line.
    bindWidgetKey(Barcode, Qt::Key_F12, [this] {
        act([this] {
            const QModelIndex at = FactorDTL_dbg->currentIndex();
            controller.BarcodeF12(at.isValid() ? FactorDTL_qry->record(at.row()).value(QStringLiteral("id")).toInt() : 0);
        });
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now == cod_n) {
            gather();
            controller.cod_nEnter();
        }
        // The line grid: pale yellow (DFFBFF, blue-green-red) while it has the focus, white after.
        if (now == FactorDTL_dbg && old != FactorDTL_dbg) {
            controller.FactorDTL_dbgEnter();
            FactorDTL_dbg->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(255, 251, 223); }"));
        } else if (old == FactorDTL_dbg && now != FactorDTL_dbg) {
            controller.FactorDTL_dbgExit();
            FactorDTL_dbg->setStyleSheet(QStringLiteral("QTableView { background-color: white; }"));
        }
    });
    connect(FactorDTL_dbg, &QTableView::doubleClicked, this, [this](const QModelIndex &at) {
        gather();
        controller.currentLine = FactorDTL_qry->record(at.row()).value(QStringLiteral("id")).toInt();
        controller.FactorDTL_dbgDblClick();
    });
    connect(&controller, &Tfactor::changed, this, [this] { refresh(); });
    connect(&controller, &Tfactor::finished, this, [this] { closing_ = true; close(); });
    refresh();
}

TfactorForm::~TfactorForm()
{
    // Going away moves the focus out of a box: its exit must not refresh a window half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(&controller, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void TfactorForm::FormShow()
{
    controller.FormShow();
    refresh();
    // The user's layout of the form and its lines grid.
    layoutShown_ = RestoreLayoutShownColumns(this, FactorDTL_dbg->objectName());
    refresh();
}

void TfactorForm::refreshRest()
{
    const Tfactor &c = controller;
    bookDiscount->setVisible(session().SoftwareType == 6);
    // Colour values are blue-green-red; a date fixed by a cheque that moved on takes C0DCC0.
    const auto rgbOf = [](int v) {
        return QStringLiteral("rgb(%1, %2, %3)").arg(v & 0xFF).arg((v >> 8) & 0xFF).arg((v >> 16) & 0xFF);
    };
    edit_date->setStyleSheet(c.edit_dateColor ? QStringLiteral("background-color: ") + rgbOf(c.edit_dateColor) : QString());
    lbl_moadian_desc->setStyleSheet(QStringLiteral("color: ") + rgbOf(c.lbl_moadian_color));
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (named(e->objectName()) == e)
            e->setReadOnly(c.readOnly(e->objectName()));
    // What shares a figure's place shows while the figure does; so does a strip's caption.
    for (const auto &[part, figure] : {std::pair{"mah", "man"}, std::pair{"CH1", "man"}, std::pair{"ezafat_ch", "avarez"},
                                       std::pair{"avarez_btn", "avarez"}, std::pair{"lbl_mah_mandeh_fact", "This_edt"}})
        if (named(QString::fromLatin1(figure))->isHidden())
            named(QString::fromLatin1(part))->hide();
    for (const auto &[pair, shownBy] : captionPairs_)
        pair->setVisible(!shownBy->isHidden());
    FactorDTL_qry->setQuery(FactorTables::linesQuery(), mainConnection());
    for (int col = 0; col < FactorDTL_qry->columnCount(); ++col) {
        const QString name = FactorDTL_qry->record().fieldName(col);
        static const QStringList visible = {QStringLiteral("id"), QStringLiteral("kalacode"), QStringLiteral("kalacomment"),
                                            QStringLiteral("meg"), QStringLiteral("gey"), QStringLiteral("takhdar"),
                                            QStringLiteral("mabkol"), QStringLiteral("khales"), QStringLiteral("anbarcode"),
                                            QStringLiteral("mab_total")};
        const bool taxColumn = name == QLatin1String("maliatcost") || name == QLatin1String("maliatcosta");
        // The currency price and amount show while the invoice is in a currency.
        if (name == QLatin1String("arzmeg") || name == QLatin1String("mabarz")) {
            FactorDTL_dbg->setColumnHidden(col, !c.CheckBox1);
            continue;
        }
        // The user's saved layout shows or hides a column; else the design. The tax columns only with additions.
        FactorDTL_dbg->setColumnHidden(col, taxColumn ? !c.settingOn(30)
                                                      : layoutShown_.contains(name) ? !layoutShown_.value(name)
                                                                                    : !visible.contains(name));
    }
    // Numbers narrow, amounts wider, and the description takes the width the others leave.
    QHeaderView *header = FactorDTL_dbg->horizontalHeader();
    for (int col = 0; col < FactorDTL_qry->columnCount(); ++col) {
        const QString name = FactorDTL_qry->record().fieldName(col);
        if (name == QLatin1String("kalacomment"))
            header->setSectionResizeMode(col, QHeaderView::Stretch);
        else
            header->resizeSection(col, std::max(header->sectionSizeHint(col), kAmountColumns.contains(name) ? 100 : 64));
    }
    // Amounts in digit groups.
    QList<int> amounts;
    for (const QString &name : kAmountColumns)
        if (const int col = FactorDTL_qry->record().indexOf(name); col >= 0)
            amounts << col;
    showAmountColumns(FactorDTL_dbg, amounts);
    // The grid stands on the controller's current line; 0 is the new-line row below the others.
    const auto *linesModel = static_cast<const InvoiceLinesModel *>(FactorDTL_qry);
    int currentRow = linesModel->newLineRow();
    for (int row = 0; c.currentLine > 0 && row < linesModel->newLineRow(); ++row)
        if (FactorDTL_qry->record(row).value(QStringLiteral("id")).toInt() == c.currentLine) {
            currentRow = row;
            break;
        }
    FactorDTL_dbg->setCurrentIndex(FactorDTL_qry->index(currentRow, std::max(0, FactorDTL_qry->record().indexOf(QStringLiteral("id")))));
    static const QHash<QString, QString> titles = {
        {QStringLiteral("id"), QStringLiteral("رديف")},          {QStringLiteral("kalacode"), QStringLiteral("کد کالا")},
        {QStringLiteral("kalacomment"), QStringLiteral("شرح")},  {QStringLiteral("meg"), QStringLiteral("مقدار")},
        {QStringLiteral("gey"), QStringLiteral("قيمت")},         {QStringLiteral("takhdar"), QStringLiteral("درصد تخفيف")},
        {QStringLiteral("mabkol"), QStringLiteral("مبلغ کل")},   {QStringLiteral("khales"), QStringLiteral("خالص")},
        {QStringLiteral("anbarcode"), QStringLiteral("انبار")},  {QStringLiteral("maliatcost"), QStringLiteral("ماليات")},
        {QStringLiteral("maliatcosta"), QStringLiteral("عوارض")}, {QStringLiteral("mab_total"), QStringLiteral("مبلغ نهایی")},
        {QStringLiteral("arzmeg"), QStringLiteral("قيمت ارزي")}, {QStringLiteral("mabarz"), QStringLiteral("مبلغ ارزي")}};
    for (int col = 0; col < FactorDTL_qry->columnCount(); ++col) {
        const QString name = FactorDTL_qry->record().fieldName(col);
        if (titles.contains(name))
            FactorDTL_qry->setHeaderData(col, Qt::Horizontal, titles.value(name));
    }
    refreshStrips();
    if (roundPanel)
        roundPanel->refresh();
    if (changeValuePanel)
        changeValuePanel->refresh();
}


bool TfactorForm::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+F12 anywhere in the invoice: the currency receipt.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F12 && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
            act(&Tfactor::daryaftArz_btnClick);
            return true;
        }
    }
    if (watched == FactorDTL_dbg && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (gridKey(key->key(), key->modifiers()))
            return true;
        const QString typed = key->text();
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && typed.size() == 1 && typed.at(0).isLetter()) {
            gather();
            controller.KalaNamexTyped(typed);
            return true;
        }
    }
    return TBoundView::eventFilter(watched, event);
}

QWidget *TfactorForm::captioned(const QString &caption, QWidget *w)
{
    auto *pair = new QWidget(this);
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (!caption.isEmpty()) {
        auto *l = new QLabel(caption, pair);
        l->setBuddy(w);
        row->addWidget(l);
    }
    // A box without a width of its own widens with its place; a figure keeps its width beside
    // its caption (a number laid out left to right would otherwise drift to the far end).
    const bool widens = (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) && w->maximumWidth() == QWIDGETSIZE_MAX;
    row->addWidget(w, widens ? 1 : 0);
    if (!widens)
        row->addStretch(1);
    captionPairs_.append(qMakePair(pair, w));
    return pair;
}

bool TfactorForm::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    const int newLine = static_cast<const InvoiceLinesModel *>(FactorDTL_qry)->newLineRow();
    const int row = FactorDTL_dbg->currentIndex().row();
    const QSqlRecord line = FactorDTL_qry->record(row);
    const bool ctrl = (modifiers & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    // Numpad "+" or Ctrl with "=": the goods line editor on the current line (a new one on the
    // new-line row).
    if ((key == Qt::Key_Plus && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) || (key == Qt::Key_Equal && ctrl)) {
        gather();
        controller.currentLine = row >= 0 && row < newLine ? line.value(QStringLiteral("id")).toInt() : 0;
        controller.N1Click();
        return true;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on a goods or income line appends a line: the new-line row. Enter on a line without
    // goods and Down on the new-line row go on to the next field; Up on line 1 back.
    if ((enter && line.value(QStringLiteral("kalacode")).toInt() < 1) || (key == Qt::Key_Down && row >= newLine)) {
        focusNextChild();
        return true;
    }
    if (enter) {
        FactorDTL_dbg->setCurrentIndex(FactorDTL_qry->index(newLine, std::max(0, FactorDTL_dbg->currentIndex().column())));
        return true;
    }
    if (key == Qt::Key_Up && row == 0 && line.value(QStringLiteral("id")).toInt() == 1) {
        focusPreviousChild();
        return true;
    }
    return false;
}

void TfactorForm::changeEvent(QEvent *event)
{
    TFirstForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || closing_)
        return;
    if (isActiveWindow())
        act(&Tfactor::FormActivate);
    else
        controller.FormDeactivate();
}

void TfactorForm::closeEvent(QCloseEvent *event)
{
    if (!closing_) {
        gather();
        if (!controller.FormCloseQuery()) {
            event->ignore();
            return;
        }
        controller.FormClose();
    }
    TFirstForm::closeEvent(event);
}
