/*
 * Gives forms one static front for lookups, refusals, digit grouping and the archive backup. The
 * lookups fetch the main connection and hand the work to LookupHelpers. The checks show their
 * message themselves and return true when the action is refused, so the caller only has to stop.
 * The backup itself is done by the function stored in archiveBackup, which must be set beforehand.
 */
#include "core/db/LookupServices.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/LookupHelpers.h"
#include "core/db/WorkingTable.h"
#include "core/values/Tell.h"
#include "core/values/Clock.h"
#include "core/values/NumberText.h"

#include <QSqlQuery>

void TLookupServices::FindTel(const QString &personFilter, const QString &phone, QString &result, int callerCode)
{
    QSqlDatabase db = mainConnection();
    LookupHelpers::findTel(db, personFilter, phone, callerCode, result);
}

void TLookupServices::CalcTells(const QString &personCode, bool buildTable, QString &text)
{
    QSqlDatabase db = mainConnection();
    if (!buildTable) {
        text = LookupHelpers::tells(db, personCode);
        return;
    }
    // The table stays for the callers that read it after this returns.
    static WorkingTable telList(QStringLiteral("TelList"));
    // If the table cannot be built, the caller's text stays as it was, just as when the table
    // turns out empty.
    if (!LookupHelpers::buildTelList(telList))
        return;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tmp_tellist)")) && q.next() && q.value(0).toBool())
        text.clear();
}

QString TLookupServices::voucherText(const QString &caption, const QString &number, const QString &action)
{
    return QStringLiteral("اين ") + caption + QStringLiteral(" داراي سند حسابداري به شماره ") + number
         + QStringLiteral(" مي باشد براي ") + action + QStringLiteral(" ، ابتدا سند مربوطه را حذف کنيد !!!");
}

// Zero, or text that parseInteger() gives no value for, counts as having no voucher, so editing
// may go on. CheckDeleteSanad() is stricter: it refuses for any text that is not empty, "0"
// included.
bool TLookupServices::CheckEditSanad(const QString &voucherNumber, const QString &caption)
{
    const auto n = numtext::parseInteger(voucherNumber);
    if (!n || *n == 0)
        return false;
    Tell::show(voucherText(caption, voucherNumber, QStringLiteral("اصلاح")), mtWarning);
    return true;
}

bool TLookupServices::CheckDeleteSanad(const QString &voucherNumber, const QString &caption)
{
    if (voucherNumber.isEmpty())
        return false;
    Tell::show(voucherText(caption, voucherNumber, QStringLiteral("حذف")), mtWarning);
    return true;
}

QString TLookupServices::ownerKindMessage(int ownerKind)
{
    static const char *const texts[] = {
        " شما اين حساب را جاي ديگري ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ",
        " شما اين حساب را در جاري اشخاص ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ",
        " شما اين حساب را در اطلاعات بانکهاايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ",
        " شما اين حساب را درهزينه ها ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ",
        " شما اين حساب را دردرآمدها ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ",
        " شما اين حساب را درگروه کالاها ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ",
        " شما اين حساب را در کالاها ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ",
        " شما اين حساب را درصندوق ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد ",
    };
    // Kinds outside 1 to 7 use the general text at index 0, which keeps the index inside the
    // array. A new kind needs its text at the matching position and a higher upper bound here.
    return QString::fromUtf8(texts[ownerKind >= 1 && ownerKind <= 7 ? ownerKind : 0]);
}

void TLookupServices::ShowTheEroor_In_Va(int ownerKind) { Tell::show(ownerKindMessage(ownerKind), mtError); }

// The label opens the message, so it should be the field's caption as the user knows it, not the
// column name.
bool TLookupServices::IsRepeatedField(const QString &table, const QString &field, const QString &newValue,
                                          const QString &oldValue, const QString &label)
{
    QSqlDatabase db = mainConnection();
    if (!LookupHelpers::isRepeated(db, table, field, newValue, oldValue))
        return false;
    Tell::show(label + QStringLiteral("  وارد شده تکراري است"), mtInformation);
    return true;
}

// The result is overwritten even when nothing is found, unlike in FindTel(), which can leave it
// untouched.
void TLookupServices::FindName_fact(quint8 caseNo, const QString &value, const QString &column, QString &result)
{
    QSqlDatabase db = mainConnection();
    result = LookupHelpers::linkedDocument(db, caseNo, value, column);
}

QString TLookupServices::delv(const QString &number)
{
    if (number.isEmpty())
        return {};
    const auto value = numtext::parseInteger(TAmounts::ada(number));
    // The parsed value only decides whether grouping is needed. Numbers up to 999, negative ones
    // and text that does not parse come back exactly as given.
    if (!value || *value <= 999)
        return number;
    const int point = number.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? number : number.left(point);
    const QString fraction = point < 0 ? QString() : number.mid(point);
    // Commas already present are removed first, so grouping a grouped number again gives the same
    // text.
    whole.remove(QLatin1Char(','));
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever the count of remaining digits is a multiple of three: 1234567
        // gets one at i = 1 and one at i = 4, giving 1,234,567. The test i > 0 prevents a leading
        // comma for lengths such as six.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole.at(i);
    }
    return grouped + fraction;
}

void TLookupServices::delv(const QString &number, QString &text) { text = delv(number); }

QString TLookupServices::archiveName(const QString &baseDir, const QString &schema, const QString &solarDate,
                                         const QString &time)
{
    QString stamp = QStringLiteral("Kavor") + schema + QLatin1Char('_') + solarDate + QLatin1Char('_') + time;
    // A slash in the date would otherwise be taken as a folder, and a colon is not allowed in
    // Windows file names; "14:30:09" becomes "143009". The base folder is added afterwards so that
    // its own slashes and spaces survive, and it must end in a slash.
    stamp.remove(QLatin1Char(':')).remove(QLatin1Char('/'));
    return baseDir + QStringLiteral("data_save/") + stamp.trimmed().remove(QLatin1Char(' '));
}

void TLookupServices::bayegane(quint8 askFirst)
{
    // Only the value 1 asks; any other value goes straight to the backup. An answer other than 6
    // ends here with nothing saved.
    if (askFirst == 1
        && Tell::ask(QStringLiteral("آيا مي خواهيد قبل از خارج شدن از برنامه از اطلاعات خود نسخه پشتيبان تهيه فرمائيد "),
                           mtInformation, 3, 0)
               != 6)
        return;
    // The clock is read once for both parts, so a backup made around midnight cannot combine the
    // date of one day with the time of another.
    const QDateTime now = Clock::currentDateTime();
    const QString file = archiveName(baseDirectory(), session().DbName, TDates::datetoshams(true, now.date()),
                                     now.time().toString(QStringLiteral("HH:mm:ss")));
    // Calling an empty std::function throws, so without a registered backup the method ends
    // quietly.
    if (!archiveBackup)
        return;
    // The plain backup is kept unless the user was asked. Errors are shown in both cases, success
    // only after asking.
    const QString error = archiveBackup(session().DbName, file, askFirst != 1);
    if (!error.isEmpty())
        Tell::show(error, mtError);
    else if (askFirst == 1)
        Tell::show(QStringLiteral("اطلاعات با موفقيت بايگاني شد"), mtInformation);
}
