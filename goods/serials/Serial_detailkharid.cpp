/*
 * Takes in the serials of purchase or production lines, typed singly, laid out as a number range,
 * generated, or read from a sheet. They are held in tmp_tmpserial, where `selected` 0 is a row of
 * the list and 1 a stored serial to be removed. FormShow loads lines and header, and reopen() pads
 * the goods in focus with blank rows up to its quantity; the entry methods fill those rows.
 * countCheck compares filled rows with quantities before save_btnClick writes them in one
 * transaction, with one call per run code when `isforosh` is set. A purchase can also move its
 * serials to other goods, which reloads the window and is reported to the purchase through
 * callbacks.
 */
#include "goods/serials/Serial_detailkharid.h"

#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "goods/serials/SerialRegister.h"
#include "goods/serials/frm_inputSerialFromExcel.h"

#include <QSqlQuery>
#include <cmath>

namespace {

const QString kCountsDiffer = QStringLiteral("کاربر گرامي! تعداد سريال هاي انتخاب شده با مقدار کالا مغايرت دارد،اين فاکتور ثبت نهايي نميشود");

// A number field as the Part reads it: a double, written back whole and without grouping.
std::optional<double> numberOf(const QString &text)
{
    // The whole text must be a number: " 12 " gives 12, "12A" gives nothing.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Format 'f' with no decimals avoids the exponent that the default format gives large numbers.
// Leading zeros do not survive the way through a double: "0012" comes back as "12", so fixed zeros
// belong in the prefix.
QString wholeText(double v) { return QString::number(v, 'f', 0); }

}

TSerial_detailkharid_Frm::TSerial_detailkharid_Frm(QObject *parent) : TDocumentController(parent) {}

bool TSerial_detailkharid_Frm::required() const
{
    return Permissions::allowed(kFlag732SerialOperationsSaveRequiredSerial);
}

bool TSerial_detailkharid_Frm::enabled(const QString &name) const
{
    if (name == QLatin1String("exit_btn"))
        return exitEnabled_;
    if (name == QLatin1String("save_btn"))
        return save_btnEnabled;
    return true;
}

bool TSerial_detailkharid_Frm::shown(const QString &name) const
{
    // The transfer bar is a purchase's.
    if (name == QLatin1String("transfer_pnl"))
        return status != 5;
    return true;
}

// The pointer goes into kala_dbg and is null when no line is in focus. FormShow replaces that
// list, so a pointer taken before it must not be used after it.
const TSerial_detailkharid_Frm::GoodsLine *TSerial_detailkharid_Frm::line() const
{
    return kalaRow >= 0 && kalaRow < kala_dbg.size() ? &kala_dbg[kalaRow] : nullptr;
}

QList<TSerial_detailkharid_Frm::SerialRow> TSerial_detailkharid_Frm::SerialList_DBG() const
{
    QList<SerialRow> rows;
    const GoodsLine *l = line();
    if (!l)
        return rows;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Ordering by id keeps each row in its place while its text or number changes. serialRow and
    // the `row` of SerialList_Post are positions in this list, blank rows included.
    SqlRun::exec(q,
                 QStringLiteral("SELECT id, COALESCE(radif, 0), ser, COALESCE(sharh, ''), COALESCE(anbar, ''), COALESCE(anbarcode, 0), "
                                "COALESCE(code, 0) FROM tmp_tmpserial WHERE kalacode = ? AND COALESCE(selected, 0) = 0 ORDER BY id"),
                 {l->code});
    while (q.next())
        rows << SerialRow{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toInt(), q.value(6).toInt()};
    return rows;
}

int TSerial_detailkharid_Frm::filledCount() const
{
    int n = 0;
    for (const SerialRow &r : SerialList_DBG())
        n += r.ser.trimmed().isEmpty() ? 0 : 1;
    return n;
}

void TSerial_detailkharid_Frm::FormShow()
{
    QSqlDatabase db = connection();
    exitEnabled_ = !required() || StatuSsabt;
    // Each show clears these flags, also the one transfer_btnClick starts, so a flag meant to
    // outlive the reload has to be set after it.
    IsSave = DeleteRec = TransferKala = sabtfactor = false;
    date_edt = solar::today();
    time_edt = Clock::time().toString(QStringLiteral("HH:mm:ss")).left(8);
    kala_dbg = SerialRegister::goodsLines(db, isforosh ? -1 : status, numFact);
    // The serial document: with isforosh those of the runs, the last one's header shown.
    QString ids;
    QSqlQuery m(db);
    if (isforosh)
        SqlRun::exec(m,
                     QStringLiteral("SELECT id, reciever, datec, timec, sharh FROM serial_master WHERE va_fact = ? "
                                    "AND numfact = ANY (string_to_array(regexp_replace(?, '\\s', '', 'g'), ',')::integer[]) ORDER BY id"),
                     {statusx, CodeTolids});
    else
        SqlRun::exec(m, QStringLiteral("SELECT id, reciever, datec, timec, sharh FROM serial_master WHERE numfact = ? AND va_fact = ?"),
                     {numFact, statusx});
    // Each pass overwrites the header fields, so the highest id stays in idmaster while `ids`
    // collects all of them, for example "4,9". With no document found, idmaster is 0 and today's
    // date and time set above remain.
    idmaster = 0;
    while (m.next()) {
        idmaster = m.value(0).toInt();
        ids += (ids.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(idmaster);
        Receiver_edt = m.value(1).toString();
        date_edt = m.value(2).toString();
        time_edt = m.value(3).toString();
        Sharh_edt = m.value(4).toString();
    }
    if (idmaster && !save_btnEnabled)
        exitEnabled_ = true;
    // The call needs idmaster and the full `ids`, so it follows the loop. It comes before
    // kala_dbgChange(0), whose reopen() counts the rows present and adds the missing ones.
    SqlRun::exec(db, QStringLiteral("SELECT sp_serialkalanotsave(?, ?::smallint, ?, ?)"), {numFact, status, idmaster, ids});
    show_ = true;
    kala_dbgChange(0);
}

void TSerial_detailkharid_Frm::kala_dbgChange(int row)
{
    kalaRow = row;
    Pserx_edt.clear();
    Ser_edt.clear();
    SerX_edt.clear();
    reopen();
}

// The goods in focus shows at least as many rows as its line's quantity.
void TSerial_detailkharid_Frm::reopen()
{
    const GoodsLine *l = line();
    if (!l)
        return;
    QSqlDatabase db = connection();
    // Only the shortfall is added: quantity 5 with 3 rows gives 2 blank ones, and with 7 rows
    // greatest() gives 0 and the series is empty. Blank rows count as present, so coming back to
    // the same goods adds none.
    SqlRun::exec(db,
                 QStringLiteral("INSERT INTO tmp_tmpserial (ser, sharh, anbarcode, anbar, kalacode, selected, enabled, tag) "
                                "SELECT '', NULL, ?, (SELECT name FROM anbar WHERE code = ?), ?, 0, 1, 1 "
                                "FROM generate_series(1, greatest(0, ?::integer - (SELECT count(*) FROM tmp_tmpserial "
                                "WHERE kalacode = ? AND COALESCE(selected, 0) = 0)::integer))"),
                 {l->anbar, l->anbar, l->code, int(std::lround(l->meg)), l->code});
    SerialRegister::renumber(db);
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs a lower
    // bound no greater than the upper.
    serialRow = std::clamp(serialRow, 0, std::max(0, int(SerialList_DBG().size()) - 1));
}

void TSerial_detailkharid_Frm::SerialList_Post(int row, const QString &ser, const QString &sharh)
{
    const QList<SerialRow> rows = SerialList_DBG();
    if (row < 0 || row >= rows.size())
        return;
    const SerialRow &r = rows[row];
    QSqlDatabase db = connection();
    QString text = ser.trimmed();
    // The row itself and its own register code are left out of the check, so posting an unchanged
    // serial is accepted. Blank texts are not checked, as many rows may be blank.
    if (!text.isEmpty() && SerialRegister::isDuplicate(db, text, r.id, r.code, true)) {
        tell(SerialRegister::duplicateMessage(text), 1);
        text.clear();
        focused = QStringLiteral("SerialList_DBG");
    }
    // After a duplicate the row is stored blank, but the description typed with it is still kept.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET ser = ?, sharh = ? WHERE id = ?"), {text, sharh, r.id});
    // The description runs down the later rows of the goods.
    if (!sharh.trimmed().isEmpty())
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET sharh = ? WHERE kalacode = ? AND id > ? AND COALESCE(selected, 0) = 0"),
                     {sharh, line()->code, r.id});
    serialRow = row;
}

// Writes consecutive numbers between prefix and suffix into the rows of the goods in focus,
// beginning at Ser_edt. With `fromFirstEmpty` just blank rows are filled; otherwise the rows are
// written over from the first one.
void TSerial_detailkharid_Frm::range(bool fromFirstEmpty, int count, const QString &description)
{
    const GoodsLine *l = line();
    const auto start = numberOf(Ser_edt);
    if (!l || std::lround(l->meg) == 0 || Ser_edt.trimmed().isEmpty() || !start)
        return;
    // Without a count from the caller, a positive whole number in `azser` decides, and failing
    // that the quantity of the line.
    if (count <= 0) {
        bool whole = false;
        const int typed = azser.trimmed().toInt(&whole);
        count = whole && typed > 0 ? typed : int(std::lround(l->meg));
    }
    const QString prefix = Pserx_edt.trimmed(), suffix = SerX_edt.trimmed();
    QSqlDatabase db = connection();
    const QList<SerialRow> rows = SerialList_DBG();
    int at = 0;
    // Skips filled rows when asked to. `rows` is a snapshot that does not show texts written
    // below, which is enough because the position only moves forward.
    const auto nextRow = [&](int from) {
        if (!fromFirstEmpty)
            return from;
        while (from < rows.size() && !rows[from].ser.trimmed().isEmpty())
            ++from;
        return from;
    };
    at = nextRow(0);
    for (int i = 0; i < count && at < rows.size(); ++i) {
        const QString text = prefix + wholeText(*start + i) + suffix;
        // A duplicate uses up its number but not its row. With prefix "A", start 10, count 3 and
        // A11 taken, A10 goes to the first row and A12 to the second, so two rows are filled.
        // Unlike SerialList_Post, this check also counts serials last returned to the supplier.
        if (SerialRegister::isDuplicate(db, text, rows[at].id, rows[at].code, false)) {
            tell(SerialRegister::duplicateMessage(text), 1);
            continue;
        }
        // A blank description leaves the one the row already has.
        SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_tmpserial SET ser = ?, sharh = CASE WHEN ? <> '' THEN ? ELSE sharh END WHERE id = ?"),
                     {text, description.trimmed(), description, rows[at].id});
        at = nextRow(at + 1);
    }
    SerialRegister::renumber(db);
}

