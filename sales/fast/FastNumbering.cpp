// The fast invoice's number: the proposal (plain, by series, by the buyer's series), the checks
// of the number, prefix and counter boxes, and the stored neighbours. The number is a proposal:
// the save takes it, or a fresh one, under the unique key (FastSave.cpp).
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "sales/fast/factor_fast.h"
#include "sales/invoice/FactorNumbers.h"

namespace {
const QString kFastOpenStored = QStringLiteral("قبلا با اين شماره فاكتور . فاكتور ثبت شده ايا مي خواهيد فاكتور باز شود");
const QString kFastSeriesFull = QStringLiteral("کاربر گرامي شماره هاي اين سري فاکتور به پايان رسيده است");

// Spaces around the number are allowed, but blank text is not a number. On failure n becomes 0,
// since that is what toLongLong returns then.
bool fastWholeNumber(const QString &text, qint64 &n)
{
    bool ok = false;
    n = text.trimmed().toLongLong(&ok);
    return ok;
}
}

// A start of 0 means "begin at the largest number", raised to at least 1 so that a store without
// invoices still gets a valid start. Any other start is passed on as it is.
void Tfactor_fast::addnumfactor(qint64 start)
{
    QSqlDatabase db = connection();
    if (start == 0)
        start = std::max<qint64>(FactorNumbers::largest(db), 1);
    numfactor = QString::number(FactorNumbers::firstFree(db, start, true));
}

// Picks the prefix first, then lets numberFromPrefix take the next counter. The user's own series
// goes before the default one. When the setting is off or its value leads to no series number, the
// prefix already in the box is used.
void Tfactor_fast::seriesNumbering(const QString &at)
{
    QSqlDatabase db = connection();
    setShown(QStringLiteral("numfactor"), false);
    const QString fallback = FactorNumbers::seriesNumberById(db, setting(kSetting474DefaultInvoiceSeries));
    if (settingOn(kSetting474DefaultInvoiceSeries) && !fallback.isEmpty()) {
        const QString own = SqlRun::scalar(db,
                                           QStringLiteral("SELECT m.number FROM userk u JOIN tbl_master m ON m.kind = 2 "
                                                          "AND m.id = u.seri WHERE u.codeuser = ?"),
                                           {CurrentUserCode})
                                .toString()
                                .trimmed();
        // An own series that is a number below 1 is replaced by the default in every case. A
        // missing or non-numeric one is replaced only for "create"; otherwise the box keeps its
        // prefix, so a series chosen earlier is not lost.
        qint64 value = 0;
        if (!own.isEmpty() && fastWholeNumber(own, value))
            Shseri_edt = value >= 1 ? own : fallback;
        else if (at == QLatin1String("create"))
            Shseri_edt = fallback;
    }
    // A full series leaves numfactor as it was, so the lines below may be working on the previous
    // number.
    numberFromPrefix(Shseri_edt.trimmed());
    // Without a prefix the six digits are a plain number.
    if (numfactor.size() == 6)
        numfactor = QString::number(numfactor.toLongLong());
    const bool both = settingOn(kSetting476InvoiceSeriesShown);
    setShown(QStringLiteral("Shseri_edt"), both);
    // With setting 476 off, "new" leaves the counter box as visible or hidden as it already is,
    // while any other value of "at" shows it.
    setShown(QStringLiteral("seri_edt"), both || at != QLatin1String("new") || shown(QStringLiteral("seri_edt")));
}

void Tfactor_fast::numberFromPrefix(const QString &prefix)
{
    QSqlDatabase db = connection();
    // With prefix 12 and 45 as its largest counter, the next is 46 and the number 12000046. An
    // empty prefix does not look at stored invoices and starts at 1. Past the limit the user is
    // told and both number fields keep their values.
    const qint64 counter = prefix.isEmpty() ? 1 : FactorNumbers::largestCounter(db, prefix.toLongLong()) + 1;
    if (counter > FactorNumbers::kCounterLimit) {
        tell(kFastSeriesFull, 1);
        return;
    }
    seri_edt = QString::number(counter);
    numfactor = FactorNumbers::compose(prefix, counter);
}

