/*
 * Builds the window for one goods line and keeps it in step with a Tlist_kala controller, which
 * holds the values and makes the decisions. The usual path of a user event is gather, which copies
 * the controls into the controller, then one controller handler, then refresh, which writes the
 * resulting state back. Widgets are registered by object name in named_, and gather, refresh, the
 * tab order and the focus all find them there. A handler run without gather first would work on
 * stale fields, and without refresh its results would not show. The controller ends the dialog
 * through its finished signal.
 */
#include "sales/lines/Tlist_kalaForm.h"
#include "sales/lines/list_kala.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The controller is held by reference and must outlive the window. The constructor creates the
// controls for all trades and wires the events; it does not call refresh itself, so values and
// visibility arrive with FormShow.
Tlist_kalaForm::Tlist_kalaForm(Tlist_kala &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("list_kala"));
    setWindowTitle(QStringLiteral("كالاي فروش"));
    setLayoutDirection(Qt::RightToLeft);
    setMinimumWidth(720);
    auto *root = new QVBoxLayout(this);
    auto *Panel3 = new QWidget(this);
    named_.insert(QStringLiteral("Panel3"), Panel3);
    root->addWidget(Panel3);
    auto *grid = new QGridLayout(Panel3);

    // The name serves both as object name and as key in named_. It must match the entry in
    // kListKalaEdits exactly, because gather and refresh cast the looked-up pointer without a null
    // check.
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        named_.insert(QString::fromLatin1(name), e);
        return e;
    };
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        named_.insert(QString::fromLatin1(name), l);
        return l;
    };
    const auto combo = [this](const char *name, bool editable) {
        auto *b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setEditable(editable);
        named_.insert(QString::fromLatin1(name), b);
        return b;
    };
    cod_k = edit("cod_k");
    n_k = label("n_k");
    Label1 = label("Label1");
    meg = edit("meg");
    gey_ = combo("gey_", true);
    edtcodanbar = edit("edtcodanbar");
    nameanbar = label("nameanbar");
    Edttakhfifforosh = edit("Edttakhfifforosh");
    Edttakhfifforosh_ = edit("Edttakhfifforosh_");
    edtvizitor = edit("edtvizitor");
    edtmodat = edit("edtmodat");
    Edit6 = combo("Edit6", true);
    Arz_CMB = combo("Arz_CMB", false);
    Dolar_Gey_EDT = edit("Dolar_Gey_EDT");
    ArzToRial = edit("ArzToRial");
    chgarante = new QCheckBox(QStringLiteral("گارانتي"), this);
    chmoshtare = new QCheckBox(QStringLiteral("مشتري"), this);
    // A button group is exclusive by default: checking one box unchecks the other, and clicking
    // the checked one leaves it checked.
    auto *payer = new QButtonGroup(this);
    payer->addButton(chgarante);
    payer->addButton(chmoshtare);
    named_.insert(QStringLiteral("chgarante"), chgarante);
    named_.insert(QStringLiteral("chmoshtare"), chmoshtare);
    LBLMOGODI = label("LBLMOGODI");
    avarez = label("avarez");
    lbl_takhfifKolToRow = label("lbl_takhfifKolToRow");
    Label4 = label("Label4");
    Label3 = label("Label3");
    Label31 = label("Label31");

    // Captions beside their inputs, right to left in reading order.
    const struct {
        const char *caption;
        QWidget *w;
        int row, column;
    } cells[] = {{"كد كالا", cod_k, 0, 0},        {"نام كالا", n_k, 0, 1},           {"مقدار", meg, 1, 0},
                 {"واحد", Label1, 1, 1},          {"قيمت", gey_, 2, 0},             {"موجودي :", LBLMOGODI, 2, 1},
                 {"از انبار", edtcodanbar, 3, 0}, {"نام انبار", nameanbar, 3, 1},    {"% تخفيف", Edttakhfifforosh, 4, 0},
                 {"تخفيف", Edttakhfifforosh_, 4, 1}, {"% ويزيتور", edtvizitor, 5, 0}, {"مدت", edtmodat, 5, 1},
                 {"واحد ارزي", Arz_CMB, 6, 0},    {"قيمت ارز", Dolar_Gey_EDT, 6, 1},  {"قيمت ارزي", ArzToRial, 7, 0},
                 {"اضافات", avarez, 8, 1}, {"سابقه فروش :", Label3, 9, 0}, {"اخرین فروش کالا:", Label31, 9, 1},
                 {"شرح", Edit6, 10, 0}};
    // Each logical column takes two grid columns, caption then input. edtmodat at row 5, column 1
    // gets its caption in grid column 2 and itself in column 3. Edit6 spans three columns, so it
    // fills columns 1 to 3.
    for (const auto &cell : cells) {
        auto *caption = new QLabel(QString::fromUtf8(cell.caption), this);
        // The "_lbl" suffix ties a caption to its input: refresh strips it and gives both the same
        // visibility and enabled state.
        named_.insert(cell.w->objectName() + QStringLiteral("_lbl"), caption);
        grid->addWidget(caption, cell.row, cell.column * 2);
        grid->addWidget(cell.w, cell.row, cell.column * 2 + 1, 1, cell.w == Edit6 ? 3 : 1);
    }
    auto *account = new QHBoxLayout;
    account->addWidget(chgarante);
    account->addWidget(chmoshtare);
    // Row 7 holds only ArzToRial in the table above, so the two boxes take its free right-hand
    // columns 2 and 3.
    grid->addLayout(account, 7, 2, 1, 2);
    grid->addWidget(lbl_takhfifKolToRow, 8, 0, 1, 2);
    grid->addWidget(Label4, 2, 4);
    addTradeMeasures(grid);

    auto *buttons = new QHBoxLayout;
    taeed = new QPushButton(QStringLiteral("ثبت   F2"), this);
    BitBtn1 = new QPushButton(QStringLiteral("انصراف  Esc"), this);
    taeed->setObjectName(QStringLiteral("taeed"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    named_.insert(QStringLiteral("taeed"), taeed);
    named_.insert(QStringLiteral("BitBtn1"), BitBtn1);
    buttons->addWidget(taeed);
    buttons->addWidget(BitBtn1);
    root->addLayout(buttons);

    // Shared by the button and F2, so both take the same steps. taeedClick sees the controller's
    // fields and not the widgets, hence gather before it.
    const auto confirm = [this] {
        gather();
        controller.taeedClick();
        refresh();
    };
    // No refresh follows here, unlike confirm; closing is left to the controller's finished
    // signal.
    const auto cancel = [this] {
        gather();
        controller.BitBtn1Click();
    };
    connect(taeed, &QPushButton::clicked, this, confirm);
    connect(BitBtn1, &QPushButton::clicked, this, cancel);
    bindKey(Qt::Key_F2, confirm);
    bindKey(Qt::Key_Escape, cancel);
    bindKey(Qt::Key_F3, [this] {
        gather();
        controller.RemoveDefaultAdditionsFromPrice();
        refresh();
    });
    bindWidgetKey(Edttakhfifforosh_, Qt::Key_F9, [this] {
        gather();
        controller.AmountDiscountPerUnit();
        refresh();
    });
    // The goods code takes the digits typed into it; only "+" opens the goods list (eventFilter).
    bindEnter(cod_k, [this] {
        gather();
        controller.cod_kExit();
        // NextFocus has to run before refresh, since refresh is the step that turns
        // controller.focused into the real keyboard focus.
        controller.NextFocus();
        refresh();
    });
    bindPicker(edtcodanbar, 4, nameanbar, [this] {
        gather();
        controller.edtcodanbarExit();
        controller.NextFocus();
        refresh();
    }, 201);
    // The key is captured by value, so each of the four bindings keeps its own; F12 is the one
    // that falls to the last else.
    for (int key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F12})
        bindKey(key, [this, key] {
            gather();
            if (key == Qt::Key_F4)
                controller.F4Click();
            else if (key == Qt::Key_F5)
                controller.F5Click();
            else if (key == Qt::Key_F6)
                controller.F6Click();
            else
                controller.F12Click();
            refresh();
        });
    // Amount inputs are regrouped while typed, the caret at the end.
    const QPair<QLineEdit *, void (Tlist_kala::*)()> regrouping[] = {
        {Edttakhfifforosh_, &Tlist_kala::Edttakhfifforosh_Change},
        {Edttakhfifforosh, &Tlist_kala::EdttakhfifforoshChange},
        {edtvizitor, &Tlist_kala::edtvizitorChange},
        {ArzToRial, &Tlist_kala::ArzToRialChange}};
    // textEdited fires for the user's typing only, not for setText. The regrouped text that
    // refresh writes back therefore does not trigger the handler again, as textChanged would.
    for (const auto &[edit, change] : regrouping)
        connect(edit, &QLineEdit::textEdited, this, [this, edit, change] {
            gather();
            (controller.*change)();
            refresh();
            edit->setCursorPosition(int(edit->text().size()));
        });
    // editingFinished comes with Enter as well as with loss of focus, so cod_kExit may run more
    // than once for one entry, here and through bindEnter, and must bear being repeated.
    connect(cod_k, &QLineEdit::editingFinished, this, [this] {
        gather();
        controller.cod_kExit();
        refresh();
    });
    connect(edtcodanbar, &QLineEdit::editingFinished, this, [this] {
        gather();
        controller.edtcodanbarExit();
        refresh();
    });
    connect(meg, &QLineEdit::editingFinished, this, [this] {
        gather();
        controller.megExit();
        refresh();
    });
    // activated reports only a choice made by the user, so the index changes made in refresh do
    // not come back here. The handler gets the item's index in addition to the text that gather
    // stored.
    connect(gey_, &QComboBox::activated, this, [this](int item) {
        gather();
        controller.gey_Select(item);
        refresh();
    });
    connect(Edttakhfifforosh, &QLineEdit::editingFinished, this, [this] {
        gather();
        controller.EdttakhfifforoshExit();
        refresh();
    });
    connect(Edttakhfifforosh_, &QLineEdit::editingFinished, this, [this] {
        gather();
        controller.Edttakhfifforosh_Exit();
        refresh();
    });
    // Both boxes share one handler: gather has already copied both states, so the controller can
    // tell which is on. clicked is not emitted by the setChecked calls in refresh.
    for (QCheckBox *box : {chgarante, chmoshtare})
        connect(box, &QCheckBox::clicked, this, [this] {
            gather();
            controller.chgaranteClick();
            refresh();
        });
    connect(&controller, &Tlist_kala::changed, this, &Tlist_kalaForm::refresh);
    // Only result 1 counts as accepted. done closes the dialog without passing through reject, so
    // the cancel handler is not run a second time.
    connect(&controller, &Tlist_kala::finished, this, [this](int result) { done(result == 1 ? Accepted : Rejected); });
}

