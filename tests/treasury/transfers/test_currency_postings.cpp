// Currency lines of a document: one kol line per currency counted, count × rate exact, the
// description's currency part by setting 462 and by variant, plain lines for other kinds, and the
// currencies of a transfer read back into a text and a total.
#include "../banks/TreasuryFixture.h"
#include "core/db/Connections.h"
#include "core/db/CurrencyPostings.h"
#include "core/db/WorkingTable.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

// Posts document ("8", 90) through SaveArzToKol() and compares the kol lines it leaves. A case
// first fills the working table with counts(), because the currency lines are built from those
// rows, then calls save() and reads back with lines(). The working table is a member, so it lives
// through the test body and each test starts with its own.
class CurrencyPostingsTest : public TreasuryTest {
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // The same figure that the counts() rows give for currency 1, so the expected text does
        // not depend on which table it comes from.
        run(QStringLiteral("UPDATE definearz SET relative_price = '0.0000020000' WHERE id = 1"));
        ASSERT_TRUE(arz.create(TCurrencyPostings::arzListColumns())) << arz.lastError().toStdString();
    }
    void counts(const QString &values) const
    {
        run(QStringLiteral("INSERT INTO tmp_arzlist (id_arz, namearz, count_arz, price, relative_price) VALUES ") + values);
    }
    // The lines of document ("8", 90) as "noa codkol bed/bes bedarz/besarz codearz price | sharh".
    QStringList lines() const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        // The twelve columns appear in this order in the expected strings, and the loop bound
        // below must match their number. The tail "~ 55 7" is mah, cod_n and tafcode. NULL is
        // written out as "null" to tell it from a stored 0.
        q.exec(QStringLiteral("SELECT noa, codkol, bed, bes, bedarz, besarz, codearz, currencyprice, sharh, mah, cod_n, tafcode "
                              "FROM kol WHERE va = '8' AND n_sanad = 90 ORDER BY num_kol"));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 12; ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("null") : q.value(c).toString());
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    bool save(const QString &noa, const QString &bed, const QString &bes, bool currency,
              TCurrencyPostings::Variant variant = TCurrencyPostings::Variant::General, int nameaz = 0)
    {
        Postings::Scope work;
        QString error;
        // Account 12, cod_n 55, tafcode 7 and the description are fixed here and come back in the
        // expected lines; only the kind, side, currency switch and variant change between cases.
        const bool ok = TCurrencyPostings::SaveArzToKol(work, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("12"), noa,
                                                        QStringLiteral("90"), QStringLiteral("8"), QStringLiteral("55"),
                                                        QStringLiteral("1403/02/01"), QStringLiteral("حواله(90)"), bed, bes,
                                                        QStringLiteral("7"), currency, true, variant, nameaz, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return ok;
    }
    WorkingTable arz{QStringLiteral("ArzList")};
};

