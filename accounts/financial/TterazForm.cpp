/*
 * Builds the balance sheet window as two group boxes side by side, assets and debts, from the
 * single list bs::lines(), where the entry's assets flag picks the box. Captions and read-only
 * edits are registered by name during the build; after a refresh the same list is walked again to
 * fill them and to show or hide them. Texts and visibility come from the controller, whose
 * FormShow is called when the window shows.
 */
#include "accounts/financial/TterazForm.h"

#include "core/Fmain.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace bs = balancesheet;

TterazForm::TterazForm(Tteraz &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("teraz"));
    setWindowTitle(QStringLiteral("ترازنامه"));
    Panel1 = new QLabel;
    Panel1->setAlignment(Qt::AlignCenter);
    QFont f = Panel1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 2);
    Panel1->setFont(f);
    build({
        widget("Panel1", Panel1).at(0, 0),
        widget("Sides", buildSides()).at(1, 0),
        button("BitBtn1", QStringLiteral("چاپ  F7"), [](Tteraz &t) { t.print(); }).key(Qt::Key_F7).bar(),
        button("BitBtn2", QStringLiteral("پيش نمايش  F6"), [](Tteraz &t) { t.preview(); }).key(Qt::Key_F6).bar(),
        button("BitBtn4", QStringLiteral("گزارش ساز"), [](Tteraz &t) { t.design(); }).bar(),
        button("BitBtn3", QStringLiteral(" Esc  خروج     "), &Tteraz::BitBtn3Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
    afterRefresh_ << [this] { showLines(); };
    // The period sheet stays alive when it closes; the next ribbon action frees it by this code.
    connect(this, &QDialog::finished, this, [] {
        // Without a main window there is nowhere to leave the code, so closing the sheet then does
        // nothing more.
        if (Fmain)
            Fmain->OpenFormCode = 36;
    });
}

QWidget *TterazForm::buildSides()
{
    auto *box = new QWidget;
    auto *sides = new QHBoxLayout(box);
    auto *assets = new QGroupBox(QStringLiteral("دارايي ها"));
    auto *debts = new QGroupBox(QStringLiteral("بدهي ها"));
    auto *assetsGrid = new QGridLayout(assets);
    auto *debtsGrid = new QGridLayout(debts);
    int assetRow = 0, debtRow = 0;
    for (const bs::LineInfo &i : bs::lines()) {
        QGridLayout *grid = i.assets ? assetsGrid : debtsGrid;
        // A reference, so that the increments below advance the counter of the side the line
        // belongs to; the lines of the two sides may be mixed in the list without leaving gaps.
        int &row = i.assets ? assetRow : debtRow;
        // The capital heading takes a row of its own across both columns: with the counter at 4,
        // the heading lands in row 4 and the Capital line in row 5.
        if (i.line == bs::Capital)
            grid->addWidget(new QLabel(QStringLiteral("<b>سرمايه</b>")), row++, 0, 1, 2);
        auto *caption = new QLabel(QString::fromUtf8(i.caption));
        auto *edit = new QLineEdit;
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        edit->setMinimumWidth(170);
        edit->setFixedHeight(24);
        if (i.line == bs::HavaleNashode)
            caption->setStyleSheet(QStringLiteral("color: red"));
        const QString name = QString::fromLatin1(i.box);
        edit->setObjectName(name);
        caption->setObjectName(name + QStringLiteral("_caption"));
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row++, 1);
        addNamed(name, edit);
        addNamed(name + QStringLiteral("_caption"), caption);
    }
    // The empty row after the last line takes up the spare height, so the shorter side keeps its
    // lines together at the top.
    assetsGrid->setRowStretch(assetRow, 1);
    debtsGrid->setRowStretch(debtRow, 1);
    sides->addWidget(assets);
    sides->addWidget(debts);
    return box;
}

void TterazForm::showLines()
{
    Panel1->setText(controller.caption);
    // An empty caption leaves the window title as it was.
    if (!controller.caption.isEmpty())
        setWindowTitle(controller.caption);
    for (const bs::LineInfo &i : bs::lines()) {
        const QString name = QString::fromLatin1(i.box);
        qobject_cast<QLineEdit *>(named(name))->setText(controller.text(i.line));
        named(name)->setVisible(controller.shown(name));
        named(name + QStringLiteral("_caption"))->setVisible(controller.shown(name));
    }
    auto *edit12 = qobject_cast<QLineEdit *>(named(QStringLiteral("Edit12")));
    auto *caption12 = qobject_cast<QLabel *>(named(QStringLiteral("Edit12_caption")));
    // Set at each refresh, so this replaces the table's caption for Edit12 in both cases; the
    // empty style sheet below removes the green background again when isKhodro is off.
    caption12->setText(controller.edit12Caption.isEmpty() ? QStringLiteral("مانده پروژه") : controller.edit12Caption);
    edit12->setStyleSheet(controller.isKhodro ? QStringLiteral("background: #DAEFDA") : QString());
}
