#include "treasury/paid/vouchers/pard.h"

#include "core/db/DateChecks.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/LookupServices.h"
#include "core/FmainReports.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/WorkingTable.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/values/SolarCalendar.h"
#include "reports/Report.h"
#include "treasury/paid/vouchers/ParDelete.h"
#include "treasury/paid/vouchers/PaymentBalance.h"
#include "treasury/paid/vouchers/Tpar_sForm.h"
#include "treasury/paid/vouchers/par_s.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

QPointer<Tpard> pard;

using parlist::Column;

namespace pard_detail {

const char *const kTitles[] = {"شماره سند", "تاريخ", "دريافت کننده", "بابت", "مبلغ سند", "مبلغ ارزي", "نام ارز",
                               "ش.سند", "کد مرکز هزينه", "شماره دوم", "نام کاربر"};
constexpr int kShownColumns = 11;

// The setting's stored text; nothing when its row is missing.
std::optional<QString> settingRow(int code)
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(name, '') FROM setting WHERE code = ? LIMIT 1"), {code}) || !q.next())
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

bool settingOn(int code)
{
    const auto v = settingRow(code);
    return v && !v->isEmpty() && *v != QStringLiteral("0");
}

// Half to even, as the width spreading rounds.
int roundHalfEven(double v)
{
    const double r = std::nearbyint(v);
    return int(r);
}

// A grid sorted locally; amounts and numbers compare as numbers.
class ParSortProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &l, const QModelIndex &r) const override
    {
        const QVariant a = sourceModel()->data(l), b = sourceModel()->data(r);
        bool okA = false, okB = false;
        const double x = a.toString().toDouble(&okA), y = b.toString().toDouble(&okB);
        if (okA && okB)
            return x < y;
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};

}

using namespace pard_detail;