void TSerial_detailkharid_Frm::ok_btnClick() { range(false); }

void TSerial_detailkharid_Frm::auto_btnClick()
{
    QSqlDatabase db = connection();
    // The largest all-digit serial of the register and of the window's rows (1 where either is
    // empty), then up past the window's own texts.
    const QString next = SqlRun::scalar(db,
                                        QStringLiteral("WITH m AS (SELECT greatest("
                                                       "  COALESCE((SELECT max(CASE WHEN ser ~ '^[0-9]+$' THEN ser::numeric ELSE 0 END) "
                                                       "    FROM serial_detail), 1), "
                                                       "  COALESCE((SELECT max(CASE WHEN trim(ser) ~ '^[0-9]+$' THEN trim(ser)::numeric ELSE 0 END) "
                                                       "    FROM tmp_tmpserial), 1)) + 1 AS v) "
                                                       "SELECT (SELECT min(c) FROM generate_series(0, 10000) s, LATERAL (SELECT m.v + s AS c) x "
                                                       "  WHERE NOT EXISTS (SELECT 1 FROM tmp_tmpserial t WHERE t.ser = (m.v + s)::text))::text FROM m"))
                             .toString();
    // range() reads its start from Ser_edt, so the number passes through the field and is cleared
    // afterwards. Prefix, suffix and `azser` apply as for a typed start.
    Ser_edt = next;
    range(true);
    Ser_edt.clear();
}

