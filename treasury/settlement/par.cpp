// The settlement dialog: creation, showing, the grid's rows and keys, the totals and card rows.
#include "treasury/settlement/par.h"

#include "core/db/LookupServices.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/values/Amounts.h"
#include "treasury/settlement/SettlementAmounts.h"
#include "core/values/SolarCalendar.h"
#include "treasury/settlement/SettlementTexts.h"
#include "treasury/settlement/frm_InsertToBankKartKhan.h"

#include <QSqlQuery>

namespace {
QString totalInWords(Money m) { return voucheramounts::inWords(m.toString()); }
}

// Without a host the invoice date is empty, the invoice number counts as 0 and the totals stay in
// the dialog.
Tpar::Tpar(QObject *parent) : Tpar(nullptr, parent) {}

// The host may be null, so the methods here test it before use.
Tpar::Tpar(TparHost *host, QObject *parent) : TDocumentController(parent), edit_p(this), host_(host)
{
    bankItems = SettlementTexts::bankNames();
    for (const char *p : {"Panel1", "Panel01", "GroupBox1"})
        setShown(QString::fromLatin1(p), false);
    // The side actions' forms come with their own work.
    for (const char *b : {"BitBtn2", "BitBtn7", "BitBtn13", "SpeedButton2"})
        setEnabled(QString::fromLatin1(b), false);
    g_fa = totalInWords(Money());
}

Tpar::~Tpar() = default;

// A handler set in the member tell takes the message in place of the base class. That member hides
// the inherited method, hence the qualified call.
void Tpar::say(const QString &text, int kind)
{
    if (tell)
        tell(text, kind);
    else
        TDocumentController::tell(text, kind);
}

QString Tpar::hostDate() const { return host_ ? host_->invoiceDate().trimmed() : QString(); }

TCheckque_daryafti_List *Tpar::cheques() const { return host_ ? host_->chequeObjects() : nullptr; }

// Must run before the view opens: it takes the invoice date afresh and reads the cheque numbers
// once for this showing.
void Tpar::FormShow()
{
    DATE_NAGHDI = edit_date1 = hostDate();
    // A host without a list of class-model cheques takes none.
    setEnabled(QStringLiteral("BitBtn3"), !session().UseNewChequeModel || cheques());
    chequeNumbers_.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Leaves out the rows with noa_sa 'f' and this invoice's number. Without COALESCE a row with a
    // null noa_sa and the same n_sa would compare as null and drop out too. Keys are trimmed and
    // in lower case, so a lookup must prepare its number the same way.
    if (SqlRun::exec(q, QStringLiteral("SELECT lower(trim(num_chek)), num_ch FROM chek "
                                       "WHERE NOT (COALESCE(noa_sa, '') = 'f' AND n_sa = ?) AND COALESCE(num_chek, '') <> ''"),
                     {host_ ? host_->invoiceNumber().trimmed().toLongLong() : 0}))
        while (q.next())
            chequeNumbers_.insert(q.value(0).toString(), q.value(1).toInt());
    closed = false;
    focused = QStringLiteral("edit_p");
}

// Closing the panel first re-enables the tool bar and the grid for the next showing. The cheque
// numbers are dropped because FormShow() reads them again.
void Tpar::FormClose()
{
    closePanel();
    chequeNumbers_.clear();
    if (host_)
        host_->recomputeTotals();
}

void Tpar::showModal(TDocumentController &asker)
{
    FormShow();
    asker.openSub(QStringLiteral("Tpar"), *this);
    FormClose();
}

// Also reached by Escape. An open panel is closed without placing its entry, and the dialog closes
// in the same step.
void Tpar::BitBtn1Click()
{
    if (panelOpen())
        closePanel();
    closed = true;
}

// Row -1 means no current row. The host is not told here; it receives a total when sums() next
// runs.
void Tpar::cls()
{
    edit_p.clear();
    edit_p_row = -1;
    m_chek = gamp = mande_lbl = Label1 = Panel26 = Label10 = Label15 = QStringLiteral("0");
    g_fa = totalInWords(Money());
}

bool Tpar::panelOpen() const
{
    return shown(QStringLiteral("Panel1")) || shown(QStringLiteral("Panel01")) || shown(QStringLiteral("GroupBox1"));
}

// Shows the named panel and hides the other two, so at most one is open.
void Tpar::openPanel(const QString &panel, bool appends)
{
    for (const char *p : {"Panel1", "Panel01", "GroupBox1"})
        setShown(QString::fromLatin1(p), panel == QLatin1String(p));
    test = appends;
    // The edited row is remembered apart from edit_p_row, because the grid stays usable while a
    // transfer is edited and the current row may move before the entry is placed.
    entryRow_ = appends ? -1 : edit_p_row;
    // This also silences F2 to F7, which chek_key() ties to Panel4.
    setEnabled(QStringLiteral("Panel4"), false);
    // Editing a transfer leaves the grid enabled; every other panel holds it.
    setEnabled(QStringLiteral("edit_p"), panel == QLatin1String("Panel01") && !appends);
}

