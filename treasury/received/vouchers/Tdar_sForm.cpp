/*
 * Builds the receipt voucher window and ties its controls to the fields and handlers of the Tdar_s
 * controller. The constructor describes the panels and boxes in one list, then connects what the
 * list does not cover: the card menu, the current rows of the two grids and the function keys.
 * Typing, buttons and keys run controller handlers, and the callback added to afterRefresh_ copies
 * the remaining state back into the window. Both grids are refilled from controller data and give
 * back nothing but their current row. Closing goes through leave(), where the controller may first
 * ask about unsaved changes.
 */
#include "treasury/received/vouchers/Tdar_sForm.h"

#include "core/db/CurrentUser.h"
#include "core/ui/EditKeys.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/WaitingForms.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <algorithm>

namespace {
// Used for creating the lines grid and for reading the controller's lines in refreshLines. The
// list of designed widths in the constructor must keep one entry per column, eight now.
constexpr int kLineColumns = 8;

// A read-only grid with whole-row selection, owned by its parent. The grids only mirror controller
// lists, so typing in a cell is turned off: such a value would have no way back to the controller,
// and the next refresh would overwrite it.
QTableWidget *grid(QWidget *parent, int rows, int columns)
{
    auto *g = new QTableWidget(rows, columns, parent);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}
}

