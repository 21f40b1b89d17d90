// Small services many forms call: persons by phone, a person's phone
// numbers, the refusals to change a document that has an accounting voucher, the repeated-value
// check, the warehouse document of an invoice, digit grouping, and the archive backup.
#pragma once

#include <QString>
#include <functional>

class TLookupServices {
public:
    // The persons filter of those with the phone; the form of the result follows show_test1
    // (500 exact match, 901 a "code in" clause).
    static void FindTel(const QString &personFilter, const QString &phone, QString &result, int callerCode);
    // The person's numbers joined by " - ", or with buildTable the table tmp_TelList of all persons
    // (then the text is emptied, and left as it was when nobody has numbers).
    static void CalcTells(const QString &personCode, bool buildTable, QString &text);
    static bool CheckEditSanad(const QString &voucherNumber, const QString &caption);
    // The warning both give: "اين <caption> داراي سند حسابداري به شماره <n> ... <action> ...".
    static QString voucherText(const QString &caption, const QString &voucherNumber, const QString &action);
    static bool CheckDeleteSanad(const QString &voucherNumber, const QString &caption);
    static void ShowTheEroor_In_Va(int ownerKind);
    static QString ownerKindMessage(int ownerKind);
    static bool IsRepeatedField(const QString &table, const QString &field, const QString &newValue,
                                const QString &oldValue, const QString &label);
    static void FindName_fact(quint8 caseNo, const QString &value, const QString &column, QString &result);
    // The number text with "," between groups of three digits of its whole part.
    static void delv(const QString &number, QString &text);
    static QString delv(const QString &number);

    // Backs the company schema up into base folder/data_save/Kavor<schema>_<date>_<time>.zip;
    // with askFirst 1 asks first, removes the plain backup and tells of the success.
    static void bayegane(quint8 askFirst);
    // The backup and zipping, registered by the companies subsystem: (schema, file without
    // suffix, keep the plain backup) to the error text, empty on success.
    static inline std::function<QString(const QString &schema, const QString &file, bool keepBackup)> archiveBackup;
    // The archive's file name without suffix for a schema at a solar date and time.
    static QString archiveName(const QString &baseDir, const QString &schema, const QString &solarDate, const QString &time);
};
