/*
 * Builds the window that edits one goods record: its fields, prices, opening stock, barcodes,
 * picture and identifiers. Its working cycle is gather(), which copies the widgets into the
 * controller c, then a method of c, then refresh(), which copies c back into the widgets. The flag
 * refreshing_ is set while the code itself fills widgets, and the handlers return early on it, so
 * a redraw is not taken for typing. Barcodes and identifiers have smaller refreshes of their own,
 * which refresh() also calls. done() closes the record and schedules both c and the window for
 * deletion.
 */
#include "goods/TnkalaForm.h"
#include "core/ui/Pickers.h"
#include "core/db/CodeLookups.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/GridSort.h"
#include "core/ui/GridSortItem.h"
#include "core/values/NumberText.h"
#include "core/ui/ModalHook.h"
#include "core/ui/PictureDialog.h"
#include "core/ui/WaitingForms.h"
#include "goods/TvahedForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QPixmap>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Control name, caption, page.
struct NkalaEditSpec {
    const char *control;
    const char *caption;
    int page;
};
// The constructor makes one edit for each entry, in this order. The control name becomes the
// object name, the key in edits and the key fieldOf() looks up, so a new entry needs a member
// there too; without one, gather() and refresh() pass over it.
const NkalaEditSpec kNkalaEdits[] = {
    {"Edit4", "كد كالا", 0}, {"name", "نام كالا", 0}, {"Edit3", "نام اختصاري", 0},
    {"cod_v1", "واحد كالا", 0}, {"hadeaghalmogodi", "حداقل موجودي", 0}, {"saghf", "حداکثر موجودي", 0},
    {"gey", "قيمت فروش سطح 1", 0}, {"Edit1", "قيمت فروش سطح 2", 0}, {"edtgey3", "قيمت فروش سطح 3", 0},
    {"edtgey4", "قيمت فروش سطح 4", 0}, {"edtgey5", "قيمت فروش سطح 5", 0}, {"geyk", "آخرين قيمت خريد جزئي", 0},
    {"Edit2", "آخرين قيمت خريد كلي", 0}, {"geya", "قيمت اول دوره", 0}, {"dk", "درصد تخفيف خريد", 0},
    {"df", "درصد تخفيف فروش ", 0},
    {"edit5", "محل كالا", 1}, {"vazn", "وزن کالا", 1}, {"mt", "مدت تسويه", 1}, {"dv", "درصد ويزيتور", 1},
    {"edtTozih", "شرح", 1}, {"Kala_EDT", "کالاي مشابه", 1}, {"amper_edt", "کالاي داغي", 1},
    {"bar_edt", "صاحب بار", 1}, {"rang_edt", "رنگ", 1}, {"Score_edt", "امتياز کالا", 1},
    {"E_Mojudi_Amani", "موجودي اماني", 1},
};
// The code edits whose name shows in a label below them, with the label's field.
const std::pair<const char *, QString Tnkala::*> kNkalaNamed[] = {
    {"Kala_EDT", &Tnkala::Kala_LBL}, {"amper_edt", &Tnkala::amper_lbl}, {"bar_edt", &Tnkala::bar_pnl},
    {"rang_edt", &Tnkala::rang_cap}};
// These edits go into the prices column and have their text reformatted by Tnkala::formatPrice()
// at each keystroke. The two discounts dk and df share the column but not the formatting.
const QStringList kNkalaPrices{QStringLiteral("gey"), QStringLiteral("Edit1"), QStringLiteral("edtgey3"), QStringLiteral("edtgey4"),
                          QStringLiteral("edtgey5"), QStringLiteral("geyk"), QStringLiteral("Edit2"), QStringLiteral("geya")};
}

namespace {
// The detail grid's editors take only what the column's field kind allows.
class NkalaDetailDelegate : public QStyledItemDelegate {
public:
    NkalaDetailDelegate(const Tnkala &record, QObject *parent) : QStyledItemDelegate(parent), record_(record) {}
    // An nvarchar column gets a plain edit, a float column digits and the point, and the other
    // kinds digits alone.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        // The record has five detail fields, 0 to 4; the clamp keeps an odd column number from
        // reading outside them.
        const QString kind = record_.detailFields[std::clamp(index.column(), 0, 4)].kind;
        if (kind != QLatin1String("nvarchar"))
            editor->setValidator(new QRegularExpressionValidator(
                QRegularExpression(kind == QLatin1String("float") ? QStringLiteral("[0-9.]*") : QStringLiteral("[0-9]*")),
                editor));
        return editor;
    }

private:
    // A reference, so the kind is looked up each time an editor opens and follows changes in the
    // record.
    const Tnkala &record_;
};
}

namespace {
// The identifier grid's editors: "+" is never typed into a text identifier, and one that takes
// digits only takes nothing else.
class NkalaIdentifierDelegate : public QStyledItemDelegate {
public:
    // columns is kept by reference, so it must be a list that outlives the delegate. The window
    // passes its own identifierColumns, which refreshIdentifiers() rewrites in place, and the
    // delegate sees the new columns without being told.
    NkalaIdentifierDelegate(const Tnkala &record, const QStringList &columns, QObject *parent)
        : QStyledItemDelegate(parent), record_(record), columns_(columns) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        // Grid column 0 is the quantity, so grid column 2 is columns_[1]. For the quantity the
        // index is -1, for which value() gives a default string where operator[] would be out of
        // range.
        const QString column = columns_.value(index.column() - 1);
        // Date identifiers get no validator here; their editor takes the text as typed.
        for (const Tnkala::IdentifierBox &b : record_.identifierBoxes)
            if (!b.isDate() && b.column() == column)
                editor->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(b.digitsOnly ? QStringLiteral("[0-9]*") : QStringLiteral("[^+]*")), editor));
        return editor;
    }

private:
    const Tnkala &record_;
    const QStringList &columns_;
};
}

