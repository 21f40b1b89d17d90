// Commands other programs send the main window over its local socket ("Fact@123"), answered "1"
// or "0" once the form they open has closed.
#include "RibbonFixture.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"

#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/ui/ModalHook.h"
#include "core/ui/frm_lock.h"
#include "parties/Form2.h"
#include "platform/CommandSocket.h"
#include "purchases/invoice/kharid_f.h"
#include "sales/fast/factor_fast.h"
#include "sales/invoice/factor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStringEncoder>
#include <memory>

using namespace kdtest;

namespace {

// A client of the program's command socket: connects, sends the bytes, and gives the reply
// read while the program's loop runs (empty when none came).
class Client {
public:
    Client()
    {
        socket.connectToServer(TFmain::commandSocketName);
        connected = socket.waitForConnected(3000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    QByteArray reply()
    {
        if (socket.bytesAvailable() == 0 && socket.state() == QLocalSocket::ConnectedState) {
            QSignalSpy spy(&socket, &QLocalSocket::readyRead);
            spy.wait(10000);
        }
        return socket.readAll();
    }
    QLocalSocket socket;
    bool connected = false;
};

QByteArray command(const QByteArray &text)
{
    Client c;
    EXPECT_TRUE(c.connected);
    c.send(text + '\0');
    return c.reply();
}

class CommandsTest : public RibbonTest {
protected:
    void SetUp() override
    {
        TFmain::commandSocketName = QStringLiteral("kd-test-commands-%1").arg(QCoreApplication::applicationPid());
        RibbonTest::SetUp();
        if (HasFatalFailure())
            return;
        session().InstallationMode = 1;
        ASSERT_TRUE(Fmain->commandSocket);
        for (int code : {123, 5, 9})
            ASSERT_TRUE(add(Person{.code = code, .name = QString("شخص %1").arg(code)}));
    }
    void TearDown() override { clearModalHook(); }

    // Every form shown modally, as a user would see it, then closed with `result`.
    struct Seen {
        QString form, person;
        int caller = -1;
        int openFast = 0;
        qint64 replyBytesMeanwhile = -1;
    };
    void watchModals(QList<Seen> &seen, Client *client = nullptr, int result = QDialog::Accepted,
                     std::function<void(QDialog &)> act = {})
    {
        setModalHook([&seen, client, result, act](QDialog &d) {
            d.show();
            QCoreApplication::processEvents();
            Seen s{d.objectName(), {}};
            QObject *c = FormRegistry::controllerOf(&d);
            if (auto *f = qobject_cast<Tfactor *>(c))
                s.person = f->cod_n, s.caller = f->FactorCallerCode;
            if (auto *f = qobject_cast<Tfactor_fast *>(c))
                s.person = f->cod_n, s.caller = f->show_test;
            if (auto *f = qobject_cast<Tkharid_f *>(c))
                s.person = f->cod_n, s.caller = f->show_test;
            if (auto *f = qobject_cast<TForm2 *>(c))
                s.person = f->des + "|" + f->tel;
            s.openFast = Fmain->CntOpenFact;
            if (client) {
                QCoreApplication::processEvents();
                s.replyBytesMeanwhile = client->socket.bytesAvailable();
            }
            if (act)
                act(d);
            seen << s;
            d.hide();
            return result;
        });
    }
};

}

TEST_F(CommandsTest, SalesAndPurchaseInvoices)
{
    QList<Seen> seen;
    // The classic invoice for buyer 123; the reply comes only once it has closed.
    {
        Client client;
        ASSERT_TRUE(client.connected);
        watchModals(seen, &client);
        client.send(QByteArray("Fact@123") + '\0');
        EXPECT_EQ(client.reply(), "1");
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].form, "factor");
        EXPECT_EQ(seen[0].person, "123");
        EXPECT_EQ(seen[0].caller, 101);
        EXPECT_EQ(seen[0].replyBytesMeanwhile, 0);
        EXPECT_FALSE(factor);
    }
    watchModals(seen);
    // Setting 484 "1": the fast invoice, counted open while it shows.
    seen.clear();
    TSettings::SaveSettings(484, "1", "فاکتور سريع");
    const int before = Fmain->CntOpenFact;
    EXPECT_EQ(command("Fact@123"), "1");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].form, "factor_fast");
    EXPECT_EQ(seen[0].person, "123");
    EXPECT_EQ(seen[0].caller, 101);
    EXPECT_EQ(seen[0].openFast, before + 1);
    EXPECT_FALSE(factor_fast);
    TSettings::SaveSettings(484, "0", "فاکتور سريع");

    // An invoice already open: a new invoice on it for the buyer, no second form.
    seen.clear();
    const FormRegistry::Entry *entry = FormRegistry::byClass("Tfactor");
    QWidget *open = FormRegistry::createView(*entry, true);
    FormRegistry::prepare(*entry, *open, {{"caller", "1"}});
    open->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(command("Fact@5"), "1");
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_TRUE(factor);
    EXPECT_EQ(factor->cod_n, "5");
    FormRegistry::release(*entry, open);

    // The purchase command, anywhere in the text, opens the purchase invoice and replies 0.
    for (const QByteArray &text : {QByteArray("kharid@5"), QByteArray("x@kharid")}) {
        seen.clear();
        // "kharid" is no person: the purchase invoice says so in its own words.
        MessageAnswers answers(text == "kharid@5" ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(command(text), "0") << text.constData();
        ASSERT_EQ(seen.size(), 1) << text.constData();
        EXPECT_EQ(seen[0].form, "kharid_f");
        EXPECT_EQ(seen[0].caller, 0);
        EXPECT_EQ(seen[0].person, text == "kharid@5" ? "5" : "");
        EXPECT_EQ(answers.remaining(), 0);
    }
    // Outside the general installation the purchase command does nothing.
    seen.clear();
    session().InstallationMode = 4;
    EXPECT_EQ(command("kharid@5"), "0");
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(CommandsTest, NewCustomerByPhoneThenASale)
{
    QList<Seen> seen;
    struct Case {
        int mode;
        QByteArray phone;
        QString shown;
        QStringList forms;   // the person form, then the sale it starts
    };
    const Case cases[] = {
        {1, "09121234567", "موبایل|09121234567", {"Form2", "factor"}},
        {1, "02188776655", "تلفن|02188776655", {"Form2", "factor"}},
        {4, "09121234567", "موبایل|09121234567", {"Form2"}},
    };
    for (const Case &c : cases) {
        seen.clear();
        session().InstallationMode = c.mode;
        grantAll();
        relogin();
        // The user saves with "ذخيره / جديد  F3".
        watchModals(seen, nullptr, QDialog::Accepted, [](QDialog &d) {
            if (auto *f = qobject_cast<TForm2 *>(FormRegistry::controllerOf(&d)))
                f->newx = true;
        });
        EXPECT_EQ(command("Cust@" + c.phone), "1") << c.phone.constData();
        QStringList forms;
        for (const Seen &s : seen)
            forms << s.form;
        EXPECT_EQ(forms, c.forms) << c.mode;
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen[0].person, c.shown);
    }
}

