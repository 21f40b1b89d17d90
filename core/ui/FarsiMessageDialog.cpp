// The Persian message box, its entry operations and the fixed-message helpers.
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Captions.h"
#include "core/ui/ModalHook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

// Shows Persian notices and questions in a modal dialog and hands the answer back as a number. The
// three Farsi message entries meet in showDialog(), which takes one shared, lazily made dialog,
// sets its mode flags, calls prepare() and then either asks the message hook or calls run().
// Showing resets the result, and a button, a key or a close then settles it before run() returns
// it. Because the dialog is reused, prepare() must set up every showing anew. The text question
// and the standard message box use Qt's own dialogs, but they too ask a hook first.
QPointer<TfrmFarsiMessageDlg> frmFarsiMessageDlg;

namespace {

// An empty function means that real dialogs are shown. The two hooks are independent: one answers
// messages, the other answers text questions.
FarsiMessageHook::Hook g_messageHook;
FarsiMessageHook::TextHook g_textHook;

// Indexed by message kind, in the same order as the icon array in prepare(); a change to one order
// needs the same change in the other.
const char *const kTitles[] = {"اخطار", "خطا", "پيام", "تاييديه"};

QLabel *makeIcon(QWidget *parent, QStyle::StandardPixmap which)
{
    auto *label = new QLabel(parent);
    label->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    label->setFixedSize(36, 36);
    label->hide();
    return label;
}

// The panel takes ownership of the buttons, which are made without a parent. Stretches at both
// ends keep the row centred, and the right-to-left direction puts the first button of the list
// rightmost.
QWidget *makeButtonPanel(QWidget *parent, std::initializer_list<QPushButton *> buttons)
{
    auto *panel = new QWidget(parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (QPushButton *b : buttons) {
        b->setParent(panel);
        b->setMinimumWidth(75);
        row->addWidget(b);
    }
    row->addStretch();
    panel->hide();
    return panel;
}

// The QPointer empties itself if the dialog is deleted elsewhere, so the next message makes a new
// one instead of using a dangling pointer.
TfrmFarsiMessageDlg *dialog()
{
    if (!frmFarsiMessageDlg)
        frmFarsiMessageDlg = new TfrmFarsiMessageDlg(nullptr);
    return frmFarsiMessageDlg;
}

// Lists the captions in the order in which the constructor puts the buttons into each panel. A
// button set outside 1 to 3 shows no panel and so gives an empty list.
QStringList visibleCaptions(const TfrmFarsiMessageDlg *d, int buttonSet)
{
    switch (buttonSet) {
    case 1: return {d->btnOk->text()};
    case 2: return {d->btnOk1->text(), d->btnCancel1->text()};
    case 3: return {d->btnYes->text(), d->btnNo->text(), d->btnCancel->text()};
    default: return {};
    }
}

// Shared by the three entry operations (steps 1 to 8 of the showing).
quint8 showDialog(const QString &message, int kind, int buttonSet, int defButton, bool tiny,
                  bool closeNotCancel, const QStringList &customCaptions)
{
    try {
        TfrmFarsiMessageDlg *d = dialog();
        // A message asked while another shows (from a handler that runs under it) closes the shown
        // one; the instance still waits in its own showing, so the new message takes a second one.
        std::unique_ptr<TfrmFarsiMessageDlg> second;
        if (d->showing()) {
            if (d->isVisible())
                d->close();
            second = std::make_unique<TfrmFarsiMessageDlg>(nullptr);
            d = second.get();
        }
        // Both flags are written for every message, since the shared dialog still holds those of
        // the previous one. The tiny flag must be set before prepare(), which reads it to choose
        // the caption of the OK button.
        d->blnTinyDialog = tiny;
        d->IscloseNotCancel = closeNotCancel;
        d->prepare(message, kind, buttonSet, defButton, customCaptions);
        // The hook is asked after prepare(), so it gets the final text and captions. Its answer is
        // cut to eight bits, like a real result: 257 would come back as 1.
        if (g_messageHook) {
            FarsiMessageHook::Request request;
            request.text = d->lblMessageLength->text();
            request.kind = kind;
            request.buttonSet = buttonSet;
            request.defButton = defButton;
            request.captions = visibleCaptions(d, buttonSet);
            request.notice = tiny;
            return quint8(g_messageHook(request));
        }
        // Changing a window flag hides a window that is already up, so this is done before run()
        // shows it.
        if (tiny)
            d->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return d->run();
    } catch (...) {
        // An exception from the dialog or the hook ends here as 0, a value that no button gives.
        return 0;
    }
}

} // namespace

TfrmFarsiMessageDlg::TfrmFarsiMessageDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmFarsiMessageDlg");
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    pnlMessage = new QWidget(this);
    pnlMessage->setObjectName("pnlMessage");
    lblTemp = new QLabel(pnlMessage);
    lblTemp->setObjectName("lblTemp");
    lblMessageLength = new QLabel(pnlMessage);
    lblMessageLength->setObjectName("lblMessageLength");
    lblMessageLength->setAlignment(Qt::AlignCenter);
    lblMessageLength->setWordWrap(true);
    // Plain text keeps a message containing characters such as "<" from being read as markup.
    lblMessageLength->setTextFormat(Qt::PlainText);
    // Never shown and in no layout; prepare() uses its font to measure the text.
    lblChangeFormSize = new QLabel(this);
    lblChangeFormSize->setObjectName("lblChangeFormSize");
    lblChangeFormSize->hide();

