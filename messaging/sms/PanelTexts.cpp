/*
 * Turns the result codes of several SMS providers into the Persian texts shown to the user. The
 * tables keyed by number are plain switches that give an empty string for a code they do not list.
 * That empty string is a signal: statusMessage02, GhasedakErrorText and HiSmsErrorText look a code
 * up and put their own fallback in its place, while the other number tables leave this to their
 * caller. NiksmsReturnText is keyed by a name instead and carries its fallback itself. Nothing
 * here keeps state between calls apart from that constant table of names.
 */
#include "messaging/sms/PanelTexts.h"

#include <QHash>

namespace PanelTexts {

// Providers 0 and 2: the status texts of send, multiSend, accountInfo and getMessages.
QString statusText02(int code)
{
    // 21 and 22 share one text. A status without a case, such as 4, comes back empty rather than
    // with a general text, because statusMessage02 tests for that and adds the number itself.
    switch (code) {
    case 1:
        return QStringLiteral("نام کاربري و رمز عبور نامعتبر است");
    case 2:
        return QStringLiteral("شماره فرستنده نامعتبر است");
    case 3:
        return QStringLiteral("شماره گيرنده نامعتبر است");
    case 11:
        return QStringLiteral("خطا در ارتباط با سرور");
    case 21:
    case 22:
        return QStringLiteral("اعتبار حساب کافي نمي باشد");
    case 51:
        return QStringLiteral("اکانت نمايندگي براي شما وجود ندارد");
    case 52:
        return QStringLiteral("موجودي کافي جهت شارژ مشتري وجود ندارد");
    case 53:
        return QStringLiteral("چنين مشتري در پنل نمايندگي شما وجود ندارد");
    case 54:
        return QStringLiteral("خطا در شارژ مشتري");
    default:
        return {};
    }
}

// Provider 1: the failure answers "1" to "11" of sendsms.
QString pishgamanText(int code)
{
    // No wrapper here adds a fallback for this table, so a caller has to deal with the empty
    // string that 0, 12 or a negative number gives.
    switch (code) {
    case 1:
        return QStringLiteral("نام کاربري و رمز عبور نامعتبر است");
    case 2:
        return QStringLiteral("کاربر گرامي دسترسي براي شما فعال نمي باشد");
    case 3:
        return QStringLiteral("شماره نامعتبر است");
    case 4:
        return QStringLiteral("کاربر گرامي خط شما اعتبار ندارد");
    case 5:
        return QStringLiteral("کاربر گرامي متن پيام خالي ميباشد");
    case 6:
        return QStringLiteral("کاربر گرامي تعداد گيرنده خالي ميباشد");
    case 7:
        return QStringLiteral("کاربر گرامي تعداد گيرنده ها نمي تواند بيشتر از 60 باشد");
    case 8:
        return QStringLiteral("کاربر گرامي شماره گيرنده اشتباه است");
    case 9:
        return QStringLiteral("کاربر گرامي موجودي کافي براي ارسال وجود ندارد");
    case 10:
        return QStringLiteral("خطا در شارژ مشتري");
    case 11:
        return QStringLiteral("خطا در ارتباط با مخابرات");
    default:
        return {};
    }
}

// GhasedakErrorText without its last row.
QString ghasedakTable(int code)
{
    // The codes 12 to 19 have no case and come back empty like any other unlisted code;
    // GhasedakErrorText then shows its text for an unknown code.
    switch (code) {
    case 1:
        return QStringLiteral("نام کاربری یا رمز عبور معتبر نمی باشد .");
    case 2:
        return QStringLiteral("آرایه ها خالی می باشد.");
    case 3:
        return QStringLiteral("طول آرایه بیشتر از 100 می باشد .");
    case 4:
        return QStringLiteral("طول آرایه ی فرستنده و گیرنده و متن پیام با یکدیگر تطابق ندارد .");
    case 5:
        return QStringLiteral("امکان گرفتن پیام جدید وجود ندارد .");
    case 6:
        return QStringLiteral("حساب کاربری غیر فعال می باشد");
    case 7:
        return QStringLiteral("امکان دسترسی به خط مورد نظر وجود ندارد .");
    case 8:
        return QStringLiteral("شماره گیرنده نامعتبر است .");
    case 9:
        return QStringLiteral("حساب اعتبار ریالی مورد نیاز را دارا نمی باشد.");
    case 10:
        return QStringLiteral("خطایی در سیستم رخ داده است . دوباره سعی کنید .");
    case 11:
        return QStringLiteral("نامعتبر می باشد . IP");
    case 20:
        return QStringLiteral("شماره مخاطب فیلتر شده می باشد .");
    case 21:
        return QStringLiteral("ارتباط با سرویس دهنده قطع می باشد .");
    default:
        return {};
    }
}

// HiSmsErrorText by the absolute value of the code, without its last row.
QString hiSmsTable(int code)
{
    // The cases are positive, so the sign must be removed before the call: 104 finds its text,
    // -104 finds nothing. HiSmsErrorText does this.
    switch (code) {
    case 101:
        return QStringLiteral("خطای احراز هویت");
    case 103:
        return QStringLiteral("سرشماره وارد شده اشتباه است");
    case 104:
        return QStringLiteral("کمبود اعتبار");
    case 105:
        return QStringLiteral("مشکلی در ساختار درخواست )request malformed)");
    case 107:
        return QStringLiteral("شماره گیرنده پیام اشتباه است");
    case 110:
        return QStringLiteral("آی پی شما در سیستم ثبت نشده است");
    case 119:
        return QStringLiteral("وب سرویس برای شما فعال نشده است");
    case 160:
        return QStringLiteral("مشکل در قالب انتخابی برای ارسال بر اساس الگو");
    case 161:
        return QStringLiteral("خطا در پارامترهای ورودی ارسال بر اساس الگو");
    case 201:
        return QStringLiteral("خطای داخلی سیستم");
    default:
        return {};
    }
}

// The result codes of the niazpardaz sends; empty for a code without a text.
QString niazpardazTable(int code)
{
    // 0 has a text too, so a non-empty result does not mean a failure; both sends compare the code
    // with 0 before they ask for a text. The sign counts here, unlike in hiSmsTable: 1 is a wrong
    // user name or password, -1 a failed connection to the provider.
    switch (code) {
    case 0:
        return QStringLiteral("ارسال با موفقيت انجام شد");
    case 1:
        return QStringLiteral("نام کاربر يا کلمه عبور نامعتبر مي باشد");
    case 2:
        return QStringLiteral("کاربر مسدود شده است");
    case 3:
        return QStringLiteral("ارسال از خطوط عمومي از طريق وب سرويس امکان پذير نمي باشد");
    case 4:
        return QStringLiteral("محدوديت در ارسال روزانه");
    case 5:
        return QStringLiteral("تعداد گيرندگان حداکثر 100 شماره مي باشد");
    case 6:
        return QStringLiteral("خط فرسنتده غيرفعال است");
    case 7:
        return QStringLiteral("متن پيامک شامل کلمات فيلتر شده است");
    case 8:
        return QStringLiteral("اعتبار کافي نيست");
    case 9:
        return QStringLiteral("سامانه در حال بروز رساني است");
    case 10:
        return QStringLiteral("وب سرويس غيرفعال است");
    case 11:
        return QStringLiteral("پياده سازي نشده است");
    case -1:
        return QStringLiteral("خطا در ارتباط با سرويس دهنده");
    case -2:
        return QStringLiteral("پیام با این کد وجود ندارد (batchSmsId نامعتبر است)");
    case -3:
        return QStringLiteral(" به علت اینکه مهلت یک هفته ای گرفتن گزارش پایان یافته است، امکان گرفتن گزارش تحویل وجود ندارد");
    case -4:
        return QStringLiteral(" به علت اینکه پیام در صف ارسال مخابرات می باشد، امکان گرفتن گزارش تحویل وجود ندارد");
    case -5:
        return QStringLiteral("برای گرفتن گزارش تحویل حداقل یک دقیقه بعد از ارسال اقدام نمایید");
    default:
        return {};
    }
}

// NiksmsReturnText by the name of the SmsReturn value.
QString NiksmsReturnText(const QString &value)
{
    // Built at the first call and kept for later ones. The keys are compared exactly, with case
    // and spaces, so "filtered" does not find the entry "Filtered".
    static const QHash<QString, QString> texts{
        {QStringLiteral("UnknownError"), QStringLiteral("طای نامشخصی رخ داده است که پیش بینی نشده بوده و باید با پشتیبانی فنی تماس بگیرید. (احتمال رخ دادن این خطا نزدیک به صفر بوده ولی جهت اطمینان، در مستندات ارائه می شود)")},
        {QStringLiteral("ArgumentIsNullOrIncorrect"), QStringLiteral("پارامترهای هایی که برای ارسال پیام خود به سیستم فرستاده اید، اشتباه است.")},
        {QStringLiteral("Filtered"), QStringLiteral("پیام شما از نظر متنی مشکلی داشته که باعث فیلتر شدن پنل شما شده است.")},
        {QStringLiteral("ForbiddenHours"), QStringLiteral("شما مجاز به ارسال در این ساعت نمی باشید")},
        {QStringLiteral("InsufficientCredit"), QStringLiteral("موجودی یا اعتبار شما برای انجام عملیات کافی نیست.")},
        {QStringLiteral("MessageBodyIsNullOrEmpty"), QStringLiteral("شما دارای متن نبوده است، متن پیام را باید حتما وارد نمایید.")},
        {QStringLiteral("NoFilters"), QStringLiteral("از نظر متنی مشکلی داشته که باعث فیلتر شدن پیام شما شده است.")},
        {QStringLiteral("PanelIsBlocked"), QStringLiteral("بری شما مسدود شده است و باید با پشتیبانی تماس بگیرید.")},
        {QStringLiteral("PrivateNumberIsDisable"), QStringLiteral("صاصی که برای ارسال پیام خود انتخاب کرده اید، غیر فعال شده است.")},
        {QStringLiteral("PrivateNumberIsIncorrect"), QStringLiteral("تصاصی وارد شده اشتباه است و یا به شما تعلق ندارد.")},
        {QStringLiteral("ReceptionNumberIsIncorrect"), QStringLiteral("بایل های ارسالی اشتباه است.")},
        {QStringLiteral("SentTypeIsIncorrect"), QStringLiteral("الی که انتخاب کرده اید با محتوای ارسالی شما مطابقت نداشته و اشتباه است")},
        {QStringLiteral("Successful"), QStringLiteral("با موفقیت ارسال شده است")},
        {QStringLiteral("SiteUpdating"), QStringLiteral("حال بروزرسانی می باشد لطفا دقایقی دیگر مجددا درخواست خود را ارسال نمایید")},
        {QStringLiteral("Warning"), QStringLiteral("ا با موفقیت انجام شد ولی برای متن انتخابی شما هشداری به ثبت رسید")},
    };
    // The default answers for an unknown or empty name, so a caller cannot recognise one by an
    // empty result. "Successful" and "Warning" have entries as well, so getting a text does not
    // show that the send was refused.
    return texts.value(value, QStringLiteral("وضعیت تعریف نشده لطفا به پشتیبانی فنی نیک اس ام اس اطلاع دهید"));
}

QString statusMessage02(int status)
{
    // Status 22 gives the table's text about insufficient credit; status 4 has none, so the prefix
    // followed by "4" is returned.
    const QString t = statusText02(status);
    return t.isEmpty() ? QStringLiteral("خطا ناشناخته شماره ") + QString::number(status) : t;
}

QString GhasedakErrorText(const QString &code)
{
    bool ok = false;
    // Only the lookup uses the trimmed number: " 8 " finds the text of code 8. toInt gives 0 for
    // text that is not a number, so ok is needed to keep such text from being looked up as code 0.
    const int n = code.trimmed().toInt(&ok);
    const QString t = ok ? ghasedakTable(n) : QString();
    // The code is appended as it was received, not as it was parsed, so text that is no number, or
    // is too large for an int, is still shown in full. "12" parses but has no entry, and ends here
    // too.
    return t.isEmpty() ? QStringLiteral("خطای ناشناخته با کد: ") + code : t;
}

QString HiSmsErrorText(int code, const QString &message)
{
    // -104 and 104 give the same text. Without the change of sign a negative code would miss the
    // table and fall through to the provider's message.
    const QString t = hiSmsTable(code < 0 ? -code : code);
    // The result can still be empty: THiSmsService passes an empty message when the answer carries
    // none, and an unlisted code then has no text at all.
    return t.isEmpty() ? message : t;
}

}
