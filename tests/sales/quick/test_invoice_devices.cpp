// The invoice's devices: the serial scale types decoded from their bytes (a table of frames),
// a scale and a pole display on pseudo-terminal peers named through the settings files, and the
// networked scale's ticket asked of a loopback peer (both reply forms, the conversion factor,
// unknown codes, no server, silence).
#include "../InvoiceFixture.h"
#include "core/db/Globals.h"
#include "core/values/Wait.h"
#include "core/values/Clock.h"
#include "sales/invoice/entry/NetworkScale.h"
#include "sales/invoice/entry/SerialScale.h"
#include "support/PeerHarness.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kdtest;

// Checks the weighing and display devices first as plain functions on byte strings, then through
// the whole form. For the form, pseudo-terminals play the serial scale and the pole display and
// are found through settings files in a temporary folder, while a loopback peer plays the
// networked scale and is found through a row in the scale table. Settings, files and peers must
// therefore exist before the form is activated or a ticket is read. The peers share one PeerClock,
// created before them and released after the form.
TEST(SerialScaleFrames, EachTypeGivesItsWeight)
{
    EXPECT_EQ(SerialScale::type0("ST,+01250kg"), "01250");
    // The 6 is missing from the result, so type 0 does not simply collect the digits it is given.
    EXPECT_EQ(SerialScale::type0("1234567"), "123457");
    // Type 1: a frame is what came before a short read.
    SerialScale::Type1 t1;
    // The first read only keeps the text. The two bytes of the next read close the frame, and the
    // weight comes out as 1250, without the leading zero that type 0 keeps.
    EXPECT_FALSE(t1.read("ST,+01250kg"));
    EXPECT_EQ(t1.read("\r\n").value_or("?"), "1250");
    // A short read with nothing kept shows an empty weight; after a port error nothing is kept.
    SerialScale::Type1 empty;
    // The question mark keeps "no answer yet" apart from an empty weight, which is the answer
    // expected here.
    EXPECT_EQ(empty.read("x").value_or("?"), "");
    SerialScale::Type1 broken{.portError = true};
    EXPECT_FALSE(broken.read("ST,+01250kg"));
    EXPECT_FALSE(broken.read("\r\n"));
    EXPECT_EQ(broken.buffer, "");
    // The two texts differ for a negative weight: -00.125 is shown with its sign but loaded as 0.
    const struct {
        QByteArray frame;
        const char *shown, *loaded;
    } hex[] = {{QByteArray::fromHex("B01250D0"), "1.250", "1.250"},
               {QByteArray::fromHex("B0E0125D"), "-00.125", "0"},
               {QByteArray::fromHex("11B0E5D0"), "0.005", "0.005"},
               {QByteArray::fromHex("B0D0"), "0.000", "0.000"}};
    for (const auto &h : hex) {
        const std::optional<SerialScale::Hex> w = SerialScale::type2(h.frame);
        // An ASSERT, because the lines after it dereference the result. The frame is printed in
        // hex since its raw bytes are not readable text.
        ASSERT_TRUE(w) << h.frame.toHex().toStdString();
        EXPECT_EQ(w->shown, h.shown) << h.frame.toHex().toStdString();
        EXPECT_EQ(w->loaded, h.loaded) << h.frame.toHex().toStdString();
    }
    EXPECT_FALSE(SerialScale::type2(QByteArray::fromHex("0102")));
    // The expected 1250 equals 9 * 128 + 98 (hex 62), whereas reading the last two bytes as 256
    // apart would give 2402.
    EXPECT_EQ(SerialScale::type4(QByteArray("\x02\x00\x00\x09\x62", 5)), "1250");
    // A zero weight and a frame cut short both give an empty text and not "0".
    EXPECT_EQ(SerialScale::type4(QByteArray("\x02\x00\x00\x00\x00", 5)), "");
    EXPECT_EQ(SerialScale::type4(QByteArray("\x02\x01", 2)), "");
    EXPECT_EQ(SerialScale::displayWrites(QStringLiteral("1,250,000")).join(),
              QByteArray(40, ' ') + "TOTAL : 1,250,000\r\nKavor Dusem\r\n");
}