// Finds the text member of c behind an edit's name, which lets gather() and refresh() copy all the
// edits in one loop. The result is null for an unknown name, so callers test it before use.
QString *TnkalaForm::fieldOf(const QString &n)
{
    // The static table holds pointers to members and not addresses, so one table serves every
    // window; the last line applies the member to this window's c.
    static const QMap<QString, QString Tnkala::*> members{
        {QStringLiteral("Edit4"), &Tnkala::Edit4}, {QStringLiteral("name"), &Tnkala::name},
        {QStringLiteral("Edit3"), &Tnkala::Edit3}, {QStringLiteral("cod_v1"), &Tnkala::cod_v1},
        {QStringLiteral("hadeaghalmogodi"), &Tnkala::hadeaghalmogodi}, {QStringLiteral("saghf"), &Tnkala::saghf},
        {QStringLiteral("gey"), &Tnkala::gey}, {QStringLiteral("Edit1"), &Tnkala::Edit1},
        {QStringLiteral("edtgey3"), &Tnkala::edtgey3}, {QStringLiteral("edtgey4"), &Tnkala::edtgey4},
        {QStringLiteral("edtgey5"), &Tnkala::edtgey5}, {QStringLiteral("geyk"), &Tnkala::geyk},
        {QStringLiteral("Edit2"), &Tnkala::Edit2}, {QStringLiteral("geya"), &Tnkala::geya},
        {QStringLiteral("dk"), &Tnkala::dk}, {QStringLiteral("df"), &Tnkala::df}, {QStringLiteral("edit5"), &Tnkala::edit5},
        {QStringLiteral("vazn"), &Tnkala::vazn}, {QStringLiteral("mt"), &Tnkala::mt}, {QStringLiteral("dv"), &Tnkala::dv},
        {QStringLiteral("edtTozih"), &Tnkala::edtTozih}, {QStringLiteral("Kala_EDT"), &Tnkala::Kala_EDT},
        {QStringLiteral("amper_edt"), &Tnkala::amper_edt}, {QStringLiteral("bar_edt"), &Tnkala::bar_edt},
        {QStringLiteral("rang_edt"), &Tnkala::rang_edt},
        {QStringLiteral("Score_edt"), &Tnkala::Score_edt},
        {QStringLiteral("E_Mojudi_Amani"), &Tnkala::E_Mojudi_Amani}};
    auto it = members.constFind(n);
    return it == members.constEnd() ? nullptr : &(c.*(*it));
}