// The order of the steps matters. The grids, the arrows, the footer and the card button are
// created first, because the list given to build() places them by pointer. Whatever looks a
// control up with named() comes after build(), which creates the controls under their names.
Tdar_sForm::Tdar_sForm(Tdar_s &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tdar_s;
    setObjectName(QStringLiteral("dar_s"));
    setWindowTitle(QStringLiteral("            صدور سند دريافتي       "));
    resize(1022, 720);
    focusMode_ = bound::Focus::Tracked;
    CtrlSOpensLayoutSettings = true;

    DBGridEh1 = grid(this, 0, 8);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("شماره فاکتور"), QStringLiteral("خريدار"), QStringLiteral("خريدار"),
                                          QStringLiteral("تاريخ"), QStringLiteral("مبلغ"), QStringLiteral("تخفيف"),
                                          QStringLiteral("اضافات"), QStringLiteral("خالص")});
    // The buyer's code stays in the row but is not shown; its caption is the same as that of the
    // name column beside it. Column numbers still count the hidden one, so the name is column 2
    // and the date column 3.
    DBGridEh1->setColumnHidden(1, true);
    invoiceFooter = new QLabel(this);
    edit_p = grid(this, 1, kLineColumns);
    // Narrower than the header font would make them: the designed widths are narrower.
    edit_p->horizontalHeader()->setMinimumSectionSize(20);
    // The column index moves on with each width. The eight widths add up to 776 pixels and are
    // only the starting proportion: eventFilter widens or narrows the columns when the grid gets
    // its real size.
    for (int col = 0; const int width : {92, 104, 105, 151, 127, 97, 57, 43})
        edit_p->setColumnWidth(col++, width);
    // The previous/next voucher of the list.
    QWidget *spin = makeSpinArrows(this, QStringLiteral("UpDown1"), step(&C::UpDown1UpClick), step(&C::UpDown1DownClick));
    auto *cardButton = new QPushButton(QStringLiteral("ثبت  کارت خوان"), this);
    cardMenu_ = new QMenu(cardButton);
    QAction *device = cardMenu_->addAction(QStringLiteral("دستگاه کارت خوان"));
    // The object name is the key under which the refresh callback asks the controller whether this
    // action is shown and enabled, so it has to stay the same as the name the controller uses.
    device->setObjectName(QStringLiteral("NFromDeviceKartKhan"));
    QAction *byHand = cardMenu_->addAction(QStringLiteral("بانک کارت خوان"));
    byHand->setObjectName(QStringLiteral("NFromBankKartKhan"));
    cardButton->setMenu(cardMenu_);
    connect(device, &QAction::triggered, this, step(&C::NFromDeviceKartKhanClick));
    connect(byHand, &QAction::triggered, this, step(&C::NFromBankKartKhanClick));

    // Up and Down move between the boxes; the grids and the drop-down lists keep their own arrows.
    const auto box = [&](const char *name, QString C::*field, int length) {
        return edit(QString::fromLatin1(name), field, length).flags(bound::UpDown);
    };
    // A box with a caption at a cell of its panel. Captions are Persian text passed as UTF-8 bytes
    // and need fromUtf8, while the control names are plain ASCII and can go through fromLatin1.
    const auto at = [&](const char *name, QString C::*field, int length, const char *caption, int row, int column) {
        return box(name, field, length).caption(QString::fromUtf8(caption)).at(row, column);
    };
    // An editable list; the keypad's "+" or Ctrl+"=" opens its list.
    const auto list = [&](const char *name, QString C::*field, QStringList C::*items, void (C::*open)()) {
        return combo(QString::fromLatin1(name), field).flags(bound::Editable).items(items).pick(open);
    };
    const auto value = [&](const char *name, QString C::*field) { return label(QString::fromLatin1(name), field); };
    // These boxes take Enter themselves: it ends their editing (running their step) and the focus
    // stays, so the next sales invoice can be typed and a scanner's Enter after a Sayad id is harmless.
    const unsigned ownEnter = bound::KeepEnter;
    const auto P4 = QStringLiteral("Panel4"), P1 = QStringLiteral("Panel1"), P01 = QStringLiteral("Panel01");
    // Each entry joins a control name to controller members. The names are the strings the
    // controller passes to focus, setShown and setEnabled, so a renamed control has to be renamed
    // on both sides. Entries also refer to their panel or neighbour by name, and here the panel or
    // neighbour is listed before the entries that use it; keep that order when adding controls.
    build({
        // Header: payer, accounts, date, visitor, description, cash, discount, cash destination, currency.
        panel("Panel4").at(0, 0).wide(3),
        at("edit_date1", &C::edit_date1, 10, "تاريخ :", 0, 0).in(P4).exit(&C::edit_date1Exit),
        value("Label2", &C::Label2).caption(QStringLiteral("شماره سند :")).in(P4).at(0, 2),
        widget("UpDown1", spin).beside("Label2"),
        text("Num_lbl", QStringLiteral("شماره دوم :")).in(P4).at(0, 4),
        box("Num_edt", &C::Num_edt, 20).in(P4).at(0, 5),
        at("cod_n", &C::cod_n, 10, "کد پرداخت کننده :", 1, 0).in(P4).exit(&C::cod_nExit).pick(&C::BitBtn1Click),
        dots("BitBtn1", &C::BitBtn1Click).beside("cod_n"),
        box("etaf2", &C::etaf2, 10).in(P4).at(1, 2).exit(&C::etaf2Exit),
        value("n_dar", &C::n_dar).in(P4).at(1, 3, 1, 3),
        panel("pnl_hesabdari").flags(bound::Plain).in(P4).at(2, 0, 1, 6),
        box("edtKol", &C::edtKol, 10).caption(QStringLiteral("کل / معين :")).in("pnl_hesabdari").exit(&C::edtKolExit).pick(&C::BitBtn16Click),
        box("edtMoein", &C::edtMoein, 10).beside("edtKol").exit(&C::edtMoeinExit).pick(&C::BitBtn16Click),
        dots("BitBtn16", &C::BitBtn16Click).beside("edtKol"),
        value("lbMoeinName", &C::lbMoeinName).beside("edtKol"),
        at("Percode_EDT", &C::Percode_EDT, 10, "ويزيتور :", 3, 0).in(P4).exit(&C::Percode_EDTExit).pick(&C::BitBtn13Click),
        dots("BitBtn13", &C::BitBtn13Click).beside("Percode_EDT"),
        value("PerCode_LBL", &C::PerCode_LBL).in(P4).at(3, 2, 1, 4),
        list("babat", &C::babat, &C::babatItems, &C::BitBtn15Click).length(500).caption(QStringLiteral("بابت :")).in(P4).at(4, 0, 1, 5),
        dots("BitBtn15", &C::BitBtn15Click).beside("babat"),
        button("btnSaveSharh", QStringLiteral("ذخيره شرح"), &C::btnSaveSharhClick).beside("babat"),
        at("mab", &C::mab, 19, "مبلغ نقدي :", 5, 0).in(P4).exit(&C::mabExit),
        value("Label3", &C::Label3).in(P4).at(5, 2, 1, 4),
        at("takhfif", &C::takhfif, 19, "تخفيف :", 6, 0).in(P4).exit(&C::takhfifExit),
        box("sharhtakhfif", &C::sharhtakhfif, 200).in(P4).at(6, 2, 1, 4),
        combo("DarTYP_cmb").items({QStringLiteral("به صندوق"), QStringLiteral("به شخص"), QStringLiteral("به بانک ")}).index(&C::DarTYP_cmb)
            .change(&C::DarTYP_cmbChange).caption(QStringLiteral("دريافت :")).in(P4).at(7, 0),
        value("sandogh_lbl", &C::sandogh_lbl).in(P4).at(7, 2),
        box("Coffer_edt", &C::Coffer_edt, 10).flags(ownEnter).in(P4).at(7, 3).exit(&C::Coffer_edtExit).pick(&C::Coffer_btnClick),
        dots("Coffer_btn", &C::Coffer_btnClick).beside("Coffer_edt"),
        box("etaf2d", &C::etaf2d, 10).beside("Coffer_edt").exit(&C::etaf2dExit),
        value("Coffer_lbl", &C::Coffer_lbl).in(P4).at(7, 4, 1, 2),
        check("CheckBox1", QStringLiteral("ارزي"), &C::CheckBox1).click(&C::CheckBox1Click).in(P4).at(8, 0),
        text("label150", QStringLiteral("پول ارزي:")).in(P4).at(8, 1),
        combo("Arz_CMB", &C::Arz_CMB).items(&C::arzItems).change(&C::Arz_CMBChange).exit(&C::Arz_CMBExit).beside("label150"),
        text("Label50", QStringLiteral("قيمت ارز :")).in(P4).at(8, 2, 1, 2),
        box("ArzToRial", &C::ArzToRial, 25).flags(ownEnter).beside("Label50").exit(&C::ArzToRialExit),
        value("Label140", &C::Label140).beside("Label50"),
        text("Label9", QStringLiteral("مبلغ ارزي")).in(P4).at(8, 4, 1, 2),
        box("Dolar_Gey_EDT", &C::Dolar_Gey_EDT, 25).flags(ownEnter).beside("Label9").exit(&C::Dolar_Gey_EDTExit),
        value("Label90", &C::Label90).beside("Label9"),
        button("Button1", QStringLiteral("بازخوانی قیمت ارز"), &C::Button1Click).beside("Label9"),

        // Invoices the voucher settles.
        panel("fact_pnl").at(0, 1).wide(2),
        box("numfact_edt", &C::numfact_edt, 15).flags(ownEnter).caption(QStringLiteral("شماره فاکتور فروش :")).in("fact_pnl")
            .exit(&C::numfact_edtExit).change(&C::numfact_edtChange),
        value("kharidarN_lbl", &C::kharidarN_lbl).in("fact_pnl").span(2),
        value("dateN_lbl", &C::dateN_lbl).in("fact_pnl").span(2),
        value("mabN_lbl", &C::mabN_lbl).in("fact_pnl").span(2),
        value("takhn_lbl", &C::takhn_lbl).in("fact_pnl").span(2),
        value("khalesN_lbl", &C::khalesN_lbl).in("fact_pnl").span(2),
        value("ezafatN_lbl", &C::ezafatN_lbl).in("fact_pnl").span(2),
        panel("fact_temp_pnl").in("fact_pnl").span(2).tall(1),
        widget("DBGridEh1", DBGridEh1).in("fact_temp_pnl").tall(1),
        widget("DBGridEh1_footer", invoiceFooter).in("fact_temp_pnl"),
        button("Btn_Select", QStringLiteral("حذف از ليست"), &C::Btn_SelectClick).in("fact_temp_pnl"),

        // Old-model cheque entry.
        panel("Panel1").at(1, 0, 1, 2),
        at("edit_date2", &C::edit_date2, 10, "تاريخ چك  ", 0, 0).in(P1).exit(&C::edit_date2Exit),
        at("num_chek", &C::num_chek, 20, "شماره چك ", 0, 2).in(P1),
        at("num_h", &C::num_h, 25, "شماره حساب ", 0, 4).in(P1),
        list("bank", &C::bank, &C::bankItems, &C::insbankClick).length(20).exit(&C::bankExit).caption(QStringLiteral("نام بانك ")).in(P1).at(1, 0),
        dots("insbank", &C::insbankClick).beside("bank"),
        list("SHOBE", &C::SHOBE, &C::shobeItems, &C::insshobeClick).exit(&C::SHOBEExit).caption(QStringLiteral("نام شعبه  ")).in(P1).at(1, 2),
        dots("insshobe", &C::insshobeClick).beside("SHOBE"),
        at("mab_1", &C::mab_1, 15, "مبلغ چك  ", 1, 4).in(P1),
        at("sharh", &C::sharh, 200, "شرح چك ", 2, 0).in(P1),
        at("saiad_number", &C::saiad_number, 16, "شناسه صیاد", 2, 2).in(P1).flags(ownEnter),
        at("keeping_Storage", &C::keeping_Storage, 100, "محل نگهداری", 2, 4).in(P1).flags(ownEnter),
        value("Label4", &C::Label4).in(P1).at(3, 0, 1, 3),
        value("nchek", &C::nchek).in(P1).at(3, 3),
        button("BitBtn5", QStringLiteral("ثبت F2"), &C::BitBtn5Click).in(P1).at(3, 4, 1, 2),
        button("BitBtn6", QStringLiteral("انصراف Esc"), &C::BitBtn6Click).beside("BitBtn5"),

        // Transfer entry.
        panel("Panel01").at(2, 0, 1, 2),
        at("edit_date3", &C::edit_date3, 10, "تاريخ حواله", 0, 0).in(P01),
        at("num", &C::num, 50, "شماره حواله", 0, 2).in(P01),
        at("cod_b", &C::cod_b, 20, "كد بانك گيرنده", 0, 4).in(P01).exit(&C::cod_bExit).pick(&C::BitBtn11Click),
        dots("BitBtn11", &C::BitBtn11Click).beside("cod_b"),
        value("ns", &C::ns).in(P01).at(1, 0, 1, 2),
        value("sh", &C::sh).in(P01).at(1, 2, 1, 4),
        at("mab1", &C::mab1, 15, "مبلغ", 2, 0).in(P01),
        list("sharhd", &C::sharhd, &C::sharhdItems, &C::BitBtn14Click).length(500).exit(&C::sharhdExit)
            .caption(QStringLiteral("توضيحات")).in(P01).at(2, 2),
        dots("BitBtn14", &C::BitBtn14Click).beside("sharhd"),
        button("BitBtn10", QStringLiteral("ثبت  F2"), &C::BitBtn10Click).in(P01).at(2, 4, 1, 2),
        button("BitBtn9", QStringLiteral("انصراف  Esc"), &C::BitBtn9Click).beside("BitBtn10"),

        // A payment taken on a card terminal.
        panel("pnl_card_khan").at(2, 0, 1, 2),
        at("edt_cardKhan", &C::edt_cardKhan, 4, "کد کارت خوان", 0, 0).in("pnl_card_khan").exit(&C::edt_cardKhanExit)
            .pick(&C::btn_cardKhanClick),
        dots("btn_cardKhan", &C::btn_cardKhanClick).beside("edt_cardKhan"),
        value("cart_lbl", &C::cart_lbl).in("pnl_card_khan").at(0, 2, 1, 2),
        value("cart_shobe_lbl", &C::cart_shobe_lbl).in("pnl_card_khan").at(1, 0, 1, 4),
        at("edt_mab_kart_khan", &C::edt_mab_kart_khan, 19, "مبلغ", 2, 0).in("pnl_card_khan").change(&C::edt_mab_kart_khanChange),
        button("btn_SavePanelCardKhan", QStringLiteral("ثبت  F2"), &C::btn_SavePanelCardKhanClick).in("pnl_card_khan").at(2, 2),
        button("btn_hidePanelCardKhan", QStringLiteral("انصراف  Esc"), &C::btn_hidePanelCardKhanClick).beside("btn_SavePanelCardKhan"),

        widget("edit_p", edit_p).at(3, 0, 1, 2).tall(1),

        // The line buttons.
        panel("Panel2").flags(bound::Plain).at(4, 0, 1, 2),
        button("BitBtn3", QStringLiteral("ثبت چك وارده    F8"), &C::BitBtn3Click).in("Panel2"),
        button("BitBtn8", QStringLiteral("ثبت حواله دريافتي F10"), &C::BitBtn8Click).beside("BitBtn3"),
        widget("btn_showPanelCardKhan", cardButton).beside("BitBtn3"),
        button("BitBtn12", QStringLiteral("اصلاح سطرجاري F4"), &C::BitBtn12Click).beside("BitBtn3"),
        button("BitBtn4", QStringLiteral("حذف سطر جاري   F5"), &C::BitBtn4Click).beside("BitBtn3"),

        panel("Panel10").at(5, 0, 1, 2),
        value("gamp", &C::gamp).caption(QStringLiteral("جمع پرداختي")).in("Panel10").at(0, 0),
        value("g_fa", &C::g_fa).in("Panel10").at(0, 2, 1, 3),
        value("mah", &C::mah).caption(QStringLiteral("مانده ازقبل")).in("Panel10").at(1, 0),
        value("man", &C::man).in("Panel10").at(1, 2),
        value("manh", &C::manh).caption(QStringLiteral("مانده فعلي")).in("Panel10").at(1, 3),
        value("mand", &C::mand).in("Panel10").at(1, 5),
        value("Panel26", &C::Panel26).caption(QStringLiteral("  راس گيري سند                  روز")).in("Panel10").at(2, 0),
        value("pnltedad", &C::pnltedad).in("Panel10").at(2, 2),

        button("BitBtn2", QStringLiteral("ثبت سند  F2 "), &C::BitBtn2Click).bar(),
        button("Gardesh_BTN", QStringLiteral("صورت حساب"), &C::Gardesh_BTNClick).bar(),
        button("btnPicScan", QStringLiteral("بایگانی اسناد"), &C::btnPicScanClick).bar(),
        button("BitBtn7", QStringLiteral("خروج       Esc"), bound::Step<C>{}).bar(),
    });
    // This button is listed with an empty step because the window must decide whether to close.
    // leave() compares the controller's state before and after the exit handler, which a handler
    // bound in the list could not do.
    connect(static_cast<QPushButton *>(named(QStringLiteral("BitBtn7"))), &QPushButton::clicked, this, [this] { leave(); });
    // Table row 0 is controller row 1, because row 0 of the controller's lines holds the captions.
    // Qt reports row -1 when there is no current cell; that is ignored, so the controller keeps
    // its last row.
    connect(edit_p, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r >= 0)
            controller.edit_p_row = r + 1;
    });
    // Invoice rows count from 0 on both sides, so unlike the lines grid no offset is added here.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r >= 0)
            controller.Qry_Fact_row = r;
    });
    // The form's keys: F2 and Esc go to the open panel first.
    for (int key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F8, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12})
        bindKey(key, [this, key] { act([this, key] { controller.FormKeyDown(key); }); });
    // Escape is kept out of the loop above because it has two meanings. With an entry panel open
    // it goes to FormKeyDown, which cancels only that panel. Otherwise it goes to leave(): the
    // Escape case of FormKeyDown runs the exit handler but has no hold on the window, so nothing
    // would close it.
    bindKey(Qt::Key_Escape, [this] {
        if (controller.shown(QStringLiteral("Panel1")) || controller.shown(QStringLiteral("Panel01"))
            || controller.shown(QStringLiteral("pnl_card_khan")))
            act([this] { controller.FormKeyDown(Qt::Key_Escape); });
        else
            leave();
    });
    // Brings over the state that the build list does not bind: the menu actions, the inner invoice
    // panel, a tooltip and both grids. It is worked out from the controller anew on each run, so
    // running it repeatedly does no harm.
    afterRefresh_ << [this] {
        WaitingForms::hold(named(QStringLiteral("Gardesh_BTN")), QStringLiteral("Tkol"));
        WaitingForms::hold(named(QStringLiteral("btnPicScan")), QStringLiteral("TScan_List_FRM"));
        // The rate in figures goes with the rate box.
        named(QStringLiteral("Label140"))->setVisible(controller.shown(QStringLiteral("ArzToRial")));
        // The menu entries are QActions, not widgets of the build list, so their visibility and
        // enabled state are fetched here by object name.
        for (QAction *a : cardMenu_->actions()) {
            a->setVisible(controller.shown(a->objectName()));
            a->setEnabled(controller.enabled(a->objectName()));
        }
        // The inner panel has no state of its own. It follows fact_pnl, which the controller's
        // FormShow sets from setting 517.
        named(QStringLiteral("fact_temp_pnl"))->setVisible(controller.shown(QStringLiteral("fact_pnl")));
        // The text is computed at each refresh and not when the mouse moves, so the tooltip
        // already fits the current amount when the pointer comes to rest on the box.
        named(QStringLiteral("edt_mab_kart_khan"))->setToolTip(controller.edt_mab_kart_khanMouseMove());
        refreshLines();
        refreshInvoices();
    };
    onShow_ = [this] { controller.FormShow(); };
    // The entry panels wait until a line is entered.
    controller.setShown(QStringLiteral("Panel1"), false);
    // The transfer panel and the card terminal panel are given the same place, row 2 and column 0,
    // so there is room for one of them at a time.
    controller.setShown(QStringLiteral("Panel01"), false);
    controller.setShown(QStringLiteral("pnl_card_khan"), false);
}

