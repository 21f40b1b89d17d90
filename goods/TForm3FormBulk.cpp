// The goods list's bulk panel (F7) over TForm3's price tab, details and edit-all data: the
// controls write the controller's fields as they change, refresh shows what the state says.
#include "goods/TForm3Form.h"
#include "core/ui/Lookups.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Boxes start without a parent unless one is given, and adding them to a layout hands them to the
// page that owns it. The name is copied into a QString, so a temporary char pointer is fine.
QLineEdit *edit(const char *name, QWidget *parent = nullptr)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setStyleSheet(QStringLiteral("QLineEdit:focus { background: #FFFFA7; }"));
    return e;
}

// The caller must put the button in a QButtonGroup. Radios with the same parent are otherwise
// exclusive among themselves, so two separate choices on one page would clear each other.
QRadioButton *radio(const char *name, const QString &caption)
{
    auto *r = new QRadioButton(caption);
    r->setObjectName(QLatin1String(name));
    return r;
}

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    // A push button in a dialog is autoDefault unless told otherwise, and Enter pressed in an edit
    // box could then click it.
    b->setAutoDefault(false);
    return b;
}

}

// Builds the three tabs and wires each control straight to the controller's priceTab, details or
// editAll. It sets no initial values: refreshBulk fills the controls, and it dereferences nearly
// all the pointers assigned here, so this must have run first. The handlers keep references into
// c, which therefore has to outlive any signal from these widgets.
void TForm3Form::buildBulkPanel()
{
    using PriceChange::Operation;
    using PriceChange::Side;
    // A direct child of the form that is put in no layout here, so it can float over the list.
    // refreshBulk sizes and places it by hand.
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::Panel);
    // A child widget does not paint its own background by default, and the list would show through
    // the gaps between the controls.
    Panel4->setAutoFillBackground(true);
    auto *panelLayout = new QVBoxLayout(Panel4);
    tab_1 = new QTabWidget;
    tab_1->setObjectName(QStringLiteral("tab_1"));
    panelLayout->addWidget(tab_1);

    // "تغيير في": the price change.
    auto *price = new QWidget;
    auto *pl = new QGridLayout(price);
    RadioButton11 = radio("RadioButton11", QStringLiteral("جايگزيني"));
    RadioButton7 = radio("RadioButton7", QStringLiteral("افزايش"));
    RadioButton8 = radio("RadioButton8", QStringLiteral("کاهش"));
    // The group only makes the three exclusive. The order on screen comes from the row below,
    // which puts increase and decrease before replace.
    auto *operations = new QButtonGroup(price);
    for (QRadioButton *r : {RadioButton11, RadioButton7, RadioButton8})
        operations->addButton(r);
    auto *opRow = new QHBoxLayout;
    for (QRadioButton *r : {RadioButton7, RadioButton8, RadioButton11})
        opRow->addWidget(r);
    pl->addLayout(opRow, 0, 0, 1, 4);
    rb1 = radio("rb1", QStringLiteral("درصد"));
    rb2 = radio("rb2", QStringLiteral("مبلغ"));
    // These two share the page with the three operation radios, so they need a group of their own.
    // Without it, choosing percent or amount could clear the chosen operation.
    auto *kinds = new QButtonGroup(price);
    kinds->addButton(rb1);
    kinds->addButton(rb2);
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    pl->addWidget(rb1, 1, 0);
    pl->addWidget(Edit1, 1, 1);
    pl->addWidget(rb2, 1, 2);
    pl->addWidget(Edit2, 1, 3);
    Label6 = new QLabel(QStringLiteral("از قیمت قبلی"));
    Label7 = new QLabel(QStringLiteral("به قیمت جدید"));
    Cost1_EDT = edit("Cost1_EDT");
    Cost2_EDT = edit("Cost2_EDT");
    pl->addWidget(Label6, 2, 0);
    pl->addWidget(Cost1_EDT, 2, 1);
    pl->addWidget(Label7, 2, 2);
    pl->addWidget(Cost2_EDT, 2, 3);
    basePanel = new QGroupBox(QStringLiteral("بر اساس"));
    auto *bl = new QGridLayout(basePanel);
    RadioButton12 = radio("RadioButton12", QStringLiteral("خرید"));
    RadioButton5 = radio("RadioButton5", QStringLiteral("فروش"));
    ComboBox4 = new QComboBox;
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    // The index of the chosen entry is stored as it is in priceTab.purchaseBase, so the order of
    // the entries is part of the data: 0 is the first caption, 1 the second. The same holds for
    // the other three combos and their fields.
    ComboBox4->addItems({QStringLiteral("خريد جزئي"), QStringLiteral("خريد کلي")});
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    FillLevelNames(ComboBox1);
    auto *bases = new QButtonGroup(basePanel);
    bases->addButton(RadioButton12);
    bases->addButton(RadioButton5);
    bl->addWidget(RadioButton12, 0, 0);
    bl->addWidget(ComboBox4, 0, 1);
    bl->addWidget(RadioButton5, 1, 0);
    bl->addWidget(ComboBox1, 1, 1);
    pl->addWidget(basePanel, 3, 0, 1, 2);
    auto *targetPanel = new QGroupBox(QStringLiteral("مقصد"));
    auto *tl = new QGridLayout(targetPanel);
    // Both target radios start without a caption because theirs depends on the state. refreshBulk
    // sets it from the tab's caption functions each time it runs with the panel open.
    RadioButton13 = radio("RadioButton13", QString());
    RadioButton6 = radio("RadioButton6", QString());
    ComboBox5 = new QComboBox;
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->addItems({QStringLiteral("خريد جزئي"), QStringLiteral("خريد کلي"), QStringLiteral("کليه سطوح")});
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    FillLevelNames(ComboBox2);
    // Added after the level names so that their indexes stay the same as in ComboBox1. With five
    // names before it, this entry is index 5.
    ComboBox2->addItem(QStringLiteral("کليه سطح"));
    auto *targets = new QButtonGroup(targetPanel);
    targets->addButton(RadioButton13);
    targets->addButton(RadioButton6);
    tl->addWidget(RadioButton13, 0, 0);
    tl->addWidget(ComboBox5, 0, 1);
    tl->addWidget(RadioButton6, 1, 0);
    tl->addWidget(ComboBox2, 1, 1);
    pl->addWidget(targetPanel, 3, 2, 1, 2);
    Label31 = new QLabel(QStringLiteral("رند از رفم: "));
    NumberRound = edit("NumberRound");
    NumberRound->setMaximumWidth(60);
    pl->addWidget(Label31, 4, 0);
    pl->addWidget(NumberRound, 4, 1);
    SpeedButton4 = button("SpeedButton4", QStringLiteral("تغيير قيمت F2"));
    SpeedButton5 = button("SpeedButton5", QStringLiteral("انصراف Esc"));
    auto *priceBar = new QHBoxLayout;
    priceBar->addStretch();
    priceBar->addWidget(SpeedButton4);
    priceBar->addWidget(SpeedButton5);
    pl->addLayout(priceBar, 5, 0, 1, 4);
    tab_1->addTab(price, QStringLiteral("تغيير في"));

    // The handlers below capture t by reference. That stays valid after this method returns,
    // because t is itself a reference to the controller's member; the local lambda "after" has to
    // be captured by copy instead.
    PriceChange::Tab &t = c.priceTab;
    const auto after = [this] { refreshBulk(); };
    // clicked comes from the user and not from setChecked, so refreshBulk can set the radios
    // without writing back to the state. A refresh follows each of these choices because the
    // operation, the sides and the kind decide which other controls are shown, enabled or
    // captioned.
    connect(RadioButton7, &QRadioButton::clicked, this, [&t, after] { t.setOperation(Operation::Increase); after(); });
    connect(RadioButton8, &QRadioButton::clicked, this, [&t, after] { t.setOperation(Operation::Decrease); after(); });
    connect(RadioButton11, &QRadioButton::clicked, this, [&t, after] { t.setOperation(Operation::Replace); after(); });
    connect(RadioButton12, &QRadioButton::clicked, this, [&t, after] { t.setBase(Side::Purchase); after(); });
    connect(RadioButton5, &QRadioButton::clicked, this, [&t, after] { t.setBase(Side::Sales); after(); });
    connect(RadioButton13, &QRadioButton::clicked, this, [&t, after] { t.setTarget(Side::Purchase); after(); });
    connect(RadioButton6, &QRadioButton::clicked, this, [&t, after] { t.setTarget(Side::Sales); after(); });
    connect(rb1, &QRadioButton::clicked, this, [&t, after] { t.setByPercent(true); after(); });
    connect(rb2, &QRadioButton::clicked, this, [&t, after] { t.setByPercent(false); after(); });
    // activated is likewise sent for a user's choice and not for setCurrentIndex. The index is
    // just stored, with no refresh.
    connect(ComboBox4, &QComboBox::activated, this, [&t](int i) { t.purchaseBase = i; });
    connect(ComboBox1, &QComboBox::activated, this, [&t](int i) { t.salesBase = i; });
    connect(ComboBox5, &QComboBox::activated, this, [&t](int i) { t.purchaseTarget = i; });
    connect(ComboBox2, &QComboBox::activated, this, [&t](int i) { t.salesTarget = i; });
    // textEdited is not sent for setText, so text put in by refreshBulk does not come back here as
    // an edit.
    connect(Edit1, &QLineEdit::textEdited, this, [&t](const QString &s) { t.percent = s; });
    connect(Edit2, &QLineEdit::textEdited, this, [&t](const QString &s) { t.amount = s; });
    connect(NumberRound, &QLineEdit::textEdited, this, [&t](const QString &s) { t.rounding = s; });
    // The old and new price are regrouped on each keystroke, and the grouped text is both stored
    // and shown, so box and state stay equal. The setText inside the handler cannot call it again,
    // since it sends no textEdited. The caret ends after the last character, even when the edit
    // was in the middle.
    for (auto [box, member] : {std::pair{Cost1_EDT, &PriceChange::Tab::oldPrice}, std::pair{Cost2_EDT, &PriceChange::Tab::newPrice}})
        connect(box, &QLineEdit::textEdited, this, [&t, box, member](const QString &s) {
            t.*member = PriceChange::grouped(s);
            box->setText(t.*member);
            box->setCursorPosition(int(box->text().size()));
        });
    // Events for these boxes reach the form's eventFilter before the boxes themselves. NumberRound
    // is left out of the list.
    for (QLineEdit *e : {Edit1, Edit2, Cost1_EDT, Cost2_EDT})
        e->installEventFilter(this);
    // The buttons only call the controller and do not hide the panel themselves. Its visibility
    // follows c.bulkPanelShown at the next refreshBulk.
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { c.BitBtn8Click(); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { c.BitBtn9Click(); });

    // "تغيير جزئيات": the details of the shown goods.
    auto *detailsPage = new QWidget;
    auto *dl = new QFormLayout(detailsPage);
    BulkEdit::Details &d = c.details;
    // One row per field: where to keep the box, its object name, its caption and the details field
    // it writes. The tuples must all have the same type for the list to compile, so a field that
    // is not of the same type as these needs its own code. The captions are plain char strings and
    // are decoded as UTF-8 below.
    for (auto [box, name, caption, member] :
         {std::tuple{&tasviye_edt, "tasviye_edt", "مدت تسويه", &BulkEdit::Details::tasviye_edt},
          std::tuple{&vizitor_edt, "vizitor_edt", "درصد ويزيتور", &BulkEdit::Details::vizitor_edt},
          std::tuple{&makan_edt, "makan_edt", "محل کالا", &BulkEdit::Details::makan_edt},
          std::tuple{&mogod_edt, "mogod_edt", "حداقل موجودي", &BulkEdit::Details::mogod_edt},
          std::tuple{&saghf_edt, "saghf_edt", "حداکثر موجودي", &BulkEdit::Details::saghf_edt}}) {
        *box = edit(name);
        dl->addRow(QString::fromUtf8(caption), *box);
        // member is captured by copy because it belongs to this pass of the loop, while d refers
        // to the controller's own object.
        connect(*box, &QLineEdit::textEdited, this, [&d, member](const QString &s) { d.*member = s; });
    }
    vizitor_edt->installEventFilter(this);
    change_btn = button("change_btn", QStringLiteral("تغيير اطلاعات"));
    auto *detailsCancel = button("detailsCancel", QStringLiteral("انصراف Esc"));
    auto *detailsBar = new QHBoxLayout;
    detailsBar->addStretch();
    detailsBar->addWidget(change_btn);
    detailsBar->addWidget(detailsCancel);
    dl->addRow(detailsBar);
    connect(change_btn, &QPushButton::clicked, this, [this] { c.change_btnClick(); });
    connect(detailsCancel, &QPushButton::clicked, this, [this] { c.BitBtn9Click(); });
    tab_1->addTab(detailsPage, QStringLiteral("تغيير جزئيات"));

    // "ویرایش کلی": flags and level prices of every shown item.
    auto *allPage = new QWidget;
    auto *al = new QVBoxLayout(allPage);
    BulkEdit::EditAll &e = c.editAll;
    // Makes one group of three radios over an int flag: 1 active, 0 inactive, -1 leave as it is.
    // For the prefix "Rd_Maliat_" and i = 1 the button is named "Rd_Maliat_DeActive_kala" and a
    // click stores 0. refreshBulk repeats the order 1, 0, -1 by position, so a change to choices
    // has to be made there too.
    const auto flagGroup = [&](const QString &title, const char *prefix, int BulkEdit::EditAll::*member, QRadioButton *(&out)[3]) {
        auto *g = new QGroupBox(title);
        auto *row = new QHBoxLayout(g);
        auto *group = new QButtonGroup(g);
        const std::pair<const char *, int> choices[] = {{"Active", 1}, {"DeActive", 0}, {"NotChange", -1}};
        const QString captions[] = {QStringLiteral("فعال"), QStringLiteral("غیرفعال"), QStringLiteral("بدون تغییر")};
        for (int i = 0; i < 3; ++i) {
            // The joined name is a temporary that lives until the end of this statement, long
            // enough because radio copies it.
            out[i] = radio((QByteArray(prefix) + choices[i].first + "_kala").constData(), captions[i]);
            group->addButton(out[i]);
            row->addWidget(out[i]);
            const int v = choices[i].second;
            connect(out[i], &QRadioButton::clicked, this, [&e, member, v] { e.*member = v; });
        }
        al->addWidget(g);
    };
    flagGroup(QStringLiteral("فعال سازی کالا"), "Rd_Activation_", &BulkEdit::EditAll::activation, activationRadios);
    flagGroup(QStringLiteral("اضافات/عوارض(مالیات و...)"), "Rd_Maliat_", &BulkEdit::EditAll::maliat, maliatRadios);
    // This grid and the one in the group box beside it both keep row 0 for headings and put level
    // n + 1 in row n + 1, so the two halves of a level have the same row number.
    auto *levels = new QGridLayout;
    levels->addWidget(new QLabel(QStringLiteral("درصد تخفیف")), 0, 2);
    grp_change_price_with_gey_kharid = new QGroupBox(QStringLiteral("تغییر فی براساس آخرين قيمت خريد جزئي"));
    auto *gl = new QGridLayout(grp_change_price_with_gey_kharid);
    gl->addWidget(new QLabel(QStringLiteral("درصد تغییر")), 0, 0);
    gl->addWidget(new QLabel(QStringLiteral("رند کردن")), 0, 1);
    for (int n = 0; n < 5; ++n) {
        // The handlers keep a reference to this element, so levels needs at least five elements
        // and must not move them while the form lives. Indexes start at 0 but level numbers at 1:
        // levels[0] goes with LevelName(1) and "Edt_L1_Darasad".
        BulkEdit::Level &level = e.levels[size_t(n)];
        lb_price_level[n] = new QLabel(LevelName(n + 1));
        ch_visible_change_price_lvl[n] = new QCheckBox;
        ch_visible_change_price_lvl[n]->setObjectName(QStringLiteral("ch_visible_change_price_lvl_%1").arg(n + 1));
        Edt_Darasad[n] = edit("");
        Edt_Darasad[n]->setObjectName(QStringLiteral("Edt_L%1_Darasad").arg(n + 1));
        // Five characters are enough for a value such as 12.75. The limit applies to setText as
        // well as to typing.
        Edt_Darasad[n]->setMaxLength(5);
        Edt_Sood[n] = edit("");
        Edt_Sood[n]->setObjectName(QStringLiteral("Edt_L%1_Sood").arg(n + 1));
        Edt_Sood[n]->setMaxLength(5);
        ch_Round[n] = new QCheckBox;
        ch_Round[n]->setObjectName(QStringLiteral("ch_L%1_Round").arg(n + 1));
        levels->addWidget(lb_price_level[n], n + 1, 0);
        levels->addWidget(ch_visible_change_price_lvl[n], n + 1, 1);
        levels->addWidget(Edt_Darasad[n], n + 1, 2);
        gl->addWidget(Edt_Sood[n], n + 1, 0);
        gl->addWidget(ch_Round[n], n + 1, 1);
        // Only this box needs a refresh, as it shows or hides the rest of its level's row. The
        // other three handlers just store their value.
        connect(ch_visible_change_price_lvl[n], &QCheckBox::clicked, this, [&level, after](bool on) { level.checked = on; after(); });
        connect(Edt_Darasad[n], &QLineEdit::textEdited, this, [&level](const QString &s) { level.discount = s; });
        connect(Edt_Sood[n], &QLineEdit::textEdited, this, [&level](const QString &s) { level.sood = s; });
        connect(ch_Round[n], &QCheckBox::clicked, this, [&level](bool on) { level.round = on; });
    }
    auto *levelRow = new QHBoxLayout;
    levelRow->addLayout(levels);
    levelRow->addWidget(grp_change_price_with_gey_kharid);
    al->addLayout(levelRow);
    btn_udpate_all = button("btn_udpate_all", QStringLiteral("ثبت تغییرات"));
    auto *allCancel = button("allCancel", QStringLiteral("انصراف Esc"));
    auto *allBar = new QHBoxLayout;
    allBar->addStretch();
    allBar->addWidget(btn_udpate_all);
    allBar->addWidget(allCancel);
    al->addLayout(allBar);
    connect(btn_udpate_all, &QPushButton::clicked, this, [this] { c.btn_udpate_allClick(); });
    connect(allCancel, &QPushButton::clicked, this, [this] { c.BitBtn9Click(); });
    tab_1->addTab(allPage, QStringLiteral("ویرایش کلی"));
    // Without this the panel would appear together with the form, since a child not hidden
    // explicitly is shown with its parent.
    Panel4->hide();
}

