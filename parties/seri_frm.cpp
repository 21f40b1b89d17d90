#include "parties/seri_frm.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<Tseri_frm> seri_frm;

Tseri_frm::Tseri_frm(QWidget *parent) : TFirstForm(parent)
{
    setObjectName(QStringLiteral("seri_frm"));
    setWindowTitle(QStringLiteral("سري فاکتور"));
    setLayoutDirection(Qt::RightToLeft);
    auto *main = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    Select_btn = new QPushButton(QStringLiteral("انتخاب Enter"), this);
    Select_btn->setObjectName(QStringLiteral("Select_btn"));
    Select_btn->setEnabled(false);   // the caller enables it
    Exit_btn = new QPushButton(QStringLiteral("Esc خروج"), this);
    for (QPushButton *b : {Select_btn, Exit_btn}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    main->addLayout(bar);
    tbl_master_DBG = new QTableWidget(0, 3, this);
    tbl_master_DBG->setObjectName(QStringLiteral("tbl_master_DBG"));
    tbl_master_DBG->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("نام"), QStringLiteral("شماره")});
    tbl_master_DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_master_DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl_master_DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_master_DBG->verticalHeader()->hide();
    tbl_master_DBG->horizontalHeader()->setStretchLastSection(true);
    main->addWidget(tbl_master_DBG, 1);
    connect(Select_btn, &QPushButton::clicked, this, &Tseri_frm::Select_btnClick);
    connect(Exit_btn, &QPushButton::clicked, this, &Tseri_frm::Exit_btnClick);
    connect(tbl_master_DBG, &QTableWidget::cellDoubleClicked, this, &Tseri_frm::Select_btnClick);
    bindEnter(tbl_master_DBG, [this] { Select_btnClick(); });
    bindKey(Qt::Key_Escape, [this] { Exit_btnClick(); });
    resize(420, 360);
}

void Tseri_frm::FormShow()
{
    chosen.clear();
    tbl_master_DBG->setRowCount(0);
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT id, name, number FROM tbl_master WHERE kind = 2 ORDER BY id"));
    if (q.exec())
        while (q.next()) {
            const int r = tbl_master_DBG->rowCount();
            tbl_master_DBG->insertRow(r);
            for (int c = 0; c < 3; ++c)
                tbl_master_DBG->setItem(r, c, new QTableWidgetItem(q.value(c).toString().trimmed()));
        }
    // On the last series, sorted by id.
    if (const int rows = tbl_master_DBG->rowCount(); rows > 0)
        tbl_master_DBG->setCurrentCell(rows - 1, 0);
    tbl_master_DBG->setFocus();
}

void Tseri_frm::Select_btnClick()
{
    if (!Select_btn->isEnabled())
        return;
    const int r = tbl_master_DBG->currentRow();
    if (r < 0) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي سري فاکتوري ثبت نشده است"), mtError);
        return;
    }
    chosen = {{QStringLiteral("id"), tbl_master_DBG->item(r, 0)->text().toInt()},
              {QStringLiteral("name"), tbl_master_DBG->item(r, 1)->text()},
              {QStringLiteral("number"), tbl_master_DBG->item(r, 2)->text()}};
    done(1);
}

void Tseri_frm::Exit_btnClick() { done(2); }