void TSerial_detailkharid_Frm::excel_btnClick()
{
    Tfrm_inputSerialFromExcel excel;
    if (!openSub(QStringLiteral("Tfrm_inputSerialFromExcel"), excel) || !excel.accepted)
        return;
    azser = QStringLiteral("1");
    // The sheet gives the whole serial, so a prefix or suffix left in the fields would be added to
    // each one by range().
    Pserx_edt.clear();
    SerX_edt.clear();
    for (int i = 0; i < excel.lenData; ++i) {
        const QString serial = excel.Datas.value(0).value(i).trimmed();
        if (serial.isEmpty())
            continue;
        // The first cell that is not a number ends the import; rows filled before it stay filled.
        if (!numberOf(serial)) {
            tell(QStringLiteral("سريال ") + QLatin1Char('\'') + serial + QLatin1Char('\'')
                     + QStringLiteral(" عدد نيست؛ ورود سريال ها از اکسل متوقف شد"),
                 1);
            break;
        }
        Ser_edt = serial;
        // Each cell is a range of one number put into the first blank row, with the second column
        // as its description. A duplicate is reported and leaves that row to the next cell. When
        // no blank row is left, nothing more is written.
        range(true, 1, excel.Datas.value(1).value(i));
    }
    Ser_edt.clear();
}

