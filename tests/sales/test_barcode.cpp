// Lines from scans: plain and extra barcodes, price-carrying barcodes, scale labels through the
// barcode formats, merging, warehouses, stock and price checks. Each case is a fresh invoice of
// buyer 5; a refused scan leaves no line.
#include "InvoiceFixture.h"
#include "core/ui/ModalHook.h"
#include "sales/invoice/entry/Frm_show_prices_kala.h"

#include <QComboBox>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

// Sets up the goods, stock and label format that the table of scans and the single-scan test both
// rely on. Prices and stock are picked so that each check has goods that trip it, so changing a
// number here changes expected lines or messages below.
class InvoiceBarcode : public InvoiceTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only leaves that function, so the failure is checked
        // here before rows are added to a half-built database.
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        person(5, QStringLiteral("رضايي"));
        // Three prices on one row: the plain scan sells at 1000, while the price viewer case picks
        // the second level and expects 900.
        goods({.code = 10, .name = QStringLiteral("شير"), .gey = "1000", .geyk = "800", .barcode = "111",
               .more = {{"geycf", "900"}}});
        // Unit 2 makes a label's digits count as thousandths: 01250 is 1.25 here, whereas 00003 on
        // goods 10 is 3 pieces.
        goods({.code = 11, .name = QStringLiteral("پنير"), .unit = 2, .gey = "2000", .barcode = "222"});
        goods({.code = 12, .name = QStringLiteral("بي قيمت"), .barcode = "333"});
        goods({.code = 13, .name = QStringLiteral("انبار دوم"), .gey = "100", .barcode = "444"});
        goods({.code = 14, .name = QStringLiteral("ناموجود"), .gey = "100", .barcode = "555"});
        // Gets no stock row, which is what the stock warnings and refusals below need.
        goods({.code = 15, .name = QStringLiteral("ارزان"), .gey = "500", .geyk = "800", .barcode = "666"});
        // Sells at 500 against a last purchase of 800, 300 too low. The stock row added by hand
        // below costs 900 on average (9000 for 10), 400 too low. Setting 49 chooses which of the
        // two the message reports.
        goods({.code = 20, .name = QStringLiteral("متفرقه")});
        stock(10, 1, 100);
        // One unit only, so a label for 1.25 falls short by the 0.25 its message names.
        stock(11, 1, 1);
        // Held in warehouse 2 alone, so a line for it shows that the search moved past warehouse
        // 1.
        stock(13, 2, 5);
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 15, .megv = 10, .geyv = "900", .mabv = "9000", .numfk = 901,
                              .date1 = "1403/01/01"}));
        // Scale labels: scale number at 1 (refused above 5), goods code at 2-6, weight at 7-11.
        sql("INSERT INTO tbl_master (id, kind, name) VALUES (7, 1, 'ترازو')");
        // Marks the character positions from..to, both ends included, by setting the columns
        // s<from> to s<to> to 1.
        const auto positions = [](int from, int to) {
            More m;
            for (int k = from; k <= to; ++k)
                m.insert(QStringLiteral("s%1").arg(k), 1);
            return m;
        };
        // For label 200011012509 the scale is 2, the goods 00011 and the weight 01250; the twelfth
        // character belongs to no part. With 6 in front, the scale condition refuses the label.
        More goodsPart = positions(2, 6), weight = positions(7, 11), scale = positions(1, 1);
        goodsPart.insert("id_master", 7);
        goodsPart.insert("type", 0);
        weight.insert("id_master", 7);
        weight.insert("type", 1);
        scale.insert("id_master", 7);
        scale.insert("type", 2);
        scale.insert("condition", 1);
        scale.insert("condition_type", "<");
        scale.insert("per", 5);
        scale.insert("result", 1);
        for (const More &row : {goodsPart, weight, scale})
            ASSERT_TRUE(insertRow(mainConnection(), QStringLiteral("barcode_format"), row));
        // Setting 420 names the format by its tbl_master id, so it must match the 7 inserted
        // above. Setting 530 is the label length, below which a scan is refused as too short.
        setSetting(420, "7");
        setSetting(530, "12");
        setSetting(49, "5");
    }

    QString lines()
    {
        // Each line reads goods:quantity:price:warehouse, in id order. Joining with || gives null
        // if one part is null and string_agg skips nulls, so a line shows up only when all four
        // columns are filled. No lines gives an empty string rather than null.
        return value("SELECT COALESCE(string_agg(kalacode || ':' || meg || ':' || round(gey) || ':' || anbarcode, ' ' "
                     "ORDER BY id), '') FROM tmp_factordtl")
            .toString();
    }
};

