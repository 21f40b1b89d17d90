/*
 * Lets a user edit where a form opens, its size and the look of its grids, and stores the result
 * per user. CaptureFormLayout reads the design, kept under user 0, and the user's own layout, then
 * buildPage turns each grid into a tab whose controls carry names made from the grid and the
 * column. shownLayout and sortChanged look the controls up by these names. Saving passes
 * shownLayout to FormLayouts, so CaptureFormLayout must run first to set the key and the design;
 * ShowFormLayoutSettings keeps that order.
 */
#include "core/ui/F_Set_Form.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/Transaction.h"
#include "core/ui/Captions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The headings of a page's lines, standing above its scroll area: each heading follows the x and
// width of its column in the lines' grid (row 0 of that grid keeps the headings' widths without
// height), also while the lines scroll sideways.
class HeadingStrip : public QWidget {
public:
    HeadingStrip(QWidget *parent, QScrollArea *scroll, QWidget *inner, QGridLayout *lines, const QStringList &titles)
        : QWidget(parent), scroll_(scroll), inner_(inner), lines_(lines)
    {
        for (const QString &t : titles) {
            auto *l = new QLabel(t, this);
            l->setAlignment(Qt::AlignCenter);
            labels_ << l;
        }
        // The 4 extra pixels are the margins that place() leaves, 2 above the label and 2 below.
        setMinimumHeight(labels_.isEmpty() ? 0 : labels_.first()->sizeHint().height() + 4);
        // Scrolling moves the inner widget and resizing the page changes the viewport, so both are
        // watched.
        inner->installEventFilter(this);
        scroll->viewport()->installEventFilter(this);
    }
    void place()
    {
        // The strip and the inner widget are not ancestors of each other, so both are mapped to
        // their common window and subtracted, which gives the inner widget's origin in the strip's
        // coordinates.
        const QPoint origin = inner_->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
        const int left = scroll_->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
        const int right = left + scroll_->viewport()->width();
        for (int c = 0; c < labels_.size(); ++c) {
            // The column's place as drawn (mirrored right to left), from the width keeper of row 0.
            QLayoutItem *item = lines_->itemAtPosition(0, c);
            if (!item || !item->widget())
                continue;
            const QRect cell = item->widget()->geometry();
            const int x = origin.x() + cell.x();
            // The heading is cut to the visible part of its column. With left at 0, a column at x
            // -30 and 100 wide gives from 0 and to 70, a label 70 wide; a column scrolled fully
            // out gives to <= from and its label is hidden.
            const int from = std::max(x, left), to = std::min(x + cell.width(), right);
            labels_[c]->setVisible(to > from);
            labels_[c]->setGeometry(from, 2, std::max(0, to - from), height() - 4);
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The filter runs before the watched widget handles the event, so its cells may still have
        // their old places. The queued call measures them once control is back in the event loop.
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
        return false;
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    void showEvent(QShowEvent *) override { place(); }

private:
    // These three are borrowed from the same page that is the strip's parent; the strip deletes
    // none of them.
    QScrollArea *scroll_;
    QWidget *inner_;
    QGridLayout *lines_;
    QList<QLabel *> labels_;
};

// The position in each list is the stored value: align 0 is right, 1 left, 2 centre; sortType 0 is
// ascending, 1 descending, 2 unsorted. Reordering the texts would change the meaning of saved
// layouts, and sortChanged tests for 2.
const QStringList kLayoutAligns{QStringLiteral("راست چين"), QStringLiteral("چپ چين"), QStringLiteral("وسط چين")};
const QStringList kLayoutSorts{QStringLiteral("صعودي"), QStringLiteral("نزولي"), QStringLiteral("نا مرتب")};

QSpinBox *layoutSpin(QWidget *parent, const QString &name, int low, int high)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    // The range is set before the caller's setValue, which therefore clamps: a font size of 30 in
    // a 7 to 24 box becomes 24.
    s->setRange(low, high);
    return s;
}

// Searches the page's whole subtree; null when no control has both this name and this type.
template <typename T> T *layoutControl(const QWidget *page, const QString &name) { return page->findChild<T *>(name); }

// The runner's parameter grid and the pages after it are not saved.
const QString kLayoutReportParams = QStringLiteral("ReportParams_dbg");

// A column line's key: the column's name, or its running number on the page for the report runner.
QString layoutLineKey(const QString &column, int number)
{
    return DesignReportActive ? QString::number(number) : column;
}

}

