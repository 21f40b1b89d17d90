/*
 * Runs the list of received cheques: it turns the tab, the filter boxes and the select mode into
 * one SQL statement, loads the rows and decides which operations they allow. FormShow() comes
 * first, as it sets permissions, visible tabs and the starting tab. Filter handlers check their
 * input and end in FilterAndOpenCheckList(), which refills list_, drops the ticks, loads the
 * current row's history and emits rowsChanged. operationsMenu() leaves the chosen cheques in
 * Checkque_daryaftiObjectList for operationChosen(), so the two belong together in that order.
 * Handlers that change a cheque load it again by id instead of relying on the listed row.
 */
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"

#include "core/db/DateChecks.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"
#include "treasury/received/averaging/frmras.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"
#include "treasury/received/lists/frm_sabt_resid_check_daryafti.h"

#include <QDialog>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

// Becomes null by itself when the controller is deleted, so test it before use.
QPointer<Tcheckque_daryafti_TeyDoreh_frm> checkque_daryafti_TeyDoreh_frm;

namespace {

constexpr int kListReportType = 328;

// Actions and the flag that withholds each.
const struct {
    const char *action;
    int flag;
} kActionFlags[] = {
    {"btn_new", 1481}, {"btn_view", 1482}, {"btn_edit", 1483}, {"btn_delete", 1484}, {"btn_printList", 1485},
    {"btn_excel", 1487}, {"btn_undo", 1497},
};

// coalesce keeps one missing part from turning the whole name into NULL. found is false both when
// no row matches and when the query fails, and the result is then empty.
QString fullName(QSqlDatabase db, int code, bool *found)
{
    QSqlQuery q(db);
    *found = SqlRun::exec(q, QStringLiteral("SELECT coalesce(fname, '') || ' ' || coalesce(name, '') FROM name_mo WHERE code = ?"), {code})
             && q.next();
    return *found ? q.value(0).toString() : QString();
}

// Gives 0 for empty, non-numeric or overflowing text, which callers treat as no code: " 12 " gives
// 12, "12a" gives 0.
int numberOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}

Tcheckque_daryafti_TeyDoreh_frm::Tcheckque_daryafti_TeyDoreh_frm(QObject *parent) : TDocumentController(parent)
{
    edt_fromDate = edt_toDate = solar::today();
}

Tcheckque_daryafti_TeyDoreh_frm::~Tcheckque_daryafti_TeyDoreh_frm() = default;