// Handles two events itself: the keypad's plus and minus in the cash box, and a resize of the
// lines grid's viewport. The key press ends here with true, so the sign is not typed into the box;
// the resize is still passed on, because the grid needs it too. In the resize test edit_p is
// checked before its viewport is asked for, as an event may arrive before the grid exists.
bool Tdar_sForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !busy()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt sets this modifier for keys of the numeric keypad, so a plus or minus from the main
        // keyboard is left to the box.
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == named(QStringLiteral("mab")) && keypad && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
            const bool plus = key->key() == Qt::Key_Plus;
            act([this, plus] {
                // amountKey changes the controller's text directly, so mabChange has to follow: it
                // marks the voucher as unsaved, regroups the digits and renews the amount in
                // words. For example "1,250" becomes "1,250,000" with plus and "125,000" with
                // minus. The voucher's total waits until the box is left.
                controller.amountKey(controller.mab, plus);
                controller.mabChange();
            });
            return true;
        }
    }
    // The lines grid's columns fill its width: room it gains is shared over them, and they are
    // narrowed in proportion where they would reach past it (its first width may be less than
    // their designed widths).
    if (edit_p && watched == edit_p->viewport() && event->type() == QEvent::Resize) {
        const int width = static_cast<QResizeEvent *>(event)->size().width(), columns = edit_p->columnCount();
        // The gained room is cut to a multiple of the column count, so it divides into whole
        // pixels: with 8 columns, 100 spare pixels become 100 / 8 * 8 = 96, or 12 a column, and 4
        // are left over. A negative room means the columns are already too wide, and nothing is
        // shared out.
        if (const int room = width - edit_p->horizontalHeader()->length(); room > 0 && columns > 0)
            FormLayouts::shareWidthChange(edit_p, room / columns * columns);
        // Runs at each resize, also after the sharing above. When the grid gets narrower this is
        // the step that does the work, since room is then negative.
        FormLayouts::fitColumnsInto(edit_p, width);
    }
    return TBoundForm::eventFilter(watched, event);
}