Tpard::Tpard(QWidget *parent) : TFirstForm(parent)
{
    pard = this;
    setObjectName(QStringLiteral("pard"));
    setWindowTitle(QStringLiteral("اسناد پرداختي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 600);
    CtrlSOpensLayoutSettings = true;
    auto *root = new QVBoxLayout(this);

    // The search bar.
    auto *bar = new QHBoxLayout;
    root->addLayout(bar);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    bar->addWidget(new QLabel(QStringLiteral("جستجو F12"), this));
    bar->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    bar->addWidget(Edit1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("محدوديت"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    bar->addWidget(CheckBox1);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    bar->addWidget(ComboBox2);
    const auto boundEdit = [&](const char *name, const QString &initial) {
        auto *e = new QLineEdit(initial, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(110);
        e->installEventFilter(this);
        return e;
    };
    auto *from = new QLabel(QStringLiteral("از"), this), *to = new QLabel(QStringLiteral("تا"), this);
    rangeLabels = {from, to};
    bar->addWidget(from);
    d1 = boundEdit("d1", {});
    d1->setInputMask(QStringLiteral("9999/99/99"));
    g1 = boundEdit("g1", QStringLiteral("0"));
    numsanad = boundEdit("numsanad", QStringLiteral("0"));
    bar->addWidget(d1);
    bar->addWidget(g1);
    bar->addWidget(numsanad);
    bar->addWidget(to);
    d2 = boundEdit("d2", {});
    d2->setInputMask(QStringLiteral("9999/99/99"));
    g2 = boundEdit("g2", QStringLiteral("0"));
    numsanad2 = boundEdit("numsanad2", QStringLiteral("0"));
    bar->addWidget(d2);
    bar->addWidget(g2);
    bar->addWidget(numsanad2);
    MarkazHazine_CHX = new QCheckBox(QStringLiteral("محدوديت مرکز هزينه"), this);
    MarkazHazine_CHX->setObjectName(QStringLiteral("MarkazHazine_CHX"));
    bar->addWidget(MarkazHazine_CHX);
    BitBtn14 = new QPushButton(QStringLiteral("..."), this);
    BitBtn14->setObjectName(QStringLiteral("BitBtn14"));
    bar->addWidget(BitBtn14);
    MarkazHazineCode_EDT = boundEdit("MarkazHazineCode_EDT", {});
    MarkazHazineCode_EDT->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    bar->addWidget(MarkazHazineCode_EDT);
    NameMarkazH_LAB = new QLabel(this);
    NameMarkazH_LAB->setObjectName(QStringLiteral("NameMarkazH_LAB"));
    bar->addWidget(NameMarkazH_LAB);
    Edit1->installEventFilter(this);
    for (QLineEdit *e : {g1, g2, numsanad, numsanad2})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));

    // The grid and its footer.
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    rows = new QSqlQueryModel(this);
    sorted = new ParSortProxy(this);
    sorted->setSourceModel(rows);
    DBGrid1->setModel(sorted);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    root->addWidget(DBGrid1, 1);
    footer = new QTableView(this);
    footer->setObjectName(QStringLiteral("DBGrid1Footer"));
    footer->horizontalHeader()->hide();
    footer->verticalHeader()->hide();
    footer->setFixedHeight(28);
    footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footer->setFocusPolicy(Qt::NoFocus);
    footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footerRow = new QStandardItemModel(1, kShownColumns, this);
    footer->setModel(footerRow);
    root->addWidget(footer);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFooterWidths(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tpard::DBGrid1TitleClick);
    DBGrid1->installEventFilter(this);

    // The toolbar.
    Panel40 = new QWidget(this);
    Panel40->setObjectName(QStringLiteral("Panel40"));
    auto *tools = new QHBoxLayout(Panel40);
    root->addWidget(Panel40);
    const auto button = [&](const char *name, const char *text, void (Tpard::*handler)()) {
        auto *b = new QPushButton(QString::fromUtf8(text), Panel40);
        b->setObjectName(QString::fromLatin1(name));
        tools->addWidget(b);
        if (handler)
            connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    BitBtn1 = button("BitBtn1", "F2 جديد", &Tpard::BitBtn1Click);
    BitBtn4 = button("BitBtn4", "F3 بازبيني", &Tpard::BitBtn4Click);
    BitBtn2 = button("BitBtn2", "F4 اصلاح", &Tpard::BitBtn2Click);
    BitBtn3 = button("BitBtn3", "F5 حذف", &Tpard::BitBtn3Click);
    BitBtn7 = button("BitBtn7", "F6 پيش نمايش", nullptr);
    BitBtn5 = button("BitBtn5", "F7 چاپ", nullptr);
    SpeedButton1 = button("SpeedButton1", "گزارش ساز F8", nullptr);
    excel_btn = button("excel_btn", "خروجی اکسل", &Tpard::excel_btnClick);
    BitBtn6 = button("BitBtn6", "Esc خروج", &Tpard::BitBtn6Click);
    auto *layoutButton = new QPushButton(QStringLiteral("تنظيمات فرم"), Panel40);
    layoutButton->setToolTip(QStringLiteral("(Ctrl+S) تنظيمات فرم"));
    tools->addWidget(layoutButton);
    connect(layoutButton, &QPushButton::clicked, this, [this] { ShowFormLayoutSettings(this); });
    connect(BitBtn7, &QPushButton::clicked, this, &Tpard::BitBtn7Click);
    connect(BitBtn5, &QPushButton::clicked, this, &Tpard::BitBtn5Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tpard::SpeedButton1Click);
    setUpPrints();

    // Keys: a toolbar key presses its button when it is enabled.
    const auto press = [this](QPushButton *b) {
        return [b] {
            if (b->isEnabled() && b->isVisible())
                b->click();
            else if (b->isEnabled() && !b->window()->isVisible())
                b->click();
        };
    };
    bindKey(Qt::Key_F2, press(BitBtn1));
    bindKey(Qt::Key_F3, press(BitBtn4));
    bindKey(Qt::Key_F4, press(BitBtn2));
    bindKey(Qt::Key_F5, press(BitBtn3));
    bindKey(Qt::Key_F6, press(BitBtn7));
    bindKey(Qt::Key_F7, press(BitBtn5));
    bindKey(Qt::Key_F8, press(SpeedButton1));
    bindKey(Qt::Key_F11, [this] { ComboBox1->setFocus(); });
    bindKey(Qt::Key_F12, [this] { Edit1->setFocus(); });
    bindKey(Qt::Key_Escape, [this] { BitBtn6Click(); });
    bindWidgetKey(Edit1, Qt::Key_Down, [this] { DBGrid1->setFocus(); });
    bindWidgetKey(Edit1, Qt::Key_Up, [this] { focusNextPrevChild(false); });
    for (QWidget *w : QList<QWidget *>{CheckBox1, ComboBox2, d1, d2, g1, g2, numsanad, numsanad2, MarkazHazine_CHX}) {
        bindWidgetKey(w, Qt::Key_Down, [this] { focusNextPrevChild(true); });
        bindWidgetKey(w, Qt::Key_Up, [this] { focusNextPrevChild(false); });
    }

    // The search bar's reactions.
    connect(Edit1, &QLineEdit::textEdited, this, &Tpard::Edit1Change);
    connect(ComboBox1, &QComboBox::activated, this, &Tpard::ComboBox1Change);
    connect(CheckBox1, &QCheckBox::clicked, this, &Tpard::CheckBox1Click);
    connect(ComboBox2, &QComboBox::activated, this, &Tpard::ComboBox2Change);
    connect(numsanad, &QLineEdit::textEdited, this, &Tpard::FilterList);
    connect(numsanad2, &QLineEdit::textEdited, this, &Tpard::FilterList);
    for (QLineEdit *g : {g1, g2})
        connect(g, &QLineEdit::textEdited, this, [g] {
            g->setText(TAmounts::vel1(TAmounts::ada2(g->text())));
            g->end(false);
        });
    connect(MarkazHazine_CHX, &QCheckBox::clicked, this, &Tpard::MarkazHazine_CHXClick);
    connect(MarkazHazineCode_EDT, &QLineEdit::textEdited, this, &Tpard::FilterList);
    connect(BitBtn14, &QPushButton::clicked, this, &Tpard::BitBtn14Click);
    connect(this, &QDialog::finished, this, &Tpard::FormClose);
}

Tpard::~Tpard()
{
    delete editor.data();
    if (pard == this)
        pard = nullptr;
}

void Tpard::showEvent(QShowEvent *event)
{
    TFirstForm::showEvent(event);
    if (is_first)
        FormActivate();
}

void Tpard::FormShow()
{
    showing_ = true;
    is_first = true;
    Size = 788;
    if (auto *main = qobject_cast<QMainWindow *>(parentWidget() ? parentWidget()->window() : nullptr))
        resize(main->size());
    // The list statement.
    BaseSql = parlist::base(Permissions::allowed(1339) ? CurrentUserCode : 0);
    prepared_ = true;
    // Columns and choices.
    const bool second = settingOn(464);
    ComboBox1->clear();
    ComboBox1->addItems({QStringLiteral("دريافت كننده"), QStringLiteral("بابت"), QStringLiteral("شماره سند"), QStringLiteral("مبلغ"),
                         QStringLiteral("بابت+شماره +دریافت کننده ")});
    if (second)
        ComboBox1->addItem(QStringLiteral("شماره دوم"));
    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("تاريخ"), QStringLiteral("مبلغ"), QStringLiteral("شماره سند")});
    if (second)
        ComboBox2->addItem(QStringLiteral("شماره دوم"));
    ComboBox1->setCurrentIndex(0);
    // Buttons by permission.
    BitBtn1->setEnabled(Permissions::allowed(29));
    BitBtn4->setEnabled(Permissions::allowed(30));
    BitBtn2->setEnabled(Permissions::allowed(31));
    BitBtn3->setEnabled(Permissions::allowed(33));
    for (QPushButton *b : {BitBtn7, BitBtn5, SpeedButton1})
        b->setEnabled(Permissions::allowed(32));
    d1->setText(solar::today());
    d2->setText(solar::today());
    CheckBox1Click();
    FilterList();
    DBGrid1->setColumnHidden(Column::ColNum, !second);
    for (int c = kShownColumns; c < rows->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, true);
    // Cost centres.
    const auto centres = settingRow(301);
    if (centres) {
        const bool on = *centres == QStringLiteral("1");
        DBGrid1->setColumnHidden(Column::ColCentre, !on);
        if (!on)
            MarkazHazine_CHX->setChecked(false);
        MarkazHazine_CHX->setVisible(on);
        MarkazHazine_CHXClick();
    }
    // Currency.
    const auto unit = settingRow(308);
    const bool currency = unit && *unit == QStringLiteral("1") && !settingOn(646);
    DBGrid1->setColumnHidden(Column::ColArz, !currency);
    DBGrid1->setColumnHidden(Column::ColNameArz, !currency);
    showAmountColumns(DBGrid1, currency ? QList<int>{} : QList<int>{Column::ColMab});
    DBGrid1->setFocus();
    ComboBox1->setCurrentIndex(4);
    setCurrentRow(rowCount() - 1);
    showing_ = false;
    syncFooterWidths();
}

void Tpard::FormActivate()
{
    if (!is_first)
        return;
    is_first = false;
    SaveRestoreGridLayout(this, CurrentUserCode);
    if (auto *main = qobject_cast<QMainWindow *>(parentWidget() ? parentWidget()->window() : nullptr); main && main->isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void Tpard::FormClose()
{
    if (parentWidget() && parentWidget()->window())
        parentWidget()->window()->setEnabled(true);
    delete editor.data();
}

void Tpard::resizeEvent(QResizeEvent *event)
{
    TFirstForm::resizeEvent(event);
    FormResize();
}

void Tpard::FormResize()
{
    int count = 0;
    for (int c = 0; c < sorted->columnCount(); ++c)
        if (!DBGrid1->isColumnHidden(c))
            ++count;
    const int width = DBGrid1->width();
    if (count == 0)
        return;
    const int a = roundHalfEven(double(width - Size) / count);
    if (a != 0)
        for (int c = 0; c < sorted->columnCount(); ++c)
            if (!DBGrid1->isColumnHidden(c))
                DBGrid1->setColumnWidth(c, std::max(10, DBGrid1->columnWidth(c) + a));
    Size = width;
}

bool Tpard::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && edit->window() == this && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        edit->setStyleSheet(event->type() == QEvent::FocusIn ? QStringLiteral("background-color: rgb(255, 255, 167);") : QString());
        if (event->type() == QEvent::FocusOut) {
            if (edit == d1)
                d1Exit();
            else if (edit == d2)
                d2Exit();
            else if (edit == g1 || edit == numsanad)
                firstBoundExit();
            else if (edit == g2 || edit == numsanad2)
                secondBoundExit();
            else if (edit == MarkazHazineCode_EDT)
                MarkazHazineCode_EDTExit();
        }
    }
    // Ctrl+R on the grid re-saves from its current row.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_R) {
            ResaveAll();
            return true;
        }
    }
    // Only digits in the number searches.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int field = ComboBox1->currentIndex();
        auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        if ((field == 2 || field == 3 || field == 5) && !t.isEmpty() && t.at(0).isPrint()
            && !(t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')))
            return true;
    }
    if (watched == MarkazHazineCode_EDT && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (((key->modifiers() & Qt::KeypadModifier) && key->key() == Qt::Key_Plus)
            || ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Equal)) {
            BitBtn14Click();
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

parlist::Filter Tpard::filter() const
{
    parlist::Filter f;
    f.restricted = CheckBox1->isChecked();
    f.kind = parlist::Restriction(std::max(0, ComboBox2->currentIndex()));
    f.fromDate = d1->text();
    f.toDate = d2->text();
    f.fromAmount = g1->text();
    f.toAmount = g2->text();
    f.fromNumber = numsanad->text();
    f.toNumber = numsanad2->text();
    f.search = parlist::Search(std::max(0, ComboBox1->currentIndex()));
    f.text = Edit1->text();
    f.centre = MarkazHazine_CHX->isChecked() && MarkazHazine_CHX->isVisibleTo(this);
    f.centreCode = MarkazHazineCode_EDT->text().trimmed();
    return f;
}

void Tpard::FilterList()
{
    if (!prepared_)
        return;
    lastStatement = parlist::filtered(BaseSql, filter());
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, lastStatement.sql, lastStatement.values)) {
        FarsiShowMessage(QStringLiteral("خطا در خواندن اسناد پرداختي"), 1);
        return;
    }
    rows->setQuery(std::move(q));
    while (rows->canFetchMore())
        rows->fetchMore();
    for (int c = 0; c < kShownColumns && c < rows->columnCount(); ++c)
        rows->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kTitles[c]));
    for (int c = kShownColumns; c < rows->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, true);
    refreshFooter();
    setCurrentRow(rowCount() - 1);
}

