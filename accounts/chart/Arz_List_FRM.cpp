/*
 * Keeps the list of currencies in definearz: shows each with its rate, inverse rate and cash box
 * holdings, and lets the user add, view, change, delete or choose one. The controller holds the
 * loaded rows, the current row, the panel's mode and the panel's texts; the form copies its edits
 * in with gather() and redraws on rowsChanged and panelChanged. FormShow() has to run first,
 * because it reads the rights and the local unit and loads the rows. Writing locks the table
 * inside a transaction, and the list is loaded again afterwards. The mode decides what is
 * possible: a new panel opens only from Closed, and deleting needs Closed too.
 */
#include "accounts/chart/Arz_List_FRM.h"
#include "accounts/chart/CurrencyRates.h"
#include "accounts/chart/FocusWatch.h"
#include "accounts/statements/kol.h"
#include "core/db/Settings.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/values/AmountText.h"
#include "core/values/Money.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// Turns null by itself when the controller is destroyed.
QPointer<TArz_List_FRM> Arz_List_FRM;

namespace {

const QString kCurrencyNameMissing = QStringLiteral("کاربرگرامي لطفا نام ارز را وارد کنيد");
const QString kRateMissing = QStringLiteral("کاربرگرامي لطفا قيمت ارز را وارد کنيد");
const QString kLevelMissing = QStringLiteral("سطح را انتخاب کنید");
const QString kDefaultTaken = QStringLiteral("پیش فرض در فروش قبلا تعیین شده است");
const QString kHasTurnover = QStringLiteral("کاربر گرامي اين ارز گردش دارد نميتوانيد آنرا حذف کنيد");
const QString kNoTurnover = QStringLiteral("کاربر گرامي اين واحد گردش ارزي ندارد");
const QString kDeleteQuestion = QStringLiteral("آيا مايل به حذف رکورد جاري ميباشيد");

// Compares the text and not a value: " 0 " counts as zero, "0.0" does not. The same test serves
// names, rates and the local unit setting.
bool emptyOrZero(const QString &text) { return text.trimmed().isEmpty() || text.trimmed() == QStringLiteral("0"); }

// Whether any ledger row carries the currency (persons', banks' and cash boxes' alike).
bool carried(QSqlDatabase db, int id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM kol WHERE codearz = ? LIMIT 1"));
    q.addBindValue(id);
    // A failed query counts as carried, so a database error blocks the deletion instead of letting
    // it through.
    return !q.exec() || q.next();
}

}

TArz_List_FRM::TArz_List_FRM(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Arz_List_FRM"));
}

// Reads the setting and the rights, loads the rows and makes the last one current. With three rows
// the current index is 2; with none it is -1.
void TArz_List_FRM::FormShow()
{
    QString unit;
    // An empty or "0" setting leaves localUnit_ as it was.
    if (TSettings::LoadSettings(418, unit) && !emptyOrZero(unit))
        localUnit_ = unit.trimmed();
    newEnabled = Permissions::allowed(823);
    editEnabled = Permissions::allowed(824);
    deleteEnabled = Permissions::allowed(825);
    turnoverEnabled = Permissions::allowed(826);
    taxGroupShown = Permissions::allowed(1442);
    panel_ = Panel::Closed;
    load();
    setCurrentRow(int(rows_.size()) - 1);
    emit panelChanged();
    // load() has already emitted this, but before the last row became current; the second signal
    // lets the view select the right row.
    emit rowsChanged();
}

QString TArz_List_FRM::rateTitle() const { return QStringLiteral(" نرخ ارز به ") + localUnit_; }
QString TArz_List_FRM::inverseTitle() const { return QStringLiteral(" نسبت ") + localUnit_ + QStringLiteral(" به ارز"); }

