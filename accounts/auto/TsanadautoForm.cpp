// The automatic voucher's view over Tsanadauto.
#include "TsanadautoForm.h"

#include "AutoKinds.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/EditKeys.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/values/AmountText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace sanadauto_form_detail {

// Amounts and numbers sort by value, other columns as text.
class TitleSort : public TSortKeysProxy {
public:
    using TSortKeysProxy::TSortKeysProxy;

protected:
    // Two amounts compare by value, so "9" comes before "10", which text order would reverse. When
    // either side does not parse as an amount, the pair falls through to the null test and then to
    // the locale's text order.
    bool keyLess(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QVariant l = left.data(), r = right.data();
        const auto a = Money::parse(l.toString()), b = Money::parse(r.toString());
        if (a && b)
            return *a < *b;
        // With exactly one null cell, the null one counts as the smaller and goes to the top of an
        // ascending sort. Two nulls fall through and compare equal as empty texts, so neither is
        // less than the other.
        if (l.isNull() != r.isNull())
            return l.isNull();
        return QString::localeAwareCompare(l.toString(), r.toString()) < 0;
    }
};

// An edit turns yellow while it has the focus and goes back to its own colour when left.
class FocusPainter : public QObject {
public:
    using QObject::QObject;
    // The edit's own colour is painted here at once, so it is right before the first focus event
    // arrives. The watcher does not own the widget.
    void watch(QWidget *w, const QColor &own)
    {
        FocusColor::setBackground(w, own);
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && event->type() == QEvent::FocusIn)
            colours_[w].enter(w, QColor(0xFF, 0xFF, 0x00));
        else if (w && event->type() == QEvent::FocusOut)
            colours_[w].leave(w);
        // False lets the focus event go on to the edit, which needs it for its caret and
        // selection; true would swallow it.
        return false;
    }

private:
    // One entry per edit, made by operator[] the first time the edit meets a focus event, so that
    // each edit gets its own colour back.
    QHash<QObject *, FocusColor> colours_;
};

}