void Tpard::refreshFooter()
{
    Money sum, foreign;
    for (int r = 0; r < rows->rowCount(); ++r) {
        sum += SqlValues::moneyOrZero(rows->index(r, Column::ColMab).data());
        foreign += Money::parse(rows->index(r, Column::ColArz).data().toString()).value_or(Money{});
    }
    for (int c = 0; c < kShownColumns; ++c)
        footerRow->setItem(0, c, new QStandardItem());
    footerRow->item(0, Column::ColCode)->setText(QString::number(rows->rowCount()));
    footerRow->item(0, Column::ColMab)->setText(PaymentBalance::grouped(sum.toString()));
    footerRow->item(0, Column::ColArz)->setText(foreign.toString());
    syncFooterWidths();
}

void Tpard::syncFooterWidths()
{
    for (int c = 0; c < kShownColumns; ++c) {
        footer->setColumnHidden(c, DBGrid1->isColumnHidden(c));
        footer->setColumnWidth(c, DBGrid1->columnWidth(c));
    }
}

int Tpard::rowCount() const { return sorted->rowCount(); }

void Tpard::BitBtn3Click()
{
    pardelete::Row r;
    r.code = current();
    r.va = currentValue(Column::ColVa).toString();
    r.n_sanad = currentValue(Column::ColSource).toInt();
    r.numSanad = currentValue(Column::ColNumSanad).toInt();
    const pardelete::Dialogs dialogs{
        .ask = [](const QString &text) { return FarsiMessageDlg(text, 0, 2, 2) == 1; },
        .tell = [](const QString &text, int kind) {
            if (kind == 3)
                PersianMessageDlg(text, QString(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
            else
                FarsiShowMessage(text, kind);
        }};
    const QModelIndex at = DBGrid1->currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    if (pardelete::deleteVoucher(r, dialogs, mainConnection()) != pardelete::Outcome::Deleted)
        return;
    FilterList();
    if (rowCount() > 0)
        setCurrentRow(std::min(row, rowCount() - 1));
}

QVariant Tpard::currentValue(int column) const
{
    const QModelIndex at = DBGrid1->currentIndex();
    if (!at.isValid())
        return {};
    return sorted->index(at.row(), column).data();
}

int Tpard::current() const { return currentValue(Column::ColCode).toInt(); }

void Tpard::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    DBGrid1->selectionModel()->setCurrentIndex(sorted->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool Tpard::locate(int code)
{
    for (int r = 0; r < rowCount(); ++r)
        if (sorted->index(r, Column::ColCode).data().toInt() == code) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

void Tpard::DBGrid1TitleClick(int column)
{
    const Qt::SortOrder order = sorted->sortColumn() == column && sorted->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                                            : Qt::AscendingOrder;
    const int code = current();
    sorted->sort(column, order);
    DBGrid1->horizontalHeader()->setSortIndicator(column, order);
    if (code)
        locate(code);
}

// ---- The search bar.

void Tpard::Edit1Change() { FilterList(); }

void Tpard::ComboBox1Change()
{
    Edit1->clear();
    FilterList();
}

void Tpard::restrictionPairs()
{
    const bool on = CheckBox1->isChecked();
    const int kind = ComboBox2->currentIndex();
    d1->setVisible(on && kind == 0);
    d2->setVisible(on && kind == 0);
    g1->setVisible(on && kind == 1);
    g2->setVisible(on && kind == 1);
    numsanad->setVisible(on && kind >= 2);
    numsanad2->setVisible(on && kind >= 2);
}

void Tpard::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    for (QLabel *l : rangeLabels)
        l->setVisible(on);
    ComboBox2->setVisible(on);
    if (on)
        ComboBox2->setCurrentIndex(0);
    restrictionPairs();
    if (!showing_)
        FilterList();
}

void Tpard::ComboBox2Change()
{
    restrictionPairs();
    FilterList();
}

bool Tpard::d1Exit() { return TDateChecks::test_date(d1->text(), 1, true) || (d1->setFocus(), false); }

bool Tpard::d2Exit()
{
    if (!TDateChecks::test_date(d2->text(), 1, true)) {
        d2->setFocus();
        return false;
    }
    if (!IsRangeWrong())
        FilterList();
    return true;
}

void Tpard::firstBoundExit()
{
    for (QLineEdit *e : {g1, numsanad})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    FilterList();
}

void Tpard::secondBoundExit()
{
    for (QLineEdit *e : {g2, numsanad2})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    if (!IsRangeWrong())
        FilterList();
}

bool Tpard::IsRangeWrong()
{
    if (!parlist::rangeWrong(filter()))
        return false;
    FarsiShowMessage(QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد"), 1);
    switch (ComboBox2->currentIndex()) {
    case 0:
        d1->setText(solar::today());
        d2->setText(solar::today());
        d1->setFocus();
        break;
    case 1:
        g1->setText(QStringLiteral("0"));
        g2->setText(QStringLiteral("0"));
        g1->setFocus();
        break;
    case 2:
        numsanad->setText(QStringLiteral("0"));
        numsanad2->setText(QStringLiteral("0"));
        numsanad->setFocus();
        break;
    default: break;
    }
    return true;
}

void Tpard::MarkazHazine_CHXClick()
{
    const bool on = MarkazHazine_CHX->isChecked();
    BitBtn14->setVisible(on);
    MarkazHazineCode_EDT->setVisible(on);
    NameMarkazH_LAB->setVisible(on);
    FilterList();
}

void Tpard::MarkazHazineCode_EDTExit()
{
    const QString code = MarkazHazineCode_EDT->text().trimmed();
    if (code.isEmpty() || code == QStringLiteral("0")) {
        NameMarkazH_LAB->clear();
        return;
    }
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT codemarkazhaz, sharh, code, mablagh FROM markazhazine WHERE codemarkazhaz = ? "
                                       "ORDER BY code LIMIT 1"),
                     {code})
        && q.next()) {
        NameMarkazH_LAB->setText(q.value(1).toString().trimmed());
        codemarkazH = q.value(2).toInt();
        FilterList();
        return;
    }
    FarsiShowMessage(QStringLiteral("مرکز هزينه اي با اين کد وجود ندارد"), 1);
    MarkazHazineCode_EDT->clear();
    NameMarkazH_LAB->clear();
    MarkazHazineCode_EDT->setFocus();
}

void Tpard::BitBtn14Click()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::CostCentre, .callerCode = 111});
    if (!picked.chosen)
        return;
    MarkazHazineCode_EDT->setText(picked.code);
    MarkazHazineCode_EDTExit();
}