const QList<int> &Tcheckque_daryafti_TeyDoreh_frm::tabStates()
{
    // The index is the tab and the value its cheque state, -1 meaning no state filter. Tab 5 thus
    // lists state 4. tabCaptions() must keep the same length and order.
    static const QList<int> states{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return states;
}

QStringList Tcheckque_daryafti_TeyDoreh_frm::tabCaptions()
{
    return {QStringLiteral("کلیه چک ها"), QStringLiteral("نزد صندوق"), QStringLiteral("نزد بانک"), QStringLiteral("وصول شده بانکی"),
            QStringLiteral("وصول شده نقدی"), QStringLiteral("خرج شده"), QStringLiteral("برگشتی"), QStringLiteral("عودت شده"),
            QStringLiteral("خرج شده سال قبل"), QStringLiteral("دریافت مجدد"), QStringLiteral("نزد صندوق انتظامی"),
            QStringLiteral("عودت شده انتظامی")};
}

// Returns false in every case, so a caller can report and fail in one statement. The control's
// name goes into focused, for the view to act on.
bool Tcheckque_daryafti_TeyDoreh_frm::refuse(const QString &message, const QString &control)
{
    // A read-only year refuses with no text: nothing to show.
    if (!message.isEmpty())
        tell(message, 1);
    if (!control.isEmpty())
        focused = control;
    return false;
}

void Tcheckque_daryafti_TeyDoreh_frm::FormShow()
{
    // Read again on each show, and tested again by the click handlers, so a disabled button is not
    // the only barrier.
    for (const auto &a : kActionFlags)
        enabled_[QString::fromLatin1(a.action)] = Permissions::allowed(a.flag);
    historyShown = Permissions::allowed(1544);
    edt_fromDate = edt_toDate = solar::today();
    // Drops what an earlier select-mode show has hidden.
    tabShown_.clear();
    if (isForSelect) {
        // In select mode a state tab is offered only if the caller accepts its status. Tabs 3, 4
        // and 9 are hidden whatever the range holds, and tabs 5 and 8 both depend on the spent
        // status.
        const auto allows = [this](TCheckqueStatus s) { return Ceckque_daryaftiRangeObj.contains(s); };
        tabShown_[9] = tabShown_[3] = tabShown_[4] = false;
        tabShown_[1] = allows(TCheckqueStatus::FtAtTheCashCheckqueStatus);
        tabShown_[2] = allows(TCheckqueStatus::FtAtTheBankCheckqueStatus);
        tabShown_[5] = tabShown_[8] = allows(TCheckqueStatus::FTSpendedCheckqueStatus);
        tabShown_[6] = allows(TCheckqueStatus::FTBounchedCheckqueStatus);
        tabShown_[7] = allows(TCheckqueStatus::FTReturnedCheckqueStatus);
    }
    // "نزد صندوق", or in select mode the first state tab shown when that one is not.
    PageIndex = 1;
    while (PageIndex < tabStates().size() && !tabShown(PageIndex))
        ++PageIndex;
    // The search ran past the last tab, so the tab of all cheques is used.
    if (PageIndex >= tabStates().size())
        PageIndex = 0;
    FilterAndOpenCheckList();
}

// Builds the filter from the current fields without changing anything. Fields left at their
// defaults do not take part, which is how an unticked check box switches its filter off.
receivedlist::Filter Tcheckque_daryafti_TeyDoreh_frm::filter() const
{
    receivedlist::Filter f;
    f.opening = chk_AvalDoreh;
    f.period = chk_TeyDoreh;
    // A PageIndex outside the table counts as the tab of all cheques.
    const int state = tabStates().value(PageIndex, -1);
    if (state >= 0)
        f.state = state;
    if (isForSelect) {
        // Keeps out the cheques the caller has ruled out and limits the rest to the accepted
        // statuses, also on the tab of all cheques.
        f.excludedIds = Checkque_daryaftiObjectListNotSelected;
        f.allowed = Ceckque_daryaftiRangeObj;
    }
    // The cast needs a valid index: a combo box without a selection gives -1, which becomes 0.
    f.searchField = receivedlist::SearchField(std::clamp(cmb_Search, 0, 9));
    f.search = edt_search;
    f.byDate = chk_date;
    f.byGetDate = cmb_dateKind == 1;
    f.fromDate = edt_fromDate;
    f.toDate = edt_toDate;
    if (chk_payer) {
        f.payer = numberOf(edt_payer);
        // The typed code only tells whether the filter applies; the value used is the id that
        // edt_payerTaf2Exit() resolved. An emptied box therefore switches off an id still
        // remembered from before.
        f.payerTaf2 = numberOf(edt_payerTaf2) > 0 ? objTaf2PersonFilter : 0;
    }
    if (chk_recipient) {
        f.recipient = numberOf(edt_recipient);
        f.recipientTaf2 = numberOf(edt_recipientTaf2) > 0 ? objTaf2PersonFilter_kharg : 0;
        f.lastRecipient = chk_lastRecipient;
    }
    if (chk_bank)
        f.bank = numberOf(edt_bank);
    f.informal = chk_informal;
    return f;
}

// The state by which FilterAndOpenCheckList() decides on NameDaryaftShown. A state tab gives its
// own state. On the tab of all cheques, select mode gives the highest accepted status, so a range
// of 0 and 4 gives 4; otherwise the result is -1.
int Tcheckque_daryafti_TeyDoreh_frm::lastState() const
{
    const int state = tabStates().value(PageIndex, -1);
    if (state >= 0)
        return state;
    if (isForSelect && !Ceckque_daryaftiRangeObj.isEmpty()) {
        int highest = -1;
        for (TCheckqueStatus s : Ceckque_daryaftiRangeObj)
            highest = std::max(highest, int(s));
        return highest;
    }
    return state;
}

// Reloads the list from the current filter. keepId is the cheque to stay on; with -1, or when that
// cheque no longer passes the filter, the first row becomes current.
void Tcheckque_daryafti_TeyDoreh_frm::FilterAndOpenCheckList(qint64 keepId)
{
    history_.clear();
    // Kept so that listReport() can run the very statement behind the rows on screen, even if
    // filter fields have changed since.
    lastStatement_ = receivedlist::listStatement(filter(), sortOrder);
    QSqlQuery q(connection());
    if (!SqlRun::exec(q, lastStatement_.sql, lastStatement_.values)) {
        // An empty list is shown in place of rows that would not match the filter.
        list_.clear();
        tell(q.lastError().text(), 1);
        emit rowsChanged();
        return;
    }
    list_.setQuery(std::move(q));
    // QSqlQueryModel may fetch rows in portions, and rowCount() counts only those fetched. The
    // loops over list_ for ticks, averaging and keepId need the whole result.
    while (list_.canFetchMore())
        list_.fetchMore();
    const int state = lastState();
    // States 4 and 7 belong to tabs 5 and 8, the two tabs of spent cheques.
    NameDaryaftShown = state == 4 || state == 7;
    // Ticks are ids and would outlive the reload, even for cheques the new filter hides.
    ticked.clear();
    currentRow = list_.rowCount() > 0 ? 0 : -1;
    if (keepId != -1)
        for (int r = 0; r < list_.rowCount(); ++r)
            if (list_.record(r).value(QStringLiteral("idcheck")).toLongLong() == keepId) {
                currentRow = r;
                break;
            }
    // Comes before the signal, so listeners find description and history already matching the new
    // row.
    rowDetails();
    emit rowsChanged();
}

void Tcheckque_daryafti_TeyDoreh_frm::setCurrentRow(int row)
{
    // Out-of-range rows are ignored, and staying on the same row does not query the history again.
    if (row < 0 || row >= list_.rowCount() || row == currentRow)
        return;
    currentRow = row;
    rowDetails();
}

void Tcheckque_daryafti_TeyDoreh_frm::rowDetails()
{
    lbl_Decription = QStringLiteral("توضیحات: ") + currentValue(QStringLiteral("description")).toString();
    // Emptied before the tests below, so the previous row's history never stays under another
    // cheque. It remains empty without the permission, without a row or after a failed query.
    history_.clear();
    if (!historyShown || currentRow < 0)
        return;
    const receivedlist::Statement s = receivedlist::historyStatement(currentId());
    QSqlQuery q(connection());
    if (SqlRun::exec(q, s.sql, s.values))
        history_.setQuery(std::move(q));
}

// 0 when there is no current row, because an invalid QVariant converts to 0.
qint64 Tcheckque_daryafti_TeyDoreh_frm::currentId() const { return currentValue(QStringLiteral("idcheck")).toLongLong(); }

QVariant Tcheckque_daryafti_TeyDoreh_frm::currentValue(const QString &column) const
{
    // Callers need no check of their own: a missing row, or a currentRow beyond a list that has
    // shrunk, yields an invalid value.
    if (currentRow < 0 || currentRow >= list_.rowCount())
        return {};
    return list_.record(currentRow).value(column);
}

void Tcheckque_daryafti_TeyDoreh_frm::tabChange(int tab)
{
    PageIndex = tab;
    FilterAndOpenCheckList();
}

void Tcheckque_daryafti_TeyDoreh_frm::toggleTick()
{
    const qint64 id = currentId();
    if (currentRow < 0)
        return;
    if (ticked.contains(id))
        ticked.remove(id);
    else
        ticked.insert(id);
    // Moves on to the next row, so repeated calls tick downwards; on the last row it stays there.
    if (currentRow + 1 < list_.rowCount())
        setCurrentRow(currentRow + 1);
}

// Filters ---------------------------------------------------------------------------------------

void Tcheckque_daryafti_TeyDoreh_frm::chk_dateClick() { FilterAndOpenCheckList(); }

// Only checks the start date. The list is reloaded when the end date is left, once the range is
// complete.
bool Tcheckque_daryafti_TeyDoreh_frm::edt_fromDateExit()
{
    if (!TDateChecks::test_date(edt_fromDate, 0, true)) {
        focused = QStringLiteral("edt_fromDate");
        return false;
    }
    return true;
}

// A failed date asks for the focus and leaves the list as it was.
bool Tcheckque_daryafti_TeyDoreh_frm::edt_toDateExit()
{
    if (!TDateChecks::test_date(edt_toDate, 0, true)) {
        focused = QStringLiteral("edt_toDate");
        return false;
    }
    FilterAndOpenCheckList();
    return true;
}

void Tcheckque_daryafti_TeyDoreh_frm::cmb_dateKindChange() { FilterAndOpenCheckList(); }

void Tcheckque_daryafti_TeyDoreh_frm::chk_payerClick()
{
    if (NamePersonFilter.isEmpty())
        lbl_payer.clear();
    // Ticking the box does not reload yet: that happens when the person's code has been accepted
    // in edt_payerExit(). Unticking removes the filter at once.
    if (!chk_payer)
        FilterAndOpenCheckList();
}

void Tcheckque_daryafti_TeyDoreh_frm::chk_recipientClick()
{
    if (NamePersonFilter_kharg.isEmpty())
        lbl_recipient.clear();
    // Works as for the payer: only unticking reloads here.
    if (!chk_recipient)
        FilterAndOpenCheckList();
}

void Tcheckque_daryafti_TeyDoreh_frm::chk_lastRecipientClick() { FilterAndOpenCheckList(); }

// Shared by payer and recipient; the references say whose fields are meant. True means the person
// was found and the caller should reload. An empty code only clears the label, a non-numeric or
// zero code is wiped without a message, and an unknown one is refused with the focus sent back to
// control.
bool Tcheckque_daryafti_TeyDoreh_frm::personFilterExit(QString &code, QString &taf2, QString &label, QString &name,
                                                       const QString &control)
{
    label.clear();
    if (code.trimmed().isEmpty())
        return false;
    const int n = numberOf(code);
    if (n == 0) {
        code.clear();
        taf2.clear();
        return false;
    }
    bool found = false;
    const QString text = fullName(connection(), n, &found);
    // The detail-2 code was checked against the former person, so it is dropped even when the new
    // one is found.
    taf2.clear();
    if (!found) {
        name.clear();
        code.clear();
        return refuse(QStringLiteral("شخصي با اين كد وجود ندارد"), control);
    }
    name = text;
    label = text;
    return true;
}

void Tcheckque_daryafti_TeyDoreh_frm::edt_payerExit()
{
    if (personFilterExit(edt_payer, edt_payerTaf2, lbl_payer, NamePersonFilter, QStringLiteral("edt_payer")))
        FilterAndOpenCheckList();
}

void Tcheckque_daryafti_TeyDoreh_frm::edt_recipientExit()
{
    if (personFilterExit(edt_recipient, edt_recipientTaf2, lbl_recipient, NamePersonFilter_kharg, QStringLiteral("edt_recipient")))
        FilterAndOpenCheckList();
}

// Resolves a detail-2 code for the person already entered; both boxes must be filled. On success
// taf2Id receives the id that filter() uses, and the caller reloads.
bool Tcheckque_daryafti_TeyDoreh_frm::taf2FilterExit(const QString &code, QString &taf2, QString &label, const QString &name,
                                                     QString &taf2Text, int &taf2Id, const QString &control)
{
    if (code.trimmed().isEmpty() || taf2.trimmed().isEmpty())
        return false;
    if (numberOf(taf2) == 0) {
        focused = control;
        return false;
    }
    QString text;
    if (!CheckDetail2Code(taf2, code, taf2Id, text)) {
        focused = control;
        return false;
    }
    taf2Text = text;
    // Built from the plain name, not from the label, so leaving the box again does not append the
    // text a second time.
    label = name + text;
    return true;
}

void Tcheckque_daryafti_TeyDoreh_frm::edt_payerTaf2Exit()
{
    if (taf2FilterExit(edt_payer, edt_payerTaf2, lbl_payer, NamePersonFilter, TafPersonFilter, objTaf2PersonFilter,
                       QStringLiteral("edt_payerTaf2")))
        FilterAndOpenCheckList();
}

void Tcheckque_daryafti_TeyDoreh_frm::edt_recipientTaf2Exit()
{
    if (taf2FilterExit(edt_recipient, edt_recipientTaf2, lbl_recipient, NamePersonFilter_kharg, TafPersonFilter_kharg,
                       objTaf2PersonFilter_kharg, QStringLiteral("edt_recipientTaf2")))
        FilterAndOpenCheckList();
}

void Tcheckque_daryafti_TeyDoreh_frm::chk_bankClick()
{
    // Ticked without a code there is nothing to filter by yet; edt_bankExit() reloads once a code
    // is entered.
    if (chk_bank && edt_bank.trimmed().isEmpty()) {
        lbl_bank.clear();
        return;
    }
    FilterAndOpenCheckList();
}

// An empty, non-numeric or zero code only clears the label. Other codes are looked up and end in a
// reload; one that does not exist is reported and removed from the box first.
void Tcheckque_daryafti_TeyDoreh_frm::edt_bankExit()
{
    lbl_bank.clear();
    const int code = numberOf(edt_bank);
    if (code == 0)
        return;
    QSqlQuery q(connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT name FROM bank WHERE code = ?"), {code}) && q.next()) {
        if (!BankCodeValid(code))
            refuse(QStringLiteral("شما به بانک دسترسی ندارید"), QStringLiteral("edt_bank"));
        lbl_bank = q.value(0).toString();
    } else {
        refuse(QStringLiteral("بانكي با اين كد وجود ندارد"), QStringLiteral("edt_bank"));
        edt_bank.clear();
    }
    FilterAndOpenCheckList();
}

void Tcheckque_daryafti_TeyDoreh_frm::btn_select_bankClick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Bank});
    if (!picked.chosen)
        return;
    edt_bank = picked.code;
    // A picked code takes the same path as a typed one.
    edt_bankExit();
}