TEST_F(CommandsTest, RefusedTextsBeforeLoginAndUnderTheLock)
{
    QList<Seen> seen;
    watchModals(seen);
    for (const QByteArray &text : {QByteArray("fact@1"), QByteArray("Fact"), QByteArray(""), QByteArray("نامعلوم@1"),
                                   QByteArray("show_Havaleh@5")})
        EXPECT_EQ(command(text), "0") << text.constData();
    // Over-long: refused whether or not it ends.
    EXPECT_EQ(command(QByteArray(2000, 'F')), "0");
    {
        Client c;
        c.send("Fact@" + QByteArray(1500, '1'));
        EXPECT_EQ(c.reply(), "0");
    }
    EXPECT_TRUE(seen.isEmpty());

    // Nobody logged in, and the screen lock: nothing opens.
    const int user = CurrentUserCode;
    CurrentUserCode = 0;
    EXPECT_EQ(command("Fact@123"), "0");
    CurrentUserCode = user;
    auto lock = std::make_unique<Tfrm_lock>();
    lock->show();
    QCoreApplication::processEvents();
    frm_lock = lock.get();
    EXPECT_EQ(command("Fact@123"), "0");
    frm_lock = nullptr;
    lock.reset();
    EXPECT_TRUE(seen.isEmpty());

    // windows-1256 text from an older sender is read too.
    QStringEncoder arabic("windows-1256");
    ASSERT_TRUE(arabic.isValid());
    EXPECT_EQ(TCommandSocket::decode(arabic.encode(QString("Cust@شماره"))), "Cust@شماره");
    EXPECT_EQ(TCommandSocket::decode(QString("Cust@شماره").toUtf8()), "Cust@شماره");
}

TEST_F(CommandsTest, TwoClientsAtOnceAndTheSocketsOwner)
{
    QList<Seen> seen;
    Client first;
    ASSERT_TRUE(first.connected);
    QByteArray secondReply;
    // While the first client's invoice is shown, a second client's command is answered.
    watchModals(seen, &first, QDialog::Accepted, [&](QDialog &) {
        Client second;
        second.send(QByteArray("Fact") + '\0');
        secondReply = second.reply();
    });
    first.send(QByteArray("Fact@9") + '\0');
    EXPECT_EQ(first.reply(), "1");
    EXPECT_EQ(secondReply, "0");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].person, "9");

    // Open to this user only.
    const QFileInfo file(Fmain->commandSocket->fullName());
    ASSERT_TRUE(file.exists());
    EXPECT_FALSE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    // A running copy keeps its socket; one left behind by an ended copy is replaced.
    TCommandSocket again(TFmain::commandSocketName, [](const QString &) { return 1; });
    EXPECT_FALSE(again.start());
    const QString staleName = TFmain::commandSocketName + "-stale";
    QString path;
    {
        TCommandSocket ended(staleName, [](const QString &) { return 1; });
        ASSERT_TRUE(ended.start());
        path = ended.fullName();
        // A copy that was killed leaves its file behind: kept aside while this one closes.
        QFile::rename(path, path + ".keep");
    }
    ASSERT_TRUE(QFile::rename(path + ".keep", path));
    TCommandSocket next(staleName, [](const QString &text) { return text == "x@1" ? 1 : 0; });
    ASSERT_TRUE(next.start());
    Client c;
    c.socket.abort();
    c.socket.connectToServer(staleName);
    ASSERT_TRUE(c.socket.waitForConnected(3000));
    c.send(QByteArray("x@1") + '\0');
    EXPECT_EQ(c.reply(), "1");
}

TEST_F(CommandsTest, ShownDocumentsOfAPerson)
{
    QList<Seen> seen;
    watchModals(seen);
    MessageAnswers answers;
    // No invoice of buyer 9: the invoice opens with an empty number, without waiting.
    EXPECT_EQ(command("show_Fact@9"), "1");
    ASSERT_TRUE(factor);
    EXPECT_TRUE(factor->OpenFactNo.isEmpty());
    EXPECT_TRUE(seen.isEmpty());
    // A non-number person fails the look-up: 0.
    EXPECT_EQ(command("show_Fact@abc"), "0");
    for (const char *text : {"show_Pishf@9", "show_paygere@9", "sabt_paygere@9"})
        EXPECT_EQ(command(text), "1") << text;
    EXPECT_TRUE(seen.isEmpty());
}