// ---- The editor.

Tpar_s *Tpard::newEditor()
{
    delete editor.data();
    editor = new Tpar_s(this);
    return editor;
}

Tpar_s *Tpard::newVoucher()
{
    Tpar_s *e = newEditor();
    e->ParCallerKind = 0;
    e->va = true;
    e->SumCost2_LBL = QStringLiteral("0");
    e->sttaf.clear();
    e->stsh.clear();
    e->sttafp.clear();
    e->stshp.clear();
    e->par.Append();
    e->cls();
    return e;
}

void Tpard::Enable_Bitbtn_Frm_Pas_sa(bool En1)
{
    if (!editor)
        return;
    for (const char *b : {"BitBtn1", "BitBtn4", "BitBtn6", "BitBtn5"})
        editor->setEnabled(QString::fromLatin1(b), En1);
}

void Tpard::showEditor(bool forEdit)
{
    {
        // The window goes before a step to the next voucher replaces the editor it shows.
        Tpar_sForm view(*editor, this);
        view.setGeometry(geometry());
        setEnabled(false);
        if (forEdit)
            Panel40->setEnabled(false);
        runModal(view);
    }
    editorClosed();
    if (step_ == 0)
        return;
    const int row = std::max(0, DBGrid1->currentIndex().row() + step_);
    step_ = 0;
    if (row >= rowCount()) {
        if (BitBtn1->isEnabled())
            BitBtn1Click();
        return;
    }
    setCurrentRow(row);
    if (stepForEdit_)
        BitBtn2Click();
    else
        BitBtn4Click();
}

