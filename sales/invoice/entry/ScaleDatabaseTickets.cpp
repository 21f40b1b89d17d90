// Tickets of the scales that keep their sales in a database of their own (types 5, 8, 9 and 10)
// become invoice lines; after a save or a delete the type-5 items follow the stored invoice.
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/SolarCalendar.h"
#include "sales/invoice/entry/ScaleDatabase.h"
#include "sales/invoice/factor.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>

namespace {

// Both members point at string literals, so a returned copy stays valid as long as the program
// runs. The texts are UTF-8 and go through QString::fromUtf8 before they are shown.
struct ScaleTexts {
    const char *notSet, *unreachable;
};

// The messages of each type: the connection text not set, the database not reached.
ScaleTexts textsOf(int type)
{
    switch (type) {
    case 8: return {"تنظيمات اتصال به ديتابيس ترازوي رادین انجام نشده است", "عدم توانايي در اتصال به ديتابيس ترازوي رادین"};
    case 9: return {"تنظيمات اتصال به ديتابيس ترازوي صدر انجام نشده است", "عدم توانايي در اتصال به ديتابيس ترازوي صدر"};
    case 10: return {"تنظيمات اتصال به ديتابيس ترازوي محک نت 4 انجام نشده است", "اتصال به ديتابيس ترازوي محک نت 4 برقرار نشد"};
    // Type 5 has no case of its own and takes its texts here.
    default: return {"تنظيمات اتصال به ديتابيس ترازوي ديبال انجام نشده است", "عدم توانايي در اتصال به ديتابيس ترازوي ديبال"};
    }
}

// Quantity text times unit price, rounded half to even at `decimals` places: "1.25" by 1000 gives
// 1250, and "0.125" by 100 is 12.5, which becomes 12 with no decimals. A quantity that does not
// parse, or a product without a result, counts as zero instead of stopping the ticket.
Money times(const QString &quantity, Money price, int decimals)
{
    return Money::parse(quantity).value_or(Money()).mulDiv(price, Money::fromWhole(1), Money::Rounding::HalfEven, decimals).value_or(Money());
}

}

