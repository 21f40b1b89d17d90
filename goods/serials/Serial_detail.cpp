/*
 * Lets the user pick which registered serials of each document line leave or re-enter stock,
 * working on tmp_tmpserial until the save. There `selected` splits the rows into the two lists,
 * tag 2 hides a row, and `newinsert` remembers an unsaved move (1 chosen, 2 unchosen). FormShow
 * must run first, since it loads the lines and the header that the other steps rely on. Choosing
 * and unchoosing change only the temporary rows; countCheck then compares them with the
 * quantities, and save_btnClick writes them through SerialRegister::master in one transaction.
 * FormClose undoes whatever still carries a `newinsert` mark.
 */
#include "goods/serials/Serial_detail.h"

#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "goods/serials/frm_inputSerialFromExcel.h"

#include <QSqlQuery>
#include <cmath>

namespace {

const QString kMore = QStringLiteral("کاربر گرامي! تعداد سريال هاي انتخابي بيشتر از مقدار کالا است");

// Audit codes of a save by letter, without and with a serial document at show.
int auditCode(const QString &letter, bool hadMaster)
{
    // The letter's position indexes both arrays, so all three must stay in step: "k" is at 1 and
    // gives 305 for a first save, 309 for a later one. A letter not in the string gives 0.
    const QString order = QStringLiteral("fkbce");
    static const int fresh[] = {304, 305, 306, 307, 349}, again[] = {308, 309, 310, 311, 350};
    const int i = int(order.indexOf(letter));
    return i < 0 ? 0 : (hadMaster ? again[i] : fresh[i]);
}

}

QPointer<TSerial_detail_Frm> Serial_detail_Frm;

TSerial_detail_Frm::TSerial_detail_Frm(QObject *parent) : TDocumentController(parent) {}

bool TSerial_detail_Frm::required() const { return Permissions::allowed(kFlag732SerialOperationsSaveRequiredSerial); }

QString TSerial_detail_Frm::receiverCaption() const
{
    return status == 2 ? QStringLiteral("تحويل دهنده") : QStringLiteral("تحويل گيرنده");
}

bool TSerial_detail_Frm::enabled(const QString &name) const
{
    if (name == QLatin1String("exit_btn"))
        return exitEnabled_;
    if (name == QLatin1String("save_btn"))
        return save_btnEnabled && !readOnly_;
    if (name == QLatin1String("choosable"))
        return !readOnly_;
    return true;
}

int TSerial_detail_Frm::goods() const
{
    // An index outside the lines, as with a document that has none, gives 0 instead of reading
    // past the list.
    return kalaRow >= 0 && kalaRow < kala_dbg.size() ? kala_dbg[kalaRow].code : 0;
}

QList<TSerial_detail_Frm::SerialRow> TSerial_detail_Frm::list(bool chosenRows) const
{
    QList<SerialRow> rows;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q,
                 QStringLiteral("SELECT id, COALESCE(radif, 0), ser, COALESCE(sharh, ''), COALESCE(anbar, '') FROM tmp_tmpserial "
                                "WHERE kalacode = ? AND COALESCE(selected, 0) = ? AND COALESCE(tag, 0) <> 2 "
                                "ORDER BY radif NULLS LAST, id"),
                 {goods(), chosenRows ? 1 : 0});
    while (q.next())
        rows << SerialRow{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
    return rows;
}

QList<TSerial_detail_Frm::SerialRow> TSerial_detail_Frm::chosen() const { return list(true); }
QList<TSerial_detail_Frm::SerialRow> TSerial_detail_Frm::choosable() const { return list(false); }

// Both lists numbered 1, 2, ... in their order.
static void renumberLists(QSqlDatabase db)
{
    // A moved row carries radif 99999, so it sorts behind its new list and gets the next number:
    // 1, 2, 99999 becomes 1, 2, 3, and the list it left closes its gap. Hidden rows (tag 2) take
    // no number.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial t SET radif = r.n FROM (SELECT id, row_number() OVER "
                                    "(PARTITION BY kalacode, COALESCE(selected, 0) ORDER BY radif NULLS LAST, id) AS n "
                                    "FROM tmp_tmpserial WHERE COALESCE(tag, 0) <> 2) r WHERE t.id = r.id"));
}