    imgWarning = makeIcon(this, QStyle::SP_MessageBoxWarning);
    imgError = makeIcon(this, QStyle::SP_MessageBoxCritical);
    imgInformation = makeIcon(this, QStyle::SP_MessageBoxInformation);
    imgConfirmation = makeIcon(this, QStyle::SP_MessageBoxQuestion);

    btnOk = new QPushButton;
    btnOk1 = new QPushButton;
    btnCancel1 = new QPushButton;
    btnYes = new QPushButton;
    btnNo = new QPushButton;
    btnCancel = new QPushButton;
    setFixedCaptions();
    btnOk->setObjectName("btnOk");
    btnOk1->setObjectName("btnOk1");
    btnCancel1->setObjectName("btnCancel1");
    btnYes->setObjectName("btnYes");
    btnNo->setObjectName("btnNo");
    btnCancel->setObjectName("btnCancel");
    pnl1Button = makeButtonPanel(this, {btnOk});
    pnl2Button = makeButtonPanel(this, {btnOk1, btnCancel1});
    pnl3Button = makeButtonPanel(this, {btnYes, btnNo, btnCancel});
    // With auto-default on, the button that has the focus is the one Enter presses.
    for (QPushButton *b : {btnOk, btnOk1, btnCancel1, btnYes, btnNo, btnCancel})
        b->setAutoDefault(true);