void Tcheckque_daryafti_TeyDoreh_frm::btn_payerClick()
{
    // PickCodeWithLabel() works on line edits, so two that are never shown carry the code in and
    // out. If it returns false, edt_payer stays unchanged.
    QLineEdit code(edt_payer);
    QLineEdit name;
    if (PickCodeWithLabel(PickKind::Person, &code, &name, QString())) {
        edt_payer = code.text();
        edt_payerExit();
    }
}

void Tcheckque_daryafti_TeyDoreh_frm::btn_recipientClick()
{
    QLineEdit code(edt_recipient);
    QLineEdit name;
    if (PickCodeWithLabel(PickKind::Person, &code, &name, QString())) {
        edt_recipient = code.text();
        edt_recipientExit();
    }
}

void Tcheckque_daryafti_TeyDoreh_frm::edt_searchChange() { FilterAndOpenCheckList(); }

void Tcheckque_daryafti_TeyDoreh_frm::cmb_SearchChange()
{
    // searchAccepts() has different rules per field, so text typed for one field may not be valid
    // for the next.
    edt_search.clear();
    FilterAndOpenCheckList();
}

void Tcheckque_daryafti_TeyDoreh_frm::checkBoxClick() { FilterAndOpenCheckList(); }

// Decides on a single typed character. With the cheque id selected "7" passes and "/" does not;
// with the series number both pass; fields without a rule take anything. isDigit() also accepts
// Persian digits.
bool Tcheckque_daryafti_TeyDoreh_frm::searchAccepts(QChar ch) const
{
    using receivedlist::SearchField;
    const auto field = SearchField(cmb_Search);
    const bool digitsOnly = field == SearchField::IdCheck || field == SearchField::Amount || field == SearchField::AccountNumber
                            || field == SearchField::Sayad;
    // Backspace arrives as a character and has to pass, or digit fields could not be corrected.
    if (ch == QChar(u'\b'))
        return true;
    if (digitsOnly)
        return ch.isDigit();
    if (field == SearchField::SeriesNumber)
        return ch.isDigit() || ch == u'/';
    return true;
}

