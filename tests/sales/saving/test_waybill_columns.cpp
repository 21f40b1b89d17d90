// The truck strip and the concrete waybill stored with the invoice (concrete trade) in the save's
// transaction and filled back when the stored invoice opens; under other trades only the
// freight they make is stored.
#include "SavedInvoiceFixture.h"
#include "core/db/Session.h"
#include "sales/invoice/TfactorForm.h"

#include <QCoreApplication>
#include <QLineEdit>
#include "support/WidgetInput.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Fills every truck and waybill box of a one-line invoice, saves it and checks which columns of
// fact were written. The trade in session().SoftwareType decides: under 7 the boxes are stored and
// must come back the same in a fresh form, otherwise the columns stay empty. filled() and boxes()
// are a pair, so a new box belongs in both, and the trade has to be set before the form is filled.
class WaybillColumns : public SavedInvoiceTest {
protected:
    void TearDown() override
    {
        // The form goes first, while the session still has the trade it was made under. The
        // session is shared, so SoftwareType is set back to 0 for the tests that follow.
        invoice_.reset();
        session().SoftwareType = 0;
        SavedInvoiceTest::TearDown();
    }
    // An invoice of one line with every truck and waybill box filled.
    Tfactor &filled()
    {
        Tfactor &f = headerOnly();
        line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 2, .gey = "1500", .anbar = 1});
        f.edtdriver = QStringLiteral("7");
        // The boxes are set from code, so the exit handlers have to be called by hand, here and
        // for the weight and the pump below.
        f.edtdriverExit();
        f.edtCarNo = QStringLiteral("12ب345");
        f.vaznmashinbabar = QStringLiteral("30000");
        f.vaznmashinbedonbar = QStringLiteral("12000");
        f.vaznmashinbabarExit();
        f.edtHazRanande = QStringLiteral("27000");
        // These three are zero-based choices and are stored one higher: 2, 1 and 7 appear in fact
        // as 3, 2 and 8.
        f.rgnoesefaresh = 2;
        f.rgSharayet = 1;
        f.rgRade = 7;
        f.edtslamp = QStringLiteral("120");
        f.edtVazn = QStringLiteral("2.5");
        f.edtsen = QStringLiteral("28");
        f.edtsimanVazn = QStringLiteral("350.5");
        f.edtnoesiman = QStringLiteral("تیپ 2");
        f.edtfNoeSiman = QStringLiteral("سیمان تهران");
        f.edtafzodani = QStringLiteral("4.25");
        f.edtfafzodani = QStringLiteral("افزودنی پارس");
        f.edtVazneriz = QStringLiteral("800");
        f.edtfVazneriz = QStringLiteral("معدن یک");
        f.edtvaznedorosht = QStringLiteral("1000");
        f.edtfvaznedorosht = QStringLiteral("معدن دو");
        f.edtPageNo = QStringLiteral("B-17");
        f.vaznmakh = QStringLiteral("4");
        f.time1 = QStringLiteral("14:05");
        f.ExitTimeMixer_EDT = QStringLiteral("13:40");
        f.AbeMasrafi_EDT = QStringLiteral("180");
        f.NoePopaj_EDT = QStringLiteral("پمپ دکل");
        f.AdresProje_EDT = QStringLiteral("خیابان آزادی، پلاک ۱۲");
        f.edtpompaz = QStringLiteral("8");
        f.edtpompazExit();
        f.edtHazPom = QStringLiteral("150000");
        return f;
    }
    // The boxes as one comparable text.
    static QString boxes(const Tfactor &f)
    {
        // Besides the values set in filled(), this takes lbdName, vaznkh_edi and lbpompaz, which
        // nobody types, so a reopened form has to work them out again.
        return QStringList{f.edtdriver, f.lbdName, f.edtCarNo, f.vaznmashinbabar, f.vaznmashinbedonbar, f.vaznkh_edi,
                           f.edtHazRanande, QString::number(f.rgnoesefaresh), QString::number(f.rgSharayet),
                           QString::number(f.rgRade), f.edtslamp, f.edtVazn, f.edtsen, f.edtsimanVazn, f.edtnoesiman,
                           f.edtfNoeSiman, f.edtafzodani, f.edtfafzodani, f.edtVazneriz, f.edtfVazneriz, f.edtvaznedorosht,
                           f.edtfvaznedorosht, f.edtPageNo, f.vaznmakh, f.time1, f.ExitTimeMixer_EDT, f.AbeMasrafi_EDT,
                           f.NoePopaj_EDT, f.AdresProje_EDT, f.edtpompaz, f.lbpompaz, f.edtHazPom}
            .join(QLatin1Char('|'));
    }
};

}