// Creates all the widgets and connections and ends with refresh(). That call touches nearly every
// widget, so new ones must be created above it.
TnkalaForm::TnkalaForm(Tnkala &controller, QWidget *parent) : GoodsFormBase(parent), c(controller)
{
    setWindowTitle(QStringLiteral("اطلاعات كالا"));
    resize(1320, 680);
    setLayoutDirection(Qt::RightToLeft);
    auto *top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    QWidget *pages[2] = {new QWidget, new QWidget};
    // The first page in three columns so that it fits a 1366x768 screen: the goods and its boxes,
    // its prices, and its opening stock and barcodes.
    auto *columns = new QHBoxLayout(pages[0]);
    // The first form has no page as its parent because it is nested in goodsColumn; the second one
    // is itself the layout of page 1. refresh() depends on the latter when it hides rows.
    QFormLayout *forms[2] = {new QFormLayout, new QFormLayout(pages[1])};
    auto *prices = new QFormLayout;
    auto *goodsColumn = new QVBoxLayout;
    auto *gridsColumn = new QVBoxLayout;
    goodsColumn->addLayout(forms[0]);
    columns->addLayout(goodsColumn, 1);
    columns->addLayout(prices, 1);
    columns->addLayout(gridsColumn, 1);
    // Page 1 entries go to the second form. On page 0 the prices and discounts go to the middle
    // column and the rest under the goods group: gey lands in prices, Edit4 in forms[0].
    const auto formOf = [&](const NkalaEditSpec &field) {
        static const QStringList priceEdits = kNkalaPrices + QStringList{QStringLiteral("dk"), QStringLiteral("df")};
        return field.page == 1 ? forms[1] : priceEdits.contains(QLatin1String(field.control)) ? prices : forms[0];
    };
    PageControl1->addTab(pages[0], QStringLiteral("اطلاعات کالا"));
    PageControl1->addTab(pages[1], QStringLiteral("اطلاعات جزئي کالا"));
    DbedtGkala = new QComboBox;
    fillGroupList();
    Gkala_btn = new QPushButton(QStringLiteral("..."));
    Gkala_btn->setObjectName(QStringLiteral("Gkala_btn"));
    Gkala_btn->setAutoDefault(false);
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(DbedtGkala, 1);
    groupRow->addWidget(Gkala_btn);
    forms[0]->addRow(QStringLiteral("گروه كالا"), groupRow);
    connect(Gkala_btn, &QPushButton::clicked, this, &TnkalaForm::Gkala_btnClick);
    bindWidgetKey(DbedtGkala, Qt::Key_Plus, [this] { Gkala_btnClick(); });
    codk = new QLabel;
    forms[0]->addRow(QString(), codk);
    // Created before the loop, which places it directly under the cod_v1 edit.
    Label1 = new QLabel;
    for (const NkalaEditSpec &s : kNkalaEdits) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(s.control));
        e->setStyleSheet(QStringLiteral("QLineEdit:focus { background: rgb(255, 255, 167); }"));
        // Keyed by control name, so the code below and the two copying loops can reach an edit
        // without a member for each.
        edits.insert(e->objectName(), e);
        formOf(s)->addRow(QString::fromUtf8(s.caption), e);
        if (e->objectName() == QLatin1String("cod_v1"))
            forms[0]->addRow(QString(), Label1);
        for (const auto &[edit, field] : kNkalaNamed)
            if (e->objectName() == QLatin1String(edit)) {
                auto *l = new QLabel;
                // The label is stored with the member of c that holds its text, so refresh() can
                // fill all the name labels in one loop.
                namedLabels.insert(e, {l, field});
                formOf(s)->addRow(QString(), l);
            }
        // The side panels' choosers beside their edits.
        for (const auto &[edit, button, caption] : {std::tuple{"bar_edt", &bar_btn, "انتخاب صاحب بار"},
                                                    std::tuple{"rang_edt", &rang_btn, "انتخاب رنگ"},
                                                    std::tuple{"Kala_EDT", &Kala_BTN, "انتخاب کالاي مشابه"},
                                                    std::tuple{"amper_edt", &amper_btn, "انتخاب کالاي داغي"}})
            if (e->objectName() == QLatin1String(edit)) {
                *button = new QPushButton(QStringLiteral("..."));
                (*button)->setObjectName(QString::fromLatin1(edit).replace(QStringLiteral("_edt"), QStringLiteral("_btn"))
                                             .replace(QStringLiteral("_EDT"), QStringLiteral("_BTN")));
                (*button)->setToolTip(QString::fromUtf8(caption));
                (*button)->setAutoDefault(false);
                formOf(s)->addRow(QString(), *button);
            }
        // Runs when a field is left or Enter is pressed in it: the values go to c, the field's own
        // Exit method of c runs if it has one, and the results are drawn. Fields not named in the
        // chain are just gathered and redrawn.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // refresh() moves the focus itself, and the edit that loses it then emits this signal;
            // without the test the two would call each other.
            if (refreshing_)
                return;
            // The Exit methods work on c's members, so the typed text must be there first. It also
            // protects the other fields, which refresh() would otherwise set back to c's older
            // values.
            gather();
            // A field the person leaves ends the request the record opened with (its code, its
            // name): only what leaving this field asks for moves the keys, or Tab out of the code
            // would call them back to it.
            c.focus = NkalaFocus::None;
            const QString n = e->objectName();
            if (n == QLatin1String("cod_v1")) c.cod_v1Exit();
            else if (n == QLatin1String("geyk")) c.geykExit();
            else if (n == QLatin1String("geya")) c.geyaExit();
            else if (n == QLatin1String("dv")) c.dvExit();
            else if (n == QLatin1String("df")) c.dfExit();
            else if (n == QLatin1String("dk")) c.dkExit();
            else if (n == QLatin1String("Kala_EDT")) c.Kala_EDTExit();
            else if (n == QLatin1String("amper_edt")) c.amper_edtExit();
            else if (n == QLatin1String("bar_edt")) c.bar_edtExit();
            else if (n == QLatin1String("rang_edt")) c.rang_edtExit();
            refresh();
        });
        // setText() does not emit textEdited, so rewriting the text inside this handler does not
        // call it again.
        if (kNkalaPrices.contains(e->objectName()))
            connect(e, &QLineEdit::textEdited, this, [e] { e->setText(Tnkala::formatPrice(e->text())); });
    }
    // Nine digits stay below 2147483647, the top of a 32-bit int; a tenth could pass it.
    edits[QStringLiteral("Edit4")]->setMaxLength(9);
    // The consignment stock is a whole number.
    edits[QStringLiteral("E_Mojudi_Amani")]->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edits[QStringLiteral("E_Mojudi_Amani")]));
    // The consignment owner from the persons picker ("+" in its edit, or its button).
    const auto pickOwner = [this] {
        PickRequest request;
        request.kind = PickKind::Person;
        request.callerCode = 11111;
        request.parent = this;
        const PickedRow picked = Pickers::choose(request);
        // A cancelled picker changes nothing, neither in c nor on screen.
        if (!picked.chosen)
            return;
        // gather() has to precede the assignment, or it would overwrite the picked code with the
        // old text of the edit. bar_edtExit() then treats the code as if it had been typed and
        // left.
        gather();
        c.bar_edt = picked.code;
        c.bar_edtExit();
        refresh();
        // Set after refresh(), which may move the focus to a field c asks for.
        edits[QStringLiteral("bar_edt")]->setFocus();
    };
    bindWidgetKey(edits[QStringLiteral("bar_edt")], Qt::Key_Plus, pickOwner);
    connect(bar_btn, &QPushButton::clicked, this, pickOwner);
    // Colour, similar and scrap goods come from their lists, once those forms are registered.
    connect(rang_btn, &QPushButton::clicked, this, [this] {
        gather();
        c.rang_btnClick();
        refresh();
        edits[QStringLiteral("rang_edt")]->setFocus();
    });
    // One handler serves both buttons; the flag tells goodsReportPick() which goods is wanted and
    // selects the edit that gets the focus back.
    for (auto [button, similar] : {std::pair{Kala_BTN, true}, std::pair{amper_btn, false}})
        connect(button, &QPushButton::clicked, this, [this, similar] {
            gather();
            c.goodsReportPick(similar);
            refresh();
            edits[similar ? QStringLiteral("Kala_EDT") : QStringLiteral("amper_edt")]->setFocus();
        });
    edits[QStringLiteral("name")]->setMaxLength(150);
    // Apostrophes are removed as they are typed or pasted, so A'B becomes AB. setText() does not
    // emit textEdited, so the handler does not run again.
    connect(edits[QStringLiteral("name")], &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.contains(QLatin1Char('\'')))
            edits[QStringLiteral("name")]->setText(QString(t).remove(QLatin1Char('\'')));
    });
    chActiveKala = new QCheckBox(QStringLiteral("کالای فعال"));
    chser = new QCheckBox(QStringLiteral("كالا سريال دار"));
    chIsMotorKala = new QCheckBox(QStringLiteral("كالا موتور"));
    Maliat_CHX = new QCheckBox(QStringLiteral("اضافات/عوارض(مالیات و...)"));
    ch_isShenasekala = new QCheckBox(QStringLiteral("کالای شناسه دار"));
    ch_isShenasekala->setObjectName(QStringLiteral("ch_isShenasekala"));
    auto *boxes = new QGridLayout;
    goodsColumn->addLayout(boxes);
    goodsColumn->addStretch();
    // Two boxes to a row: place 3 is row 1, column 1. After the five boxes place is 5, which puts
    // btnserial at row 2, column 1, beside the last box.
    int place = 0;
    for (QCheckBox *b : {chActiveKala, chser, chIsMotorKala, Maliat_CHX, ch_isShenasekala}) {
        boxes->addWidget(b, place / 2, place % 2);
        ++place;
        // Slots run in the order they were connected, so this gather() has already updated c when
        // the more specific toggled handlers below run.
        connect(b, &QCheckBox::toggled, this, [this] { if (!refreshing_) gather(); });
    }
    // Unticking a saved serial item is refused while its serials are used or in stock.
    connect(chser, &QCheckBox::toggled, this, [this](bool on) {
        if (refreshing_)
            return;
        // The gather() connected above has already put false into c.chser, so a refusal must
        // restore both the box and the member.
        if (!on && !c.chserMouseDown()) {
            // Ticking the box again would emit toggled and enter this handler a second time; the
            // blocker prevents that.
            const QSignalBlocker block(chser);
            chser->setChecked(true);
            c.chser = true;
            return;
        }
        c.chserClick();
        // The smaller refresh is enough here: it sets the serial button and the identifier boxes
        // from c.
        refreshIdentifiers();
    });
    btnserial = new QPushButton(QStringLiteral("سريال"));
    btnserial->setObjectName(QStringLiteral("btnserial"));
    btnserial->setAutoDefault(false);
    boxes->addWidget(btnserial, place / 2, place % 2);
    connect(btnserial, &QPushButton::clicked, this, [this] {
        gather();
        c.btnserialClick();
    });
    connect(chIsMotorKala, &QCheckBox::toggled, this, [this] { if (!refreshing_) c.chIsMotorKalaClick(); });
    connect(ch_isShenasekala, &QCheckBox::toggled, this, [this](bool on) {
        if (refreshing_)
            return;
        // gather() does not copy this box, so its new state is passed to c as an argument.
        c.ch_isShenasekalaClick(on);
        refresh();
    });
    tbShenaseKala = new QWidget;
    tbShenaseKala->setObjectName(QStringLiteral("tbShenaseKala"));
    auto *identifierPage = new QVBoxLayout(tbShenaseKala);
    pnlCheckBoxShenaseList = new QWidget;
    pnlCheckBoxShenaseList->setObjectName(QStringLiteral("pnlCheckBoxShenaseList"));
    // The empty grid is attached to the panel now; refreshIdentifiers() fetches it back with
    // layout() and fills it with boxes.
    new QGridLayout(pnlCheckBoxShenaseList);
    dbgListShenase = new QTableWidget(0, 1);
    dbgListShenase->setObjectName(QStringLiteral("dbgListShenase"));
    dbgListShenase->horizontalHeader()->setStretchLastSection(true);
    // The delegate keeps references to c and identifierColumns, so it follows each rebuild of the
    // columns.
    dbgListShenase->setItemDelegate(new NkalaIdentifierDelegate(c, identifierColumns, dbgListShenase));
    identifierPage->addWidget(pnlCheckBoxShenaseList);
    identifierPage->addWidget(dbgListShenase, 1);
    PageControl1->addTab(tbShenaseKala, QStringLiteral("شناسه های کالا"));
    // A hidden tab keeps its number, so index 2 means this page throughout, whether it is shown or
    // not.
    PageControl1->setTabVisible(2, false);
    connect(dbgListShenase, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!refreshing_)
            postIdentifierCell(row, column);
    });
    // The page the person turns to is kept in c.page, because refresh() sets the tab from it and
    // would otherwise jump back. Turning to page 2 also gathers first, so the identifier grid is
    // drawn from the opening stock as it is now typed.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (!refreshing_)
            c.page = index;
        if (!refreshing_ && index == 2) {
            gather();
            refreshIdentifiers();
        }
    });
    // Column 0 is the quantity, 1 the warehouse code and 2 its name; gather(), refresh() and
    // showWarehouseName() depend on this order.
    DBGridEh1 = new QTableWidget(0, 3);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("موجودي اول دوره"), QStringLiteral("کد انبار"), QStringLiteral("نام انبار")});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    // A few warehouse rows in view, not one.
    DBGridEh1->setMinimumHeight(DBGridEh1->horizontalHeader()->sizeHint().height() + 4 * DBGridEh1->verticalHeader()->defaultSectionSize());
    gridsColumn->addWidget(DBGridEh1, 1);
    // A typed warehouse code shows its name at once, and a typed last row gets a new one below it.
    connect(DBGridEh1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (refreshing_)
            return;
        // showWarehouseName() sets a cell itself, which would emit cellChanged again; the flag
        // stops that inner call.
        refreshing_ = true;
        if (column == 1)
            showWarehouseName(row);
        const QTableWidgetItem *typed = DBGridEh1->item(row, column);
        // Blank or erased text adds no row, so only real input in the last row makes the grid
        // grow.
        if (row == DBGridEh1->rowCount() - 1 && typed && !typed->text().trimmed().isEmpty())
            DBGridEh1->insertRow(DBGridEh1->rowCount());
        refreshing_ = false;
        gather();
    });
    bindWidgetKey(DBGridEh1, Qt::Key_Delete, [this] {
        // The grid is gathered first so that c decides on the rows as they are now typed, and
        // refresh() then draws what c.mogoodi holds afterwards.
        gather();
        c.TMPMogood_QURBeforeDelete(DBGridEh1->currentRow());
        refresh();
    });
    // The identifier grid follows the opening row's warehouse.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row) {
        // row is -1 when the grid has no current cell; c.gridRow then keeps its last value.
        if (refreshing_ || row < 0)
            return;
        c.gridRow = row;
        refreshIdentifiers();
    });
    auto *barcodeRow = new QHBoxLayout;
    barCod = new QLineEdit;
    barCod->setObjectName(QStringLiteral("barCod"));
    BarcodeCode = new QLineEdit;
    BarcodeCode->setObjectName(QStringLiteral("BarcodeCode"));
    BarcodeCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), BarcodeCode));
    for (QLineEdit *e : {barCod, BarcodeCode})
        e->setStyleSheet(QStringLiteral("QLineEdit:focus { background: rgb(255, 255, 167); }"));
    n_dar = new QLabel;
    n_dar->setObjectName(QStringLiteral("n_dar"));
    Sp_Save = new QPushButton(QStringLiteral("اضافه"));
    Sp_Save->setObjectName(QStringLiteral("Sp_Save"));
    Sp_Del = new QPushButton(QStringLiteral("حذف"));
    Sp_Del->setObjectName(QStringLiteral("Sp_Del"));
    for (QPushButton *b : {Sp_Save, Sp_Del})
        b->setAutoDefault(false);
    barcodeRow->addWidget(new QLabel(QStringLiteral("بارکد")));
    barcodeRow->addWidget(barCod, 2);
    barcodeRow->addWidget(new QLabel(QStringLiteral("کد شخص")));
    barcodeRow->addWidget(BarcodeCode, 1);
    l_n = new QPushButton(QStringLiteral("..."));
    l_n->setObjectName(QStringLiteral("l_n"));
    l_n->setToolTip(QStringLiteral("انتخاب شخص خريدار از ليست اشخاص"));
    l_n->setAutoDefault(false);
    barcodeRow->addWidget(l_n);
    barcodeRow->addWidget(n_dar, 2);
    barcodeRow->addWidget(Sp_Save);
    barcodeRow->addWidget(Sp_Del);
    gridsColumn->addLayout(barcodeRow);
    // The person of a barcode from the persons picker: its button or "+" (caller 887), or "k"
    // typed in the code, which starts the search with it.
    const auto pickBarcodePerson = [this](const QString &typed) {
        // The request has two forms: with nothing typed it carries the caller code, with typed
        // text the caller code is 0 and the text is the search.
        PickRequest request;
        request.kind = PickKind::Person;
        request.callerCode = typed.isEmpty() ? 887 : 0;
        request.search = typed;
        request.parent = this;
        BarcodeCode->setFocus();
        const PickedRow picked = Pickers::choose(request);
        if (!picked.chosen)
            return;
        // gather() does not read the barcode edits, so the picked code is put into c by hand.
        // BarcodeCodeExit() then runs as when the field is left, and refreshBarcodes() shows the
        // outcome.
        gather();
        c.BarcodeCode = picked.code;
        c.BarcodeCodeExit();
        refreshBarcodes();
        Sp_Save->setFocus();
    };
    connect(l_n, &QPushButton::clicked, this, [pickBarcodePerson] { pickBarcodePerson(QString()); });
    bindWidgetKey(BarcodeCode, Qt::Key_Plus, [pickBarcodePerson] { pickBarcodePerson(QString()); });
    // The validator admits digits alone, so the K key has no other use in this edit.
    bindWidgetKey(BarcodeCode, Qt::Key_K, [pickBarcodePerson] { pickBarcodePerson(QStringLiteral("k")); });
    btnbarcode = new QPushButton(QStringLiteral("ثبت در چاپ بارکد"));
    btnbarcode->setObjectName(QStringLiteral("btnbarcode"));
    btnbarcode->setAutoDefault(false);
    gridsColumn->addWidget(btnbarcode);
    connect(btnbarcode, &QPushButton::clicked, this, [this] { c.btnbarcodeClick(); });
    DBG_BArCod = new QTableWidget(0, 2);
    DBG_BArCod->setObjectName(QStringLiteral("DBG_BArCod"));
    DBG_BArCod->setHorizontalHeaderLabels({QStringLiteral("بارکد"), QStringLiteral("کد شخص")});
    DBG_BArCod->horizontalHeader()->setStretchLastSection(true);
    DBG_BArCod->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_BArCod->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The person may sort this grid, so a row number on screen need not match the place in
    // c.barcodeRows(); ownerRow() translates it where a row is deleted.
    sortByTitles(*DBG_BArCod);
    DBG_BArCod->setMaximumHeight(120);
    gridsColumn->addWidget(DBG_BArCod, 1);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    // The size is fixed because showPicture() scales the picture to it.
    Image1->setFixedSize(160, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    SpeedButton1 = new QPushButton(QStringLiteral("انتخاب"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("حذف"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    auto *pictureButtons = new QHBoxLayout;
    for (QPushButton *b : {SpeedButton1, SpeedButton2}) {
        b->setAutoDefault(false);
        pictureButtons->addWidget(b);
    }
    // Five columns for the five entries of c.detailFields, and one row to begin typing in.
    detail_dbg = new QTableWidget(1, 5);
    detail_dbg->setObjectName(QStringLiteral("detail_dbg"));
    detail_dbg->setItemDelegate(new NkalaDetailDelegate(c, detail_dbg));
    detail_dbg->setMinimumHeight(120);
    forms[1]->addRow(QStringLiteral("اطلاعات تکميلي"), detail_dbg);
    // A new line below the last one as soon as it is typed into.
    connect(detail_dbg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Each line typed into the last row adds the next one. The blank rows this leaves are
        // dropped by gather().
        if (!refreshing_ && item->row() == detail_dbg->rowCount() - 1 && !item->text().isEmpty())
            detail_dbg->insertRow(detail_dbg->rowCount());
    });
    forms[1]->addRow(QStringLiteral("عکس کالا"), Image1);
    forms[1]->addRow(pictureButtons);
    connect(SpeedButton1, &QPushButton::clicked, this, &TnkalaForm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { Image1->clear(); });
    connect(Sp_Save, &QPushButton::clicked, this, &TnkalaForm::addBarcode);
    connect(Sp_Del, &QPushButton::clicked, this, [this] {
        // The current row is translated from its sorted place on screen to its place in the list
        // before c is called.
        c.Sp_DelClick(ownerRow(*DBG_BArCod, DBG_BArCod->currentRow()));
        refreshBarcodes();
    });
    // Enter on an empty barcode moves on to the next field; with text it adds the barcode, which
    // suits entering several in a row.
    bindEnter(barCod, [this] {
        if (barCod->text().trimmed().isEmpty())
            focusNextChild();
        else
            addBarcode();
    });
    // The person's code takes this route and not the one of the edits map, since it belongs to the
    // barcode entry and gather() does not read it.
    connect(BarcodeCode, &QLineEdit::editingFinished, this, [this] {
        if (refreshing_)
            return;
        c.BarcodeCode = BarcodeCode->text();
        c.BarcodeCodeExit();
        refreshBarcodes();
    });
    mogf = new QLabel;
    mogn = new QLabel;
    prices->addRow(QStringLiteral("موجودي اول دوره"), mogf);
    prices->addRow(QStringLiteral("موجودي فعلي"), mogn);
    top->addWidget(PageControl1);
    auto *bar = new QHBoxLayout;
    BitBtn6 = new QPushButton(QStringLiteral("ثبت  F2"));
    BitBtn7 = new QPushButton(QStringLiteral("انصراف  Esc"));
    bar->addWidget(BitBtn6);
    bar->addWidget(BitBtn7);
    top->addLayout(bar);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { gather(); c.BitBtn6Click(); });
    // Cancel does not gather, so text still in a field is not copied to c on the way out.
    connect(BitBtn7, &QPushButton::clicked, this, [this] { c.BitBtn7Click(); });
    connect(&c, &Tnkala::changed, this, &TnkalaForm::refresh);
    // "+" in the base unit opens the units form as its picker (caller code 2).
    bindWidgetKey(edits[QStringLiteral("cod_v1")], Qt::Key_Plus, [this] { pickBaseUnit(); });
    bindKey(Qt::Key_F2, [this] {
        gather();
        c.BitBtn6Click();
    });
    // done() is reached both from here and from a rejected dialog, so the closing work lives there
    // and not in this handler.
    connect(&c, &Tnkala::closeRequested, this, [this] { done(QDialog::Accepted); });
    refresh();
}

// Opens the units window over this one and waits for it. A choice arrives through onChosen while
// that window is open; with no choice c is not told anything.
void TnkalaForm::pickBaseUnit()
{
    // Needed because of the refresh() at the end, which would otherwise undo what was typed since
    // the last gather().
    gather();
    auto *units = new Tvahed;
    vahed = units;
    units->vahed_show_test = 2;
    units->onChosen = [this](int code, const QString &unit) { c.unitChosen(2, code, unit); };
    {
        // The inner block ends the view's life before units is deleted; the view refers to units
        // and must not outlast it.
        TvahedForm view(*units);
        // This window takes no input while the units window runs and is enabled again before the
        // focus is set below.
        setEnabled(false);
        runModal(view);
        setEnabled(true);
    }
    delete units;
    refresh();
    edits[QStringLiteral("cod_v1")]->setFocus();
}

void TnkalaForm::SpeedButton1Click()
{
    // An empty optional means no file was chosen, and the present picture stays.
    const std::optional<QString> chosen = ChoosePictureFile(this);
    if (!chosen)
        return;
    const QString file = *chosen;
    // A file that is not a picture clears the display and is not kept.
    if (QPixmap(file).isNull()) {
        Image1->clear();
        return;
    }
    // c.Path and shownPath_ end up equal, so the next refresh() does not load the file again.
    c.Path = file;
    showPicture(file);
}

// Shows the file scaled to the label, or clears the label when the path is empty, the file does
// not exist or it cannot be read as a picture.
void TnkalaForm::showPicture(const QString &file)
{
    // Noted even when loading fails, so that refresh() does not try the same file again at each
    // redraw.
    shownPath_ = file;
    const QPixmap picture = !file.isEmpty() && QFileInfo::exists(file) ? QPixmap(file) : QPixmap();
    // The proportions are kept: a 640 by 320 picture becomes 160 by 80 in the 160 by 160 label.
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(picture.scaled(Image1->size(), Qt::KeepAspectRatio));
}

// Shared by the add button and Enter in the barcode edit. The two edits are copied here because
// gather() leaves them out, and c decides whether the barcode is accepted.
void TnkalaForm::addBarcode()
{
    c.barCod = barCod->text();
    c.BarcodeCode = BarcodeCode->text();
    c.Sp_SaveClick();
    // Also writes c's barcode and person back to the edits, so whatever Sp_SaveClick() left in
    // them is what is shown.
    refreshBarcodes();
}

// Redraws the barcode entry and its list without touching the other fields, so it can run on its
// own while they hold text not yet gathered.
void TnkalaForm::refreshBarcodes()
{
    // It is called both alone and from within refresh(). Restoring the earlier value, not false,
    // keeps the outer refresh guarded to its end.
    const bool was = refreshing_;
    refreshing_ = true;
    barCod->setText(c.barCod);
    BarcodeCode->setText(c.BarcodeCode);
    n_dar->setText(c.barcodeOwnerName);
    Sp_Save->setEnabled(c.Sp_SaveEnabled);
    Sp_Del->setEnabled(c.Sp_DelEnabled);
    const QList<Tnkala::BarcodeRow> rows = c.barcodeRows();
    DBG_BArCod->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        DBG_BArCod->setItem(r, 0, new QTableWidgetItem(rows[r].barcode));
        // A person code of 0 means none and shows as blank, while the number itself is still
        // handed to the item.
        DBG_BArCod->setItem(r, 1, new TValueItem(rows[r].person ? QString::number(rows[r].person) : QString(), rows[r].person));
    }
    // Rows are marked while they stand in the order of c.barcodeRows(), and after that the
    // person's sorting is applied again. The other way round, the marks would follow the sorted
    // order.
    markOwnerRows(*DBG_BArCod);
    resortRows(*DBG_BArCod);
    // These two requests are handled here and not in refresh()'s table, because this method also
    // runs without refresh().
    if (c.focus == NkalaFocus::BarCod)
        barCod->setFocus();
    else if (c.focus == NkalaFocus::BarcodeCode)
        BarcodeCode->setFocus();
    refreshing_ = was;
}