void TArz_List_FRM::load()
{
    rows_.clear();
    QSqlQuery q(connection());
    // Numeric columns arrive as text, so the sums keep all their digits and do not pass through a
    // double. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The holdings count the cash boxes' rows only.
    if (!q.exec(QStringLiteral(
            "SELECT d.id, d.namearz, d.gheymat, d.relative_price, d.sign, coalesce(d.level_price, -1), d.cut_moadian, "
            "coalesce((SELECT sum(coalesce(k.bedarz, 0)::numeric) - sum(coalesce(k.besarz, 0)::numeric) "
            "          FROM kol k WHERE k.noa = 's' AND k.codearz = d.id), 0) "
            "FROM definearz d ORDER BY d.id")))
        writeTextLog(QStringLiteral("DefineArz"), q.lastError().text());
    // After a failed query next() gives false at once, so the list stays empty and the error is in
    // the log.
    while (q.next()) {
        // Holdings that parse as Money are shown in its text form; otherwise the database's own
        // text is kept.
        const auto holdings = Money::parse(q.value(7).toString());
        rows_ << CurrencyRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toString().trimmed(), q.value(5).toInt(), q.value(6).toString(),
                             holdings ? holdings->toString() : q.value(7).toString()};
    }
    // Keeps the current row inside a list that has become shorter: with current_ at 4 and three
    // rows left it becomes 2, and with no rows -1.
    if (current_ >= rows_.size())
        current_ = int(rows_.size()) - 1;
    emit rowsChanged();
}

// Any number is brought into range, so -1 from a grid without a current cell becomes row 0 while
// there are rows, and -1 remains only for an empty list. No signal is sent; callers that need a
// redraw emit rowsChanged themselves.
void TArz_List_FRM::setCurrentRow(int row)
{
    current_ = rows_.isEmpty() ? -1 : std::clamp(row, 0, int(rows_.size()) - 1);
}

// The pointer leads into rows_ and is valid only until load() clears the list. Callers that reload
// must copy what they need first.
const CurrencyRow *TArz_List_FRM::current() const
{
    return current_ >= 0 && current_ < rows_.size() ? &rows_[current_] : nullptr;
}

// Gives -1 for an id that is not loaded; save() relies on that to fall back to the old position.
int TArz_List_FRM::rowOfId(int id) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return i;
    return -1;
}

// panelChanged goes first, so the view has filled and shown the panel before the name edit is
// asked to take the focus.
void TArz_List_FRM::openPanel(Panel mode)
{
    panel_ = mode;
    emit panelChanged();
    emit focusField(NameField);
}

// The fields are cleared before the panel opens because the view copies them when panelChanged
// arrives. A level of -1 leaves the level list without a choice.
void TArz_List_FRM::New()
{
    if (panel_ != Panel::Closed || !newEnabled)
        return;
    name.clear();
    rate.clear();
    inverse.clear();
    sign.clear();
    taxCode.clear();
    levelTicked = false;
    level = -1;
    openPanel(Panel::New);
}

// Fills the panel from the current row and opens it for viewing. It needs no permission here;
// edit() checks its own right and then uses this to fill the fields.
void TArz_List_FRM::review()
{
    const CurrencyRow *row = current();
    if (panel_ != Panel::Closed || !row)
        return;
    name = row->namearz;
    rate = row->gheymat;
    inverse = row->relativePrice;
    sign = row->sign;
    taxCode = row->cutMoadian;
    levelTicked = row->levelPrice > 0;
    // The table stores levels 3 to 5 while the list counts from 0, so a stored 4 becomes index 1,
    // the entry for level 4. save() adds the 3 back.
    level = levelTicked ? row->levelPrice - 3 : -1;
    openPanel(Panel::Review);
}

void TArz_List_FRM::edit()
{
    if (panel_ != Panel::Closed || !current() || !editEnabled)
        return;
    review();
    // review() has opened the panel in Review mode. The mode is changed afterwards and announced
    // again, so that the view asks saveEnabled() once more for the new mode.
    panel_ = Panel::Edit;
    emit panelChanged();
}

void TArz_List_FRM::closePanel()
{
    panel_ = Panel::Closed;
    emit panelChanged();
}

// Runs when the rate edit loses the focus, after the view's gather(), so rate is the text just
// typed. pairsOnLeave() has to see r before it is overwritten; if it agrees, the inverse becomes
// the reciprocal, and panelChanged shows it.
void TArz_List_FRM::leaveRate()
{
    if (currency::pairsOnLeave(r, rate))
        inverse = currency::reciprocal(rate);
    r = rate;
    emit panelChanged();
}

// The mirror of leaveRate(): here the typed inverse leads and the rate is worked out from it.
void TArz_List_FRM::leaveInverse()
{
    if (currency::pairsOnLeave(g, inverse))
        rate = currency::reciprocal(inverse);
    g = inverse;
    emit panelChanged();
}

