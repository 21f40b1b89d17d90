/*
 * Lays out the template window and keeps its widgets in step with the controller, which holds the
 * state and carries out the actions. Simple inputs are bound through the list given to build; the
 * tabs, grid, placeholder list and text box are synchronised by hand. Their values reach the
 * controller through signal handlers or the afterTake_ hook, and come back through fill after a
 * refresh. The filling_ flag keeps the two directions apart, so signals raised by fill are not
 * taken for user choices.
 */
#include "messaging/sms/SendSms_FRMForm.h"

#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTextBlock>

TSendSms_FRMForm::TSendSms_FRMForm(TSendSms_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TSendSms_FRM;
    setObjectName(QStringLiteral("SendSms_FRM"));
    setWindowTitle(QStringLiteral("ارسال پيام کوتاه"));
    resize(900, 600);
    tabBar = new QTabBar(this);
    tabBar->setExpanding(false);
    tabBar->setUsesScrollButtons(true);
    grid = new QTableWidget(0, 5, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("عنوان"), QStringLiteral("متن"), QStringLiteral("وضعيت"), QStringLiteral("فعال"),
                                     QStringLiteral("محل ارسال")});
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    fieldList = new QListWidget(this);
    textBox = new QPlainTextEdit(this);
    textBox->setMinimumHeight(90);
    // The filter sees each key before the widget does, so eventFilter can refuse a character or
    // redirect Enter ahead of the widget's own handling.
    textBox->installEventFilter(this);
    fieldList->installEventFilter(this);
    // F2 and Esc are each registered once, on a toolbar button whose controller method chooses by
    // what is open. The editor's save and cancel buttons only show those keys in their captions; a
    // second claim on the same shortcut would make it ambiguous in Qt.
    build({
        widget("tabs", tabBar).span(2),
        widget("rows", grid).span(2).tall(1),
        panel("editor_pnl", QStringLiteral("الگوی پيام")).span(2),
        edit("Comment", &C::Comment, 300).caption(QStringLiteral("عنوان")).in("editor_pnl"),
        combo("stage").items(&C::stages).index(&C::stage).caption(QStringLiteral("محل ارسال")).in("editor_pnl"),
        widget("Title", textBox).caption(QStringLiteral("متن")).in("editor_pnl"),
        widget("fields", fieldList).caption(QStringLiteral("عوامل")).in("editor_pnl"),
        button("save_btn", QStringLiteral("ثبت F2"), &C::SaveClick).in("editor_pnl"),
        button("cancel_btn", QStringLiteral("انصراف Esc"), &C::CancelClick).in("editor_pnl"),
        button("today_btn", QStringLiteral("<تاريخ روز> F6"), &C::insertToday).key(Qt::Key_F6).in("editor_pnl"),
        button("now_btn", QStringLiteral("<زمان کنوني> F7"), &C::insertNow).key(Qt::Key_F7).in("editor_pnl"),
        button("sender_btn", QStringLiteral("<کاربر ارسال کننده>"), &C::insertSender).in("editor_pnl"),
        panel("send_pnl", QStringLiteral("ارسال پيامک")).span(2),
        edit("tel", &C::tel, 11).flags(bound::Digits).caption(QStringLiteral("شماره موبايل")).in("send_pnl"),
        button("send_btn", QStringLiteral("ارسال پيامک F11"), &C::SendClick).key(Qt::Key_F11).in("send_pnl"),
        button("new_btn", QStringLiteral("F2 جديد"), &C::keyF2).key(Qt::Key_F2).bar(),
        button("edit_btn", QStringLiteral("F4 اصلاح"), &C::EditClick).key(Qt::Key_F4).bar(),
        button("delete_btn", QStringLiteral("F5 حذف"), &C::DeleteClick).key(Qt::Key_F5).bar(),
        button("settings_btn", QStringLiteral("F8 تنظيمات سرويس پيامک"), &C::SettingsClick).key(Qt::Key_F8).bar(),
        button("credit_btn", QStringLiteral("مشاهده اعتبار F9"), [](C &) {}).tip(WaitingForms::hint()).bar(),
        button("charge_btn", QStringLiteral("افزايش اعتبار F10"), [](C &) {}).tip(WaitingForms::hint()).bar(),
        button("exit_btn", QStringLiteral("Esc خروج"), &C::keyEscape).key(Qt::Key_Escape).bar(),
    });
    connect(tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // Emptying the bar reports index -1, and filling it reports a current tab nobody clicked;
        // neither may overwrite the chosen tab.
        if (filling_ || index < 0)
            return;
        act([this, index] {
            controller.tab = index;
            controller.TabControl1Change();
        });
    });
    // Only the index is stored, without act, so moving through the grid starts no controller
    // action.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int r, int) {
        if (!filling_)
            controller.row = r;
    });
    // Column 3 holds the active flag. Its item is made anew from the row at each fill, so a tick
    // toggled by the click itself lasts only until then.
    connect(grid, &QTableWidget::cellClicked, this, [this](int r, int column) {
        if (!filling_ && column == 3)
            act([this, r] { controller.activeClick(r); });
    });
    connect(fieldList, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!filling_)
            controller.field = r;
    });
    connect(fieldList, &QListWidget::itemDoubleClicked, this, [this] { act(&TSendSms_FRM::insertField); });
    // These values have no binding in the list above. Without this hook an action would work on
    // old text and insert at an old caret position.
    afterTake_ << [this] {
        controller.Title = textBox->toPlainText();
        controller.caret = textBox->textCursor().position();
        controller.fieldsFocused = fieldList->hasFocus();
    };
    afterRefresh_ << [this] { fill(); };
    onShow_ = [this] { controller.FormShow(); };
}

