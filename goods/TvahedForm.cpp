/*
 * A dialog over a grid of measuring units, with an entry panel beneath for the unit being added or
 * edited. The form keeps no unit data itself: clicks and keys call the controller c, whose changed
 * signal runs refresh to redraw the grid, the panel and the button states from c. Typed values
 * travel the other way through gather, which has to run before a save. The controller's panelShown
 * flag splits the form into two modes, browsing and entering, and the same key can act differently
 * in each.
 */
#include "goods/TvahedForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

TvahedForm::TvahedForm(Tvahed &controller, QWidget *parent) : GoodsFormBase(parent), c(controller)
{
    setWindowTitle(QStringLiteral(" واحدهاي اندازه گيري"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(600, 420);
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("F2 جديد"));
    Review_btn = new QPushButton(QStringLiteral("F3 بازبيني"));
    BitBtn2 = new QPushButton(QStringLiteral("اصلاح F4"));
    BitBtn3 = new QPushButton(QStringLiteral("F5 حذف"));
    BitBtn4 = new QPushButton(QStringLiteral("Enter انتخاب"));
    BitBtn5 = new QPushButton(QStringLiteral("Esc خروج"));
    for (QPushButton *b : {BitBtn1, Review_btn, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        bar->addWidget(b);
    top->addLayout(bar);
    DBGrid1 = new QTableWidget(0, 3);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("كد "), QStringLiteral("نام واحد"), QStringLiteral("مقدار صحيح")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are read-only, so a unit's values are changed through the entry panel and not in the
    // grid.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    top->addWidget(DBGrid1);
    Panel3 = new QWidget;
    auto *panel = new QVBoxLayout(Panel3);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("نام واحد")));
    ngkala = new QLineEdit;
    ngkala->setMaxLength(50);
    ngkala->setStyleSheet(QStringLiteral("QLineEdit:focus { background: rgb(255, 255, 167); }"));
    nameRow->addWidget(ngkala);
    panel->addLayout(nameRow);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("نوع واحد")));
    typ0_rdb = new QRadioButton(QStringLiteral("مقدار اعشاري"));
    typ1_rdb = new QRadioButton(QStringLiteral("مقدار صحيح"));
    typ0_rdb->setChecked(true);
    kindRow->addWidget(typ0_rdb);
    kindRow->addWidget(typ1_rdb);
    panel->addLayout(kindRow);
    moadian_box = new QGroupBox(QStringLiteral("اطلاعات سامانه مودیان"));
    auto *box = new QHBoxLayout(moadian_box);
    box->addWidget(new QLabel(QStringLiteral("کد واحد")));
    mu_moadain = new QLineEdit;
    mu_moadain->setMaxLength(15);
    box->addWidget(mu_moadain);
    panel->addWidget(moadian_box);
    auto *buttons = new QHBoxLayout;
    BitBtn6 = new QPushButton(QStringLiteral("ثبت F2"));
    BitBtn7 = new QPushButton(QStringLiteral("انصراف Esc"));
    buttons->addWidget(BitBtn6);
    buttons->addWidget(BitBtn7);
    panel->addLayout(buttons);
    top->addWidget(Panel3);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { c.BitBtn1Click(); ngkala->setFocus(); });
    connect(Review_btn, &QPushButton::clicked, this, [this] { c.Review_btnClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { c.BitBtn2Click(); ngkala->setFocus(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { c.BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { c.BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    // gather comes first because the controller works from its own fields; without it the save
    // would go ahead without the text just typed.
    connect(BitBtn6, &QPushButton::clicked, this, [this] { gather(); c.BitBtn6Click(); DBGrid1->setFocus(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { c.BitBtn7Click(); DBGrid1->setFocus(); });
    // Moving in the grid keeps c.current equal to the selected row. An empty selection arrives as
    // -1, which refresh treats as no row to select.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) { c.current = row; });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { c.BitBtn4Click(); });
    connect(&c, &Tvahed::changed, this, &TvahedForm::refresh);
    connect(&c, &Tvahed::closeRequested, this, [this] { done(QDialog::Accepted); });
    // The form holds c by reference, so it must not outlive the controller; deleteLater leaves the
    // deletion to the event loop.
    connect(&c, &QObject::destroyed, this, &QObject::deleteLater);
    // The base form's keys: while the entry panel is shown F2 saves and Esc cancels.
    bindKey(Qt::Key_Escape, [this] {
        if (c.panelShown) {
            c.BitBtn7Click();
            DBGrid1->setFocus();
        } else {
            reject();
        }
    });
    // Each function key is replayed as a plain key press into keyPressEvent, so the choice between
    // browsing and entering is made in one place.
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5})
        bindKey(key, [this, key] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            keyPressEvent(&press);
        });
    // Enter in the grid picks the current unit only while browsing and only when the controller
    // allows choosing.
    bindEnter(DBGrid1, [this] {
        if (!c.panelShown && c.chooseEnabled)
            c.BitBtn4Click();
    });
}

// Copies the panel's inputs into the controller. One flag is enough for the kind because the two
// radio buttons exclude each other: typ1 true means whole quantities, false means decimal ones.
void TvahedForm::gather()
{
    c.ngkala = ngkala->text();
    c.typ1 = typ1_rdb->isChecked();
    c.mu_moadain = mu_moadain->text();
}

// Redraws everything from the controller. It also overwrites the panel's inputs, so typed text not
// yet passed through gather is lost when changed fires.
void TvahedForm::refresh()
{
    // Rebuilding the rows can move the grid's current cell; with its signals blocked, that cannot
    // write a passing row number back into c.current.
    const QSignalBlocker block(DBGrid1);
    DBGrid1->setRowCount(int(c.rows.size()));
    for (int r = 0; r < c.rows.size(); ++r) {
        const UnitRow &u = c.rows[r];
        DBGrid1->setItem(r, 0, new QTableWidgetItem(QString::number(u.code)));
        DBGrid1->setItem(r, 1, new QTableWidgetItem(u.name));
        // The type may be unset, so it is tested before it is read: 1 shows a tick, while unset or
        // another value leaves the cell blank.
        DBGrid1->setItem(r, 2, new QTableWidgetItem(u.type && *u.type == 1 ? QStringLiteral("✓") : QString()));
    }
    if (c.current >= 0)
        DBGrid1->setCurrentCell(c.current, 0);
    // The list buttons need both their own permission and a hidden panel, so no other row action
    // can start from them in the middle of an entry.
    BitBtn1->setEnabled(c.canNew && !c.panelShown);
    BitBtn2->setEnabled(c.canEdit && !c.panelShown);
    Review_btn->setEnabled(c.canReview && !c.panelShown);
    BitBtn3->setEnabled(c.canDelete && !c.panelShown);
    BitBtn4->setEnabled(c.chooseEnabled && !c.panelShown);
    DBGrid1->setEnabled(!c.panelShown);
    Panel3->setVisible(c.panelShown);
    // The panel is 187 pixels high with the moadian box and 124 without it, so hiding the box
    // leaves no gap.
    Panel3->setFixedHeight(c.showMoadian ? 187 : 124);
    moadian_box->setVisible(c.showMoadian);
    typ0_rdb->setEnabled(c.kindEnabled);
    typ1_rdb->setEnabled(c.kindEnabled);
    BitBtn6->setEnabled(c.saveEnabled);
    ngkala->setText(c.ngkala);
    (c.typ1 ? typ1_rdb : typ0_rdb)->setChecked(true);
    mu_moadain->setText(c.mu_moadain);
}

void TvahedForm::showEvent(QShowEvent *event)
{
    GoodsFormBase::showEvent(event);
    // The controller's FormShow runs on showing, not in the constructor, when the signal
    // connections already exist and its changed signal can reach refresh.
    c.FormShow();
    DBGrid1->setFocus();
}

void TvahedForm::keyPressEvent(QKeyEvent *event)
{
    const bool entering = c.panelShown;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While entering, Enter steps to the next input instead of saving. Returning without
        // calling the base keeps the key from also pressing a dialog default button.
        if (entering)
            focusNextChild();
        else if (c.chooseEnabled)
            c.BitBtn4Click();
        return;
    case Qt::Key_Escape:
        if (entering) {
            c.BitBtn7Click();
            DBGrid1->setFocus();
        } else {
            reject();
        }
        return;
    case Qt::Key_F2:
        // F2 saves while the panel is shown and otherwise starts a new unit; the save needs gather
        // first, as with the button.
        if (entering) {
            gather();
            c.BitBtn6Click();
        } else {
            c.BitBtn1Click();
            ngkala->setFocus();
        }
        return;
    case Qt::Key_F3:
        if (!entering)
            c.Review_btnClick();
        return;
    case Qt::Key_F4:
        if (!entering) {
            c.BitBtn2Click();
            ngkala->setFocus();
        }
        return;
    case Qt::Key_F5:
        if (!entering)
            c.BitBtn3Click();
        return;
    default:
        GoodsFormBase::keyPressEvent(event);
    }
}

// reject, the window's close button and the controller's closeRequested all end here, so FormClose
// runs before the dialog closes whichever way it was dismissed.
void TvahedForm::done(int result)
{
    c.FormClose();
    GoodsFormBase::done(result);
}

TvahedForm::~TvahedForm()
{
    // The children go while the base form's key tables still stand.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
}