// Called at each keystroke. Emptying the rate empties the inverse too, so no half of an old pair
// stays behind. Ordinary typing sends no signal, because showPanel() would then rewrite the edit
// under the user's cursor.
void TArz_List_FRM::setRate(const QString &text)
{
    rate = text;
    if (text.isEmpty() && !inverse.isEmpty()) {
        inverse.clear();
        emit panelChanged();
    }
}

// The same rule the other way round. When the rate is already empty nothing is left to clear, and
// no signal is sent.
void TArz_List_FRM::setInverse(const QString &text)
{
    inverse = text;
    if (text.isEmpty() && !rate.isEmpty()) {
        rate.clear();
        emit panelChanged();
    }
}

// The view must have called gather() before, since only the controller's fields are read here.
// After the checks, the default test, the write, the event entry and the commit form one
// transaction. False means nothing was stored: the panel stays open with its texts.
bool TArz_List_FRM::save()
{
    if (session().FiscalYearReadOnly || !saveEnabled())
        return false;
    // The checks run in the order of the table and stop at the first one missing, so the user gets
    // one message and the focus goes to its field. The level counts only when its box is ticked.
    const struct {
        bool missing;
        const QString &message;
        Field field;
    } checks[] = {{emptyOrZero(name), kCurrencyNameMissing, NameField},
                  {emptyOrZero(rate), kRateMissing, RateField},
                  {emptyOrZero(inverse), kRateMissing, InverseField},
                  {levelTicked && (level < 0 || level > 2), kLevelMissing, LevelField}};
    for (const auto &c : checks)
        if (c.missing) {
            tell(c.message, mtWarning);
            emit focusField(c.field);
            return false;
        }
    const bool isNew = panel_ == Panel::New;
    // For a new currency this is 0, so the default test below excludes no stored row. For an
    // edited one it is the row's own id, so a currency that is already the default can be saved
    // again.
    const int editing = isNew ? 0 : (current() ? current()->id : 0);
    const int rowNumber = current_;
    Transaction work(connection());
    QSqlQuery q(connection());
    // One sales default: the test and the write under one lock, so two workstations cannot both set one.
    bool ok = q.exec(QStringLiteral("LOCK TABLE definearz IN SHARE ROW EXCLUSIVE MODE"));
    if (ok && levelTicked) {
        q.prepare(QStringLiteral("SELECT 1 FROM definearz WHERE level_price > 0 AND id <> ? LIMIT 1"));
        q.addBindValue(editing);
        ok = q.exec();
        if (ok && q.next()) {
            // The transaction ends before the message appears; otherwise the table would stay
            // locked for other workstations until the user closes it.
            work.rollback();
            tell(kDefaultTaken, mtWarning);
            return false;
        }
    }
    if (ok) {
        // Both statements take the first six values in the same order, so one series of bindings
        // serves both and only the update adds the id. RETURNING makes the result visible: an
        // update whose row has meanwhile been deleted returns no row and counts as a failure.
        q.prepare(isNew ? QStringLiteral("INSERT INTO definearz (namearz, gheymat, relative_price, cut_moadian, sign, level_price) "
                                         "VALUES (?, ?, ?, ?, ?, ?) RETURNING id")
                        : QStringLiteral("UPDATE definearz SET namearz = ?, gheymat = ?, relative_price = ?, cut_moadian = ?, "
                                         "sign = ?, level_price = ? WHERE id = ? RETURNING id"));
        q.addBindValue(name);
        q.addBindValue(rate);
        q.addBindValue(inverse);
        q.addBindValue(taxCode);
        q.addBindValue(sign);
        // List index 1 is stored as 4. An unticked box stores -1, which the default test's
        // "level_price > 0" does not find.
        q.addBindValue(levelTicked ? level + 3 : -1);
        if (!isNew)
            q.addBindValue(editing);
        ok = q.exec() && q.next();
    }
    // The id is taken from the result here because both the event entry and the later search for
    // the row need it.
    const int id = ok ? q.value(0).toInt() : 0;
    // Committing comes last in the chain, so a failed write, a missing data object or a failed
    // event entry each leaves the transaction open for the rollback below.
    ok = ok && ::data && ::data->DaysEvent(isNew ? 321 : 322, id) && work.commit();
    if (!ok) {
        writeTextLog(QStringLiteral("DefineArz"), q.lastError().text());
        work.rollback();
        tell(QStringLiteral("ثبت اطلاعات با موفقيت انجام نشد "), mtError);
        return false;
    }
    load();
    // The list is ordered by id, so a new currency is looked for at the end. For an edited one
    // rowOfId() gives -1 if the row is gone, and then the old position wins.
    setCurrentRow(isNew ? int(rows_.size()) - 1 : std::max(rowOfId(id), rowNumber));
    closePanel();
    // load() sent this signal before the current row was set; sent again, it makes the grid select
    // the saved row.
    emit rowsChanged();
    return true;
}