// Type 5 takes the first half and returns there, because its items are invoiced one by one and a
// ticket may be partly used; types 8, 9 and 10 load a whole ticket and share the second half.
// `scale` is the scale's own database and `db` the company's. Errors and refusals return before
// the first line is appended, so a stopped ticket adds nothing to the invoice.
void Tfactor::readScaleDatabaseTicket(int type, const QString &barcode, const QString &connectionText)
{
    QString T = barcode.trimmed();
    const auto done = [this](bool balance) {
        if (balance)
            man_mah();
        man_man();
        SetSeprator();
        mohasebetakhfif();
        Barcode.clear();
        focus(QStringLiteral("Barcode"));
    };
    const auto stopPlain = [&](const QString &text) {
        FarsiShowMessage(text, mtWarning);
        Barcode.clear();
        focus(QStringLiteral("Barcode"));
    };
    if (type == 5) {
        if (setting(64).trimmed() == QLatin1String("1")) {
            const QString prefix = setting(65), suffix = setting(66);
            if (!prefix.isEmpty() && T.contains(prefix))
                T = T.mid(prefix.size());
            if (!suffix.isEmpty() && T.contains(suffix))
                T.chop(suffix.size());
        }
        // Counted after the prefix and suffix of settings 65 and 66 are cut. The positions read
        // further down rest on this length: 11 characters, then 4 of receipt and 3 of scale.
        // Another length ends here without a message.
        if (T.size() != 18) {
            man_man();
            Barcode.clear();
            return;
        }
    }
    const ScaleTexts texts = textsOf(type);
    if (connectionText.trimmed().isEmpty()) {
        tell(QString::fromUtf8(texts.notSet), 1);
        return;
    }
    QSqlDatabase scale = ScaleDatabase::open(connectionText);
    if (!scale.isOpen()) {
        tell(QString::fromUtf8(texts.unreachable), 1);
        return;
    }
    QSqlDatabase db = connection();
    QString error;
    // Looks at the working lines of the open invoice, by ticket number and scale number together,
    // so the same number from another scale is not taken for a repeat.
    const auto readAgain = [&](qint64 number, int scaleNo) {
        return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE num_fish = ? AND num_scale = ? LIMIT 1"),
                              {number, scaleNo})
            .isValid();
    };
    // Price and amounts are left to the caller, since the types work them out differently. The
    // name is looked up in the company's goods by the code the scale gave.
    const auto lineOf = [&](const ScaleDatabase::Item &item, qint64 number, int scaleNo) {
        NewGoodsLine l;
        l.code = item.goods.toInt();
        l.description = Tlist_kala::goodsRow(db, l.code).value(QStringLiteral("name")).toString();
        l.meg = item.quantity.toDouble();
        l.warehouse = 1;
        l.numFish = int(number);
        l.numScale = scaleNo;
        return l;
    };

    if (type == 5) {
        // After 11 leading characters, "0123007" gives receipt 123 and scale 7.
        const int receipt = T.mid(11, 4).toInt(), scaleNo = T.mid(15, 3).toInt();
        // With setting 56 off the date stays empty, which lets items of any day through.
        const QString today = setting(56).trimmed() == QLatin1String("1") ? solar::today() : QString();
        const std::optional<QList<ScaleDatabase::Item>> items =
            ScaleDatabase::freeItems(scale, receipt, scaleNo, today, setting(67).trimmed() == QLatin1String("1"), &error);
        if (!items) {
            tell(error, 1);
            return;
        }
        if (items->isEmpty()) {
            stopPlain(QStringLiteral("مجاز به ثبت اين فاکتور نمي باشيد"));
            return;
        }
        const std::optional<int> invoiced = ScaleDatabase::invoicedCount(scale, receipt, scaleNo, today, &error);
        if (!invoiced) {
            tell(error, 1);
            return;
        }
        // Part of the ticket is already on an invoice. Only the answer 1 goes on, and then just
        // the free items in `items` are added.
        if (*invoiced > 0 && ask(QStringLiteral("اين فيش داراي اقلام فاکتور نشده اي مي باشد آيا مايل به ثبت مي باشيد؟"), 3, 3) != 1) {
            Barcode.clear();
            focus(QStringLiteral("Barcode"));
            return;
        }
        // A repeated type-5 ticket is refused outright; the other types may be added again after a
        // question.
        if (readAgain(receipt, scaleNo)) {
            stopPlain(QStringLiteral("فيش تکراري مي باشد"));
            return;
        }
        const bool ownPrices = setting(71).trimmed() == QLatin1String("1");
        for (const ScaleDatabase::Item &item : *items) {
            NewGoodsLine l = lineOf(item, receipt, scaleNo);
            // With setting 71 on, price and discount percent come from the company's goods row;
            // otherwise the scale's price holds and the percent keeps the line's initial value.
            if (ownPrices) {
                const QVariantMap goods = Tlist_kala::goodsRow(db, l.code);
                l.gey = SqlValues::moneyOrZero(goods.value(QStringLiteral("gey")));
                l.percent = goods.value(QStringLiteral("darsad1")).toDouble();
            } else {
                l.gey = item.price;
            }
            // The amount has no decimals and the discount has up to three: "1.25" at 1000 gives
            // 1250, and 10 percent of it 125. The percent passes through text with four decimals
            // to become a Money value.
            l.mabkol = l.khales = times(item.quantity, l.gey, 0);
            l.takhmab = l.mabkol.percent(Money::parse(QString::number(l.percent, 'f', 4)).value_or(Money()), Money::Rounding::HalfEven, 3)
                            .value_or(Money());
            appendGoodsLine(l);
        }
        // The ticket is the invoice's once its lines are written.
        DibalTicketList += T.mid(11, 4) + QLatin1Char(',') + T.mid(15, 3) + QLatin1Char('@');
        // Marks the invoice as changed, so that AskSaveInvoice asks before it is left.
        test_save = false;
        done(false);
        return;
    }

    // Two levels of result: the outer one is empty on a database error, told with its text, and
    // the inner one when the ticket is not there.
    std::optional<std::optional<ScaleDatabase::Ticket>> found;
    if (type == 8)
        found = ScaleDatabase::ticket8(scale, T.left(8), T.mid(8, 4), &error);
    else if (type == 9)
        found = ScaleDatabase::ticket9(scale, T, &error);
    else
        found = ScaleDatabase::ticket10(scale, T.left(9).toLongLong(), edit_date, &error);
    if (!found) {
        tell(error, 1);
        return;
    }
    if (!*found) {
        stopPlain(QStringLiteral("فاکتوری با کد ") + T + QStringLiteral(" یافت نشد."));
        return;
    }
    ScaleDatabase::Ticket &ticket = **found;
    // Set before the repeat check, because both readAgain and the lines built below use the
    // ticket's scale number.
    if (type == 8)
        ticket.scale = T.mid(11, 2).toInt();
    if (readAgain(ticket.number, ticket.scale)
        && ask(QStringLiteral("فاکتور قبلا خوانده شده است؟ آیا مایل به ثبت دوباره می باشید؟"), 3, 2) != 1) {
        Barcode.clear();
        focus(QStringLiteral("Barcode"));
        return;
    }
    bool taxed = false;
    for (const ScaleDatabase::Item &item : ticket.items) {
        NewGoodsLine l = lineOf(item, ticket.number, ticket.scale);
        l.gey = item.price;
        // An amount stored by the scale wins over a computed one, so the line agrees with the
        // printed ticket; otherwise the product keeps up to four decimals, unlike type 5.
        l.mabkol = l.khales = item.total ? *item.total : times(item.quantity, item.price, 4);
        taxed = taxed || item.taxed;
        appendGoodsLine(l);
    }
    test_save = false;
    done(true);
    // Taxed items of type 9 bring the invoice's default additions.
    if (type == 9 && taxed && shown(QStringLiteral("ezafat_ch")) && !ezafat_ch) {
        ezafat_ch = true;
        ezafat_chClick();
    }
}

