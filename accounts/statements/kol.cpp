#include "accounts/statements/kol.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<Tkol> kol;

namespace {

struct StatementColumn {
    const char *name;
    const char *title;
};
constexpr StatementColumn kStatementColumns[] = {{"code", "رديف"}, {"date1", "تاريخ"}, {"sharh", "شرح"}, {"bed", "بدهکار"},
                                              {"bes", "بستانکار"}, {"mandeh", "مانده"}, {"tashkhis", "تشخيص"}};

QTableWidget *grid(QWidget *parent)
{
    auto *g = new QTableWidget(parent);
    g->setColumnCount(int(std::size(kStatementColumns)));
    QStringList titles;
    for (const StatementColumn &c : kStatementColumns)
        titles << QString::fromUtf8(c.title);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    return g;
}

}

Tkol::Tkol(QWidget *parent) : TFirstForm(parent)
{
    setObjectName(QStringLiteral("kol"));
    setWindowTitle(QStringLiteral("صورت حساب"));
    resize(760, 480);
    DBGrid1 = grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2 = grid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    lbNature = new QLabel(this);
    lbBalance = new QLabel(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addWidget(DBGrid2, 1);
    auto *closing = new QHBoxLayout;
    closing->addWidget(new QLabel(QStringLiteral("مانده :"), this));
    closing->addWidget(lbBalance);
    closing->addWidget(lbNature);
    closing->addStretch(1);
    layout->addLayout(closing);
}

void Tkol::setRows(const QList<QVariantMap> &rows)
{
    rows_ = rows;
    DBGrid2->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < int(std::size(kStatementColumns)); ++c)
            DBGrid2->setItem(r, c, new QTableWidgetItem(rows[r].value(QString::fromLatin1(kStatementColumns[c].name)).toString()));
}

void Tkol::setClosing(const QString &nature, const QString &balance)
{
    lbNature->setText(nature);
    lbBalance->setText(balance);
}

QString Tkol::nature() const { return lbNature->text(); }
QString Tkol::balance() const { return lbBalance->text(); }
