// The transfer note editor "ثبت حواله انتقالي": a note's header, its lines in the working table
// tmp_tmp_tmpente with the grid's entry rules (by code, by barcode, from default warehouses, all
// goods in stock), the checks of the whole note, and the save of its header and its pairs of
// stock rows ('e' into the destination, 'E' out of the source) with their goods identifiers, in
// one transaction. The controller works with no window: the transfer list and the weighbridge
// list open it, fill it and save it unseen.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class WorkingTable;

class Tentegalan : public TDocumentController {
    Q_OBJECT
public:
    explicit Tentegalan(QObject *parent = nullptr);
    ~Tentegalan() override;

    static const QString kUnsaved;   // "ثبت نشده"

    // The grid's columns, in order.
    enum Column {
        ColId, ColCodekala, ColBarcode, ColNamekala, ColNameekhtesar, ColMeg2, ColV2Title, ColMeg, ColV1Title,
        ColFAnbar, ColFAnbarName, ColMogod, ColLAnbar, ColLAnbarName, ColumnCount
    };
    // One line; the input cells as their texts (empty: nothing there).
    struct Line {
        int id = 0;
        QString Codekala{}, barcode{}, Meg{}, meg2{}, fanbar{}, lanbar{};
        QString namekala{}, nameekhtesar{}, v1title{}, v2title{}, fanbarname{}, lanbarname{};
        double mogod_fanbar = 0;
    };

    // What the caller sets before showing.
    QString lblcode = kUnsaved;    // the note's number; kUnsaved for a new note
    QString edit_date{}, Edit6{};  // date, description (200 characters)
    bool va = true;                // opened for a new note (the save's audit code), as the list's va
    bool IsEdit = false;           // a stored note opened (edit or review)
    bool is_motor = false;         // motorcycle transfers
    int EditCode = 0;
    bool BitBtn2Enabled = true, SpeedButton3Enabled = true, SpeedButton1Enabled = true;
    bool ExcelInputShown = false;

    // Entry modes and the default warehouses.
    bool ch_anbar = false, ch_barcode = false, Ch_Tajmi = false;
    QString anbar1_edt{}, anbar2_edt{}, anbar1_name{}, anbar2_name{};

    // The weighbridge panel (a note made from a weighbridge receipt).
    bool BaskolV2PanelShown = false, mergProduct = false, chkKharid = false, chkForosh = false;
    bool chkKharidShown = false, chkForoshShown = false;
    QString BaskolV2ShResid{}, BaskolV2Vaznkol = QStringLiteral("00000");

    bool test_save = false;        // saved and not changed since
    bool saveShenaseKala = false, SaveSerial = false;

    // The grid's cursor: the line (id, 0 when none) and the column.
    int curLine = 0;
    int curCol = ColCodekala;

    QString focused{};
    bool closed = false, accepted = false;

    // Showing: the stock figures leave the note's own rows out; a stored note's identifier rows.
    void FormShow();
    void LoadNoteIdentifiers();
    // The number of a stored note (0 for a new one); the note the stock figures leave out (-1: none).
    int noteNumber() const;
    int stockNote() const;

    // Lines.
    QList<Line> lines() const;
    Line line(int id) const;
    int appendLine();
    int appendLine(const Line &line);
    // What the grid writes into a cell of a line (the line is changed; the checks run when the
    // cell is left).
    void setCell(int id, int column, const QString &text);
    QString cell(const Line &line, int column) const;
    // Moves the cursor: the cell left runs its exit, the cell entered its enter rules.
    void goTo(int id, int column);

    // The grid's handlers.
    void DBGridEh1ColExit();
    void DBGridEh1ColEnter();
    void DBGridEh1KeyDown(int key);
    // A typed character: false when the cell refuses it (or a picker took it).
    bool DBGridEh1KeyPress(QChar ch);
    // A key typed into the current cell ("\b" rubs out): the first one on a cell entered replaces
    // what it holds, the next ones follow it.
    void typeChar(QChar ch);
    void DBGridEh1DblClick();
    void DBGridEh1Enter();
    void Edit6Exit();
    void SpeedButton3Click();
    void SpeedButton1Click(const QString &typed = QString());
    void btn_Add_Exists_in_anbarClick();
    void ch_anbarClick();
    void anbar1_edtExit();
    void anbar2_edtExit();
    void anbar1Pick();
    void anbar2Pick();
    // The date left: a valid solar date inside the fiscal year, else the focus stays.
    bool edit_dateExit();
    void changed() { test_save = false; }

    // Save (F2): the checks of the whole note, then its transaction; what follows a save.
    void BitBtn2Click();
    bool Check_Save();
    bool Store();
    bool CheckSerialStock();
    void serial_btnClick();
    void btn_shenaseKalaClick();
    // Esc and closing: the question when the note is not saved; true when the editor may close.
    void BitBtn5Click();
    bool FormCloseQuery();

    // The view's questions.
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    QString columnTitle(int column) const;
    std::function<void()> refreshView{};

private:
    WorkingTable *linesTable() const;
    WorkingTable *identifiersTable() const;
    QString linesName() const;
    void writeLine(const Line &line);
    void deleteLineRow(int id);
    void renumber();
    void select(int column, int id = 0);
    int nextLine(int id);
    bool lineEmpty(const Line &line) const;
    bool twoUnitLayout() const;
    // The goods of a line looked up: false (told) when unknown, inactive or a motorcycle where
    // none may go.
    bool goodsKnown(Line &line, bool emptyOnRefusal);
    bool duplicateOf(const Line &line, int goods) const;
    void fillGoods(Line &line, int goods);
    bool fillFromDefaults(Line &line);
    void completeLine(Line &line);
    // What the lines of the line's goods and source warehouse take, against the stock (flags 924,
    // 925): false when refused.
    bool stockAllows(const Line &line, const QString &warning, int refusedColumn);
    void codeCellExit();
    void barcodeCellExit();
    void quantityCellExit();
    void meg2CellExit();
    // A warehouse cell through CheckWarehouseCode: refused, its code and name emptied, the cell kept.
    bool warehouseCell(Line &line, QString Line::*code, QString Line::*name, int column, QString &found);
    void sourceCellExit();
    void destinationCellExit();
    void enterOnBarcode(Line &l);
    bool pickWarehouseInto(int column);
    bool defaultWarehouseExit(QString &code, QString &name);
    void dropIdentifiersOf(int id);
    bool outgoingCarry(const char *flagColumn) const;
    bool openIdentifiers();
    bool confirmSave();
    // What a refusal under the save's locks says, told once the transaction ended.
    std::function<void()> refusal_{};
    bool moved_ = false;             // an exit moved the cursor itself
    // The cell being typed into (line, column) and what was typed there.
    std::pair<int, int> typedAt_{0, -1};
    QString typed_{};
};

extern QPointer<Tentegalan> entegalan;