namespace {

// The scale type the stored invoice follows, as the save and the delete take it; nullopt when
// none is chosen (told) or setting 371 is off.
std::optional<int> chosenScaleType(Tfactor &f)
{
    if (f.setting(kSetting371Scale).trimmed() != QLatin1String("1"))
        return std::nullopt;
    if (SelectedScaleCode.isEmpty()) {
        const QString chosen = f.setting(kSetting380ScaleKind).trimmed();
        if (chosen.isEmpty()) {
            f.tell(QStringLiteral("ترازویی تعریف نشده است"), 1);
            return std::nullopt;
        }
        // SelectedScaleCode holds the type plus one: setting 380 at "5" gives "6" here, and the
        // subtraction below returns 5. The global keeps the choice, so the setting is not read
        // again while it is filled.
        SelectedScaleCode = QString::number(chosen.toInt() + 1);
    }
    f.str_scale = QString::number(SelectedScaleCode.toInt() - 1);
    return f.str_scale.toInt();
}

}

void Tfactor::markScaleTickets(qint64 number)
{
    const QString connectionText = setting(kSetting57ScaleConnection);
    // An empty optional also differs from 5, so a switched-off or unchosen scale returns here as
    // well.
    if (chosenScaleType(*this) != 5 || connectionText.trimmed().isEmpty())
        return;
    // A scale database that cannot be reached is passed over, as the reader does.
    QSqlDatabase scale = ScaleDatabase::open(connectionText);
    if (!scale.isOpen())
        return;
    // Read from the stored lines and not from DibalTicketList, so lines removed before the save do
    // not mark their items.
    const QList<ScaleDatabase::Taken> taken = ScaleDatabase::takenBy(connection(), number);
    DibalTicketList.clear();
    const QString today = setting(kSetting56ReceiptByToday).trimmed() == QLatin1String("1") ? solar::today() : QString();
    QString error;
    const std::optional<QList<ScaleDatabase::Taken>> gone = ScaleDatabase::markTaken(scale, number, taken, today, &error);
    // The invoice is already stored at this point; a refusal by the scale database is told and
    // does not undo it.
    if (!gone) {
        tell(QStringLiteral("فاکتور ثبت شد، اما اقلام فيش در ديتابيس ترازو علامت نخورد: ") + error, 1);
        return;
    }
    if (gone->isEmpty())
        return;
    QStringList tickets;
    // Several lines can come from one ticket, so each "receipt/scale" pair, such as "123/7", is
    // named once.
    for (const ScaleDatabase::Taken &t : *gone)
        if (const QString ticket = QString::number(t.receipt) + QLatin1Char('/') + QString::number(t.scale); !tickets.contains(ticket))
            tickets << ticket;
    tell(QStringLiteral("برخي اقلام فيش ") + tickets.join(QStringLiteral("، "))
             + QStringLiteral(" پيش از اين در فاکتور ديگري ثبت شده است"),
         1);
}

void Tfactor::releaseScaleTickets(qint64 number)
{
    const QString connectionText = setting(kSetting57ScaleConnection);
    if (chosenScaleType(*this) != 5 || connectionText.trimmed().isEmpty())
        return;
    // A scale database that cannot be reached is passed over without a word, as the reader does.
    QSqlDatabase scale = ScaleDatabase::open(connectionText);
    if (scale.isOpen())
        ScaleDatabase::release(scale, number, nullptr);
}
