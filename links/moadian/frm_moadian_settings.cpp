/*
 * Shows and saves the settings row of the e-invoice sender, and on the database computer also runs
 * the sender service those settings point to. Showing the form loads the row from tax_information
 * and, on that computer, the address from the sender's own settings file. Saving checks the
 * fields, seals a newly typed private key, writes the row, brings the service up where it is local
 * and ends with a test request. The key and certificate files are copied apart from this, as soon
 * as they are chosen. The constructor must have set the folders and the computer's role first,
 * since every later step branches on them.
 */
#include "links/moadian/frm_moadian_settings.h"
#include "core/db/Globals.h"
#include "core/db/IniDetails.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/values/Wait.h"
#include "links/moadian/SenderAutostart.h"
#include "links/moadian/TaxSending.h"
#include "links/moadian/sender/SealedSecrets.h"
#include "links/moadian/sender/SenderFiles.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QThread>

namespace {

const QString kKeyFile = QStringLiteral("privateKey.pem");
const QString kCertificateFile = QStringLiteral("certificate.cer");

// Up to `ms` for the service to reach `wanted` (false when it did not).
bool waitFor(const Services::Unit &unit, bool running, int ms)
{
    // Each sleep is capped at 100 ms, so a slice of 500 still sleeps 100 and the service state is
    // polled again soon after it changes.
    return Wait::until([&] { return (Services::state(unit) == Services::Running) == running; },
                       [](int slice) {
                           QThread::msleep(std::min(slice, 100));
                           return false;
                       },
                       ms)
           == Wait::Result::Done;
}

}

Tfrm_moadian_settings::Tfrm_moadian_settings(QObject *parent) : TDocumentController(parent)
{
    base = BaseDir.isEmpty() ? baseDirectory() : BaseDir;
    // Chosen files are copied to the process's current directory as it is now; a later change of
    // that directory does not move the target.
    workingFolder = QDir::currentPath() + QLatin1Char('/');
    onDatabaseComputer = IniDetails::rolesFor(IniDetails::load()).isServerDb;
}

void Tfrm_moadian_settings::FormShow()
{
    QSqlDatabase db = connection();
    // Saving uses an UPDATE, which would change nothing in an empty table, so a blank row is made
    // here first.
    if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tax_information")).toInt() == 0)
        SqlRun::exec(db, QStringLiteral("INSERT INTO tax_information (private_key, client_id, memory_id) VALUES ('', '', '')"));
    QList<QSqlRecord> found;
    SqlRun::records(db, QStringLiteral("SELECT COALESCE(client_id, ''), COALESCE(memory_id, ''), COALESCE(key_id, ''), "
                                       "COALESCE(server_address, ''), COALESCE(apiaddress, ''), type_key FROM tax_information LIMIT 1"),
                    {}, &found);
    const QSqlRecord r = found.value(0);
    Client_Id = r.value(0).toString(), memory_Id = r.value(1).toString(), Key_id = r.value(2).toString();
    ApiAddress = r.value(4).toString();
    // Anything but "tokenKey" counts as a soft key, so a NULL or empty type_key, as in a freshly
    // inserted row, selects it too.
    softKey = r.value(5).toString() != QLatin1String("tokenKey");
    private_Key.clear();   // the stored key is never shown
    // On the database computer the address comes from the sender's settings file and not from the
    // row; if the folder or file can't be read, the form closes at once.
    if (onDatabaseComputer) {
        if (!QFileInfo(SenderFiles::folder(base)).isDir() || !SenderFiles::readAppSettings(base, &ServerIp, &ServerPort)) {
            tell(QStringLiteral("پوشه مودیان در مسیر وجود ندارد. لطفا برنامه ویژه مودیان را نصب نمایید"), 1);
            closed = true;
            return;
        }
    } else {
        // Elsewhere server_address is taken whole, with any port still inside it, so the separate
        // port stays empty and hidden.
        ServerIp = r.value(3).toString();
        ServerPort.clear();
    }
    showFileStatus();
}

