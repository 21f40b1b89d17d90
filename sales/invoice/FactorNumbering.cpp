// Numbering of the invoice: the proposed number, plain or by series, the number and series checks
// and the buyer's series. The number is only proposed here; the save takes it under a unique key.
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "sales/invoice/FactorNumbers.h"
#include "sales/invoice/factor.h"

namespace {
const QString kStoredAsk = QStringLiteral("قبلا با اين شماره فاكتور . فاكتور ثبت شده ايا مي خواهيد فاكتور باز شود");
// A series holds 999,999 counters: past them the number would wrap or grow into the prefix.
const QString kSeriesFull = QStringLiteral("کاربر گرامي شماره هاي اين سري فاکتور به پايان رسيده است");
const QString kNoCounter = QStringLiteral("کاربر گرامي شماره فاکتور را وارد نماييد");

// Stops before the last character, so "000012" becomes "12" and "000000" becomes "0" instead of an
// empty text. An empty text is returned as it is.
QString numberWithoutLeadingZeros(const QString &text)
{
    int i = 0;
    while (i + 1 < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    return text.mid(i);
}

// The caller must look at ok: an empty or non-numeric text gives 0 with ok false, while a typed
// zero gives 0 with ok true.
qint64 typedNumber(const QString &text, bool *ok)
{
    return text.trimmed().toLongLong(ok);
}
}

// True means the caller has to stop. The counter 999999 still passes and 1000000 is refused. On
// refusal the number and the counter are both emptied, so no number from before the attempt
// remains in the form; the prefix box is left alone.
bool Tfactor::refuseFullSeries(qint64 counter)
{
    if (counter <= FactorNumbers::kCounterLimit)
        return false;
    tell(kSeriesFull, 1);
    numfactor.clear();
    seri_edt.clear();
    return true;
}

// Sets both forms of the counter together: with prefix "12" and counter 7, seri_edt becomes "7"
// and numfactor "12000007". It does not write Shseri_edt, so callers that pick a new prefix set it
// themselves.
void Tfactor::setNumberFromSeries(const QString &prefix, qint64 counter)
{
    seri_edt = QString::number(counter);
    numfactor = FactorNumbers::compose(prefix, counter);
}

// Setting 473 chooses between plain numbering, which returns early, and numbering by series.
// Series numbering first settles the prefix, then takes the counter after the largest one stored
// for it.
void Tfactor::newInvoiceNumber(bool preparing)
{
    QSqlDatabase db = connection();
    if (!settingOn(473)) {
        setShown(QStringLiteral("Shseri_edt"), false);
        setShown(QStringLiteral("seri_edt"), false);
        setShown(QStringLiteral("numfactor"), true);
        // A number that already reads "1" is kept; anything else gives way to the largest plain
        // number plus one, which is 1 when no plain number is stored.
        if (numfactor.trimmed() != QLatin1String("1"))
            numfactor = QString::number(FactorNumbers::largestPlain(db) + 1);
        return;
    }
    setShown(QStringLiteral("numfactor"), false);
    const QString byDefault = FactorNumbers::seriesNumberById(db, setting(474));
    // The user's own series counts only when setting 474 points to an existing one. Otherwise
    // Shseri_edt keeps its present text and that is used as the prefix.
    if (setting(474).trimmed() > QLatin1String("0") && !byDefault.isEmpty()) {
        const QString own = FactorNumbers::userSeries(db, CurrentUser.Code);
        Shseri_edt = own.isEmpty() ? byDefault : own;
    }
    const QString prefix = Shseri_edt.trimmed();
    bool ok = false;
    const qint64 p = typedNumber(prefix, &ok);
    // Zero covers three cases: no prefix, a prefix that is not a number, and a series without
    // invoices. Each of them starts at counter 1 below.
    const qint64 last = !prefix.isEmpty() && ok ? FactorNumbers::largestCounter(db, p) : 0;
    if (last > 0) {
        if (refuseFullSeries(last + 1))
            return;
        setNumberFromSeries(prefix, last + 1);
    } else {
        setNumberFromSeries(prefix, 1);
    }
    // Six characters can only be a padded counter without a prefix, since any prefix makes the
    // text longer. "000001" then becomes "1", the shape of a plain number.
    if (numfactor.size() == 6)
        numfactor = numberWithoutLeadingZeros(numfactor);
    const bool boxes = settingOn(476);
    setShown(QStringLiteral("Shseri_edt"), boxes);
    // Without the boxes the counter stands in the number's place.
    setShown(QStringLiteral("seri_edt"), boxes || preparing || shown(QStringLiteral("seri_edt")));
}

// Clears the totals and proposes a number above the largest stored one. Setting 74 decides whether
// deleted numbers may be used again. Nothing happens while BitBtn1 is disabled.
void Tfactor::addnumfbig()
{
    if (!enabled(QStringLiteral("BitBtn1")))
        return;
    mabkol = takhfif = gabelpardakht = QStringLiteral("0");
    gabelpardakhtreal = Money();
    test_save = true;
    va = true;
    QSqlDatabase db = connection();
    numfactor = QString::number(FactorNumbers::nextOverAll(db, settingOn(74)));
}

// Searches strictly above n: with 10 and 11 stored, n = 10 gives 12. Unlike addnumfbig it fills
// gaps and leaves takhfif alone.
void Tfactor::addnumfsmall(qint64 n)
{
    if (!enabled(QStringLiteral("BitBtn1")))
        return;
    mabkol = gabelpardakht = QStringLiteral("0");
    gabelpardakhtreal = Money();
    test_save = true;
    va = true;
    QSqlDatabase db = connection();
    numfactor = QString::number(FactorNumbers::firstFree(db, n, false));
    audit(15, QStringLiteral("تغییر شماره فاکتور"));
}

// With a given n the search includes n itself. With 0 it starts at the largest stored number,
// which is taken, so the result is the next one; with no invoices it starts at 1.
void Tfactor::addnumfactor(qint64 n)
{
    QSqlDatabase db = connection();
    qint64 start = n;
    if (n == 0) {
        start = FactorNumbers::largest(db);
        if (start == 0)
            start = 1;
    }
    numfactor = QString::number(FactorNumbers::firstFree(db, start, true));
}

// Settles a typed number in two stages: first against stored invoices, then against deleted ones.
// An empty field is turned into "0" so that it follows the same path as a zero.
void Tfactor::numfactorExit()
{
    if (numfactor.trimmed().isEmpty())
        numfactor = QStringLiteral("0");
    audit(14, QStringLiteral("اقدام به تغییر شماره فاکتور"));
    QSqlDatabase db = connection();
    const qint64 n = number();
    if (n == 0 || FactorNumbers::isStored(db, n)) {
        // The opened invoice's own number is stored as well, so it must not count as a clash; nor
        // may the question appear while an invoice is still loading. In both cases control goes on
        // to the check of deleted numbers.
        if (numfactor.trimmed() != numfactorold && !FactorShowInProgress) {
            // With save_str set no question is asked and the next free number is taken at once.
            if (save_str)
                addnumfsmall(n);
            else if (ask(kStoredAsk, 0, 2, 2) == 1)
                openStored(n);
            else
                addnumfsmall(n);
            man_mah();
            man_man();
            test_save = true;
            emit changed();
            return;
        }
    }
    if (FactorNumbers::isDeleted(db, n)) {
        audit(16, QStringLiteral("اقدام به تغییر شماره فاکتور حذف شده"));
        if (settingOn(74)) {
            audit(16, QStringLiteral("استفاده از شماره فاکتور حذف شده"));
        } else {
            // The message is left out when save_str is set, but the number is replaced either way.
            if (!save_str)
                tell(QStringLiteral("اين شماره فاکتور حذف شده است قادر به ثبت نمي باشيد"), 1);
            addnumfsmall(n);
            if (formPanelEnabled())
                focus(QStringLiteral("numfactor"));
        }
    }
    emit changed();
}

// Character 8 is backspace; without it a typed digit could not be removed.
bool Tfactor::seriesKeyAccepted(QChar key)
{
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(8);
}

// Accepts a prefix only if it is a nonzero number with a series row behind it. Otherwise the box
// is emptied and numfactor stays as it was.
void Tfactor::Shseri_edtExit()
{
    bool ok = false;
    const qint64 p = typedNumber(Shseri_edt, &ok);
    if (!ok || p == 0) {
        Shseri_edt.clear();
        return;
    }
    QSqlDatabase db = connection();
    if (!FactorNumbers::seriesExists(db, p)) {
        tell(QStringLiteral("کاربر گرامي شماره سري مورد نظر موجود نمي باشد"), 1);
        Shseri_edt.clear();
        if (formPanelEnabled())
            focus(QStringLiteral("Shseri_edt"));
        return;
    }
    const QString prefix = Shseri_edt.trimmed();
    // seri_name holds the prefix of the opened invoice, set by openNumber. A different prefix
    // takes the next counter of its series; returning to the same one must not use up a new
    // counter.
    if (prefix != seri_name) {
        const qint64 counter = FactorNumbers::largestCounter(db, p) + 1;
        if (refuseFullSeries(counter))
            return;
        setNumberFromSeries(prefix, counter);
    } else {
        // The opened invoice's own series: its number is recomposed unchanged.
        numfactor = FactorNumbers::compose(prefix, seri_edt.trimmed().toLongLong());
    }
    emit changed();
}

void Tfactor::seri_edtExit()
{
    const QString prefix = Shseri_edt.trimmed();
    const QString typed = seri_edt.trimmed();
    if (typed.isEmpty() && prefix.isEmpty()) {
        // No prefix and no counter name no number at all.
        seri_edt = QStringLiteral("0");
        tell(kNoCounter, 1);
        focus(QStringLiteral("seri_edt"));
        return;
    }
    if (typed.isEmpty())
        seri_edt = QStringLiteral("0");
    bool ok = false;
    const qint64 counter = typedNumber(seri_edt, &ok);
    // Tested before the text is padded, because a counter above 999999 would push the number out
    // of its prefix-and-six-digits shape.
    if (!prefix.isEmpty() && ok && refuseFullSeries(counter))
        return;
    // Prefix "12" and a typed 7 give 12000007; without a prefix the typed number stands alone.
    const QString candidate = prefix.isEmpty() ? seri_edt.trimmed()
                                               : prefix + seri_edt.trimmed().rightJustified(6, QLatin1Char('0'));
    QSqlDatabase db = connection();
    const qint64 n = candidate.toLongLong();
    // A free, nonzero number is accepted, and so is the opened invoice's own. Any other leads to
    // the question, and unless the user agrees to open the stored invoice numfactor is left
    // unchanged.
    if (!FactorNumbers::isStored(db, n) && candidate != QLatin1String("0") && n != 0) {
        numfactor = candidate;
    } else if (candidate == numfactorold) {
        numfactor = candidate;
    } else if (ask(kStoredAsk, 3, 2, 2) == 1) {
        openStored(n);
    }
    emit changed();
}

// The buyer's row holds the id of a series, not its prefix, so it is looked up first. The series
// then continues after its largest stored counter or starts at 1.
void Tfactor::ApplyBuyerSeries()
{
    QSqlDatabase db = connection();
    const QString id =
        SqlRun::scalar(db, QStringLiteral("SELECT serinumber FROM name_mo WHERE code = ?"), {cod_n.trimmed().toInt()})
            .toString();
    const QString prefix = FactorNumbers::seriesNumberById(db, id);
    bool ok = false;
    const qint64 p = typedNumber(prefix, &ok);
    const qint64 last = !prefix.isEmpty() && ok ? FactorNumbers::largestCounter(db, p) : 0;
    // The buyer's series applies whether or not the series boxes are shown.
    if (last > 0) {
        // Checked before Shseri_edt is written, so a full series leaves the prefix box as it was.
        if (refuseFullSeries(last + 1))
            return;
        Shseri_edt = prefix;
        setNumberFromSeries(prefix, last + 1);
    } else {
        seri_edt = QStringLiteral("1");
        if (!prefix.isEmpty())
            Shseri_edt = prefix;
        numfactor = FactorNumbers::compose(prefix, 1);
        if (prefix.isEmpty())
            numfactor = QStringLiteral("1");
    }
    // Affects prefixes that begin with zero: "05000001" becomes "5000001", the same value in a
    // shorter text.
    if (!setting(416).trimmed().isEmpty() && setting(416).trimmed() != QLatin1String("0"))
        numfactor = numberWithoutLeadingZeros(numfactor);
}