// Tests for ledger rows before asking, then again inside the transaction. True only when the
// deletion and its event entry were both committed.
bool TArz_List_FRM::deleteCurrency()
{
    const CurrencyRow *row = current();
    if (session().FiscalYearReadOnly || panel_ != Panel::Closed || !row || !deleteEnabled)
        return false;
    // Copied now because row points into rows_, which load() rebuilds at the end.
    const int id = row->id;
    const int rowNumber = current_;
    // Any ledger row keeps the currency, not only the cash boxes' rows.
    if (carried(connection(), id)) {
        tell(kHasTurnover, mtError);
        return false;
    }
    // The question comes before the transaction starts, so no lock is held while the user thinks.
    if (ask(kDeleteQuestion, mtConfirmation, 2, 1) != 1)
        return false;
    Transaction work(connection());
    QSqlQuery q(connection());
    bool ok = q.exec(QStringLiteral("LOCK TABLE definearz IN SHARE ROW EXCLUSIVE MODE"));
    // The question may have stayed open for some time, and ledger rows for this currency may have
    // been posted meanwhile, so the test is repeated.
    if (ok && carried(connection(), id)) {
        work.rollback();
        tell(kHasTurnover, mtError);
        return false;
    }
    q.prepare(QStringLiteral("DELETE FROM definearz WHERE id = ?"));
    q.addBindValue(id);
    ok = ok && q.exec();
    // The last one gone, numbering starts again at 1; the lock keeps other inserts out meanwhile.
    ok = ok && q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('definearz', 'id'), 1, false) "
                                     "WHERE NOT EXISTS (SELECT 1 FROM definearz)"));
    // The event entry belongs to the same transaction as the deletion, so neither is stored
    // without the other.
    ok = ok && ::data && ::data->DaysEvent(323, id) && work.commit();
    if (!ok) {
        writeTextLog(QStringLiteral("DefineArz"), q.lastError().text());
        work.rollback();
    }
    // The list is loaded again after a failure too, so the grid shows what the table really holds.
    // setCurrentRow() clamps the old position: deleting the last of four rows leaves 3, which
    // becomes 2.
    load();
    setCurrentRow(rowNumber);
    emit rowsChanged();
    return ok;
}

// Fills the shared statement controller for the current currency and shows it. False when there is
// no row or right, when loading fails, or when there is nothing to show.
bool TArz_List_FRM::turnover()
{
    const CurrencyRow *row = current();
    if (!row || !turnoverEnabled)
        return false;
    // The statement object is created once and used again, so the fields this call depends on are
    // set afresh each time.
    if (!kol)
        kol = new Tkol;
    kol->GardeshCaller = Tkol::kCurrencyTurnover;
    // Emptied first, so that nothing from an earlier caller's request remains beside the summary
    // set next.
    kol->request = {};
    kol->request.summary = {statement::Function::Currency,
                            {1, row->id, QStringLiteral("s"), QVariant(QMetaType::fromType<QString>()), -1, QStringLiteral(" ")}};
    kol->SelectDBGrid = 1;
    kol->ShowGoTo = 0;
    if (!kol->load())
        return false;
    // Has to come before last() below, which needs at least one row.
    if (kol->isEmpty()) {
        tell(kNoTurnover, mtError);
        return false;
    }
    // The statement's heading takes its mark and balance from the last row. The balance is rounded
    // to a whole number before its digits are grouped.
    const statement::SummaryRow &last = kol->sql1.last();
    kol->NAME1 = row->namearz;
    kol->mah_f = last.tashkhis;
    kol->Edit1 = amounttext::groupEveryThree(QString::number(last.mandeh.roundHalfEven(0).whole()));
    // When showStatement is set, it receives the filled statement and the registered view is not
    // opened.
    if (showStatement)
        showStatement(*kol);
    else
        FormRegistry::runView(QStringLiteral("Tkol"), *kol);
    return true;
}

