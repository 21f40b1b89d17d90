#include "treasury/banks/Frm_ListSandogh.h"

#include "core/db/AccountServices.h"
#include "core/db/LookupServices.h"
#include "core/ui/AmountColumns.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlValues.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "reports/ListReport.h"
#include "treasury/banks/CashBoxStore.h"
#include "treasury/banks/Frm_SabtSandogh.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

QPointer<TFrm_ListSandogh> Frm_ListSandogh;

namespace {
const QString kNotAllowed = QStringLiteral("کاربر گرامي شما مجاز به استفاده از اين امکان نمي باشيد");
constexpr int kPicker = 11111;
// Flag 521: the user reaches his default cash box alone (its detail code, as the login set it).
bool restricted()
{
    return Permissions::flag(521);
}
}

TFrm_ListSandogh::TFrm_ListSandogh(QWidget *parent) : TFirstForm(parent)
{
    Frm_ListSandogh = this;
    setObjectName(QStringLiteral("Frm_ListSandogh"));
    setWindowTitle(QStringLiteral("ليست صندوق ها"));
    model_ = new QSqlQueryModel(this);
    grid = new QTableView;
    grid->setModel(model_);
    showAmountColumns(grid, {4, 6});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    btnNew = new QPushButton(QStringLiteral("F2 جديد"));
    btnReview = new QPushButton(QStringLiteral("F3 بازبيني"));
    btnEdit = new QPushButton(QStringLiteral("F4 اصلاح"));
    btnDelete = new QPushButton(QStringLiteral("F5 حذف"));
    btnPrint = new QPushButton(QStringLiteral("چاپ F7"));
    auto *btnExit = new QPushButton(QStringLiteral("Esc خروج"));
    footer_ = new QLabel;
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnReview, btnEdit, btnDelete, btnPrint, btnExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(footer_);
    layout->addLayout(buttons);
    resize(560, 400);
    connect(btnNew, &QPushButton::clicked, this, [this] { newBox(); });
    connect(btnReview, &QPushButton::clicked, this, [this] { reviewBox(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { editBox(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteBox(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableView::doubleClicked, this, [this] { pick(); });
    const auto when = [](QPushButton *b, auto run) {
        return [b, run] {
            if (b->isEnabled())
                run();
        };
    };
    bindKey(Qt::Key_F2, when(btnNew, [this] { newBox(); }));
    bindKey(Qt::Key_F3, when(btnReview, [this] { reviewBox(); }));
    bindKey(Qt::Key_F4, when(btnEdit, [this] { editBox(); }));
    bindKey(Qt::Key_F5, when(btnDelete, [this] { deleteBox(); }));
    bindKey(Qt::Key_F7, when(btnPrint, [this] { print(); }));
}

void TFrm_ListSandogh::showEvent(QShowEvent *event)
{
    TFirstForm::showEvent(event);
    FormShow();
}

void TFrm_ListSandogh::FormShow()
{
    btnNew->setEnabled(Permissions::allowed(600));
    btnEdit->setEnabled(Permissions::allowed(601));
    btnReview->setEnabled(Permissions::allowed(602));
    btnDelete->setEnabled(Permissions::allowed(603));
    btnPrint->setEnabled(Permissions::allowed(604));
    reload();
}

void TFrm_ListSandogh::reload(int keepRow)
{
    QSqlQuery q(mainConnection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(CashBoxStore::listQuery(restricted()));
    if (restricted()) {
        q.addBindValue(UserDefaultCoffer);
        q.addBindValue(UserDefaultCoffer);
    }
    q.exec();
    model_->setQuery(std::move(q));
    // Shown: number, name, opening and current balance.
    const QStringList titles{QStringLiteral("نام صندوق"), {}, QStringLiteral("کد صندوق"), {}, QStringLiteral("موجودي اول دوره"),
                             {}, QStringLiteral("موجودي فعلي")};
    for (int i = 0; i < titles.size(); ++i) {
        model_->setHeaderData(i, Qt::Horizontal, titles.at(i));
        grid->setColumnHidden(i, titles.at(i).isEmpty());
    }
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(2), 0);
    Money opening, current;
    for (int r = 0; r < model_->rowCount(); ++r) {
        opening += SqlValues::moneyOrZero(model_->record(r).value(4));
        current += SqlValues::moneyOrZero(model_->record(r).value(6));
    }
    footer_->setText(QStringLiteral("%1    %2    %3").arg(model_->rowCount()).arg(TLookupServices::delv(opening.toString()),
                                                                                     TLookupServices::delv(current.toString())));
    if (model_->rowCount() > 0)
        grid->setCurrentIndex(model_->index(std::min(keepRow, model_->rowCount() - 1), 0));
}

int TFrm_ListSandogh::rowCount() const
{
    return model_->rowCount();
}

QVariant TFrm_ListSandogh::field(const QString &column) const
{
    const int r = grid->currentIndex().row();
    return r >= 0 ? model_->record(r).value(column) : QVariant();
}

bool TFrm_ListSandogh::moveTo(int cod)
{
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->record(r).value(QStringLiteral("cod")).toInt() == cod) {
            grid->setCurrentIndex(model_->index(r, 0));
            return true;
        }
    return false;
}

void TFrm_ListSandogh::pick()
{
    if (test_show != kPicker || rowCount() == 0)
        return;
    Adoq_Sandoghcod = field(QStringLiteral("cod")).toInt();
    test_show = 10;
    done(10);
}

void TFrm_ListSandogh::openEditor(bool isNew, bool review)
{
    const int row = std::max(0, grid->currentIndex().row());
    TFrm_SabtSandogh editor(this);
    if (isNew) {
        editor.FormState = QStringLiteral("New");
        editor.FormCode = 0;
        editor.cod->setText(QString::number(CashBoxStore::nextNumber(mainConnection())));
        editor.name->clear();
    } else {
        editor.FormState = QStringLiteral("Edit");
        editor.FormCode = field(QStringLiteral("code")).toInt();
        editor.tafcode = field(QStringLiteral("tafcode")).toInt();
        editor.cod->setText(field(QStringLiteral("cod")).toString());
        editor.name->setText(field(QStringLiteral("sharh")).toString());
        editor.mog_f_avaldoreh_update = SqlValues::moneyOrZero(field(QStringLiteral("mog_f")));
        const bool defaultBox = editor.FormCode == 0;
        editor.cod->setReadOnly(defaultBox);
        editor.name->setReadOnly(defaultBox);
    }
    editor.btnSave->setEnabled(!review);
    editor.FormShow();
    runModal(editor);
    if (editor.savedCode() != 0) {
        TAccountServices::hesab_sandog();
        reload(row);
    }
}

void TFrm_ListSandogh::newBox()
{
    if (session().FiscalYearReadOnly)
        return;
    if (!CurrentUser.Taf2coffer) {
        FarsiShowMessage(kNotAllowed, mtError);
        return;
    }
    openEditor(true, false);
}

void TFrm_ListSandogh::editBox()
{
    if (session().FiscalYearReadOnly)
        return;
    if (!CurrentUser.Taf2coffer && rowCount() > 0 && field(QStringLiteral("code")).toInt() != 0) {
        FarsiShowMessage(kNotAllowed, mtError);
        return;
    }
    if (rowCount() == 0)
        return;
    if (CashBoxStore::openingInVoucher(mainConnection(), field(QStringLiteral("tafcode")).toInt())) {
        FarsiShowMessage(QStringLiteral("براي اين صندوق سند اول دوره ثبت شده، امکان اصلاح موجودي اول دوره وجود ندارد."), mtWarning);
        return;
    }
    openEditor(false, false);
}

void TFrm_ListSandogh::reviewBox()
{
    if (rowCount() > 0)
        openEditor(false, true);
}

void TFrm_ListSandogh::deleteBox()
{
    if (session().FiscalYearReadOnly || rowCount() == 0)
        return;
    const int code = field(QStringLiteral("code")).toInt();
    if (code == 0) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي امکان حذف صندوق پيش فرض وجود ندارد"), mtWarning);
        return;
    }
    if (!CurrentUser.Taf2coffer) {
        FarsiShowMessage(kNotAllowed, mtWarning);
        return;
    }
    if (FarsiMessageDlg(QStringLiteral("آيا رديف انتخاب شده حذف شود؟"), mtWarning, 2, 2) != 1)
        return;
    QSqlDatabase db = mainConnection();
    const int row = grid->currentIndex().row();
    QString error, refusal;
    if (!CashBoxStore::remove(db, code, &error, &refusal)) {
        if (!refusal.isEmpty()) {
            FarsiShowMessage(refusal, mtWarning);
            return;
        }
        FarsiShowMessage(error.isEmpty() ? QStringLiteral("حذف اطلاعات انجام نشد") : error, mtError);
    }
    reload(row);
}

void TFrm_ListSandogh::print()
{
    if (rowCount() == 0)
        return;
    report::ListReport list;
    list.title = windowTitle();
    list.setRowsFromView(*grid);
    report::Report r;
    list.buildInto(r);
    r.showPreview(this);
}
