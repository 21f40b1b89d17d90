/*
 * Builds the transfer note window and keeps its lines grid in step with the controller. The header
 * boxes and buttons are declared once and bound to controller members, while the grid is filled
 * and listened to here. Keys on the grid pass through gridKey to the controller, which alters its
 * lines; after a refresh refreshLines paints them again and puts the table's cursor where the
 * controller's is. ids_ turns a grid row into a line number, and filling_ keeps a repaint from
 * being taken for the user moving about.
 */
#include "stock/documents/TentegalanForm.h"

#include "core/FmainReports.h"
#include "core/db/Globals.h"
#include "core/ui/WaitingForms.h"
#include "core/ui/EditKeys.h"
#include "core/ui/KeyFilter.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QTableWidget>

TentegalanForm::TentegalanForm(Tentegalan &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tentegalan;
    setObjectName(QStringLiteral("entegalan"));
    setWindowTitle(QStringLiteral("ثبت حواله انتقالي"));
    resize(1180, 640);
    DBGridEh1 = new QTableWidget(0, C::ColumnCount, this);
    QStringList titles;
    for (int col = 0; col < C::ColumnCount; ++col)
        titles << c.columnTitle(col);
    DBGridEh1->setHorizontalHeaderLabels(titles);
    DBGridEh1->verticalHeader()->hide();
    // The table never edits its own items: typed characters reach the controller through gridKey,
    // and the next repaint shows what was stored. An editor in the cell would hold text that the
    // controller knows nothing of.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    // Widths that show a line whole in the window.
    const int widths[C::ColumnCount] = {40, 70, 100, 170, 100, 60, 60, 60, 60, 60, 120, 70, 60, 120};
    DBGridEh1->horizontalHeader()->setMinimumSectionSize(30);
    for (int col = 0; col < C::ColumnCount; ++col)
        DBGridEh1->setColumnWidth(col, widths[col]);
    const auto deleteLine = [](C &c) { c.SpeedButton3Click(); };
    build({
        panel("Panel1").at(0, 0),
        label("lblcode", &C::lblcode).caption(QStringLiteral("شماره حواله")).in("Panel1"),
        edit("edit_date", &C::edit_date, 10).caption(QStringLiteral("تاريخ")).beside("lblcode").exit([](C &c) { c.edit_dateExit(); })
            .change(&C::changed),
        edit("Edit6", &C::Edit6, 200).caption(QStringLiteral("توضيحات")).in("Panel1").exit(&C::Edit6Exit).change(&C::changed),
        check("ch_anbar", QStringLiteral("انبار پيش فرض"), &C::ch_anbar).in("Panel1").click(&C::ch_anbarClick),
        check("ch_barcode", QStringLiteral("بارکد"), &C::ch_barcode).beside("ch_anbar").click(&C::changed),
        check("Ch_Tajmi", QStringLiteral("تجميع"), &C::Ch_Tajmi).beside("ch_anbar"),
        edit("anbar1_edt", &C::anbar1_edt, 9).flags(bound::Digits).caption(QStringLiteral("از انبار")).in("Panel1")
            .exit(&C::anbar1_edtExit).pick(&C::anbar1Pick),
        dots("anbar1_btn", &C::anbar1Pick).beside("anbar1_edt").tip(QStringLiteral("انبارهاي تعريف شده")),
        label("anbar1_name", &C::anbar1_name).beside("anbar1_edt"),
        edit("anbar2_edt", &C::anbar2_edt, 9).flags(bound::Digits).caption(QStringLiteral("به انبار")).beside("anbar1_edt")
            .exit(&C::anbar2_edtExit).pick(&C::anbar2Pick),
        dots("anbar2_btn", &C::anbar2Pick).beside("anbar1_edt").tip(QStringLiteral("انبارهاي تعريف شده")),
        label("anbar2_name", &C::anbar2_name).beside("anbar1_edt"),
        button("btn_Add_Exists_in_anbar", QStringLiteral("افزودن کالاهای موجود دار"), &C::btn_Add_Exists_in_anbarClick).beside("anbar1_edt"),
        panel("BaskolV2Panel").at(0, 1),
        label("BaskolV2ShResid", &C::BaskolV2ShResid).caption(QStringLiteral("شماره رسید توزین")).in("BaskolV2Panel"),
        label("BaskolV2Vaznkol", &C::BaskolV2Vaznkol).caption(QStringLiteral("وزن کل")).in("BaskolV2Panel").flags(bound::ValuesRight),
        check("mergProduct", QStringLiteral("توزین ترکیبی"), &C::mergProduct).in("BaskolV2Panel"),
        check("chkKharid", QStringLiteral("از فاکتور خرید"), &C::chkKharid).in("BaskolV2Panel"),
        check("chkForosh", QStringLiteral("از فاکتور فروش"), &C::chkForosh).in("BaskolV2Panel"),
        widget("DBGridEh1", DBGridEh1).at(1, 0, 1, 2).tall(1),
        button("BitBtn2", QStringLiteral("ثبت F2"), &C::BitBtn2Click).key(Qt::Key_F2).bar(),
        button("SpeedButton3", QStringLiteral("حذف سطر F5"), deleteLine).key(Qt::Key_F5).bar(),
        button("SpeedButton1", QStringLiteral("+ انتخاب كالا"), [](C &c) { c.SpeedButton1Click(); }).bar(),
        button("serial_btn", QStringLiteral("سريال  Ctrl+F11"), &C::serial_btnClick).bar(),
        button("btn_shenaseKala", QStringLiteral("شناسه کالا  Ctrl+F11"), &C::btn_shenaseKalaClick).bar(),
        button("BitBtn1", QStringLiteral("تبديل به فايل &Excel"), [this](C &c) {
            // An empty note exports nothing. The test reads the controller's lines, while the
            // export is given the grid as it was last painted.
            if (!c.lines().isEmpty())
                TFmainReports::ExitExcel(DBGridEh1, this);
        }).bar(),
        button("ExcelInputBtn", QStringLiteral("ورود اکسل"), [](C &) {}).bar(),
        button("BitBtn5", QStringLiteral("انصراف Esc"), &C::BitBtn5Click).key(Qt::Key_Escape).bar(),
    });
    // Ctrl+F11: the serials while their button is usable, else the identifiers.
    auto *ctrlF11 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11), this);
    connect(ctrlF11, &QShortcut::activated, this, [this] {
        act([this] { controller.enabled(QStringLiteral("serial_btn")) ? controller.serial_btnClick() : controller.btn_shenaseKalaClick(); });
    });
    DBGridEh1->installEventFilter(new KeyFilter(this, [this](QKeyEvent *e) { return gridKey(e); }));
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        // refreshLines changes the row count and the current cell, and both can raise this signal;
        // without filling_ a repaint would call goTo and run the checks of the cell being left.
        // The row is -1 when the table has no current cell.
        if (!filling_ && row >= 0)
            act([this, row, column] { controller.goTo(lineAt(row), column); });
    });
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        act([this, row, column] {
            // The controller's handler acts on its own cursor, so the cursor is moved first. If
            // goTo finds it already there it does nothing; if the cell being left refuses, the
            // double click acts on the cell where the cursor was kept.
            controller.goTo(lineAt(row), column);
            controller.DBGridEh1DblClick();
        });
    });
    onShow_ = [this] {
        // A note without lines gets a first one, so that there is a cell to type into; a note that
        // has lines gains none.
        if (controller.lines().isEmpty())
            controller.appendLine();
        controller.DBGridEh1Enter();
    };
    afterRefresh_ << [this] {
        refreshLines();
        // The second quantity and its unit show for SoftwareType 1, the same test by which
        // DBGridEh1ColEnter sends the cursor from ColMeg2 to ColMeg in the other types. The two
        // must agree, or the cursor could land in a hidden column.
        DBGridEh1->setColumnHidden(Tentegalan::ColMeg2, session().SoftwareType != 1);
        DBGridEh1->setColumnHidden(Tentegalan::ColV2Title, session().SoftwareType != 1);
        DBGridEh1->setColumnHidden(Tentegalan::ColBarcode, controller.is_motor);
        setWindowTitle(controller.lblcode == Tentegalan::kUnsaved ? QStringLiteral("ثبت حواله انتقالي")
                                                                   : QStringLiteral("ثبت حواله انتقالي - ") + controller.lblcode);
        // The serial entry and the Excel import come with their own windows.
        WaitingForms::hold(named(QStringLiteral("serial_btn")), QStringLiteral("TSerial_detail_Frm"));
        WaitingForms::hold(named(QStringLiteral("ExcelInputBtn")), QStringLiteral("Tfrm_input_excel_haval_enteghali_anbar"));
        if (controller.is_motor)
            WaitingForms::hold(named(QStringLiteral("SpeedButton1")), QStringLiteral("Tfrm_select_motor"));
    };
}

