// The preview window driven offscreen: zoom, paging, every export, printing to a file printer,
// a missing printer, and the e-mail export to a loopback SMTP peer.
#include "ReportFixture.h"
#include "reports/ListReport.h"
#include "reports/ReportMail.h"
#include "reports/frmMailReport.h"
#include "reports/frmReportPreview.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"
#include "support/ZipEntries.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace report;
using namespace kdtest;

namespace {

// Fills r with a prepared list in which row i has the amount 1,500,000 × i. The tests rely on the
// page counts this gives: two pages for 40 or 60 rows, at least three for the default 90.
void longList(Report &r, int rows = 90)
{
    ListReport list;
    list.title = "گزارش فروش کالا";
    list.columns = {{"ردیف", "radif", "", 15, HAlign::Center},
                    {"شرح", "name"},
                    {"مبلغ", "mab", "", 40, HAlign::Left, "#,##0", ListColumn::Sum}};
    QVector<QVector<QVariant>> data;
    for (int i = 1; i <= rows; ++i)
        data << QVector<QVariant>{i, QString("کالای %1").arg(i), QVariant::fromValue(Money::fromWhole(1500000) * i)};
    list.setRows({"radif", "name", "mab"}, data);
    list.buildInto(r);
    ASSERT_TRUE(r.prepare());
}

// A file that cannot be opened gives an empty array, so a missing export shows up as a failed
// content check in the caller.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small SMTP server on 127.0.0.1 that takes one conversation and stops (or gives up after 30 s).
// `answer` gives the reply to a command line (without its line end), empty to stay silent.
class SmtpPeer {
public:
    using Answer = std::function<QByteArray(const QByteArray &verb)>;
    // The default answers, which let a whole mail through. In the EHLO reply the hyphen after 250
    // announces a further line and the space marks the last one. The final line end is left out
    // because say adds it.
    static QByteArray accepting(const QByteArray &verb)
    {
        if (verb == "EHLO")
            return "250-peer\r\n250 8BITMIME";
        if (verb == "DATA")
            return "354 go on";
        if (verb == "QUIT")
            return "221 bye";
        return "250 ok";
    }

    explicit SmtpPeer(Answer answer = accepting)
    {
        // The server and its socket are created inside the thread because Qt sockets have to be
        // used in the thread they belong to. The thread is started in the constructor's body, when
        // port_ and transcript_ are already initialised, since it writes to both.
        thread_ = std::thread([this, answer] {
            QTcpServer server;
            // Port 0 lets the system pick a free port, so tests running side by side do not
            // collide. The chosen number goes out through port_.
            server.listen(QHostAddress::LocalHost, 0);
            port_ = server.serverPort();
            if (!server.waitForNewConnection(30000))
                return;
            QTcpSocket *s = server.nextPendingConnection();
            auto say = [s](const QByteArray &line) {
                s->write(line + "\r\n");
                s->waitForBytesWritten(5000);
            };
            say("220 peer ready");
            bool inData = false;
            // The step limit and the 30 s wait end the conversation with a client that never sends
            // QUIT. A client that hangs up ends it through the state check or the failed wait.
            for (int steps = 0; steps < 10000 && s->state() == QAbstractSocket::ConnectedState; ++steps) {
                if (!s->canReadLine() && !s->waitForReadyRead(30000))
                    break;
                // One arrival of data can hold several lines, so all complete ones are handled
                // before waiting again. An incomplete line stays in the socket's buffer until its
                // end arrives.
                while (s->canReadLine()) {
                    const QByteArray line = s->readLine();
                    transcript_ += line;
                    // Inside the message, lines are recorded but not answered, otherwise a body
                    // line that begins like a command would get a reply. A line with a single dot
                    // ends the message and brings the peer back to commands.
                    if (inData) {
                        if (line == ".\r\n") {
                            inData = false;
                            say("250 queued");
                        }
                        continue;
                    }
                    const QByteArray verb = line.left(4).toUpper();
                    const QByteArray reply = answer(verb);
                    if (reply.isEmpty())
                        continue;
                    // The reply decides, not the command: if an answer function refuses DATA with
                    // another code, the peer keeps reading commands.
                    inData = reply.startsWith("354");
                    say(reply);
                    if (verb == "QUIT") {
                        s->disconnectFromHost();
                        return;
                    }
                }
            }
        });
        // Zero means the thread is not listening yet. Waiting here makes port() valid as soon as
        // the constructor returns; port_ is atomic because one thread writes it while the other
        // reads it.
        while (port_ == 0)
            std::this_thread::yield();
    }
    // The thread uses the members, so it has to end before they are destroyed. This blocks until
    // the client has finished or one of the waits runs out.
    ~SmtpPeer() { thread_.join(); }
    int port() const { return port_; }
    // Joining first means the text is complete and no longer being written, so it needs no lock.
    // An empty thread is put in place afterwards because the destructor joins again, and joining a
    // thread twice throws. Call it only once the client is done, or it waits.
    QByteArray transcript() { thread_.join(); thread_ = std::thread([] {}); return transcript_; }

private:
    std::thread thread_;
    std::atomic<int> port_{0};
    QByteArray transcript_;
};

}

