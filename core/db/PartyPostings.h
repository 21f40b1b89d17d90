// The catalogue of party postings in kol: document-kind letters (va) with how each is tested,
// account kinds (noa) and the marker codes of codkol and cod_n. Writers take their letters and
// codes from here and readers build their letter tests through letterTest(), so a writer and the
// automatic voucher can never disagree on a letter. The same letters are seeded into the
// company table kol_letters (schema/company/745), which the database's own rules follow.
#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

namespace PartyPostings {

// How a reader tests a letter: by its code (one case), or matching both cases of a Latin letter
// (the original compared under a case-insensitive collation there).
enum class Match { Exact, EitherCase };

// Document kinds (kol.va).
namespace va {
inline constexpr char SalesInvoice[] = "f";
inline constexpr char SalesPayment[] = "پ";        // also the travel agency's ticket request
inline constexpr char StaffCoupon[] = "ب";
inline constexpr char PurchaseInvoice[] = "r";
inline constexpr char PurchaseExtras[] = "k";      // additions, levies, cheques spent on a purchase
inline constexpr char PurchaseBankTransfer[] = "y";
inline constexpr char SalesReturn[] = "Z";
inline constexpr char PurchaseReturn[] = "^";
inline constexpr char PaymentVoucher[] = "t";
inline constexpr char PaymentChequeSpent[] = "x";
inline constexpr char PaymentBankTransfer[] = "u";
inline constexpr char ReceiptVoucher[] = "n";
inline constexpr char ReceiptBankTransfer[] = "o";
inline constexpr char PaidTransfer[] = "l";
inline constexpr char OtherIncome[] = "e";
inline constexpr char CashDeposit[] = "i";
inline constexpr char BankFee[] = "j";
inline constexpr char AccountingTransfer[] = "8";
inline constexpr char Expense[] = "h";
inline constexpr char ReceivedCheque[] = "b";      // old-model received cheque cashed, collected, spent
inline constexpr char ReceivedChequeBounced[] = "4";
inline constexpr char ReceivedChequeReturned[] = "z";
inline constexpr char PaidCheque[] = "p";
inline constexpr char PaidChequeToBank[] = "P";
inline constexpr char PaidChequeCashedV[] = "v";   // cashing rows of paid cheques, beside p
inline constexpr char PaidChequeCashedD[] = "d";
inline constexpr char Repair[] = "9";              // also an old-model paid cheque bounced
inline constexpr char Opening[] = "a";             // opening balances (cash box, bank, person)
inline constexpr char InstalmentReceived[] = "6";
inline constexpr char InstalmentPaid[] = "*";
inline constexpr char Production[] = "T";
inline constexpr char DispatchExpense[] = "ح";
inline constexpr char Insurance[] = ";";
inline constexpr char InsuranceMarketer[] = "7";
inline constexpr char InsuranceAgency[] = "#";
inline constexpr char Car[] = "%";
inline constexpr char CarPurchaseCommission[] = "@";
inline constexpr char CarSaleCommission[] = "!";
inline constexpr char AgencyHotel[] = "ژ";           // hotel request and registry
inline constexpr char ProjectCost[] = "ه";
inline constexpr char ProjectSale[] = "ي";
// Letters the automatic voucher does not read (not in letters()).
inline constexpr char SalesCheque[] = "c";         // received cheque on a sales invoice (cod_n: the cheque)
inline constexpr char ReceiptCheque[] = "q";       // received cheque of a receipt voucher
inline constexpr char SalesBankTransfer[] = "w";   // bank transfer on a sales invoice (cod_n: the invoice)
inline constexpr char ConsignmentCommission[] = "7";   // same letter as InsuranceMarketer
inline constexpr char ReceivedChequeReceipt[] = "س";// received-cheque receipt (n_sanad: its idresid)
inline constexpr char IssuedChequeReceipt[] = "ش";  // issued-cheque receipt (n_sanad: its idresid, cod_n: the cheque)
// Default additions and levies sets (no noa, no date: not postings).
inline constexpr char DefaultSetSales[] = "ض";
inline constexpr char DefaultSetOther[] = "خ";
}

// Account kinds (kol.noa).
namespace noa {
inline constexpr char Person[] = "m";
inline constexpr char Goods[] = "k";               // opening stock, production runs
inline constexpr char OpeningCounter[] = "c";      // counter row of a person's or bank's opening balance
inline constexpr char PersonCar[] = "M";           // car-dealership rows
inline constexpr char PersonTechnician[] = "M";    // same letter: the person side of a sales invoice's expense rows
inline constexpr char Cash[] = "s";
inline constexpr char Bank[] = "d";
inline constexpr char Expense[] = "h";
inline constexpr char ExpenseTechnician[] = "H";   // technicians' and marketers' commission rows
inline constexpr char Income[] = "e";
inline constexpr char PurchaseDiscount[] = "E";    // with codkol 0
inline constexpr char Cheque[] = "b";          // a received cheque; handed on in a document: cod_n = its number
inline constexpr char AgencyTicket[] = "پ";
inline constexpr char AgencyHotel[] = "ژ";
}

// Marker codes in codkol and cod_n.
namespace code {
inline constexpr int SalesCash = -1;                 // codkol of the cash row of a sales invoice
inline constexpr int PersonOpeningCounter = -1;      // codkol of a person's opening counter row
inline constexpr int BankOpeningCounter = -3;        // codkol of a bank's opening counter row
inline constexpr int VisitorCommission = -4;         // codkol of the visitor's expense row
inline constexpr int FreightToCarrier = -1001;       // cod_n
inline constexpr int FreightFromCustomer = -1002;    // cod_n
inline constexpr int AdditionToPerson = -1003;       // cod_n
inline constexpr int AdditionIncome = -1005;         // cod_n
inline constexpr int PurchaseAdditions = -1006;      // cod_n, also sales-return levies
inline constexpr int PurchaseAdditionsPaid = -1007;  // cod_n, paid in cash or by bank
inline constexpr int GuaranteeCompany = -123456;     // cod_n of a sales invoice's guarantee-company row
inline constexpr int PumpingToPerson = -33332;       // cod_n
inline constexpr int PumpingAsStanding = -33333;     // cod_n
inline constexpr int PurchaseCash = -2;              // codkol of the cash row of a purchase
inline constexpr int PaymentFromPerson = -100;       // cod_n of a payment voucher's person row
inline constexpr int PaymentByBank = 1;              // cod_n of a payment voucher's bank row
inline constexpr int ReceiptDiscount = -2;           // cod_n of a receipt voucher's discount row
inline constexpr int TransferCash = -9;              // codkol of a paid transfer's cash row
inline constexpr int AccountingTransferCash = -55;   // party code of the cash box in a transfer
inline constexpr int InstalmentCash = -20;           // codkol
inline constexpr int ChequeCashedAtBox = -4;         // codkol, with n_sanad ChequeCashedStep
inline constexpr int ChequeCashedStep = 5;           // n_sanad
inline constexpr int ChequeCollectedStep = 4;        // n_sanad, noa d
inline constexpr int PaidChequeToCashBox = -10;      // codkol
inline constexpr int RepairDeposit = -1;             // cod_n
inline constexpr int RepairTechnician = -2;          // cod_n
inline constexpr int RepairCash = -3;                // cod_n
inline constexpr int ProductionContractor = -11;     // cod_n
inline constexpr int ExtrasCredited = -2003;         // cod_n, insurance and car extras
inline constexpr int ExtrasDebited = -2004;          // cod_n
}

struct Letter {
    const char *va;
    Match test;
    const char *document;
};
// Every document-kind letter the automatic voucher reads, with its test.
const QList<Letter> &letters();
// The test of a letter; EitherCase for a letter the catalogue does not hold.
Match testOf(const QString &letter);

// An SQL condition on a one-letter column: "k.va = 'h'" for an exact test, "k.va IN ('p', 'P')"
// matching either case (an index on the column still serves). Letters come from this catalogue
// only, never from input.
QString letterTest(const QString &column, const char *letter, Match test);
QString letterTest(const QString &column, const char *letter);   // with the catalogue's test
// "k.noa = 'm'": the letter by its code.
QString exactly(const QString &column, const char *letter);
// "k.va IN ('f', 'n')": each letter by its code.
QString lettersIn(const QString &column, std::initializer_list<const char *> letters);

// The SQL predicate "the kol row is a posting": it has an account kind and a date, which leaves
// out the rows of the default additions sets. `alias` names the kol row ("k"; empty: none).
QString isPosting(const QString &alias = {});

}
