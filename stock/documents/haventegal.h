// The transfer notes list "حواله انتقالي به انبارها" (and its motorcycle transfers): the stored
// notes filtered on the client, the way into the transfer editor for a new note, a review or an
// edit, and the delete of a note with its stock rows, weighbridge links and motorcycles in one
// transaction. The controller works with no window.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class Tentegalan;

class Thaventegal : public TDocumentController {
    Q_OBJECT
public:
    explicit Thaventegal(QObject *parent = nullptr);
    ~Thaventegal() override;

    bool va = false;          // the editor was opened for a new note (its audit code)
    bool is_motor = false;    // the motorcycle transfers

    struct Row {
        int Code = 0;
        QString Date1{}, Sharh{};
        int Codanbars = 0, Codanbarv = 0;
        QVariant numsanad{};
    };
    QList<Row> rows{};        // the rows the filter leaves, in the grid's order
    int current = -1;         // index into rows
    int sortColumn = 0;       // 0 number, 1 date, 2 description, 3 voucher
    // The titles' sort by several columns, (column, descending), the first deciding.
    QList<std::pair<int, bool>> sortKeys{{0, false}};

    // Filter boxes.
    int ComboBox1 = 0;        // 0 number, 1 description, 2 date
    QString Edit1{};
    bool Ch1 = false, Ch2 = false;
    QString date1{}, date2{}, g1{}, g2{};

    QString caption{};
    QString focused{};
    bool closed = false;

    void FormShow();
    // Reads the notes again and applies the filter; the cursor on the note (or the last row).
    void load(int locateCode = 0);
    void FilterList();
    void ComboBox1Change();
    void Edit1Change();
    void Ch1Click();
    void Ch2Click();
    bool date1Exit();
    bool date2Exit();
    void sortBy(int column);
    void sortByKeys(const QList<std::pair<int, bool>> &keys);
    const Row *currentRow() const;

    void BitBtn2Click();      // F2 new
    void BitBtn13Click();     // F3 review
    void BitBtn3Click();      // F4 edit
    void BitBtn5Click();      // F5 delete
    // F6 to F8: the prints' menus (empty list: told so).
    void printMenu();
    void F11() { focused = QStringLiteral("ComboBox1"); }
    void F12() { focused = QStringLiteral("Edit1"); }
    void BitBtn8Click() { closed = true; }

    // A stored note into the editor (review and edit): header, lines, motorcycle pairs and the
    // weighbridge panel; false (told) when its lines cannot be read.
    bool LoadNote(Tentegalan &editor, int note);
    void LoadBaskolReceipt(Tentegalan &editor, int note);

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    // F9: the warehouse transfer report, once it is built.
    void BitBtn1Click();
    // A test or a driver works the editor the list opened instead of its window.
    std::function<void(Tentegalan &)> editorShown{};
    std::function<void()> refreshView{};

private:
    void openEditor(Tentegalan &editor, int locate);
    QList<Row> all_{};
    QString filterText_{};
};

extern QPointer<Thaventegal> haventegal;