// When not 0, column lines are keyed by number instead of name, shownLayout reports each column it
// has a line for as visible, and it stops at the parameter grid's page.
int DesignReportActive = 0;
// Optional hook that is given the target form after a save or a reset; while it is empty,
// recreateTarget does nothing.
std::function<void(QWidget *)> TF_Set_Form::recreateStaticForms;

TF_Set_Form::~TF_Set_Form()
{
    qApp->removeEventFilter(this);
}

bool TF_Set_Form::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the keys of other windows too, so only widgets
    // inside this dialog count. isAncestorOf also demands the same window, which leaves the arrow
    // keys of an open combo box list to that list.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isAncestorOf(static_cast<QWidget *>(watched))) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter and Down move to the next control and Up to the previous one. Returning true
        // swallows the key, so the arrows do not step a spin box or change a combo box that has
        // the focus.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

void TF_Set_Form::recreateTarget()
{
    if (recreateStaticForms && target_)
        recreateStaticForms(target_);
}

TF_Set_Form::TF_Set_Form(QWidget *parent) : TFirstForm(parent)
{
    setObjectName(QStringLiteral("F_Set_Form"));
    setWindowTitle(QStringLiteral("تنظيمات فرم"));
    setLayoutDirection(Qt::RightToLeft);
    auto *main = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    users = new QComboBox(this);
    users->setObjectName(QStringLiteral("users"));
    save_btn = new QPushButton(QStringLiteral("ذخيره تنظيمات F2"), this);
    saveAll_btn = new QPushButton(QStringLiteral("ذخیره برای تمامی کاربران"), this);
    reset_btn = new QPushButton(QStringLiteral("ریست تنظیمات"), this);
    exit_btn = new QPushButton(QStringLiteral("خروج Esc"), this);
    bar->addWidget(users);
    for (QPushButton *b : {save_btn, saveAll_btn, reset_btn, exit_btn}) {
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of
        // them.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    main->addLayout(bar);

    auto *top = new QHBoxLayout;
    auto *position = new QGroupBox(QStringLiteral("موقعيت فرم"), this);
    auto *pl = new QHBoxLayout(position);
    left_edt = layoutSpin(position, QStringLiteral("left_edt"), 0, 100000);
    top_edt = layoutSpin(position, QStringLiteral("top_edt"), 0, 100000);
    pl->addWidget(new QLabel(QStringLiteral("فاصله از چپ:"), position));
    pl->addWidget(left_edt);
    pl->addWidget(new QLabel(QStringLiteral("فاصله از بالا:"), position));
    pl->addWidget(top_edt);
    top->addWidget(position);
    auto *size = new QGroupBox(QStringLiteral("اندازه فرم"), this);
    auto *sl = new QHBoxLayout(size);
    auto *group = new QButtonGroup(size);
    const QString sizeCaptions[3] = {QStringLiteral("حداکثر اندازه"), QStringLiteral("استاندارد"),
                                     QStringLiteral("تنظيمات دستي")};
    // The button's id and its index in sizeChoices are the layout's status: 0 maximum, 1 standard,
    // 2 manual. The code reading and setting status relies on this order.
    for (int i = 0; i < 3; ++i) {
        sizeChoices[i] = new QRadioButton(sizeCaptions[i], size);
        group->addButton(sizeChoices[i], i);
        sl->addWidget(sizeChoices[i]);
    }
    sizeChoices[0]->setChecked(true);
    width_edt = layoutSpin(size, QStringLiteral("width_edt"), 0, 100000);
    height_edt = layoutSpin(size, QStringLiteral("height_edt"), 0, 100000);
    auto *widthLabel = new QLabel(QStringLiteral("عرض:"), size);
    auto *heightLabel = new QLabel(QStringLiteral("ارتفاع:"), size);
    widthLabel->setObjectName(QStringLiteral("width_lbl"));
    heightLabel->setObjectName(QStringLiteral("height_lbl"));
    sl->addWidget(widthLabel);
    sl->addWidget(width_edt);
    sl->addWidget(heightLabel);
    sl->addWidget(height_edt);
    top->addWidget(size);
    main->addLayout(top);
    // Connected after the size fields and their labels exist. Changing the choice toggles two
    // buttons, so the slot runs twice, which does no harm because it only looks at the present
    // state.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool) { showSizeFields(); });

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    main->addWidget(pages, 1);

    connect(save_btn, &QPushButton::clicked, this, &TF_Set_Form::saveClick);
    connect(saveAll_btn, &QPushButton::clicked, this, &TF_Set_Form::saveAllClick);
    connect(reset_btn, &QPushButton::clicked, this, &TF_Set_Form::resetClick);
    connect(exit_btn, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, [this] { saveClick(); });
    // Paired with removeEventFilter in the destructor.
    qApp->installEventFilter(this);
    resize(900, 560);
}

void TF_Set_Form::showSizeFields()
{
    const bool manual = sizeChoices[2]->isChecked();
    // The two labels have no member pointers here and are found by name, hence the null check in
    // the loop.
    for (QWidget *w : {static_cast<QWidget *>(width_edt), static_cast<QWidget *>(height_edt),
                       findChild<QWidget *>(QStringLiteral("width_lbl")), findChild<QWidget *>(QStringLiteral("height_lbl"))})
        if (w)
            w->setVisible(manual);
    if (manual) {
        // A zero stands for no size entered, so going to manual fills in the remembered one; a
        // number already there stays. With 800 remembered, 0 becomes 800 but 640 remains 640.
        if (width_edt->value() == 0)
            width_edt->setValue(rememberedWidth_);
        if (height_edt->value() == 0)
            height_edt->setValue(rememberedHeight_);
    }
}

// Fills the dialog from the target's stored layout and must run before any save, since it sets
// target_, key_ and design_. It can run again: the user list and the pages are emptied and
// rebuilt.
void TF_Set_Form::CaptureFormLayout(QWidget *target, int user)
{
    target_ = target;
    key_ = FormLayouts::key(target);
    QSqlDatabase db = mainConnection();
    SaveRestoreGridLayout(target, 0);
    // User 0 holds the design; when none is stored, the target's current layout serves as the
    // design. The user's own layout in turn falls back to this design, so there is something to
    // show in each case.
    design_ = FormLayouts::stored(db, key_, 0).value_or(FormLayouts::current(target, false));
    const FormLayouts::Layout shown = FormLayouts::stored(db, key_, user).value_or(design_);

    users->clear();
    // The user list comes from the registry connection when it is open, otherwise from the main
    // one. Each item carries the user's code as its data, and the saves read that code, not the
    // name.
    QSqlQuery q(registryConnection().isOpen() ? registryConnection() : mainConnection());
    if (q.exec(QStringLiteral("SELECT codeuser, nameuser FROM userk ORDER BY codeuser")))
        while (q.next())
            users->addItem(q.value(1).toString().trimmed(), q.value(0).toInt());
    // A failed query or a missing row would leave the user out of the list and findData at -1,
    // with no user code to save under, so the entry is added by hand.
    if (users->findData(user) < 0)
        users->addItem(CurrentUserName, user);
    users->setCurrentIndex(users->findData(user));
    // Flag 1355 binds the dialog to the logged-in user.
    const bool others = !Permissions::allowed(1355);
    // Being allowed 1355 narrows the dialog: others is then false, and both the user list and the
    // save for all users are disabled.
    users->setEnabled(others);
    saveAll_btn->setEnabled(others);

    left_edt->setValue(shown.left);
    top_edt->setValue(shown.top);
    // Only a manual layout with a positive size supplies its own remembered size. For a stored
    // status of 1 the field shows 0 and the design's width is remembered, ready for a switch to
    // manual.
    rememberedWidth_ = shown.status == 2 && shown.width > 0 ? shown.width : design_.width;
    rememberedHeight_ = shown.status == 2 && shown.height > 0 ? shown.height : design_.height;
    width_edt->setValue(shown.status == 2 ? shown.width : 0);
    height_edt->setValue(shown.status == 2 ? shown.height : 0);
    // The clamp keeps a stray stored status inside the array: -1 selects the first choice and 7
    // the third.
    sizeChoices[std::clamp(shown.status, 0, 2)]->setChecked(true);
    // Called directly because checking a button that is already checked sends no signal, as with
    // status 0 on a new dialog.
    showSizeFields();
    // Deleting a page also takes its tab away, so the first page is deleted until none is left;
    // QTabWidget::clear would leave the page widgets alive.
    while (pages->count())
        delete pages->widget(0);
    for (const FormLayouts::Grid &g : shown.grids)
        buildPage(g);
}

// Builds one grid's tab: the two font rows, the cursor's start position and a line of nine
// controls per column. Object names are a prefix plus the grid's name, or a prefix plus the line
// key. shownLayout, sortChanged and orderStepped use the same prefixes, so a prefix changed here
// must be changed there too.
void TF_Set_Form::buildPage(const FormLayouts::Grid &g)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Page_") + g.name);
    // No control shows this flag, so the page carries it for shownLayout to read back.
    page->setProperty("sortable", g.sortable);
    auto *v = new QVBoxLayout(page);
    auto *fonts = new QGridLayout;
    struct FontRow {
        const char *label, *suffix;
        QString family;
        int size;
        bool bold;
    };
    // The suffix tells the two rows' controls apart. For a grid named G the first row makes
    // CBox_title_G, E_S_title_G and CB_title_G, the second CBox_Data_G, E_S_Data_G and CB_Data_G.
    const FontRow rows[] = {{"فونت عنوان:", "title_", g.titleFont, g.titleSize, g.titleBold},
                            {"فونت اطلاعات:", "Data_", g.dataFont, g.dataSize, g.dataBold}};
    int r = 0;
    for (const FontRow &f : rows) {
        auto *family = new QFontComboBox(page);
        family->setObjectName(QStringLiteral("CBox_") + QLatin1String(f.suffix) + g.name);
        family->setEditable(false);
        // Without a stored family the box keeps the font it starts with.
        if (!f.family.isEmpty())
            family->setCurrentFont(QFont(f.family));
        QSpinBox *size = layoutSpin(page, QStringLiteral("E_S_") + QLatin1String(f.suffix) + g.name, 7, 24);
        size->setValue(f.size);
        auto *bold = new QCheckBox(QStringLiteral("فونت درشت"), page);
        bold->setObjectName(QStringLiteral("CB_") + QLatin1String(f.suffix) + g.name);
        bold->setChecked(f.bold);
        fonts->addWidget(new QLabel(QString::fromUtf8(f.label), page), r, 0);
        fonts->addWidget(new QLabel(QStringLiteral("نوع فونت:"), page), r, 1);
        fonts->addWidget(family, r, 2);
        fonts->addWidget(new QLabel(QStringLiteral("سايز فونت:"), page), r, 3);
        fonts->addWidget(size, r, 4);
        fonts->addWidget(bold, r, 5);
        ++r;
    }
    v->addLayout(fonts);
    auto *start = new QGroupBox(QStringLiteral("موقعيت مکان نما"), page);
    start->setObjectName(QStringLiteral("GB_") + g.name);
    auto *sl = new QHBoxLayout(start);
    auto *first = new QRadioButton(QStringLiteral("ابتداي ليست"), start);
    auto *last = new QRadioButton(QStringLiteral("انتهاي ليست"), start);
    last->setObjectName(QStringLiteral("GB_last_") + g.name);
    sl->addWidget(first);
    sl->addWidget(last);
    (g.last ? last : first)->setChecked(true);
    v->addWidget(start);

    const QString box = QStringLiteral("SB_") + g.name;
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(box);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *lines = new QGridLayout(inner);
    const char *heads[] = {"نمايش", "عنوان اصلي", "عنوان نمايشي", "ترتيب ستون", "عرض ستون",
                           "ترازبندي", "مرتب سازي", "اولويت مرتب سازي", "جدا کننده"};
    QStringList titles;
    for (int c = 0; c < 9; ++c) {
        titles << QString::fromUtf8(heads[c]);
        // Row 0 keeps the heading's width for its column; the heading itself stands above.
        auto *room = new QLabel(titles.last(), inner);
        room->setFixedHeight(0);
        lines->addWidget(room, 0, c);
    }
    // Row 0 holds the heading widths, so the lines start at 1, and that number is also the line's
    // key for the report runner.
    int row = 1;
    const int count = int(g.columns.size());
    for (const FormLayouts::Column &col : g.columns) {
        // For grid G and column code the line is SB_G_code; with DesignReportActive set, the first
        // line is SB_G_1.
        const QString line = box + QLatin1Char('_') + layoutLineKey(col.name, row);
        auto *shown = new QCheckBox(inner);
        shown->setObjectName(QStringLiteral("CB_V_") + line);
        shown->setChecked(col.visible);
        auto *designed = new QLineEdit(col.designedTitle, inner);
        designed->setObjectName(QStringLiteral("E_title_main_") + line);
        designed->setReadOnly(true);
        designed->setToolTip(col.designedTitle);
        auto *title = new QLineEdit(col.title, inner);
        title->setObjectName(QStringLiteral("E_title_") + line);
        QSpinBox *order = layoutSpin(inner, QStringLiteral("E_Order_") + line, 1, std::max(1, count));
        // A stored order outside the range is pulled in: with 5 columns, 9 becomes 5 and 0 becomes
        // 1.
        order->setValue(std::clamp(col.order, 1, std::max(1, count)));
        // valueChanged delivers only the new value, so the place held before the step is kept in
        // this property for orderStepped.
        order->setProperty("old", order->value());
        order->findChild<QLineEdit *>()->setReadOnly(true);   // arrows only
        connect(order, &QSpinBox::valueChanged, this, [this, page, order] {
            orderStepped(page, order, order->property("old").toInt());
        });
        QSpinBox *width = layoutSpin(inner, QStringLiteral("E_width_") + line, 7, 1000);
        width->setValue(col.width);
        auto *align = new QComboBox(inner);
        align->setObjectName(QStringLiteral("CB_align_") + line);
        align->addItems(kLayoutAligns);
        align->setCurrentIndex(std::clamp(col.align, 0, 2));
        auto *sort = new QComboBox(inner);
        sort->setObjectName(QStringLiteral("CB_Sort_") + line);
        sort->addItems(kLayoutSorts);
        sort->setCurrentIndex(std::clamp(col.sortType, 0, 2));
        auto *priority = new QLineEdit(QString::number(col.sortOrder), inner);
        priority->setObjectName(QStringLiteral("E_SortOrder_") + line);
        // The priority is not typed; sortChanged assigns it so that the numbers stay in sequence.
        priority->setReadOnly(true);
        priority->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), priority));
        // Calculated columns cannot be sorted, even in a sortable grid; their two sort controls
        // are shown but disabled.
        const bool sortable = g.sortable && !col.calc;
        sort->setEnabled(sortable);
        priority->setEnabled(sortable);
        sort->setProperty("old", sort->currentIndex());
        // Connected after the stored choice is set, so loading a layout does not renumber the
        // stored priorities.
        connect(sort, &QComboBox::currentIndexChanged, this, [this, page, line](int choice) { sortChanged(page, line, choice); });
        auto *separator = new QCheckBox(inner);
        separator->setObjectName(QStringLiteral("CB_seperator_") + line);
        // The separator has three values: 0 means the column cannot have one and disables the box,
        // 1 is on and 2 is off. shownLayout turns the box back into the same three values.
        separator->setChecked(col.separator == 1);
        separator->setEnabled(col.separator != 0);
        QWidget *cells[] = {shown, designed, title, order, width, align, sort, priority, separator};
        for (int c = 0; c < 9; ++c)
            lines->addWidget(cells[c], row, c);
        ++row;
    }
    // The empty row below the last line takes the spare height, so the lines stay together at the
    // top.
    lines->setRowStretch(row, 1);
    scroll->setWidget(inner);
    auto *headings = new HeadingStrip(page, scroll, inner, lines, titles);
    headings->setObjectName(box + QStringLiteral("_headings"));
    v->addWidget(headings);
    v->addWidget(scroll, 1);
    pages->addTab(page, g.hint.isEmpty() ? g.name : g.hint);
}

