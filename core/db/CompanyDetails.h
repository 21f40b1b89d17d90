// The company details behind the form "مشخصات شرکت": data1/namefo.dat (name, phone, address and
// the main window's colour, each a length byte and 200 bytes; "1" means not set), the active
// company's phone and address in the register, and the modem's dialling rows of `sete`.
#pragma once

#include <QSqlDatabase>
#include <QString>

// The company's name for the run, as the company details form gives it (TFmain.name_frosh).
extern QString CompanyName;

namespace CompanyDetails {

inline const QString kNotSet = QStringLiteral("1");
inline constexpr int kFieldBytes = 200;

struct Record {
    QString name = kNotSet;
    QString phone = kNotSet;
    QString address = kNotSet;
    QString colour = kNotSet;
};

// Reads the first record; a missing file is made with a record of four "1". False on a file
// error (the record is then all "1").
bool read(const QString &path, Record &record, QString *error = nullptr);
// Writes the record as the file's first record (texts in UTF-8, each cut to 200 bytes on a
// character boundary).
bool write(const QString &path, const Record &record, QString *error = nullptr);
// The text as it fits into a field: at most 200 bytes of UTF-8, never half a character.
QByteArray fieldBytes(const QString &text);

// Phone and address of the single active company of the register; "شماره تماس" and "آدرس" when
// there is none or more than one.
void fallbacks(QSqlDatabase db, QString &phone, QString &address);

struct Dialling {
    bool pulse = false;   // sete row 1: 0 tone, 1 pulse
    int port = 0;         // sete row 2
    bool portKnown = false;
};
Dialling dialling(QSqlDatabase db);
// Both rows in one transaction.
bool saveDialling(QSqlDatabase db, const Dialling &d);

}
