// Saved documents for tests, each set up in a line or three and written through the program's own
// save, as a driver or a user fills it:
//   const int f = saveInvoice({.buyer = 40, .subsidiary = s, .lines = {{.kalacode = 1, .meg = 2, .gey = "1500"}},
//                              .cheques = {{.number = "C1", .amount = "500"}}, .transfers = {{.number = "T1", .amount = "300", .bank = 5}}});
//   const int r = saveReceipt({.payer = 40, .kol = "1", .moein = "7001", .cash = "1000", .cashBox = 3, .invoices = {f}});
//   const int p = savePaymentVoucher({.payee = 41, .source = 1, .from = "40", .spent = {{.cheque = ch, .number = "C1", .amount = "500"}}});
// Ledger vouchers are voucher() in Builders.h. Cheques follow UseNewChequeModel's old model
// (the class model's cheques have builders of their own in the treasury fixtures).
#pragma once

#include "support/Builders.h"

#include <QList>
#include <QString>

class Tdar_s;
class Tfactor;

namespace kdtest {

// One line of an invoice's working table (tmp_FactorDTL) as a driver writes it; its amount is
// quantity times price, exact, less the line's discount.
struct LineSpec {
    int id = 1;
    int kalacode = 0;
    QString comment{};
    double meg = 1;
    Amount gey{};
    double takhdar = 0;
    Amount takhmab{};
    int anbar = 1;
    int length = 0;
    Amount garanti{};
    double visitordar = 0;
};

// A sales invoice: goods lines (their ids given in order) and what the buyer pays on it.
struct InvoiceCheque {
    QString number{};
    Amount amount{};
    QString due = QStringLiteral("1403/05/01");
    QString bank = QStringLiteral("ملت");
    QString branch = QStringLiteral("مرکزی");
    QString account = QStringLiteral("ح-1");
};
struct InvoiceTransfer {
    QString number{};
    Amount amount{};
    int bank = 0;
    QString bankName = QStringLiteral("ملت");
};
struct Invoice {
    int buyer = 0;
    int subsidiary = 0;     // the invoice's subsidiary account (moe.code), unless periodic stock
    QList<LineSpec> lines{};
    Amount cash{};
    QList<InvoiceCheque> cheques{};
    QList<InvoiceTransfer> transfers{};
    QString date = QStringLiteral("1403/02/01");
};

// Saved through Tfactor::save_fact with the caller code 1; the invoice's number, 0 when the save
// refused (its messages go to the caller's message answers). The user needs the save right.
[[nodiscard]] int saveInvoice(const Invoice &doc);

// Steps of the same save for a controller the caller keeps: the buyer, date and subsidiary; one
// line of the working table; the settlement rows; the cash received and the totals, before save_fact.
void invoiceHeader(Tfactor &f, int buyer, const QString &date, int subsidiary);
[[nodiscard]] bool invoiceLine(QSqlDatabase db, const LineSpec &l);
void invoicePayments(Tfactor &f, const Invoice &doc);
void invoiceTotals(Tfactor &f, Amount cash);

// A receipt voucher: cash into a cash box, old-model cheques and bank transfers, optionally
// against saved invoices (whose remainder becomes the cash when `cash` is left empty).
struct ReceivedCheque {
    QString number{};
    Amount amount{};
    QString due = QStringLiteral("1403/05/01");
    QString bank = QStringLiteral("ملی");
    QString branch = QStringLiteral("مرکزی");
    QString account = QStringLiteral("77");
};
struct ReceivedTransfer {
    QString number{};
    Amount amount{};
    int bank = 0;
    QString description = QStringLiteral("واریز");
};
struct Receipt {
    int payer = 0;
    QString kol{}, moein{};     // the payer's account as typed (ko.cod, moe.cod)
    Amount cash{};
    int cashBox = 0;
    QList<ReceivedCheque> cheques{};
    QList<ReceivedTransfer> transfers{};
    QList<int> invoices{};
    QString date = QStringLiteral("1403/03/01");
    QString about = QStringLiteral("دریافت");
};
// A cheque or a transfer added to an open receipt voucher as its line panels add them.
void addReceivedCheque(Tdar_s &e, const ReceivedCheque &c);
void addReceivedTransfer(Tdar_s &e, const ReceivedTransfer &t);
// Saved from the receipt list's new voucher through Tdar_s's save; the voucher's code, 0 when
// the save refused.
[[nodiscard]] int saveReceipt(const Receipt &doc);

// A payment voucher: cash from a cash box, person or bank, and received cheques passed on.
struct SpentCheque {
    int cheque = 0;         // chek.num_ch
    QString number{};
    Amount amount{};
    QString due = QStringLiteral("1403/05/01");
};
struct PaymentVoucher {
    int payee = 0;
    int kind = 0;           // 0 a person, 1 an expense
    Amount cash{};
    int source = 0;         // 0 cash box, 1 person, 2 bank
    QString from{};         // the paying person or bank
    int cashBox = 0;
    QList<SpentCheque> spent{};
    QString date{};         // empty: the editor's own (today)
    QString about = QStringLiteral("اجاره");
    QString va = QStringLiteral("a");   // another state marks another module's voucher
    int sourceNumber = 0;
};
// Saved through Tpar_s's save; the voucher's number, 0 when the save refused.
[[nodiscard]] int savePaymentVoucher(const PaymentVoucher &doc);

// One line of the payment voucher's working table, as its line editors leave it.
struct PaymentLine {
    QString kind;
    QString code = QStringLiteral("ثبت نشده");
    QString number{};
    int bank = 0;
    const char *price = "0";
    QString noa{};
    QString sharhSanad{};
    const char *fee = nullptr;
    QString due = QStringLiteral("1403/05/01");
};
[[nodiscard]] bool paymentLine(const PaymentLine &l, QSqlDatabase db = mainConnection());

}
