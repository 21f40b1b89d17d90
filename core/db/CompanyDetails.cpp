/*
 * Keeps the company's details as a fixed-width binary record on disk, and its fallback contacts
 * and modem settings in the database. A record travels through encode and fieldBytes on its way
 * out and through fieldAt on its way in, so both directions rest on the same field width. read
 * calls write when the file is missing, which makes the first use create it.
 */
#include "core/db/CompanyDetails.h"
#include "core/db/Transaction.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

QString CompanyName;

namespace CompanyDetails {

namespace {

// One length byte plus 200 text bytes make 201, so the fields start at 0, 201, 402 and 603 and a
// record takes 804 bytes.
constexpr int kField = kFieldBytes + 1;

QString fieldAt(const QByteArray &record, int index)
{
    const QByteArray field = record.mid(index * kField, kField);
    // A file that ends before this field counts as not set; a length byte of 0 gives an empty text
    // instead.
    if (field.isEmpty())
        return kNotSet;
    // The length byte is held to the bytes present: 255 in a full field gives 200.
    const int length = qMin(int(quint8(field[0])), int(field.size()) - 1);
    return QString::fromUtf8(field.mid(1, length));
}

QByteArray encode(const Record &r)
{
    QByteArray out;
    for (const QString &text : {r.name, r.phone, r.address, r.colour}) {
        const QByteArray bytes = fieldBytes(text);
        QByteArray field(kField, '\0');
        field[0] = char(bytes.size());
        // Replacing as many bytes as are put in keeps the field at 201 bytes, the rest staying
        // zero.
        field.replace(1, bytes.size(), bytes);
        out += field;
    }
    return out;
}

}

QByteArray fieldBytes(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= kFieldBytes)
        return bytes;
    // bytes[cut] is the first byte dropped. One Latin letter and 100 two-byte letters make 201
    // bytes; byte 200 is a continuation byte, so the cut moves back to 199.
    int cut = kFieldBytes;
    // Back to the first byte of a character (continuation bytes are 10xxxxxx).
    while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

bool read(const QString &path, Record &record, QString *error)
{
    record = Record{};
    QFile f(path);
    if (!f.exists())
        return write(path, record, error);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.read(4 * kField);
    record = {fieldAt(bytes, 0), fieldAt(bytes, 1), fieldAt(bytes, 2), fieldAt(bytes, 3)};
    return true;
}

bool write(const QString &path, const Record &record, QString *error)
{
    QFile f(path);
    // The file's later records, if any, are kept: only the first is rewritten.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(0) || f.write(encode(record)) != 4 * kField) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

void fallbacks(QSqlDatabase db, QString &phone, QString &address)
{
    phone = QStringLiteral("شماره تماس");
    address = QStringLiteral("آدرس");
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT tel, addres FROM hesab1.fo WHERE act = '1' LIMIT 2")) || !q.next())
        return;
    const QString tel = q.value(0).toString(), addres = q.value(1).toString();
    // The second row is fetched only to see whether the choice is ambiguous, so the first row's
    // values must be taken before this step.
    if (q.next())
        return;
    phone = tel;
    address = addres;
}

Dialling dialling(QSqlDatabase db)
{
    Dialling d;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT code, num FROM sete WHERE code IN (1, 2)")))
        while (q.next()) {
            if (q.value(0).toInt() == 1)
                d.pulse = q.value(1).toInt() == 1;
            else {
                d.port = q.value(1).toInt();
                d.portKnown = !q.value(1).isNull();
            }
        }
    return d;
}

bool saveDialling(QSqlDatabase db, const Dialling &d)
{
    Transaction work(db);
    QSqlQuery q(db);
    for (const auto &[code, num] : {std::pair{1, d.pulse ? 1 : 0}, std::pair{2, d.port}}) {
        q.prepare(QStringLiteral("UPDATE sete SET num = ? WHERE code = ?"));
        q.addBindValue(num);
        q.addBindValue(code);
        if (!q.exec())
            return false;
        // PostgreSQL counts matched rows even when the value is unchanged, so zero means that the
        // row is missing.
        if (q.numRowsAffected() == 0) {
            q.prepare(QStringLiteral("INSERT INTO sete (code, num) VALUES (?, ?)"));
            q.addBindValue(code);
            q.addBindValue(num);
            if (!q.exec())
                return false;
        }
    }
    return work.commit();
}

}