// The result is 1 with rows in the list and 2 for an empty one. The form passes it to
// QDialog::done(), so an empty list ends neither as Accepted (1) nor as Rejected (0).
int TArz_List_FRM::choose()
{
    const int result = rows_.isEmpty() ? 2 : 1;
    emit finished(result);
    return result;
}

// The view.

TArz_List_FRMForm::TArz_List_FRMForm(TArz_List_FRM &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Arz_List_FRM"));
    setWindowTitle(QStringLiteral("تعريف ارز"));
    resize(720, 520);
    toolbar = new QWidget(this);
    auto *bar = new QHBoxLayout(toolbar);
    btnNew = new QPushButton(QStringLiteral("F2 جديد"), toolbar);
    btnReview = new QPushButton(QStringLiteral("F3 بازبيني"), toolbar);
    btnEdit = new QPushButton(QStringLiteral("F4 اصلاح"), toolbar);
    btnDelete = new QPushButton(QStringLiteral("F5 حذف"), toolbar);
    btnTurnover = new QPushButton(QStringLiteral("گردش ارزي"), toolbar);
    btnChoose = new QPushButton(QStringLiteral("انتخاب"), toolbar);
    btnExit = new QPushButton(QStringLiteral("Esc خروج"), toolbar);
    for (QPushButton *b : {btnNew, btnReview, btnEdit, btnDelete, btnTurnover, btnChoose, btnExit}) {
        // In a dialog, Enter would otherwise press one of these buttons, while here it has its own
        // meaning on the grid.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    grid = new QTableWidget(this);
    grid->setColumnCount(6);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    count = new QLabel(this);

    panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    edName = new QLineEdit(panel);
    edName->setMaxLength(50);
    edSign = new QLineEdit(panel);
    edSign->setMaxLength(5);
    edRate = new QLineEdit(panel);
    edInverse = new QLineEdit(panel);
    for (QLineEdit *e : {edRate, edInverse}) {
        e->setMaxLength(15);
        // Latin and Persian digits and the point are accepted. An empty edit passes as well, which
        // setRate() and setInverse() need in order to clear the pair.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9۰-۹.]*")), e));
    }
    lbLocal1 = new QLabel(panel);
    lbLocal2 = new QLabel(panel);
    lbArz1 = new QLabel(panel);
    lbArz2 = new QLabel(panel);
    // The two lines read as sentences: 1 currency = rate in local units, and 1 local unit =
    // inverse in the currency. With a rate of 4 the second line stands for 0.25.
    auto *line1 = new QHBoxLayout;
    line1->addWidget(new QLabel(QStringLiteral("1"), panel));
    line1->addWidget(lbArz1);
    line1->addWidget(new QLabel(QStringLiteral("="), panel));
    line1->addWidget(edRate);
    line1->addWidget(lbLocal1);
    auto *line2 = new QHBoxLayout;
    line2->addWidget(new QLabel(QStringLiteral("1"), panel));
    line2->addWidget(lbLocal2);
    line2->addWidget(new QLabel(QStringLiteral("="), panel));
    line2->addWidget(edInverse);
    line2->addWidget(lbArz2);
    cbLevel = new QCheckBox(QStringLiteral("پیش فرض ارز در فاکتور فروش با سطح:"), panel);
    cmbLevel = new QComboBox(panel);
    // The order is tied to the stored number: index 0 is level 3 and index 2 is level 5. An entry
    // added or moved here also needs the shift by 3 in review() and save() and the range check
    // there changed.
    cmbLevel->addItems({QStringLiteral("سطح 3"), QStringLiteral("سطح 4"), QStringLiteral("سطح 5")});
    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(cbLevel);
    levelRow->addWidget(cmbLevel);
    levelRow->addStretch(1);
    taxGroup = new QGroupBox(QStringLiteral("اطلاعات سامانه مودیان"), panel);
    edTax = new QLineEdit(taxGroup);
    edTax->setMaxLength(100);
    auto *taxForm = new QFormLayout(taxGroup);
    taxForm->addRow(QStringLiteral("نوع ارز (ایزوی 4217)"), edTax);
    btnSave = new QPushButton(QStringLiteral("ثبت  F2"), panel);
    btnSave->setAutoDefault(false);
    form->addRow(QStringLiteral("نام ارز"), edName);
    form->addRow(QStringLiteral("نشانه ارز"), edSign);
    form->addRow(QStringLiteral("قيمت ارز"), line1);
    form->addRow(QString(), line2);
    form->addRow(levelRow);
    form->addRow(taxGroup);
    form->addRow(btnSave);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(grid, 1);
    layout->addWidget(count);
    layout->addWidget(panel);

    // One key for two steps: with the panel closed it starts a new currency, with it open it
    // saves. While saveEnabled() is false and the panel is open, it does nothing.
    bindKey(Qt::Key_F2, [this] {
        if (controller.panel() == TArz_List_FRM::Panel::Closed)
            controller.New();
        else if (controller.saveEnabled()) {
            gather();
            controller.save();
        }
    });
    bindKey(Qt::Key_F3, [this] { controller.review(); });
    bindKey(Qt::Key_F4, [this] { controller.edit(); });
    bindKey(Qt::Key_F5, [this] { controller.deleteCurrency(); });
    // The first Escape closes an open panel; only with the panel closed does it leave the form.
    bindKey(Qt::Key_Escape, [this] {
        if (controller.panel() != TArz_List_FRM::Panel::Closed)
            controller.closePanel();
        else
            reject();
    });
    bindEnter(grid, [this] {
        if (controller.ReturnAfterEnter)
            controller.choose();
    });
    // The casts give the list one element type. Down and Up move between the panel's fields, the
    // level list included.
    for (QWidget *w : {static_cast<QWidget *>(edName), static_cast<QWidget *>(edSign), static_cast<QWidget *>(edRate),
                       static_cast<QWidget *>(edInverse), static_cast<QWidget *>(cbLevel), static_cast<QWidget *>(cmbLevel),
                       static_cast<QWidget *>(edTax)}) {
        bindWidgetKey(w, Qt::Key_Down, [this] { focusNextChild(); });
        bindWidgetKey(w, Qt::Key_Up, [this] { focusPreviousChild(); });
    }
    connect(btnNew, &QPushButton::clicked, &controller, &TArz_List_FRM::New);
    connect(btnReview, &QPushButton::clicked, &controller, &TArz_List_FRM::review);
    connect(btnEdit, &QPushButton::clicked, &controller, &TArz_List_FRM::edit);
    connect(btnDelete, &QPushButton::clicked, &controller, &TArz_List_FRM::deleteCurrency);
    connect(btnTurnover, &QPushButton::clicked, &controller, &TArz_List_FRM::turnover);
    connect(btnChoose, &QPushButton::clicked, &controller, &TArz_List_FRM::choose);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // gather() comes first because save() reads the controller's fields and not the edits.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        gather();
        controller.save();
    });
    // A double click chooses whatever ReturnAfterEnter says; only Enter on the grid depends on it.
    connect(grid, &QTableWidget::cellDoubleClicked, &controller, [this] { controller.choose(); });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { controller.setCurrentRow(row); });
    // textEdited reports typing only. With textChanged, the setText() calls in showPanel() would
    // come back here and could clear the other half of the pair.
    connect(edRate, &QLineEdit::textEdited, &controller, &TArz_List_FRM::setRate);
    connect(edInverse, &QLineEdit::textEdited, &controller, &TArz_List_FRM::setInverse);
    // toggled also fires when showPanel() ticks the box from code, so the level list follows in
    // both cases.
    connect(cbLevel, &QCheckBox::toggled, cmbLevel, &QWidget::setVisible);
    // On leaving, all edits are gathered before the inverse is worked out. Without that, the
    // panelChanged sent by leaveRate() would put older controller texts over what was typed in the
    // other fields.
    focuswatch::onFocus(edRate, [this] { controller.enterRate(); }, [this] {
        gather();
        controller.leaveRate();
    });
    focuswatch::onFocus(edInverse, [this] { controller.enterInverse(); }, [this] {
        gather();
        controller.leaveInverse();
    });
    focuswatch::onFocus(edName, {}, [this] {
        lbArz1->setText(edName->text());
        lbArz2->setText(edName->text());
    });
    connect(&controller, &TArz_List_FRM::rowsChanged, this, &TArz_List_FRMForm::showRows);
    connect(&controller, &TArz_List_FRM::panelChanged, this, &TArz_List_FRMForm::showPanel);
    connect(&controller, &TArz_List_FRM::finished, this, &QDialog::done);
    connect(&controller, &TArz_List_FRM::focusField, this, [this](int field) {
        // The signal's number is the position in this array, so the order must agree with the
        // controller's Field values. Numbers outside 0 to 3 go to the nearest end.
        QWidget *to[] = {edName, edRate, edInverse, cmbLevel};
        to[std::clamp(field, 0, 3)]->setFocus();
    });
    // Brings the widgets to the controller's present mode, so a closed panel is hidden before the
    // form is first shown.
    showPanel();
}

