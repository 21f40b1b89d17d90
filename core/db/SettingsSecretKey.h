// The installation's key kept while a save runs: a save that protects several secrets reads the
// key from the registry once. Outside a scope every protection or opening reads it anew, so a key
// made by another workstation is always seen.
#pragma once

#include <QByteArray>
#include <QString>

namespace SettingsSecretKey {

struct Kept {
    int depth = 0;
    QString connection;   // the connection it was read on
    QByteArray key;
};

inline Kept &kept()
{
    thread_local Kept k;
    return k;
}

// The kept key when a scope is open and it was read on `connection`, else empty.
inline QByteArray find(const QString &connection)
{
    const Kept &k = kept();
    return k.depth > 0 && k.connection == connection ? k.key : QByteArray();
}

inline void remember(const QString &connection, const QByteArray &key)
{
    Kept &k = kept();
    if (k.depth > 0 && !key.isEmpty()) {
        k.connection = connection;
        k.key = key;
    }
}

// Open for the length of one save; scopes nest, the outermost forgets the key.
class Scope {
public:
    Scope() { ++kept().depth; }
    ~Scope()
    {
        Kept &k = kept();
        if (--k.depth == 0) {
            k.connection.clear();
            k.key.fill('\0');
            k.key.clear();
        }
    }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

}