    // The result codes are 1 for OK, 2 for cancel, 6 for yes and 7 for no. The two-button panel
    // also answers 1 and 2, so its callers compare with 1, not 6.
    connect(btnOk, &QPushButton::clicked, this, [this] { buttonPressed(1); });
    connect(btnOk1, &QPushButton::clicked, this, [this] { buttonPressed(1); });
    connect(btnCancel1, &QPushButton::clicked, this, [this] { buttonPressed(2); });
    connect(btnYes, &QPushButton::clicked, this, [this] { buttonPressed(6); });
    connect(btnNo, &QPushButton::clicked, this, [this] { buttonPressed(7); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { buttonPressed(2); });

    auto *messageColumn = new QVBoxLayout(pnlMessage);
    messageColumn->setContentsMargins(0, 0, 0, 0);
    messageColumn->setSpacing(0);
    messageColumn->addWidget(lblTemp);
    messageColumn->addWidget(lblMessageLength, 1);

    auto *top = new QHBoxLayout;
    auto *icons = new QVBoxLayout;
    for (QLabel *icon : {imgWarning, imgError, imgInformation, imgConfirmation})
        icons->addWidget(icon);
    icons->addStretch();
    top->addLayout(icons);
    top->addWidget(pnlMessage, 1);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(pnl1Button);
    outer->addWidget(pnl2Button);
    outer->addWidget(pnl3Button);
}

// Up to 60 characters stay on one line. A longer text is broken after its first full stop,
// wherever that is, else after the first space from index 59 on. With a stop at index 46 of 73
// characters, the break goes in at index 47; with neither stop nor space the text stays whole.
QString TfrmFarsiMessageDlg::breakMessage(const QString &message)
{
    QString text = message.trimmed();
    if (text.size() <= 60)
        return text;
    int at = text.indexOf(QLatin1Char('.'));
    if (at < 0)
        at = text.indexOf(QLatin1Char(' '), 59); // position 60 or later, counted from 1
    if (at >= 0 && at + 1 <= text.size())
        text.insert(at + 1, QLatin1Char('\r'));
    return text;
}

// Counts carriage returns only, so it must get the text before prepare() turns them into line
// feeds. Breaks the caller put in count too, which is how two or more, and a height of 0, can
// occur.
int TfrmFarsiMessageDlg::spacerHeightFor(const QString &preparedText)
{
    const int breaks = preparedText.count(QLatin1Char('\r'));
    if (breaks == 0)
        return 20;
    if (breaks == 1)
        return 11;
    return 0;
}

void TfrmFarsiMessageDlg::prepare(const QString &message, int kind, int buttonSet, int defButton,
                                  const QStringList &customCaptions)
{
    const QString text = breakMessage(message);
    const int spacer = spacerHeightFor(text);
    lblTemp->setVisible(spacer > 0);
    lblTemp->setFixedHeight(spacer);

    resize(290, 110);
    // Qt draws a lone carriage return as a line break only through '\n'.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblMessageLength->setText(shown);
    lblChangeFormSize->setText(shown);
    // Only the part before the first break is measured; a longer second line wraps. A measure of
    // 210 keeps the width at 290, while 300 gives 415.
    const int measured = QFontMetrics(lblChangeFormSize->font()).horizontalAdvance(text.section(QLatin1Char('\r'), 0, 0));
    int width = 290;
    if (measured > 210)
        width = measured + 115;
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    if (screen.isValid())
        width = qMin(width, screen.width() - 40);
    // Replaces the minimum left by the previous message, which would otherwise keep a narrower one
    // from shrinking.
    setMinimumSize(width, 110);
    resize(width, 110);

    // The first caption goes to both OK buttons and the second to both cancel buttons, so the
    // three-button panel reads third, fourth, second. value() gives an empty string for an entry
    // the list lacks.
    if (!customCaptions.isEmpty()) {
        const QString c1 = customCaptions.value(0).trimmed();
        const QString c2 = customCaptions.value(1).trimmed();
        Captions::setCaption(btnOk, c1);
        Captions::setCaption(btnOk1, c1);
        Captions::setCaption(btnCancel, c2);
        Captions::setCaption(btnCancel1, c2);
        Captions::setCaption(btnYes, customCaptions.value(2).trimmed());
        Captions::setCaption(btnNo, customCaptions.value(3).trimmed());
    } else if (blnTinyDialog) {
        // Only this caption is set, because a notice always comes with the one-button panel; the
        // next ordinary message restores all the others.
        Captions::setCaption(btnOk, QStringLiteral("&تاييد"));
    } else {
        setFixedCaptions();
    }

    for (QLabel *icon : {imgWarning, imgError, imgInformation, imgConfirmation})
        icon->hide();
    pnl1Button->hide();
    pnl2Button->hide();
    pnl3Button->hide();
    if (buttonSet == 1)
        pnl1Button->show();
    else if (buttonSet == 2)
        pnl2Button->show();
    else if (buttonSet == 3)
        pnl3Button->show();
    // A kind outside 0 to 3 is shown as a warning, which also keeps both array lookups in range.
    const int k = (kind >= 0 && kind <= 3) ? kind : 0;
    QLabel *icons[] = {imgWarning, imgError, imgInformation, imgConfirmation};
    icons[k]->show();
    setWindowTitle(QString::fromUtf8(kTitles[k]));
    // The cast turns -1 into 255, which focusDefaultButton() matches to no button.
    btnDefButton = quint8(defButton);
    // Tall enough for every line of the wrapped text (a fixed 110 cut the second line off).
    resize(this->width(), heightFor(this->width()));
}

int TfrmFarsiMessageDlg::heightFor(int width) const
{
    QLayout *outer = layout();
    if (!outer)
        return 110;
    // Panels and icons have just been hidden or shown, so the layout is recalculated before it is
    // asked for a height. The wrapped label makes that height depend on the width.
    outer->activate();
    const int needed = outer->hasHeightForWidth() ? outer->totalHeightForWidth(width) : outer->totalSizeHint().height();
    return qMax(110, needed);
}

// The accelerators stay with the buttons; the captions show without the "&", so the letters join.
void TfrmFarsiMessageDlg::setFixedCaptions()
{
    Captions::setCaption(btnOk, QStringLiteral("&تـاييد"));
    Captions::setCaption(btnOk1, QStringLiteral("بـ&له"));
    Captions::setCaption(btnCancel1, QStringLiteral("&خـير"));
    Captions::setCaption(btnYes, QStringLiteral("بـ&له"));
    Captions::setCaption(btnNo, QStringLiteral("&خـير"));
    Captions::setCaption(btnCancel, QStringLiteral("&انـصراف"));
}

// Returns bytResult and not the value of exec(), because the two differ when the dialog is
// dismissed: Escape makes exec() return 0 while bytResult is normally 2.
quint8 TfrmFarsiMessageDlg::run()
{
    if (isVisible())
        close();
    running_ = true;
    exec();
    running_ = false;
    return bytResult;
}

void TfrmFarsiMessageDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without a parent the dialog is centred over the window active at that moment. Over a window
    // at left 100 and 800 wide, a dialog 290 wide goes to 100 + 400 - 145 = 355.
    if (QWidget *main = parentWidget() ? parentWidget()->window() : QApplication::activeWindow()) {
        if (main != this) {
            const QRect g = main->frameGeometry();
            move(g.left() + g.width() / 2 - width() / 2, g.top() + g.height() / 2 - height() / 2);
        }
    }
    // Cleared here, after run() may have closed an earlier showing, so that neither an old answer
    // nor an old close flag carries over.
    bytResult = 0;
    blnCloseAction = false;
    if (!blnTinyDialog)
        focusDefaultButton();
}