void TSerial_detailkharid_Frm::delete_btnClick()
{
    const QList<SerialRow> rows = SerialList_DBG();
    if (rows.isEmpty())
        return;
    const SerialRow &r = rows[std::clamp(serialRow, 0, int(rows.size()) - 1)];
    QSqlDatabase db = connection();
    // A serial the register holds with status 0 cannot be taken out here.
    if (!r.ser.trimmed().isEmpty()
        && SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM serial_detail WHERE lower(ser) = lower(trim(?)) AND status = 0)"),
                          {r.ser})
               .toBool())
        return tell(QStringLiteral("کاربر گرامي! از اين سريال استفاده شده است "), 1);
    // A stored serial marked so leaves the register with the save; a new one is only dropped.
    if (r.code > 0)
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET selected = 1 WHERE id = ?"), {r.id});
    else
        SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpserial WHERE id = ?"), {r.id});
    // countCheck looks at this: after a deletion in a stored document, differing counts can lead
    // to a question instead of a plain refusal.
    DeleteRec = true;
    SerialRegister::renumber(db);
    // `rows` was read before the deletion, so size - 2 is the last position now: of 4 rows 3
    // remain, the last at 2.
    serialRow = std::clamp(serialRow, 0, std::max(0, int(rows.size()) - 2));
}