// Builds the widgets, connects the list refresh, then fills everything from the controller by one
// rowsChanged and one sync(). The controller is kept by reference and must outlive the form.
TsanadautoForm::TsanadautoForm(Tsanadauto &controller, QWidget *parent) : TFirstForm(parent), c_(controller)
{
    setObjectName(QString::fromLatin1(Tsanadauto::kFormName));
    setWindowTitle(QStringLiteral("سند حسابداري اتومات"));
    setLayoutDirection(Qt::RightToLeft);
    if (Fmain)
        resize(Fmain->size());
    else
        resize(1100, 700);
    // This sets the box states and today's dates that sync() copies into the widgets at the end.
    // Since it runs inside the constructor, a caller that wants another carTabShown must set it on
    // the controller before creating the form.
    c_.FormCreate();

    auto *outer = new QVBoxLayout(this);
    auto *kinds = new QGridLayout;
    int column = 0, row = 0;
    for (const autovoucher::HeaderBox &h : autovoucher::headerBoxes()) {
        auto *group = new QGroupBox;
        auto *gv = new QVBoxLayout(group);
        // The header box comes first, then the ordinary members and those of both cheque models. A
        // name found in more than one list gets a single check box: a second one would replace the
        // first in boxes_, and sync() would no longer reach the first.
        QList<autovoucher::Member> members = h.members;
        members += h.oldModel;
        members += h.newModel;
        QStringList names{QString::fromLatin1(h.box)};
        for (const autovoucher::Member &m : members)
            if (!names.contains(QString::fromLatin1(m.box)))
                names << QString::fromLatin1(m.box);
        for (const QString &name : names) {
            auto *b = new QCheckBox;
            b->setObjectName(name);
            if (name == names.first()) {
                QFont f = b->font();
                f.setBold(true);
                b->setFont(f);
            }
            // clicked comes from the user only, not from setChecked(), so sync() cannot start this
            // again. The whole state is shown afterwards because setBox() on a header box changes
            // its members too.
            connect(b, &QCheckBox::clicked, this, [this, name](bool on) {
                c_.setBox(name, on);
                sync();
            });
            boxes_.insert(name, b);
            gv->addWidget(b);
        }
        gv->addStretch();
        // Kept under the header box's name, so that sync() can hide the whole frame together with
        // its header.
        groups_.insert(names.first(), group);
        kinds->addWidget(group, row, column);
        // Six groups to a row: after the sixth, column reaches 6 and goes back to 0, so the
        // seventh group lands in row 1, column 0.
        if (++column == 6) {
            column = 0;
            ++row;
        }
    }
    // The kinds scroll on their own (they are taller than a small screen leaves them), so the
    // limits, the list and the commands below stay in view.
    auto *kindsPage = new QWidget;
    kindsPage->setLayout(kinds);
    auto *kindsArea = new QScrollArea;
    kindsArea->setObjectName(QStringLiteral("kindsArea"));
    kindsArea->setFrameShape(QFrame::NoFrame);
    kindsArea->setWidgetResizable(true);
    // Tab then goes straight to the check boxes and does not stop on the scroll area itself.
    kindsArea->setFocusPolicy(Qt::NoFocus);
    kindsArea->setWidget(kindsPage);
    outer->addWidget(kindsArea, 3);
    outer->addWidget(limitsPanel());

    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBSelect"));
    model_ = new QSqlQueryModel(this);
    sorted_ = new sanadauto_form_detail::TitleSort(this);
    sorted_->setSourceModel(model_);
    grid_->setModel(sorted_);
    // Unsorted until a title is clicked: the list's own order by document number.
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    sortByTitles(*grid_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(grid_, 2);
    footer_ = new QLabel;
    footer_->setObjectName(QStringLiteral("DBSelectFooter"));
    outer->addWidget(footer_);

    auto *foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("تعداد ضمائم :")));
    count_ = new QLabel(QStringLiteral("0"));
    count_->setObjectName(QStringLiteral("NumEdit1"));
    foot->addWidget(count_);
    foot->addWidget(new QLabel(QStringLiteral("تاريخ سند اتومات :")));
    voucherDate_ = new QLineEdit;
    voucherDate_->setObjectName(QStringLiteral("MaskEdit3"));
    // With a mask set, text() leaves out the blanks but keeps the separators, so a date without
    // digits reaches the controller as "//" and not as an empty string.
    voucherDate_->setInputMask(QStringLiteral("9999/99/99;_"));
    foot->addWidget(voucherDate_);
    foot->addWidget(new QLabel(QStringLiteral("شرح سند اتومات:")));
    description_ = new QLineEdit;
    description_->setObjectName(QStringLiteral("Edit2"));
    foot->addWidget(description_, 1);
    outer->addLayout(foot);
    auto *commands = new QHBoxLayout;
    // The four saving commands share one signature, so a table of member pointers is enough and
    // each button goes through save().
    struct Command { const char *caption; const char *name; bool (Tsanadauto::*run)(); };
    for (const Command &c : {Command{"ذخيره كليه اسناد در يك سند ", "BitBtn1", &Tsanadauto::BitBtn1Click},
                             Command{"ذخیره به صورت تفکیک روز", "btnSaveWithDay", &Tsanadauto::btnSaveWithDayClick},
                             Command{"ذخیره به صورت تفکیک ماه", "BtnSavelWithMonth", &Tsanadauto::BtnSavelWithMonthClick},
                             Command{"ذخیره به صورت عنوان انتخابی", "btnSaveWithType", &Tsanadauto::btnSaveWithTypeClick}}) {
        auto *b = new QPushButton(QString::fromUtf8(c.caption));
        b->setObjectName(QString::fromLatin1(c.name));
        // The pointer is copied into the lambda because c refers to a temporary table that is gone
        // when the loop ends.
        connect(b, &QPushButton::clicked, this, [this, run = c.run] { save(run); });
        saveButtons_ << b;
        commands->addWidget(b);
    }
    auto *remove = new QPushButton(QStringLiteral("F5 حذف "));
    remove->setObjectName(QStringLiteral("SpeedButton2"));
    remove->setStyleSheet(QStringLiteral("QPushButton:hover { color: blue; }"));
    connect(remove, &QPushButton::clicked, this, [this] { removeRows(); });
    commands->addWidget(remove);
    bindKey(Qt::Key_F5, [this] { removeRows(); });
    bindKey(Qt::Key_F8, [this] {
        c_.SpeedButton6Click();
        sync();
    });
    auto *leave = new QPushButton(QStringLiteral("Esc خروج"));
    connect(leave, &QPushButton::clicked, this, [this] { reject(); });
    commands->addStretch();
    commands->addWidget(leave);
    outer->addLayout(commands);

    // Each rowsChanged runs the list query again on the main connection and refreshes titles,
    // hidden columns, count and footer together. Count and sum are taken from the controller,
    // which must have them ready before it emits.
    connect(&c_, &Tsanadauto::rowsChanged, this, [this] {
        model_->setQuery(Tsanadauto::gridQuery(), mainConnection());
        const char *titles[] = {"", "شماره شخص", "شماره سند", "نوع سند", "مبلغ", "تاريخ", "توضيحات", "کد معين", "کد معين 1"};
        // The titles are set after the query because the model takes header data only for columns
        // it has.
        for (int i = 0; i < 9 && i < model_->columnCount(); ++i)
            model_->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(titles[i]));
        // Column 0 is hidden but has to stay in the query: removeRows() reads the row's number
        // from it.
        for (int hidden : {0, 7, 8})
            grid_->setColumnHidden(hidden, true);
        showAmountColumns(grid_, {4});
        count_->setText(QString::number(c_.NumEdit1));
        footer_->setText(QStringLiteral("تعداد: %1   جمع مبلغ: %2")
                             .arg(c_.NumEdit1)
                             .arg(amounttext::groupAmount(c_.footerSum.toString(c_.footerSum.hasFraction() ? 4 : 0))));
    });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    // The painter comes after limitsPanel() and the foot row, which create these six edits;
    // earlier the pointers would still be null.
    auto *painter = new sanadauto_form_detail::FocusPainter(this);
    for (QLineEdit *e : {from_, to_, fromNumber_, toNumber_})
        painter->watch(e, Qt::white);
    for (QLineEdit *e : {voucherDate_, description_})
        painter->watch(e, QColor(0xFF, 0xFF, 0xE1));
    // The first filling of the grid, the count and the footer. It works only after the connection
    // above has been made.
    emit c_.rowsChanged();
    sync();
    // The keys start on the first kind the form shows.
    for (const autovoucher::HeaderBox &h : autovoucher::headerBoxes()) {
        // A header box that is hidden or disabled cannot take the focus, so the search goes on to
        // the next one; if none qualifies, the focus is left as it is.
        const Tsanadauto::Box b = c_.boxes.value(QString::fromLatin1(h.box));
        if (b.shown && b.enabled) {
            boxes_.value(QString::fromLatin1(h.box))->setFocus();
            break;
        }
    }
}