// Codes 0 and 1 mean yes and no and apply to the three-button panel only; 2 means OK and 3 cancel
// in whichever panel has one. The visibility tests hold only once the dialog is being shown, so
// this is called from showEvent().
void TfrmFarsiMessageDlg::focusDefaultButton()
{
    QPushButton *target = nullptr;
    switch (btnDefButton) {
    case 0: if (pnl3Button->isVisible()) target = btnYes; break;
    case 1: if (pnl3Button->isVisible()) target = btnNo; break;
    case 2:
        if (pnl1Button->isVisible()) target = btnOk;
        else if (pnl2Button->isVisible()) target = btnOk1;
        break;
    case 3:
        if (pnl3Button->isVisible()) target = btnCancel;
        else if (pnl2Button->isVisible()) target = btnCancel1;
        break;
    default: break;
    }
    if (target) {
        target->setDefault(true);
        target->setFocus(Qt::OtherFocusReason);
    }
}

// The flag is raised before done(), so that reject() or closeEvent() running on the way out cannot
// replace the answer with 2.
void TfrmFarsiMessageDlg::buttonPressed(quint8 result)
{
    bytResult = result;
    blnCloseAction = true;
    done(result);
}

void TfrmFarsiMessageDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    const QList<QAbstractButton *> buttons{btnOk, btnOk1, btnCancel1, btnYes, btnNo, btnCancel};
    if (QAbstractButton *b = Captions::byAccelerator(buttons, event)) {
        event->accept();
        b->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Dismissing without a button counts as cancel, 2. When closing is not to mean cancel, the 0 set
// at showing stays, and the caller can tell it from the cancel button.
void TfrmFarsiMessageDlg::reject()
{
    if (!blnCloseAction && !IscloseNotCancel)
        bytResult = 2;
    QDialog::reject();
}

// Covers the title bar's close button and the close() that showDialog() makes when another message
// arrives, so a displaced question normally answers 2.
void TfrmFarsiMessageDlg::closeEvent(QCloseEvent *event)
{
    if (!blnCloseAction && !IscloseNotCancel)
        bytResult = 2;
    QDialog::closeEvent(event);
}

quint8 FarsiMessageDlg(const QString &message, int kind, int buttonSet, int defButton)
{
    return showDialog(message, kind, buttonSet, defButton, false, false, {});
}

quint8 FarsiMessageDlgCustom(const QString &message, int kind, int buttonSet, int defButton,
                             const QString &caption1, const QString &caption2,
                             const QString &caption3, const QString &caption4,
                             bool closeIsNotCancel)
{
    return showDialog(message, kind, buttonSet, defButton, false, closeIsNotCancel,
                      {caption1, caption2, caption3, caption4});
}

// OK gives 1 and closing gives 2. As a notice it leaves the focus alone, so the default button
// code passed here has no effect on the focus.
quint8 FarsiShowMessage(const QString &message, int kind)
{
    return showDialog(message, kind, 1, 2, true, false, {});
}

std::optional<QString> FarsiAskText(const QString &prompt, const QString &title)
{
    if (g_textHook) {
        FarsiMessageHook::Request request;
        request.text = prompt;
        request.kind = mtConfirmation;
        request.captions = QStringList{QStringLiteral("تاييد"), QStringLiteral("انصراف")};
        request.buttonSet = 2;
        return g_textHook(request);
    }
    QInputDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("textQuestion"));
    d.setWindowTitle(title);
    d.setLabelText(prompt);
    d.setLayoutDirection(Qt::RightToLeft);
    d.setOkButtonText(QStringLiteral("تاييد"));
    d.setCancelButtonText(QStringLiteral("انصراف"));
    if (runModal(d) != QDialog::Accepted)
        return std::nullopt;
    // Accepting an empty field gives an empty string, which differs from the empty optional of a
    // cancel.
    return d.textValue();
}