void Tpard::stepAfterEditor(int delta, bool forEdit)
{
    step_ = delta;
    stepForEdit_ = forEdit;
}

void Tpard::BitBtn1Click()
{
    if (session().FiscalYearReadOnly)
        return;
    Tpar_s *e = newVoucher();
    Enable_Bitbtn_Frm_Pas_sa(true);
    for (const char *b : {"BitBtn2", "BitBtn8", "BitBtn5"})
        e->setEnabled(QString::fromLatin1(b), true);
    e->ParCallerMode = 2;
    e->ParTYP_cmb = 0;
    e->ParTYP_cmbChange();
    e->setEnabled(QStringLiteral("SpinButton1"), Permissions::allowed(30) || Permissions::allowed(31));
    for (const char *c : {"cod_n", "etaf2", "cbdaryaft"})
        e->setEnabled(QString::fromLatin1(c), true);
    e->setShown(QStringLiteral("warning_lbl"), false);
    if (MarkazHazineCode_EDT->isVisibleTo(this)) {
        e->MarkazHazineCode_EDT.clear();
        e->NameMarkazH_LAB.clear();
    }
    showEditor(false);
}

void Tpard::BitBtn4Click()
{
    Tpar_s *e = newEditor();
    Enable_Bitbtn_Frm_Pas_sa(false);
    if (current() == 0) {
        FarsiShowMessage(QStringLiteral("سندي ثبت نشده است"), 1);
        return;
    }
    e->Label1 = QString::number(current());
    for (const char *b : {"BitBtn2", "BitBtn8", "BitBtn5"})
        e->setEnabled(QString::fromLatin1(b), false);
    e->setShown(QStringLiteral("warning_lbl"), false);
    showEditor(false);
}