// The window follows the main window's maximized state. The isMaximized() test keeps later show
// events from maximizing it again.
void TsanadautoForm::showEvent(QShowEvent *event)
{
    TFirstForm::showEvent(event);
    if (FormLayouts::mainWindowMaximized() && !isMaximized())
        showMaximized();
}

// Creates the limit edits and their boxes, so it has to run before anything in the constructor
// uses them. The click handlers also read voucherDate_ and description_, which are made later;
// that works because no click arrives before the constructor ends.
QWidget *TsanadautoForm::limitsPanel()
{
    auto *panel = new QWidget;
    auto *h = new QHBoxLayout(panel);
    auto dateEdit = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setInputMask(QStringLiteral("9999/99/99;_"));
        return e;
    };
    auto numberEdit = [](const char *name) {
        auto *e = new QLineEdit(QStringLiteral("0"));
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(15);
        // Latin and Persian digits are both accepted. The pattern also accepts an empty edit,
        // which is why leaving one empty puts a "0" back.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9۰-۹]*")), e));
        return e;
    };
    radio1_ = new QCheckBox(QStringLiteral("محدودیت تاریخ از :"));
    radio1_->setObjectName(QStringLiteral("RadioButton1"));
    from_ = dateEdit("MaskEdit1");
    to_ = dateEdit("MaskEdit2");
    radio2_ = new QCheckBox(QStringLiteral("محدودیت شماره از :"));
    radio2_->setObjectName(QStringLiteral("RadioButton2"));
    fromNumber_ = numberEdit("Edit3");
    toNumber_ = numberEdit("Edit4");
    for (QLineEdit *e : {fromNumber_, toNumber_})
        connect(e, &QLineEdit::editingFinished, e, [e] {
            if (e->text().isEmpty())
                e->setText(QStringLiteral("0"));
        });
    // The order matters. takeFields() saves what was typed before sync() writes the controller's
    // texts back, and sync() enables from_ before it is focused, since a disabled edit does not
    // take the focus.
    connect(radio1_, &QCheckBox::clicked, this, [this](bool on) {
        takeFields();
        c_.setDateLimit(on);
        sync();
        if (on)
            from_->setFocus();
    });
    connect(radio2_, &QCheckBox::clicked, this, [this](bool on) {
        takeFields();
        c_.setNumberLimit(on);
        sync();
        if (on)
            fromNumber_->setFocus();
    });
    h->addWidget(radio1_);
    h->addWidget(from_);
    h->addWidget(new QLabel(QStringLiteral("تا تاريخ ")));
    h->addWidget(to_);
    h->addWidget(radio2_);
    h->addWidget(fromNumber_);
    h->addWidget(new QLabel(QStringLiteral("تا شماره ")));
    h->addWidget(toNumber_);
    auto *go = new QPushButton(QStringLiteral("  تائيد  "));
    go->setObjectName(QStringLiteral("SpeedButton1"));
    connect(go, &QPushButton::clicked, this, [this] { collect(); });
    h->addWidget(go);
    // Enter in the upper end of either limit collects, just as the button does.
    bindEnter(to_, [this] { collect(); });
    bindEnter(toNumber_, [this] { collect(); });
    selectAll_ = new QCheckBox(QStringLiteral("انتخاب همه"));
    selectAll_->setObjectName(QStringLiteral("CheckBox2"));
    connect(selectAll_, &QCheckBox::clicked, this, [this] {
        c_.CheckBox2Click();
        sync();
    });
    h->addWidget(selectAll_);
    rowSelect_ = new QCheckBox;
    rowSelect_->setObjectName(QStringLiteral("ChAllRowselect"));
    connect(rowSelect_, &QCheckBox::clicked, this, [this](bool on) { c_.ChAllRowselectClick(on); });
    h->addWidget(rowSelect_);
    h->addStretch();
    return panel;
}