// Shows the group's name and keeps its code as item data, which is what gather() reads and
// findData() searches. If the query fails the list stays empty.
void TnkalaForm::fillGroupList()
{
    const QSignalBlocker block(DbedtGkala);
    DbedtGkala->clear();
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT code, name FROM gkala WHERE code > 0 ORDER BY code")))
        while (q.next())
            DbedtGkala->addItem(q.value(1).toString(), q.value(0).toInt());
}

void TnkalaForm::Gkala_btnClick()
{
    // The goods-group tree on the current group; the list is read again for the groups added
    // there and stands on the chosen group (on the current one when none was chosen).
    const int group = DbedtGkala->currentData().toInt();
    const PickedRow picked = Pickers::choose({.kind = PickKind::GoodsGroup,
                                              .options = {{QStringLiteral("unit3visibale"), true},
                                                          {QStringLiteral("gkalaCode"), group}},
                                              .parent = this});
    fillGroupList();
    // Refilling the list lost the selection, so it is set again by code: the chosen group, or the
    // earlier one after a cancel.
    c.gcod = picked.chosen ? picked.code.toInt() : group;
    DbedtGkala->setCurrentIndex(DbedtGkala->findData(c.gcod));
    DbedtGkala->setFocus();
}

// Copies the fields, four of the check boxes and two grids into c. Barcodes, identifiers and the
// ch_isShenasekala box are not read here; their own handlers pass them on.
void TnkalaForm::gather()
{
    for (auto it = edits.constBegin(); it != edits.constEnd(); ++it)
        if (QString *f = fieldOf(it.key()))
            *f = it.value()->text();
    c.gcod = DbedtGkala->currentData().toInt();
    c.chActiveKala = chActiveKala->isChecked();
    c.chser = chser->isChecked();
    c.chIsMotorKala = chIsMotorKala->isChecked();
    c.Maliat_CHX = Maliat_CHX->isChecked();
    // The list is rebuilt from the grid, and rows with all five cells empty are left out. With row
    // 0 filled, row 1 blank and row 2 filled, c gets two rows. This is also how the spare last row
    // is kept out.
    c.detailRows.clear();
    for (int r = 0; r < detail_dbg->rowCount(); ++r) {
        QStringList row;
        bool any = false;
        for (int col = 0; col < 5; ++col) {
            // A cell that was never filled has no item, so the pointer is tested before its text
            // is read.
            row << (detail_dbg->item(r, col) ? detail_dbg->item(r, col)->text() : QString());
            any = any || !row.last().isEmpty();
        }
        if (any)
            c.detailRows << row;
    }
    // With no current row the earlier choice is kept, as the identifier grid depends on it.
    c.gridRow = DBGridEh1->currentRow() >= 0 ? DBGridEh1->currentRow() : c.gridRow;
    c.mogoodi.clear();
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        auto cell = [&](int col) { return DBGridEh1->item(r, col) ? DBGridEh1->item(r, col)->text() : QString(); };
        // A row counts when it has a quantity or a warehouse code. The record takes the code first
        // and the quantity second, the reverse of the grid's columns, and the name in column 2 is
        // ignored since it is looked up.
        if (!cell(0).isEmpty() || !cell(1).isEmpty())
            c.mogoodi.append({cell(1), cell(0)});
    }
}