void Tpard::BitBtn2Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const auto refuse = [this](const QString &text, int kind) {
        FarsiShowMessage(text, kind);
        Panel40->setEnabled(true);
    };
    // The guards, in order.
    if (current() == 0)
        return refuse(QStringLiteral("سندي ثبت نشده است"), 1);
    const QString va = currentValue(Column::ColVa).toString().trimmed();
    const qint64 source = currentValue(Column::ColSource).toLongLong();
    int kind = 0;
    if (const QString refusal = parlist::editRefusal(va, source, &kind); !refusal.isEmpty())
        return refuse(refusal, kind);
    if (TLookupServices::CheckEditSanad(currentValue(Column::ColNumSanad).toString(), QStringLiteral("سند حسابداري"))) {
        Panel40->setEnabled(true);
        return;
    }
    if (Permissions::allowed(1347) && currentValue(Column::ColDate).toString().trimmed() != solar::today())
        return refuse(QStringLiteral("عدم دسترسی به اصلاح این پرداخت"), 0);

    const int code = current();
    Tpar_s *e = newEditor();
    Panel40->setEnabled(false);
    Enable_Bitbtn_Frm_Pas_sa(true);
    e->ParCallerKind = 0;
    e->va = false;
    // A voucher made by another document stays tied to it.
    if (parlist::staysTied(va)) {
        e->ParCallerKind = -100;
        e->ParSourceNumber = int(source);
        e->ParSourceKind = va;
    }
    e->ParCallerMode = 1;
    e->Label1 = QString::number(code);
    for (const char *b : {"BitBtn2", "BitBtn8", "BitBtn5"})
        e->setEnabled(QString::fromLatin1(b), true);
    e->CheckBox1 = !currentValue(Column::ColNameArz).toString().trimmed().isEmpty();
    // The payee of a voucher whose issued cheque came back stays as it is.
    QSqlDatabase db = mainConnection();
    const bool returned = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kol r WHERE r.n_sanad = 0 AND r.va = '9' AND r.cod_n IN "
                                                            "(SELECT k.cod_n FROM kol k WHERE k.va = 'v' AND k.n_sanad = ? AND k.noa = 'm') "
                                                            "LIMIT 1"),
                                         {code})
                              .isValid();
    for (const char *c : {"cod_n", "etaf2", "cbdaryaft"})
        e->setEnabled(QString::fromLatin1(c), !returned);
    e->setShown(QStringLiteral("warning_lbl"), returned);
    e->warning_lbl = returned ? QStringLiteral("کاربر گرامي اين سند داراي چک برگشتي مي باشد ، امکان اصلاح شخص وجود ندارد") : QString();
    showEditor(true);
}

