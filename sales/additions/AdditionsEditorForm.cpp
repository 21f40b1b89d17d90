#include "sales/additions/AdditionsEditorForm.h"
#include "core/ui/ModalHook.h"
#include "core/values/Amounts.h"
#include "sales/additions/AdditionsEditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

AdditionsEditorForm::AdditionsEditorForm(TEzafat_FRM &editor, QWidget *parent) : QDialog(parent), editor_(editor)
{
    setObjectName(editor.member().className);
    setWindowTitle(editor.member().caption);
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    auto *close = new QPushButton(editor.member().closeCaption, this);
    close->setObjectName(QStringLiteral("close_BTN"));
    auto *remove = new QPushButton(QStringLiteral("F5 حذف"), this);
    remove->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(close);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_);
    footer_ = new QLabel(this);
    footer_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    layout->addWidget(footer_);
    resize(760, 320);
    connect(close, &QPushButton::clicked, this, [this] {
        if (editor_.close_BTNClick())
            accept();
        else
            refresh();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        editor_.BitBtn1Click(grid_->currentRow());
        refresh();
    });
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (filling_)
            return;
        const QString field = editor_.columns().value(column);
        while (row >= editor_.rowCount())
            editor_.append();
        editor_.setCell(row, field, grid_->item(row, column)->text());
        editor_.ColExit(row, field);
        refresh();
    });
    refresh();
}

void AdditionsEditorForm::refresh()
{
    filling_ = true;
    const QStringList fields = editor_.columns();
    grid_->clear();
    grid_->setColumnCount(int(fields.size()));
    QStringList titles;
    for (const QString &f : fields)
        titles << editor_.columnTitle(f);
    grid_->setHorizontalHeaderLabels(titles);
    grid_->setRowCount(editor_.rowCount() + 1);
    for (int r = 0; r < editor_.rowCount(); ++r)
        for (int c = 0; c < fields.size(); ++c) {
            QString text = editor_.cell(r, fields[c]);
            if (fields[c] == QLatin1String("cost") && !text.isEmpty())
                text = TAmounts::vel1(text);
            auto *item = new QTableWidgetItem(text);
            if (fields[c] == QLatin1String("id") || fields[c] == QLatin1String("hesabtitle") || editor_.cellReadOnly(r, fields[c]))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, c, item);
        }
    grid_->resizeColumnsToContents();
    footer_->setText(QString::number(editor_.rowCount()) + QStringLiteral("    ") + TAmounts::vel1(editor_.footerSum().toString()));
    filling_ = false;
}

void AdditionsEditorForm::keyPressEvent(QKeyEvent *event)
{
    const int row = grid_->currentRow();
    const QString field = editor_.columns().value(grid_->currentColumn());
    if (event->key() == Qt::Key_Escape) {
        if (editor_.close_BTNClick())
            accept();
        return;
    }
    if (editor_.FormKeyDown(event->key(), row, field)) {
        refresh();
        return;
    }
    QDialog::keyPressEvent(event);
}

int AdditionsEditorForm::show(TEzafat_FRM &editor)
{
    AdditionsEditorForm form(editor);
    return runModal(form);
}