void Tfactor_fast::plainNumbering(bool newInvoice)
{
    for (const char *c : {"Shseri_edt", "seri_edt"})
        setShown(QString::fromLatin1(c), false);
    setShown(QStringLiteral("numfactor"), true);
    // A number "1" already in the box is kept and the stored invoices are not asked.
    if (numfactor.trimmed() == QLatin1String("1"))
        return;
    QSqlDatabase db = connection();
    // A largest number of 120 proposes 121. With none stored, a new invoice gets an empty box,
    // which numfactorExit turns into "0" if it is left so; otherwise the proposal is "1".
    const qint64 largest = FactorNumbers::largestPlain(db);
    if (largest > 0)
        numfactor = QString::number(largest + 1);
    else
        numfactor = newInvoice ? QString() : QStringLiteral("1");
}

void Tfactor_fast::calcNumfact()
{
    QSqlDatabase db = connection();
    const QString id = SqlRun::scalar(db, QStringLiteral("SELECT serinumber FROM name_mo WHERE code = ?"),
                                      {cod_n.trimmed().toInt()})
                           .toString()
                           .trimmed();
    // The buyer's row holds the id of a series, not the prefix itself, so it has to be looked up.
    // A buyer without a series leaves last at 0 and gets counter 1.
    const QString prefix = id.isEmpty() ? QString() : FactorNumbers::seriesNumberById(db, id);
    const qint64 last = prefix.isEmpty() ? 0 : FactorNumbers::largestCounter(db, prefix.toLongLong());
    // Tested before any box is written, so a full series leaves the number and both boxes as they
    // were.
    if (last + 1 > FactorNumbers::kCounterLimit) {
        tell(kFastSeriesFull, 1);
        return;
    }
    // The buyer's series holds whether or not setting 476 shows its boxes: a prefix left out
    // would make the series number a plain one.
    seri_edt = QString::number(last + 1);
    if (!prefix.isEmpty())
        Shseri_edt = prefix;
    numfactor = FactorNumbers::compose(prefix, last + 1);
    // Setting 416 (its code's other name is the guarantee company's) strips the leading zeros.
    if (settingOn(kSetting416GuaranteeCompany))
        numfactor = QString::number(numfactor.toLongLong());
}

void Tfactor_fast::Shseri_edtExit()
{
    qint64 prefix = 0;
    // Text that is not a number above zero just empties the box, without a message. An unknown
    // series below is reported and takes the focus back.
    if (!fastWholeNumber(Shseri_edt, prefix) || prefix <= 0) {
        Shseri_edt.clear();
        emit changed();
        return;
    }
    QSqlDatabase db = connection();
    if (!FactorNumbers::seriesExists(db, prefix)) {
        tell(QStringLiteral("کاربر گرامي شماره سري مورد نظر موجود نمي باشد"), 1);
        Shseri_edt.clear();
        focus(QStringLiteral("Shseri_edt"));
        emit changed();
        return;
    }
    // An unchanged prefix must not take a new counter, or merely passing through the box would
    // renumber an opened invoice.
    if (Shseri_edt.trimmed() != seri_name.trimmed())
        numberFromPrefix(Shseri_edt.trimmed());
    emit changed();
}

void Tfactor_fast::seri_edtExit()
{
    if (seri_edt.trimmed().isEmpty()) {
        seri_edt = QStringLiteral("0");
        emit changed();
        return;
    }
    // Prefix 12 and counter 45 give "12000045". Without a prefix the counter is used as typed,
    // with no padding. rightJustified does not shorten, so a counter longer than six digits stays
    // whole.
    const QString prefix = Shseri_edt.trimmed();
    const QString candidate = prefix.isEmpty() ? seri_edt.trimmed()
                                               : prefix + seri_edt.trimmed().rightJustified(6, QLatin1Char('0'));
    QSqlDatabase db = connection();
    qint64 n = 0;
    fastWholeNumber(candidate, n);
    // A number that is not stored is taken, and so is the invoice's own. For another stored one
    // the user is asked, and a refusal leaves numfactor unchanged while the box keeps the typed
    // counter.
    if (candidate != QLatin1String("0") && !FactorNumbers::isStored(db, n)) {
        numfactor = candidate;
    } else if (candidate == numfactorold.trimmed()) {
        numfactor = candidate;
    } else if (ask(kFastOpenStored, 3, 2, 2) == 1) {
        openStored(n);
    }
    emit changed();
}