void Tpard::editorSaved(int code)
{
    if (resaving_ || !prepared_)
        return;
    FilterList();
    locate(code);
    DBGrid1->setFocus();
}

void Tpard::editorClosed()
{
    setEnabled(true);
    Panel40->setEnabled(true);
    if (isVisible()) {
        activateWindow();
        DBGrid1->setFocus();
    }
}

void Tpard::excel_btnClick()
{
    if (rowCount() == 0)
        return;
    TFmainReports::ExitExcel(DBGrid1, this);
}

void Tpard::BitBtn6Click() { close(); }

// ---- Instalments and the re-save pass.

void Tpard::GestP(const QString &cod_p, const QString &taf2_p, const QString &sharhx, const QList<int> &Codes, const QString &Shakhs,
                  const QString &mabx)
{
    Tpar_s *e = newVoucher();
    e->showproc();
    Enable_Bitbtn_Frm_Pas_sa(true);
    for (const char *b : {"BitBtn2", "BitBtn8", "BitBtn5"})
        e->setEnabled(QString::fromLatin1(b), true);
    e->ParCallerMode = 2;
    e->ParTYP_cmb = 0;
    e->ParTYP_cmbChange();
    e->cod_n = cod_p;
    e->babat = sharhx;
    e->etaf2 = taf2_p;
    e->gestGroup = Codes;
    bool whole = false;
    const qint64 person = Shakhs.trimmed().toLongLong(&whole);
    if (whole && person != 0) {
        e->ParTYP_cmb = 1;
        e->ParTYP_cmbChange();
        e->Edit1 = Shakhs.trimmed();
    } else {
        e->ParTYP_cmb = 0;
        e->ParTYP_cmbChange();
    }
    e->cod_nExit();
    if (e->ParTYP_cmb == 1)
        e->Edit1Exit();
    QString amount = mabx.trimmed();
    if (amount == QStringLiteral("0")) {
        QStringList codes;
        for (int c : Codes)
            codes << QString::number(c);
        QSqlDatabase db = mainConnection();
        const Money sum = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM gestp "
                                                                                   "WHERE code = ANY(?::int[])"),
                                                                {QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}')}));
        amount = TAmounts::vel1(sum.toString());
    }
    e->mab = amount;
    e->IsGesp = true;
    {
        Tpar_sForm view(*e, this);
        runModal(view);
    }
    close();
}