// Runs the controller's exit step and closes the window unless that step was stopped. BitBtn7Click
// returns no result, so the outcome is read from test_save: it becomes true when the user saves or
// declines to, and is still false after Cancel or a refused save.
void Tdar_sForm::leave()
{
    if (busy())
        return;
    // The exit asks the save question only while something is unsaved; Cancel, or a refused
    // save, keeps the window.
    const bool asks = !controller.test_save && controller.enabled(QStringLiteral("BitBtn2"));
    // Whether a question is due had to be worked out before this call, because the handler itself
    // changes test_save.
    act([this] { controller.BitBtn7Click(); });
    // Without a question the window closes even if test_save is false. That is the case of a
    // voucher whose save button is disabled: its changes cannot be saved, so they must not hold
    // the window open.
    if (!asks || controller.test_save)
        close();
}

void Tdar_sForm::FormShow()
{
    // The user's saved layout of the window, once.
    if (!layoutRestored_) {
        // Set on the first show, so that showing the window again keeps the layout the user has on
        // screen and does not load the saved one over it.
        layoutRestored_ = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
    }
    TBoundForm::FormShow();
}

// Refills the lines grid from the controller's text grid, where row 0 holds the captions and the
// lines begin at row 1. RowCount() includes the caption row: with three lines it is 4, and the
// table gets three rows.
void Tdar_sForm::refreshLines()
{
    const DarLines &lines = controller.edit_p;
    // Changing the row count or the current cell emits currentCellChanged, and the connected
    // handler would write that passing row into edit_p_row, which is read further down. The
    // signals stay blocked until the method returns.
    const QSignalBlocker blocker(edit_p);
    // The table keeps at least one row, the number it is created with. With captions only,
    // RowCount() - 1 is 0 and is raised to 1.
    edit_p->setRowCount(std::max(1, lines.RowCount() - 1));
    QStringList titles;
    for (int col = 0; col < kLineColumns; ++col)
        titles << lines.cell(col, 0);
    edit_p->setHorizontalHeaderLabels(titles);
    // setItem takes ownership of the new item and deletes the one it replaces, so creating fresh
    // items at each refresh does not pile up memory.
    for (int r = 1; r < lines.RowCount(); ++r)
        for (int col = 0; col < kLineColumns; ++col)
            edit_p->setItem(r - 1, col, new QTableWidgetItem(lines.cell(col, r)));
    // Lines may have been deleted since the row was stored, so it is brought into range first:
    // with three lines a stored 5 becomes 3, and with none it becomes 1. Then 1 is taken off for
    // the table, which has no caption row.
    const int current = std::clamp(controller.edit_p_row, 1, std::max(1, lines.RowCount() - 1));
    edit_p->setCurrentCell(current - 1, 0);
}

