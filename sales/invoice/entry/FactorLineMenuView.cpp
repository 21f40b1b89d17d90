// The sales invoice view's line menu (context menu, Delete, Ctrl+C, Ctrl+V, the line buttons,
// several lines selectable at once), its serial box and list, and the header strips of
// description, via and accounts. Each control hands its event to the controller.
#include "core/ui/FormRegistry.h"
#include "core/ui/PlaceShortcuts.h"
#include "core/ui/WaitingForms.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/invoice/factor.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace {

// Focus colours of the lines grid and the description box, and the "+" key kept out of the
// description and via boxes (it opens their pickers).
class InvoiceBoxFilter : public QObject {
public:
    // Keeps plain pointers to widgets it does not own; the parent given here owns the filter
    // itself.
    InvoiceBoxFilter(QWidget *grid, QComboBox *description, QComboBox *via, QObject *parent)
        : QObject(parent), grid_(grid), description_(description), via_(via)
    {
    }

protected:
    // Sees events before the watched widget does. Returning true swallows the "+"; focus changes
    // return false, so the widget still handles them itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type test has to come first, because the cast to QKeyEvent is valid for key events
        // only. Comparing the text rather than the key covers both the main keyboard's "+" and the
        // keypad's.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String("+")
            && (watched == description_->lineEdit() || watched == via_->lineEdit()))
            return true;
        const bool in = event->type() == QEvent::FocusIn;
        if (in || event->type() == QEvent::FocusOut) {
            if (watched == grid_)
                grid_->setStyleSheet(in ? QStringLiteral("QTableView { background: #FFFBDF; }")
                                        : QStringLiteral("QTableView { background: white; }"));
            else if (watched == description_->lineEdit())
                description_->setStyleSheet(in ? QStringLiteral("QComboBox { background: #FFFFA7; }") : QString());
        }
        return false;
    }

private:
    QWidget *grid_;
    QComboBox *description_, *via_;
};

}

