/*
 * Closes an editor and its window together and builds the inputs that the editor views share. A
 * close may start at either end: the window's done() hands the result to the editor's close(),
 * which emits finished, and that signal ends the dialog through QDialog::done. When the editor
 * closes first, the signal alone does the rest. Saving is left to the function a view passes to
 * buttonRow.
 */
#include "accounts/chart/ChartEditor.h"

#include "core/ui/QExEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

void TChartEditor::close(int result)
{
    if (closed_)
        return;
    // Set before the signal goes out, so a slot that leads back here returns at once.
    closed_ = true;
    emit finished(result);
}

QList<TChartEditor::Choice> TChartEditor::choices(const QString &sql) const
{
    QList<Choice> out;
    QSqlQuery q(connection());
    q.exec(sql);
    // A statement that fails gives an empty list, as one without rows does.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

TChartEditorForm::TChartEditorForm(TChartEditor &editor, QWidget *parent) : TFirstForm(parent), editor_(&editor)
{
    bindKey(Qt::Key_Escape, [this] { reject(); });
    connect(&editor, &TChartEditor::finished, this, [this](int result) { QDialog::done(result); });
    connect(&editor, &TChartEditor::focusField, this, [this](int field) { focusField(field); });
    // The opener frees the editor when it closes; a view left without one goes too.
    connect(&editor, &QObject::destroyed, this, &QObject::deleteLater);
}

void TChartEditorForm::bindFieldOrder(const QList<QWidget *> &fields)
{
    // Only line edits get bindings, but other widgets can be targets: with edit, combo, edit, Down
    // from the first reaches the combo, which gets no binding here.
    for (int i = 0; i < fields.size(); ++i) {
        if (!qobject_cast<QLineEdit *>(fields[i]))
            continue;
        if (i + 1 < fields.size())
            bindWidgetKey(fields[i], Qt::Key_Down, [next = fields[i + 1]] { next->setFocus(); });
        if (i > 0)
            bindWidgetKey(fields[i], Qt::Key_Up, [previous = fields[i - 1]] { previous->setFocus(); });
    }
}

TExEdit *TChartEditorForm::numberField(const char *name, int maxLength)
{
    TExEdit *e = textField(name, maxLength);
    e->FilterKind = TExEdit::fkNumber;
    e->FNumType = TExEdit::ftInt;
    return e;
}

TExEdit *TChartEditorForm::textField(const char *name, int maxLength)
{
    auto *e = new TExEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setMinimumWidth(260);
    return e;
}

void TChartEditorForm::showChoices(QComboBox *box, const QList<TChartEditor::Choice> &choices, int key)
{
    box->clear();
    for (const TChartEditor::Choice &c : choices)
        box->addItem(c.name, c.key);
    // Filling an empty box selects its first row; findData gives -1 for an unknown key, which
    // clears that selection.
    box->setCurrentIndex(box->findData(key));
}

int TChartEditorForm::chosenKey(const QComboBox *box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; }

QHBoxLayout *TChartEditorForm::buttonRow(QPushButton *&save, const char *saveName, QPushButton *&close, const char *closeName,
                                         std::function<void()> gatherAndSave)
{
    save = new QPushButton(QStringLiteral("ثبت  F2"), this);
    save->setObjectName(QString::fromLatin1(saveName));
    close = new QPushButton(QStringLiteral("خروج  Esc"), this);
    close->setObjectName(QString::fromLatin1(closeName));
    auto *row = new QHBoxLayout;
    for (QPushButton *b : {save, close}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    // The shortcut bypasses the button, so it has to test for a disabled one itself. The pointer
    // is copied because save is a reference to the caller's variable.
    bindKey(Qt::Key_F2, [button = save, gatherAndSave] {
        if (button->isEnabled())
            gatherAndSave();
    });
    connect(save, &QPushButton::clicked, this, gatherAndSave);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

void TChartEditorForm::done(int result)
{
    // Closing the window closes the editor; the editor's own closing closes the window.
    if (editor_ && !editor_->closed())
        editor_->close(result);
    else
        QDialog::done(result);
}
