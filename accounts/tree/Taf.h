// The second-level account picker (caption "تفصيلي"): the second-level accounts a caller asks
// for, searched by number or name. TTaf is the controller, TTafForm its view; the global Taf
// points to the controller while it is open. Registered as the pickers of second-level accounts
// and of the cash boxes' ones, so callers pass a request, never a statement.
#pragma once

#include "core/ui/BoundForm.h"
#include "core/ui/DocumentController.h"
#include "core/ui/GridSort.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTableWidget;

// The caller code under which a caller of `show_test` 1 to 5 or 7 registers the target the
// chosen account is written into (its row: `tafcode` the number, `taf2` the key).
inline constexpr int tafTarget(int showTest) { return 1100 + showTest; }

class TTaf : public TDocumentController {
    Q_OBJECT
public:
    explicit TTaf(QObject *parent = nullptr);

    // What the list holds (`sql1`): every second-level account, those outside the cash boxes
    // (under the detail account of the person, or of the income or expense item when one is
    // named, unless the user's float), or the cash boxes' (one of them when `only` is set).
    struct Request {
        enum Scope { All, Persons, Coffers } scope = All;
        int person = 0;
        std::optional<int> income{}, expense{};
        bool taf2float = false;
        int only = 0;
    };
    Request sql1;
    // Where a pick goes: 0 back to the caller (modal result 10), 1 to 5 and 7 into the caller's
    // target `tafTarget(show_test)`.
    quint8 show_test = 0;

    struct Row {
        int codetaf2 = 0;
        QString sharh;
        int cotaf2 = 0;
        int va = 0;
        int codtaf = 0;
    };
    // `DBGrid1`: the rows shown, and the current one (-1: none).
    QList<Row> rows;
    int row = -1;
    const Row *current() const { return row >= 0 && row < rows.size() ? &rows[row] : nullptr; }
    QString footer() const { return QString::number(rows.size()); }

    // The search: the kind (0 "كد ", 1 "نام ") and the text `edit11`.
    QStringList kinds{QStringLiteral("كد "), QStringLiteral("نام ")};
    int kind = 0;
    QString edit11;
    void kindChange();
    void edit11Change();
    // A column title clicked (0 number, 1 name): descending, ascending, then unsorted.
    void sortBy(int column);
    // The list sorted by the grid's keys (its number 0, its name 1), the first deciding.
    void sortByKeys(const QList<TSortKey> &keys);

    // Reads the list again.
    void open();
    void FormShow();
    // Enter or a double click in the grid.
    void DBGrid1DblClick();
    void BitBtn1Click();

    bool closed = false;
    int modalResult = 0;
    QString focused = QStringLiteral("edit11");
    std::function<void()> refreshView;

private:
    void show();
    QList<Row> all_;
    int sortColumn_ = -1;
    bool descending_ = false;
    QList<TSortKey> keys_;
};

extern QPointer<TTaf> Taf;

class TTafForm : public TBoundForm<TTaf> {
    Q_OBJECT
public:
    explicit TTafForm(TTaf &controller, QWidget *parent = nullptr);
    QTableWidget *DBGrid1 = nullptr;

protected:
    void done(int r) override;

private:
    void showRows();
    bool filling_ = false;
};

// Registers TTaf as the pickers of second-level accounts.
void registerSecondLevelPickers();