// Operations ------------------------------------------------------------------------------------

bool Tcheckque_daryafti_TeyDoreh_frm::chosenCheques(TCheckque_daryafti_List &out)
{
    out.clear();
    QList<qint64> ids;
    for (int r = 0; r < list_.rowCount(); ++r) {
        const qint64 id = list_.record(r).value(QStringLiteral("idcheck")).toLongLong();
        if (ticked.contains(id))
            ids << id;
    }
    if (ids.isEmpty() && currentRow >= 0)
        ids << currentId();
    for (qint64 id : ids) {
        auto c = std::make_unique<TCheckque_daryafti>(id, connection());
        if (c->IsError)
            return refuse(c->ErrorMessage);
        out.push_back(std::move(c));
    }
    return !out.empty();
}

// Not a plain query: it fills Checkque_daryaftiObjectList, which operationChosen() then uses. An
// empty result means no menu.
QList<Tcheckque_daryafti_TeyDoreh_frm::Operation> Tcheckque_daryafti_TeyDoreh_frm::operationsMenu()
{
    // These tabs, states 2, 3 and 8, offer no operations.
    if (list_.rowCount() == 0 || PageIndex == 3 || PageIndex == 4 || PageIndex == 9)
        return {};
    if (!chosenCheques(Checkque_daryaftiObjectList))
        return {};
    // chosenCheques() returns true only for a non-empty list, so front() has an element.
    const TCheckqueStatus first = Checkque_daryaftiObjectList.front()->statusCurrentCheck;
    for (const auto &c : Checkque_daryaftiObjectList)
        if (c->statusCurrentCheck != first) {
            refuse(QStringLiteral("لطفا چکهایی رو انتخاب کنید که وضعیت های مشابه دارند."));
            Checkque_daryaftiObjectList.clear();
            return {};
        }
    // Each entry holds caption, kind and permission flag. The kind is cast to a receipt type,
    // except -1, which opens the cheque dialog instead. Flag 0 means no permission is tested.
    const Operation toBank{QStringLiteral("واگذاری به بانک"), 2, 1488}, cash{QStringLiteral("وصول نقدی"), 3, 1489},
        bank{QStringLiteral("وصول بانکی"), 4, 1490}, bounce{QStringLiteral("برگشت چک"), 5, 1491},
        spend{QStringLiteral(" خرج چک"), 6, 1492}, giveBack{QStringLiteral("عودت چک"), 7, 1493},
        move{QStringLiteral("انتقال چک"), 10, 1494}, takeBack{QStringLiteral("استرداد چک"), 8, 1495},
        again{QStringLiteral("دریافت مجدد چک"), -1, 1496}, informal{QStringLiteral("عودت انتظامی"), 19, 0};
    QList<Operation> ops;
    // The offer depends on the one status the cheques share: those at the bank can be collected,
    // bounced or moved, while spent ones can only be taken back. Other statuses give an empty
    // menu.
    switch (first) {
    case TCheckqueStatus::FtAtTheCashCheckqueStatus: ops = {toBank, cash, bounce, spend, giveBack}; break;
    case TCheckqueStatus::FTBounchedCheckqueStatus: ops = {toBank, cash, move, spend, giveBack}; break;
    case TCheckqueStatus::FtAtTheBankCheckqueStatus: ops = {bank, bounce, move}; break;
    case TCheckqueStatus::FTSpendedCheckqueStatus:
    case TCheckqueStatus::FTSpendLastyearCheckqueStatus: ops = {takeBack}; break;
    case TCheckqueStatus::FtAtTheCashInFormalCheckqueStatus: ops = {informal}; break;
    case TCheckqueStatus::FTReturnedCheckqueStatus:
    case TCheckqueStatus::FTReturnedInformalCheckqueStatus: ops = {again}; break;
    default: break;
    }
    // A set flag withholds its operation.
    ops.erase(std::remove_if(ops.begin(), ops.end(), [](const Operation &o) { return o.flag > 0 && !Permissions::allowed(o.flag); }),
              ops.end());
    return ops;
}

