#include "treasury/paid/vouchers/pard.h"

#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "treasury/paid/vouchers/Tpar_sForm.h"
#include "treasury/paid/vouchers/par_s.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

QPointer<Tpard> pard;

Tpard::Tpard(QWidget *parent) : TFirstForm(parent)
{
    pard = this;
    setObjectName(QStringLiteral("pard"));
    setWindowTitle(QStringLiteral("پرداخت"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 560);
    auto *root = new QVBoxLayout(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows = new QSqlQueryModel(this);
    grid->setModel(rows);
    root->addWidget(grid, 1);
    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    const auto button = [&](const char *name, const char *text, std::function<void()> handler) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button("BitBtn1", "F2 جديد", [this] { openEditor(0, true); });
    button("BitBtn3", "F3 مشاهده", [this] { openEditor(current(), false); });
    button("BitBtn2", "F4 اصلاح", [this] { openEditor(current(), true); });
    button("BitBtn7", "خروج  Esc", [this] { close(); });
    bindKey(Qt::Key_F2, [this] { openEditor(0, true); });
    bindKey(Qt::Key_F3, [this] { openEditor(current(), false); });
    bindKey(Qt::Key_F4, [this] { openEditor(current(), true); });
    bindKey(Qt::Key_Escape, [this] { close(); });
}

Tpard::~Tpard() = default;

void Tpard::FormShow() { requery(); }

void Tpard::requery()
{
    rows->setQuery(QStringLiteral("SELECT p.code AS \"شماره\", p.date1 AS \"تاريخ\", "
                                  "CASE WHEN p.cod_name > 0 THEN trim(COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '')) "
                                  "ELSE h.sharh END AS \"دريافت كننده\", p.babat AS \"بابت\", p.mab AS \"مبلغ\" "
                                  "FROM par p LEFT JOIN name_mo n ON n.code = p.cod_name LEFT JOIN hazen h ON h.code = -p.cod_name "
                                  "ORDER BY p.code DESC"),
                   mainConnection());
}

int Tpard::current() const
{
    const QModelIndex at = grid->currentIndex();
    return at.isValid() ? rows->index(at.row(), 0).data().toInt() : 0;
}

void Tpard::openEditor(int number, bool forEdit)
{
    if (number == 0 && !forEdit)
        return;
    if (number == 0 && FiscalYearReadOnly)
        return;
    auto *editor = new Tpar_s(this);
    editor->cls();
    if (number > 0)
        editor->Label1 = QString::number(number);
    editor->setEnabled(QStringLiteral("BitBtn2"), forEdit && !FiscalYearReadOnly);
    {
        Tpar_sForm view(*editor, this);
        setEnabled(false);
        runModal(view);
        setEnabled(true);
    }
    delete editor;
    requery();
}
