// The e-invoice windows: the queue window's tabs, filters, refusals and the age of processing
// entries on a test clock, its export read back; the collection window's coloured rows on screen
// and its editors; the settings window's files, key, address and the sender brought up.
#include "SenderFixture.h"
#include "core/values/Clock.h"
#include "links/moadian/TaxCollection.h"
#include "links/moadian/TaxForms.h"
#include "links/moadian/TaxQueueAge.h"
#include "platform/Services.h"
#include "support/MessageAnswers.h"
#include "support/ZipEntries.h"

#include <QTableView>
#include <QTemporaryDir>

using namespace kdtest;

namespace {

class TaxWindowsTest : public TaxTest {
protected:
    // An entry of invoice n sent at `sent` (solar date and time, or empty).
    int sentEntry(int n, int ins, int status, const QString &sent, const QString &buyer = QStringLiteral("علی رضایی"))
    {
        // The tax id ends in the invoice number padded to four digits, so invoice 1 gets
        // A1B2C30000000001. The filter and cancellation checks rely on this.
        const int id = entry(n, ins, status, QStringLiteral("A1B2C3000000%1").arg(n, 4, 10, QLatin1Char('0')));
        sql("UPDATE tax_invoiceheader SET sendedtime = ?, customername = ?, indatim_date_persian = '1403/02/01' WHERE id = ?",
            {sent, buyer, id});
        // One body line per entry lets a test see from the count whether removing an entry took
        // its lines along.
        sql("INSERT INTO tax_body (header_id, sstid, am) VALUES (?, '2330000000001', 1)", {id});
        return id;
    }
    // Column 1 of a list row is the invoice number, so the result shows which invoices are listed
    // and in what order.
    QString listed(Tfrm_samane_moadian_list &w)
    {
        QStringList ids;
        for (int r = 0; r < w.rows.rowCount(); ++r)
            ids << QString::number(w.rows.record(r).value(1).toInt());
        return ids.join(QLatin1Char(','));
    }
};

// Keeps the order given, so callers pass the ids ascending to match the queries that sort by id.
QString ids(const QList<int> &list)
{
    QStringList parts;
    for (int id : list)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

}

TEST(TaxQueueAge, ADayIsFourteenHundredFortyMinutes)
{
    const QDateTime now(QDate(2024, 4, 21), QTime(12, 0));   // 1403/02/02 12:00
    struct Case { const char *sent; bool old; };
    // Against noon on 1403/02/02, 13:00 the day before is 1380 minutes ago and 12:00:59 falls just
    // short of 1440, so neither is old. 11:59:00 makes 1441 minutes and is. An empty or unreadable
    // time also counts as old, so such an entry does not stay stuck.
    const Case cases[] = {{"1403/02/01 13:00:00", false}, {"1403/02/01 12:00:59", false}, {"1403/02/01 11:59:00", true},
                          {"1403/01/31 11:00:00", true},  {"", true},                    {"نامعلوم", true}};
    for (const Case &c : cases)
        EXPECT_EQ(TaxQueueAge::olderThanADay(QString::fromUtf8(c.sent), now), c.old) << c.sent;
}

TEST_F(TaxWindowsTest, QueueTabsFiltersAndRefusals)
{
    ManualClock clock(QDateTime(QDate(2024, 4, 21), QTime(12, 0)));   // 1403/02/02 12:00
    // The window takes its "now" from this clock, which makes the 23-hour and 25-hour entries
    // below exact. It is a local object, so it is uninstalled at the end of the test.
    Clock::install(&clock);
    for (int n = 1; n <= 7; ++n)
        store({.numfact = n, .lines = {{.gey = "100"}}});
    const int main = sentEntry(1, 1, 1, QStringLiteral("1403/02/01 09:00:00"));
    const int second = sentEntry(2, 2, 1, QStringLiteral("1403/02/01 09:00:00"), QStringLiteral("شرکت نمونه"));
    const int cancelled = sentEntry(3, 3, 1, QStringLiteral("1403/02/01 09:00:00"));
    const int recent = sentEntry(4, 1, 3, QStringLiteral("1403/02/01 13:00:00"));    // 23 hours
    const int old = sentEntry(5, 1, 3, QStringLiteral("1403/02/01 11:00:00"));       // 25 hours
    const int refused = sentEntry(6, 1, 2, QStringLiteral("1403/02/02 11:00:00"));
    const int untaken = sentEntry(7, 1, 0, QString());
    // Marks every invoice as sent and in process, so the later reset to 00 stands out for those
    // whose entries are removed.
    sql("UPDATE fact SET statemoadian = 1, inproccessingmoadian = 1");

    Tfrm_samane_moadian_list w;
    w.FormShow();
    // The range opens at today and the six days before it: from 1403/02/02 back over the 31-day
    // first month to 1403/01/27.
    EXPECT_EQ(w.FromDate, QStringLiteral("1403/01/27"));
    EXPECT_EQ(w.ToDate, QStringLiteral("1403/02/02"));
    struct Tab { int tab; const char *invoices; };
    // Tab 5 shows all seven, latest sent time first. The three sent at 09:00 come with the higher
    // one first, and the entry never sent is last. The refused 6 and the untaken 7 appear on no
    // other tab.
    for (const Tab &t : {Tab{5, "6,4,5,3,2,1,7"}, Tab{0, "4,5"}, Tab{4, "1"}, Tab{3, "2"}, Tab{2, "3"}, Tab{1, ""}}) {
        w.tabChanged(t.tab);
        EXPECT_EQ(listed(w), QString::fromLatin1(t.invoices)) << t.tab;
    }
    // Back to the full list, so that the filters below have every entry to choose from.
    w.tabChanged(5);
    struct Filter { const char *kind; const char *text; const char *invoices; };
    // A number filter given a word finds nothing instead of failing or showing everything. The tax
    // id and the buyer match on a part of the text.
    for (const Filter &f : {Filter{"شماره فاکتور", "5", "5"}, Filter{"شماره فاکتور", "پنج", ""}, Filter{"شناسه یکتا", "0002", "2"},
                            Filter{"خریدار", "نمونه", "2"}}) {
        w.SearchKind = QString::fromUtf8(f.kind);
        w.SearchText = QString::fromUtf8(f.text);
        w.readList();
        EXPECT_EQ(listed(w), QString::fromLatin1(f.invoices)) << f.kind << f.text;
    }
    w.SearchText.clear();
    w.DateFilter = true;
    w.DateKind = QStringLiteral("تاریخ ارسال");
    // With both ends on one day, entry 6 is the only one sent on 1403/02/02.
    w.FromDate = w.ToDate = QStringLiteral("1403/02/02");
    w.readList();
    EXPECT_EQ(listed(w), QStringLiteral("6"));
    w.DateFilter = false;
    w.readList();

    // The refusals, each as the platform's warning shows it; nothing opens.
    int opened = 0;
    // Counts sub-windows instead of showing them. The count must still be 0 once all the refusals
    // are through.
    w.answerSubs([&](const QString &, QObject &) { return ++opened, true; });
    struct Refusal { QList<int> selected; void (Tfrm_samane_moadian_list::*step)(); const char *text; };
    // Cancelling refuses an entry that is itself a cancellation or still in process. Cancelling by
    // reference also insists on a single row. Removing refuses the accepted entry and the 23-hour
    // one, as neither is a problem yet.
    const Refusal refusals[] = {
        {{}, &Tfrm_samane_moadian_list::cancelClick, "ردیفی انتخاب نشده است"},
        {{cancelled, recent}, &Tfrm_samane_moadian_list::cancelClick, "ابطال شده و درحال پردازش را نمیتوان انتخاب کرد"},
        {{main, cancelled}, &Tfrm_samane_moadian_list::cancelWithReferenceClick,
         "فقط یک ردیف را انتخاب کنید (برای جلوگیری از اشتباه های احتمالی)"},
        {{recent}, &Tfrm_samane_moadian_list::cancelWithReferenceClick, "درحال پردازش را نمیتوان انتخاب کرد"},
        {{recent, main}, &Tfrm_samane_moadian_list::removeProblemsClick,
         "تنها ردیف هایی که از زمان در حال پردازش یا در صف ارسال 24 ساعت گذشته قابل انتخاب می باشند یا خطای ارسال داشته باشند"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.text);
        MessageAnswers answers({1});
        w.selected = r.selected;
        (w.*r.step)();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(r.text))});
    }
    EXPECT_EQ(opened, 0);

    // The check box picks the processing entries older than a day, and only them.
    w.selected = {main};
    w.selectOldClick();
    EXPECT_EQ(ids(w.selected), QString::number(old));
    // Problem entries: refused at once, processing or queued after a day; the 23-hour one stays.
    w.selected = {recent, old, refused, untaken, main};
    w.removeProblemsClick();
    EXPECT_EQ(text("SELECT string_agg(id::text, ',' ORDER BY id) FROM tax_invoiceheader"), ids({main, second, cancelled, recent}));
    // Seven body lines less those of the three removed entries leaves four.
    EXPECT_EQ(text("SELECT count(*) FROM tax_body"), QStringLiteral("4"));
    EXPECT_EQ(text("SELECT string_agg(numfact || ':' || statemoadian || inproccessingmoadian, ' ' ORDER BY numfact) FROM fact"),
              QStringLiteral("1:11 2:11 3:11 4:11 5:00 6:00 7:00"));

    // A cancellation opens the working list with the entry as a cancellation of its tax id.
    Tfrm_moadianAddAllFactors *shown = nullptr;
    QString cancelledRows;
    // The working list is read inside the callback, while the sub-window is open. After that the
    // pointer is only compared with null and not followed.
    w.answerSubs([&](const QString &name, QObject &sub) {
        EXPECT_EQ(name, QStringLiteral("Tfrm_moadianAddAllFactors"));
        shown = static_cast<Tfrm_moadianAddAllFactors *>(&sub);
        cancelledRows = rows("id, id_factor, ins, irtaxid, indatim_date_persian");
        return true;
    });
    w.selected = {main};
    w.cancelClick();
    ASSERT_NE(shown, nullptr);
    // The row keeps the entry's id and invoice, changes the subject from 1 to 3, names the
    // cancelled tax id, and is dated by the test clock, not with the entry's own 1403/02/01.
    EXPECT_EQ(cancelledRows, QStringLiteral("%1 1 3 A1B2C30000000001 1403/02/02").arg(main));
    // The check of processing entries takes every one the list shows, selected or not.
    QString checkedRows;
    w.answerSubs([&](const QString &, QObject &sub) {
        auto &c = static_cast<Tfrm_moadianAddAllFactors &>(sub);
        checkedRows = c.list_sends + QLatin1Char(' ') + rows("idsended, status");
        return true;
    });
    w.selected.clear();
    w.pendingClick();
    // The 25-hour entry was removed above, so the recent one is the only one left in process. Its
    // id shows in list_sends and as the row's link to the queue.
    EXPECT_EQ(checkedRows, QStringLiteral("%1 %1 3").arg(recent));
    Clock::install(nullptr);
}