void Tpar::closePanel()
{
    for (const char *p : {"Panel1", "Panel01", "GroupBox1"})
        setShown(QString::fromLatin1(p), false);
    setEnabled(QStringLiteral("Panel4"), true);
    setEnabled(QStringLiteral("edit_p"), true);
    focused = QStringLiteral("edit_p");
}

// A new row after the last (the grid never holds empty rows), or the row the panel opened.
int Tpar::placeRow()
{
    // An edit goes back to its own row only while that row still exists; otherwise the entry is
    // appended and becomes the current row.
    if (!test && entryRow_ >= 0 && entryRow_ < edit_p.size())
        return entryRow_;
    const int row = edit_p.append({});
    edit_p_row = row;
    return row;
}

// A listed key counts as handled even when the disabled bar keeps it from acting. F8, F9 and
// Escape do not depend on the bar.
bool Tpar::chek_key(int key)
{
    const bool bar = enabled(QStringLiteral("Panel4"));
    switch (key) {
    case Qt::Key_F2: if (bar) BitBtn3Click(); return true;
    case Qt::Key_F3: if (bar) BitBtn8Click(); return true;
    case Qt::Key_F4: if (bar) BitBtn12Click(); return true;
    case Qt::Key_F5: if (bar) BitBtn2Click(); return true;
    case Qt::Key_F6: if (bar) BitBtn7Click(); return true;
    case Qt::Key_F7: if (bar) BitBtn4Click(); return true;
    case Qt::Key_F8: BitBtn13Click(); return true;
    case Qt::Key_F9: btn_SabtbankKardKhanClick(); return true;
    case Qt::Key_Escape: BitBtn1Click(); return true;
    default: return false;
    }
}

// Days from the invoice date to the row's date: negative for an earlier row, 0 when either date
// does not read.
int Tpar::signedDays(const QString &rowDate) const
{
    const std::optional<solar::Date> from = solar::parse(hostDate());
    const std::optional<solar::Date> to = solar::parse(rowDate.trimmed());
    // Parsing alone does not prove a real calendar date, so both are checked before they are
    // turned into day numbers. From 1 Farvardin to 1 Ordibehesht of one year the result is 31.
    if (!from || !to || !solar::isValid(from->year, from->month, from->day) || !solar::isValid(to->year, to->month, to->day))
        return 0;
    return int(solar::dayNumber(*to) - solar::dayNumber(*from));
}

void Tpar::gam_mab() { sums(true); }

// The fast host's totals: the same sums without the interest and the second total.
void Tpar::gam_mab1() { sums(false); }

void Tpar::totals() { host_ && host_->fastTotals() ? gam_mab1() : gam_mab(); }

// Goes through the rows once for three sums: all has every row, total leaves out cash, and
// weighted adds amount times days. It also writes each row's days into column 7, then passes the
// total on.
void Tpar::sums(bool classic)
{
    // Amounts keep their decimals (a fractional amount is not read ten-fold).
    Money total, all, weighted;
    // A blank amount in the first row counts as an empty grid: the sums are zero and column 7 is
    // left alone.
    const bool empty = edit_p.isEmpty() || edit_p.cell(0, 5).trimmed().isEmpty();
    if (!empty)
        for (int r = 0; r < edit_p.size(); ++r) {
            const bool cash = edit_p.kind(r) == TParGrid::Kind::Cash;
            const int days = cash ? 0 : signedDays(edit_p.cell(r, 0));
            edit_p.setCell(r, 7, QString::number(days));
            const Money amount = settlement::amountOf(edit_p.cell(r, 5));
            all += amount;
            if (!cash)
                total += amount;
            weighted += amount * days;
        }
    // The average due time, weighted by amount and rounded half to even. With 1000 at 30 days and
    // 3000 at 60, weighted is 210000 and total 4000, so 52.5 becomes 52. A zero weighted sum skips
    // the division, and a division without a result counts as zero.
    const Money average = weighted.isZero() ? Money() : weighted.mulDiv(Money::fromWhole(1), total, Money::Rounding::HalfEven, 0).value_or(Money());
    Label1 = QString::number(empty ? 0 : edit_p.size());
    Panel26 = average.toString();
    if (classic) {
        mande_lbl = all.toString();
        // Interest at the monthly rate (percent per 30 days) over the average days, and the total
        // less the exact interest, each rounded once.
        const Money rateDays = settlement::amountOf(edtdarsad) * average.whole();
        // 3000 is 100 percent times 30 days. With a total of 4000, a rate of 3 and 52 days,
        // rateDays is 156: the interest is 4000 * 156 / 3000 = 208 and the remainder 4000 * 2844 /
        // 3000 = 3792.
        const Money days3000 = Money::fromWhole(3000);
        Label10 = settlement::grouped(total.mulDiv(rateDays, days3000, Money::Rounding::HalfEven, 0).value_or(Money()));
        Label15 = settlement::grouped(total.mulDiv(days3000 - rateDays, days3000, Money::Rounding::HalfEven, 0).value_or(Money()));
    }
    m_chek = total.toString();
    gamp = settlement::grouped(total);
    g_fa = totalInWords(total);
    // The host gets the new total before it recomputes, or its own totals would use the previous
    // one. The callback comes last, when the fields and the host are up to date.
    if (host_) {
        host_->takeSettlementTotal(m_chek);
        host_->recomputeTotals();
    }
    if (onTotalChanged)
        onTotalChanged();
}

