// One-to-one conversions: the cost carried from the consumed goods, an edit recosting at its new
// date, the refusals of the save, documents of a sales invoice or an accounting voucher refused,
// and the delete giving the stock back.
#include "ProductionFixture.h"
#include "production/ConversionStore.h"

#include <gtest/gtest.h>

using namespace kdtest;
using ConversionStore::Document;

// Saves, edits and deletes conversion documents through ConversionStore and reads back the stock
// rows, the stock on hand and the event records. document() is the valid starting point that the
// tests change; save() fills in its code, and with that code set a later save() edits the same
// document. rows() prints the two stock rows of a document, the incoming d before the outgoing c.
// The expected costs follow from the two purchases of goods 2 in SetUp, so their dates and prices
// must not change alone.
class Conversions : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        // A failed ASSERT leaves only the base's SetUp, so it has to be asked for here before more
        // rows are added.
        if (HasFatalFailure())
            return;
        // Not among the tables that ProductionTest empties; later counts need it to start empty.
        sql("DELETE FROM tabdilkala");
        // B (goods 2) averages 1,500 from the 10th: 20 at 1,000 then 20 at 2,000.
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 2, .codanbar = 1, .megv = 20, .geyv = "1000", .mabv = "20000", .numfk = 901,
                              .date1 = "1403/01/05"}));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 2, .codanbar = 1, .megv = 20, .geyv = "2000", .mabv = "40000", .numfk = 902,
                              .date1 = "1403/01/10"}));
    }
    // 10 of the product (goods 10) into warehouse 2 from 20 of B out of warehouse 1.
    static Document document(const char *date = "1403/02/01")
    {
        Document d;
        d.date = QString::fromLatin1(date);
        d.produced = 10;
        d.consumed = 2;
        // An unset megt and a megt of 0 are different states, refused with different messages.
        d.megt = 10;
        d.megm = 20;
        d.sharh = QStringLiteral("بسته بندي");
        d.warehouseIn = 2;
        d.warehouseOut = 1;
        return d;
    }
    QString rows(int code)
    {
        return text(QStringLiteral("string_agg(concat_ws(':', va, codekala, codename, megv, geyv, mabv, megs, geys, mabs, codanbar), ' ' "
                                   "ORDER BY va DESC) FROM kardex_an WHERE va IN ('c', 'd') AND numfk = %1")
                        .arg(code));
    }
};

TEST_F(Conversions, TheProducedGoodsTakeTheConsumedGoodsCost)
{
    Document d = document();
    const ConversionStore::Outcome out = ConversionStore::save(mainConnection(), d);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    // 20 of B at the average 1,500 cost 30,000, spread over the 10 produced.
    EXPECT_EQ(out.unitCost, Money::fromWhole(3000));
    EXPECT_EQ(rows(d.code), "d:10:-9:10:3000.0000:30000.0000:0:0.0000:0.0000:2 c:2:-9:0:0.0000:0.0000:20:3000.0000:30000.0000:1");
    EXPECT_EQ(text(QStringLiteral("sharh FROM kardex_an WHERE va = 'd' AND numfk = %1").arg(d.code)),
              QStringLiteral("سند تبديل %1از كد 2 بسته بندي").arg(d.code));
    EXPECT_EQ(text(QStringLiteral("sharh FROM kardex_an WHERE va = 'c' AND numfk = %1").arg(d.code)),
              QStringLiteral("سند تبديل كالا %1به كد 10 بسته بندي").arg(d.code));
    // B had 40 and gives 20; the product goes from 0 to 10.
    EXPECT_EQ(text("string_agg(code || ':' || mogod, ',' ORDER BY code) FROM kala WHERE code IN (2, 10)"), "2:20,10:10");
    EXPECT_EQ(count("event WHERE eventcode = 75"), 1);
    // Moved back to a date B cost 1,000 on: recosted, still two rows.
    d.date = QStringLiteral("1403/01/06");
    // On the 6th only the first purchase counts: 5 at 1,000 is 5,000, which over 10 produced gives
    // 500.
    d.megm = 5;
    ASSERT_TRUE(ConversionStore::save(mainConnection(), d).ok());
    EXPECT_EQ(rows(d.code), "d:10:-9:10:500.0000:5000.0000:0:0.0000:0.0000:2 c:2:-9:0:0.0000:0.0000:5:500.0000:5000.0000:1");
    EXPECT_EQ(count("event WHERE eventcode = 76"), 1);
    // Removed: the stock is what it was.
    ASSERT_TRUE(ConversionStore::remove(mainConnection(), d.code).ok());
    // string_agg over no rows is NULL, which reads back as an empty string.
    EXPECT_EQ(rows(d.code), "");
    EXPECT_EQ(count("tabdilkala"), 0);
    EXPECT_EQ(text("string_agg(code || ':' || mogod, ',' ORDER BY code) FROM kala WHERE code IN (2, 10)"), "2:40,10:0");
    EXPECT_EQ(count("event WHERE eventcode = 77"), 1);
    // Consumed goods without a movement up to the date: cost 0.
    Document early = document("1403/01/01");
    ASSERT_TRUE(ConversionStore::save(mainConnection(), early).ok());
    EXPECT_EQ(text(QStringLiteral("geyv::text FROM kardex_an WHERE va = 'd' AND numfk = %1").arg(early.code)), "0.0000");
}