// Draws the whole record from c. It does not gather, so handlers that change c must gather before
// they call it.
void TnkalaForm::refresh()
{
    refreshing_ = true;
    // Text is set just where it differs: setText() moves the cursor to the end and clears the undo
    // history even when the text is the same.
    for (auto it = edits.constBegin(); it != edits.constEnd(); ++it)
        if (QString *f = fieldOf(it.key()); f && it.value()->text() != *f)
            it.value()->setText(*f);
    edits[QStringLiteral("Edit4")]->setEnabled(c.Edit4Enabled);
    for (auto it = namedLabels.constBegin(); it != namedLabels.constEnd(); ++it)
        it.value().first->setText(c.*(it.value().second));
    // Rows shown by the settings.
    for (const auto &[edit, shown] : {std::pair{"Kala_EDT", c.similarShown}, std::pair{"amper_edt", c.scrapShown},
                                      std::pair{"bar_edt", c.ownerShown}, std::pair{"E_Mojudi_Amani", c.amaniStockShown}}) {
        QLineEdit *e = edits[QLatin1String(edit)];
        // The four edits all lie on page 1, whose layout is itself a form, so the cast succeeds.
        // An edit on page 0 would give null there, as that page's layout is a row of columns.
        if (auto *form = qobject_cast<QFormLayout *>(e->parentWidget() ? e->parentWidget()->layout() : nullptr)) {
            form->setRowVisible(e, shown);
            // The name label has a form row of its own and must be hidden separately.
            // E_Mojudi_Amani has no such label, for which value() gives a null pointer.
            if (QLabel *name = namedLabels.value(e).first)
                form->setRowVisible(name, shown);
        }
    }
    edits[QStringLiteral("geya")]->setEnabled(c.openingEnabled);
    // A group that is not in the list gives index -1, which leaves the box without a selection.
    DbedtGkala->setCurrentIndex(DbedtGkala->findData(c.gcod));
    codk->setText(c.codk);
    Label1->setText(c.Label1);
    mogf->setText(c.mogf);
    mogn->setText(c.mogn);
    chActiveKala->setChecked(c.chActiveKala);
    chser->setChecked(c.chser);
    chIsMotorKala->setChecked(c.chIsMotorKala);
    chIsMotorKala->setEnabled(c.chIsMotorKalaEnabled);
    Maliat_CHX->setChecked(c.Maliat_CHX);
    DBGridEh1->setEnabled(c.openingEnabled);
    // One row more than the stored ones, to type the next in: two warehouses give three rows.
    DBGridEh1->setRowCount(int(c.mogoodi.size()) + 1);
    for (int r = 0; r < c.mogoodi.size(); ++r) {
        DBGridEh1->setItem(r, 0, new QTableWidgetItem(c.mogoodi[r].megv));
        DBGridEh1->setItem(r, 1, new QTableWidgetItem(c.mogoodi[r].codanbar));
        showWarehouseName(r);
    }
    QStringList titles;
    for (int col = 0; col < 5; ++col) {
        titles << c.detailFields[col].caption;
        detail_dbg->setColumnHidden(col, !c.detailFields[col].shown);
    }
    detail_dbg->setHorizontalHeaderLabels(titles);
    // The extra last row is filled with blank items, which also clears whatever an earlier redraw
    // had left in that place.
    detail_dbg->setRowCount(int(c.detailRows.size()) + 1);
    for (int r = 0; r <= c.detailRows.size(); ++r)
        for (int col = 0; col < 5; ++col)
            detail_dbg->setItem(r, col, new QTableWidgetItem(r < c.detailRows.size() ? c.detailRows[r].value(col) : QString()));
    BitBtn6->setEnabled(c.saveEnabled);
    // Must come before the page is set, because it is what makes tab 2 visible.
    refreshIdentifiers();
    // Page 2 is taken only when it is shown. If c.page is 2 while the page is hidden, min(2, 1)
    // falls back to page 1.
    PageControl1->setCurrentIndex(c.page == 2 && c.shenasePageShown ? 2 : std::min(c.page, 1));
    // Links the focus requests that mean one of the edits to its name; the grid, the group and the
    // barcode fields are handled apart.
    const QMap<NkalaFocus, QString> focusEdits{{NkalaFocus::Edit4, QStringLiteral("Edit4")}, {NkalaFocus::Name, QStringLiteral("name")},
                                               {NkalaFocus::BaseUnit, QStringLiteral("cod_v1")}, {NkalaFocus::Geya, QStringLiteral("geya")},
                                               {NkalaFocus::Minimum, QStringLiteral("hadeaghalmogodi")},
                                               {NkalaFocus::SimilarGoods, QStringLiteral("Kala_EDT")},
                                               {NkalaFocus::ScrapGoods, QStringLiteral("amper_edt")},
                                               {NkalaFocus::Owner, QStringLiteral("bar_edt")},
                                               {NkalaFocus::Colour, QStringLiteral("rang_edt")}};
    if (focusEdits.contains(c.focus))
        edits[focusEdits[c.focus]]->setFocus();
    else if (c.focus == NkalaFocus::Grid)
        DBGridEh1->setFocus();
    else if (c.focus == NkalaFocus::Group)
        DbedtGkala->setFocus();
    // Runs before the request is cleared below, since it answers the barcode requests. While the
    // window is hidden, as during the constructor's refresh(), the request is kept for a later
    // one.
    refreshBarcodes();
    // The focus is moved once per request: a later refresh (a field left with Enter) must not
    // pull it back to the field a refused save named.
    if (isVisible())
        c.focus = NkalaFocus::None;
    // Compares paths so that the picture file is not read again at each refresh; a changed path,
    // even to an empty one, reaches showPicture().
    if (c.Path != shownPath_)
        showPicture(c.Path);
    SpeedButton1->setEnabled(c.saveEnabled);
    SpeedButton2->setEnabled(c.saveEnabled);
    refreshing_ = false;
}