void Tcheckque_daryafti_TeyDoreh_frm::operationChosen(const Operation &op)
{
    // These two kinds work on exactly one cheque, so several ticks are refused.
    if ((op.kind == 19 || op.kind == -1) && Checkque_daryaftiObjectList.size() != 1) {
        refuse(QStringLiteral("لطفا فقط یک چک انتخاب کنید."));
        return;
    }
    if (op.kind == -1) {
        const qint64 id = currentId();
        if (receivedforms::openChequeDialog(0, id) == 1)
            FilterAndOpenCheckList(id);
        return;
    }
    if (receivedforms::openReceipt(TResidCeckque_daryafti(op.kind), std::move(Checkque_daryaftiObjectList)) == 1)
        FilterAndOpenCheckList();
    // The list was given away by std::move, which does not promise to leave it empty. Clearing it
    // also ends the selection when the receipt was cancelled.
    Checkque_daryaftiObjectList.clear();
}

void Tcheckque_daryafti_TeyDoreh_frm::newClick()
{
    if (!enabled(QStringLiteral("btn_new")))
        return;
    qint64 id = 0;
    // The dialog gets the address of id, so that the reload can land on the new cheque.
    if (receivedforms::openChequeDialog(0, 0, &id) == 1)
        FilterAndOpenCheckList(id);
}