// The controller goes first: the column titles need its local unit, and the buttons need the
// rights it has just read.
void TArz_List_FRMForm::FormShow()
{
    controller.FormShow();
    grid->setHorizontalHeaderLabels({QStringLiteral("کد ارز"), QStringLiteral("نام ارز"), controller.rateTitle(),
                                     controller.inverseTitle(), QStringLiteral("نشانه ارز"), QStringLiteral("مانده ارز")});
    // The arrow only shows that the rows come ordered by id. Sorting itself stays off, because
    // grid row i has to remain rows()[i] for setCurrentRow() to hit the right currency.
    grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    btnNew->setEnabled(controller.newEnabled);
    btnEdit->setEnabled(controller.editEnabled);
    btnDelete->setEnabled(controller.deleteEnabled);
    btnTurnover->setEnabled(controller.turnoverEnabled);
    showRows();
    showPanel();
    grid->setFocus();
}

void TArz_List_FRMForm::showRows()
{
    // Changing the row count and selecting a row would emit currentCellChanged, and the
    // controller's current row would be overwritten before it is read below.
    const QSignalBlocker block(grid);
    const auto &rows = controller.rows();
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const CurrencyRow &c = rows[i];
        // The cells follow the order of the titles set in FormShow(). Each new item belongs to the
        // grid, which deletes the one it replaces.
        const QString cells[] = {QString::number(c.id), c.namearz, c.gheymat, c.relativePrice, c.sign, c.holdings};
        for (int k = 0; k < 6; ++k)
            grid->setItem(i, k, new QTableWidgetItem(cells[k]));
    }
    if (controller.currentRow() >= 0)
        grid->selectRow(controller.currentRow());
    count->setText(QString::number(rows.size()));
}