// Keeps the orders distinct by swapping. With A at 1, B at 2 and C at 3, stepping A up to 2 finds
// B there and gives it A's old 1, so the result is B, A, C.
void TF_Set_Form::orderStepped(QWidget *page, QSpinBox *spin, int oldValue)
{
    const int now = spin->value();
    for (QSpinBox *other : page->findChildren<QSpinBox *>())
        if (other != spin && other->objectName().startsWith(QLatin1String("E_Order_")) && other->value() == now) {
            // Without the blocker, setting the other box would call this method again for that
            // box. With its signal held back, its "old" value has to be updated here by hand.
            const QSignalBlocker block(other);
            other->setValue(oldValue);
            other->setProperty("old", oldValue);
        }
    spin->setProperty("old", now);
}

// Keeps the sort priorities numbered from 1 without gaps, with 0 for an unsorted column. Switching
// between ascending and descending meets neither branch and leaves the priority as it is.
void TF_Set_Form::sortChanged(QWidget *page, const QString &line, int choice)
{
    auto *sort = layoutControl<QComboBox>(page, QStringLiteral("CB_Sort_") + line);
    auto *priority = layoutControl<QLineEdit>(page, QStringLiteral("E_SortOrder_") + line);
    if (!sort || !priority)
        return;
    const int p = priority->text().toInt();
    const QList<QLineEdit *> all = [&] {
        QList<QLineEdit *> out;
        for (QLineEdit *e : page->findChildren<QLineEdit *>())
            if (e->objectName().startsWith(QLatin1String("E_SortOrder_")))
                out << e;
        return out;
    }();
    // The column leaves the sort and those behind it move up: of priorities 1, 2 and 3, dropping
    // the second gives 1, 0 and 2. Its own field is zeroed before the loop, so the loop does not
    // touch it.
    if (choice == 2 && p > 0) {
        priority->setText(QStringLiteral("0"));
        for (QLineEdit *e : all)
            if (e->text().toInt() > p)
                e->setText(QString::number(e->text().toInt() - 1));
    } else if (choice != 2 && p == 0) {
        // A column that joins the sort goes last: with 2 as the highest priority it gets 3, and
        // with none sorted it gets 1.
        int highest = 0;
        for (QLineEdit *e : all)
            highest = std::max(highest, e->text().toInt());
        priority->setText(QString::number(highest + 1));
    }
    sort->setProperty("old", choice);
}