void Tcheckque_daryafti_TeyDoreh_frm::editClick()
{
    if (!enabled(QStringLiteral("btn_edit")) || list_.rowCount() == 0)
        return;
    const qint64 id = currentId();
    // Read anew by id, because the cheque may have changed since the list was loaded. The tests
    // below run in order and only the first refusal is shown: changed status, opening cheque,
    // registered voucher.
    TCheckque_daryafti c(id, connection());
    if (c.IsError) {
        refuse(c.ErrorMessage);
        return;
    }
    if (c.IsChanageStateCheckFromInitial()) {
        refuse(QStringLiteral("وضعیت چک تغییر کرده است و قابل اصلاح نیست."));
        return;
    }
    if (c.isAvalDoreh) {
        refuse(QStringLiteral("چک دریافتی اول دوره است. لطفا از بخش چک های دریافتی اول دوره اقدام نمایید"));
        return;
    }
    if (c.Numsanad >= 1) {
        refuse(QStringLiteral("برای چک سند ثبت شده است و قابل اصلاح نیست."));
        return;
    }
    if (receivedforms::openChequeDialog(id, 0) == 1)
        FilterAndOpenCheckList(id);
}

void Tcheckque_daryafti_TeyDoreh_frm::viewClick()
{
    if (!enabled(QStringLiteral("btn_view")) || list_.rowCount() == 0)
        return;
    FormRegistry::openModal(QStringLiteral("Tcheckque_darayafti_View_frm"), {{QStringLiteral("Id_Check"), QString::number(currentId())}});
}

// Applies the tests of editClick() and asks for confirmation only once they have passed.
void Tcheckque_daryafti_TeyDoreh_frm::deleteClick()
{
    if (!enabled(QStringLiteral("btn_delete")) || list_.rowCount() == 0)
        return;
    TCheckque_daryafti c(currentId(), connection());
    if (c.IsError) {
        refuse(c.ErrorMessage);
        return;
    }
    if (c.IsChanageStateCheckFromInitial()) {
        refuse(QStringLiteral("وضعیت چک تغییر کرده است و قابل حذف نیست."));
        return;
    }
    if (c.isAvalDoreh) {
        refuse(QStringLiteral("چک دریافتی اول دوره است. لطفا از بخش چک های دریافتی اول دوره اقدام نمایید"));
        return;
    }
    if (c.Numsanad > 0) {
        refuse(QStringLiteral("برای چک سند ثبت شده است و قابل حذف نیست."));
        return;
    }
    if (ask(QStringLiteral("از حذف كردن چک انتخاب شده مطمئن هستيد ؟"), 0, 2) != 1)
        return;
    if (c.DeleteCheckDaryafti())
        FilterAndOpenCheckList();
    else if (!c.ErrorMessage.isEmpty())
        refuse(c.ErrorMessage);
}