void TSerial_detail_Frm::FormShow()
{
    QSqlDatabase db = connection();
    exitEnabled_ = !required() || StatusSabt;
    isclose = false;
    readOnly_ = false;
    kala_dbg = SerialRegister::goodsLines(db, status, numFact);
    QSqlQuery m(db);
    // The header is found by the letter and the lines by the number of the kind, so the caller
    // must set `status` and `statusx` to the same kind.
    SqlRun::exec(m, QStringLiteral("SELECT id, reciever, datec, timec, sharh FROM serial_master WHERE numfact = ? AND va_fact = ?"),
                 {numFact, statusx});
    if (m.next()) {
        idmaster = m.value(0).toInt();
        Receiver_edt = m.value(1).toString();
        date_edt = m.value(2).toString();
        time_edt = m.value(3).toString();
        Sharh_edt = m.value(4).toString();
        if (!save_btnEnabled)
            exitEnabled_ = true;
    } else {
        idmaster = 0;
        date_edt = solar::today();
        time_edt = Clock::time().toString(QStringLiteral("HH:mm:ss")).left(8);
    }
    // The call takes idmaster, so it has to follow the header look-up, and the count and the
    // renumbering below have to follow it.
    SqlRun::exec(db, QStringLiteral("SELECT sp_serialkalanotsave(?, ?::smallint, ?, '')"), {numFact, status, idmaster});
    if (required()) {
        // Fewer serials to choose from than a line needs: the window only shows them.
        const bool short_ = SqlRun::scalar(db,
                                           QStringLiteral("SELECT EXISTS (SELECT 1 FROM tmp_tmpkalacode k WHERE round(k.meg) > "
                                                          "(SELECT count(*) FROM tmp_tmpserial t WHERE t.kalacode = k.codekala))"))
                                .toBool();
        // readOnly_ turns the save off, and isclose then lets FormCloseQuery pass without
        // countCheck. Without the pair the user could not leave, because the missing serials can
        // never make the counts agree.
        if (short_) {
            tell(QStringLiteral("کاربر گرامي! تعداد سريال ها کمتر از مقدار کالا است امکان  ثبت سريال نيست "), 1);
            readOnly_ = true;
            exitEnabled_ = true;
            isclose = true;
        }
    }
    renumberLists(db);
    kala_dbgChange(0);
}

void TSerial_detail_Frm::kala_dbgChange(int row)
{
    kalaRow = row;
    Pserx_edt.clear();
    Ser_edt.clear();
    SerX_edt.clear();
}

void TSerial_detail_Frm::choose(int id)
{
    QSqlDatabase db = connection();
    // A same-text row already chosen is shown again instead of a second chosen row.
    const QVariant twin = SqlRun::scalar(db,
                                         QStringLiteral("SELECT c.id FROM tmp_tmpserial c JOIN tmp_tmpserial t ON t.id = ? "
                                                        "WHERE c.id <> t.id AND c.selected = 1 AND lower(c.ser) = lower(t.ser) LIMIT 1"),
                                         {id});
    // The chosen twin is made visible again and the clicked row gets tag 2, which list() leaves
    // out, so one text shows once. The comparison ignores case.
    if (twin.isValid()) {
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET tag = 0 WHERE id = ?"), {twin});
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET tag = 2 WHERE id = ?"), {id});
    } else {
        // A mark already set is kept, so `newinsert` tells the state before the first move. A
        // saved row that was unchosen (2) and is chosen again stays 2, and FormClose makes it
        // chosen, as it was; a row first chosen here (1) stays 1 even if unchosen, and is dropped
        // at close.
        SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_tmpserial SET selected = 1, radif = 99999, "
                                    "newinsert = CASE WHEN COALESCE(newinsert, 0) = 0 THEN 1 ELSE newinsert END WHERE id = ?"),
                     {id});
    }
    editserial = true;
    renumberLists(db);
}