// Builds the line menu, the buttons, the serial list and the strips, and connects them to the
// controller. Most commands follow one pattern: copy the view's input into the controller, run the
// command, then refresh the view from the controller. The grid must already have its model,
// because setting a model later gives it a new selection model and the row connection made here
// would be lost.
void TfactorForm::bindLineMenu(QVBoxLayout *stripsColumn, QVBoxLayout *beside)
{
    Tfactor &c = controller;
    // selectedRows() reports only rows selected across all columns, so selecting whole rows is
    // what makes the selection usable for the line commands.
    FactorDTL_dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    FactorDTL_dbg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FactorDTL_dbg->setToolTip(QStringLiteral("لیست کالا"));
    // Without this policy the grid does not emit customContextMenuRequested, on which the menu
    // below depends.
    FactorDTL_dbg->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Selected lines and the current line go to the controller before every command.
    const auto take = [this] {
        gather();
        Tfactor &t = controller;
        // The controller's list is rebuilt from the grid each time, so numbers from before a
        // renumbering do not survive into the next command.
        t.selectedLines.clear();
        // The new-line row (line 0) is no line to act on.
        for (const QModelIndex &row : FactorDTL_dbg->selectionModel()->selectedRows())
            if (const int id = FactorDTL_qry->record(row.row()).value(QStringLiteral("id")).toInt(); id > 0)
                t.selectedLines << id;
        const QModelIndex at = FactorDTL_dbg->currentIndex();
        t.currentLine = at.isValid() ? FactorDTL_qry->record(at.row()).value(QStringLiteral("id")).toInt() : 0;
    };
    // Menu entries in display order. The name becomes the action's object name, which the context
    // menu handler compares against, and an empty key means no shortcut.
    const struct {
        const char *name;
        const char *caption;
        QKeySequence key;
        void (Tfactor::*run)();
    } items[] = {
        {"N1", "انتخاب و ثبت كالا در فاكتور", {}, &Tfactor::N1Click},
        {"N2", "انتخاب و ثبت خدمات در فاكتور", {}, &Tfactor::N2Click},
        {"N3", "حذف يك سطر فاكتور", QKeySequence(Qt::Key_Delete), &Tfactor::N3Click},
        {"NDelete_Selected_records", "حذف سطرهای انتخابی", {}, &Tfactor::NDelete_Selected_recordsClick},
        {"NSave_selected_rows", "ذخیره سطرهای انتخابی", QKeySequence(Qt::CTRL | Qt::Key_C), &Tfactor::NSave_selected_rowsClick},
        {"NAdd_saved_rows", "افزدون سطرهای ذخیره شده", QKeySequence(Qt::CTRL | Qt::Key_V), &Tfactor::NAdd_saved_rowsClick},
    };
    for (const auto &item : items) {
        auto *action = new QAction(QString::fromUtf8(item.caption), FactorDTL_dbg);
        action->setObjectName(QString::fromLatin1(item.name));
        if (!item.key.isEmpty()) {
            action->setShortcut(item.key);
            // The shortcut works only while the grid has the focus, so Delete, Ctrl+C and Ctrl+V
            // keep their usual meaning in the text boxes. For this the action has to be added to
            // the grid as well as to the menu.
            action->setShortcutContext(Qt::WidgetShortcut);
            FactorDTL_dbg->addAction(action);
            PlaceShortcuts::follow(action, FactorDTL_dbg);
        }
        PopupMenu1->addAction(action);
        // take and the method pointer are captured by value, since the local table is gone by the
        // time the action fires. take() must run first, or the command would act on the previous
        // selection.
        connect(action, &QAction::triggered, this, [this, take, run = item.run] {
            take();
            (controller.*run)();
            refresh();
        });
    }
    // Visibility is set each time the menu opens, so it follows the controller's present mode. The
    // two controller methods also return early in that mode, which covers their shortcuts. The
    // position arrives in viewport coordinates and is mapped from there.
    connect(FactorDTL_dbg, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Copy and paste are not offered in motorcycle mode.
        for (QAction *a : PopupMenu1->actions())
            if (a->objectName() == QLatin1String("NSave_selected_rows") || a->objectName() == QLatin1String("NAdd_saved_rows"))
                a->setVisible(!controller.is_motor);
        PopupMenu1->popup(FactorDTL_dbg->viewport()->mapToGlobal(at));
    });

    auto *buttons = beside;
    // The line buttons follow the menu's pattern of take, run and refresh. The delete button
    // depends on take() in particular, because its method chooses between one line and several by
    // the size of the selection.
    const struct {
        const char *name;
        const char *caption;
        void (Tfactor::*run)();
    } lineButtons[] = {{"SpeedButton1", "كالا", &Tfactor::SpeedButton1Click},
                       {"SpeedButton2", "درآمد", &Tfactor::SpeedButton2Click},
                       {"SpeedButton3", "حذف", &Tfactor::SpeedButton3Click}};
    for (const auto &b : lineButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, take, run = b.run] {
            take();
            (controller.*run)();
            refresh();
        });
    }

    // Serial box and the list of the current goods' serials. A box and its caption go
    // together: the layout shows or hides the pair.
    const auto captionedBox = [this](const QString &caption, QWidget *box, const QString &name) {
        // Registers the box itself under its name, but returns the captioned pair, which is what
        // goes into the layout.
        addNamed(name, box);
        return captioned(caption, box);
    };
    ser_edt = new QLineEdit(this);
    ser_edt->setObjectName(QStringLiteral("ser_edt"));
    ser_edt->setMaxLength(80);
    // Serials are kept in lower case while typing. setText does not emit textEdited, so the
    // correction does not call this handler again.
    connect(ser_edt, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text != text.toLower())
            ser_edt->setText(text.toLower());
    });
    // gather() has to come before the controller call, since the controller reads its own copy of
    // the serial text and not the box.
    bindEnter(ser_edt, [this] {
        gather();
        controller.ser_edtEnter();
        refresh();
    });
    QWidget *serialBox = captionedBox(QStringLiteral("سريال"), ser_edt, QStringLiteral("ser_edt"));
    auto *serialButton = new QPushButton(QStringLiteral("سريال  Ctrl+F11"), this);
    serialButton->setObjectName(QStringLiteral("serial_btn"));
    addNamed(QStringLiteral("serial_btn"), serialButton);
    connect(serialButton, &QPushButton::clicked, this, [this, take] {
        take();
        controller.serial_btnClick();
        refresh();
    });
    buttons->addWidget(serialButton);
    // The shortcut belongs to the form, so it works throughout the window and not just on the
    // button. It goes through the button's click, so both ways share one handler, and it does
    // nothing while the button is disabled.
    auto *serialKey = new QAction(this);
    serialKey->setObjectName(QStringLiteral("serialKey"));
    serialKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
    addAction(serialKey);
    connect(serialKey, &QAction::triggered, serialButton, [serialButton] {
        if (serialButton->isEnabled())
            serialButton->click();
    });
    auto *Gardesh_BTN = new QPushButton(QStringLiteral("صورت حساب"), this);
    Gardesh_BTN->setObjectName(QStringLiteral("Gardesh_BTN"));
    addNamed(QStringLiteral("Gardesh_BTN"), Gardesh_BTN);
    // Uses gather() rather than take(): this command leaves the controller's line selection as it
    // was.
    connect(Gardesh_BTN, &QPushButton::clicked, this, [this] {
        gather();
        controller.Gardesh_BTNClick();
        refresh();
    });
    buttons->addWidget(Gardesh_BTN);
    auto *help = new QPushButton(QStringLiteral("؟"), this);
    help->setObjectName(QStringLiteral("LMDCaptionButtons1"));
    help->setToolTip(QStringLiteral("راهنما"));
    connect(help, &QPushButton::clicked, this, [this] { controller.LMDCaptionButtons1Click(); });
    buttons->addWidget(help);
    DBGridEh3 = new QListWidget(this);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    DBGridEh3->setToolTip(QStringLiteral("لیست سریال کالا"));
    DBGridEh3->setMaximumWidth(160);
    addNamed(QStringLiteral("DBGridEh3"), DBGridEh3);
    beside->addWidget(DBGridEh3, 1);
    beside->addStretch(1);
    // The serial's text is handed over before the refresh. refreshStrips clears this list, which
    // deletes its items, so the item must not be used after that point.
    bindWidgetKey(DBGridEh3, Qt::Key_Delete, [this] {
        if (QListWidgetItem *item = DBGridEh3->currentItem()) {
            gather();
            controller.DBGridEh3Delete(item->text());
            refresh();
        }
    });
    // The order is essential: take() sets the current line, FactorDTL_dscDataChange derives the
    // goods code from it, and only then does ADOQuery1 deliver the serials to list. Only the
    // serial list is refilled here, not the whole view.
    connect(FactorDTL_dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, take] {
        take();
        controller.FactorDTL_dscDataChange();
        DBGridEh3->clear();
        DBGridEh3->addItems(controller.ADOQuery1());
    });

    // Description, via, coding and account strips.
    auto *strips = new QHBoxLayout;
    // Sets just the object name. Boxes that the layout has to find by name are registered
    // separately through addNamed.
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    sharh = combo("sharh");
    // Both boxes must be editable before the filter and the connections below are set up, because
    // a combo box has a lineEdit() only when it is editable.
    sharh->setEditable(true);
    tavasot_edt = combo("tavasot_edt");
    tavasot_edt->setEditable(true);
    // The coding caption, box and description share one registered panel, so they can be shown or
    // hidden together.
    auto *pnlCoding = new QWidget(this);
    addNamed(QStringLiteral("pnlCoding"), pnlCoding);
    auto *coding = new QHBoxLayout(pnlCoding);
    coding->setContentsMargins(0, 0, 0, 0);
    cmdCoding = combo("cmdCoding");
    lbl_des_coding = new QLabel(QStringLiteral("شرح کدینگ"), this);
    coding->addWidget(new QLabel(QStringLiteral("کدینگ :"), this));
    coding->addWidget(cmdCoding, 1);
    coding->addWidget(lbl_des_coding, 1);
    edtKol = new QLineEdit(QStringLiteral("0"), this);
    edtKol->setObjectName(QStringLiteral("edtKol"));
    edtMoein = new QLineEdit(QStringLiteral("0"), this);
    edtMoein->setObjectName(QStringLiteral("edtMoein"));
    addNamed(QStringLiteral("edtKol"), edtKol);
    addNamed(QStringLiteral("edtMoein"), edtMoein);
    lbMoeinName = new QLabel(this);
    auto *BitBtn7 = new QPushButton(QStringLiteral("..."), this);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    // The account fields sit on one panel as well, while edtKol and edtMoein are also registered
    // under their own names and can be addressed individually.
    auto *pnl_hesabdari = new QWidget(this);
    addNamed(QStringLiteral("pnl_hesabdari"), pnl_hesabdari);
    auto *accounts = new QHBoxLayout(pnl_hesabdari);
    accounts->setContentsMargins(0, 0, 0, 0);
    accounts->addWidget(new QLabel(QStringLiteral("کد حساب  کل"), this));
    accounts->addWidget(edtKol);
    accounts->addWidget(new QLabel(QStringLiteral("معين"), this));
    accounts->addWidget(edtMoein);
    accounts->addWidget(BitBtn7);
    accounts->addWidget(lbMoeinName, 1);
    // The stretch factors divide the width: with every strip visible, the description, coding and
    // account strips get about twice the share of the serial and via boxes.
    strips->addWidget(serialBox, 1);
    strips->addWidget(captionedBox(QStringLiteral("شرح"), sharh, QStringLiteral("sharh")), 2);
    strips->addWidget(captionedBox(QStringLiteral("توسط"), tavasot_edt, QStringLiteral("tavasot_edt")), 1);
    strips->addWidget(pnlCoding, 2);
    strips->addWidget(pnl_hesabdari, 2);
    stripsColumn->addLayout(strips);
    // The filter is installed on the inner line edits, not on the combo boxes, because in an
    // editable box the line edit receives the typing.
    auto *filter = new InvoiceBoxFilter(FactorDTL_dbg, sharh, tavasot_edt, this);
    for (QObject *watched : {static_cast<QObject *>(FactorDTL_dbg), static_cast<QObject *>(sharh->lineEdit()),
                             static_cast<QObject *>(tavasot_edt->lineEdit())})
        watched->installEventFilter(filter);
    // textEdited reports typing only, so the texts that refreshStrips puts into the boxes do not
    // mark the invoice as changed.
    for (QComboBox *box : {sharh, tavasot_edt})
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this] { controller.test_save = false; });
    // editingFinished comes on Enter as well as on leaving the box, so the handler may run more
    // than once for the same text.
    connect(sharh->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        gather();
        controller.sharhExit();
    });
    connect(tavasot_edt->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        gather();
        controller.tavasot_edtExit();
    });
    // Ctrl+"=" or the keypad's "+" in the via box: its classification picker.
    bindWidgetKey(tavasot_edt->lineEdit(), Qt::Key_Plus, [this] {
        act(&Tfactor::tavasot_edtPick);
    });
    // activated is emitted for the user's choice only, not for setCurrentIndex. The index is
    // stored directly because gatherStrips does not collect it.
    connect(cmdCoding, &QComboBox::activated, this, [this](int index) {
        controller.cmdCodingIndex = index;
        controller.cmdCodingChange();
        refresh();
    });
    // Typing another general account empties the account below it. clear() does not emit
    // textEdited, so the check on edtMoein is not triggered by this.
    connect(edtKol, &QLineEdit::textEdited, this, [this] { controller.edtKolChange(); edtMoein->clear(); });
    connect(edtKol, &QLineEdit::editingFinished, this, [this] { gather(); controller.edtKolExit(); refresh(); });
    connect(edtMoein, &QLineEdit::editingFinished, this, [this] { gather(); controller.edtMoeinExit(); refresh(); });
    // The signal comes when the character is already in the box, so a refused one is removed
    // afterwards. Empty text is skipped because back() needs at least one character.
    connect(edtMoein, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Digits wait for a general account.
        if (!text.isEmpty() && !Tfactor::edtMoeinKeyPress(text.back(), edtKol->text()))
            edtMoein->setText(text.chopped(1));
    });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { gather(); controller.BitBtn7Click(); refresh(); });
    Q_UNUSED(c)
}