TEST(ReportPreview, ZoomAndPaging)
{
    Report r;
    longList(r);
    TfrmReportPreview preview(r);
    preview.resize(1000, 800);
    preview.show();
    const int pages = preview.pageCount();
    ASSERT_GE(pages, 3);
    // The label counts from 1 while page() counts from 0, so page() is 1 on the second page.
    EXPECT_EQ(preview.pageLabel->text(), QString("صفحه 1 از %1").arg(pages));
    EXPECT_FALSE(preview.actPrior->isEnabled());
    preview.actNext->trigger();
    EXPECT_EQ(preview.page(), 1);
    preview.actLast->trigger();
    EXPECT_EQ(preview.pageLabel->text(), QString("صفحه %1 از %1").arg(pages));
    EXPECT_FALSE(preview.actNext->isEnabled());
    preview.actFirst->trigger();
    EXPECT_EQ(preview.page(), 0);
    const QSize at100 = preview.scroll->widget()->size();
    preview.actZoomIn->trigger();
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    EXPECT_GT(preview.scroll->widget()->width(), at100.width());
    preview.zoomBox->setCurrentIndex(preview.zoomBox->findData(50));
    // Setting the index from code does not emit activated, which QComboBox sends only for a user's
    // choice, so the signal is sent by hand.
    emit preview.zoomBox->activated(preview.zoomBox->currentIndex());
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.5);
    emit preview.zoomBox->activated(preview.zoomBox->findData(-1));   // page width
    EXPECT_NEAR(preview.scroll->widget()->width() - 24, preview.scroll->viewport()->width() - 30, 3);
    preview.setZoom(1.0);
    preview.grab().save(artifact("preview_window.png"));
}

