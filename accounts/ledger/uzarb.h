// The detail ledger Tfrmrepzarb: every voucher line with its four account levels, loaded once by
// one join, narrowed on the loaded rows by a predicate (voucher numbers, one account code, amount
// or description text, a date range), sorted by a column title, exported (xlsx, rtf, htm, txt,
// csv) and printed as report type 198. The controller works with no window; its view is
// TfrmrepzarbForm.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/GridSort.h"
#include "core/values/Money.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace report {
class Report;
}

class Tfrmrepzarb;

// The listed rows as the grid shows them, with the footer's count and sums.
class LedgerModel : public QAbstractTableModel {
public:
    explicit LedgerModel(Tfrmrepzarb &ledger) : ledger_(ledger) {}
    enum Column { Num, Date1, Cod, Como, Cota, Cotaf2, Namehesab, Sharh, Bed, Bes, ColumnCount };
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Column -1: the query's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void reset() { beginResetModel(); endResetModel(); }
    static QString title(int column);
    static QString field(int column);

private:
    Tfrmrepzarb &ledger_;
};

class Tfrmrepzarb : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrmrepzarb(QObject *parent = nullptr);
    ~Tfrmrepzarb() override;

    struct Row {
        QString DATE1;
        int num = 0, cod = 0, como = 0, cota = 0, cotaf2 = 0;
        QString namehesab, sharh;
        Money bed, bes;
        QString mab;   // debit plus credit as text, for the amount search
    };
    QList<Row> rows;          // as loaded, in the query's order
    QList<int> listed;        // the rows the filter keeps, in the shown order
    const Row &listedRow(int i) const { return rows[listed[i]]; }
    bool opened = false;

    bool CheckBox1 = false;
    int ComboBox1 = 0;
    QString g1 = QStringLiteral("0"), g2 = QStringLiteral("0"), edtfind;
    bool ch_filter_date = false;
    QString date1, date2;
    static QStringList restrictionItems();

    QString focused;
    bool closed = false;
    bool shown(const QString &control) const;
    std::function<void()> refreshView;

    // The one join of every voucher line, loaded once; false (told) when it fails.
    bool open();
    static bool load(QSqlDatabase db, QList<Row> &out, QString *error = nullptr);
    static QString linesStatement();
    void FormShow();
    void CheckBox1Click();
    void ComboBox1Change();
    void ch_filter_dateClick();
    // Applies the controls to the loaded rows: no statement runs.
    void SetFilter();
    void date1Exit();
    void date2Enter();
    void BitBtn1Click() { closed = true; }

    LedgerModel model{*this};
    TGridSort sorting{TGridSort::Steps::DescendingAscendingNone};
    int count() const { return int(listed.size()); }
    Money sumBed() const;
    Money sumBes() const;

    // Export: the kinds of the save dialog, the name with the kind's extension, the listed rows
    // written; false after "خطا در نوع انتخاب ..." when the file cannot be written.
    enum class Export { Excel, Rtf, Html, Text, Csv };
    static QString exportFilter();
    static QString exportName(const QString &chosen, Export kind);
    bool exportTo(const QString &chosen, Export kind);

    // F7 print, F8 the template manager (report type 198).
    bool print();
    bool design();
    report::Report &ledgerReport();
    void roozname_frxBeforePrint(report::Report &report);
    static void registerDesigns();

private:
    std::function<bool(const Row &)> filterOf();
    std::unique_ptr<report::Report> roozname_frx;
};

extern QPointer<Tfrmrepzarb> frmrepzarb;