class InvoiceDevices : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir_.isValid());
        // The clock is made before any peer, because the peers take it by reference.
        clock_ = std::make_unique<PeerClock>(Clock::currentDateTime());
        setSetting(371, "1");
        setSetting(39, "1");
        SelectedScaleCode = QStringLiteral("1");   // type 0
    }
    void TearDown() override
    {
        // The selected scale outlives the fixture, so it is cleared or the next test would start
        // with it. The form then goes before the clock and the base fixture, the reverse of the
        // order in which they were made.
        SelectedScaleCode.clear();
        invoice_.reset();
        clock_.reset();
        InvoiceTest::TearDown();
    }
    void ini(const QString &name, const QString &section, int com, const QString &device)
    {
        // The named section gives a COM number, and the Devices section maps that number to a real
        // device. With 5 and a pseudo-terminal's path the file says Port=COM5 and COM5=path, so
        // both places must use the same number. The file is flushed and closed when f leaves
        // scope, before the form reads it.
        QFile f(dir_.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[%1]\nPort=COM%2\nBaudRate=9600\nParity=None\n[Devices]\nCOM%2=%3\n").arg(section).arg(com).arg(device).toUtf8());
    }
    Tfactor &activated()
    {
        Tfactor &f = invoice();
        // The folder is set before activation, because FormActivate is where the form reads the
        // files and opens its ports.
        f.devicesFolder = dir_.path();
        f.FormActivate();
        return f;
    }
    QTemporaryDir dir_;
    std::unique_ptr<PeerClock> clock_;
};

