/*
 * Sets up the rows that received-cheque cases start from and turns short entries into cheques and
 * receipts. chequeOf and receiptOf build objects without saving; addCheque and addReceipt save
 * them and return the new id, or 0 with the message. A receipt loads its cheques by id, so a case
 * saves the cheques first and passes their ids on. The readers at the end look at the stored rows
 * through the main connection, so a case can check what a save left behind.
 */
#include "ReceivedChequeFixture.h"

#include "support/Builders.h"
#include "treasury/received/cheques/Checkque_daryafti_karmozd.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kdtest {

void ReceivedChequeTest::SetUp()
{
    TreasuryTest::SetUp();
    ASSERT_TRUE(add(Person{.code = kPayer, .name = "رضايي", .fname = "علی"}));
    ASSERT_TRUE(add(Person{.code = kOther, .name = "کريمي"}));
    ASSERT_TRUE(add(Bank{.code = kBank, .name = "ملت", .sharh = "ملت"}));
    ASSERT_TRUE(add(Bank{.code = kBank2, .name = "صادرات", .sharh = "صادرات"}));
    // By hand: rows of another module's tables, only the columns the case reads.
    run(QStringLiteral("INSERT INTO hazen (code, sharh) VALUES (%1, 'کارمزد')").arg(kExpense));
    // The order follows the codes: detail account 900 first, then detail-2 account 901 under it,
    // then the cash box that names 901 in tafcode.
    EXPECT_TRUE(add(Taf{.code = 900, .sharh = "صندوقها", .como = 0, .va = 7}));
    EXPECT_TRUE(add(Taf2{.codetaf2 = kCashTaf2, .cotaf2 = kCash, .sharh = "صندوق", .codtaf = 900}));
    ASSERT_TRUE(add(CashBox{.code = kCash, .cod = kCash, .sharh = "صندوق", .tafcode = kCashTaf2}));
}

// Not part of SetUp: a case that needs the payers' accounts calls it itself. General account 1 is
// added when absent, so a company that already has it is no obstacle.
void ReceivedChequeTest::payersOnTheirAccount() const
{
    // By hand: rows of another module's tables, only the columns the case reads.
    run("INSERT INTO ko (code, cod, name) SELECT 1, 1, 'دارايي' WHERE NOT EXISTS (SELECT 1 FROM ko WHERE code = 1)");
    EXPECT_TRUE(add(Taf{.code = 950, .cota = 950, .sharh = "اشخاص", .como = 7001, .codgtaf = 5, .va = 1}));
    // By hand: rows of another module's tables, only the columns the case reads.
    run(QStringLiteral("INSERT INTO rtion_gtaf_moe (id_gtaf, id_moin) VALUES (5, %1)").arg(kMoe));
    run(QStringLiteral("UPDATE name_mo SET codetaf = 950 WHERE code IN (%1, %2)").arg(kPayer).arg(kOther));
}

// Passing another connection ties the cheque to it, for cases that work inside their own
// transaction. The amount must be a text Money can parse, as the result is dereferenced unchecked.
std::unique_ptr<TCheckque_daryafti> ReceivedChequeTest::chequeOf(const ChequeEntry &s, QSqlDatabase db) const
{
    auto c = std::make_unique<TCheckque_daryafti>(db);
    c->checkNumber = s.number;
    c->seriesNumber = s.series;
    c->saiadNumber = s.sayad;
    c->dueDate = QStringLiteral("1403/05/01");
    c->getDate = QStringLiteral("1403/02/01");
    c->bankName = QStringLiteral("ملی");
    c->shobeName = QStringLiteral("مرکزی");
    c->mabCheck = *Money::parse(QString::fromUtf8(s.amount));
    c->codePayingPerson = kPayer;
    c->isInformal = s.informal;
    c->statusInitialCheck = s.initial;
    c->isAvalDoreh = s.opening;
    c->idCheckGetAgain = s.getAgain;
    c->idkolStatusCheck = 1;
    c->idMoeenStatusCheck = 11;
    return c;
}

qint64 ReceivedChequeTest::addCheque(const ChequeEntry &s, QString *error) const
{
    auto c = chequeOf(s);
    // On refusal *error receives the cheque's message; after a success it is left untouched, so a
    // caller should not read an old text as a new failure.
    if (!c->Savecheck()) {
        if (error)
            *error = c->ErrorMessage;
        return 0;
    }
    return c->idCheck;
}

