// The production runs "توليد کالا" (controller working unseen; view TtoliForm): the list of runs
// with its filters, the editor of one run (formula, quantity, warehouses, its costed raw
// materials and wages), the panel that edits one material row, the serial entry and the prints.
// Runs are stored and removed through RunStorage.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "production/RunStorage.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <functional>
#include <memory>

namespace report { class Report; }

class Ttoli : public TDocumentController {
    Q_OBJECT
public:
    explicit Ttoli(QObject *parent = nullptr);
    ~Ttoli() override;

    // The list: code, date, product code, name, short name, product warehouse and its name,
    // unit cost, quantity, amount, unit, quantity used; hidden: description, invoice (va),
    // voucher, formula, the product's serial mark.
    enum Column { cCode, cDate, cGoods, cName, cShort, cWarehouse, cWarehouseName, cGey, cTedad, cAmount, cUnit, cUsed,
                  cSharh, cInvoice, cVoucher, cFormula, cSerial, cColumns };
    QSqlQueryModel rows;
    int row = -1;
    int rowCount() const { return rows.rowCount(); }
    void setCurrentRow(int r);
    QString Label_sharh{};

    // Filters, joined with "and".
    bool chNumber = false, chDate = false, chGoods = false, chWarehouse = false, chGroup = false;
    QString number1{}, number2{}, date1{}, date2{}, goods1{}, goods2{}, warehouse{}, warehouseName{}, group{}, groupName{};
    QStringList SearchKindItems{QStringLiteral("کالاي توليدي"), QStringLiteral("نام اختصاري")};
    QString SearchKind = QStringLiteral("کالاي توليدي");
    QString SearchText{};
    // Reads the list again under the filters; a filter that cannot apply is told, the list stays.
    bool ApplyRunFilter();
    void dateFilterClick();   // unticked: both dates back to today
    void goodsFilterExit();   // a goods code of the range that names nothing is told and cleared
    void warehouseFilterExit();
    void groupFilterExit();
    void groupPick();

    // The editor.
    struct Material {
        RunStorage::MaterialRow row{};
        QString name{}, shortName{};
    };
    struct Wage {
        int person = 0;
        QString name{};
        Money amount{};
        QString comment{};
    };
    bool editing = false, saveEnabled = false;
    bool va = true;          // a new run
    bool testsave = false;   // a stored run unchanged since it was loaded or saved
    QString codeLabel{}, date{}, formula{}, productName{}, sharh{}, quantity{}, quantity2{};
    QString productWarehouse{}, productWarehouseName{};
    bool chMaterialsWarehouse = false;
    QString materialsWarehouse{}, materialsWarehouseName{};
    QString unitCostText{};
    QList<Material> materials;
    QList<Wage> wages;
    bool productSerial() const { return serial_; }

    void newClick();
    void reviewClick();
    void editClick();
    void deleteClick();
    // Loads run `code` into the editor (save left as it is); false when there is none.
    bool open(int code);
    void formulaExit();
    void formulaPick();
    void dateExit();
    void quantityExit();
    void productWarehouseExit();
    void materialsWarehouseExit();
    void computeClick();   // F9
    void saveClick();      // F2
    void cancelClick();    // Esc
    void serialClick();    // F10

    // The checks of one editor row before a save: empty when it passes.
    QString CheckRunMaterialRow(int index, bool refuseShortage) const;
    QString CheckRunPersonRow(int index) const;

    // Wage rows: a person added through the persons picker, removed after the question; amount
    // and comment as typed ("amount", "comment"; "person" looks the name up).
    void addWage();
    void removeWage(int index);
    // A typed cell ("person", "amount", "comment"); a person code that names nothing is told and
    // the row keeps its person.
    void setWage(int index, const QString &column, const QString &text);
    // The persons picker from a search text (the letter typed) for a row's person.
    void pickWagePerson(int index, const QString &search);

    // A material row's cell typed in the grid ("quantity", "quantity2", "goods", "warehouse"),
    // recosted as the row panel stores it; a goods code that names nothing is told, a warehouse
    // the user may not use is refused by its check, and the row stays as it was.
    bool materialTypable(const QString &column) const;
    void setMaterial(int index, const QString &column, const QString &text);
    // "+" or a letter in a row's goods cell: the goods picker, searching from the letter.
    void pickMaterialGoods(int index, const QString &search);

    // The row panel over one material row.
    bool rowPanel = false;
    int panelIndex = -1;
    QString rowGoods{}, rowGoodsName{}, rowQuantity{}, rowQuantity2{}, rowWarehouse{};
    void editRowClick();
    void rowGoodsExit();
    void rowWarehousePick();
    void rowSaveClick();
    void rowCancelClick();

    // Prints: the editor's material list (preview) and its shortage list, the filtered list, the
    // second print and the run's document; the designers' menus.
    void printMaterials();
    void printShortage();
    void printList();
    void printSecond();
    void printDocument();
    void designerClick();
    void listDesignerChoice(int type);
    QString droppedMenu{};
    // The report last prepared (for tests and the view's preview).
    report::Report *lastReport() const { return report_.get(); }
    bool prepareReport(int type, bool shortageOnly = false);

    bool shown(const QString &control) const;
    bool enabled(const QString &control) const;
    QString focused{};
    int focusedRow = -1;
    bool closed = false;
    std::function<void()> refreshView{};

    static const QString kSerialForm;

private:
    int currentCode() const;
    QVariant current(Column c) const;
    void resetEditor();
    void showUnitCost(std::optional<Money> stored = std::nullopt);
    bool runEditable(int code, bool deleting);
    bool locateCode(int code);
    bool quantityZero(const QString &text) const;
    bool openSerials(bool saving);
    bool serialsComplete(int code, double quantity);
    RunStorage::Run editorRun() const;
    bool storeMaterial(int index, Material m);
    bool serial_ = false;
    bool formulaLocked_ = false;
    double joz_ = 0;
    std::unique_ptr<report::Report> report_;
};

extern QPointer<Ttoli> toli;