bool Tpard::LoadForResave()
{
    if (session().FiscalYearReadOnly || current() == 0 || !editor)
        return false;
    const QString va = currentValue(Column::ColVa).toString().trimmed();
    if (settingRow(590).value_or(QString()) == QStringLiteral("1") && (va == QStringLiteral("q") || va == QStringLiteral("m")))
        return false;
    if (va == QStringLiteral("ق") || va == QStringLiteral("v") || va == QStringLiteral(">"))
        return false;
    if (TLookupServices::CheckEditSanad(currentValue(Column::ColNumSanad).toString(), QStringLiteral("سند حسابداري")))
        return false;
    Tpar_s *e = editor;
    Enable_Bitbtn_Frm_Pas_sa(true);
    e->ParCallerKind = 0;
    e->va = false;
    // A voucher made by another document stays tied to it.
    if (parlist::staysTied(va)) {
        e->ParCallerKind = -100;
        e->ParSourceNumber = currentValue(Column::ColSource).toInt();
        e->ParSourceKind = va;
    }
    e->ParCallerMode = 1;
    if (!e->gotopar(current()))
        return false;
    e->CheckBox1 = !currentValue(Column::ColNameArz).toString().trimmed().isEmpty();
    return true;
}

void Tpard::ResaveAll()
{
    resaving_ = true;
    int last = 0;
    for (int row = std::max(0, DBGrid1->currentIndex().row()); row < rowCount(); ++row) {
        setCurrentRow(row);
        newEditor();
        if (current() == 0) {
            FarsiShowMessage(QStringLiteral("پرداختي ثبت نشده است"), 1);
            break;
        }
        last = current();
        if (!LoadForResave()) {
            delete editor.data();
            continue;
        }
        if (!editor->IsGesp)
            editor->showproc();
        editor->BitBtn2Click();
        delete editor.data();
    }
    resaving_ = false;
    FilterList();
    if (last)
        locate(last);
}