bool TSerial_detailkharid_Frm::countCheck()
{
    QSqlDatabase db = connection();
    for (int i = 0; i < kala_dbg.size(); ++i) {
        const GoodsLine &l = kala_dbg[i];
        const int q = int(std::lround(l.meg));
        QSqlQuery c(db);
        SqlRun::exec(c,
                     QStringLiteral("SELECT count(*) FILTER (WHERE trim(ser) = ''), count(*) FILTER (WHERE trim(ser) <> '') "
                                    "FROM tmp_tmpserial WHERE kalacode = ? AND COALESCE(selected, 0) = 0"),
                     {l.code});
        c.next();
        const int empty = c.value(0).toInt(), filled = c.value(1).toInt();
        // Sets kalaRow directly, because kala_dbgChange() would clear the typed fields.
        // ok_btnClick() then lays a start number still standing in Ser_edt into the rows of line
        // i; with that field blank it does nothing.
        const auto failAt = [&] {
            kalaRow = i;
            ok_btnClick();
            focused = QStringLiteral("SerialList_DBG");
            return false;
        };
        // Tested before the counts, so a blank row is refused even when the filled ones already
        // match: 5 of 5 filled plus one blank does not pass.
        if (required() && empty > 0 && !StatuSsabt) {
            tell(QStringLiteral("تمامي سريال ها را وارد نماييد و  اگر با موجودي مغايرت دارد سريال را حذف نماييد"), 1);
            return false;
        }
        if (q == filled)
            continue;
        // This is a notice and decides nothing; the branches below do.
        if (filled == 0)
            tell(QStringLiteral("کاربر گرامي! براي اين کالا سريالي انتخاب نشده است"), 0);
        if (idmaster > 0 && DeleteRec) {
            if (required() && !StatuSsabt) {
                tell(kCountsDiffer, 1);
                return false;
            }
            if (ask(QStringLiteral("کاربر گرامي! تعداد سريال هاي انتخاب شده با مقدار کالا مغايرت دارد،آيا اطلاعات ذخيره شود؟"), 3, 2, 2)
                == 1) {
                // The answer 1 accepts the whole document, so later lines are not counted, and
                // IsSave keeps FormCloseQuery from checking again.
                IsSave = true;
                return true;
            }
            return failAt();
        }
        // Reached for a new document, or a stored one with nothing deleted. A difference is
        // refused here whether or not serials are required.
        tell(kCountsDiffer, 1);
        return failAt();
    }
    return true;
}

void TSerial_detailkharid_Frm::save_btnClick()
{
    if (session().FiscalYearReadOnly || !save_btnEnabled)
        return;
    const bool hadMaster = idmaster > 0;
    const bool purchase = statusx == QLatin1String("k");
    QSqlDatabase db = connection();
    const auto audit = [&] { TdataAudit::DaysEventOn(db, purchase ? (hadMaster ? 309 : 305) : (hadMaster ? 352 : 351), int(numFact)); };
    if (!countCheck())
        return audit();
    Transaction work(db);
    SerialRegister::MasterCall call{.sw = hadMaster ? 2 : 1, .kind = status, .number = numFact,
                                    .date = hadMaster ? solar::today() : date_edt,
                                    .time = hadMaster ? Clock::time().toString(QStringLiteral("HH:mm:ss")) : time_edt,
                                    .sharh = Sharh_edt, .receiver = Receiver_edt, .user = CurrentUserCode, .idmaster = idmaster};
    // Starts as ok so that the loop below enters its first pass; the first refusal ends it.
    SerialRegister::MasterOutcome out{.ok = true};
    if (!isforosh) {
        out = SerialRegister::master(db, call);
    } else {
        // The i-th run code with the i-th line: only that goods' rows take part in its call.
        const QStringList runs = CodeTolids.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Runs and lines are paired by position: with "12,15", run 12 takes the goods of the first
        // line and run 15 those of the second. Pairing ends with the shorter list. All calls share
        // the transaction, so a refusal at the second run also undoes the first.
        for (int i = 0; out.ok && i < runs.size() && i < kala_dbg.size(); ++i) {
            SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET tag = CASE WHEN kalacode = ? THEN 1 ELSE 0 END"), {kala_dbg[i].code});
            call.number = runs[i].trimmed().toLongLong();
            // idmaster holds just the last document found, so each run looks up its own, and that
            // decides between write and rewrite.
            call.idmaster = SerialRegister::masterOf(db, call.number, 5);
            call.sw = call.idmaster ? 2 : 1;
            out = SerialRegister::master(db, call);
        }
    }
    if (!out.ok || !work.commit()) {
        work.rollback();
        tell(out.message.isEmpty() ? QStringLiteral("خطا در ثبت سريال") : out.message, 1);
        return audit();
    }
    // The purchase is saved only once the serials are committed, and only if serials were moved to
    // other goods. sabtfactor must be set before FormClose, which would otherwise call
    // purchaseUnsaved.
    if (TransferKala && purchaseSave) {
        purchaseSave();
        sabtfactor = true;
    }
    audit();
    accepted = true;
    FormClose();
}