void Tcheckque_daryafti_TeyDoreh_frm::undoClick()
{
    if (!enabled(QStringLiteral("btn_undo")) || list_.rowCount() == 0)
        return;
    if (ask(QStringLiteral("از برگشت به عملیات قبلی چک مطمئن هستيد ؟"), 0, 2) != 1)
        return;
    const qint64 id = currentId();
    TCheckque_daryafti c(id, connection());
    if (c.IsError) {
        refuse(c.ErrorMessage);
        return;
    }
    if (c.statusCurrentCheck == TCheckqueStatus::FTGetCheckAgain)
        return;
    // With the same first and last receipt, the cheque still has only its initial one and there is
    // nothing to go back to. First 40 and last 40 is refused; first 40 and last 57 goes on.
    const qint64 first = c.GetFirstResidIdCheck();
    const qint64 last = c.GetLastResidIdCheck();
    if (last == 0 || last == first) {
        refuse(QStringLiteral("وضعیت چک تغییر نکرده است."));
        return;
    }
    // The user decided by the status on screen. If the stored one differs, the list is reloaded on
    // the same cheque and nothing is undone.
    if (int(c.statusCurrentCheck) != currentValue(QStringLiteral("statuscurrentcheck")).toInt()) {
        refuse(QStringLiteral("وضعیت چک تغییر کرده است."));
        FilterAndOpenCheckList(id);
        return;
    }
    // A receipt that came from a payment voucher or a purchase invoice has to be removed there, so
    // undoing it here is refused.
    const auto latest = TCheckque_daryafti_Resid::FindResid(last, connection());
    if (latest && latest->typeResid == TResidCeckque_daryafti::Ft_SanadPardakhtResid) {
        refuse(QStringLiteral("آخرین عملیات چک از طریق سند پرداخت ثبت شده است. لطفا از آن طریق اقدام به حذف نمایید."));
        return;
    }
    if (latest && latest->typeResid == TResidCeckque_daryafti::Ft_FactorkharidResid) {
        refuse(QStringLiteral("آخرین عملیات چک از طریق فاکتور خرید ثبت شده است. لطفا از آن طریق اقدام به حذف نمایید."));
        return;
    }
    if (c.Numsanad >= 1) {
        refuse(QStringLiteral("برای آخرین عملیات چک سند ثبت شده است. لطفا ابتدا سند را حذف کنید."));
        return;
    }
    // Only the receipt tested above is undone; a later one made meanwhile elsewhere refuses.
    if (c.setBackTolastState(last))
        FilterAndOpenCheckList(id);
    else if (c.IsError && !c.ErrorMessage.isEmpty())
        refuse(c.ErrorMessage);
}

void Tcheckque_daryafti_TeyDoreh_frm::showResidClick()
{
    if (history_.rowCount() == 0)
        return;
    // The empty history is handled above because std::clamp needs an upper bound not below the
    // lower one. historyRow may still point into a longer history of another cheque.
    const qint64 resid = history_.record(std::clamp(historyRow, 0, history_.rowCount() - 1)).value(QStringLiteral("idresid")).toLongLong();
    if (receivedforms::openReceipt(TResidCeckque_daryafti::Ft_SendToBankResid, {}, resid, true) == 1)
        FilterAndOpenCheckList(currentId());
}

void Tcheckque_daryafti_TeyDoreh_frm::printChequeClick()
{
    if (list_.rowCount() == 0)
        return;
    QString amount = currentValue(QStringLiteral("mabcheck")).toString();
    // If vel1() cannot format the amount, it is passed on as stored.
    try {
        amount = TAmounts::vel1(amount);
    } catch (...) {
    }
    // One flag chooses both caption and value, so they cannot disagree: without a shenasemeli the
    // codemelli is printed.
    const bool byCode = currentValue(QStringLiteral("shenasemeli")).toString().trimmed().isEmpty();
    const FormRegistry::Setup setup{
        {QStringLiteral("edt_dueDate"), currentValue(QStringLiteral("duedate")).toString()},
        {QStringLiteral("edt_nameCheckGetting"), currentValue(QStringLiteral("namepayingperson")).toString()},
        {QStringLiteral("edt_mabcheck"), amount},
        {QStringLiteral("edt_mabCheckToFarsi"), QString()},
        {QStringLiteral("edt_mabCheckTomanToFarsi"), QString()},
        {QStringLiteral("lbl_CodeMeli_ShenaseMeli"), byCode ? QStringLiteral("کد ملی") : QStringLiteral("شناسه ملی")},
        {QStringLiteral("edt_codeMeli_Shenasemeli"),
         currentValue(byCode ? QStringLiteral("codemelli") : QStringLiteral("shenasemeli")).toString()},
        {QStringLiteral("edt_description"), currentValue(QStringLiteral("description")).toString()},
    };
    FormRegistry::openModal(QStringLiteral("Tfrm_chap_checkque_pardakhti"), setup);
}

