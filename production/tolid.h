// The production formulas "تعريف فرمولهاي توليد" (controller working unseen; view TtolidForm): the
// list of formulas with their search, the lines and persons of the current one, and the editor of
// one formula (new, edit, copy) with its raw-material and person rows. Rules: FormulaStore.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QHash>
#include <QPointer>
#include <QSqlQueryModel>
#include <functional>
#include <memory>

namespace report { class Report; }

class Ttolid : public TDocumentController {
    Q_OBJECT
public:
    explicit Ttolid(QObject *parent = nullptr);
    ~Ttolid() override;

    // 1: opened from the main window; 12: a formula picker.
    int tolid_show = 1;
    // The chosen formula's code after a pick (result OK).
    int code = 0;

    // The list: formula code, product code, name, unit, description, short name.
    QSqlQueryModel rows;
    int row = -1;
    void setCurrentRow(int r);
    int rowCount() const { return rows.rowCount(); }
    // Search kind: 0 "کد", 1 "نام کالا", 2 "نام اختصاري", 3 "واحد", 4 "نام کالای مصرفی".
    QStringList SearchKindItems{QStringLiteral("کد"), QStringLiteral("نام کالا"), QStringLiteral("نام اختصاري"),
                                QStringLiteral("واحد"), QStringLiteral("نام کالای مصرفی")};
    QString SearchKind = QStringLiteral("کد");
    QString SearchText{};
    bool GoodsLimit = false;
    QString GoodsCode{};
    QString Label_sharh{};
    // The current formula's lines and persons, as the list shows them.
    QSqlQueryModel lines, persons;

    // The editor.
    struct Material {
        int goods = 0;
        QString name{}, unit{};
        double meg = 0, meg2 = 0;
        QString unit2{};
        int warehouse = 0;
        QString warehouseName{};
    };
    struct Person {
        int person = 0;
        QString name{};
        Money price{};
        QString sharh{};
    };
    bool editing = false;
    bool va = false, is_copy = false;
    QString codeLabel{};
    QString productCode{}, productName{}, sharh{};
    QList<Material> materials;
    QList<Person> people;
    // A cell of the editor's grids as typed ("goods", "meg", "meg2", "warehouse"; "person",
    // "price", "sharh"): stored, and the names looked up again. A code that names nothing is told
    // and the row keeps what it had; an empty code or 0 clears it.
    void setMaterial(int index, const QString &column, const QString &text);
    void setPerson(int index, const QString &column, const QString &text);
    // The grids' pickers (caller 11111): a row's goods from a search text (the letter typed, or
    // none), its warehouse, a person from a search text. A row past the last is added when
    // something is chosen.
    void pickMaterialGoods(int index, const QString &search);
    void pickMaterialWarehouse(int index);
    void pickPerson(int index, const QString &search);

    void FormShow();
    void search();
    void newClick();
    void editClick();
    void copyClick();
    void deleteClick();
    void saveClick();
    void cancelClick();
    void productExit();
    void productPick();
    void goodsLimitExit();
    void selectClick();
    void addMaterial();
    void removeMaterial(int index);
    void addPerson();
    void removePerson(int index);

    // Prints: the formula list (116) and the current formula (117), previewed, printed or handed
    // to the print choice; the buttons name the menu the view drops.
    void previewClick();
    void printClick();
    void designerClick();
    void printFormula(int type, bool preview);
    void formulaDesigner(int type);
    bool prepareReport(int type);
    report::Report *lastReport() const { return report_.get(); }
    QString droppedMenu{};
    // Whether the lines grid has anything to export (the view writes the workbook).
    bool excel_btnClick() const;

    bool shown(const QString &control) const;
    bool enabled(const QString &control) const;
    // Two-unit editions show the second quantities.
    bool secondUnits() const;
    QString focused{};
    int focusedRow = -1;   // the editor grid's row of a refusal
    bool closed = false, accepted = false;
    std::function<void()> refreshView{};

private:
    void loadCurrent();
    void nameMaterial(Material &m) const;
    void namePerson(Person &p) const;
    void refuseCell(const QString &grid, int index, const QString &message);
    void openEditor(bool fresh, bool copy);
    bool moveTo(int formula);
    bool productLocked_ = false;
    bool noFormula() const;
    std::unique_ptr<report::Report> report_;
};

extern QPointer<Ttolid> tolid;