// QList::value gives 0 for a row outside the list. Line numbers start at 1, so 0 matches no line
// and goTo then keeps the current line.
int TentegalanForm::lineAt(int row) const { return ids_.value(row); }

// Paints the whole grid from a single reading of the lines and rebuilds ids_ in the same order, so
// that row r and ids_[r] stay the same line.
void TentegalanForm::refreshLines()
{
    filling_ = true;
    const QList<Tentegalan::Line> lines = controller.lines();
    ids_.clear();
    DBGridEh1->setRowCount(int(lines.size()));
    int current = -1;
    for (int r = 0; r < lines.size(); ++r) {
        ids_ << lines[r].id;
        if (lines[r].id == controller.curLine)
            current = r;
        for (int col = 0; col < Tentegalan::ColumnCount; ++col) {
            // Rows that were there before keep their items and get new text; an item is created
            // just for a cell that has none yet.
            auto *item = DBGridEh1->item(r, col);
            if (!item) {
                item = new QTableWidgetItem;
                DBGridEh1->setItem(r, col, item);
            }
            item->setText(controller.cell(lines[r], col));
        }
    }
    // When curLine is not among the lines, as when it is 0, the table's own current cell is left
    // alone.
    if (current >= 0)
        DBGridEh1->setCurrentCell(current, controller.curCol);
    // Cleared after setCurrentCell, whose signal must still be ignored.
    filling_ = false;
}

