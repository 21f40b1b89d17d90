// One grid of a person's detail rows (one row kind of tmp_detailtbl): each edited cell is checked
// by the kind's rule and the row stored back at once; the rule's message goes to the message box.
#pragma once

#include "parties/PersonDetailRows.h"

#include <QTableWidget>
#include <functional>

class DetailGrid : public QTableWidget {
    Q_OBJECT
public:
    enum Field { Kind, Comment, Sms, Number, Cash, Cheque, Total, Amount, CurrencyCode, CurrencyName, CurrencyAmount };
    DetailGrid(int va, const QList<Field> &fields, const QStringList &titles, QWidget *parent = nullptr);

    int va() const { return va_; }
    void reload();
    // A new empty row at the end (stored at once), the cursor on its first column.
    void addRow();
    void removeCurrentRow();
    DetailRow rowAt(int row) const;
    // The rule run on every edit before the row is stored; its text, when any, is shown.
    std::function<QString(DetailRow &row, Field field)> rule;
    // Runs after a row was stored.
    std::function<void()> afterStore;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cellEdited(QTableWidgetItem *item);
    void show(int row, const DetailRow &r);
    int va_;
    QList<Field> fields_;
    QList<DetailRow> rows_;
    bool filling_ = false;
};