void TSerial_detail_Frm::unchoose(int id)
{
    QSqlDatabase db = connection();
    // The NOT EXISTS keeps one visible choosable row per text: if another already has this text,
    // nothing is updated and the row stays chosen.
    SqlRun::exec(db,
                 QStringLiteral("UPDATE tmp_tmpserial t SET selected = 0, radif = 99999, "
                                "newinsert = CASE WHEN COALESCE(newinsert, 0) = 0 THEN 2 ELSE newinsert END "
                                "WHERE t.id = ? AND NOT EXISTS (SELECT 1 FROM tmp_tmpserial o WHERE o.id <> t.id "
                                "AND COALESCE(o.selected, 0) = 0 AND lower(o.ser) = lower(t.ser) AND COALESCE(o.tag, 0) <> 2)"),
                 {id});
    editserial = true;
    renumberLists(db);
}

void TSerial_detail_Frm::Ser_edtEnter()
{
    if (Ser_edt.trimmed().isEmpty()) {
        focused = QStringLiteral("Pserx_edt");
        return;
    }
    // The three fields are joined after trimming, so "A", "105" and "X" look for "A105X". The
    // match is exact in case, and a text not found just clears the body. Prefix and suffix stay
    // for the next entry.
    const QString serial = Pserx_edt.trimmed() + Ser_edt.trimmed() + SerX_edt.trimmed();
    for (const SerialRow &r : choosable())
        if (r.ser.trimmed() == serial) {
            choose(r.id);
            break;
        }
    Ser_edt.clear();
    focused = QStringLiteral("Ser_edt");
}

void TSerial_detail_Frm::disable_btnClick()
{
    // chosen() is read once before the loop, so the list being walked does not shift while
    // unchoose() changes the rows.
    for (const SerialRow &r : chosen())
        unchoose(r.id);
}

void TSerial_detail_Frm::excel_btnClick()
{
    Tfrm_inputSerialFromExcel excel;
    if (!openSub(QStringLiteral("Tfrm_inputSerialFromExcel"), excel) || !excel.accepted)
        return;
    Pserx_edt.clear();
    SerX_edt.clear();
    const int quantity = kalaRow < kala_dbg.size() ? int(std::lround(kala_dbg[kalaRow].meg)) : 0;
    QSqlDatabase db = connection();
    // The chosen rows are counted again before each cell, so earlier choices use up the quantity:
    // with 5 wanted and 3 chosen, the import goes on until 5 are reached. A text that is not among
    // the goods' rows changes nothing and takes no place.
    for (int i = 0; i < excel.lenData && chosen().size() < quantity; ++i) {
        const QString serial = excel.Datas.value(0).value(i).trimmed();
        if (serial.isEmpty())
            continue;
        SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_tmpserial SET selected = 1, tag = 0, radif = 99999, "
                                    "newinsert = CASE WHEN COALESCE(newinsert, 0) = 0 THEN 1 ELSE newinsert END "
                                    "WHERE kalacode = ? AND trim(ser) = ?"),
                     {goods(), serial});
        // Numbering after each serial keeps the order of the sheet. Left to the end, all new rows
        // would tie at 99999 and fall into id order.
        renumberLists(db);
    }
    editserial = true;
    Ser_edt.clear();
}