// False means the number was refused and the focus sent back: it was no whole number, or it
// belongs to a deleted invoice while setting 74 is off. Opening a stored invoice returns true even
// if the load fails.
bool Tfactor_fast::numfactorExit()
{
    if (numfactor.trimmed().isEmpty())
        numfactor = QStringLiteral("0");
    qint64 n = 0;
    if (!fastWholeNumber(numfactor, n)) {
        tell(QStringLiteral("شماره فاکتور بايد عدد باشد"), 1);
        focus(QStringLiteral("numfactor"));
        emit changed();
        return false;
    }
    QSqlDatabase db = connection();
    const bool stored = FactorNumbers::isStored(db, n);
    if (!settingOn(kSetting74ReuseDeletedInvoiceNumbers) && !stored && FactorNumbers::isDeleted(db, n)) {
        tell(QStringLiteral("اين شماره فاکتور حذف شده است قادر به ثبت نمي باشيد"), 1);
        // The number offered is simply the next one, such as 101 for a deleted 100. It is not
        // tested here; leaving the box again does that.
        numfactor = QString::number(n + 1);
        focus(QStringLiteral("numfactor"));
        emit changed();
        return false;
    }
    if (OpenWithoutAsking) {
        // Lowered before the load, so that one raised flag opens one invoice.
        OpenWithoutAsking = false;
        openStored(n);
        emit changed();
        return true;
    }
    if (!stored || numfactor.trimmed() == numfactorold.trimmed()) {
        emit changed();
        return true;
    }
    if (ask(kFastOpenStored, 0, 2, 2) == 1) {
        openStored(n);
    } else {
        // The next number above it that is neither stored nor deleted.
        qint64 next = FactorNumbers::firstFree(db, n, false);
        // If 100 is stored, 101 deleted and 102 unused, firstFree gives 101, the loop rejects it
        // and the next call gives 102. The loop ends only because firstFree with false moves past
        // the number it is given.
        while (FactorNumbers::isDeleted(db, next))
            next = FactorNumbers::firstFree(db, next, false);
        numfactor = QString::number(next);
    }
    emit changed();
    return true;
}

void Tfactor_fast::SpinButton2DownClick()
{
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag17SalesKeep) && Permissions::allowed(kFlag392SalesEdit));
    const qint64 n = number();
    if (n == 0)
        return;
    QSqlDatabase db = connection();
    // Getting the same number back means there is no neighbour on this side, and the form stays as
    // it is.
    const qint64 other = SqlRun::scalar(db, QStringLiteral("SELECT numfact FROM get_nextorpre_factor(0, ?)"), {n}).toLongLong();
    if (other == n)
        return;
    numfactor = QString::number(other);
    OpenWithoutAsking = true;
    numfactorExit();
    // Lowered here as well, since numfactorExit can return at its deleted-number check before it
    // reaches the flag. Left up, it would open the next typed number without asking.
    OpenWithoutAsking = false;
}

void Tfactor_fast::SpinButton2UpClick()
{
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag17SalesKeep) && Permissions::allowed(kFlag392SalesEdit));
    const qint64 n = number();
    if (n == 0)
        return;
    QSqlDatabase db = connection();
    const qint64 other = SqlRun::scalar(db, QStringLiteral("SELECT numfact FROM get_nextorpre_factor(1, ?)"), {n}).toLongLong();
    // With no neighbour on this side BitBtn1Click runs instead of a load, after the number has
    // been written back in its plain form.
    if (other == n) {
        numfactor = QString::number(n);
        BitBtn1Click();
        return;
    }
    numfactor = QString::number(other);
    OpenWithoutAsking = true;
    numfactorExit();
    OpenWithoutAsking = false;
}
