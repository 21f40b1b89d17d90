/*
 * Creates labels, edits and check boxes at given coordinates for forms that add fields while
 * running, and resets a form's inputs. The builders prefix the object name by kind of control,
 * connect the handlers that were passed and return a control owned by the parent. Handlers are
 * bound to their control and end with it.
 */
#include "core/ui/RuntimeControls.h"
#include "core/ui/QExEdit.h"
#include "core/ui/QExMaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

constexpr int kHeight = 21;

// An empty caption makes no label and returns null.
QLabel *runtimeLabel(QWidget *parent, const QString &name, const QString &caption, int x, int y, bool visible)
{
    if (caption.isEmpty())
        return nullptr;
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("lbl_") + name);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background: red;"));
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    // The label sits slightly inside the row: y 100 gives top 102 and height 17. Its width follows
    // the caption, but is at least 10.
    label->setGeometry(x, y + 2, qMax(10, label->sizeHint().width()), kHeight - 4);
    label->setVisible(visible);
    return label;
}

template <class Edit>
void wire(Edit *edit, const RuntimeHandler &onExit)
{
    // Qt emits editingFinished when focus is lost, and also on Enter where that key reaches
    // QLineEdit, as in TExMaskEdit but not in TExEdit.
    if (onExit)
        QObject::connect(edit, &QLineEdit::editingFinished, edit, onExit);
}

}

TExEdit *CreateRuntimeEdit(QWidget *parent, const QString &name, int x, int y, bool numbersOnly,
                           RuntimeHandler onChange, RuntimeHandler onExit, bool visible)
{
    auto *edit = new TExEdit(parent);
    edit->setObjectName(QStringLiteral("edt_") + name);
    edit->setGeometry(x - 150, y, 200, kHeight);
    if (numbersOnly)
        edit->FilterKind = TExEdit::fkNumber;
    // Texts set by the program run the handler too, since changed follows each text change.
    if (onChange)
        QObject::connect(edit, &TExEdit::changed, edit, [onChange](const QString &) { onChange(); });
    wire(edit, onExit);
    edit->setVisible(visible);
    return edit;
}

TExEdit *CreateRuntimeLabeledEdit(QWidget *parent, const QString &name, const QString &caption, int x, int y,
                                  RuntimeHandler onExit, bool visible)
{
    runtimeLabel(parent, name, caption, x, y, visible);
    auto *edit = new TExEdit(parent);
    edit->setObjectName(QStringLiteral("edt_") + name);
    // The edit ends 13 pixels left of the label: with x 200 it covers 105 to 187.
    edit->setGeometry(x - 95, y, 82, kHeight);
    wire(edit, onExit);
    edit->setVisible(visible);
    return edit;
}

TExMaskEdit *CreateRuntimeLabeledDateEdit(QWidget *parent, const QString &name, const QString &caption, int x,
                                          int y, RuntimeHandler onExit, bool visible)
{
    runtimeLabel(parent, name, caption, x, y, visible);
    auto *edit = new TExMaskEdit(parent);
    edit->setObjectName(QStringLiteral("edt_") + name);
    // Here the gap to the label is 8 pixels.
    edit->setGeometry(x - 90, y, 82, kHeight);
    wire(edit, onExit);
    edit->setVisible(visible);
    return edit;
}

QCheckBox *CreateRuntimeCheckBox(QWidget *parent, const QString &name, const QString &caption, int x, int y,
                                 RuntimeHandler onClick)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QStringLiteral("ch_") + name);
    box->setGeometry(x, y, 120, kHeight);
    // clicked is not emitted by setChecked, so ClearFormInputs unticks the box without running the
    // handler.
    if (onClick)
        QObject::connect(box, &QCheckBox::clicked, box, [onClick](bool) { onClick(); });
    return box;
}

// Reaches controls at any depth of the form. Date edits are not TExEdit and keep their date.
// Clearing an edit that holds text emits changed, so its change handler runs.
void ClearFormInputs(QWidget *form)
{
    for (QCheckBox *box : form->findChildren<QCheckBox *>())
        box->setChecked(false);
    for (TExEdit *edit : form->findChildren<TExEdit *>())
        edit->clear();
    for (QComboBox *combo : form->findChildren<QComboBox *>())
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
}