namespace {
// Messages as the box shows them, without the line break it inserts.
QStringList plain(const QStringList &messages)
{
    QStringList out;
    for (const QString &m : messages)
        out << MessageAnswers::asShown(m).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return out;
}
QStringList plain(const MessageAnswers &answers) { return plain(answers.texts()); }
}

TEST_F(InvoiceBarcode, TableOfScans)
{
    // An empty setUp keeps the defaults set in the loop, and messages left out means that the
    // scans must say nothing.
    struct Case {
        const char *name;
        std::function<void(InvoiceBarcode &)> setUp;
        QStringList scans;
        const char *lines;
        QStringList messages{};
    };
    const auto settings = [](std::initializer_list<std::pair<int, const char *>> list) {
        // The list is copied into a vector because the array behind an initializer_list is gone by
        // the time the loop runs this function.
        return [list = std::vector<std::pair<int, const char *>>(list)](InvoiceBarcode &) {
            for (const auto &[code, v] : list)
                setSetting(code, QString::fromLatin1(v));
        };
    };
    // The off list is applied last, so it can clear flag 144, which the loop turns on for every
    // case.
    const auto flags = [](QList<int> on, QList<int> off = {}) {
        return [on, off](InvoiceBarcode &) {
            setFlags(on);
            setFlags(off, false);
        };
    };
    // Pairs of cases differ by one switch. With flag 142, a shortage is announced and the line
    // kept while 144 is on; with 144 off the same message comes and no line is left. Repeated
    // scans merge into quantity 2 unless 589 is set, but price-carrying scans stay apart without
    // it.
    const Case cases[] = {
        {"plain", {}, {"111"}, "10:1:1000:1"},
        {"a second scan merges", {}, {"111", "111"}, "10:2:1000:1"},
        {"589 keeps every scan apart", settings({{589, "1"}}), {"111", "111"}, "10:1:1000:1 10:1:1000:1"},
        {"unknown barcode", {}, {"999"}, "", {"!!! كالاي با اين باركد ثبت نشده است"}},
        {"515 finds by containment", settings({{515, "1"}}), {"11"}, "10:1:1000:1"},
        {"without 515 it must be equal", {}, {"11"}, "", {"!!! كالاي با اين باركد ثبت نشده است"}},
        {"price-carrying 000123 gives 120", settings({{588, "20"}}), {"000123", "000123"}, "20:1:120:1 20:1:120:1"},
        {"a label with weight", settings({{419, "1"}}), {"200011012509"}, "11:1.25:2000:1"},
        {"a label of a counted item", settings({{419, "1"}}), {"200010000039"}, "10:3:1000:1"},
        {"a label of a refused scale", settings({{419, "1"}}), {"600011012509"}, "", {"بارکد معتبر نمي باشد"}},
        {"a weight that is no number", settings({{419, "1"}}), {"20001101A509"}, "", {"بارکد معتبر نمي باشد"}},
        {"a short label", settings({{419, "1"}}), {"2000110"}, "",
         {"کاربر گرامي طول بارکد نمي تواند کمتر از 12 رقم باشد"}},
        {"530 beyond the format rows", settings({{419, "1"}, {530, "30"}}), {"200011012509"}, "",
         {"خطا در خواندن تنظیمات بارکد"}},
        {"no format set", settings({{419, "1"}, {420, ""}}), {"200011012509"}, "",
         {"کاربر گرامي تنظیمات بارکد انجام نشده است."}},
        {"combined: the extra barcode wins", settings({{419, "1"}, {423, "1"}}), {"111", "200011012509"},
         "10:1:1000:1 11:1.25:2000:1"},
        {"combined: short and unknown", settings({{419, "1"}, {423, "1"}}), {"99"}, "", {"کالايي با اين بارکد وجود ندارد"}},
        {"721: the user's warehouse",
         [](InvoiceBarcode &t) {
             setFlag(721);
             // The warehouse stays 2 for the cases after this one; they book to 1 again because
             // the loop clears flag 721.
             t.sql("UPDATE userk SET store = 2 WHERE codeuser = 1");
         },
         {"111"}, "10:1:1000:2"},
        {"495 with 33", settings({{495, "1"}, {33, "2"}}), {"111"}, "10:1:1000:2"},
        {"495 walks to a warehouse holding it", settings({{495, "1"}, {589, "1"}}), {"444"}, "13:1:100:2"},
        {"495 and nowhere in stock",
         [](InvoiceBarcode &) {
             setSetting(495, "1");
             setFlag(144, false);
         },
         {"555"}, "", {"موجودي  در انبار  - است "}},
        {"below the stock, warned", flags({142}), {"555"}, "14:1:100:1", {"موجودي ناموجود در انبار 1 - است "}},
        {"below the stock, refused", flags({142}, {144}), {"555"}, "", {"موجودي ناموجود در انبار 1 - است "}},
        {"a weighed label against its own weight", [](InvoiceBarcode &) {
             setSetting(419, "1");
             setFlags({142});
             setFlag(144, false);
         },
         {"200011012509"}, "", {"موجودي پنير در انبار 0.25 - است "}},
        {"the selected warehouse's stock", flags({246, 142}, {144}), {"555"}, "",
         {"موجودي     «ناموجود»   در   «انبار مرکزی»   «0»   است ", "امکان ثبت موجودی منفی وجود ندارد"}},
        {"735 refuses a zero price", flags({735}), {"333"}, "", {"کاربر گرامي قيمت کالا مشخص نشده است"}},
        {"49 at 0: below the last purchase", settings({{49, "0"}}), {"666"}, "15:1:500:1",
         {"قيمت فروش كمتر از قيمت خريد مي باشد  « 300»  کمتر از قيمت خريد "}},
        {"49 at 1: below the average cost", settings({{49, "1"}}), {"666"}, "15:1:500:1",
         {"قيمت فروش كمتر از قيمت خريد مي باشد  « 400»  کمتر از قيمت خريد "}},
        {"1373: the level chosen in the viewer",
         [](InvoiceBarcode &) {
             setFlag(1373);
             // Answers the viewer in place of a user. The reference cast throws if some other
             // dialog opens, so a wrong window fails the case.
             setModalHook([](QDialog &d) {
                 // The second row listed is level 2; Enter takes it.
                 auto &viewer = dynamic_cast<TFrm_show_prices_kalaForm &>(d);
                 viewer.grid->setCurrentIndex(viewer.model->index(1, 1));
                 viewer.controller.choose(viewer.grid->currentIndex().row());
                 return int(QDialog::Accepted);
             });
         },
         {"111"}, "10:1:900:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and flags outlive a case, so all defaults are put back first and the case's own
        // setUp runs after them. A case that changes another setting needs it added here.
        for (int code : {419, 423, 495, 515, 588, 589, 33})
            setSetting(code, "0");
        setSetting(420, "7");
        setSetting(530, "12");
        setSetting(49, "5");
        CurrentUserFlags.fill('0');
        setFlags({17, 19, 20, 138, 200});
        setFlag(144);
        if (c.setUp)
            c.setUp(*this);
        Tfactor &f = invoice();
        f.cod_n = QStringLiteral("5");
        // One answer is queued for each expected message, shared by all scans of the case.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        for (const QString &scan : c.scans) {
            f.Barcode = scan;
            f.BarcodeKeyEnter();
        }
        EXPECT_EQ(lines(), QString::fromLatin1(c.lines));
        // Both sides go through plain(), so the line breaks put in for display don't matter.
        EXPECT_EQ(plain(answers), plain(c.messages));
        // Removed after each case so that the viewer's answer can't reach a later dialog.
        clearModalHook();
    }
}