// The warehouse's name beside its code in the opening stock's row, computed, not typed.
void TnkalaForm::showWarehouseName(int row)
{
    const QTableWidgetItem *code = DBGridEh1->item(row, 1);
    // toInt() understands Latin digits alone, so Persian ones are converted first: ۱۲ becomes 12.
    // A missing cell or text that is not a number gives 0, which skips the lookup and leaves the
    // name blank.
    const int warehouseCode = code ? numtext::persianDigitsToLatin(code->text()).trimmed().toInt() : 0;
    const auto warehouse = warehouseCode > 0 ? CodeLookups::nameOf(mainConnection(), 4, warehouseCode, false, CurrentUserCode) : std::nullopt;
    auto *name = new QTableWidgetItem(warehouse ? warehouse->name : QString());
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    // setItem() emits cellChanged, so callers must have refreshing_ set, as both the grid's
    // handler and refresh() do.
    DBGridEh1->setItem(row, 2, name);
}

// Draws the identifier boxes and grid, and the states of the buttons tied to them. It reads from c
// alone and can run without a full refresh().
void TnkalaForm::refreshIdentifiers()
{
    // Saved and restored because refresh() calls this with the flag already set and goes on
    // filling widgets afterwards.
    const bool was = refreshing_;
    refreshing_ = true;
    ch_isShenasekala->setChecked(c.ch_isShenasekala);
    ch_isShenasekala->setEnabled(c.ch_isShenasekalaEnabled);
    chser->setEnabled(c.chserEnabled);
    btnserial->setEnabled(c.chser);
    WaitingForms::hold(btnserial, QStringLiteral("Tserialkh"));
    btnbarcode->setVisible(c.btnbarcodeShown);
    // Each button is enabled first and given to WaitingForms::hold() afterwards, so that what
    // hold() does to its state comes last.
    for (QPushButton *b : {rang_btn, Kala_BTN, amper_btn, btnbarcode})
        b->setEnabled(true);
    WaitingForms::hold(rang_btn, Tnkala::kColourForm);
    WaitingForms::hold(Kala_BTN, Tnkala::kGoodsReportForm);
    WaitingForms::hold(amper_btn, Tnkala::kGoodsReportForm);
    WaitingForms::hold(btnbarcode, Tnkala::kLabelForm);
    PageControl1->setTabVisible(2, c.shenasePageShown);
    // One box per identifier kind, five to a row from the right.
    QStringList names;
    for (const Tnkala::IdentifierBox &b : c.identifierBoxes)
        names << b.boxName();
    QStringList shown;
    for (QCheckBox *b : identifierBoxes)
        shown << b->objectName();
    // The boxes are rebuilt only when their names differ. A box's own toggled handler leads here
    // through refresh(), and deleting that box while it is still emitting its signal would crash.
    if (names != shown) {
        qDeleteAll(identifierBoxes);
        identifierBoxes.clear();
        auto *grid = static_cast<QGridLayout *>(pnlCheckBoxShenaseList->layout());
        for (int i = 0; i < c.identifierBoxes.size(); ++i) {
            auto *box = new QCheckBox(c.identifierBoxes[i].caption());
            box->setObjectName(c.identifierBoxes[i].boxName());
            // Five to a row: box 7 goes to row 1, column 2.
            grid->addWidget(box, i / 5, i % 5);
            box->show();
            // The handler keeps the box's position i, which stays right because a changed list of
            // names rebuilds all the boxes.
            connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
                if (refreshing_)
                    return;
                gather();
                // Keeps the identifier page in front when refresh() sets the tab from c.page.
                c.page = 2;
                c.identifierBoxClick(i, on);
                refresh();
            });
            identifierBoxes << box;
        }
    }
    // The names matched or the boxes were just rebuilt, so both lists have the same length and
    // order here.
    for (int i = 0; i < identifierBoxes.size(); ++i) {
        identifierBoxes[i]->setChecked(c.identifierBoxes[i].checked);
        identifierBoxes[i]->setEnabled(c.identifierBoxes[i].enabled);
    }
    // The grid: the quantity, then each checked identifier (and its converted date).
    identifierColumns.clear();
    // titles has the quantity in front and identifierColumns does not, so identifierColumns[i]
    // belongs to grid column i + 1. The same shift is used in the delegate and in
    // postIdentifierCell().
    QStringList titles{QStringLiteral("تعداد اول دوره")};
    for (const Tnkala::IdentifierBox &b : c.identifierBoxes) {
        if (!b.checked)
            continue;
        identifierColumns << b.column();
        titles << b.caption();
        // Such a date takes two columns. One plain identifier and one date with exchange checked
        // give four grid columns: the quantity, the plain one, the date and its converted form.
        if (b.isDate() && b.exchange) {
            identifierColumns << b.shownColumn();
            titles << b.shownCaption();
        }
    }
    dbgListShenase->setColumnCount(int(titles.size()));
    dbgListShenase->setHorizontalHeaderLabels(titles);
    // Holds positions in c.identifierRows, not rows: if it is {2, 5}, grid row 1 shows
    // identifierRows[5]. The grid row number must go through this list.
    const QList<int> rows = c.identifierRowsShown();
    dbgListShenase->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r <= rows.size(); ++r) {
        // The last grid row is past the list and gets a default record, which is the row for a new
        // entry.
        const Tnkala::IdentifierRow row = r < rows.size() ? c.identifierRows[rows[r]] : Tnkala::IdentifierRow{};
        dbgListShenase->setItem(r, 0, new QTableWidgetItem(row.megv));
        for (int col = 0; col < identifierColumns.size(); ++col)
            dbgListShenase->setItem(r, col + 1, new QTableWidgetItem(row.values.value(identifierColumns[col])));
    }
    refreshing_ = was;
}