// Copies the controller's state into the hand-kept widgets. The order matters: rows exist before
// one is made current, and the text is in place before the caret is set.
void TSendSms_FRMForm::fill()
{
    // The flag must be cleared on every way out; a return added before the end would leave later
    // tab, row and placeholder choices ignored.
    filling_ = true;
    if (tabBar->count() != controller.tabs.size()) {
        while (tabBar->count())
            tabBar->removeTab(0);
        for (const QString &t : controller.tabs)
            tabBar->addTab(t);
    }
    tabBar->setCurrentIndex(controller.tab);
    grid->setRowCount(int(controller.rows.size()));
    for (int r = 0; r < controller.rows.size(); ++r) {
        const SmsTemplateRow &t = controller.rows.at(r);
        auto *active = new QTableWidgetItem(t.active ? QStringLiteral("فعال") : QStringLiteral("غيرفعال"));
        active->setCheckState(t.active ? Qt::Checked : Qt::Unchecked);
        // The comment member is the heading and the title member is the message body, matching the
        // first two columns.
        const QStringList cells{t.comment, t.title, t.status == 0 ? QStringLiteral("ثابت") : QStringLiteral("متغير")};
        for (int col = 0; col < cells.size(); ++col)
            grid->setItem(r, col, new QTableWidgetItem(cells.at(col)));
        grid->setItem(r, 3, active);
        // A template without a stage gets an empty cell, as does an index outside the stage list,
        // because value() then returns an empty string.
        grid->setItem(r, 4, new QTableWidgetItem(t.location ? controller.stages.value(*t.location) : QString()));
    }
    // Kind 8 is repairs, the one kind whose templates are told apart by stage.
    grid->setColumnHidden(4, controller.kind() != 8);
    if (controller.row >= 0)
        grid->setCurrentCell(controller.row, 0);
    if (fieldList->count() != controller.fields.size() || (fieldList->count() && fieldList->item(0)->text() != controller.fields.value(0))) {
        fieldList->clear();
        fieldList->addItems(controller.fields);
    }
    fieldList->setCurrentRow(controller.field);
    // setPlainText clears the undo history and resets the cursor, so text that already matches is
    // left alone.
    if (textBox->toPlainText() != controller.Title)
        textBox->setPlainText(controller.Title);
    QTextCursor cursor = textBox->textCursor();
    // The caret may lie beyond a text that has since become shorter: with 12 characters and a
    // caret of 20, it lands at 12.
    cursor.setPosition(std::clamp(controller.caret, 0, int(controller.Title.size())));
    textBox->setTextCursor(cursor);
    filling_ = false;
}

bool TSendSms_FRMForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only printable characters are tested. Arrow keys carry no text, so the caret can still
        // travel through a placeholder.
        if (watched == textBox && !key->text().isEmpty() && key->text().at(0).isPrint()
            && !controller.typingAllowed(textBox->textCursor().position()))
            return true;   // a placeholder is removed only as a whole
        // With the editor closed there is no text to insert into, so the list keeps its ordinary
        // keys.
        if (watched == fieldList && controller.editorOpen) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                act(&TSendSms_FRM::insertField);
                return true;
            }
            if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
                // Left and Right only hand the focus back to the text; the key is consumed, so the
                // caret stays where it was.
                textBox->setFocus();
                return true;
            }
        }
    }
    return TBoundForm::eventFilter(watched, event);
}
