/*
 * Builds the tagged purchase request and reads the result code and trace out of a reply. Lengths
 * are counted in characters and written as zero-padded decimals, from the single field outwards to
 * the whole frame.
 */
#include "treasury/cardpos/TaggedText.h"

QString TTaggedText::AddTaggedField(const QString &tag, const QString &value)
{
    // Tag "CU" with "364" becomes "CU003364"; an empty value still sends its tag and "000".
    acc_ += tag + TaggedText::PadWithChar(QString::number(value.size()), QLatin1Char('0'), 3) + value;
    return acc_;
}

QString TTaggedText::purchaseFrame(const QString &amount)
{
    acc_.clear();
    AddTaggedField(QStringLiteral("PR"), QStringLiteral("000000"));
    AddTaggedField(QStringLiteral("AM"), amount);
    AddTaggedField(QStringLiteral("CU"), QStringLiteral("364"));   // ISO 4217: the Iranian rial
    for (const char *tag : {"R1", "R2", "T2", "T2", "SV", "SG", "AD"})   // T2 goes twice: the terminal expects it
        AddTaggedField(QLatin1String(tag), QString());
    AddTaggedField(QStringLiteral("PD"), QStringLiteral("1"));
    // For amount "5000" the fields take 11 + 9 + 8 + 35 + 6 = 69 characters, so the message starts
    // "RQ069", has 74 characters, and the frame starts "0074".
    const QString message = QStringLiteral("RQ") + TaggedText::PadWithChar(QString::number(acc_.size()), QLatin1Char('0'), 3) + acc_;
    return TaggedText::PadWithChar(QString::number(message.size()), QLatin1Char('0'), 4) + message;
}

namespace TaggedText {

QString PadWithChar(const QString &text, QChar pad, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), pad) + text;
}

QString TaggedReplyError(const QString &reply)
{
    if (reply.size() < 22)
        return QStringLiteral("عمليات لغو شد");
    const int rs = reply.indexOf(QLatin1String("RS002"));
    // Five characters skip the tag and its length, so "RS00251" gives "51". Without that tag the
    // code is read at position 5 of the reply.
    const QString code = rs >= 0 ? reply.mid(rs + 5, 2) : reply.mid(5, 2);
    static const struct {
        const char *code;
        const char *text;
    } texts[] = {
        {"00", ""},
        {"12", "تراکنش نامعتبر"},
        {"50", "عدم برقراری ارتباط با مرکز"},
        {"51", "موجودی کافی نمی باشد"},
        {"54", "تاریخ انقضای کارت سپری شده است"},
        {"55", "رمز کارت اشتباه است"},
        {"56", "کارت نامعتبر است"},
        {"58", "پایانه غیرمجاز است"},
        {"61", "مبلغ تراکنش بیشتر از حد مجاز می باشد"},
        {"65", "تعداد دفعات ورود رمز غلط بیش از حد مجاز است"},
        {"99", "لغو درخواست"},
    };
    // "00" yields the empty text that means approval; a code outside the table falls through to
    // the general reading error.
    for (const auto &t : texts)
        if (code == QLatin1String(t.code))
            return QString::fromUtf8(t.text);
    return QStringLiteral("خطا در خواندن");
}

QString TaggedReplyTrace(const QString &reply)
{
    return reply.size() > 22 ? traceAfterTag(reply) : QString();
}

QString traceAfterTag(const QString &reply)
{
    const int tr = reply.indexOf(QLatin1String("TR006"));
    if (tr < 0)
        return {};
    const QString trace = reply.mid(tr + 5, 6);
    if (trace.size() != 6)
        return {};
    // Only ASCII digits pass; Persian digits or letters give an empty trace.
    for (QChar c : trace)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return trace;
}

}
