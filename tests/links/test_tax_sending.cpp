// Sending the working list through the real sender (the built executable on 127.0.0.1) to the
// stood-in tax authority: what each outcome leaves in the queue, the list and the invoices; the
// request's form; refusals of the sender; every entry reported once, also across kill -9.
#include "SenderFixture.h"
#include "core/db/TextLog.h"
#include "links/moadian/TaxCollection.h"
#include "support/HttpPeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <thread>

using namespace kdtest;

namespace {

// Tests here share one rhythm: store invoices, collect them into the working list, call send() or
// check(), then compare state() of an invoice with one expected string.
class TaxSendingTest : public SenderTest {
protected:
    // ASSERT_TRUE returns from this helper alone, so a failed collection marks the test as failed
    // while the caller carries on with its next line.
    void collectAll()
    {
        QString error;
        ASSERT_TRUE(TaxCollection::collectAll(mainConnection(), &error)) << error.toStdString();
    }
    // Per invoice: its entries (status, subject, whether a tax id and a sent time are there), its
    // state columns, and its working row (status, whether queued).
    QString state(int n)
    {
        // Read "1 1 true true / 1 0 0 / gone" as one entry with status 1 and subject 1, a tax id
        // of the expected form and a sent time, then the three state columns, then no working row.
        // concat_ws skips nulls, so an invoice without entries loses the whole first part, as in
        // "0 0 0 / 2 false". A null working status is shown as -1, which keeps it apart from a
        // real 0.
        return text("SELECT concat_ws(' / ', "
                    " (SELECT string_agg(concat_ws(' ', status, ins, (taxid ~ '^A1B2C3[0-9]{10}$')::text, (sendedtime <> '')::text), ',' ORDER BY id) "
                    "    FROM tax_invoiceheader WHERE id_factor = f.numfact), "
                    " concat_ws(' ', f.statemoadian, f.inproccessingmoadian, f.stateupdatedmoadian), "
                    " COALESCE((SELECT concat_ws(' ', COALESCE(status, -1), (idsended IS NOT NULL)::text) FROM tmp_tax_invoiceheader "
                    "    WHERE id_factor = f.numfact), 'gone')) FROM fact f WHERE f.numfact = ?",
                    {n});
    }
    // An empty string means nothing was told. Otherwise each notice is its kind as a number, a
    // colon and its text, so kind, wording and order are compared together.
    QString texts(const QList<Notice> &told)
    {
        QStringList t;
        for (const Notice &n : told)
            t << QString::number(int(n.kind)) + QLatin1Char(':') + n.text;
        return t.join(QStringLiteral(" | "));
    }
};

const QJsonArray kErrors = QJsonDocument::fromJson(R"([{"code":"E12","message":"شناسه کالا معتبر نیست"}])").array();

}

