// The statement window's prints: the built-in designs of the summary (type 43), the detailed
// statement (44), their copies for picked rows (101, 102) and the 8 cm receipt, the rows they
// read, and the named memos filled before each print.
#pragma once

#include "accounts/statements/StatementRows.h"
#include "reports/ReportTemplate.h"

#include <QList>
#include <QString>

namespace report {
class Report;
}

namespace kolprint {

inline constexpr int kSummaryType = 43;
inline constexpr int kDetailType = 44;
inline constexpr int kSelectedSummaryType = 101;
inline constexpr int kSelectedDetailType = 102;
inline const QString kFolder = QStringLiteral("Gardesh Hesabha");

// A type's first design: its template name, the type's title and the design's source.
struct Design {
    int type;
    QString name, title, source;
};
const Design &design(int type);
inline const QString kReceiptSource = QStringLiteral("Tkol.print8cm");

// The datasets the designs read.
inline const QString kSummaryRows = QStringLiteral("sql1");
inline const QString kDetailRows = QStringLiteral("sql3");

report::Template summaryTemplate(const QString &name);
report::Template detailTemplate(const QString &name);
report::Template receiptTemplate();

// The rows as a report's dataset: the summary's and the detail's columns with Gregorian dates.
void setSummaryRows(report::Report &r, const QList<statement::SummaryRow> &rows, const QList<int> &which);
void setDetailRows(report::Report &r, const QList<statement::DetailRow> &rows, const QList<int> &which);

// What a statement's print says besides its rows.
struct Memos {
    QString today, time;
    QString company, phone, address;
    QString account;                 // shakhs
    QString nature, balance;         // vaz, man
    bool showAddress = false;
    QString address2, phones;        // the person's address and phones (adresmoshtari)
    QString words;                   // gamhoroof
    bool debitOrCredit = false;      // a debit or credit filter is on (memo240, memo12)
    QString mande, mah, mandeWords;  // Mande, Mah, Mande_FA (detailed report)
    QString footnote;                // memo22; empty hides it
    bool printNumberShown = false;
    QString printNumber;
    QString description;             // tozihprint
    bool letterhead = true;          // the company's lines at the top
};
void fillSummaryMemos(report::Report &r, const Memos &m);
void fillDetailMemos(report::Report &r, const Memos &m);

struct ReceiptMemos {
    QString company, account, balance, nature;
};
void fillReceiptMemos(report::Report &r, const ReceiptMemos &m);

// The built-in designs by their sources, and the types 101 and 102 in the catalogue.
void registerDesigns();

}
