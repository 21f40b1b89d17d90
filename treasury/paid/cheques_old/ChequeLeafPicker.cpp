/*
 * Lists the blank leaves of one bank and hands the picked one back to the document that asked.
 * pick() fills a Choice and opens the dialog as a sub-document; view() builds the dialog on that
 * Choice and copies the leaf into it on acceptance. Inside the dialog, refresh() rebuilds rows_
 * and the grid together, and choose() turns the current grid row back into an entry of rows_.
 */
#include "treasury/paid/cheques_old/ChequeLeafPicker.h"

#include "core/db/Connections.h"
#include "core/ui/DocumentController.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

TChequeLeafPicker::TChequeLeafPicker(int bank, const QString &text, QWidget *parent) : QDialog(parent), bank_(bank)
{
    setObjectName(QStringLiteral("ChekBandList_FRM"));
    setWindowTitle(QStringLiteral("ليست دسته چک"));
    setLayoutDirection(Qt::RightToLeft);
    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("ChekID_edt"));
    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("شماره سند"), QStringLiteral("شماره چك")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(grid);
    resize(420, 360);
    // The text goes in before textChanged is connected, so the leaves are read once, by the
    // refresh() at the end of the constructor.
    search->setText(text.trimmed());
    connect(search, &QLineEdit::textChanged, this, &TChequeLeafPicker::refresh);
    connect(grid, &QTableWidget::cellDoubleClicked, this, &TChequeLeafPicker::choose);
    connect(grid, &QTableWidget::activated, this, &TChequeLeafPicker::choose);
    refresh();
}

void TChequeLeafPicker::refresh()
{
    // The typed text narrows the leaves to those whose number starts with it.
    const QString text = search->text().trimmed().toLower();
    rows_.clear();
    for (const OldIssuedCheques::Row &r : OldIssuedCheques::blankLeaves(mainConnection(), bank_))
        if (text.isEmpty() || r.nchek.trimmed().toLower().startsWith(text))
            rows_ << r;
    // Grid row i must stay rows_[i], because choose() indexes rows_ by the grid's current row;
    // sorting the grid alone would pick the wrong leaf.
    grid->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(QString::number(rows_[i].code)));
        grid->setItem(i, 1, new QTableWidgetItem(rows_[i].nchek));
    }
    if (!rows_.isEmpty())
        grid->selectRow(0);
}

void TChequeLeafPicker::choose()
{
    const int row = grid->currentRow();
    // currentRow() is -1 when nothing is current, as in an empty grid; the dialog then stays open.
    if (row < 0 || row >= rows_.size())
        return;
    chosen_ = rows_[row];
    accept();
}

std::optional<OldIssuedCheques::Row> TChequeLeafPicker::pick(TDocumentController &asker, int bank, const QString &text)
{
    Choice choice;
    choice.bank = bank, choice.search = text;
    asker.openSub(QStringLiteral("TChequeLeafPicker"), choice);
    if (asker.subResult() != QDialog::Accepted)
        return std::nullopt;
    return choice.chosen;
}

QWidget *TChequeLeafPicker::view(Choice &choice)
{
    auto *picker = new TChequeLeafPicker(choice.bank, choice.search);
    // choice is held by reference and must outlive the picker; without acceptance its chosen stays
    // empty.
    connect(picker, &QDialog::accepted, picker, [picker, &choice] { choice.chosen = picker->chosen(); });
    return picker;
}