TEST_F(TaxSendingTest, EachOutcomeReconciled)
{
    for (int n = 1; n <= 3; ++n)
        store({.numfact = n, .lines = {{.gey = "1000"}}});
    // Outcomes are set per invoice number before the send. Invoice 1 gets none, and the table
    // below expects it accepted.
    authority_->outcomeFor(2, TaxAuthorityStandIn::Outcome::Refuse, kErrors);
    authority_->outcomeFor(3, TaxAuthorityStandIn::Outcome::Pending);
    collectAll();
    // A refused and a pending invoice are not told as notices. They show up in the working list
    // and the state columns instead.
    EXPECT_EQ(texts(send()), QString());

    struct Case { int invoice; const char *expected; };
    // An accepted invoice keeps its entry and leaves the working list. A refused one loses its
    // entry and stays listed with status 2 and no link to the queue, so it can be sent again. A
    // pending one keeps both the entry and the linked row at status 3, with the processing column
    // at 1.
    const Case afterSend[] = {
        {1, "1 1 true true / 1 0 0 / gone"},
        {2, "0 0 0 / 2 false"},
        {3, "3 1 true true / 1 1 0 / 3 true"},
    };
    for (const Case &c : afterSend)
        EXPECT_EQ(state(c.invoice), QString::fromUtf8(c.expected)) << c.invoice;
    // The refused row keeps its errors, as the error list shows them.
    QList<QPair<QString, QString>> errors;
    // errorsOf parses the stored errordetail into pairs of code and message, and returns false
    // when it fails.
    ASSERT_TRUE(TaxSending::errorsOf(text("SELECT errordetail FROM tmp_tax_invoiceheader WHERE id_factor = 2"), &errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, QStringLiteral("E12"));
    EXPECT_EQ(errors[0].second, QStringLiteral("شناسه کالا معتبر نیست"));

    // The authority decides the pending one; the check reads it.
    authority_->outcomeFor(3, TaxAuthorityStandIn::Outcome::Accept);
    EXPECT_EQ(texts(check()), QString());
    EXPECT_EQ(state(3), QStringLiteral("1 1 true true / 1 0 0 / gone"));
    // The refused row sent again, now accepted.
    authority_->outcomeFor(2, TaxAuthorityStandIn::Outcome::Accept);
    // By now the rows of invoices 1 and 3 are gone, so this send has only the refused row left to
    // queue, under a new entry.
    EXPECT_EQ(texts(send()), QString());
    EXPECT_EQ(state(2), QStringLiteral("1 1 true true / 1 0 0 / gone"));
    EXPECT_EQ(authority_->badSignatures(), 0);
    // One acceptance for each path: invoice 1 on the first send, invoice 3 through the check,
    // invoice 2 on the second send.
    EXPECT_EQ(authority_->accepted().size(), 3);
}

TEST_F(TaxSendingTest, ASenderDownOrRefusingLeavesNoEntry)
{
    store({.numfact = 1, .lines = {{.gey = "1000"}}});
    collectAll();
    // The stop comes after the collection, so the working row already exists and the send fails at
    // the connection.
    stopSender();
    const QString told = texts(send());
    // The first notice must match in full. Of the second, just the kind is fixed, and its text is
    // left open.
    EXPECT_TRUE(told.startsWith(QStringLiteral("1:خطا در اتصال به سرویس مودیان کاور دوسم | 2:"))) << told.toStdString();
    // No entry part at all, the invoice columns at zero, and the working row back to a null status
    // (shown as -1) and unlinked, so the same row can be sent later.
    EXPECT_EQ(state(1), QStringLiteral("0 0 0 / -1 false"));

    // A sender with no client for the address refuses before it takes anything: the title, then
    // the message, and the entry goes.
    startSender();
    sql("UPDATE tax_information SET apiaddress = 'https://example.invalid/req/api/'");
    // The row left by the failed send is used again without collecting anew, which also proves
    // that it was still fit to send.
    EXPECT_EQ(texts(send()), QStringLiteral("1:سامانه مودیان | 1:ارتباط مستقیم با سامانه مودیان در این نسخه فراهم نیست؛ هیچ صورت حسابی ارسال نشد"));
    EXPECT_EQ(state(1), QStringLiteral("0 0 0 / -1 false"));
    // Covers both halves of the test: neither the stopped sender nor the refusing one let a
    // submission through to the authority.
    EXPECT_TRUE(authority_->uids().isEmpty());
}

TEST_F(TaxSendingTest, TheRequestNamesTheEntriesAndWaitsTenMinutesEach)
{
    // The peer plays the sender and gives one scripted reply. In that reply success is the string
    // "true", not a JSON boolean, and requestAt must read it as a success.
    HttpPeer peer({HttpReply::json(R"({"success":"true"})")});
    const ServiceOutcome out =
        TaxSending::requestAt(QStringLiteral("127.0.0.1:%1").arg(peer.port()), QStringLiteral("hesab7"), QStringLiteral("send"), {41, 42, 43});
    EXPECT_TRUE(out.ok);
    // finish() hands over what the peer saw. Exactly one request also shows that requestAt did not
    // repeat itself.
    const QList<SeenRequest> seen = peer.finish();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/send");
    // The ids and the company travel as headers, and the target stays a bare "/send". The sender
    // in the next test is strict about both headers, so their form is part of the contract.
    EXPECT_EQ(seen[0].header("id"), "41,42,43");
    EXPECT_EQ(seen[0].header("company"), "hesab7");
    EXPECT_EQ(seen[0].header("Accept"), "application/json");
    EXPECT_EQ(seen[0].header("Accept-Charset"), "UTF-8, *;q=0.8");
    EXPECT_EQ(seen[0].header("User-Agent"), "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/19.0");
    // Three entries at ten minutes each: 3 x 600000 ms = 1800000 ms.
    EXPECT_EQ(TaxSending::timeoutMs(3), 1800000);
    EXPECT_EQ(TaxSending::idHeader({41, 42, 43}), QStringLiteral("41,42,43"));
}

TEST_F(TaxSendingTest, TheSenderRefusesAnythingButItsThreeRequests)
{
    // The first four cases name the real company, so their refusal has to come from the fault each
    // one is named after and not from an unknown company.
    const QByteArray schema = company().toLatin1();
    struct Case { const char *name; QByteArray request; };
    // The two company cases use /test because that request needs no ids, as the last line of the
    // test shows. A missing id therefore cannot be what gets them refused.
    const Case cases[] = {
        {"a POST", "POST /send HTTP/1.1\r\nid: 1\r\ncompany: " + schema + "\r\nContent-Length: 2\r\n\r\n{}"},
        {"another path", "GET /drop HTTP/1.1\r\nid: 1\r\ncompany: " + schema + "\r\n\r\n"},
        {"ids that are not digits and commas", "GET /send HTTP/1.1\r\nid: 1;DROP TABLE fact\r\ncompany: " + schema + "\r\n\r\n"},
        {"no ids", "GET /check HTTP/1.1\r\ncompany: " + schema + "\r\n\r\n"},
        {"a company that is not one", "GET /test HTTP/1.1\r\ncompany: public\r\n\r\n"},
        {"a company that is not there", "GET /test HTTP/1.1\r\ncompany: hesab987654\r\n\r\n"},
        {"an oversized head", "GET /test HTTP/1.1\r\nx: " + QByteArray(20000, 'a') + "\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A plain socket writes the bytes as they stand, which allows heads that a proper HTTP
        // client would not produce.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port_));
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write(c.request);
        QByteArray reply;
        // waitForReadyRead returns false when the sender closes the connection or stays silent for
        // five seconds, and either one ends the loop. The read after it picks up anything still
        // buffered.
        while (s.waitForReadyRead(5000))
            reply += s.readAll();
        reply += s.readAll();
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 400")) << reply.left(60).toStdString();
        // Adding 4 steps over the blank line that ends the head, leaving the body. A body that is
        // no JSON object gives an empty one, and the checks below then fail.
        const QJsonObject o = QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
        EXPECT_EQ(o.value("success").toString(), QStringLiteral("false"));
        EXPECT_FALSE(o.value("message").toString().isEmpty());
    }
    // After every refusal the same sender must still answer a proper request, and a test request
    // without ids is proper.
    EXPECT_TRUE(TaxSending::requestAt(address(), company(), QStringLiteral("test"), {}).ok) << senderLog().toStdString();
}

TEST_F(TaxSendingTest, EveryEntryIsReportedOnce)
{
    store({.numfact = 1, .lines = {{.gey = "1000"}}});
    store({.numfact = 2, .lines = {{.gey = "1000"}}});
    collectAll();
    // A second workstation collected the same invoices; this one queues first.
    QSqlDatabase other = db_.connect(QStringLiteral("second_station"));
    ASSERT_TRUE(other.open());
    // The second connection needs its own search path and working tables before it can collect,
    // since neither is set up by opening it.
    SqlRun::exec(other, QStringLiteral("SET search_path TO %1, public").arg(company()));
    ASSERT_TRUE(TaxWorkingTables::recreate(other));
    ASSERT_TRUE(TaxCollection::collectAll(other));
    // Queueing through the main connection comes first and must win both invoices. The second
    // station's attempt is then no error: it gets no ids, counts 2 skipped, and its working rows
    // are cleared.
    const TaxSending::Queued mine = TaxSending::queue(mainConnection());
    ASSERT_TRUE(mine.ok) << mine.error.toStdString();
    const TaxSending::Queued theirs = TaxSending::queue(other);
    EXPECT_TRUE(theirs.ok);
    EXPECT_TRUE(theirs.ids.isEmpty());
    EXPECT_EQ(theirs.skipped, 2);
    EXPECT_EQ(SqlRun::scalar(other, QStringLiteral("SELECT count(*) FROM tmp_tax_invoiceheader")).toInt(), 0);

    // The same entries asked for twice at once, then once more (a retry).
    const QString schema = company();
    // Two requests with the same ids overlap, one on this thread and one on the other. Their
    // outcomes are ignored because the authority's count of submissions is what decides.
    std::thread second([&] { TaxSending::requestAt(address(), schema, QStringLiteral("send"), mine.ids); });
    TaxSending::requestAt(address(), schema, QStringLiteral("send"), mine.ids);
    // Joined before the third request, so that one is a true retry after both earlier calls have
    // ended.
    second.join();
    TaxSending::requestAt(address(), schema, QStringLiteral("send"), mine.ids);
    ASSERT_TRUE(TaxSending::reconcile(mainConnection(), mine.ids, false));
    const QStringList uids = authority_->uids();
    // Three requests for two entries ask for six sendings in all, yet the authority may know only
    // two uids, each submitted once.
    ASSERT_EQ(uids.size(), 2);
    for (const QString &uid : uids)
        EXPECT_EQ(authority_->submissions(uid), 1) << uid.toStdString();
    // The invoice numbers run 1001 and 1002, and startinno rests at 1002, so the repeated requests
    // used up no further number.
    EXPECT_EQ(text("SELECT string_agg(status || ' ' || inno, ',' ORDER BY id) FROM tax_invoiceheader"), QStringLiteral("1 1001,1 1002"));
    EXPECT_EQ(text("SELECT startinno FROM tax_information"), QStringLiteral("1002"));
    other.close();
}

TEST_F(TaxSendingTest, KilledAnywhereTheInvoiceIsAcceptedOnce)
{
    // The three moments differ in what the authority knows at the kill: nothing yet, a submission
    // it has not answered, or one already released whose result the sender has still to write
    // down.
    enum class Point { AfterTheTake, WhileTheAuthorityHoldsIt, WhileItsWriteWaitsOnALock };
    const Point points[] = {Point::AfterTheTake, Point::WhileTheAuthorityHoldsIt, Point::WhileItsWriteWaitsOnALock};
    int n = 0;
    for (const Point point : points) {
        SCOPED_TRACE(int(point));
        ++n;
        // Each point works on a fresh invoice, numbered 1 to 3, so the queue holds exactly one new
        // id per round.
        store({.numfact = n, .lines = {{.gey = "1000"}}});
        collectAll();
        const TaxSending::Queued q = TaxSending::queue(mainConnection());
        ASSERT_TRUE(q.ok);
        ASSERT_EQ(q.ids.size(), 1);
        const int id = q.ids.first();
        const QString schema = company();
        // An authority that takes the connection and never reads it: nothing reaches it.
        QTcpServer deaf;
        if (point == Point::AfterTheTake) {
            ASSERT_TRUE(deaf.listen(QHostAddress::LocalHost, 0));
            // The listening socket lets the connection be made, but nothing here reads from it, so
            // the sender gets stuck after taking the entry.
            sql("UPDATE tax_information SET apiaddress = ?", {QStringLiteral("http://127.0.0.1:%1/").arg(deaf.serverPort())});
        } else {
            // Must be set before the request starts, or the authority could answer before the test
            // gets to the kill.
            authority_->holdNext();
        }
        ServiceOutcome called;
        // requestAt blocks until the sender answers or dies, so it runs on its own thread while
        // this one does the killing. The result is read only after the join.
        std::thread call([&] { called = TaxSending::requestAt(address(), schema, QStringLiteral("send"), q.ids); });
        QSqlDatabase locker = db_.connect(QStringLiteral("locker"));
        if (point == Point::AfterTheTake) {
            // Polls for at most 100 x 50 ms = 5 seconds until the entry shows status 3, the mark
            // that the sender has taken it.
            for (int i = 0; i < 100 && text("SELECT status FROM tax_invoiceheader WHERE id = ?", {id}) != QLatin1String("3"); ++i)
                QThread::msleep(50);
        } else {
            ASSERT_TRUE(authority_->waitHeld(20000));
        }
        if (point == Point::WhileItsWriteWaitsOnALock) {
            ASSERT_TRUE(locker.open());
            QSqlQuery lock(locker);
            ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN")));
            // The row lock is taken before the authority is released. The other way round, the
            // sender could store the answer before the lock exists.
            ASSERT_TRUE(lock.exec(QStringLiteral("SELECT 1 FROM %1.tax_invoiceheader WHERE id = %2 FOR UPDATE").arg(schema).arg(id)));
            authority_->release();
            bool waiting = false;
            // Polls for at most 200 x 50 ms = 10 seconds until PostgreSQL reports the sender's
            // session as waiting on a lock, which proves that its write has begun and cannot
            // finish.
            for (int i = 0; i < 200 && !waiting; ++i) {
                // This test's sender only: other tests' senders run against their own databases.
                waiting = text("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'Moadian_KavorDusem' "
                               "AND datname = current_database() AND wait_event_type = 'Lock'") == QLatin1String("1");
                if (!waiting)
                    QThread::msleep(50);
            }
            ASSERT_TRUE(waiting);
            // The kill comes before the rollback, because freeing the row first would let the
            // waiting write go through.
            killSender();
            ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
        } else {
            // Killed while the answer is still held, so the later release finds no sender to
            // receive it.
            killSender();
            authority_->release();
        }
        call.join();
        EXPECT_FALSE(called.ok);
        ASSERT_TRUE(TaxSending::reconcile(mainConnection(), q.ids, false));
        // Reconciling after the lost call must not put a taken entry back to status 0, since the
        // authority may already have it.
        EXPECT_EQ(text("SELECT status FROM tax_invoiceheader WHERE id = ?", {id}).toInt() != 0, true);
        // Undoes the address change of the first point. In the other two rounds it writes the
        // value that is already there.
        sql("UPDATE tax_information SET apiaddress = ?", {authority_->address()});
        locker.close();
        startSender();
        // The same two calls, check and then send, have to recover from each of the three points
        // without telling the user anything.
        EXPECT_EQ(texts(check()), QString());
        EXPECT_EQ(texts(send()), QString());
        EXPECT_EQ(state(n), QStringLiteral("1 1 true true / 1 0 0 / gone"));
        const QString uid = text("SELECT uid FROM tax_invoiceheader WHERE id = ?", {id});
        // The count is kept per uid, so recovery has to go on under the entry's stored uid and
        // must not submit it again.
        EXPECT_EQ(authority_->submissions(uid), 1);
        EXPECT_EQ(authority_->accepted().count(uid), 1);
    }
    // Three rounds, three entries: no recovery added a second entry for its invoice.
    EXPECT_EQ(text("SELECT count(*) FROM tax_invoiceheader"), QStringLiteral("3"));
}

TEST_F(TaxSendingTest, NoSecretInEitherLog)
{
    const QString key = SenderFiles::keyBody(QString::fromLatin1(testFile("privateKey.pem")));
    store({.numfact = 1, .lines = {{.gey = "1000"}}});
    authority_->outcomeFor(1, TaxAuthorityStandIn::Outcome::Pending);
    // Pending, then accepted through a check, then a test: the sender handles all three kinds of
    // request before its log is read.
    collectAll();
    send();
    authority_->outcomeFor(1, TaxAuthorityStandIn::Outcome::Accept);
    check();
    EXPECT_TRUE(TaxSending::requestAt(address(), company(), QStringLiteral("test"), {}).ok);
    const QString log = senderLog();
    // Guards the checks below, since an empty log would hold no secret either.
    EXPECT_TRUE(log.contains(QStringLiteral("send"))) << log.toStdString();
    QFile programLog(textLogPath());
    const QString program = programLog.open(QIODevice::ReadOnly) ? QString::fromUtf8(programLog.readAll()) : QString();
    // Three forms are looked for: the whole key body, its first 16 characters in case a log cuts
    // or wraps it, and 16 characters of the stored value after the four of its "sb1:" mark.
    for (const QString &secret : {key, key.left(16), text("SELECT private_key FROM tax_information").mid(4, 16)}) {
        EXPECT_FALSE(log.contains(secret));
        EXPECT_FALSE(program.contains(secret));
    }
}