void Tfrm_moadian_settings::showFileStatus()
{
    const auto status = [this](const QString &file, QString *text, QColor *colour) {
        const bool there = QFile::exists(workingFolder + file);
        *text = there ? QStringLiteral("بارگذاری شده") : QStringLiteral("بارگذاری نشده");
        *colour = there ? QColor(0, 128, 0) : QColor(255, 0, 0);
    };
    status(kKeyFile, &keyStatus, &keyColour);
    status(kCertificateFile, &certStatus, &certColour);
}

void Tfrm_moadian_settings::keyKindChanged()
{
    // The key kind decides which editors are shown, so a remembered focus could name one that is
    // now hidden.
    focused.clear();
}

bool Tfrm_moadian_settings::shown(const QString &name) const
{
    if (name == QLatin1String("Key_id"))
        return !softKey;
    if (name == QLatin1String("private_Key") || name == QLatin1String("filesPanel"))
        return softKey;
    if (name == QLatin1String("ServerPort"))
        return onDatabaseComputer;
    return true;
}

bool Tfrm_moadian_settings::enabled(const QString &name) const
{
    if (name == QLatin1String("ServerIp"))
        return onDatabaseComputer;
    return true;
}

void Tfrm_moadian_settings::copyFile(const QString &path, const QString &target)
{
    const QString to = workingFolder + target;
    if (QFile::exists(to)) {
        if (ask(QStringLiteral("فایل وجود دارد جایگزین شود ؟"), 0, 2, 2) != 1)
            return;
        // QFile::copy refuses to overwrite, so the old file has to go first.
        QFile::remove(to);
    }
    if (QFile::copy(path, to))
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    showFileStatus();
}

void Tfrm_moadian_settings::keyFileChosen(const QString &path)
{
    // The text after the last dot; only "pem" and "PEM" pass, so "key.Pem" is ignored without a
    // message.
    const QString ending = path.section(QLatin1Char('.'), -1);
    if (path.isEmpty() || (ending != QLatin1String("pem") && ending != QLatin1String("PEM")))
        return;
    copyFile(path, kKeyFile);
}

void Tfrm_moadian_settings::certificateFileChosen(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString ending = path.section(QLatin1Char('.'), -1);
    if (ending != QLatin1String("cer") && ending != QLatin1String("CER")) {
        tell(QStringLiteral("فرمت فایل اشتباه می باشد !"), 1);
        return;
    }
    copyFile(path, kCertificateFile);
}

// Returns true only if the service is running at the end. A running service is stopped only when
// its address changed; the settings file is written while it is down, before the start, and the
// start then gets up to 5 seconds.
bool Tfrm_moadian_settings::bringServiceUp(bool addressChanged)
{
    const Services::Unit unit = SenderAutostart::unit(base);
    if (addressChanged && Services::state(unit) == Services::Running)
        Services::stop(unit);
    if (Services::state(unit) != Services::Running) {
        QString error;
        if (!SenderFiles::writeAppSettings(base, ServerIp.trimmed(), ServerPort.trimmed(), &error)) {
            tell(error, 1);
            return false;
        }
        Services::start(unit);
        waitFor(unit, true, 5000);
    }
    if (Services::state(unit) != Services::Running) {
        tell(QStringLiteral("سرویس مودیان کاور دوسم به درستی اجرا نشده است. لطفا تنظیمات را دوباره بررسی نمایید"), 1);
        return false;
    }
    return true;
}

