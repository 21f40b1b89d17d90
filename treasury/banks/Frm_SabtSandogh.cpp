#include "treasury/banks/Frm_SabtSandogh.h"

#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/WorkingTable.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TFrm_SabtSandogh> Frm_SabtSandogh;

namespace {
QString grouped(Money m)
{
    return TLookupServices::delv(m.toString());
}
}

TFrm_SabtSandogh::TFrm_SabtSandogh(QWidget *parent) : TFirstForm(parent), table_(std::make_unique<WorkingTable>(QStringLiteral("DetailTBL")))
{
    Frm_SabtSandogh = this;
    setObjectName(QStringLiteral("Frm_SabtSandogh"));
    setWindowTitle(QStringLiteral("ثبت صندوق"));
    cod = new QLineEdit(QStringLiteral("0"));
    name = new QLineEdit;
    name->setMaxLength(100);
    opening = new QLineEdit(QStringLiteral("0"));
    opening->setMaxLength(18);
    current = new QLineEdit;
    current->setReadOnly(true);
    total = new QLineEdit;
    total->setReadOnly(true);
    grid = new QTableWidget(0, 7);
    grid->setHorizontalHeaderLabels({QStringLiteral("ردیف"), QStringLiteral("شرح"), QStringLiteral("ماهیت اول دوره"),
                                     QStringLiteral("کد ارز"), QStringLiteral("نام اراز"), QStringLiteral("مانده ارز"),
                                     QStringLiteral("قیمت ارز")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnSave = new QPushButton(QStringLiteral("ثبت  F2"));
    auto *btnExit = new QPushButton(QStringLiteral("خروج   Esc"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("کد صندوق"), cod);
    form->addRow(QStringLiteral("نام صندوق"), name);
    form->addRow(QStringLiteral("موجودي اول دوره"), opening);
    form->addRow(QStringLiteral("مانده فعلي صندوق"), current);
    auto *currency = new QVBoxLayout;
    auto *caption = new QLabel(QStringLiteral("اول دوره ارزی"));
    currency->addWidget(caption);
    currency->addWidget(new QLabel(QStringLiteral("مانده حساب ارزی")));
    currency->addWidget(grid, 1);
    auto *totalRow = new QFormLayout;
    totalRow->addRow(QStringLiteral("جمع ارزی"), total);
    currency->addLayout(totalRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(currency, 1);
    layout->addLayout(buttons);
    resize(620, 460);
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(opening, &QLineEdit::editingFinished, this, [this] { refreshBalances(); });
    bindKey(Qt::Key_F2, [this] { save(); });
}

TFrm_SabtSandogh::~TFrm_SabtSandogh() = default;

void TFrm_SabtSandogh::FormShow()
{
    QSqlDatabase db = mainConnection();
    EditCod = cod->text().trimmed().toInt();
    CashBoxStore::createDetailTable(*table_);
    if (FormState == QLatin1String("Edit"))
        CashBoxStore::loadCurrencyRows(db, *table_, EditCod < 1 ? 0 : tafcode);
    fillGrid();
    try {
        opening->setText(grouped(mog_f_avaldoreh_update - currencyTotal()));
    } catch (const std::overflow_error &) {
    }
    refreshBalances();
}

QList<CashBoxCurrencyRow> TFrm_SabtSandogh::currencyRows() const
{
    return CashBoxStore::rows(mainConnection(), *table_);
}

Money TFrm_SabtSandogh::currencyTotal() const
{
    return CashBoxStore::currencyTotal(mainConnection(), *table_);
}

void TFrm_SabtSandogh::fillGrid()
{
    const QList<CashBoxCurrencyRow> rows = currencyRows();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CashBoxCurrencyRow &c = rows.at(r);
        const QStringList cells{QString::number(r + 1), c.sharh, c.nature, QString::number(c.codeArz), c.nameArz, c.amount,
                                grouped(c.rate)};
        for (int col = 0; col < cells.size(); ++col)
            grid->setItem(r, col, new QTableWidgetItem(cells.at(col)));
    }
    total->setText(grouped(currencyTotal()));
}

void TFrm_SabtSandogh::refreshBalances()
{
    if (opening->text().trimmed().isEmpty())
        opening->setText(QStringLiteral("0"));
    const auto rial = Money::parse(opening->text().trimmed());
    if (!rial)
        return;
    try {
        Money balance = *rial + currencyTotal();
        if (FormState == QLatin1String("Edit"))
            balance += CashBoxStore::movement(mainConnection(), EditCod < 1 ? 0 : tafcode);
        current->setText(grouped(balance));
    } catch (const std::overflow_error &) {
    }
}

bool TFrm_SabtSandogh::storeRow(CashBoxCurrencyRow &row)
{
    // Leaving the nature column: anything else becomes debit.
    if (!row.sharh.trimmed().isEmpty() && row.nature != CashBoxStore::debtor() && row.nature != CashBoxStore::creditor()
        && !row.nature.trimmed().isEmpty())
        row.nature = CashBoxStore::debtor();
    if (const auto refusal = CashBoxStore::storeRow(mainConnection(), *table_, row)) {
        FarsiShowMessage(*refusal, mtWarning);
        return false;
    }
    fillGrid();
    refreshBalances();
    return true;
}

bool TFrm_SabtSandogh::chooseCurrency(CashBoxCurrencyRow &row)
{
    if (row.codeArz == 0)
        return true;
    if (const auto refusal = CashBoxStore::currencyChosen(mainConnection(), *table_, row)) {
        FarsiShowMessage(*refusal, mtError);
        return false;
    }
    return true;
}

bool TFrm_SabtSandogh::deleteRow(int id)
{
    const bool ok = CashBoxStore::deleteRow(mainConnection(), *table_, id);
    fillGrid();
    refreshBalances();
    return ok;
}

bool TFrm_SabtSandogh::save()
{
    if (session().FiscalYearReadOnly || !btnSave->isEnabled())
        return false;
    CashBoxEntry e;
    e.isNew = FormState != QLatin1String("Edit");
    e.FormCode = FormCode;
    e.EditCod = EditCod;
    e.cod = cod->text();
    e.name = name->text();
    e.rialPart = opening->text();
    const CashBoxSaved s = CashBoxStore::save(mainConnection(), *table_, e, mog_f_avaldoreh_update);
    if (!s.ok) {
        FarsiShowMessage(s.message, s.kind);
        QLineEdit *field = s.field == QLatin1String("cod") ? cod : s.field == QLatin1String("name") ? name
                                                             : s.field == QLatin1String("opening") ? opening : nullptr;
        if (field)
            field->setFocus();
        return false;
    }
    opening->setText(grouped(s.mog_f));
    savedCode_ = s.code;
    accept();
    return true;
}