// Returns the QMessageBox button value, such as QMessageBox::Ok, not the 1, 2, 6 or 7 of the Farsi
// dialogs.
int PersianMessageDlg(const QString &message, const QString &title, QMessageBox::Icon type,
                      QMessageBox::StandardButtons buttons, int defButton)
{
    if (g_messageHook) {
        FarsiMessageHook::Request request;
        request.text = message;
        request.kind = type == QMessageBox::Warning ? 0 : type == QMessageBox::Critical ? 1
                     : type == QMessageBox::Question ? 3 : 2;
        request.defButton = defButton;
        request.notice = true;
        if (buttons & QMessageBox::Yes) request.captions << "بلي";
        if (buttons & QMessageBox::No) request.captions << "خير";
        if (buttons & QMessageBox::Ok) request.captions << "تاييد";
        if (buttons & QMessageBox::Cancel) request.captions << "انصراف";
        // Here the set is just the number of recognised buttons, so yes with no and OK with cancel
        // both give 2; the captions tell them apart.
        request.buttonSet = int(request.captions.size());
        return g_messageHook(request);
    }
    QMessageBox box(type, title, message, buttons, QApplication::activeWindow());
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowFlags(box.windowFlags() & ~Qt::WindowCloseButtonHint);
    if (QAbstractButton *b = box.button(QMessageBox::Cancel)) b->setText("انصراف");
    if (QAbstractButton *b = box.button(QMessageBox::Ok)) b->setText("تاييد");
    if (QAbstractButton *b = box.button(QMessageBox::Yes)) b->setText("بلي");
    if (QAbstractButton *b = box.button(QMessageBox::No)) b->setText("خير");
    const QMessageBox::StandardButton defaults[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel};
    // The default codes are 0 yes, 1 no, 2 OK and 3 cancel. One whose button is not in the box is
    // ignored.
    if (defButton >= 0 && defButton <= 3 && box.button(defaults[defButton]))
        box.setDefaultButton(defaults[defButton]);
    return box.exec();
}