// Reads the controls back into a layout, the reverse of CaptureFormLayout and buildPage. What the
// dialog does not show comes from design_, and a control that is not found leaves its field at the
// value it started with.
FormLayouts::Layout TF_Set_Form::shownLayout() const
{
    FormLayouts::Layout l;
    l.left = left_edt->value();
    l.top = top_edt->value();
    l.status = sizeChoices[2]->isChecked() ? 2 : sizeChoices[1]->isChecked() ? 1 : 0;
    // A zero in the field, the usual case when the size is not manual, stores the remembered size
    // instead, so the layout does not lose it.
    l.width = width_edt->value() > 0 ? width_edt->value() : rememberedWidth_;
    l.height = height_edt->value() > 0 ? height_edt->value() : rememberedHeight_;
    l.sWidth = design_.sWidth;
    l.sHeight = design_.sHeight;
    for (int i = 0; i < pages->count(); ++i) {
        const QWidget *page = pages->widget(i);
        const QString name = page->objectName().mid(5);   // after "Page_"
        // The loop ends here instead of skipping one page, so the order of the tabs matters.
        if (DesignReportActive && name == kLayoutReportParams)
            break;
        FormLayouts::Grid g;
        g.name = name;
        g.sortable = page->property("sortable").toBool();
        // The hint is taken from the live grid's tool tip; it stays empty when the target has no
        // widget of that name.
        if (target_)
            if (auto *view = target_->findChild<QWidget *>(name))
                g.hint = view->toolTip();
        if (auto *f = layoutControl<QFontComboBox>(page, QStringLiteral("CBox_title_") + name))
            g.titleFont = f->currentFont().family();
        if (auto *f = layoutControl<QFontComboBox>(page, QStringLiteral("CBox_Data_") + name))
            g.dataFont = f->currentFont().family();
        if (auto *s = layoutControl<QSpinBox>(page, QStringLiteral("E_S_title_") + name))
            g.titleSize = s->value();
        if (auto *s = layoutControl<QSpinBox>(page, QStringLiteral("E_S_Data_") + name))
            g.dataSize = s->value();
        if (auto *b = layoutControl<QCheckBox>(page, QStringLiteral("CB_title_") + name))
            g.titleBold = b->isChecked();
        if (auto *b = layoutControl<QCheckBox>(page, QStringLiteral("CB_Data_") + name))
            g.dataBold = b->isChecked();
        if (auto *b = layoutControl<QRadioButton>(page, QStringLiteral("GB_last_") + name))
            g.last = b->isChecked();
        // The columns are those of the design.
        const QString box = QStringLiteral("SB_") + name;
        for (const FormLayouts::Grid &designed : design_.grids) {
            if (designed.name != name)
                continue;
            int number = 0;
            for (const FormLayouts::Column &d : designed.columns) {
                // The number is raised before use and so starts at 1, as the rows in buildPage do.
                const QString line = box + QLatin1Char('_') + layoutLineKey(d.name, ++number);
                // Starting from the design's column keeps the values that have no control, such as
                // calc, and gives a column without a line on the page its design settings.
                FormLayouts::Column c = d;
                if (auto *e = layoutControl<QCheckBox>(page, QStringLiteral("CB_V_") + line))
                    c.visible = DesignReportActive || e->isChecked();
                if (auto *e = layoutControl<QLineEdit>(page, QStringLiteral("E_title_main_") + line))
                    c.designedTitle = e->text();
                if (auto *e = layoutControl<QLineEdit>(page, QStringLiteral("E_title_") + line))
                    c.title = e->text();
                if (auto *e = layoutControl<QSpinBox>(page, QStringLiteral("E_Order_") + line))
                    c.order = e->value();
                if (auto *e = layoutControl<QSpinBox>(page, QStringLiteral("E_width_") + line))
                    c.width = e->value();
                if (auto *e = layoutControl<QComboBox>(page, QStringLiteral("CB_align_") + line))
                    c.align = e->currentIndex();
                if (auto *e = layoutControl<QComboBox>(page, QStringLiteral("CB_Sort_") + line))
                    c.sortType = e->currentIndex();
                if (auto *e = layoutControl<QLineEdit>(page, QStringLiteral("E_SortOrder_") + line))
                    c.sortOrder = e->text().toInt();
                if (auto *e = layoutControl<QCheckBox>(page, QStringLiteral("CB_seperator_") + line))
                    c.separator = !e->isEnabled() ? 0 : e->isChecked() ? 1 : 2;
                g.columns << c;
            }
        }
        l.grids << g;
    }
    return l;
}

