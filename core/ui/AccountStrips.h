// The two accounting strips a document's header carries: the account strip (a general and a
// subsidiary account, checked against the document's person) and the commercial coding strip (a
// row of coding_bazagani naming the accounts the automatic voucher posts to). A document keeps the
// boxes as its own fields; these functions work on them through references and return what the
// document tells, so that the sales and the purchase invoice share one set of rules.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct AccountStrip {
    QString &edtKol;
    QString &edtMoein;
    QString &lbMoeinName;
    int &idkol;
    int &idmoein;
};

namespace AccountStrips {

// The person's own accounts into an empty strip, or the person's right pair in place of one that
// is not the person's. True when a pair the user had was replaced (the caller warns). A person
// without accounts of its own leaves an empty strip as it is.
bool takePerson(AccountStrip s, int person);
// Leaving the general box: the name; the refusal "کد کل اشتباه است" when the account is not found
// (empty: accepted).
QString generalExit(AccountStrip s, QSqlDatabase db);
// Leaving the subsidiary box with the document's person (may be empty).
enum class SubsidiaryExit { Accepted, Wrong, NotThePersons };
SubsidiaryExit subsidiaryExit(AccountStrip s, const QString &person);
// The texts of the two subsidiary refusals.
QString wrongSubsidiaryText();         // "کد معين اشتباه است"
QString notThePersonsText();           // "کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست "
QString replacedText();                // the warning after takePerson replaced a pair
// No subsidiary digits before a general account.
bool subsidiaryKeyAllowed(QChar key, const QString &general);
// The chart window as a subsidiary picker at the general number of the strip: true when an
// account was chosen and written into the strip.
bool pick(AccountStrip s, QSqlDatabase db);

}

struct CodingStrip {
    QStringList &items;
    QList<int> &ids;
    int &index;
    int &kol;
    int &moein;
    int &taf1;
    int &taf2;
    QString &description;
};

namespace CodingStrips {

// The rows of coding_bazagani of one document type in id order; the last default row chosen.
void fill(CodingStrip s, QSqlDatabase db, int type);
// The accounts of the chosen item; false when none is chosen.
bool choose(CodingStrip s, QSqlDatabase db);

}