// Fills the invoice grid and adds up its footer in the same loop, so the sums belong to exactly
// the rows on display.
void Tdar_sForm::refreshInvoices()
{
    const QList<Tdar_s::FactRow> rows = controller.Qry_Fact();
    // As in refreshLines, a change of the row count could move the current cell and overwrite
    // Qry_Fact_row before it is used below.
    const QSignalBlocker blocker(DBGridEh1);
    DBGridEh1->setRowCount(int(rows.size()));
    Money gross, discount, additions, net;
    for (int r = 0; r < rows.size(); ++r) {
        const Tdar_s::FactRow &f = rows[r];
        // The order must match the header captions set in the constructor, with the hidden buyer
        // code at index 1.
        const QStringList cells{QString::number(f.numfact), QString::number(f.codename), f.name_m, f.date1, f.mabkol.toString(),
                                f.takh.toString(), f.ezaf.toString(), f.par.toString()};
        for (int col = 0; col < cells.size(); ++col)
            DBGridEh1->setItem(r, col, new QTableWidgetItem(cells[col]));
        gross += f.mabkol;
        discount += f.takh;
        additions += f.ezaf;
        net += f.par;
    }
    // std::clamp requires an upper bound that is not below the lower one. For an empty list the
    // upper bound would be -1, so the step is skipped.
    if (!rows.isEmpty())
        DBGridEh1->setCurrentCell(std::clamp(controller.Qry_Fact_row, 0, int(rows.size()) - 1), 0);
    // The count fills %1 first; the second call then replaces %2 to %5 in a single pass. With no
    // invoices the footer still appears, showing a count of 0 and zero sums.
    invoiceFooter->setText(QStringLiteral("%1 فاکتور   مبلغ %2   تخفيف %3   اضافات %4   خالص %5")
                               .arg(rows.size())
                               .arg(gross.toString(), discount.toString(), additions.toString(), net.toString()));
}