void Tfrm_moadian_settings::saveClick()
{
    if (session().FiscalYearReadOnly)   // a read-only year sends, removes and saves nothing, silently
        return;
    QSqlDatabase db = connection();
    // The key field is emptied on show, so a blank one is accepted when a key is already stored.
    const bool stored = !SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(private_key, '') FROM tax_information LIMIT 1")).toString().isEmpty();
    const auto refuse = [this](const char *text, const char *field) {
        focused = QString::fromLatin1(field);
        tell(QString::fromUtf8(text), 1);
    };
    if (ServerIp.trimmed().isEmpty())
        return refuse("آدرس سرور را وارد کنید", "ServerIp");
    if (memory_Id.trimmed().isEmpty())
        return refuse("شناسه حافظه را وارد کنید", "memory_Id");
    if (softKey && private_Key.trimmed().isEmpty() && !stored)
        return refuse("کلید خصوصی را  وارد کنید", "private_Key");
    if (onDatabaseComputer && !SenderFiles::validAddress(ServerIp.trimmed(), ServerPort.trimmed()))
        return refuse("آدرس یا پورت سرویس معتبر نیست", "ServerIp");
    QString sealed;
    // A typed key is sealed with the sender's published key before anything is written; if sealing
    // fails, the save ends here and the row keeps its old values.
    if (!private_Key.trimmed().isEmpty()) {
        QByteArray publicKey = SealedSecrets::publishedKey(db);
        // The sender publishes its key when it first runs: here it is brought up for that.
        if (publicKey.isEmpty() && onDatabaseComputer && bringServiceUp(false))
            publicKey = SealedSecrets::publishedKey(db);
        sealed = SealedSecrets::seal(publicKey, SenderFiles::keyBody(private_Key));
        if (sealed.isEmpty())
            return refuse("کلید سرویس مودیان یافت نشد؛ ابتدا سرویس را روی رایانه پایگاه داده اجرا کنید", "private_Key");
    }
    // The port is joined on only where it is typed separately; elsewhere the field already holds
    // the full address.
    const QString address = onDatabaseComputer ? ServerIp.trimmed() + QLatin1Char(':') + ServerPort.trimmed() : ServerIp.trimmed();
    QString error;
    // An empty sealed value makes the CASE keep the stored private_key, so saving other fields
    // doesn't wipe it. There is no WHERE, as the table is treated as holding one row.
    if (!SqlRun::exec(db,
                      QStringLiteral("UPDATE tax_information SET private_key = CASE WHEN ? THEN private_key ELSE ? END, key_id = ?, "
                                     "server_address = ?, client_id = ?, type_key = ?, memory_id = ?, apiaddress = ?"),
                      {sealed.isEmpty(), sealed, Key_id.trimmed(), address, Client_Id.trimmed(), softKey ? QStringLiteral("softKey") : QStringLiteral("tokenKey"),
                       memory_Id.trimmed(), ApiAddress.trimmed()},
                      &error)) {
        tell(error, 1);
        return;
    }
    // The plain key is dropped from the form once the row is written, even if a later step fails.
    private_Key.clear();
    if (onDatabaseComputer) {
        QString ip, port;
        // Compared with the file before it is rewritten: a stored port 8080 against a typed 9090
        // gives true and forces a restart, while equal values leave a running service alone.
        const bool changed = !SenderFiles::readAppSettings(base, &ip, &port) || ip != ServerIp.trimmed() || port != ServerPort.trimmed();
        if (!bringServiceUp(changed))
            return;
    }
    // The row is already saved here, so a failed test keeps the form open but undoes nothing.
    const ServiceOutcome test =
        TaxSending::requestAt(address, SqlRun::scalar(db, QStringLiteral("SELECT current_schema()::text")).toString(), QStringLiteral("test"), {});
    if (test.ok) {
        tell(QStringLiteral("ثبت با موفقیت انجام شد"), 2);
        accepted = closed = true;
        return;
    }
    // Copied so that the first notice can be reworded; the others are told as they came.
    QList<Notice> told = test.notices;
    if (!told.isEmpty() && told.first().text == QStringLiteral("خطا در اتصال به سرویس مودیان کاور دوسم"))
        told.first().text = QStringLiteral("خطا در اتصال به سرویس");
    for (const Notice &n : told)
        tell(n.text, int(n.kind));
}

void Tfrm_moadian_settings::closeClick()
{
    closed = true;
}
