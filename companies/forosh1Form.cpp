/*
 * Shows the controller's state as three stacked pages (the list, the editor, the advanced boxes)
 * above one set of buttons and keys. Data goes out through showRows(), showEditor() and
 * showButtons(), run on the controller's signals. It comes back through gather(), which copies the
 * fields into `controller.editor` and has to run before a save or a check, because the next
 * showEditor() writes the fields again from that row. FormShow() fills the window once; the
 * constructor only builds and connects it.
 */
#include "companies/forosh1Form.h"
#include "companies/Salemali_Help_frm.h"
#include "companies/Update_FRMForm.h"
#include "core/ui/ModalHook.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/ui/Pickers.h"
#include "core/ui/PictureDialog.h"
#include "core/ui/QExEdit.h"
#include "core/ui/QExMaskEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Field = Tforosh1::Field;

const QColor kActiveCell(0x9C, 0xE0, 0x9C);
const QColor kFocused(255, 255, 167);

const QStringList kColumns{QStringLiteral("كد شرکت"), QStringLiteral("نام شرکت"), QStringLiteral("سال مالي"),
                           QStringLiteral("حساب اصلی"), QStringLiteral("تلفن"), QStringLiteral("نام مدير عامل"),
                           QStringLiteral("تاريخ شروع"), QStringLiteral("تاريخ پايان"), QStringLiteral("کد اقتصادي")};
// The place in kColumns of the title that FormShow() replaces with the controller's caption; it
// moves along if a column is put before it.
constexpr int kEconomicColumn = 8;

// The grid shows the register in the order its titles chose; a grid row and a register row are
// matched by the company code in the first column.
int registerRow(const QTableWidget *grid, const Tforosh1 &c, int gridRow)
{
    // Gives -1 for a grid without a current row, an empty first cell or a code the register does
    // not hold. setCurrentRow() then falls back to the first row.
    const QTableWidgetItem *code = gridRow >= 0 ? grid->item(gridRow, 0) : nullptr;
    for (int r = 0; code && r < c.rows().size(); ++r)
        if (c.rows()[r].code == code->data(Qt::DisplayRole).toInt())
            return r;
    return -1;
}

int gridRowOf(const QTableWidget *grid, const Tforosh1 &c, int row)
{
    // The way back: if company 7 is register row 0 and sorting by name put it third, the result is
    // 2. `row` is tested in the loop's condition, so an index out of range never reaches rows().
    for (int r = 0; row >= 0 && row < c.rows().size() && r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->data(Qt::DisplayRole).toInt() == c.rows()[row].code)
            return r;
    return -1;
}


QPixmap logoPicture(const QString &file, const QSize &box)
{
    // An empty name, a missing file and a file that is no picture all end as a null pixmap, so
    // callers have one case to test. The shape is kept: a 200 x 100 picture in a 96 x 64 box
    // becomes 96 x 48.
    const QPixmap picture = !file.isEmpty() && QFileInfo::exists(file) ? QPixmap(file) : QPixmap();
    return picture.isNull() ? QPixmap() : picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void showLogo(QLabel *label, const QString &file)
{
    // The picture is scaled to the label's present size. Both logo labels have a fixed size, so
    // the result does not depend on the layout having run.
    const QPixmap picture = logoPicture(file, label->size());
    if (picture.isNull())
        label->clear();
    else
        label->setPixmap(picture);
}

// The one link between a field and its text in the row, used by showEditor() to write and by
// gather() to read. A new text field needs a case here, or it will be neither shown nor saved.
// Null means the field holds no text of the row; the pointer goes into `row` and lives as long as
// it does.
QString *textOf(CompanyRow &row, Field f)
{
    switch (f) {
    case Field::Name: return &row.sharh;
    case Field::Year: return &row.sal;
    case Field::Admin: return &row.nameadmin;
    case Field::Phone: return &row.tel;
    case Field::Economic: return &row.codeeconomic;
    case Field::Activity: return &row.typeactive;
    case Field::Address: return &row.addres;
    case Field::Description: return &row.sharh2;
    case Field::RegistrationNo: return &row.shSabt;
    case Field::PostalCode: return &row.codeP;
    case Field::NationalId: return &row.shenaseMeli;
    case Field::StartDate: return &row.startdate;
    case Field::EndDate: return &row.enddate;
    default: return nullptr;
    }
}

// The same for the two numeric codes. The persons' fields match neither helper, as their codes are
// kept in the controller, so showEditor() and gather() handle them apart.
int *codeOf(CompanyRow &row, Field f)
{
    return f == Field::Province ? &row.ostan : f == Field::City ? &row.shahr : nullptr;
}

}