TEST_F(InvoiceDevices, ScaleFramesAndThePoleDisplay)
{
    const struct {
        const char *type;
        QByteArray frame;
        const char *led, *loaded;
    } cases[] = {{"0", "ST,+01250kg", "01250", "01250"},
                 {"2", QByteArray::fromHex("B01250D0"), "1.250", "1.250"},
                 {"4", QByteArray("\x02\x00\x00\x09\x62", 5), "1250", "1250"},
                 {"7", QByteArray::fromHex("B0E0125D"), "-00.125", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        setSetting(380, c.type);
        // The selection counts from 1 and the types from 0, so type 7 is selected as 8.
        SelectedScaleCode = QString::number(QByteArray(c.type).toInt() + 1);
        QByteArray frame = c.frame;
        // The exchange hands the frame over and leaves it empty, so the scale sends it once
        // however often the handler runs. The frame is captured by reference and declared before
        // the peer, so it outlives it.
        PtyPeer scale(*clock_, [&frame](PeerLink &link) {
            if (!frame.isEmpty())
                link.send(std::exchange(frame, {}));
        });
        PtyPeer display(*clock_, [](PeerLink &link) { link.take(); });
        ini(QStringLiteral("ComPort.ini"), QStringLiteral("ComPort"), 5, scale.device());
        ini(QStringLiteral("CustomerLcd.ini"), QStringLiteral("ComPort_out"), 6, display.device());
        MessageAnswers answers;
        Tfactor &f = activated();
        ASSERT_TRUE(f.ComPort() && f.ComPort()->isOpen());
        ASSERT_TRUE(f.ComPort_out() && f.ComPort_out()->isOpen());
        EXPECT_TRUE(f.shown(QStringLiteral("BetonCar_pnl")));
        // The label changes from 00000 when the weight arrives. The outcome of the wait is not
        // checked itself: a frame that never comes fails the label comparison below.
        Wait::forData(*f.ComPort(), [&f] { return f.LMDLEDLabel1 != QLatin1String("00000"); }, 3000);
        EXPECT_EQ(f.LMDLEDLabel1, c.led);
        EXPECT_EQ(f.vaznmashinbabar, c.loaded);
        f.gabelpardakht = QStringLiteral("1,250,000");
        f.gabelpardakhtChange();
        EXPECT_FALSE(f.test_save);
        Wait::until([&display] { return display.link().received().size() >= 75; }, [](int) { return false; }, 1000);
        EXPECT_EQ(display.link().received(), QByteArray(40, ' ') + "TOTAL : 1,250,000\r\nKavor Dusem\r\n");
        // Deactivation closes both ports.
        f.FormDeactivate();
        EXPECT_FALSE(f.ComPort()->isOpen());
        EXPECT_FALSE(f.ComPort_out()->isOpen());
        // The form is released before this case's two peers leave scope, and the next scale type
        // starts with a new one.
        invoice_.reset();
    }
}

TEST_F(InvoiceDevices, MissingFilesOpenNothingAndABadPortIsTold)
{
    {
        // No settings file has been written yet, so this block has to stay ahead of the ini() call
        // below, whose file both later blocks find.
        MessageAnswers answers;
        Tfactor &f = activated();
        EXPECT_FALSE(f.ComPort() && f.ComPort()->isOpen());
        EXPECT_FALSE(f.ComPort_out() && f.ComPort_out()->isOpen());
    }
    // A non-serial scale type opens no port and hides the truck strip.
    ini(QStringLiteral("ComPort.ini"), QStringLiteral("ComPort"), 5, QStringLiteral("/dev/null-no-such-port"));
    {
        SelectedScaleCode = QStringLiteral("4");   // type 3, the networked scale
        MessageAnswers answers;
        Tfactor &f = activated();
        EXPECT_FALSE(f.ComPort() && f.ComPort()->isOpen());
        EXPECT_FALSE(f.shown(QStringLiteral("BetonCar_pnl")));
    }
    {
        SelectedScaleCode = QStringLiteral("1");
        // The device is the same missing one as in the block before, but a serial type tries to
        // open it, so one message is expected and answered.
        MessageAnswers answers({1});
        activated();
        EXPECT_EQ(answers.texts(), QStringList{"عدم اتصال به ترازو"});
    }
}

TEST(NetworkScaleTicket, BarcodeRequestAndReplies)
{
    // The leading digits hold scale 1, ticket 25 and reference 42. The two refused codes below
    // have one zero fewer and one zero more, so the length must match exactly.
    const std::optional<NetworkScale::Ticket> t = NetworkScale::ticketOf(QStringLiteral("01002500042000000000000000"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->scale, 1);
    EXPECT_EQ(t->number, 25);
    EXPECT_EQ(t->reference, 42);
    EXPECT_FALSE(NetworkScale::ticketOf(QStringLiteral("0100250004200000000000000")));
    EXPECT_FALSE(NetworkScale::ticketOf(QStringLiteral("010025000420000000000000000")));
    EXPECT_EQ(NetworkScale::request(1, 25), "@S1,I200,A25,D0,$");
    // A port written with the address wins over the default 8080. The tests below depend on that
    // to point a scale row at whatever port a peer was given.
    EXPECT_EQ(NetworkScale::address(QStringLiteral("10.0.0.5")), std::make_pair(QStringLiteral("10.0.0.5"), 8080));
    EXPECT_EQ(NetworkScale::address(QStringLiteral("10.0.0.5:9100")), std::make_pair(QStringLiteral("10.0.0.5"), 9100));
    // The name between the C and the first comma becomes via, and W, U and P become quantity,
    // price and goods. T is the product of the first two: 1.250 * 12500 = 15625.
    const NetworkScale::Reply one = NetworkScale::parse("xCAli,R,I001,W1.250,U12500,T15625,P12,");
    EXPECT_TRUE(one.single);
    EXPECT_EQ(one.via, "Ali");
    EXPECT_EQ(one.item.quantity, "1.250");
    EXPECT_EQ(one.item.price, "12500");
    EXPECT_EQ(one.item.goods, "12");
    // Carriage returns split this reply into five pieces. The two headers and the piece after the
    // last return are left out, so two items remain.
    const NetworkScale::Reply list = NetworkScale::parse("#H1\rH2\r10,2,5000,10000,0\r99,1,300,300,11\rrest");
    EXPECT_FALSE(list.single);
    ASSERT_EQ(list.items.size(), 2);
    EXPECT_EQ(list.items.at(1).otherGoods, "11");
}

class NetworkScaleInvoice : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        person(5, QStringLiteral("رضايي"));
        goods({.code = 10, .name = QStringLiteral("پنير"), .gey = "1000"});
        goods({.code = 11, .name = QStringLiteral("کره"), .gey = "1000"});
        // The 10 percent at level 2 is for the first case, which sets the buyer's level to 2: 1.25
        // * 12500 = 15625, less 10 percent is 14062.500.
        goods({.code = 12, .name = QStringLiteral("گوشت"), .gey = "1000", .more = {{"darsad2", 10}}});
        stock(10, 1, 100), stock(11, 1, 100), stock(12, 1, 100);
        sql("DELETE FROM scale");
        clock_ = std::make_unique<PeerClock>(Clock::currentDateTime());
    }
    void TearDown() override
    {
        invoice_.reset();
        clock_.reset();
        InvoiceTest::TearDown();
    }
    QString lines()
    {
        // In SQL, joining NULL to a text gives NULL, and string_agg would then skip the line. A
        // line without goods is therefore written with a dash, and one without a ticket reference
        // ends in a bare colon.
        return value("SELECT COALESCE(string_agg(COALESCE(kalacode::text, '-') || ':' || meg || ':' || round(gey) || ':' || "
                     "round(khales, 3) || ':' || COALESCE(num_fish::text, '') , ' ' ORDER BY id), '') FROM tmp_factordtl")
            .toString();
    }
    std::unique_ptr<PeerClock> clock_;
};

