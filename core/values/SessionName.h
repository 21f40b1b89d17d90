// The application_name every connection of the program carries, so that the sessions of a schema,
// a user or one running copy can be found in pg_stat_activity:
//   kavordusem|<schema>|<user code>|<workstation>|<instance id>
#pragma once

#include <QString>
#include <optional>

struct SessionName {
    QString schema;        // hesab<code>
    int userCode = 0;      // 0 until login
    QString workstation;
    QString instanceId;    // one per running copy of the program

    // The text to set as application_name. PostgreSQL keeps 63 bytes of it, so the workstation
    // is shortened to fit; a "|" in it becomes "_".
    QString format() const;
    // The parts of a program's application_name; empty for any other text.
    static std::optional<SessionName> parse(const QString &applicationName);
    // Whether an application_name is one of the program's, working in `schema`.
    static bool namesSchema(const QString &applicationName, const QString &schema);
    // A new instance id: eight hexadecimal digits.
    static QString newInstanceId();
};