void TSerial_detailkharid_Frm::cod_kExit()
{
    const QString code = cod_k.trimmed();
    if (code.isEmpty() || code == QLatin1String("0")) {
        cod_k.clear();
        n_k.clear();
        return;
    }
    QSqlDatabase db = connection();
    const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM kala WHERE code = ?"), {code.toInt()});
    // An invalid value means no goods row has the code. Code and name are cleared together, so n_k
    // does not keep the name of an earlier code.
    if (!name.isValid()) {
        tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
        cod_k.clear();
        n_k.clear();
        focused = QStringLiteral("cod_k");
        return;
    }
    n_k = name.toString();
}

void TSerial_detailkharid_Frm::transfer_btnClick()
{
    const GoodsLine *l = line();
    if (!l || status == 5)
        return;
    if (cod_k.trimmed().toInt() <= 0)
        return tell(QStringLiteral("کالاي مقصد انتقال سريال ها را مشخص نماييد"), 1);
    const int target = cod_k.trimmed().toInt();
    QSqlDatabase db = connection();
    // One serial of these goods on this purchase with status 0, or with status 1 and a va_detail
    // starting with "c", blocks the move of them all.
    if (SqlRun::scalar(db,
                       QStringLiteral("SELECT EXISTS (SELECT 1 FROM serial_detail d JOIN serial_event e ON e.idser = d.id "
                                      "JOIN serial_master m ON m.id = e.idmaster WHERE m.numfact = ? AND m.va_fact = 'k' "
                                      "AND d.codk = ? AND (d.status = 0 OR (d.status = 1 AND left(trim(d.va_detail), 1) = 'c')))"),
                       {numFact, l->code})
            .toBool()) {
        tell(QStringLiteral("کاربر گرامي! فاکتور داراي سريال استفاده شده است . امکان انتقال نيست"), 1);
        TdataAudit::DaysEventOn(db, 312, target);
        return;
    }
    if (ask(QStringLiteral("از انتقال سريالهاي کالا ") + l->name + QStringLiteral(" به کالا ") + n_k + QStringLiteral(" اطمينان داريد "), 3,
            2, 2)
        == 1) {
        Transaction work(db);
        QString error;
        if (!SqlRun::exec(db, QStringLiteral("SELECT sp_serialtransfer(1, ?, ?, ?, ?)"), {l->code, target, numFact, idmaster}, &error)
            || !work.commit()) {
            work.rollback();
            tell(SerialRegister::serverMessage(error), 1);
        } else {
            if (purchaseReload)
                purchaseReload();
            // The lines again, now of the target goods; the move stays known to the close.
            FormShow();
            // Set after FormShow, which clears it. From here `l` must not be used, as the lines it
            // pointed into have been replaced.
            TransferKala = true;
            tell(QStringLiteral("تغييرات اعمال شد"), 2);
        }
    }
    // Written whether the move was made, failed or was declined.
    TdataAudit::DaysEventOn(db, 312, target);
}

bool TSerial_detailkharid_Frm::FormCloseQuery()
{
    // countCheck comes last because it shows messages and may ask a question; any earlier reason
    // to allow the close spares the user that.
    return !required() || IsSave || !save_btnEnabled || countCheck();
}

void TSerial_detailkharid_Frm::exit_btnClick()
{
    if (!exitEnabled_ || !FormCloseQuery())
        return;
    FormClose();
}

void TSerial_detailkharid_Frm::FormClose()
{
    // Any close other than one after moved serials were saved together with the purchase runs the
    // callback, also when nothing was moved.
    if (!(TransferKala && sabtfactor) && purchaseUnsaved)
        purchaseUnsaved();
    QSqlDatabase db = connection();
    SerialRegister::releaseMarks(db, CurrentUserCode);
    // Removes the padding that reopen() added; rows with a text stay in the table for the caller.
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpserial WHERE trim(ser) = ''"));
    closed = true;
}
