/*
 * Shows the texts of a Tsoodfactor as a read-only grid with a footer row and, below it, the band
 * of the profit formula. The window calculates no amounts: build copies the controller's values
 * into widgets, so FormShow must have filled the controller before the window is constructed. The
 * controller is held by reference and has to outlive the window.
 */
#include "sales/marketers/InvoiceProfitForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TsoodfactorForm::TsoodfactorForm(Tsoodfactor &c, QWidget *parent) : QDialog(parent), controller(c)
{
    setObjectName(QStringLiteral("Tsoodfactor"));
    setWindowTitle(QStringLiteral("محاسبه سود فاكتور"));
    setLayoutDirection(Qt::RightToLeft);
    build();
}

void TsoodfactorForm::build()
{
    const Tsoodfactor &c = controller;
    // Makes build repeatable: a widget refuses a second layout while it has one, and deleting the
    // layout leaves its widgets alive, so they are deleted separately.
    delete layout();
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *layout = new QVBoxLayout(this);
    // One row more than the lines, for the footer, and ten of the eleven fields: megint is left
    // out.
    grid_ = new QTableWidget(int(c.rows.size()) + 1, 10, this);
    grid_->setObjectName(c.fastInvoice ? QStringLiteral("Sood_dbg1") : QStringLiteral("Sood_dbg"));
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList titles;
    for (int col = 0; col < 10; ++col)
        titles << Tsoodfactor::title(Tsoodfactor::fields()[col]);
    grid_->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < c.rows.size(); ++r)
        for (int col = 0; col < 10; ++col)
            grid_->setItem(r, col, new QTableWidgetItem(c.rows[r][col]));
    // Row indexes start at 0, so with 3 lines the footer is row 3 and its first cell shows the
    // count, 3.
    const int footer = int(c.rows.size());
    grid_->setItem(footer, 0, new QTableWidgetItem(QString::number(c.rows.size())));
    grid_->setItem(footer, 2, new QTableWidgetItem(c.quantityFooter));
    // These two footer cells hold captions, not sums.
    grid_->setItem(footer, 5, new QTableWidgetItem(QStringLiteral("مبلغ فروش")));
    grid_->setItem(footer, 9, new QTableWidgetItem(QStringLiteral("سود")));
    // The columns share the width: every one shows without scrolling.
    grid_->horizontalHeader()->setMinimumSectionSize(40);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(grid_);
    auto *band = new QHBoxLayout;
    // Adds an optional caption and then a framed value, named after its field so that it can be
    // found by object name.
    const auto term = [this, band](const QString &caption, const QString &value, const char *name) {
        if (!caption.isEmpty())
            band->addWidget(new QLabel(caption, this));
        auto *v = new QLabel(value, this);
        v->setObjectName(QString::fromLatin1(name));
        v->setFrameShape(QFrame::StyledPanel);
        band->addWidget(v);
    };
    // The window runs right to left, so the term added first stands rightmost; the order of these
    // calls is the order in which the formula reads.
    term({}, c.Panel7, "Panel7");
    term(QStringLiteral("سود فاكتور               =     ("), c.gamsood, "gamsood");
    term(QStringLiteral("هزينه ویزیتور      +"), c.Panel6, "Panel6");
    if (c.hallShown)
        term(QStringLiteral("هزينه هاي قرارداد تالار      +"), c.hav_contract_haz_cap_lbl, "hav_contract_haz_cap_lbl");
    term(QStringLiteral("هزينه تکنسين         +"), c.tek_pnl, "tek_pnl");
    term(QStringLiteral("تخفيف     )"), c.takhff, "takhff");
    term(QStringLiteral("-        سود اقلام"), c.aqlamsoodcap_pnl, "aqlamsoodcap_pnl");
    band->addStretch();
    layout->addLayout(band);
    resize(1000, 360);
}

void TsoodfactorForm::keyPressEvent(QKeyEvent *event)
{
    // Escape ends the dialog as rejected and goes no further; other keys keep QDialog's own
    // handling.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