// Stores what the controls show now under the given user. A failure is told here, so the callers
// just return on false and the dialog stays open with its entries.
bool TF_Set_Form::SaveFormLayout(int user)
{
    QString error;
    if (FormLayouts::store(mainConnection(), key_, user, shownLayout(), &error))
        return true;
    FarsiShowMessage(error, mtError);
    return false;
}

QString TF_Set_Form::targetCaption() const { return target_ ? target_->windowTitle() : QString(); }

void TF_Set_Form::saveClick()
{
    // The layout goes to the user picked in the list, who need not be the one it was loaded for.
    if (!SaveFormLayout(users->currentData().toInt()))
        return;
    FarsiShowMessage(QStringLiteral("تنظیمات نجام شد. لطفا فرم \"") + targetCaption()
                         + QStringLiteral("\" را بسته و دوباره وارد فرم شوید."),
                     mtInformation);
    recreateTarget();
    accept();
}

void TF_Set_Form::saveAllClick()
{
    // A disabled button sends no clicks, so this check matters for calls that do not come from the
    // button.
    if (!saveAll_btn->isEnabled())
        return;
    // The controls are read again for each user but do not change in between, so the same layout
    // is stored for all. The first failure ends the run before the notice.
    for (int i = 0; i < users->count(); ++i)
        if (!SaveFormLayout(users->itemData(i).toInt()))
            return;
    FarsiShowMessage(QStringLiteral("تنظیمات نجام شد. لطفا فرم \"") + targetCaption()
                         + QStringLiteral("\" را بسته و دوباره وارد فرم شوید."),
                     mtInformation);
    recreateTarget();
    accept();
}