// Adds the freight and the perimeter and area controls below the common rows, from row 11 on. They
// exist for every trade; refresh hides those for which controller.shown says no.
void Tlist_kalaForm::addTradeMeasures(QGridLayout *grid)
{
    const auto named = [this](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        named_.insert(w->objectName(), w);
        return w;
    };
    edtpompaz = static_cast<QLineEdit *>(named(new QLineEdit(this), "edtpompaz"));
    sppompaz = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("..."), this), "sppompaz"));
    lblpompaz = static_cast<QLabel *>(named(new QLabel(this), "lblpompaz"));
    Taf2_edt = static_cast<QLineEdit *>(named(new QLineEdit(this), "Taf2_edt"));
    vasileN_lbl = static_cast<QLabel *>(named(new QLabel(this), "vasileN_lbl"));
    edtHazRanande = static_cast<QLineEdit *>(named(new QLineEdit(this), "edtHazRanande"));
    CarID_EDT = static_cast<QLineEdit *>(named(new QLineEdit(this), "CarID_EDT"));
    Mohit_chb = static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("محيط"), this), "Mohit_chb"));
    Mohit_cmb = static_cast<QComboBox *>(named(new QComboBox(this), "Mohit_cmb"));
    // Must come before the focus hook below: lineEdit() is null for a combo that is not editable,
    // and the pointer taken there is kept for later comparisons.
    Mohit_cmb->setEditable(true);
    Mohit_btn = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("..."), this), "Mohit_btn"));
    Mohit_edt = static_cast<QLineEdit *>(named(new QLineEdit(this), "Mohit_edt"));
    feemohit = static_cast<QLineEdit *>(named(new QLineEdit(this), "feemohit"));
    PriceMohit = static_cast<QLabel *>(named(new QLabel(this), "PriceMohit"));
    masahat = static_cast<QLabel *>(named(new QLabel(this), "masahat"));
    feemasahat = static_cast<QLineEdit *>(named(new QLineEdit(this), "feemasahat"));
    priceMasahat = static_cast<QLabel *>(named(new QLabel(this), "priceMasahat"));
    // A click on these buttons leaves the focus in the current input, so no exit handler runs
    // ahead of the click and gather still records that input as focused.
    for (QPushButton *b : {sppompaz, Mohit_btn})
        b->setFocusPolicy(Qt::NoFocus);
    // Each input at its row and column, its caption (when it has one) in the column before it.
    const struct {
        QWidget *w;
        const char *caption;
        int row, column;
    } cells[] = {{edtpompaz, "حمل ", 11, 1},    {sppompaz, nullptr, 11, 2},       {lblpompaz, nullptr, 11, 3},
                 {Taf2_edt, nullptr, 11, 4},     {vasileN_lbl, nullptr, 11, 5},    {edtHazRanande, "هزينه حمل", 12, 1},
                 {CarID_EDT, "شماره ماشين", 12, 3}, {Mohit_chb, nullptr, 13, 0},   {Mohit_cmb, nullptr, 13, 1},
                 {Mohit_btn, nullptr, 13, 2},    {Mohit_edt, nullptr, 13, 3},      {feemohit, "في محيط", 14, 1},
                 {PriceMohit, "قيمت محيط", 14, 3}, {masahat, "مساحت", 15, 1},     {feemasahat, "في مساحت", 15, 3},
                 {priceMasahat, "قيمت مساحت", 15, 5}};
    // Columns here are real grid columns, not doubled as in the constructor, and a caption goes
    // one to the left: edtHazRanande at column 1 has its caption in column 0. An entry at column
    // 0, like Mohit_chb, can therefore have no caption.
    for (const auto &cell : cells) {
        if (cell.caption) {
            auto *l = new QLabel(QString::fromUtf8(cell.caption), this);
            named_.insert(cell.w->objectName() + QStringLiteral("_lbl"), l);
            grid->addWidget(l, cell.row, cell.column - 1);
        }
        grid->addWidget(cell.w, cell.row, cell.column);
    }

    // Wraps an argumentless controller method in the gather, call, refresh sequence. The closure
    // takes no parameters, so it fits signals with different arguments; Qt drops those a slot does
    // not accept.
    const auto run = [this](void (Tlist_kala::*handler)()) {
        return [this, handler] {
            gather();
            (controller.*handler)();
            refresh();
        };
    };
    connect(sppompaz, &QPushButton::clicked, this, [this] {
        gather();
        controller.sppompazClick();
        refresh();
    });
    connect(edtpompaz, &QLineEdit::editingFinished, this, run(&Tlist_kala::edtpompazExit));
    connect(Taf2_edt, &QLineEdit::editingFinished, this, run(&Tlist_kala::Taf2_edtExit));
    connect(Mohit_chb, &QCheckBox::clicked, this, run(&Tlist_kala::Mohit_chbClick));
    connect(Mohit_btn, &QPushButton::clicked, this, run(&Tlist_kala::Mohit_btnClick));
    bindWidgetKey(Mohit_cmb, Qt::Key_Plus, run(&Tlist_kala::Mohit_btnClick));
    bindWidgetKey(Taf2_edt, Qt::Key_Plus, run(&Tlist_kala::Taf2FormShow));
    // Entering and leaving the perimeter kind box.
    connect(qApp, &QApplication::focusChanged, this, [this, run, kindsEdit = Mohit_cmb->lineEdit()](QWidget *old, QWidget *now) {
        // An editable combo has an inner line edit, and focus on either counts as being in the
        // box, so a move between the two is neither entering nor leaving. A null widget counts as
        // outside: losing focus to another application runs Mohit_cmbExit.
        const auto inKinds = [this, kindsEdit](QWidget *w) { return w && (w == Mohit_cmb || w == kindsEdit); };
        if (inKinds(now) && !inKinds(old))
            run(&Tlist_kala::Mohit_cmbEnter)();
        else if (inKinds(old) && !inKinds(now))
            run(&Tlist_kala::Mohit_cmbExit)();
    });
    // The perimeter is handled at each keystroke, while the two unit prices below wait until their
    // input is finished.
    connect(Mohit_edt, &QLineEdit::textEdited, this, run(&Tlist_kala::Mohit_edtChange));
    connect(feemohit, &QLineEdit::editingFinished, this, run(&Tlist_kala::feemohitExit));
    connect(feemasahat, &QLineEdit::editingFinished, this, run(&Tlist_kala::feemasahatExit));
}