// Copies the edits and the place of the focus into the controller, which does not know the
// widgets. Enter in to_, for example, arrives as Focus::ToDate, while a focus on a button arrives
// as Focus::Other.
void TsanadautoForm::takeFields()
{
    c_.MaskEdit1 = from_->text();
    c_.MaskEdit2 = to_->text();
    c_.MaskEdit3 = voucherDate_->text();
    c_.Edit2 = description_->text();
    // An edit that is empty at this moment is passed as "0", whether or not its editingFinished
    // handler has run yet.
    c_.Edit3 = fromNumber_->text().isEmpty() ? QStringLiteral("0") : fromNumber_->text();
    c_.Edit4 = toNumber_->text().isEmpty() ? QStringLiteral("0") : toNumber_->text();
    QWidget *f = focusWidget();
    c_.focus = f == from_          ? Tsanadauto::Focus::FromDate
               : f == to_          ? Tsanadauto::Focus::ToDate
               : f == voucherDate_ ? Tsanadauto::Focus::VoucherDate
               : f == description_ ? Tsanadauto::Focus::Description
                                   : Tsanadauto::Focus::Other;
}

// The focus is remembered before the command because the command may change it. If the
// controller's focus is Description afterwards, the description edit gets it; otherwise a command
// started from the voucher date returns there. The command's result is not used here.
void TsanadautoForm::save(bool (Tsanadauto::*run)())
{
    takeFields();
    const Tsanadauto::Focus before = c_.focus;
    (c_.*run)();
    sync();
    if (c_.focus == Tsanadauto::Focus::Description)
        description_->setFocus();
    else if (before == Tsanadauto::Focus::VoucherDate)
        voucherDate_->setFocus();
}