TEST_F(Conversions, RefusalsInTheirOrder)
{
    // Several cases break two fields at once to pin the order: with both goods missing only the
    // produced one is reported, and missing consumed goods come before a missing quantity.
    const struct {
        std::function<void(Document &)> change;
        const char *message;
        int kind;
        const char *focus;
    } cases[] = {
        {[](Document &d) { d.produced = 0, d.consumed = 0; }, "كالاي توليدي مشخص نشده است", 1, "cod_k"},
        {[](Document &d) { d.consumed = 0, d.megt.reset(); }, "كالاي مصرفي مشخص نشده است", 1, "cod_k2"},
        {[](Document &d) { d.megt.reset(), d.megm.reset(); }, "مقدار كالاي توليدي مشخص نشده است", 1, "meg1"},
        {[](Document &d) { d.megm.reset(); }, "مقدار كالاي مصرفي مشخص نشده است", 1, "meg2"},
        {[](Document &d) { d.megt = 0; }, "مقدار كالاي توليدي نمي تواند صفر باشد", 1, "meg1"},
        {[](Document &d) { d.warehouseIn = 0, d.warehouseOut = 0; }, "لطفا کد انبار را تعيين نماييد", 0, "edtcodanbar"},
        {[](Document &d) { d.warehouseOut = 0; }, "لطفا کد انبار را تعيين نماييد", 0, "edtcodanbar2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        Document d = document();
        c.change(d);
        const auto refusal = ConversionStore::check(d);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->kind, c.kind);
        EXPECT_EQ(refusal->focus, QString::fromLatin1(c.focus));
        // save() must refuse the same document by itself, without relying on the caller having run
        // check().
        EXPECT_FALSE(ConversionStore::save(mainConnection(), d).ok());
    }
    EXPECT_EQ(count("tabdilkala") + count("kardex_an WHERE va IN ('c', 'd')"), 0);
}

TEST_F(Conversions, DocumentsOfAnInvoiceOrAVoucherAreRefused)
{
    Document sold = document(), vouchered = document();
    ASSERT_TRUE(ConversionStore::save(mainConnection(), sold).ok());
    ASSERT_TRUE(ConversionStore::save(mainConnection(), vouchered).ok());
    // The conversion is tied to the invoice line through 5001 in num and va, while the refusal
    // reports the invoice number 88.
    sql("INSERT INTO facto (numfact, radif, codekala, meg, num) VALUES (88, 1, 10, 1, 5001)");
    sql("UPDATE tabdilkala SET va = 5001 WHERE codetabdil = ?", {sold.code});
    sql("UPDATE tabdilkala SET numsanad = 14 WHERE codetabdil = ?", {vouchered.code});
    const QString before = rows(sold.code) + rows(vouchered.code);
    for (Document *d : {&sold, &vouchered}) {
        // A changed quantity, so that a save that went through would alter the rows compared at
        // the end.
        d->megm = 4;
        // The list is built before the loop starts, so all three calls have run, in this order,
        // before the first outcome is checked; each must refuse on its own.
        for (const ConversionStore::Outcome &out : {ConversionStore::editable(mainConnection(), d->code),
                                                    ConversionStore::save(mainConnection(), *d), ConversionStore::remove(mainConnection(), d->code)}) {
            EXPECT_EQ(out.result, d == &sold ? ConversionStore::Result::Sold : ConversionStore::Result::Vouchered);
            EXPECT_EQ(out.invoice, d == &sold ? 88 : 0);
            EXPECT_EQ(out.voucher, d == &sold ? 0 : 14);
        }
    }
    EXPECT_EQ(rows(sold.code) + rows(vouchered.code), before);
}