TEST_F(InvoiceBarcode, ScanWithoutBuyerAndTheLineValues)
{
    Tfactor &f = invoice();
    {
        // Without a buyer the scan is refused before a line is made, and the focus goes to the
        // buyer's box.
        MessageAnswers answers({1});
        f.Barcode = QStringLiteral("111");
        f.BarcodeKeyEnter();
        EXPECT_EQ(plain(answers), plain({QStringLiteral("کاربر گرامي کد شخص را مشخص نماييد")}));
        EXPECT_EQ(lines(), "");
        EXPECT_EQ(f.focused, "cod_n");
    }
    setFlag(444);
    // Set before the scan, since the line takes its percentages from the goods: 10% of 1000 is the
    // discount of 100, leaving 900 net, and 5% of that 900 gives the 45 in Edit6.
    sql("UPDATE kala SET darsad1 = 10, darvizit = 5 WHERE code = 10");
    f.cod_n = QStringLiteral("5");
    f.Barcode = QStringLiteral("111");
    f.BarcodeKeyEnter();
    EXPECT_TRUE(f.Barcode.isEmpty());
    // Adding a line marks the invoice as unsaved.
    EXPECT_FALSE(f.test_save);
    EXPECT_EQ(value("SELECT kalacomment || '|' || barcode || '|' || mabkol || '|' || khales || '|' || customer "
                    "FROM tmp_factordtl")
                  .toString(),
              "کد کالا (10) شير|111|1000.0000|900.0000|1000.0000");
    EXPECT_EQ(f.takhfif, "100");
    EXPECT_EQ(f.Edit6, "45");
    line({.id = 2, .kalacode = 10, .meg = 4, .gey = "1000"});
    EXPECT_EQ(f.OtherLinesQuantity(1), 4);
    EXPECT_EQ(f.OtherLinesQuantity(2), 1);
}