std::unique_ptr<TCheckque_daryafti_Resid> ReceivedChequeTest::receiptOf(const ReceiptEntry &s, QSqlDatabase db) const
{
    auto r = std::make_unique<TCheckque_daryafti_Resid>(db);
    r->typeResid = s.kind;
    // The state the cheques move to is looked up from the receipt's kind, so an entry cannot name
    // a kind and a state that disagree.
    r->statusCheck = ChequeKinds::kind(s.kind).stateAfter;
    r->DateResid = s.date;
    r->timeResid = QStringLiteral("10:00");
    r->userIdResid = 1;
    r->idBank = s.bank;
    r->idCash = s.cash;
    r->idPerson = s.person;
    r->idHazen = s.expense;
    // The lists must exist before the loops below push cheques and a fee into them.
    r->makeLists();
    for (qint64 id : s.cheques)
        r->ListOfCheckques->push_back(std::make_unique<TCheckque_daryafti>(id, db));
    // A null fee means no fee row at all. The fee goes to the first cheque and to the receipt's
    // own bank; with an empty cheque list value(0) yields id 0 instead of failing.
    if (s.fee) {
        auto fee = std::make_unique<TCheckque_daryafti_karmozd>(db);
        fee->idCheck = s.cheques.value(0);
        fee->idBank = s.bank;
        fee->mabKarmozd = *Money::parse(QString::fromUtf8(s.fee));
        r->ListOdkarmozd->push_back(std::move(fee));
    }
    return r;
}

qint64 ReceivedChequeTest::addReceipt(const ReceiptEntry &s, QString *error) const
{
    auto r = receiptOf(s);
    if (!r->SaveResidCheck()) {
        if (error)
            *error = r->ErrorMessage;
        return 0;
    }
    return r->idResid;
}

// Takes the cheque over: it moves into the receipt's list and goes away with the receipt on
// return, so the caller must keep whatever it needs from it beforehand.
qint64 ReceivedChequeTest::addVoucherReceipt(int voucher, std::unique_ptr<TCheckque_daryafti> cheque) const
{
    TCheckque_daryafti_Resid r;
    r.typeResid = TResidCeckque_daryafti::Ft_SanadDaryaftResid;
    r.idSanadForeignKey = voucher;
    r.DateResid = QStringLiteral("1403/02/01");
    r.makeLists();
    r.ListOfCheckques->push_back(std::move(cheque));
    EXPECT_TRUE(r.SaveResidCheck()) << r.ErrorMessage.toStdString();
    return r.idResid;
}

// A failed query or an empty result records a test failure and returns an invalid QVariant, which
// count() turns into 0 and text() into an empty string. A NULL in a row that exists converts the
// same way but records nothing, hence the COALESCE in many queries.
QVariant ReceivedChequeTest::value(const QString &sql) const
{
    QSqlQuery q(mainConnection());
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << "no row: " << sql.toStdString();
        return {};
    }
    return q.value(0);
}

int ReceivedChequeTest::state(qint64 cheque) const
{
    return count(QStringLiteral("SELECT statuscurrentcheck FROM checkque_daryafti WHERE idcheck = %1").arg(cheque));
}

// Reads the receipt's entries in their num_kol order, so a case checks the sequence as well as the
// amounts. A missing detail account reads as 0.
QStringList ReceivedChequeTest::lines(qint64 receipt) const
{
    QStringList out;
    QSqlQuery q(mainConnection());
    q.exec(QStringLiteral("SELECT noa, codkol, bed::numeric(19,0), bes::numeric(19,0), coalesce(tafcode, 0) FROM kol WHERE va = 'س' "
                          "AND n_sanad = %1 ORDER BY num_kol").arg(receipt));
    while (q.next())
        out << QStringLiteral("%1 %2 %3/%4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString(), q.value(4).toString());
    return out;
}

int ReceivedChequeTest::actions(qint64 cheque) const
{
    return count(QStringLiteral("SELECT count(*) FROM checkque_daryafti_action WHERE idcheck = %1").arg(cheque));
}

}