// Returns true for a key that was handed to the controller and false for one left to the table and
// the window.
bool TentegalanForm::gridKey(QKeyEvent *e)
{
    // Combinations with Ctrl or Alt are let through, which leaves Ctrl+F11 to its shortcut.
    if (busy() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int key = e->key();
    // The plus of the number pad asks for a picker, so it is caught before the typed characters
    // below. The plus of the main keys lacks KeypadModifier and goes on to typeChar like other
    // characters.
    if (key == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier)) {
        act([this] { controller.DBGridEh1KeyDown(Qt::Key_Plus); });
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        act([this, key] { controller.DBGridEh1KeyDown(key); });
        return true;
    case Qt::Key_Backspace:
        // Backspace travels as the character \b, which typeChar takes as removing the last
        // character typed.
        act([this] { controller.typeChar(QLatin1Char('\b')); });
        return true;
    default:
        break;
    }
    const QChar ch = editkeys::typedChar(e);
    // A key without a printable character is not taken, so keys such as F2 and F5 still reach the
    // buttons they belong to.
    if (ch.isNull() || !ch.isPrint())
        return false;
    act([this, ch] { controller.typeChar(ch); });
    return true;
}

void TentegalanForm::closeEvent(QCloseEvent *event)
{
    // Once the controller is marked closed the question is not put again; otherwise FormCloseQuery
    // decides, and its refusal keeps the window open with its bindings intact.
    if (!controller.closed) {
        takeInput();
        if (!controller.FormCloseQuery()) {
            event->ignore();
            return;
        }
    }
    // Reached when the window really closes, since a refusal has returned above.
    unwire();
    TBoundForm::closeEvent(event);
}