// Copies the strips' texts into the controller unchanged. Commands that read these fields need it
// to run first, or they would work with the texts of the previous call.
void TfactorForm::gatherStrips()
{
    Tfactor &c = controller;
    c.ser_edt = ser_edt->text();
    c.sharh = sharh->currentText();
    c.tavasot_edt = tavasot_edt->currentText();
    c.edtKol = edtKol->text();
    c.edtMoein = edtMoein->text();
}

// The counterpart of gatherStrips: writes the controller's state back into the strips, the serial
// list, the button states and the hints. Input that has not been gathered by then is overwritten.
void TfactorForm::refreshStrips()
{
    const Tfactor &c = controller;
    // Setting an equal text would still move the cursor and drop the selection, so the box is
    // touched only when the text differs. The account boxes below follow the same rule.
    if (ser_edt->text() != c.ser_edt)
        ser_edt->setText(c.ser_edt);
    // Brings a box's items and text into line with the controller, with the box's signals blocked
    // so that no handler takes this for input.
    const auto fill = [](QComboBox *box, const QStringList &items, const QString &text) {
        QSignalBlocker block(box);
        // The list is rebuilt only if it differs. The counts are compared first, so the item loop
        // runs over lists of equal length: three items against three with a different second one
        // rebuild the box, three equal ones leave it alone.
        if (box->count() != items.size() || [&] {
                for (int i = 0; i < items.size(); ++i)
                    if (box->itemText(i) != items.at(i))
                        return true;
                return false;
            }()) {
            box->clear();
            box->addItems(items);
        }
        // The text has to follow the items, because filling an empty combo box selects its first
        // item and would show that text instead.
        if (box->isEditable())
            box->setEditText(text);
    };
    fill(sharh, c.sharhItems, c.sharh);
    fill(tavasot_edt, c.tavasotItems, c.tavasot_edt);
    fill(cmdCoding, c.cmdCodingItems, QString());
    {
        // The index is set after the fill, since a rebuilt list starts on its first item. fill's
        // own blocker ended with that call, so a new one is needed here.
        QSignalBlocker block(cmdCoding);
        cmdCoding->setCurrentIndex(c.cmdCodingIndex);
    }
    // Without a description the label shows its initial caption again.
    lbl_des_coding->setText(c.lbl_des_coding.isEmpty() ? QStringLiteral("شرح کدینگ") : c.lbl_des_coding);
    if (edtKol->text() != c.edtKol)
        edtKol->setText(c.edtKol);
    if (edtMoein->text() != c.edtMoein)
        edtMoein->setText(c.edtMoein);
    lbMoeinName->setText(c.lbMoeinName);
    // Reads the same source as the row change handler, so the list also follows commands that
    // change serials without moving to another row.
    DBGridEh3->clear();
    DBGridEh3->addItems(c.ADOQuery1());
    // The serial picker and the statement window belong to other subsystems: their buttons wait
    // until those register them.
    for (const auto &[button, form] : {std::pair{"serial_btn", "TSerial_detail_Frm"}, std::pair{"Gardesh_BTN", "Tkol"}})
        if (QWidget *w = named(QString::fromLatin1(button))) {
            // The controller's own answer for the button is applied first, and the wait for the
            // form's registration comes on top of it.
            w->setEnabled(c.enabled(QString::fromLatin1(button)));
            WaitingForms::hold(w, QString::fromLatin1(form));
        }
    // Amounts and the date in words as hints; a hint that cannot be made keeps the previous one.
    const QPair<QWidget *, const char *> hinted[] = {{man, "man"},       {mabkol, "mabkol"},
                                                     {takhfif, "takhfif"}, {gabelpardakht, "gabelpardakht"},
                                                     {dar_n, "dar_n"},   {mand, "mand"},       {This_edt, "This_edt"},
                                                     {edtkeraye, "edtkeraye"}};
    // The name beside each widget is the key by which the controller finds the amount, so a
    // further box needs its widget and a name that amountHint knows.
    for (const auto &[w, box] : hinted) {
        const QString hint = c.amountHint(QString::fromLatin1(box));
        if (!hint.isEmpty())
            w->setToolTip(hint);
    }
    if (const QString hint = c.edit_dateHint(); !hint.isEmpty())
        edit_date->setToolTip(hint);
}