// The current index belongs to the sorted view, so the number is read through sorted_ from hidden
// column 0 of the same visible row. Reading the source model by that row would pick another
// document once a title has been clicked. Without a current row, 0 is passed.
void TsanadautoForm::removeRows()
{
    takeFields();
    const QModelIndex current = grid_->currentIndex();
    c_.SpeedButton2Click(current.isValid() ? sorted_->index(current.row(), 0).data().toInt() : 0);
    sync();
    // The first row becomes current, so that F5 pressed again has a row to work on; on an empty
    // grid this does nothing.
    grid_->selectRow(0);
}

// Runs one way, from the controller to the widgets. Typed text that must survive has to be handed
// over by takeFields() first.
void TsanadautoForm::sync()
{
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        const Tsanadauto::Box b = c_.boxes.value(it.key());
        QCheckBox *w = it.value();
        // setChecked() would otherwise emit toggled for a change the user did not make.
        const QSignalBlocker block(w);
        w->setText(b.caption);
        w->setChecked(b.checked);
        w->setVisible(b.shown);
        w->setEnabled(b.enabled);
    }
    // A group follows its header box alone: with the header hidden, its members disappear too,
    // whatever their own shown flag says.
    for (auto it = groups_.begin(); it != groups_.end(); ++it)
        it.value()->setVisible(c_.boxes.value(it.key()).shown);
    const QSignalBlocker b1(radio1_), b2(radio2_), b3(rowSelect_);
    radio1_->setChecked(c_.RadioButton1);
    radio2_->setChecked(c_.RadioButton2);
    from_->setEnabled(c_.RadioButton1);
    to_->setEnabled(c_.RadioButton1);
    fromNumber_->setEnabled(c_.RadioButton2);
    toNumber_->setEnabled(c_.RadioButton2);
    rowSelect_->setChecked(c_.ChAllRowselect);
    // The text is set only when it differs, because setText() moves the cursor and drops the
    // selection even for equal text.
    if (from_->text() != c_.MaskEdit1)
        from_->setText(c_.MaskEdit1);
    if (to_->text() != c_.MaskEdit2)
        to_->setText(c_.MaskEdit2);
    if (voucherDate_->text() != c_.MaskEdit3)
        voucherDate_->setText(c_.MaskEdit3);
    if (description_->text() != c_.Edit2)
        description_->setText(c_.Edit2);
    for (QPushButton *b : saveButtons_)
        b->setEnabled(c_.savingEnabled);
}

// After a failed run the focus goes back to the date that was being validated. It is set after
// sync(), which may enable or disable the edits. The fallback to to_ is used only when keepFocus
// is true, and then the focus was on one of the two dates.
void TsanadautoForm::collect()
{
    takeFields();
    const bool ok = c_.SpeedButton1Click(true);
    const bool keepFocus = !ok && (c_.focus == Tsanadauto::Focus::FromDate || c_.focus == Tsanadauto::Focus::ToDate);
    QLineEdit *focused = c_.focus == Tsanadauto::Focus::FromDate ? from_ : to_;
    sync();
    if (keepFocus)
        focused->setFocus();
}

// This only asks for the lock, so takeLock() must have been called on the controller before. The
// refusal path does not go through done(), which is why it tells the main window itself.
int TsanadautoForm::exec()
{
    if (!c_.locked()) {
        FarsiShowMessage(Tsanadauto::busyText(), mtWarning);
        if (Fmain)
            Fmain->backfromKhodro();
        return QDialog::Rejected;
    }
    return TFirstForm::exec();
}

void TsanadautoForm::done(int result)
{
    // The flag makes the clean-up run once, even if done() is called again. The controller closes
    // first, so the list is emptied and the lock given back before the main window takes over.
    if (!closing_) {
        closing_ = true;
        c_.close();
        if (Fmain)
            Fmain->backfromKhodro();
    }
    TFirstForm::done(result);
}