// Runs lastStatement_ again, so the report has the list's filter and order but reads the rows
// anew. A list must have been opened before.
report::ListReport Tcheckque_daryafti_TeyDoreh_frm::listReport() const
{
    report::ListReport r;
    r.title = QStringLiteral("چک های دریافتنی طی دوره");
    r.landscape = true;
    r.columns = {
        {QStringLiteral(" کد "), QStringLiteral("idcheck"), {}, 16, report::HAlign::Center},
        {QStringLiteral("شماره (سری / چک)"), QStringLiteral("checkserinumber"), {}, 32, report::HAlign::Center},
        {QStringLiteral("تاریخ سررسید"), QStringLiteral("duedate"), {}, 24, report::HAlign::Center},
        {QStringLiteral("پرداخت کننده"), QStringLiteral("namepayingperson")},
        {QStringLiteral("مبلغ چک"), QStringLiteral("mabcheck"), {}, 30, report::HAlign::Left, QStringLiteral("#,##0"), report::ListColumn::Sum},
        {QStringLiteral("بانک"), QStringLiteral("bankname"), {}, 26},
        {QStringLiteral("شعبه"), QStringLiteral("shobename"), {}, 26},
        {QStringLiteral("شماره حساب"), QStringLiteral("accountnumber"), {}, 28},
        {QStringLiteral("وضعیت"), QStringLiteral("statuscurrentstring"), {}, 26},
        {QStringLiteral("توضیحات"), QStringLiteral("description")},
    };
    r.setRowsFromSql(lastStatement_.sql, lastStatement_.values, connection());
    return r;
}

void Tcheckque_daryafti_TeyDoreh_frm::printListClick()
{
    if (!enabled(QStringLiteral("btn_printList")))
        return;
    const report::ListReport r = listReport();
    // The same report is built twice, since TPrintTemplates takes one for showing and one for
    // design. It holds plain pointers to these locals, which are valid only until this method
    // returns.
    report::Report shown, design;
    r.buildInto(shown);
    r.buildInto(design);
    TPrintTemplates templates;
    templates.type = kListReportType, templates.shown = &shown, templates.design = &design;
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
}

// Passes the listed cheques, or only the ticked ones, to the averaging form. Each becomes a row of
// number, due date, amount and days between today and the due date.
void Tcheckque_daryafti_TeyDoreh_frm::averagingClick(bool tickedOnly)
{
    if (list_.rowCount() == 0)
        return;
    Tfrmras averaging;
    const QString today = solar::today();
    int n = 0;
    for (int r = 0; r < list_.rowCount(); ++r) {
        const QSqlRecord rec = list_.record(r);
        if (tickedOnly && !ticked.contains(rec.value(QStringLiteral("idcheck")).toLongLong()))
            continue;
        const QString due = rec.value(QStringLiteral("duedate")).toString().trimmed();
        QString amount = Money::parse(rec.value(QStringLiteral("mabcheck")).toString()).value_or(Money()).toString();
        try {
            amount = TAmounts::vel1(amount);
        } catch (...) {
        }
        // Stays 0 when the due date cannot be evaluated, so the cheque is still listed.
        int days = 0;
        try {
            days = TdataCalendar::roze(today, due);
        } catch (...) {
        }
        // The number counts the rows taken over, not the list's rows: ticked rows 2 and 5 become 1
        // and 2.
        averaging.StringGrid1.append({QString::number(++n), due, amount, QString::number(days)});
    }
    // Computed before opening, so the form starts with a result.
    averaging.ras();
    openSub(QStringLiteral("Tfrmras"), averaging);
}

void Tcheckque_daryafti_TeyDoreh_frm::selectClick()
{
    if (list_.rowCount() == 0)
        return;
    // A local list, so a refusal leaves Checkque_daryaftiObjectListSelected untouched.
    TCheckque_daryafti_List chosen;
    if (!chosenCheques(chosen))
        return;
    // One cheque with a status outside the accepted range refuses the whole choice, and the
    // message names the statuses that are accepted.
    for (const auto &c : chosen)
        if (!Ceckque_daryaftiRangeObj.contains(c->statusCurrentCheck)) {
            QStringList parts{QStringLiteral("برای رسید"),
                              QLatin1Char('"') + ChequeKinds::kindText(ResidcheckquStatusSelected) + QLatin1Char('"'),
                              QStringLiteral("لطفا چکهایی رو انتخاب کنید که وضعیت های")};
            QList<int> states;
            for (TCheckqueStatus s : Ceckque_daryaftiRangeObj)
                states << int(s);
            // Sorted by number so the message names the statuses in a fixed order.
            std::sort(states.begin(), states.end());
            for (int s : states)
                parts << ChequeKinds::statusText(TCheckqueStatus(s)) + QStringLiteral(" , ");
            parts << QStringLiteral("هستند.");
            refuse(parts.join(u' '));
            return;
        }
    // Hands the loaded cheques over to the caller's side. ModalResult and closed are set only
    // after that, so a result of 1 always comes with a filled selection.
    Checkque_daryaftiObjectListSelected = std::move(chosen);
    ModalResult = 1;
    closed = true;
}