// Sends one edited row of the identifier grid to c. The whole row is rebuilt from the cells, and
// the name of the edited column goes with it.
void TnkalaForm::postIdentifierCell(int row, int column)
{
    const QList<int> rows = c.identifierRowsShown();
    // -1 stands for a new row, which is what the last grid row is.
    const int index = row < rows.size() ? rows[row] : -1;
    // Starting from a copy of the stored row keeps the values of identifiers that are unchecked
    // and so have no column to read them from.
    Tnkala::IdentifierRow r = index >= 0 ? c.identifierRows[index] : Tnkala::IdentifierRow{};
    r.megv = dbgListShenase->item(row, 0) ? dbgListShenase->item(row, 0)->text() : QString();
    for (int col = 0; col < identifierColumns.size(); ++col)
        r.values[identifierColumns[col]] = dbgListShenase->item(row, col + 1) ? dbgListShenase->item(row, col + 1)->text() : QString();
    const QString edited = column == 0 ? QStringLiteral("megv") : identifierColumns.value(column - 1);
    c.page = 2;
    // A refresh() here would draw c's rows over the unfinished line and lose its cells. In the
    // other cases, a refused change to a stored row among them, the grid is redrawn from c.
    if (!c.adoAvalDoreShanaseBeforePost(index, r, edited) && index < 0 && r.megv.trimmed().isEmpty())
        return;   // a new row without its quantity waits for it
    refresh();
}

// Gets the keys that the focused widget did not use.
void TnkalaForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        gather();
        c.BitBtn6Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // reject() ends in done(), so Escape goes through the same closing steps as the other ways
        // out.
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter walks to the next field, so a record can be filled in without Tab.
        focusNextChild();
        return;
    }
    GoodsFormBase::keyPressEvent(event);
}

// The common end of the window for saving, cancelling and Escape. A window that went through here
// cannot be shown again, as it and c are both about to be deleted.
void TnkalaForm::done(int result)
{
    c.FormClose();
    // The call may come from c's own closeRequested signal, so c must survive until that handler
    // returns; deleteLater() leaves both deletions to the event loop.
    c.deleteLater();
    GoodsFormBase::done(result);
    deleteLater();
}

// Emptying the window here also removes the identifier delegate while the identifierColumns list
// it refers to still exists. Direct children suffice, as each deletes its own.
TnkalaForm::~TnkalaForm()
{
    // The children go while the base form's key tables still stand.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
}