TEST_F(TaxWindowsTest, TheQueueExportReadsBack)
{
    store({.numfact = 41, .lines = {{.gey = "100"}}});
    sentEntry(41, 1, 1, QStringLiteral("1403/02/01 09:00:00"));
    Tfrm_samane_moadian_list w;
    w.FormShow();
    Tfrm_samane_moadian_listForm view(w);
    view.show();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/queue.xlsx");
    ASSERT_TRUE(view.exportTo(path).ok);
    const QString shared = QString::fromUtf8(zipEntry(path, "xl/sharedStrings.xml"));
    for (const char *seen : {"شماره فاکتور", "ارسال موفق", "A1B2C30000000041", "علی رضایی"})
        EXPECT_TRUE(shared.contains(QString::fromUtf8(seen))) << seen;
    // The number is looked for as the whole content of a cell in the sheet itself, so it was
    // exported as a number and not as shared text.
    EXPECT_TRUE(QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml")).contains(QStringLiteral(">41<")));
}

TEST_F(TaxWindowsTest, TheWorkingListColoursItsRowsAndEditsByBuyer)
{
    // Four invoices of 1000 each: paid in full, not paid, paid in part (400), and not paid by
    // another buyer. The colours, the buyer edit and the payment columns below all rest on this
    // mix.
    store({.numfact = 1, .lines = {{.gey = "1000"}}, .cash = "1000"});
    store({.numfact = 2, .lines = {{.gey = "1000"}}});
    store({.numfact = 3, .lines = {{.gey = "1000"}}, .cash = "400"});
    store({.numfact = 4, .buyer = 11, .lines = {{.gey = "1000"}}});
    Tfrm_moadianAddAllFactors c;
    c.FormShow();
    c.collectAllClick();
    ASSERT_EQ(c.rows.rowCount(), 4);
    Tfrm_moadianAddAllFactorsForm view(c);
    view.show();
    QApplication::processEvents();
    // Whole on a 1366x768 screen: no part in a scroll area.
    EXPECT_LE(view.minimumSizeHint().width(), 1350);
    EXPECT_LE(view.minimumSizeHint().height(), 728);
    view.resize(1340, 720);
    QApplication::processEvents();
    const QImage shot = view.grab().toImage();
    shot.save(QStringLiteral(KD_ARTIFACTS "/tax_collection_rows.png"));
    // Takes one pixel near the cell's left edge from the picture. The cell's position is relative
    // to the list's viewport, so it is mapped to the window the picture was taken of.
    const auto colourOf = [&](int row) {
        const QRect cell = view.list->visualRect(view.list->model()->index(row, 1));
        EXPECT_TRUE(cell.isValid()) << row;
        return shot.pixelColor(view.list->viewport()->mapTo(&view, QPoint(cell.left() + 3, cell.center().y())));
    };
    // The unpaid invoice is red and the partly paid one orange with black text. The pixel checks
    // next to it show that the colour really reaches the screen and is not just offered by the
    // model.
    EXPECT_EQ(view.list->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 128));
    EXPECT_NE(colourOf(0), QColor(255, 128, 128));
    EXPECT_EQ(colourOf(1), QColor(255, 128, 128));
    EXPECT_EQ(view.list->model()->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 170, 85));
    EXPECT_EQ(view.list->model()->index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

    // The buyer's economic number changes every row of that buyer; a second-type invoice keeps
    // only the sale pattern.
    c.setCurrentRow(0);
    c.Tinb = QStringLiteral("14001234567");
    // The field is set first and then named, as after an edit in the window. Invoices 1 to 3 share
    // the buyer and change together, while invoice 4 keeps its own number.
    c.editorChanged(QStringLiteral("Tinb"));
    EXPECT_EQ(rows("id_factor, coalesce(tinb, '-')"), QStringLiteral("1 14001234567 | 2 14001234567 | 3 14001234567 | 4 10101234567"));
    c.Inty = QStringLiteral("نوع دوم");
    c.editorChanged(QStringLiteral("Inty"));
    EXPECT_EQ(c.InpItems, QStringList{QStringLiteral("فروش")});
    // More received than the total shows the total, and the cash part follows.
    c.setCurrentRow(1);
    // 5000 received against a total of 1000 is cut to 1000, so the credit part cannot go below
    // zero.
    c.SumDaryafti = QStringLiteral("5000");
    c.receivedChanged();
    EXPECT_EQ(c.SumDaryafti, QStringLiteral("1000"));
    // cap and insp add up to the total: 400 and 600 for invoice 3. setm follows from them: 1 with
    // no credit part, 2 with no cash part, 3 with both.
    EXPECT_EQ(rows("id_factor, sumdaryafti, cap, insp, setm"), QStringLiteral("1 1000 1000 0 1 | 2 1000 1000 0 1 | 3 400 400 600 3 | 4 0 0 1000 2"));
    // Removing with nothing selected says so; the seller's number must be long enough.
    {
        // Two answers for the two messages that the two refused clicks show, in that order.
        MessageAnswers answers({1, 1});
        c.selected.clear();
        c.removeClick();
        c.Tins = QStringLiteral("123");
        c.sellerForAllClick();
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(QStringLiteral("ردیفی انتخاب نشده است")),
                                                MessageAnswers::asShown(QStringLiteral("شماره اقتصادی فروشنده را وارد کنید"))}));
        EXPECT_EQ(c.focused, QStringLiteral("Tins"));
    }
    // A row without the buyer's postal code refuses the send and is shown.
    sql("UPDATE tmp_tax_invoiceheader SET bpc = '12' WHERE id_factor = 3");
    // Sets every row to the first type, which requires the postal code. The edit above had made
    // one of them second-type.
    sql("UPDATE tmp_tax_invoiceheader SET inty = 1");
    {
        MessageAnswers answers({1});
        c.sendClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       QStringLiteral(" اطلاعات خریدار را وارد کنید. برای صورت حساب نوع اول کد پستی حقیقی اجباری می باشد"))});
        // The current row was invoice 2. The refused send moves it to the faulty invoice and puts
        // the focus on the field to fill in.
        EXPECT_EQ(c.rows.record(c.row).value(1).toInt(), 3);
        EXPECT_EQ(c.focused, QStringLiteral("Bpc"));
    }
    // One bad row holds back the whole send: the three good invoices were not queued either.
    EXPECT_EQ(text("SELECT count(*) FROM tax_invoiceheader"), QStringLiteral("0"));
}