Tforosh1Form::Tforosh1Form(Tforosh1 &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("forosh1"));
    setWindowTitle(QStringLiteral("تنظيم و انتخاب شرکت"));
    setLayoutDirection(Qt::RightToLeft);
    EnterMovesFocus = true;

    header = new QLabel;
    header->setObjectName(QStringLiteral("header"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    pages = new QStackedWidget;
    // The order of these three calls fixes the page numbers used by showEditor() and focusOn(): 0
    // the list, 1 the editor, 2 the advanced boxes.
    pages->addWidget(buildList());
    pages->addWidget(buildEditor());
    pages->addWidget(buildAdvanced());
    progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("progress"));
    // The range the controller's progress signal runs over. The bar appears with the first value
    // of 0 or more and goes away at -1.
    progress->setRange(0, 1000000);
    progress->hide();

    footerActivity = new QLabel;
    footerAddress = new QLabel;
    footerDescription = new QLabel;
    for (QLabel *l : {footerActivity, footerAddress, footerDescription})
        l->setWordWrap(true);
    footerLogo = new QLabel;
    footerLogo->setObjectName(QStringLiteral("footerLogo"));
    footerLogo->setFixedSize(96, 64);
    footerLogo->setFrameShape(QFrame::StyledPanel);
    footerLogo->setAlignment(Qt::AlignCenter);
    // One widget around the texts and the logo, so showEditor() can hide the whole footer in one
    // call.
    footerPanel = new QWidget;
    auto *footer = new QHBoxLayout(footerPanel);
    footer->setContentsMargins(0, 0, 0, 0);
    auto *footerTexts = new QVBoxLayout;
    for (QLabel *l : {footerActivity, footerAddress, footerDescription})
        footerTexts->addWidget(l);
    footer->addLayout(footerTexts, 1);
    footer->addWidget(footerLogo);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog Enter presses an auto-default button. Here Enter moves through the fields or
        // chooses a row, so no button may take it.
        b->setAutoDefault(false);
        return b;
    };
    btnNew = button("btnNew", QStringLiteral("F2 ايجاد شرکت جديد"));
    btnEdit = button("btnEdit", QStringLiteral("F3 اصلاح اطلاعات"));
    btnDelete = button("btnDelete", QStringLiteral("F5 حذف شرکت"));
    btnNewYear = button("btnNewYear", QStringLiteral("F6 سال مالي جديد"));
    btnActivate = button("btnActivate", QStringLiteral("F7 فعال کردن شرکت"));
    btnUpdate = button("btnUpdate", QStringLiteral("بروز رساني F8"));
    btnGoTo = button("btnGoTo", QStringLiteral("F9 رفتن به شرکت"));
    btnChoose = button("btnChoose", QStringLiteral("انتخاب"));
    btnExit = button("btnExit", QStringLiteral("Esc خروج"));
    btnYearHelp = button("btnYearHelp", QStringLiteral("راهنمای ایجاد سال مالی جدید"));
    auto *buttons = new QGridLayout;
    const QList<QPushButton *> order{btnNew, btnEdit, btnDelete, btnNewYear, btnActivate,
                                     btnUpdate, btnGoTo, btnChoose, btnYearHelp, btnExit};
    // Five to a row in the order of the list: btnUpdate, at index 5, comes to row 1, column 0.
    // With the layout running right to left, column 0 is the rightmost.
    for (int i = 0; i < order.size(); ++i)
        buttons->addWidget(order[i], i / 5, i % 5);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(header);
    outer->addWidget(pages, 1);
    outer->addWidget(progress);
    outer->addWidget(footerPanel);
    outer->addLayout(buttons);

    connect(btnNew, &QPushButton::clicked, this, [this] { controller.newCompany(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { controller.editCompany(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { controller.deleteCompany(); });
    // activateCompany() tests neither pin nor permission, so its callers here do. The F7 key
    // repeats the test, because a key still works when the button is disabled.
    connect(btnActivate, &QPushButton::clicked, this, [this] {
        if (controller.canActivate())
            controller.activateCompany();
    });
    connect(btnGoTo, &QPushButton::clicked, this, [this] { controller.goToCompany(); });
    connect(btnChoose, &QPushButton::clicked, this, [this] { controller.choose(); });
    connect(btnNewYear, &QPushButton::clicked, this, [this] { controller.newFiscalYear(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { openRefresh(); });
    connect(btnYearHelp, &QPushButton::clicked, this, [this] { TSalemali_Help_frm::showShared(this); });
    connect(btnExit, &QPushButton::clicked, this, [this] { controller.escape(); });

    // One key for three depths, the innermost first. The editor counts as open beneath the
    // advanced panel, so testing it first would save the company while the user is still ticking
    // boxes.
    bindKey(Qt::Key_F2, [this] {
        if (controller.advancedOpen()) {
            controller.closeAdvanced(true);
        } else if (controller.editorOpen()) {
            // Pressing a key does not move the focus, so the text just typed has not been read by
            // leaving() yet.
            gather();
            controller.saveEditor();
        } else {
            controller.newCompany();
        }
    });
    bindKey(Qt::Key_F3, [this] { controller.editCompany(); });
    bindKey(Qt::Key_F6, [this] { controller.newFiscalYear(); });
    // openRefresh() does not ask canRefresh(); the button is disabled when it is false, the key
    // has to ask.
    bindKey(Qt::Key_F8, [this] {
        if (controller.canRefresh())
            openRefresh();
    });
    bindKey(Qt::Key_F12, [this] {
        // Read first, because the next showEditor() fills the fields again from the controller and
        // would lose what was typed.
        gather();
        controller.openAdvanced();
    });
    bindKey(Qt::Key_F5, [this] { controller.deleteCompany(); });
    bindKey(Qt::Key_F7, [this] {
        if (controller.canActivate())
            controller.activateCompany();
    });
    bindKey(Qt::Key_F9, [this] { controller.goToCompany(); });
    // Goes to the controller, so that Esc leaves the advanced panel or the editor before it closes
    // the window.
    bindKey(Qt::Key_Escape, [this] { controller.escape(); });

    // Both handlers end with showButtons(), as the keys depend on the cursor and on the mode.
    connect(&controller, &Tforosh1::rowsChanged, this, [this] {
        showRows();
        showButtons();
    });
    connect(&controller, &Tforosh1::editorChanged, this, [this] {
        showEditor();
        showButtons();
    });
    connect(&controller, &Tforosh1::focusField, this, [this](Field f) { focusOn(f); });
    connect(&controller, &Tforosh1::progress, this, [this](int value) {
        progress->setVisible(value >= 0);
        if (value >= 0)
            progress->setValue(value);
        // The new-year run holds the event loop, so the bar would not be painted without this. The
        // user's keys and clicks are held back, so that none of them starts another action in the
        // middle of the run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    connect(&controller, &Tforosh1::finished, this, [this](int result) { done(result); });
    fitToMainWindow();
}

QWidget *Tforosh1Form::buildList()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    grid = new QTableWidget(0, int(kColumns.size()));
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(kColumns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Every column takes an equal share of the grid's width, and so of a change of the window's.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    rowCount = new QLabel;
    rowCount->setObjectName(QStringLiteral("rowCount"));
    v->addWidget(grid, 1);
    v->addWidget(rowCount);
    sortByTitles(*grid);
    // The grid leads the controller's cursor here. Its row is first turned into a register row,
    // since the two differ once a title has been sorted by. showRows() blocks this signal while it
    // rebuilds the grid.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        controller.setCurrentRow(registerRow(grid, controller, row));
        showCurrent();
        showButtons();
    });
    // Does nothing unless the register was opened to pick a company: choose() returns at once when
    // canChoose() is false.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { controller.choose(); });
    bindEnter(grid, [this] { controller.choose(); });
    return page;
}

QWidget *Tforosh1Form::buildEditor()
{
    auto *page = new QWidget;
    auto *centre = new QGridLayout(page);
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("pnl_edit"));
    panel->setFrameShape(QFrame::StyledPanel);
    centre->addWidget(panel, 1, 1);
    // The panel is in the middle cell; the equal stretch on both sides keeps it centred as the
    // window grows.
    centre->setRowStretch(0, 1);
    centre->setRowStretch(2, 1);
    centre->setColumnStretch(0, 1);
    centre->setColumnStretch(2, 1);

    auto *g = new QGridLayout(panel);
    editorTitle = new QLabel;
    editorTitle->setObjectName(QStringLiteral("editorTitle"));
    QFont bold = editorTitle->font();
    bold.setBold(true);
    editorTitle->setFont(bold);
    editorCode = new QLabel;
    editorCode->setObjectName(QStringLiteral("editorCode"));
    g->addWidget(editorTitle, 0, 0, 1, 4);
    g->addWidget(editorCode, 0, 4, 1, 2);

    // Being in fields_ is what makes an edit part of showEditor(), gather(), focusOn() and the
    // Down and Up keys. The length limit comes from CompanyRegister, which also checks the row on
    // saving.
    auto makeEdit = [this](Field f, const char *name, bool digits) {
        auto *e = new TExEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(CompanyRegister::maxLength(f));
        if (digits)
            e->FilterKind = TExEdit::fkNumber;
        fields_.insert(f, e);
        return e;
    };
    // Dates go into fields_ like the other edits, but the blanks of their mask have to be read as
    // an empty date, which gather() does.
    auto makeDate = [this](Field f, const char *name) {
        auto *e = new TExMaskEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->InnerColor = kFocused;
        fields_.insert(f, e);
        return e;
    };
    struct Place { QLabel *label; QWidget *field; int row; int column; int span = 1; };
    // Made without a text: FormShow() writes the captions, which depend on the kind of software
    // and on a setting.
    economicLabel = new QLabel;
    activityLabel = new QLabel;
    provinceName = new QLabel;
    cityName = new QLabel;
    startDate = makeDate(Field::StartDate, "startDate");
    endDate = makeDate(Field::EndDate, "endDate");
    // Kept in variables, because the table below places only the box around the code while the
    // connections further down need the field itself.
    auto *province = makeEdit(Field::Province, "province", true);
    auto *city = makeEdit(Field::City, "city", true);
    // The grid places the returned box as one field; the code inside it remains the widget that
    // fields_ knows.
    auto withName = [](QLineEdit *code, QLabel *name) {
        auto *box = new QWidget;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        code->setMaximumWidth(90);
        h->addWidget(code);
        h->addWidget(name, 1);
        return box;
    };
    // Three columns of label and field; the long texts span them all.
    const Place places[] = {
        {new QLabel(QStringLiteral("نام شرکت")), makeEdit(Field::Name, "name", false), 1, 0},
        {new QLabel(QStringLiteral("سال مالي")), makeEdit(Field::Year, "year", true), 1, 2},
        {new QLabel(QStringLiteral("نام مدير عامل")), makeEdit(Field::Admin, "admin", false), 1, 4},
        {new QLabel(QStringLiteral("تلفن")), makeEdit(Field::Phone, "phone", true), 2, 0},
        {economicLabel, makeEdit(Field::Economic, "economic", false), 2, 2},
        {activityLabel, makeEdit(Field::Activity, "activity", false), 2, 4},
        {new QLabel(QStringLiteral("آدرس")), makeEdit(Field::Address, "address", false), 3, 0, 5},
        {new QLabel(QStringLiteral("توضيحات")), makeEdit(Field::Description, "description", false), 4, 0, 5},
        {new QLabel(QStringLiteral("ش ثبت/ش ملي")), makeEdit(Field::RegistrationNo, "registration", false), 5, 0},
        {new QLabel(QStringLiteral("شناسه ملی")), makeEdit(Field::NationalId, "nationalId", true), 5, 2},
        {new QLabel(QStringLiteral("کد پستي")), makeEdit(Field::PostalCode, "postalCode", false), 5, 4},
        {new QLabel(QStringLiteral("استان")), withName(province, provinceName), 6, 0},
        {new QLabel(QStringLiteral("شهر")), withName(city, cityName), 6, 2},
        {new QLabel(QStringLiteral("تاريخ شروع")), startDate, 7, 0},
        {new QLabel(QStringLiteral("تاريخ پايان")), endDate, 7, 2},
    };
    // The field stands one column after its label, and `span` counts the field's columns alone.
    // The address, at column 0 with a span of 5, has its label in column 0 and its text in columns
    // 1 to 5.
    for (const Place &p : places) {
        g->addWidget(p.label, p.row, p.column);
        g->addWidget(p.field, p.row, p.column + 1, 1, p.span);
    }
    for (int column : {1, 3, 5})
        g->setColumnMinimumWidth(column, 200);

    logo = new QLabel;
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(120, 80);
    logo->setFrameShape(QFrame::StyledPanel);
    logo->setAlignment(Qt::AlignCenter);
    btnPickLogo = new QPushButton(QStringLiteral("انتخاب عکس"));
    btnClearLogo = new QPushButton(QStringLiteral("حذف عکس"));
    readOnly = new QCheckBox(QStringLiteral("فقط خواندني"));
    readOnly->setObjectName(QStringLiteral("readOnly"));
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(logo);
    logoRow->addWidget(btnPickLogo, 0, Qt::AlignBottom);
    logoRow->addWidget(btnClearLogo, 0, Qt::AlignBottom);
    logoRow->addStretch();
    g->addWidget(readOnly, 6, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("آرم")), 8, 0);
    g->addLayout(logoRow, 8, 1, 1, 5);

    // The new-year mode: the cheque method, the trade-in person and the advanced panel.
    newYearPanel = new QWidget;
    newYearPanel->setObjectName(QStringLiteral("newYearPanel"));
    auto *ny = new QHBoxLayout(newYearPanel);
    ny->setContentsMargins(0, 0, 0, 0);
    chequeOld = new QRadioButton(QStringLiteral("به صورت روش قدیمی"));
    chequeOld->setObjectName(QStringLiteral("chequeOld"));
    chequeNew = new QRadioButton(QStringLiteral("انتقال به صورت جدید"));
    chequeNew->setObjectName(QStringLiteral("chequeNew"));
    auto *method = new QButtonGroup(newYearPanel);
    method->addButton(chequeOld);
    method->addButton(chequeNew);
    // Both persons' fields are made before the loop over fields_ below, so they get the Down and
    // Up keys as well. personField() also sets the name label given as its last argument.
    tradeInPanel = personField(Field::TradeInPerson, "tradeInPerson", QStringLiteral("سال مالی کالای داغی"), tradeInName);
    projectPanel = personField(Field::ProjectPerson, "projectPerson", QStringLiteral("سال مالی پروژه"), projectName);
    motorPrice = new QCheckBox(QStringLiteral("سال مالی بر اساس آخرین قیمت خرید موتور-دیتابیس ورژن قدیمی)"));
    motorPrice->setObjectName(QStringLiteral("motorPrice"));
    btnAdvanced = new QPushButton(QStringLiteral("پيشرفته F12"));
    btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    btnAdvanced->setAutoDefault(false);
    ny->addWidget(new QLabel(QStringLiteral("انتقال چک ها")));
    ny->addWidget(chequeNew);
    ny->addWidget(chequeOld);
    ny->addWidget(tradeInPanel, 1);
    ny->addWidget(projectPanel, 1);
    ny->addWidget(btnAdvanced);
    g->addWidget(newYearPanel, 10, 0, 1, 6);
    // Shown only in the new-year mode; until then it must not make the window taller.
    newYearPanel->hide();
    // Following one button of the pair is enough: the group lets just one be on, so choosing
    // chequeNew switches chequeOld off and that arrives here as false.
    connect(chequeOld, &QRadioButton::toggled, this, [this](bool on) { controller.oldChequeMethod = on; });
    connect(motorPrice, &QCheckBox::toggled, this, [this](bool on) { controller.motorcyclePrice = on; });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] {
        gather();
        controller.openAdvanced();
    });

    btnSave = new QPushButton(QStringLiteral("ثبت شرکت F2"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("انصراف Esc"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnPickLogo, btnClearLogo, btnSave, btnCancel})
        b->setAutoDefault(false);
    auto *saveRow = new QHBoxLayout;
    // The motorcycle price option on the buttons' row, where its long caption has room.
    saveRow->addWidget(motorPrice);
    saveRow->addStretch();
    saveRow->addWidget(btnSave);
    saveRow->addWidget(btnCancel);
    g->addLayout(saveRow, 11, 0, 1, 6);

    // Enter and Down go to the next field, Up to the one before; leaving a date, the province or
    // the city checks it.
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        // The map holds dates and plain edits alike, so the keys are bound through their common
        // base.
        QLineEdit *e = it.value();
        bindWidgetKey(e, Qt::Key_Down, [this] { focusNextChild(); });
        bindWidgetKey(e, Qt::Key_Up, [this] { focusPreviousChild(); });
    }
    // leaving() reads the fields and asks the controller, which sends the cursor back through
    // focusField when a value is refused.
    connect(startDate, &TExMaskEdit::exited, this, [this] { leaving(Field::StartDate); });
    connect(endDate, &TExMaskEdit::exited, this, [this] { leaving(Field::EndDate); });
    connect(static_cast<TExEdit *>(province), &TExEdit::exited, this, [this] { leaving(Field::Province); });
    connect(static_cast<TExEdit *>(city), &TExEdit::exited, this, [this] { leaving(Field::City); });
    bindWidgetKey(province, Qt::Key_Plus, [this] { pickPlace(Field::Province); });
    bindWidgetKey(city, Qt::Key_Plus, [this] { pickPlace(Field::City); });
    connect(btnPickLogo, &QPushButton::clicked, this, [this] { pickLogo(); });
    connect(btnClearLogo, &QPushButton::clicked, this, [this] {
        // Changed in the row directly, because gather() reads the logo from no widget. Cancelling
        // drops the change with the rest of the copy.
        controller.editor.arm.clear();
        logo->clear();
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        // The same two steps as F2 in the editor, so the button and the key save the same values.
        gather();
        controller.saveEditor();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { controller.cancelEditor(); });
    return page;
}

// Builds a code field with its caption and a label for the person's name. The label is handed back
// through `shownName`, as showEditor() writes the name there, and the panel is returned so that
// the whole group can be shown or hidden at once. The field enters fields_, but its value lives in
// the controller and not in the edited row.
QWidget *Tforosh1Form::personField(Field f, const char *name, const QString &caption, QLabel *&shownName)
{
    auto *panel = new QWidget;
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    auto *code = new TExEdit;
    code->setObjectName(QString::fromLatin1(name));
    code->setMaxLength(CompanyRegister::maxLength(f));
    code->FilterKind = TExEdit::fkNumber;
    code->setMaximumWidth(90);
    fields_.insert(f, code);
    shownName = new QLabel;
    shownName->setObjectName(QString::fromLatin1(name) + QStringLiteral("Name"));
    h->addWidget(new QLabel(caption));
    h->addWidget(code);
    h->addWidget(shownName, 1);
    connect(code, &TExEdit::exited, this, [this, f] { leaving(f); });
    bindWidgetKey(code, Qt::Key_Plus, [this, code, f] {
        const PickedRow row = Pickers::choose({.kind = PickKind::Person, .callerCode = 11111, .parent = this});
        if (!row.chosen)
            return;
        // Treated as if typed: leaving() gathers the code, then the controller finds the name or
        // clears the field. A pick that was cancelled has returned above and leaves the field as
        // it was.
        code->setText(row.code);
        leaving(f);
    });
    return panel;
}

QWidget *Tforosh1Form::buildAdvanced()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pnl_advanced"));
    auto *v = new QVBoxLayout(page);
    // The boxes scroll rather than make the window taller than a small screen.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *boxesPanel = new QWidget;
    auto *g = new QGridLayout(boxesPanel);
    g->setVerticalSpacing(2);
    scroll->setWidget(boxesPanel);
    constexpr int kColumnsOfBoxes = 4;
    int at = 0;
    // NewYear::boxes() decides which boxes there are and their order, so a new entry there appears
    // here by itself. The entry's enum value is the index into boxes_ and lists_, while `at`
    // counts cells for the place alone: with at = 5 a box goes to row 1, column 1.
    for (const NewYear::BoxInfo &info : NewYear::boxes()) {
        auto *cell = new QWidget;
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        auto *b = new QCheckBox(QString::fromUtf8(info.caption));
        b->setObjectName(QString::fromLatin1(info.name));
        boxes_[int(info.box)] = b;
        h->addWidget(b);
        if (info.box == NewYear::Box::FollowUps)
            b->setToolTip(QStringLiteral("(کارهاي موجود در پيگيري (حالت انجام نشده"));
        // Not all boxes have a balance list, so showAdvanced() tests the pointer in lists_ before
        // it uses one.
        if (info.hasBalanceList) {
            auto *list = new QComboBox;
            list->setObjectName(QString::fromLatin1(info.name) + QStringLiteral("List"));
            list->addItems({QStringLiteral("مانده"), QStringLiteral("بدون مانده")});
            lists_[int(info.box)] = list;
            h->addWidget(list);
            // The first item means with balance, the second without. showAdvanced() sets the index
            // by the same order, so the two items cannot be swapped in one place alone.
            connect(list, &QComboBox::currentIndexChanged, this,
                    [this, box = info.box](int index) { controller.choices.setBalance(box, index == 0); });
        }
        h->addStretch();
        g->addWidget(cell, at / kColumnsOfBoxes, at % kColumnsOfBoxes);
        ++at;
        // A click applies the box's rules; the panel then shows every box as the rules left it.
        connect(b, &QCheckBox::clicked, this, [this, box = info.box](bool on) {
            controller.choices.click(box, on);
            // One click can change or lock other boxes, so all are drawn again. This does not come
            // back here, because setChecked() does not emit `clicked`.
            showAdvanced();
        });
        // Return and the keypad's Enter are two keys to Qt, so both are bound to move on to the
        // next box.
        bindWidgetKey(b, Qt::Key_Return, [this] { focusNextChild(); });
        bindWidgetKey(b, Qt::Key_Enter, [this] { focusNextChild(); });
    }
    // rowCount() is the first row not yet used; giving it the stretch keeps the boxes together at
    // the top.
    g->setRowStretch(g->rowCount(), 1);
    v->addWidget(scroll, 1);
    btnAdvancedSave = new QPushButton(QStringLiteral("ثبت F2"));
    btnAdvancedSave->setObjectName(QStringLiteral("btnAdvancedSave"));
    btnAdvancedExit = new QPushButton(QStringLiteral("خروج Esc"));
    btnAdvancedExit->setObjectName(QStringLiteral("btnAdvancedExit"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : {btnAdvancedSave, btnAdvancedExit}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    v->addLayout(row);
    connect(btnAdvancedSave, &QPushButton::clicked, this, [this] { controller.closeAdvanced(true); });
    connect(btnAdvancedExit, &QPushButton::clicked, this, [this] { controller.closeAdvanced(false); });
    return page;
}

// Writes the controller's choices into the boxes and lists, and nothing the other way. It runs
// when the panel is shown and after each click on a box.
void Tforosh1Form::showAdvanced()
{
    const NewYear::Choices &c = controller.choices;
    for (const NewYear::BoxInfo &info : NewYear::boxes()) {
        QCheckBox *b = boxes_[int(info.box)];
        const QSignalBlocker block(b);
        b->setChecked(c.ticked(info.box));
        // A locked box still shows its tick; the user just cannot change it.
        b->setEnabled(!c.locked(info.box));
        if (QComboBox *list = lists_[int(info.box)]) {
            // Without the block setCurrentIndex() would call setBalance() with the value shown.
            // While `everything` is set the list shows the first item whatever was chosen, so a
            // choice of no balance would be overwritten by the drawing.
            const QSignalBlocker blockList(list);
            list->setCurrentIndex(c.withBalance(info.box) || c.everything ? 0 : 1);
            list->setEnabled(c.balanceListEnabled(info.box));
        }
    }
}

void Tforosh1Form::openRefresh()
{
    TUpdate_FRM refresh;
    // Fills the four fields the refresh works from. False means the current row has nothing to
    // refresh, and no window opens.
    if (!controller.refreshTarget(refresh.h1, refresh.h2, refresh.h1_code, refresh.StartDate_EDT))
        return;
    // Declared after `refresh`, to which it holds a reference, so it is destroyed first when the
    // function ends.
    TUpdate_FRMForm form(refresh, this);
    runModal(form);
}

void Tforosh1Form::fitToMainWindow()
{
    // The window takes the main window's size, within the screen.
    QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    // The size used when no visible main window is found.
    QSize size(1100, 680);
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Fmain") && w->isVisible())
            size = w->size();
    // Each side is cut on its own: 1100 x 680 on a free area of 1024 x 768 gives 1024 x 680.
    resize(size.boundedTo(area.size()));
}

void Tforosh1Form::FormShow()
{
    // A second call would read the register again and, with show_pnl_edit set, could open the
    // editor once more.
    if (shown_)
        return;
    shown_ = true;
    if (FormLayouts::mainWindowMaximized())
        showMaximized();
    const auto economic = controller.economicCaption();
    // The grid's title and the editor's label take the same caption, so they cannot differ.
    grid->horizontalHeaderItem(kEconomicColumn)->setText(economic);
    economicLabel->setText(economic);
    activityLabel->setText(controller.activityCaption());
    // This emits rowsChanged from refresh(), before the cursor stands on the company in use, so
    // the rows are drawn again below. It can also open the editor.
    controller.FormShow();
    showRows();
    showEditor();
    showButtons();
    // When the editor was opened at once, the cursor is already in one of its fields and must stay
    // there.
    if (!controller.editorOpen())
        grid->setFocus();
}

void Tforosh1Form::showRows()
{
    // Changing the row count and the current cell would send currentCellChanged, and its handler
    // would move the controller's cursor to whatever row came up in between.
    const QSignalBlocker block(grid);
    const auto &rows = controller.rows();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CompanyRow &c = rows[r];
        const QStringList texts{QString::number(c.code), c.sharh, c.sal, QString(), c.tel, c.nameadmin,
                                c.startdate, c.enddate, c.codeeconomic};
        // The texts follow the order of kColumns. Column 3 has an empty text, as it shows a check
        // mark instead.
        for (int col = 0; col < texts.size(); ++col) {
            auto *item = new QTableWidgetItem(texts[col]);
            if (col == 0)
                item->setData(Qt::DisplayRole, c.code);   // sorts as a number
            if (col == 3) {
                item->setCheckState(c.active ? Qt::Checked : Qt::Unchecked);
                // The mark only shows the state; the company is changed through F7 and not by a
                // click in the cell.
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                if (c.active)
                    item->setBackground(kActiveCell);
            }
            grid->setItem(r, col, item);
        }
    }
    // The cells were just filled in register order, so the user's sorting is applied again. This
    // has to come before gridRowOf(), which looks for where the current company now stands.
    if (const QList<TSortKey> keys = sortKeysOf(*grid); !keys.isEmpty())
        setSortKeys(*grid, keys);
    if (controller.currentRow() >= 0)
        grid->setCurrentCell(gridRowOf(grid, controller, controller.currentRow()), 0);
    rowCount->setText(QStringLiteral("تعداد : ") + QString::number(rows.size()));
    header->setText(controller.headerText());
    // Called by hand, because the blocked grid did not report its new current row.
    showCurrent();
}

void Tforosh1Form::showCurrent()
{
    // Null when the register is empty: the footer then shows its captions alone and no logo.
    const CompanyRow *c = controller.current();
    footerActivity->setText(controller.activityCaption() + QStringLiteral(" : ") + (c ? c->typeactive : QString()));
    footerAddress->setText(QStringLiteral("آدرس : ") + (c ? c->addres : QString()));
    footerDescription->setText(QStringLiteral("توضيحات : ") + (c ? c->sharh2 : QString()));
    showLogo(footerLogo, c ? c->arm : QString());
}

// Brings the window in line with the controller's mode: it picks the page, then writes the row,
// the names and the new-year options into their widgets. It overwrites text not yet gathered, so
// code that ends in editorChanged calls gather() first.
void Tforosh1Form::showEditor()
{
    const bool open = controller.editorOpen();
    // The advanced panel is tested first, as the editor is open beneath it.
    pages->setCurrentIndex(controller.advancedOpen() ? 2 : open ? 1 : 0);
    // The current row's footer says nothing about the row being edited.
    footerPanel->setVisible(!open);
    // The fields keep their old contents while the editor is closed; the next opening writes them
    // again.
    if (!open) {
        grid->setFocus();
        return;
    }
    CompanyRow &row = controller.editor;
    editorTitle->setText(controller.editorTitle());
    editorCode->setText(QStringLiteral("كد : ") + controller.codeLabel());
    // A code of 0 is shown as an empty field, and gather() reads an empty field back as 0. The
    // persons' fields are in this map too, but match neither helper and are set further down.
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        if (QString *text = textOf(row, it.key()))
            it.value()->setText(*text);
        else if (int *code = codeOf(row, it.key()))
            it.value()->setText(*code > 0 ? QString::number(*code) : QString());
    }
    provinceName->setText(controller.provinceName);
    cityName->setText(controller.cityName);
    // The box belongs to editing an existing company. gather() relies on its being hidden in the
    // other modes.
    readOnly->setVisible(controller.mode() == Tforosh1::EditorMode::Edit);
    const bool newYear = controller.mode() == Tforosh1::EditorMode::NewYear;
    newYearPanel->setVisible(newYear);
    tradeInPanel->setVisible(controller.tradeInShown());
    field(Field::TradeInPerson)->setText(controller.tradeInPerson > 0 ? QString::number(controller.tradeInPerson) : QString());
    tradeInName->setText(controller.tradeInName);
    projectPanel->setVisible(controller.projectShown());
    field(Field::ProjectPerson)->setText(controller.projectPerson > 0 ? QString::number(controller.projectPerson) : QString());
    projectName->setText(controller.projectName);
    // Setting these buttons and motorPrice sends their toggled signals, which write back the
    // values just read, so no block is needed.
    chequeOld->setEnabled(controller.oldChequeMethodAllowed());
    (controller.oldChequeMethod ? chequeOld : chequeNew)->setChecked(true);
    motorPrice->setVisible(controller.motorcyclePriceShown());
    motorPrice->setChecked(controller.motorcyclePrice);
    if (controller.advancedOpen()) {
        showAdvanced();
        // Put here and not in showAdvanced(), which also runs after a click and would then take
        // the focus away from the box clicked.
        boxes_[int(NewYear::Box::PersonGroups)]->setFocus();
    }
    readOnly->setChecked(row.readOnly);
    showLogo(logo, row.arm);
}

// Nothing watches the answers of the controller's tests, so this has to be called after each
// change of rows, cursor or mode.
void Tforosh1Form::showButtons()
{
    btnNew->setEnabled(controller.canNew());
    btnEdit->setEnabled(controller.canEdit());
    btnDelete->setEnabled(controller.canDelete());
    btnActivate->setEnabled(controller.canActivate());
    btnGoTo->setEnabled(controller.canGoTo());
    btnChoose->setEnabled(controller.canChoose());
    // A plain register has nothing to choose for, so the button is hidden there and not just
    // disabled.
    btnChoose->setVisible(controller.Show_Test != 0);
    btnNewYear->setEnabled(controller.canNewYear());
    btnUpdate->setEnabled(controller.canRefresh());
    btnYearHelp->setEnabled(true);
    // Off while editing, where the editor has its own cancel button and Esc closes the editor
    // first.
    btnExit->setEnabled(!controller.editorOpen());
}

// The way back from the widgets to the controller. It checks nothing: the values are judged by the
// controller on leaving a field or on saving.
void Tforosh1Form::gather()
{
    CompanyRow &row = controller.editor;
    // toInt() gives 0 for an empty text and for one that is no number, and 0 is what the
    // controller takes as no code. " 12 " is trimmed and gives 12.
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString text = it.value()->text().trimmed();
        if (QString *target = textOf(row, it.key()))
            *target = text;
        else if (int *code = codeOf(row, it.key()))
            *code = text.toInt();
    }
    // The mask's blanks read as an empty date.
    for (Field f : {Field::StartDate, Field::EndDate})
        if (CompanyRegister::blankDate(*textOf(row, f)))
            textOf(row, f)->clear();
    // In the modes where the box is hidden false is written, so a tick left from an earlier edit
    // cannot reach a new company.
    row.readOnly = readOnly->isVisible() && readOnly->isChecked();
    // These two codes are members of the controller, not of the row, so the loop above passes them
    // over.
    controller.tradeInPerson = field(Field::TradeInPerson)->text().trimmed().toInt();
    controller.projectPerson = field(Field::ProjectPerson)->text().trimmed().toInt();
}

