/*
 * Holds the catalogue of message kinds and, for each kind, the placeholders a template may use,
 * each pairing a visible title with a data column. A kind is a number from 0 to 24, and the same
 * numbering runs through the captions, the tab filter and the field lists. tabKinds picks the
 * kinds a software type offers, tabCaption gives their labels, and getKayTabl leads from a label
 * back to the number. listsOf assembles the field lists for an opening mode, and insidePlaceholder
 * tells whether a caret stands within a bracketed title. Apart from the caption list, built once,
 * nothing is kept between calls.
 */
#include "messaging/sms/SmsPlaceholders.h"

namespace SmsPlaceholders {

namespace {

using FieldList = QList<Field>;

// Titles are decoded as UTF-8 because they are Persian, while column names are plain ASCII and fit
// Latin-1. The order of the rows is kept in the result.
FieldList fieldsOf(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    FieldList out;
    for (const auto &[title, column] : rows)
        out.append({QString::fromUtf8(title), QString::fromLatin1(column)});
    return out;
}

FieldList receivedInstalments()
{
    return fieldsOf({{"سند", "Code"}, {"تاريخ", "Date1"}, {"پرداخت كننده", "namemo"}, {"مبلغ", "Mab"}, {"بابت", "Sharh"}});
}
// Differs from the received list only in the third title, payee instead of payer; both read the
// column namemo.
FieldList paidInstalments()
{
    return fieldsOf({{"سند", "Code"}, {"تاريخ", "Date1"}, {"دريافت كننده", "namemo"}, {"مبلغ", "Mab"}, {"بابت", "Sharh"}});
}
FieldList followUpGrid()
{
    return fieldsOf({{"کد", "CODEPEY"}, {"گروه ", "GroupPeygiriName"}, {"تاريخ", "date1"}, {"ساعت", "time1"}, {"نام شخص", "namesh"},
              {"کاربر", "nameuser"}, {"نام حساب", "namekamel"}, {"توضيحات", "tozih"}, {"وضعيت", "calcva"}});
}
// Offers the same titles as followUpGrid, but the user comes from username instead of nameuser,
// and the status stands before the user instead of last. A title added to one list is not added to
// the other.
FieldList followUpFixed()
{
    return fieldsOf({{"کد", "codepey"}, {"گروه ", "GroupPeygiriName"}, {"تاريخ", "date1"}, {"ساعت", "time1"}, {"نام شخص", "namesh"},
              {"وضعيت", "calcva"}, {"کاربر", "username"}, {"نام حساب", "namekamel"}, {"توضيحات", "tozih"}});
}
FieldList turnover()
{
    return fieldsOf({{"كد", "Code"}, {"نام", "fname"}, {"نام خانوادگي", "Name"}, {"ماهيت", "Mah_n"}, {"مبلغ", "Man_N"},
              {"گردش بدهکار", "sumbed"}, {"گردش بستانکار", "sumbes"}, {"مانده بدهكار", "CalcBed"}, {"مانده بستانكار", "CalcBes"},
              {"تاريخ تولد", "tartavalod"}, {"تاريخ ازدواج", "mary_date"}, {"شرح شخص", "Zamin"}});
}
FieldList phoneBook()
{
    return fieldsOf({{"کد", "calcradif"}, {"نام", "name"}, {"نام خانوادگي", "famil"}, {"شركت", "sherkat"}, {"شهرستان", "city"},
              {"آدرس", "ad1"}, {"آدرس منزل", "ad2"}, {"وب سايت", "adresweb"}, {"زمينه کاري", "zamine"}});
}
FieldList insurance()
{
    return fieldsOf({{"شماره", "srl_Bime_sabt"}, {"بيمه نامه", "bimename"}, {"رشته - نوع بيمه", "n_reshte"}, {"بيمه گذار", "bimegozar"},
              {"بيمه شده", "Kind_Bime"}, {"تاريخ انقضاء", "Date_Engheza"}, {"شرح", "sharh"}});
}
FieldList cheques()
{
    return fieldsOf({{"شماره", "Num_ch"}, {"تاریخ چک", "Datch"}, {"شماره چک", "Num_chek"}, {"بانك", "Bank_n"}, {"وضعیت چک", "status_text"},
              {"شعبه", "Shobe"}, {"نام واگذار كننده", "namekamel"}, {"مبلغ چك", "Mab"}, {"شرح", "Sharh"}, {"شماره حساب", "Num_he"}});
}
FieldList miscellaneous()
{
    return fieldsOf({{"کد", "Code"}, {"نام", "Name"}, {"نام خانوادگي", "Name"}, {"تاریخ افتتاح حساب", "Name"}});
}
FieldList repairs()
{
    return fieldsOf({{"شماره سند", "codetamir"}, {"تاريخ", "datetamir"}, {"نام دستگاه", "name_kala"}, {"مدل دستگاه", "Model"},
              {"مبلغ هزينه", "geytamir"}, {"نام", "fname_hesab"}, {"نام خانوادگي", "lname_hesab"}});
}
// Gives 10 fields, or 12 when club scores are in use; the two score fields go at the end, so the
// others keep their places.
FieldList salesInvoice(bool clubScores)
{
    FieldList out = fieldsOf({{"شماره", "numfact"}, {"تاريخ", "date1"}, {"مبلغ خالص", "khales"}, {"مانده شخص", "man_n"}, {"ماهیت شخص", "Mah_n"},
               {"نام", "fname"}, {"فاميل", "famil"}, {"جمع اقلام", "sum_kala"}, {"شرح", "sharh"}, {"شرح شخص", "sharh_Name_mo"}});
    if (clubScores)
        out += fieldsOf({{"امتياز فاکتور", "ScoreNow"}, {"امتياز شخص", "scorePerson"}});
    return out;
}
FieldList order()
{
    return fieldsOf({{"شماره", "codlp"}, {"تاريخ", "datelp"}, {"مبلغ کل", "mablp"}, {"توسط", "tavasot"}, {"شرح", "sharhlp"},
              {"فاميل", "name"}, {"مبلغ خالص", "khales"}, {"مانده شخص", "man_n"}});
}
// Serves both kind 11 and kind 12; listsOf decides by mode which of them receives it.
FieldList relief()
{
    return fieldsOf({{"تاريخ اعزام", "dateezam"}, {"ساعت اعزام", "timeezam"}, {"فاميل", "fmail"}, {"نام خودرو", "namekhodro"},
              {"رنگ", "rang"}, {"شماره انتظامي", "entezaminumber"}, {"عيب", "eyb"}, {"امدادگر", "nameemdad"},
              {"يدک کش", "yadakkesh"}, {"زمان اعلام", "timeelam"}, {"تاريخ اعلام", "dateelam"}});
}
FieldList consignment()
{
    return fieldsOf({{"شماره سند", "cd"}, {"تاريخ", "date1"}, {"نام کالا", "namek"}, {"نام شخص", "namesh"}, {"مقدار", "meg"},
              {"مدت", "DiffDate"}, {"موجودي", "mogod"}, {"صاحب بار", "name_bar"}});
}
// The sales list without the balance nature, the person's description and the score fields, and
// with numkh as the number column.
FieldList purchaseInvoice()
{
    return fieldsOf({{"شماره", "numkh"}, {"تاريخ", "date1"}, {"مبلغ خالص", "khales"}, {"مانده شخص", "man_n"}, {"نام", "fname"},
              {"فاميل", "famil"}, {"جمع اقلام", "sum_kala"}, {"شرح", "sharh"}});
}
// The common base of kinds 18 to 21; a change here reaches all four.
FieldList hallContract() { return fieldsOf({{"شماره قرارداد", "num_contract"}, {"نام عروس", "bridename"}, {"نام داماد", "comment"}}); }

// Replaces the Persian yeh (U+06CC) with the Arabic yeh (U+064A), which looks alike but compares
// as different. Other letter pairs, such as the two forms of kaf, stay distinct. The argument is a
// copy, so the caller's text is unchanged.
QString yehFolded(QString text)
{
    return text.replace(QChar(0x06CC), QChar(0x064A));
}

}

// The position in this list is the kind number, so a new caption belongs at the end: one inserted
// earlier would shift each later kind away from the numbers used in tabKinds and listsOf. The list
// is static, so the returned reference stays valid.
const QStringList &kindCaptions()
{
    static const QStringList captions{
        QStringLiteral("اقساط دريافتي"), QStringLiteral("اقساط پرداختي"), QStringLiteral("دفتر پيگيري"),
        QStringLiteral("گردش اشخاص"), QStringLiteral("(دفترچه تلفن(تلفن هاي ثابت"), QStringLiteral("بيمه"),
        QStringLiteral("مشتريان متفرقه"), QStringLiteral("پشتيباني"), QStringLiteral("تعميرات"),
        QStringLiteral("فاکتور فروش"), QStringLiteral("سفارش"), QStringLiteral("امداد_مشترک"),
        QStringLiteral("امداد_امدادگر"), QStringLiteral("دفتر اماني"), QStringLiteral("(دفتر اماني(خروج"),
        QStringLiteral("فاکتور خريد"), QStringLiteral("هتل"), QStringLiteral("بازديد تالار"),
        QStringLiteral("قرارداد تالار"), QStringLiteral("تالار / تولد آقا"), QStringLiteral("تالار/ ازدواج"),
        QStringLiteral("تالار / تولد خانم"), QStringLiteral("ثبت قرارداد"), QStringLiteral("تمديد پشتيباني"),
        QStringLiteral("چک هاي دريافتي"),
    };
    return captions;
}

// Returns kinds in ascending order, but a position in the result is not a kind. For type 11, kinds
// 5, 7, 22 and 23 drop out, leaving 21 entries, and position 5 holds kind 6.
QList<int> tabKinds(int softwareType)
{
    QList<int> kinds;
    for (int kind = 0; kind < kindCaptions().size(); ++kind) {
        // Kind 5 needs type 52, kinds 7, 22 and 23 need type 99, and 17 to 21 need type 11; the
        // rest are present for every type.
        const bool present = kind == 5                  ? softwareType == 52
                             : kind == 7 || kind == 22 || kind == 23 ? softwareType == 99
                             : kind >= 17 && kind <= 21 ? softwareType == 11
                                                        : true;
        if (present)
            kinds << kind;
    }
    return kinds;
}

// Kind 24 is shown with Persian yehs although the catalogue spells it with Arabic ones; getKayTabl
// folds both, so the label still leads back to 24. A number outside the catalogue gives an empty
// string.
QString tabCaption(int kind)
{
    return kind == 24 ? QStringLiteral("چک های دریافتی") : kindCaptions().value(kind);
}

// Compares whole captions after folding yeh on both sides, with no trimming, so an extra space
// prevents a match. The first match wins, and -1 means none.
int getKayTabl(const QString &caption)
{
    const QString wanted = yehFolded(caption);
    for (int kind = 0; kind < kindCaptions().size(); ++kind)
        if (yehFolded(kindCaptions().at(kind)) == wanted)
            return kind;
    return -1;
}

// Each pair is a kind and its fields, and a kind appears at most once per result. Eleven kinds
// come in every mode; mode 0 adds eight, giving 19, while modes 72, 1, 5 and 6 add one each,
// giving 12. Kinds 7, 22 and 23 get no list in any mode.
QList<std::pair<int, QList<Field>>> listsOf(int mode, bool clubScores)
{
    QList<std::pair<int, QList<Field>>> out;
    if (mode == 0)
        out << std::pair{0, receivedInstalments()} << std::pair{1, paidInstalments()} << std::pair{2, followUpGrid()}
            << std::pair{3, turnover()} << std::pair{4, phoneBook()} << std::pair{5, insurance()} << std::pair{24, cheques()}
            << std::pair{6, miscellaneous()};
    // Mode 72 fills the same kind 2 as mode 0, but from the fixed list.
    if (mode == 72)
        out << std::pair{2, followUpFixed()};
    if (mode == 1)
        out << std::pair{8, repairs()};
    // The hall lists further down are added whatever the software type; narrowing by type is done
    // in tabKinds.
    out << std::pair{9, salesInvoice(clubScores)} << std::pair{10, order()};
    if (mode == 5)
        out << std::pair{11, relief()};
    if (mode == 6)
        out << std::pair{12, relief()};
    out << std::pair{13, consignment()} << std::pair{14, consignment()} << std::pair{15, purchaseInvoice()};
    out << std::pair{16, fieldsOf({{"نام و نام خانوادگي", "namec"}, {"تاريخ رزرو اتاق", "dater"}, {"شماره پذيرش", "nopaziresh"},
                            {"شماره اتاق", "norooms"}})};
    out << std::pair{17, fieldsOf({{"صاحب مجلس", "guestName"}, {"تاريخ پيگيري", "PaygiriDate"}})};
    out << std::pair{18, hallContract()};
    out << std::pair{19, hallContract() + fieldsOf({{"تولد داماد", "birthdateGroom"}})};
    out << std::pair{20, hallContract() + fieldsOf({{"تاريخ مجلس", "datemajles"}})};
    out << std::pair{21, hallContract() + fieldsOf({{"تولد عروس", "birthdateBride"}})};
    return out;
}

// The caret counts the characters to its left. In "ab<cd>e", carets 3 to 5 are inside, while 2
// (before the opening bracket) and 6 (after the closing one) are outside.
bool insidePlaceholder(const QString &text, int caret)
{
    // At caret 0 nothing stands to the left, so no bracket can be open; a caret past the end is
    // refused before any character is read.
    if (caret <= 0 || caret > text.size())
        return false;
    bool opened = false;
    // The nearest bracket to the left decides: a closing one means the last placeholder has
    // already ended.
    for (int i = caret - 1; i >= 0; --i) {
        if (text.at(i) == QLatin1Char('>'))
            return false;
        if (text.at(i) == QLatin1Char('<')) {
            opened = true;
            break;
        }
    }
    if (!opened)
        return false;
    // An opening bracket alone is not enough. In "a<b" no closing one follows, and in "a<b<c>"
    // with caret 3 another opens first, so both count as outside.
    for (int i = caret; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('<'))
            return false;
        if (text.at(i) == QLatin1Char('>'))
            return true;
    }
    return false;
}

}