TEST_F(WaybillColumns, ConcreteInvoiceKeepsItsTruckAndWaybill)
{
    session().SoftwareType = 7;
    Tfactor &f = filled();
    // Read before saving, since the reopened invoice is a different form.
    const QString typed = boxes(f);
    // Queues no answers and lives to the end of the test, so a message at any later step is still
    // in its texts.
    MessageAnswers none;
    ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    const int n = f.numfactor.toInt();
    // concat_ws passes over NULL columns, so one that was not stored would shorten the text and
    // break the match. The two fees are cast to whole numbers to drop their decimals.
    EXPECT_EQ(value("SELECT concat_ws('|', rannande, carno, vaznbar, vaznbedonbar, hazeranande::numeric(19,0), noesefaresh, "
                    "sharayetmohiti, rademogh, slamp, vazn, sennebtn, simanvazn, noesiman, fnoesiman, noeafzodani, fnoeafzodani, "
                    "vaznesangriz, fvaznesangriz, vaznesangbig, fvaznesangbig, pageno, contractcode, timekhoroj, exittimemixer, "
                    "abemasrafi, noepopaj, adresproje, pompaz, hazepompaz::numeric(19,0)) FROM fact WHERE numfact = ?",
                    {n})
                  .toString(),
              "7|12ب345|30000|12000|27000|3|2|8|120|2.5|28|350.5|تیپ 2|سیمان تهران|4.25|افزودنی پارس|800|معدن یک|1000|معدن دو|"
              "B-17|4|14:05|13:40|180|پمپ دکل|خیابان آزادی، پلاک ۱۲|8|150000");
    // Opened in a fresh form: the same boxes, names looked up again.
    editingUser();
    Tfactor &again = opened(n);
    EXPECT_EQ(boxes(again), typed);
    EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('\n').toStdString();
    {
        // As the cashier sees it: the truck strip and the waybill filled back, right to left.
        TfactorForm form(again);
        form.show();
        activate(form);
        form.resize(1366, 730);
        // Both panels are switched on explicitly and the window refreshed, so the picture shows
        // them whatever the opening left visible.
        again.setShown(QStringLiteral("BetonCar_pnl"), true);
        again.setShown(QStringLiteral("Beton_pnl"), true);
        form.refresh();
        QCoreApplication::processEvents();
        // Checks the widgets themselves, not the controller that boxes() reads.
        EXPECT_EQ(qobject_cast<QLineEdit *>(form.named(QStringLiteral("edtCarNo")))->text(), "12ب345");
        EXPECT_EQ(qobject_cast<QLineEdit *>(form.named(QStringLiteral("edtfNoeSiman")))->text(), "سیمان تهران");
        EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
        ASSERT_TRUE(form.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_waybill_reopened.png")));
    }
    // Changed and saved again: the new values replace the old in the same row.
    again.edtCarNo = QStringLiteral("99د111");
    // Two edge values: the first choice, 0, must be stored as 1, and a cleared box must be stored
    // as NULL rather than keep the old 120.
    again.rgRade = 0;
    again.edtslamp.clear();
    ASSERT_TRUE(again.save_fact()) << none.texts().join('\n').toStdString();
    // COALESCE turns the NULL into a visible "-"; concat_ws would otherwise leave it out without a
    // trace.
    EXPECT_EQ(value("SELECT concat_ws('|', carno, rademogh, COALESCE(slamp::text, '-')) FROM fact WHERE numfact = ?", {n}).toString(),
              "99د111|1|-");
}

TEST_F(WaybillColumns, OtherTradesStoreOnlyTheFreight)
{
    // Filled exactly as in the concrete test but with SoftwareType left alone, so the trade is the
    // only difference.
    Tfactor &f = filled();
    MessageAnswers none;
    ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    // Columns holding empty text would still leave separators between them, so a wholly empty
    // result means that none of the five has a value.
    EXPECT_EQ(value("SELECT concat_ws('|', rannande, carno, vaznbar, slamp, pageno) FROM fact WHERE numfact = ?", {f.numfactor.toInt()})
                  .toString(),
              "");
}
