// The warehouse list and the program-wide warehouse picker: list, search, the editor panel with
// the subsidiary account, save and delete, and the pick by caller code. The controller works
// with no window; Tanbar_Form is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/Pickers.h"
#include "stock/warehouses/WarehouseStore.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace WarehousePick {
// The caller codes whose pick is written into the caller's registered target.
bool writesIntoTarget(int callerCode);
}

class Tanbar_ : public TDocumentController {
    Q_OBJECT
public:
    explicit Tanbar_(QObject *parent = nullptr);

    // The caller code, set before the list is shown; back to 0 whenever it closes.
    int AnbarCallerCode = 0;
    // The last picked warehouse (code and name): what callers of the codes without a registered
    // target (60, 99) read after an OK result.
    PickedRow WarehousePicked;

    enum SearchField { ByCode = 0, ByName = 1, ByDescription = 2 };

    int codeanbar = 0;           // the pick of caller 11111; 0 until a pick
    int CodeWhereAcess = 0;      // operation type of the restriction; 0 means 200
    QString codeX{};             // initial name search
    int codekol = 0;             // general number of the account being edited

    // Set on show.
    bool canChange = false;      // flag 160: new, edit, delete
    bool canPick = false;        // the select button

    // The list as shown (the search filters it in memory) and its current row.
    QList<WarehouseRow> rows{};
    QList<int> shown{};          // indices into rows
    int current = -1;            // index into shown
    int searchField = ByName;
    QString searchText{};

    // The editor panel.
    bool panelShown = false;
    QString codeLabel{};         // the code, or "ثبت نشده"
    QString name{}, name1{};
    QString edtMoein = QStringLiteral("0");
    QString accountText{};
    int idmoein = 0;

    int modalResult = 0;         // 1 (OK) after a pick

    const WarehouseRow *currentRow() const;
    QString sql1Code() const;
    QString sql1Name() const;
    void selectCode(int code);

    void FormShow();
    void setSearchField(int field);
    // False (the text unchanged) when the code search gets anything but digits.
    bool setSearchText(const QString &text);

    void newWarehouse();          // F2
    void editWarehouse();         // F3
    void pickAccount();           // the button beside the account number
    void save();                  // F2 in the editor
    void cancel();                // Esc in the editor
    void deleteWarehouse();       // F5
    // The select button: true when the list closes with OK.
    bool pick();
    // Closing: the caller code goes back to 0. True when the form is to be freed.
    bool FormClose();

signals:
    void changed();
    void finished(int result);

private:
    void reload();
    void applySearch();
    bool Va = false;
    QString EditCode{};
};

extern QPointer<Tanbar_> anbar_;