Tlist_kalaForm::~Tlist_kalaForm()
{
    // Closing moves the focus out of an input: its exit must not run on a window going away.
    disconnect(qApp, nullptr, this, nullptr);
    // The child widgets are deleted by the QWidget base destructor, when named_ is already gone. A
    // late editingFinished would otherwise send gather into a destroyed hash.
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
    // The combo's inner line edit is not registered in named_, so the loop above does not reach
    // it.
    if (Mohit_cmb)
        disconnect(Mohit_cmb->lineEdit(), nullptr, this, nullptr);
}

// Catches keys before the goods code and carrier inputs see them. Returning true swallows the key,
// so a "+" that opens a list is not also typed into the box.
bool Tlist_kalaForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cod_k && event->type() == QEvent::KeyPress && !cod_k->isReadOnly() && cod_k->isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift is left out on purpose of the test, since on many keyboards "+" is itself typed
        // with Shift. Ctrl with "=" needs exactly Ctrl; Ctrl and Alt together match neither form.
        const auto held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if ((key->key() == Qt::Key_Plus && !held) || (key->key() == Qt::Key_Equal && held == Qt::ControlModifier)) {
            gather();
            controller.l_kClick();
            refresh();
            return true;
        }
    }
    if (watched == edtpompaz && event->type() == QEvent::KeyPress && !edtpompaz->isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The key has not reached the box yet, so the controller gets the text as it stood before
        // this character.
        gather();
        controller.focused = edtpompaz->objectName();   // the key came to it
        const bool picker = controller.FormKeyDown(key->key(), key->modifiers() & Qt::KeypadModifier,
                                                   key->modifiers() & Qt::ControlModifier);
        if (picker)
            controller.OpenFocusedPicker();
        // When a picker was opened, FormKeyPress is skipped by the short circuit. When neither
        // claims the key, it goes on to the base filter and is not swallowed here.
        if (picker || controller.FormKeyPress(key->text())) {
            refresh();
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

void Tlist_kalaForm::FormShow()
{
    // The invoice prepares the editor before showing it; the window's own showing does not again.
    if (!prepared_) {
        // Set before the call, so a nested FormShow would not prepare the controller twice. The
        // refresh below runs at every showing.
        prepared_ = true;
        controller.FormShow();
    }
    refresh();
}

void Tlist_kalaForm::reject()
{
    // Closing the window is the cancel button.
    if (controller.ModalResult == 0) {
        gather();
        controller.BitBtn1Click();
        // While ModalResult is 0 the base reject is not reached: the window stays open until the
        // controller emits finished, so the controller has the last word on closing.
        return;
    }
    TFirstForm::reject();
}

namespace {
// Pairs a widget's object name with the controller member that holds its text, so gather and
// refresh can loop instead of naming each field.
struct ListKalaField {
    const char *name;
    QString Tlist_kala::*member;
};
// These texts travel both ways: read by gather, written by refresh. Each name must be registered
// in named_ as a QLineEdit, because the cast is unchecked.
const ListKalaField kListKalaEdits[] = {
    {"cod_k", &Tlist_kala::cod_k},
    {"meg", &Tlist_kala::meg},
    {"edtcodanbar", &Tlist_kala::edtcodanbar},
    {"Edttakhfifforosh", &Tlist_kala::Edttakhfifforosh},
    {"Edttakhfifforosh_", &Tlist_kala::Edttakhfifforosh_},
    {"edtvizitor", &Tlist_kala::edtvizitor},
    {"edtmodat", &Tlist_kala::edtmodat},
    {"Dolar_Gey_EDT", &Tlist_kala::Dolar_Gey_EDT},
    {"ArzToRial", &Tlist_kala::ArzToRial},
    {"edtpompaz", &Tlist_kala::edtpompaz},
    {"Taf2_edt", &Tlist_kala::Taf2_edt},
    {"edtHazRanande", &Tlist_kala::edtHazRanande},
    {"CarID_EDT", &Tlist_kala::CarID_EDT},
    {"Mohit_edt", &Tlist_kala::Mohit_edt},
    {"feemohit", &Tlist_kala::feemohit},
    {"feemasahat", &Tlist_kala::feemasahat},
};
// Labels go one way, from controller to window; gather does not read them. Each name must belong
// to a QLabel.
const ListKalaField kListKalaLabels[] = {
    {"n_k", &Tlist_kala::n_k},
    {"Label1", &Tlist_kala::Label1},
    {"nameanbar", &Tlist_kala::nameanbar},
    {"LBLMOGODI", &Tlist_kala::LBLMOGODI},
    {"avarez", &Tlist_kala::avarez},
    {"lbl_takhfifKolToRow", &Tlist_kala::lbl_takhfifKolToRow},
    {"Label4", &Tlist_kala::Label4},
    {"Label3", &Tlist_kala::Label3},
    {"Label31", &Tlist_kala::Label31},
    {"lblpompaz", &Tlist_kala::lblpompaz},
    {"vasileN_lbl", &Tlist_kala::vasileN_lbl},
    {"PriceMohit", &Tlist_kala::PriceMohit},
    {"masahat", &Tlist_kala::masahat},
    {"priceMasahat", &Tlist_kala::priceMasahat},
};
}

// Takes over every value the user can edit and runs no handler itself.
void Tlist_kalaForm::gather()
{
    Tlist_kala &c = controller;
    for (const auto &f : kListKalaEdits)
        c.*(f.member) = static_cast<QLineEdit *>(named_.value(QString::fromLatin1(f.name)))->text();
    c.gey_ = gey_->currentText();
    c.Edit6 = Edit6->currentText();
    // The combo stores the currency id as item data. With no current item the data is invalid and
    // toInt gives 0.
    c.Arz_CMB = Arz_CMB->currentData().toInt();
    c.chgarante = chgarante->isChecked();
    c.chmoshtare = chmoshtare->isChecked();
    c.Mohit_chb = Mohit_chb->isChecked();
    c.Mohit_cmb = Mohit_cmb->currentText();
    // With no focused widget in the window the controller's earlier value stays.
    if (QWidget *w = focusWidget())
        c.focused = w->objectName();
}

// Writes the whole controller state into the window. Lists are filled before the selected value,
// visibility is set before focus, and texts are compared first to avoid needless writes.
void Tlist_kalaForm::refresh()
{
    const Tlist_kala &c = controller;
    // setText moves the caret to the end and drops the undo history, so an input whose text
    // already matches is left alone.
    for (const auto &f : kListKalaEdits) {
        auto *e = static_cast<QLineEdit *>(named_.value(QString::fromLatin1(f.name)));
        if (e->text() != c.*(f.member))
            e->setText(c.*(f.member));
    }
    for (const auto &f : kListKalaLabels)
        static_cast<QLabel *>(named_.value(QString::fromLatin1(f.name)))->setText(c.*(f.member));
    QStringList items;
    for (int i = 0; i < gey_->count(); ++i)
        items << gey_->itemText(i);
    if (items != c.gey_Items) {
        // Clearing and refilling would announce passing index and text changes; the blocker keeps
        // them quiet. The wanted text is put back below.
        const QSignalBlocker block(gey_);
        gey_->clear();
        gey_->addItems(c.gey_Items);
    }
    // The style decides how the value is set: an editable box takes any text, while a pick-only
    // box can show just a listed item. There findText gives -1 for an unknown price, which leaves
    // nothing selected.
    gey_->setEditable(c.gey_Style != Tlist_kala::PriceBox::PickOnly);
    if (gey_->isEditable()) {
        if (gey_->currentText() != c.gey_)
            gey_->setEditText(c.gey_);
    } else {
        const QSignalBlocker block(gey_);
        gey_->setCurrentIndex(gey_->findText(c.gey_));
    }
    if (Edit6->count() != c.Edit6Items.size()) {
        Edit6->clear();
        Edit6->addItems(c.Edit6Items);
    }
    // Refilling the list changes the shown text, so this comes after it.
    if (Edit6->currentText() != c.Edit6)
        Edit6->setEditText(c.Edit6);
    if (Arz_CMB->count() != c.currencies.size()) {
        Arz_CMB->clear();
        for (const auto &[id, name] : c.currencies)
            Arz_CMB->addItem(name, id);
    }
    // Matches on the id stored with each item, not on its position; an id that is not in the list
    // leaves the box without a selection.
    Arz_CMB->setCurrentIndex(Arz_CMB->findData(c.Arz_CMB));
    // A checked box in an exclusive group ignores setChecked(false). Going from chgarante to
    // chmoshtare works through the second call, which checks the other box and thereby clears the
    // first.
    chgarante->setChecked(c.chgarante);
    chmoshtare->setChecked(c.chmoshtare);
    Mohit_chb->setChecked(c.Mohit_chb);
    QStringList kinds;
    for (int i = 0; i < Mohit_cmb->count(); ++i)
        kinds << Mohit_cmb->itemText(i);
    if (kinds != c.Mohit_cmbItems) {
        const QSignalBlocker block(Mohit_cmb);
        Mohit_cmb->clear();
        Mohit_cmb->addItems(c.Mohit_cmbItems);
    }
    if (Mohit_cmb->currentText() != c.Mohit_cmb)
        Mohit_cmb->setEditText(c.Mohit_cmb);
    Mohit_cmb->setStyleSheet(c.Mohit_cmbLit ? QStringLiteral("QComboBox { background-color: rgb(255, 255, 167); }") : QString());
    // A caption key such as "cod_k_lbl" is cut to "cod_k" and follows that input. The cut applies
    // to any name with this ending, so vasileN_lbl is asked about as "vasileN".
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        QString control = it.key();
        if (control.endsWith(QLatin1String("_lbl")))
            control.chop(4);
        // Panel3 is the parent of everything in the grid, so hiding it would hide all inputs. Only
        // its visibility is forced; its enabled state still comes from the controller.
        const bool always = control == QLatin1String("Panel3");
        it.value()->setVisible(always || c.shown(control));
        it.value()->setEnabled(c.enabled(control));
    }
    // The trade's tab order over the inputs that show.
    QWidget *previous = nullptr;
    // Links each found widget to the one before: names A, B, C give A to B and B to C. A name
    // without a widget is skipped and does not break the chain.
    for (const QString &name : c.TabOrder())
        if (QWidget *w = named_.value(name)) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    // Comes last because a hidden or disabled widget cannot take the focus. Moving it can fire the
    // left input's editingFinished, which leads back through gather and refresh. Before the window
    // is shown isVisible is false and nothing is focused.
    if (!c.focused.isEmpty())
        if (QWidget *w = named_.value(c.focused))
            if (w->isVisible())
                w->setFocus();
}