TEST_F(NetworkScaleInvoice, TicketsBecomeLines)
{
    const QByteArray ten = "0123456789";
    const struct {
        const char *name;
        QByteArray reply;
        const char *factor;
        const char *lines;
        const char *via;
    } cases[] = {
        {"form 1: one item at the buyer's level", ten + "xCCash,R,I001,W1.250,U12500,T15625,P12,", "0", "12:1.25:12500:14062.500:42", "Cash"},
        {"form 1 with a factor of 10", ten + "xCA,R,I001,W2,U12500,T0,P10,", "10", "10:2:1250:2500.000:42", "A"},
        {"form 1 without an item", ten + "xCA,R,WU", "0", "", "A"},
        {"form 1, unknown goods", ten + "xCA,R,I001,W1,U100,T100,P77,", "0", "-:1:100:100.000:42", "A"},
        {"form 2: headers left out, unknown codes fall back", ten + "#head\rhead2\r10,2,500,1000,0\r88,1,300,300,11\r77,1,100,100,66\rx", "0",
         "10:2:500:1000.000: 11:1:300:300.000: 10:1:100:100.000:", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The scale's price is divided by this factor: with 10, a price of 12500 becomes 1250 and
        // a quantity of 2 comes to 2500. A factor of 0 leaves the price as it was sent.
        setSetting(697, c.factor);
        // The request may arrive in pieces, so they are collected until the whole text matches.
        // Overwriting the collected text afterwards keeps the reply from being sent again.
        LoopbackPeer scale(*clock_, [reply = c.reply, asked = QByteArray()](PeerLink &link) mutable {
            asked += link.take();
            if (asked == "@S1,I200,A25,D0,$") {
                link.send(reply);
                asked = "answered";
            }
        });
        sql("DELETE FROM scale");
        sql("INSERT INTO scale (code_scale, ip) VALUES (1, ?)", {QStringLiteral("127.0.0.1:%1").arg(scale.port())});
        MessageAnswers answers;
        Tfactor &f = invoice();
        f.cod_n = QStringLiteral("5");
        f.cod_nExit();
        f.BuyerPriceLevel = 2;
        f.readNetworkTicket(QStringLiteral("01002500042000000000000000"));
        // In the form 2 case goods 88 is unknown and gives way to its other code, 11. Goods 77 and
        // its other code 66 are both unknown, and that line ends up on goods 10.
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(f.tavasot_edt, c.via);
        // One connection carrying one request shows that the ticket is not asked for twice.
        ASSERT_EQ(scale.links().size(), 1);
        EXPECT_EQ(scale.links().at(0)->received(), "@S1,I200,A25,D0,$");
        EXPECT_EQ(f.Barcode, "");
    }
}

TEST_F(NetworkScaleInvoice, UnknownScaleNoServerAndSilence)
{
    {
        // The barcode starts with 09 and SetUp emptied the scale table, so the lookup fails before
        // there is an address to connect to.
        MessageAnswers answers({1});
        Tfactor &f = invoice();
        f.readNetworkTicket(QStringLiteral("09002500042000000000000000"));
        EXPECT_EQ(answers.texts(), QStringList{"ترازويي با کد 9 تعريف نشده است"});
    }
    sql("INSERT INTO scale (code_scale, ip) VALUES (1, ?)", {QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort())});
    {
        MessageAnswers answers({1});
        Tfactor &f = invoice();
        f.readNetworkTicket(QStringLiteral("01002500042000000000000000"));
        ASSERT_EQ(answers.texts().size(), 1);
        // Only the beginning of the message is compared, so what follows it may differ.
        EXPECT_TRUE(answers.texts().at(0).startsWith(QStringLiteral("عدم اتصال به ترازو"))) << answers.texts().at(0).toStdString();
        EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    }
    // This peer accepts the connection and reads the request but never answers, so the form's own
    // time limit has to end the wait. No line may be left behind.
    LoopbackPeer silent(*clock_, [](PeerLink &link) { link.take(); });
    sql("UPDATE scale SET ip = ?", {QStringLiteral("127.0.0.1:%1").arg(silent.port())});
    {
        MessageAnswers answers({1});
        Tfactor &f = invoice();
        f.readNetworkTicket(QStringLiteral("01002500042000000000000000"));
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{Wait::timedOutText(QStringLiteral("دريافت پاسخ ترازو"))}));
        EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    }
}