void Tpar::edtdarsadEnter()
{
    if (edtdarsad.trimmed() == QLatin1String("0"))
        edtdarsad.clear();
}

// Exactly 100 is accepted. A refused rate returns before totals(), so the shown interest stays
// that of the last accepted calculation.
void Tpar::edtdarsadExit()
{
    if (settlement::amountOf(edtdarsad) > Money::fromWhole(100)) {
        say(QStringLiteral("کاربر گرامي درصد را صحيح وارد نماييد"), 1);
        edtdarsad.clear();
        focused = QStringLiteral("edtdarsad");
        return;
    }
    totals();
}

void Tpar::mabChange() { mab = TLookupServices::delv(TAmounts::ada2(mab)); }
void Tpar::mab1Change() { mab1 = TLookupServices::delv(TAmounts::ada2(mab1)); }
void Tpar::MAB_NAGHDIChange() { MAB_NAGHDI = TLookupServices::delv(TAmounts::ada2(MAB_NAGHDI)); }

void Tpar::mabExit()
{
    if (mab.trimmed().isEmpty())
        mab = QStringLiteral("0");
}

void Tpar::mab1Exit()
{
    if (mab1.trimmed().isEmpty())
        mab1 = QStringLiteral("0");
}

// Card rows.

void Tpar::btn_SabtbankKardKhanClick()
{
    // F9 calls this directly and not through the button, so the button's state has to be tested
    // here.
    if (!enabled(QStringLiteral("btn_SabtbankKardKhan")) || !shown(QStringLiteral("btn_SabtbankKardKhan")))
        return;
    if (const std::optional<TRecordSabt> r = Tfrm_InsertToBankKartKhan::Execute(*this, nullptr, hostDate()))
        AddBankKardKhanRow(*r);
}

void Tpar::AddBankKardKhanRow(const TRecordSabt &record)
{
    const int row = edit_p.append({});
    edit_p_row = row;
    // The cell order is fixed, and EditBankKardKhanRow() reads by the same positions: 5 the
    // amount, 6 the stored id or the not-stored mark, 9 the account code, 10 the fee, 11 the time.
    // Column 7 is blank until totals() fills in the days.
    edit_p.setRow(row, {record.date, record.num, TParGrid::cardKind(), record.bank, record.shobe, settlement::grouped(record.mab), TParGrid::notStored(),
                        QString(), QStringLiteral("0"), QString::number(record.codeBank), settlement::grouped(record.karmozd), record.time, QString()});
    totals();
}

// Adds the row without opening the dialog. The parameter mab hides the field of the same name, so
// the cash and cheque entry texts play no part.
void Tpar::AddBankKardKhanWithDetail(const QString &numResid, int CodeKartKhan, Money mab)
{
    AddBankKardKhanRow(CardFees::terminalPayment(connection(), numResid, CodeKartKhan, mab));
}

void Tpar::EditBankKardKhanRow()
{
    const int row = edit_p_row;
    if (row < 0 || row >= edit_p.size())
        return;
    // A row not yet stored has no id to look up, so only stored rows are checked for settlement. A
    // null n_sanad or a missing record reads as 0 and leaves the row editable; a positive number
    // blocks the edit and is shown in the message.
    if (edit_p.cell(row, 6) != TParGrid::notStored()) {
        QSqlDatabase db = connection();
        const int settled = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(n_sanad, 0) FROM bank_kardkhan_report WHERE id = ?"),
                                           {edit_p.cell(row, 6).toLongLong()})
                                .toInt();
        if (settled > 0) {
            say(QStringLiteral("کاربر گرامي اين سطر بانک کارت خوان تسویه شده ،امکان اصلاح وجود ندارد. سند شماره ") + QString::number(settled), 1);
            return;
        }
    }
    TRecordSabt in;
    in.date = edit_p.cell(row, 0);
    in.num = edit_p.cell(row, 1);
    in.bank = edit_p.cell(row, 3);
    in.shobe = edit_p.cell(row, 4);
    in.mab = settlement::amountOf(edit_p.cell(row, 5));
    in.karmozd = settlement::amountOf(edit_p.cell(row, 10));
    in.codeBank = edit_p.cell(row, 9).toInt();
    in.time = edit_p.cell(row, 11);
    const std::optional<TRecordSabt> out = Tfrm_InsertToBankKartKhan::Execute(*this, &in, hostDate());
    if (!out)
        return;
    // The stored id is carried over so the row stays tied to its record and a later edit checks
    // settlement again. The old days are only a placeholder, since totals() works them out from
    // the new date.
    const QString stored = edit_p.cell(row, 6);
    edit_p.setRow(row, {out->date, out->num, TParGrid::cardKind(), out->bank, out->shobe, settlement::grouped(out->mab), stored, edit_p.cell(row, 7),
                        QStringLiteral("0"), QString::number(out->codeBank), settlement::grouped(out->karmozd), out->time, QString()});
    totals();
}