void Tforosh1Form::focusOn(Field f)
{
    if (QLineEdit *e = field(f)) {
        // The page comes first, since a field on a page that is not showing cannot take the
        // cursor. The text is then selected, so typing replaces the refused value.
        pages->setCurrentIndex(1);
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    }
}

void Tforosh1Form::leaving(Field f)
{
    // A message box, or the cursor sent back, must not start the check of another field.
    if (checking_ || !controller.editorOpen())
        return;
    // No return may come between here and the reset below, or no field would be checked again
    // while the window lives.
    checking_ = true;
    // The checks look at the controller's values and not at the widgets; without this they would
    // judge the text from before the typing.
    gather();
    switch (f) {
    // The results of these calls are not needed: on a refusal the controller has already told the
    // user, emitted the changes and asked for the cursor.
    case Field::StartDate: case Field::EndDate: controller.dateExit(f); break;
    case Field::Province: controller.provinceExit(); break;
    case Field::City: controller.cityExit(); break;
    case Field::TradeInPerson: controller.tradeInExit(); break;
    case Field::ProjectPerson: controller.projectExit(); break;
    default: break;
    }
    checking_ = false;
}

void Tforosh1Form::pickPlace(Field f)
{
    const bool province = f == Field::Province;
    const PickedRow row = Pickers::choose(
        {.kind = PickKind::Classification,
         .options = {{QStringLiteral("tab"), province ? 51 : 2},
                     {QStringLiteral("caption"), province ? QStringLiteral("طبقه بندي استان ها ") : QStringLiteral("طبقه بندي شهر ها")}},
         .parent = this});
    if (!row.chosen)
        return;
    // As if typed: the code in the field, then the field's own check on leaving it.
    field(f)->setText(row.code);
    // The name shown thus comes from the controller's own lookup and not from the picked row.
    leaving(f);
}

void Tforosh1Form::pickLogo()
{
    const std::optional<QString> file = ChoosePictureFile(this);
    if (!file)
        return;
    gather();
    // A file that does not read as a picture leaves no logo.
    controller.editor.arm = QPixmap(*file).isNull() ? QString() : *file;
    // The row holds just the file's path so far. The controller copies the picture into its own
    // folder after a successful save, so cancelling leaves no copy behind.
    showLogo(logo, controller.editor.arm);
}
