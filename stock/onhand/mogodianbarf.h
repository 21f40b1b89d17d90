// Stock on hand and count sheets: the list of every goods item's in, out and stock (all
// warehouses or one, the year or a range), narrowed on the client by tab, search text and goods
// group; its prints (type 60), the count sheet (type 253), the opening-stock list and the export.
// The controller works with no window; TmogodianbarfForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "stock/onhand/StockOnHand.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace report { class Report; }

class Tmogodianbarf : public TDocumentController {
    Q_OBJECT
public:
    explicit Tmogodianbarf(QObject *parent = nullptr);
    ~Tmogodianbarf() override;

    // Filter controls.
    QString listbox{};                 // search text
    int nserach = onhand::ByCode;      // "كد", "نام كالا", "نام اختصاري"
    bool chcodanbar = false;           // warehouse restriction
    QString edtcodanbar{}, nameanbar{};
    bool chkJustAnbar = false;         // "عدم موجودی در انبار"
    QString edtcodanbar2{}, nameanbar2{};
    bool chbFDate = false;             // date restriction
    QString meFDate{}, meTDate{};
    bool mandeh = false;               // stock before the range
    int tab1 = onhand::InStock;
    int groupCode = 0;                 // the group tree's current group
    bool chxGroupFilter = false;       // with the subgroups

    // Form state.
    int size = 630;
    bool not_change_db = false;
    bool chgroup_systemi = false;
    int softwareType = 0;

    // The goods groups of the tree (code, name, parent), limited to the permitted ones.
    struct Group {
        int code = 0;
        QString name{};
        int parent = 0;
    };
    QList<Group> groups{};

    // The rows loaded by the last run and those the filter lists (indices into rows).
    QList<onhand::Row> rows{};
    QList<int> listed{};
    const onhand::Row &listedRow(int i) const { return rows[listed[i]]; }
    QString loadError{};

    // The view's questions.
    QString focused{};
    bool closed = false;
    bool shown(const QString &name) const;
    // Grid columns (by field) shown for the installation's trade line.
    bool columnShown(int column) const;
    std::function<void()> refreshView{};

    void FormShow();
    // Reruns the procedure (unless not_change_db) and applies the client filter.
    void setsqlmogodi();
    void listboxChange();
    void nserachChange();
    void tab1Change();
    // The tree moved to `code` (form active: the list is filtered again).
    void groupChange(int code, bool active = true);
    void chxGroupFilterClick();
    void chcodanbarClick();
    void chkJustAnbarClick();
    void edtcodanbarExit();
    void edtcodanbar2Exit();
    void anClick();                    // the warehouse picker, caller 9
    void an2Click();                   // caller 91
    void chbFDateClick();
    void meFDateExit();
    void meTDateExit();
    void mandehClick();
    void exitClick() { closed = true; }   // Esc

    // Prints; each does nothing while the list is empty. False then.
    bool print();                      // F7
    bool preview();                    // F6
    bool countSheet();                 // "لیست شمارش انبار"
    bool openingList();                // F9
    // The designer menu's two entries: the print choice of type 60 or 253, modally.
    bool designList();
    bool designCountSheet();

    // The reports as last filled (tests read their prepared pages).
    std::unique_ptr<report::Report> MogoodiAnbar_FRX, frx_list_shomarndeh, aval_frx;
    // The rows of the opening-stock list as last filtered.
    QList<QVariantMap> openingRows{};

private:
    bool warehouseExit(QString &code, QString &name, const QString &box);
    void pickWarehouse(int callerCode, QString &code, QString &name, const QString &box);
    onhand::Filter filter() const;
    void fillListReport(report::Report &r);
    void showThroughChoice(report::Report &r, bool printing, int type, const QString &name, const QString &title);
    bool printOrPreview(bool printing);
    bool openDesigns(report::Report &r, int type);
    int mandehValue = 0;
};

extern QPointer<Tmogodianbarf> mogodianbarf;