void MsgPleaseEnter(const QString &what) { FarsiShowMessage("لطفا " + what + " را وارد کنيد", 0); }
void MsgCodeNotRegistered(const QString &what) { FarsiShowMessage(what + " با چنين کدي به ثبت نرسيده است", 0); }
// Default code 3 puts the focus on the refusing button, so Enter alone deletes nothing. Only 1
// confirms; closing the box or a failure counts as no.
bool ConfirmDeleteRow() { return FarsiMessageDlg("آيا مايل به حذف سطر جاري هستيد؟", 0, 2, 3) == 1; }
bool ConfirmSave() { return FarsiMessageDlg("آيا مايل به ثبت اطلاعات هستيد ؟", 3, 2, 2) == 1; }
// Unlike the row deletion, this starts on the agreeing button.
bool ConfirmUntickDeletes()
{
    return FarsiMessageDlg("در صورت براشتن تيک اطلاعات اين بخش حذف مي شود . آيا مايل به ادامه هستيد ؟", 0, 2, 2) == 1;
}
void MsgSectionEmpty() { FarsiShowMessage("اين بخش داراي اطلاعات نيست", 0); }
void MsgRowAlreadySelected() { FarsiShowMessage("اين سطر قبلا انتخاب شده است", 0); }
void MsgRowHasChildren() { FarsiShowMessage("اين سطر داراي زير مجموعه است", 0); }
void MsgRequestAlreadyRegistered()
{
    FarsiShowMessage("براي اين بخش درخواست ثبت شده است . و اطلاعات اشخاص ،بليت ،ويزا ،هتل در صورت تغيير ثبت نمي شود", 0);
}
bool ConfirmSaveRequesterAsPerson()
{
    return FarsiMessageDlg("آيا مايل به ذخيره نام درخواست کننده در اشخاص هستيد (در صورت عدم ذخيره ،آدرس وتلفن ثبت نخواهد شد)؟", 3, 2, 2) == 1;
}

namespace FarsiMessageHook {
void set(Hook hook) { g_messageHook = std::move(hook); }
// Leaves the text hook in place; that one is removed by passing an empty function to setText().
void clear() { g_messageHook = nullptr; }
bool active() { return bool(g_messageHook); }
void setText(TextHook hook) { g_textHook = std::move(hook); }
}

namespace {

// The services below the windows reach the box through core/values/Tell.h.
const bool g_toldInstalled = [] {
    // The constant exists for its initialiser, which fills the slots during static initialisation,
    // so lower layers can show messages without including this dialog.
    Tell::showSlot() = [](const QString &text, int kind) { return FarsiShowMessage(text, kind); };
    Tell::askSlot() = [](const QString &text, int kind, int buttonSet, int defButton) {
        return FarsiMessageDlg(text, kind, buttonSet, defButton);
    };
    Tell::warnSlot() = [](const QString &text, const QString &title) {
        PersianMessageDlg(text, title, QMessageBox::Warning, QMessageBox::Ok, 2);
    };
    return true;
}();

}
