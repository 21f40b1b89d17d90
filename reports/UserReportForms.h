// The windows of the user reports: the list, the definition dialog, its parameter list and the
// runner, each a thin view over its controller (reports/UserReports.h, reports/DesignReport.h).
#pragma once

#include "core/ui/GridSort.h"

#include <QHash>
#include <QList>
#include <optional>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class QListWidget;
class QTabBar;
class QButtonGroup;
class TFilterHeader;
class TfrmDesignReport;
class TfrmGridMasterFields;
class Tfrm_AddJoin;
class TfrmRepDetail;
class TfrmReport;
class TReportParams_frm;

class TfrmReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReportForm(TfrmReport &c, QWidget *parent = nullptr);
    void refresh();
    QTableWidget *grid = nullptr;
    QPushButton *btnNew = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnShow = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void act(void (TfrmReport::*step)());
    TfrmReport &c_;
};

class TfrmRepDetailForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRepDetailForm(TfrmRepDetail &c, QWidget *parent = nullptr);
    void refresh();
    QLineEdit *title = nullptr;
    QPlainTextEdit *text = nullptr;
    QPushButton *btnFilepen = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeInput();
    void act(void (TfrmRepDetail::*step)());
    TfrmRepDetail &c_;
};

class TReportParamsForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportParamsForm(TReportParams_frm &c, QWidget *parent = nullptr);
    void refresh();
    QTableWidget *grid = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takeInput();
    void act(void (TReportParams_frm::*step)());
    TReportParams_frm &c_;
    bool filling_ = false;
};

class TfrmDesignReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDesignReportForm(TfrmDesignReport &c, QWidget *parent = nullptr);
    void refresh();
    QTableView *grid = nullptr;
    QTableWidget *footer = nullptr;
    QTableWidget *paramGrid = nullptr;
    QWidget *restrictionPanel = nullptr, *paramPanel = nullptr;
    QCheckBox *ticks[4]{};
    QComboBox *columnsOf[4]{};
    QLineEdit *from[4]{}, *to[4]{};
    QLabel *fromLabel[4]{}, *toLabel[4]{};
    QPushButton *btnPreview = nullptr, *btnPrint = nullptr, *btnDesign = nullptr, *btnShow = nullptr, *btnExcel = nullptr,
                *btnExit = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takeRestrictions();
    void act(void (TfrmDesignReport::*step)());
    TfrmDesignReport &c_;
    QStandardItemModel *model_ = nullptr;
    bool filling_ = false;
};

class TfrmGridMasterFieldsForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGridMasterFieldsForm(TfrmGridMasterFields &c, QWidget *parent = nullptr);
    void refresh();
    QTableWidget *offered = nullptr, *chosen = nullptr, *joins = nullptr, *fields = nullptr, *result = nullptr;
    // Filter rows under the titles of the offered list and the result, applied by Enter in a box,
    // leaving it changed, or a click on the form.
    TFilterHeader *offeredFilter = nullptr, *resultFilter = nullptr;
    QTabBar *tabs = nullptr;
    QPlainTextEdit *text = nullptr;
    QPushButton *btnSave = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void reject() override;

private:
    void applyFilters();
    void act(void (TfrmGridMasterFields::*step)());
    void takeInput();
    void fieldEdited(int row, int column);
    // The titles' sort (a click descending, ascending, unsorted; Ctrl adds a column): the rows
    // arranged again; the field grid's keys kept in FieldsSort_Str.
    void sorted(QTableWidget *grid, const QList<TSortKey> &keys);
    QList<TSortKey> sortOfGrid(QTableWidget *grid) const;
    static int modelRow(const QList<int> &rows, QTableWidget *grid);
    TfrmGridMasterFields &c_;
    QHash<QTableWidget *, QTableWidget *> footers_;   // each list's and the field grid's row count
    QStringList offeredFilters_, resultFilters_;
    QStringList resultTitles_;   // the result's columns the filter row was typed for
    QList<int> offeredRows_, chosenRows_, joinRows_;   // each list's shown rows: indices into the controller's
    QList<int> shownRows_;   // the field grid's rows: indices into the controller's fields
    bool filling_ = false;
};

class Tfrm_AddJoinForm : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AddJoinForm(Tfrm_AddJoin &c, QWidget *parent = nullptr);
    void refresh();
    QComboBox *master = nullptr, *child = nullptr;
    QListWidget *masterFields = nullptr, *childFields = nullptr;
    QButtonGroup *types = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void confirm();
    Tfrm_AddJoin &c_;
    bool filling_ = false;
};