bool TSerial_detail_Frm::countCheck()
{
    QSqlDatabase db = connection();
    struct Count {
        int q, s0, s;
    };
    QList<Count> counts;
    for (const SerialRegister::GoodsLine &l : kala_dbg) {
        QSqlQuery c(db);
        // The first count takes chosen rows with tag 0, the second all chosen rows whatever their
        // tag; blank serials are in neither.
        SqlRun::exec(c,
                     QStringLiteral("SELECT count(*) FILTER (WHERE COALESCE(tag, 0) = 0), count(*) FROM tmp_tmpserial "
                                    "WHERE kalacode = ? AND selected = 1 AND trim(ser) <> ''"),
                     {l.code});
        c.next();
        counts << Count{int(std::lround(l.meg)), c.value(0).toInt(), c.value(1).toInt()};
    }
    // Too many serials on any line is refused first, before the user is asked about a line with
    // too few.
    for (const Count &c : counts)
        if (c.q != c.s && c.s0 > c.q) {
            tell(kMore, 1);
            focused = QStringLiteral("chosen");
            return false;
        }
    for (const Count &c : counts) {
        if (c.q == c.s)
            continue;
        // Too few serials, say 3 of 5, are refused when serials are required, unless StatusSabt is
        // set. When they are not required the user decides, and the answer 1 accepts the whole
        // document at once, without looking at later lines.
        if (c.s == 0 || c.s0 < c.q) {
            if (required() && !StatusSabt) {
                tell(QStringLiteral("کاربر گرامي! تعداد سريال هاي انتخاب شده با مقدار کالا مغايرت دارد"), 1);
                return false;
            }
            if (!required()) {
                if (ask(QStringLiteral("کاربر گرامي! تعداد سريال هاي انتخاب شده با مقدار کالا مغايرت دارد،آيا اطلاعات ذخيره شود؟"), 3, 2,
                        2)
                    == 1)
                    return true;
                focused = QStringLiteral("chosen");
                if (!StatusSabt)
                    return false;
            } else {
                focused = QStringLiteral("chosen");
            }
        }
        if (c.s0 > c.q) {
            tell(kMore, 1);
            return false;
        }
    }
    return true;
}

void TSerial_detail_Frm::save_btnClick()
{
    if (!enabled(QStringLiteral("save_btn")))
        return;
    if (!TDateChecks::test_date(date_edt, 0, true)) {
        focused = QStringLiteral("date_edt");
        return;
    }
    if (Permissions::allowed(kFlag734SerialOperationsSaveRequiredDeliverRecipient) && Receiver_edt.trimmed().isEmpty()) {
        tell(QStringLiteral("کاربر گرامي ! ") + receiverCaption() + QStringLiteral(" را مشخص نماييد"), 1);
        focused = QStringLiteral("Receiver_edt");
        return;
    }
    QSqlDatabase db = connection();
    // Taken before the call, because idmaster is replaced on success and the audit must still tell
    // a first save from a later one.
    const bool hadMaster = idmaster > 0;
    const auto audit = [&] { TdataAudit::DaysEventOn(db, auditCode(statusx, hadMaster), int(numFact)); };
    if (!countCheck())
        return audit();
    Transaction work(db);
    // A rewrite is stamped with the present day and time; a new document takes those shown in the
    // window.
    const SerialRegister::MasterOutcome out = SerialRegister::master(
        db, {.sw = hadMaster ? 2 : 1, .kind = status, .number = numFact, .date = hadMaster ? solar::today() : date_edt,
             .time = hadMaster ? Clock::time().toString(QStringLiteral("HH:mm:ss")) : time_edt, .sharh = Sharh_edt,
             .receiver = Receiver_edt, .user = CurrentUserCode, .idmaster = idmaster});
    // A failed commit is handled like a refusal. The window stays open with its choices, and the
    // attempt is audited too.
    if (!out.ok || !work.commit()) {
        work.rollback();
        tell(out.message.isEmpty() ? QStringLiteral("خطا در ثبت سريال") : out.message, 1);
        return audit();
    }
    idmaster = out.idmaster;
    // The marks go only after the commit. If they stayed, FormClose would take the saved choice
    // for an unsaved one and reverse it.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET newinsert = 0"));
    canclose1 = true;
    audit();
    accepted = true;
    FormClose();
}

bool TSerial_detail_Frm::FormCloseQuery()
{
    if (isclose && !enabled(QStringLiteral("save_btn")))
        return true;
    return !required() || countCheck();
}

void TSerial_detail_Frm::exit_btnClick()
{
    if (!exitEnabled_ || !FormCloseQuery())
        return;
    FormClose();
}

void TSerial_detail_Frm::FormClose()
{
    QSqlDatabase db = connection();
    SerialRegister::releaseMarks(db, CurrentUserCode);
    // What was not saved is undone: the caller finds the saved choice.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET selected = 1, newinsert = 0 WHERE newinsert = 2"));
    // This has to follow the update above: rows unchosen without a save have just been made chosen
    // again, and in the other order they would be deleted here. What remains is the chosen serials
    // with a text.
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpserial WHERE newinsert = 1 OR COALESCE(selected, 0) = 0 OR trim(ser) = ''"));
    closed = true;
}