TEST_F(CurrencyPostingsTest, LinesByKindCountAndSide)
{
    // Currency 1 gives 10 × 500000 = 5000000 and currency 9 gives 3 × 10.5 = 31.5, while currency
    // 2 has a zero count and gets no line. Currency 9's line carries a fixed "unspecified"
    // wording, although its row has a name.
    counts(QStringLiteral("(1, 'دلار', 10, '500000', '0.0000020000'), (2, 'یورو', 0, '600000', ''), (9, 'پوند', 3, '10.5', '')"));
    struct Case {
        const char *name;
        QString noa, bed, bes;
        bool currency;
        QStringList expected;
    };
    // A plain line keeps the amount passed in, here 1000, and leaves all four currency columns
    // NULL.
    const QString plain = QStringLiteral("d 12 0.0000 1000.0000 null null null null حواله(90) ~ 55 7");
    const Case cases[] = {
        {"a bank line stays plain", "d", "0", "1000", true, {plain}},
        {"currency off", "m", "0", "1000", false, {QStringLiteral("m 12 0.0000 1000.0000 null null null null حواله(90) ~ 55 7")}},
        {"a credit in two currencies, the uncounted one left out", "m", "0", "1", true,
         {QStringLiteral("m 12 0.0000 5000000.0000 0 10 1 500000 حواله(90) دلار(10 فی ارز 500000) ~ 55 7"),
          QStringLiteral("m 12 0.0000 31.5000 0 3 9 10.5 حواله(90) ارز نامشخص ~ 55 7")}},
        {"a debit", "s", "1", "0", true,
         {QStringLiteral("s 12 5000000.0000 0.0000 10 0 1 500000 حواله(90) دلار(10 فی ارز 500000) ~ 55 7"),
          QStringLiteral("s 12 31.5000 0.0000 3 0 9 10.5 حواله(90) ارز نامشخص ~ 55 7")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases post to the same document number, so the previous case's lines must go first.
        run(QStringLiteral("DELETE FROM kol WHERE va = '8' AND n_sanad = 90"));
        ASSERT_TRUE(save(c.noa, c.bed, c.bes, c.currency));
        EXPECT_EQ(lines(), c.expected);
    }
}

TEST_F(CurrencyPostingsTest, RelativePriceAndVariants)
{
    counts(QStringLiteral("(1, 'دلار', 10, '500000', '0.0000020000'), (9, 'نامعلوم', 2, '100', '')"));
    struct Case {
        const char *name;
        QString setting462;
        TCurrencyPostings::Variant variant;
        QStringList expected;
    };
    // The amounts are the same throughout, 10 × 500000 and 2 × 100; what changes is the text and
    // the currency columns. Setting 462 puts the relative price in the text, yet currencyprice
    // stays 500000. Plain505 stores zero counts with no currency code or price. Chosen11 stores
    // the caller's currency 4 on both lines in place of 1 and 9.
    const Case cases[] = {
        {"relative price", "1", TCurrencyPostings::Variant::General,
         {QStringLiteral("m 12 0.0000 5000000.0000 0 10 1 500000 حواله(90) دلار(10 نسبت ارز 0.0000020000) ~ 55 7"),
          QStringLiteral("m 12 0.0000 200.0000 0 2 9 100 حواله(90) ارز نامشخص ~ 55 7")}},
        {"505 without currency columns", "0", TCurrencyPostings::Variant::Plain505,
         {QStringLiteral("m 12 0.0000 5000000.0000 0 0 null null حواله(90) دلار(10 فی ارز 500000) ~ 55 7"),
          QStringLiteral("m 12 0.0000 200.0000 0 0 null null حواله(90) ارز تعریف نشده ~ 55 7")}},
        {"11 with the caller's currency", "0", TCurrencyPostings::Variant::Chosen11,
         {QStringLiteral("m 12 0.0000 5000000.0000 0 10 4 500000 حواله(90) دلار(10 فی ارز 500000) ~ 55 7"),
          QStringLiteral("m 12 0.0000 200.0000 0 2 4 100 حواله(90) ارز تعریف نشده ~ 55 7")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, so the "1" of the first does not carry over into the later ones.
        setSetting(TCurrencyPostings::kSetting462RelativePrice, c.setting462);
        run(QStringLiteral("DELETE FROM kol WHERE va = '8' AND n_sanad = 90"));
        // The 5 only marks the credit side; the stored amounts come from count × rate. Currency 4
        // is passed each time, but only Chosen11 shows it.
        ASSERT_TRUE(save(QStringLiteral("m"), QStringLiteral("0"), QStringLiteral("5"), true, c.variant, 4));
        EXPECT_EQ(lines(), c.expected);
    }
}

TEST_F(CurrencyPostingsTest, ListOfATransfersCurrencies)
{
    run(QStringLiteral("INSERT INTO havale (code, codp, codd, mab) VALUES (90, 12, -55, 560)"));
    // Only the first two rows belong in the text: 100 × 5 = 500 and 2 × 30 = 60, together 560, the
    // same as mab. The "s" row is the other side of the transfer, and the last row belongs to
    // voucher 91. The NULL bedarz must not disturb the list.
    run(QStringLiteral("INSERT INTO kol (va, n_sanad, noa, codkol, bes, besarz, bedarz, codearz, currencyprice) VALUES "
                       "('8', 90, 'm', 12, 500, 100, 0, 1, '5'), ('8', 90, 'm', 12, 60, 2, NULL, 2, '30'), "
                       "('8', 90, 's', -55, 560, 0, 102, 1, '5'), ('8', 91, 'm', 12, 1, 1, 0, 1, '1')"));
    QString text, total;
    EXPECT_TRUE(TCurrencyPostings::ListArzSharh(QStringLiteral("90"), text, total));
    EXPECT_EQ(text, QStringLiteral("دلار(100 به نرخ 5) و یورو(2 به نرخ 30)"));
    EXPECT_EQ(total, QStringLiteral("560"));
    // Voucher 92 has no rows. Reusing the filled variables shows that the call resets both, to an
    // empty text and "0", when it returns false.
    EXPECT_FALSE(TCurrencyPostings::ListArzSharh(QStringLiteral("92"), text, total));
    EXPECT_EQ(text, QString());
    EXPECT_EQ(total, QStringLiteral("0"));
}