void TF_Set_Form::resetClick()
{
    // Only the first button, result 1, goes on; the second is the default, so a quick Enter does
    // not reset.
    if (FarsiMessageDlg(QStringLiteral("آيا مايل به ریست تنظمیات فرم مي باشيد؟"), mtConfirmation, 2, 2) != 1)
        return;
    QString error;
    // The design and the logged-in user's layout go together; the next activation captures the
    // design anew.
    QSqlDatabase db = mainConnection();
    Transaction t(db);
    // The steps run left to right and stop at the first failure, so commit is reached only after
    // both removals succeeded.
    if (!t.began() || !FormLayouts::remove(db, key_, 0, &error) || !FormLayouts::remove(db, key_, CurrentUserCode, &error)
        || !t.commit()) {
        FarsiShowMessage(error, mtError);
        return;
    }
    FarsiShowMessage(QStringLiteral("ریست انجام شد. لطفا فرم \"") + targetCaption()
                         + QStringLiteral("\" را بسته و دوباره وارد فرم شوید."),
                     mtInformation);
    accept();
    recreateTarget();
}

// Declared in FormLayouts.h, for the base form, which this dialog itself derives from.
void ShowFormLayoutSettings(QWidget *form)
{
    // Without a form there is nothing to capture, so no dialog opens.
    if (!form)
        return;
    TF_Set_Form dialog(form);
    // The layout is captured before the dialog runs, so it opens filled in, with the logged-in
    // user's layout selected.
    dialog.CaptureFormLayout(form, CurrentUserCode);
    runModal(dialog);
}