// Copies the controller's state into the controls, never the other way. While the panel is closed
// it stops early and leaves the controls as they were; they are brought up to date on the next
// opening, before the panel is shown.
void TForm3Form::refreshBulk()
{
    // Read before anything changes, so the end of the method can tell an opening from a refresh of
    // an open panel. isVisible is also false while the form itself is hidden, and that counts as
    // an opening too.
    const bool wasShown = Panel4->isVisible();
    if (!c.bulkPanelShown) {
        Panel4->hide();
        return;
    }
    const PriceChange::Tab &t = c.priceTab;
    // The old value is put back at the end instead of false, so a call made while the flag is
    // already set does not clear it early.
    const bool was = refreshing_;
    refreshing_ = true;
    // The order of these three does not matter. An exclusive group ignores setChecked(false) on
    // its checked button, and checking another one clears it: going from Increase to Replace, the
    // first call does nothing and the third moves the mark.
    RadioButton7->setChecked(t.operation == PriceChange::Operation::Increase);
    RadioButton8->setChecked(t.operation == PriceChange::Operation::Decrease);
    RadioButton11->setChecked(t.operation == PriceChange::Operation::Replace);
    basePanel->setEnabled(t.baseEnabled());
    // Used for base and target so that a state equal to neither side leaves both radios clear.
    // Going from Purchase to Sales, the first call clears one radio and the second checks the
    // other.
    const auto check = [](QRadioButton *r, bool on) {
        // An exclusive group cannot show none checked but by turning exclusivity off for a moment.
        if (r->group() && !on && r->isChecked()) {
            r->group()->setExclusive(false);
            r->setChecked(false);
            r->group()->setExclusive(true);
        } else if (on) {
            r->setChecked(true);
        }
    };
    check(RadioButton12, t.base == PriceChange::Side::Purchase);
    check(RadioButton5, t.base == PriceChange::Side::Sales);
    check(RadioButton13, t.target == PriceChange::Side::Purchase);
    check(RadioButton6, t.target == PriceChange::Side::Sales);
    RadioButton13->setEnabled(t.purchaseTargetEnabled);
    RadioButton6->setEnabled(t.salesTargetEnabled);
    RadioButton13->setText(t.purchaseTargetCaption());
    RadioButton6->setText(t.salesTargetCaption());
    ComboBox4->setVisible(t.purchaseBaseComboShown());
    ComboBox1->setVisible(t.salesBaseComboShown());
    ComboBox5->setVisible(t.purchaseTargetComboShown());
    ComboBox2->setVisible(t.salesTargetComboShown());
    ComboBox4->setCurrentIndex(t.purchaseBase);
    ComboBox1->setCurrentIndex(t.salesBase);
    ComboBox5->setCurrentIndex(t.purchaseTarget);
    ComboBox2->setCurrentIndex(t.salesTarget);
    for (QWidget *w : {static_cast<QWidget *>(Label6), static_cast<QWidget *>(Label7), static_cast<QWidget *>(Cost1_EDT),
                       static_cast<QWidget *>(Cost2_EDT)})
        w->setVisible(t.oldNewShown());
    // The percent and amount choice gives way to the old and new price boxes: the two sets are
    // never shown together.
    rb1->setVisible(!t.oldNewShown());
    rb2->setVisible(!t.oldNewShown());
    rb1->setChecked(t.byPercent);
    rb2->setChecked(!t.byPercent);
    Edit1->setVisible(t.percentShown());
    Edit1->setEnabled(t.percentShown());
    Edit2->setVisible(t.amountShown());
    Edit2->setEnabled(t.amountShown());
    // Text is set only when it differs, because setText moves the caret to the end and drops the
    // selection and undo history. What the user types is already in the state, so a refresh leaves
    // that box alone.
    for (auto [box, text] : {std::pair{Edit1, &t.percent}, std::pair{Edit2, &t.amount}, std::pair{Cost1_EDT, &t.oldPrice},
                             std::pair{Cost2_EDT, &t.newPrice}, std::pair{NumberRound, &t.rounding}})
        if (box->text() != *text)
            box->setText(*text);
    const BulkEdit::Details &d = c.details;
    for (auto [box, text] : {std::pair{tasviye_edt, &d.tasviye_edt}, std::pair{vizitor_edt, &d.vizitor_edt},
                             std::pair{makan_edt, &d.makan_edt}, std::pair{mogod_edt, &d.mogod_edt}, std::pair{saghf_edt, &d.saghf_edt}})
        if (box->text() != *text)
            box->setText(*text);
    const BulkEdit::EditAll &e = c.editAll;
    for (int i = 0; i < 3; ++i) {
        // Position to value as in flagGroup: 0 gives 1, 1 gives 0, 2 gives -1.
        activationRadios[i]->setChecked(e.activation == (i == 0 ? 1 : i == 1 ? 0 : -1));
        maliatRadios[i]->setChecked(e.maliat == (i == 0 ? 1 : i == 1 ? 0 : -1));
    }
    grp_change_price_with_gey_kharid->setVisible(e.byPurchasePrice);
    for (int n = 0; n < 5; ++n) {
        const BulkEdit::Level &l = e.levels[size_t(n)];
        ch_visible_change_price_lvl[n]->setChecked(l.checked);
        // Unchecking a level only hides its fields. The stored discount, sood and round stay and
        // reappear when it is checked again.
        Edt_Darasad[n]->setVisible(l.checked);
        Edt_Sood[n]->setVisible(l.checked);
        ch_Round[n]->setVisible(l.checked);
        if (Edt_Darasad[n]->text() != l.discount)
            Edt_Darasad[n]->setText(l.discount);
        if (Edt_Sood[n]->text() != l.sood)
            Edt_Sood[n]->setText(l.sood);
        ch_Round[n]->setChecked(l.round);
    }
    refreshing_ = was;
    // Done only on opening, so later refreshes keep the current tab and position. The size must be
    // settled before the move, which centres by it: a 600 wide panel in a 1000 wide form goes to x
    // = 200. raise puts it above the form's other children.
    if (!wasShown) {
        Panel4->adjustSize();
        Panel4->move((width() - Panel4->width()) / 2, (height() - Panel4->height()) / 2);
        Panel4->show();
        Panel4->raise();
        tab_1->setCurrentIndex(0);
    }
}