// Writes the controller's mode and fields into the widgets. Text not yet gathered is replaced, so
// a handler that wants to keep it must call gather() before anything emits panelChanged.
void TArz_List_FRMForm::showPanel()
{
    const bool open = controller.panel() != TArz_List_FRM::Panel::Closed;
    panel->setVisible(open);
    panel->setFixedHeight(controller.panelHeight());
    // The toolbar is switched as a whole, so the single buttons keep the enabled state their
    // rights gave them. With the grid also disabled, the current row cannot be changed by the user
    // while the panel is open.
    toolbar->setEnabled(!open);
    grid->setEnabled(!open);
    taxGroup->setVisible(controller.taxGroupShown);
    btnSave->setEnabled(controller.saveEnabled());
    edName->setText(controller.name);
    edSign->setText(controller.sign);
    edRate->setText(controller.rate);
    edInverse->setText(controller.inverse);
    edTax->setText(controller.taxCode);
    lbLocal1->setText(controller.localUnit());
    lbLocal2->setText(controller.localUnit());
    lbArz1->setText(controller.name);
    lbArz2->setText(controller.name);
    cbLevel->setChecked(controller.levelTicked);
    cmbLevel->setVisible(controller.levelTicked);
    // An index of -1 shows the list with nothing chosen, as for a currency that is not the sales
    // default.
    cmbLevel->setCurrentIndex(controller.level);
    // The grid can take the focus here because it has been enabled again above.
    if (!open)
        grid->setFocus();
}

// The opposite of showPanel(): takes the edits into the controller.
void TArz_List_FRMForm::gather()
{
    controller.name = edName->text();
    controller.sign = edSign->text();
    controller.rate = edRate->text();
    controller.inverse = edInverse->text();
    controller.taxCode = edTax->text();
    controller.levelTicked = cbLevel->isChecked();
    // An unticked box gives -1, so a level left over in the hidden list is not saved. Ticked with
    // nothing chosen also gives -1, and save() then asks for the level.
    controller.level = cbLevel->isChecked() ? cmbLevel->currentIndex() : -1;
}