TEST(ReportPreview, ExportsEveryFormat)
{
    Report r;
    longList(r, 40);
    const int pages = r.prepared().pageCount();
    ASSERT_EQ(pages, 2);
    TfrmReportPreview preview(r);
    QTemporaryDir dir;
    QString asked;
    // Stands in for the file dialog. The path has no suffix, "out_pdf" for example, and the checks
    // below look for "out_pdf.pdf": adding the suffix, and the page number for images, is the
    // exporter's part.
    preview.askFileName = [&](const ExportFormat &f) { return asked = dir.filePath("out_" + f.key); };
    QStringList keys;
    // The actions are triggered in menu order, so the comparison of keys below checks the order of
    // the formats as well as their presence.
    for (QAction *a : preview.exportMenu->actions()) {
        keys << a->data().toString();
        a->trigger();
    }
    EXPECT_EQ(keys, (QStringList{"pdf", "png", "jpeg", "bmp", "tiff", "gif", "csv", "txt", "html", "rtf", "xml", "ods", "odt", "xls"}));
    const QString title = "گزارش فروش کالا";
    EXPECT_TRUE(pdfText(dir.filePath("out_pdf.pdf")).contains(title));
    for (const char *image : {"png", "jpeg", "bmp", "gif"}) {
        SCOPED_TRACE(image);
        // Key and suffix can differ: page 1 of "jpeg" is out_jpeg_1.jpg. In the same way "tiff"
        // ends in tif and "xls" in xlsx further down.
        const QString suffix = image == QByteArray("jpeg") ? "jpg" : image;
        for (int i = 1; i <= pages; ++i) {
            const QImage img(dir.filePath(QString("out_%1_%2.%3").arg(image).arg(i).arg(suffix)));
            // A4 at 150 dpi: 210 / 25.4 × 150 = 1240.2 and 297 / 25.4 × 150 = 1753.9, rounded to
            // 1240 × 1754 pixels.
            EXPECT_EQ(img.size(), QSize(qRound(210 / 25.4 * 150), qRound(297 / 25.4 * 150)));
        }
    }
    // GIF pixels decode back to the page (black ink on white, within the palette's steps).
    const QImage gif(dir.filePath("out_gif_1.gif"));
    EXPECT_EQ(gif.pixelColor(5, 5), QColor(Qt::white));
    const QByteArray tiff = readFile(dir.filePath("out_tiff_1.tif"));
    // The signature of a little-endian TIFF. The length 4 is given because the last byte is zero
    // and would be lost from a plain C string. The size check below asks for more than 1240 × 1754
    // × 3 = 6,524,880 bytes, the page's pixels at three bytes each.
    EXPECT_TRUE(tiff.startsWith(QByteArray("II*\0", 4)));
    EXPECT_GT(tiff.size(), 1240 * 1754 * 3);
    const QString csv = QString::fromUtf8(readFile(dir.filePath("out_csv.csv")));
    EXPECT_TRUE(csv.contains(title));
    EXPECT_TRUE(csv.contains("ردیف;شرح;مبلغ"));
    EXPECT_TRUE(csv.contains("1;کالای 1;1,500,000"));
    // The last of the 40 rows: 40 × 1,500,000 = 60,000,000. Fields are separated by tabs here and
    // by semicolons in the CSV file.
    EXPECT_TRUE(QString::fromUtf8(readFile(dir.filePath("out_txt.txt"))).contains("40\tکالای 40\t60,000,000"));
    const QString html = QString::fromUtf8(readFile(dir.filePath("out_html.html")));
    EXPECT_TRUE(html.contains("dir=\"rtl\""));
    EXPECT_TRUE(html.contains("<td>" + title + "</td>"));
    const QByteArray rtf = readFile(dir.filePath("out_rtf.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\page"));
    QXmlStreamReader xml(readFile(dir.filePath("out_xml.xml")));
    int xmlPages = 0;
    // Reading on to the end matters for hasError: a document broken after its last page would
    // otherwise go unnoticed.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("page"))
            ++xmlPages;
    EXPECT_FALSE(xml.hasError());
    EXPECT_EQ(xmlPages, pages);
    EXPECT_EQ(zipEntry(dir.filePath("out_ods.ods"), "mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    EXPECT_TRUE(QString::fromUtf8(zipEntry(dir.filePath("out_ods.ods"), "content.xml")).contains("<text:p>کالای 17</text:p>"));
    EXPECT_EQ(zipEntry(dir.filePath("out_odt.odt"), "mimetype"), "application/vnd.oasis.opendocument.text");
    EXPECT_TRUE(QString::fromUtf8(zipEntry(dir.filePath("out_odt.odt"), "content.xml")).contains(title));
    const QString sheet = QString::fromUtf8(zipEntry(dir.filePath("out_xls.xlsx"), "xl/sharedStrings.xml"));
    EXPECT_TRUE(sheet.contains(title));
    const QString sheet1 = QString::fromUtf8(zipEntry(dir.filePath("out_xls.xlsx"), "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet1.contains("rightToLeft=\"1\""));
    // Read back: the amount "60,000,000" and the row number 40 are numbers (no t="s"), shown
    // grouped; the goods name stays text.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)([0-9]+)\"([^>]*)><v>([^<]*)</v></c>"));
    // Collects the cells by the row number in their reference, so that A41 and C41 land under
    // "41". A shared string becomes "text", anything else "#" and its raw value. The columns are
    // not kept, so the search below does not depend on their order.
    QMap<QString, QStringList> rows;
    for (auto it = cell.globalMatch(sheet1); it.hasNext();) {
        const auto m = it.next();
        rows[m.captured(2)] << (m.captured(3).contains("t=\"s\"") ? QStringLiteral("text") : QStringLiteral("#") + m.captured(4));
    }
    bool found = false;
    for (const QStringList &row : rows)
        found = found || (row.contains("#40") && row.contains("#60000000") && row.contains("text"));
    EXPECT_TRUE(found) << "no row with the number 40, the amount 60000000 and a text";
    // The shared strings hold the sheet's texts. The grouped amount among them would mean it had
    // been stored as text, not as a number with a format.
    EXPECT_FALSE(sheet.contains("60,000,000"));
    EXPECT_TRUE(QString::fromUtf8(zipEntry(dir.filePath("out_xls.xlsx"), "xl/styles.xml")).contains("#,##0"));
    // A file that cannot be written tells the user.
    MessageAnswers answers({1});
    EXPECT_FALSE(preview.exportTo("csv", "/nonexistent-folder/x.csv"));
    EXPECT_TRUE(answers.texts().value(0).contains("/nonexistent-folder/x.csv"));
}

TEST(ReportPreview, PrintsToAFilePrinterThroughThePrinterDialog)
{
    Report r;
    longList(r);
    const QString pdf = artifact("printed.pdf");
    // A file left by an earlier run would satisfy the checks below even if nothing were printed.
    QFile::remove(pdf);
    TfrmReportPreview preview(r);
    // Turns the print dialog's own printer into a PDF writer, so no real printer is needed.
    // Another dialog is rejected, after which the missing file fails the test.
    ModalAnswers modal([&](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    preview.actPrint->trigger();
    EXPECT_EQ(modal.shown.size(), 1);
    const QString info = runTool("pdfinfo", {pdf});
    // The word boundary keeps a count of 3 from matching a document of 30 pages.
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\b").arg(r.prepared().pageCount())))) << info.toStdString();
    // A4 in points is 595.28 x 841.89. The second form accepts a printer that rounds it to whole
    // points.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595\\.\\d* x 841\\.\\d*|Page size:\\s+595 x 842"))) << info.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QRegularExpression("صفحه\\s*2\\s*از")));
}

// Ctrl+P prints by the key's place: under a Persian layout the key of P types "ح" (scan code
// 33) on whichever part of the window has the focus; the key of O ("خ", 32) prints nothing; a
// Latin layout's Ctrl+P prints once, through the ordinary shortcut.
TEST(ReportPreview, CtrlPPrintsByTheKeysPlace)
{
    Report r;
    longList(r);
    TfrmReportPreview preview(r);
    preview.resize(1000, 800);
    preview.show();
    activate(preview);
    struct Case {
        const char *name;
        int key;
        quint32 scanCode;
        bool latin;
        int dialogs;
    } cases[] = {
        {"Persian layout", 0x062D, 33, false, 1},
        {"another key's place", 0x062E, 32, false, 0},
        {"Latin layout", Qt::Key_P, 33, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that shown counts the dialogs of that case alone. Rejecting
        // the dialog ends the print before any output.
        ModalAnswers modal([](QDialog &) { return int(QDialog::Rejected); });
        preview.zoomBox->setFocus();
        if (c.latin) {
            QTest::keyClick(preview.zoomBox, Qt::Key(c.key), Qt::ControlModifier);
        } else {
            // Sent straight to the widget, the event does not pass through Qt's shortcut handling,
            // and it carries the scan code the case is about. The Latin case uses keyClick because
            // it has to reach the ordinary shortcut; its count of 1 also shows that the two routes
            // do not both fire.
            QKeyEvent down(QEvent::KeyPress, c.key, Qt::ControlModifier, c.scanCode, 0, 0, QString(QChar(c.key)));
            QApplication::sendEvent(preview.zoomBox, &down);
        }
        EXPECT_EQ(modal.shown.size(), c.dialogs);
    }
}

TEST(ReportPreview, UnknownPrinterTellsAndPrintsNothing)
{
    Report r;
    longList(r, 3);
    // One answer for each of the two messages expected below.
    MessageAnswers answers({1, 1});
    EXPECT_EQ(r.print(false, "NoSuchPrinter-17").status, PrintOutcome::Refused);
    // The first call names its printer; this one gives no name, so the printer stored in the
    // template's page settings is used.
    r.templ().page.printer = "StoredButGone";
    EXPECT_EQ(r.print(false).status, PrintOutcome::Refused);
    EXPECT_EQ(answers.texts(), (QStringList{"کاربر گرامي چاپگر \"NoSuchPrinter-17\" يافت نشد", "کاربر گرامي چاپگر \"StoredButGone\" يافت نشد"}));
}

TEST(ReportPreview, ShowPreviewPreparesAndShowsTheWindow)
{
    Report r;
    longList(r, 60);
    // longList has already prepared the report with the old title. The new one can appear in the
    // window only if showPreview prepares the report again.
    r.setText("Title", "عنوان تازه");
    QString shownText;
    int pages = 0;
    ModalAnswers modal([&](QDialog &d) {
        auto *p = qobject_cast<TfrmReportPreview *>(&d);
        // Another kind of window gives -1 pages, which fails the check below without touching a
        // null pointer.
        pages = p ? p->pageCount() : -1;
        shownText = p ? p->pageText() : QString();
        return int(QDialog::Accepted);
    });
    r.showPreview();
    EXPECT_EQ(modal.shown, QStringList{"frmReportPreview"});
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(shownText, "صفحه 1 از 2");
    EXPECT_EQ(textsNamed(r.prepared(), 0, "Title"), QStringList{"عنوان تازه"});
}

TEST(ReportPreview, MailsTheReportOverSmtp)
{
    Report r;
    longList(r, 5);
    SmtpPeer peer;
    TfrmReportPreview preview(r);
    ModalAnswers modal([&](QDialog &d) {
        auto *m = qobject_cast<TfrmMailReport *>(&d);
        if (!m)
            return int(QDialog::Rejected);
        // The form's default port is checked before it is replaced by the port the peer was given.
        EXPECT_EQ(m->Port_EDT->value(), 25);
        m->Server_EDT->setText("127.0.0.1");
        m->Port_EDT->setValue(peer.port());
        m->From_EDT->setText("shop@example.ir");
        m->To_EDT->setText("a@example.ir; b@example.ir");
        m->accept();
        // Hands back what the form decided in accept(), so a form that refused its input would not
        // count as accepted.
        return m->result();
    });
    MessageAnswers answers({1});
    preview.actMail->trigger();
    EXPECT_EQ(answers.texts(), QStringList{"ايميل با موفقيت ارسال شد"});
    // Taken after the send has returned, because transcript() waits for the peer's thread to end.
    const QByteArray t = peer.transcript();
    EXPECT_TRUE(t.contains("MAIL FROM:<shop@example.ir>"));
    EXPECT_TRUE(t.contains("RCPT TO:<a@example.ir>"));
    EXPECT_TRUE(t.contains("RCPT TO:<b@example.ir>"));
    EXPECT_TRUE(t.contains("Content-Type: application/pdf"));
    // A header holds ASCII only, so the Persian title travels as an encoded word: charset, B for
    // base64, then the UTF-8 bytes.
    EXPECT_TRUE(t.contains("Subject: =?UTF-8?B?" + QString("گزارش فروش کالا").toUtf8().toBase64()));
}

// A server that stops answering or refuses a receiver: the send fails with the reason and
// sends no message.
TEST(ReportPreview, MailFailsOnASilentOrRefusingServer)
{
    struct Case {
        const char *name;
        SmtpPeer::Answer answer;
        const char *reason;
    } cases[] = {
        {"silent after the greeting", [](const QByteArray &) { return QByteArray(); }, "no answer within 1 seconds"},
        {"refuses a receiver",
         [](const QByteArray &verb) { return verb == "RCPT" ? QByteArray("550 no such user") : SmtpPeer::accepting(verb); },
         "550 no such user"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeer peer(c.answer);
        MailSettings m;
        m.server = "127.0.0.1";
        m.port = peer.port();
        m.from = "shop@example.ir";
        m.to = {"a@example.ir"};
        // Keeps the silent case short, and is the "1 seconds" of its expected reason.
        m.timeoutMs = 1000;
        QString error;
        EXPECT_FALSE(sendMail(m, "%PDF-1.4", "r.pdf", &error));
        EXPECT_EQ(error, QString::fromUtf8(c.reason));
        // The peer records each line it receives, answered or not, so a DATA here would mean that
        // the client went on after the failure.
        EXPECT_FALSE(peer.transcript().contains("DATA"));
    }
}
