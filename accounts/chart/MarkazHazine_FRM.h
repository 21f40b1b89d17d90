// Cost centres (caption "مرکز هزينه"): the list window, which is also the picker of the payment
// documents (show_test 111), and the small dialog that adds or edits one cost centre.
// TMarkazHazine_FRM and TMarkazHazine_FRMGet are the controllers; the *Form classes their views.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/FirstForm.h"
#include "core/ui/GridSort.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

struct CostCentreRow {
    int code = 0;
    QString codeMarkazHaz;
    QString sharh;
    QString mablagh;   // a whole amount as text
};

// The dialog "ثبت مرکز هزينه".
class TMarkazHazine_FRMGet : public TDocumentController {
    Q_OBJECT
public:
    explicit TMarkazHazine_FRMGet(QObject *parent = nullptr);

    int MarkazHazineCode = 0;   // the key being edited; 0 until a new one is saved
    QString number, name, ceiling;
    bool saveEnabled = true;
    enum Field { NumberField, NameField, CeilingField };

    // An empty cost centre; its key comes from the insert.
    void New();
    // Loads the cost centre of key `code`; false when there is none.
    bool open(int code);
    // The checks, then one insert or update; true (modal result OK) when saved.
    bool save();

signals:
    void fieldsChanged();
    void focusField(int field);
    void finished(int result);

private:
    bool isNew_ = true;
};

extern QPointer<TMarkazHazine_FRMGet> MarkazHazine_FRMGet;

class TMarkazHazine_FRMGetForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TMarkazHazine_FRMGetForm(TMarkazHazine_FRMGet &controller, QWidget *parent = nullptr);
    TMarkazHazine_FRMGet &controller;
    QLineEdit *edNumber = nullptr, *edName = nullptr, *edCeiling = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

    void FormShow() override;

private:
    void gather();
};

class TMarkazHazine_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TMarkazHazine_FRM(QObject *parent = nullptr);

    int show_test = 0;   // 111: opened as a picker
    bool picker() const { return show_test == 111; }
    enum SearchField { ByNumber = 0, ByName = 1, ByCeiling = 2 };

    void load();
    const QList<CostCentreRow> &rows() const { return rows_; }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    const CostCentreRow *current() const;

    void setSearchField(int field);
    int searchField() const { return searchField_; }
    void setSearchText(const QString &text);
    // A click on a column title: descending, ascending, then the list's own order.
    void sortBy(int column);
    // The list sorted by the grid's keys, the first deciding.
    void sortByKeys(const QList<TSortKey> &keys);

    void newCentre();
    void editCentre();
    void reviewCentre();
    bool deleteCentre();
    // Enter or a double click: modal result OK, only as a picker.
    bool choose();

    // How the dialog is shown; unset: its view, modally. Returns the modal result.
    std::function<int(TMarkazHazine_FRMGet &)> showDialog;

signals:
    void rowsChanged();
    void finished(int result);

private:
    int runDialog(TMarkazHazine_FRMGet &dialog);
    void filter();
    int rowOfCode(int code) const;
    QList<CostCentreRow> all_, rows_;
    int current_ = -1;
    int searchField_ = ByNumber;
    QString search_;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    QList<TSortKey> keys_;
};

extern QPointer<TMarkazHazine_FRM> MarkazHazine_FRM;

class TMarkazHazine_FRMForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TMarkazHazine_FRMForm(TMarkazHazine_FRM &controller, QWidget *parent = nullptr);
    TMarkazHazine_FRM &controller;
    QComboBox *searchField = nullptr;
    QLineEdit *searchText = nullptr;
    QTableWidget *grid = nullptr;
    QLabel *count = nullptr;
    QPushButton *btnNew = nullptr, *btnReview = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    QPushButton *btnChoose = nullptr, *btnExit = nullptr;

    void FormShow() override;

private:
    void showRows();
};
