/*
 * Holds the fields of a database connection between two forms of it: one separator-joined text and
 * the separate values a dialog edits. load splits the text into the fields and connectionText
 * joins them again in the same order. OkClick checks the fields, then tries the real connection,
 * and sets closed and accepted only after it opened.
 */
#include "settings/shared/OutsideConnection.h"
#include "core/db/OutsideDatabase.h"
#include "core/values/Tell.h"

#include <QSqlError>
#include <QStringList>

TOutsideConnection_FRM::TOutsideConnection_FRM(QObject *parent) : TDocumentController(parent) {}

void TOutsideConnection_FRM::load(const QString &text, const QString &preset)
{
    const QStringList f = text.split(OutsideDatabase::kFieldSeparator);
    // QStringList::value gives an empty string past the end, so a short text leaves its later
    // fields empty.
    provider = f.value(0);
    server = f.value(1);
    database = f.value(2);
    user = f.value(3);
    password = f.value(4);
    // The preset database name counts only for a blank text.
    if (text.trimmed().isEmpty()) {
        provider = QStringLiteral("PostgreSQL");
        database = preset;
    }
}

QString TOutsideConnection_FRM::connectionText() const
{
    QString text;
    // The password alone of the typed fields is not trimmed, since spaces may belong to it.
    for (const QString &field : {provider, server.trimmed(), database.trimmed(), user.trimmed(), password})
        text += field + OutsideDatabase::kFieldSeparator;
    return text;
}

void TOutsideConnection_FRM::OkClick()
{
    const struct { const QString &value; const char *field, *message; } required[] = {
        {server, "server_edt", "نام سرور را وارد کنید"},
        {database, "database_edt", "نام ديتابيس را وارد کنید"},
        {user, "user_edt", "نام کاربری را وارد کنید"},
    };
    for (const auto &r : required)
        if (r.value.trimmed().isEmpty()) {
            tell(QString::fromUtf8(r.message), mtError);
            focused = QString::fromLatin1(r.field);
            return;
        }
    // The false keeps this lookup from opening the old connection just to close it.
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase db = OutsideDatabase::open(connectionName, connectionText());
    if (!db.isOpen()) {
        tell(QStringLiteral("ارتباط با ديتابيس برقرار نشد: ") + db.lastError().text(), mtError);
        focused = QStringLiteral("server_edt");
        return;
    }
    accepted = closed = true;
}

void TOutsideConnection_FRM::CancelClick()
{
    accepted = false;
    closed = true;
}
