/*
 * Builds two rows of edits and buttons whose values and actions belong to the invoice controller.
 * A confirm click copies the edit's text into the controller, runs the controller's click method
 * and emits changed(); a cancel click skips the copy. refresh() carries values the other way, from
 * the controller into the edits. key() presses the same buttons, so keyboard and mouse follow one
 * path.
 */
#include "sales/additions/InvoicePanels.h"
#include "sales/invoice/factor.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *panelEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton *panelButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}

RoundPanel::RoundPanel(Tfactor &controller, QWidget *parent) : QGroupBox(parent), c_(controller)
{
    // The object name is also what key() passes to the controller's shown(), so renaming the panel
    // changes which visibility state its shortcuts depend on.
    setObjectName(QStringLiteral("pnl_round_factor"));
    auto *row = new QHBoxLayout(this);
    edt_number_round = panelEdit(this, "edt_number_round");
    edt_number_round->setEnabled(false);
    edt_mab_round = panelEdit(this, "edt_mab_round");
    // The validator governs typing only; refresh() uses setText(), which Qt does not validate, so
    // the controller's text appears as it is.
    edt_mab_round->setValidator(new QIntValidator(edt_mab_round));
    btn_save_round = panelButton(this, "btn_save_round", QStringLiteral("ثبت F2"));
    btn_cancel_round = panelButton(this, "btn_cancel_round", QStringLiteral("انصراف Esc"));
    row->addWidget(new QLabel(QStringLiteral("تعداد ارقام برای رند کردن: "), this));
    row->addWidget(edt_number_round);
    row->addWidget(new QLabel(QStringLiteral("مبلغ رند محاسبه شده:"), this));
    row->addWidget(edt_mab_round);
    row->addWidget(btn_save_round);
    row->addWidget(btn_cancel_round);
    connect(btn_save_round, &QPushButton::clicked, this, [this] {
        // The text must reach the controller before its click method runs, because that method
        // gets no argument from the view.
        c_.edt_mab_round = edt_mab_round->text();
        c_.btn_save_roundClick();
        emit c_.changed();
    });
    connect(btn_cancel_round, &QPushButton::clicked, this, [this] {
        c_.btn_cancel_roundClick();
        emit c_.changed();
    });
}

void RoundPanel::refresh()
{
    edt_number_round->setText(c_.edt_number_round);
    // A visible edit that has focus is left alone, so a refresh does not overwrite half-typed
    // text; a hidden one is synchronised even if it still holds focus.
    if (!edt_mab_round->hasFocus() || !isVisible())
        edt_mab_round->setText(c_.edt_mab_round);
}

// Anything but F2 lands on the cancel button, so a caller must pass only F2 or Esc.
bool RoundPanel::key(int key)
{
    if (!c_.shown(objectName()))
        return false;
    (key == Qt::Key_F2 ? btn_save_round : btn_cancel_round)->click();
    return true;
}

ChangeValuePanel::ChangeValuePanel(Tfactor &controller, QWidget *parent) : QGroupBox(parent), c_(controller)
{
    setObjectName(QStringLiteral("ChangeValue_PNL"));
    auto *row = new QHBoxLayout(this);
    Value_EDT = panelEdit(this, "Value_EDT");
    BitBtn14 = panelButton(this, "BitBtn14", QStringLiteral("تائيد F2"));
    BitBtn15 = panelButton(this, "BitBtn15", QStringLiteral("انصراف Esc"));
    row->addWidget(new QLabel(QStringLiteral("مقدار"), this));
    row->addWidget(Value_EDT);
    row->addWidget(BitBtn14);
    row->addWidget(BitBtn15);
    connect(BitBtn14, &QPushButton::clicked, this, [this] {
        c_.Value_EDT = Value_EDT->text();
        c_.BitBtn14Click();
        emit c_.changed();
    });
    connect(BitBtn15, &QPushButton::clicked, this, [this] {
        c_.BitBtn15Click();
        emit c_.changed();
    });
}

void ChangeValuePanel::refresh()
{
    if (!Value_EDT->hasFocus() || !isVisible())
        Value_EDT->setText(c_.Value_EDT);
}

bool ChangeValuePanel::key(int key)
{
    if (!c_.shown(objectName()))
        return false;
    (key == Qt::Key_F2 ? BitBtn14 : BitBtn15)->click();
    return true;
}
