// The persons list's turnover: the current person's statement (F6) and that of one of his
// detail-2 accounts, the stored balances made good after the statement, and the detail-2 panel
// beside the grid with the person's balance per account.
#include "parties/list_name.h"
#include "core/db/Balances.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Detail2Balances.h"
#include "core/db/Permissions.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/ui/FormRegistry.h"
#include "parties/PersonsModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

void Tlist_name::buildDetail2Panel()
{
    auto *rows = new QVBoxLayout(detail2Panel);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("تفصيلي"), detail2Panel);
    DBGridEh1 = new QTableWidget(0, 4, detail2Panel);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام"), QStringLiteral("مبلغ"), QStringLiteral("ماهيت")});
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    detail2Total = new QLabel(detail2Panel);
    detail2Total->setObjectName(QStringLiteral("detail2Total"));
    detail2Nature = new QLabel(detail2Panel);
    detail2Nature->setObjectName(QStringLiteral("detail2Nature"));
    auto *footer = new QHBoxLayout;
    footer->addWidget(detail2Total);
    footer->addWidget(detail2Nature);
    rows->addWidget(title);
    rows->addWidget(DBGridEh1, 1);
    rows->addLayout(footer);
    detail2Panel->setMinimumWidth(340);
}

// A picker over the run's list has no balance tables of its own: no panel.
bool Tlist_name::detail2PanelWanted() const
{
    return role_ == Role::RunList && Permissions::allowed(626) && CurrentUser.Taf2Person;
}

void Tlist_name::ShowDetail2Panel()
{
    detail2Panel->setVisible(detail2PanelWanted());
}

void Tlist_name::FillDetail2Balances()
{
    // Only the panel reads the tables: a list opened as a lookup leaves the postings unread.
    if (!detail2PanelWanted())
        return;
    if (tblxKol_.create(Detail2Balances::kPairsColumns) && tblx_.create(Detail2Balances::kAccountsColumns))
        Detail2Balances::fill(tblxKol_, tblx_, QStringLiteral("Tlist_name"));
    else
        writeTextLog(QStringLiteral("Tlist_name"), tblxKol_.lastError() + tblx_.lastError());
}

void Tlist_name::showDetail2Balances()
{
    DBGridEh1->setRowCount(0);
    detail2Rows_.clear();
    detail2Total->clear();
    detail2Nature->clear();
    const int row = currentRow();
    if (!detail2Panel->isVisible() || row < 0 || !tblx_.exists())
        return;
    const Detail2Balances::PersonBalances b =
        Detail2Balances::forPerson(mainConnection(), sql1->value(row, QStringLiteral("code")).toInt(), QStringLiteral("Tlist_name"));
    // A person without a detail account lists nothing.
    for (int i : Detail2Balances::shownFor(b.rows, sql1->value(row, QStringLiteral("codetaf")).toInt(), CurrentUser.Taf2float))
        detail2Rows_ << b.rows[i];
    for (const Detail2Balances::Row &r : detail2Rows_) {
        const int n = DBGridEh1->rowCount();
        DBGridEh1->insertRow(n);
        const QStringList cells{r.cotaf2, r.sharh, r.sumCost.toString(r.sumCost.hasFraction() ? 4 : 0), r.mah_n};
        for (int c = 0; c < cells.size(); ++c)
            DBGridEh1->setItem(n, c, new QTableWidgetItem(cells[c]));
    }
    if (!detail2Rows_.isEmpty())
        DBGridEh1->setCurrentCell(0, 0);
    detail2Total->setText(b.totalText);
    detail2Nature->setText(b.nature);
}

void Tlist_name::btn_showGardeshClick()
{
    if (currentRow() < 0 || current(QStringLiteral("code")).isNull())
        return;
    const int code = current(QStringLiteral("code")).toInt();
    const Money shown = SqlValues::moneyOrZero(current(QStringLiteral("man_n")));
    FormRegistry::runRegistered(QStringLiteral("Tkol"), {{QStringLiteral("person"), QString::number(code)}});
    // The statement recomputes the person's balance: when the list's no longer agrees with his
    // postings, every stored balance is made good and the list read again on him.
    QSqlDatabase db = mainConnection();
    QString error;
    if (Balances::refreshWhenStale(db, code, shown, &error) || !error.isEmpty()) {
        if (!error.isEmpty())
            writeTextLog(QStringLiteral("Tlist_name"), error);
        listboxChange();
        moveToCode(code);
    }
}

void Tlist_name::btnTafziliClick()
{
    if (!btnTafzili->isVisible() || !btnTafzili->isEnabled() || currentRow() < 0 || current(QStringLiteral("code")).isNull())
        return;
    // The panel's account, or every account when none is chosen there (or the panel is hidden).
    int detail2 = -1;
    QString name;
    const int r = DBGridEh1->currentRow();
    if (detail2Panel->isVisible() && r >= 0 && r < detail2Rows_.size() && !detail2Rows_[r].cotaf2.trimmed().isEmpty()) {
        detail2 = detail2Rows_[r].codetaf2;
        name = detail2Rows_[r].sharh;
    }
    FormRegistry::runRegistered(QStringLiteral("Tkol"), {{QStringLiteral("person"), current(QStringLiteral("code")).toString()},
                                                         {QStringLiteral("detail2"), QString::number(detail2)},
                                                         {QStringLiteral("detail2Name"), name}});
}
