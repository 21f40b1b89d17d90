/*
 * Fills the invoice, receipt and payment controllers the way their forms do, setting fields and
 * calling the change, exit and click handlers by hand, then runs the program's own save. An
 * invoice goes through header, working-table lines, settlement rows and totals before save_fact;
 * the two vouchers take their date, person, account, cash and cheques before BitBtn2Click. The
 * order of fields and handlers matters, as a handler works on what is set when it runs. The three
 * savers give the stored number, or 0 when a step or the save fails.
 */
#include "support/Documents.h"

#include "core/db/SqlRun.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"
#include "sales/saving/InvoicePayments.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/received/darlist/Tdar.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace kdtest {

namespace {

QString text(const Amount &a)
{
    return a.value.toString();
}

const QString kNotStored = QStringLiteral("ثبت نشده");

}

void invoiceHeader(Tfactor &f, int buyer, const QString &date, int subsidiary)
{
    f.edit_date = date;
    f.cod_n = QString::number(buyer);
    f.cod_nChange();
    f.cod_nExit();
    f.idmoein = subsidiary;
}

// The amounts are worked out in SQL as numeric, rounded to 4 places: meg 2, gey 1500 and takhdar
// 10 give mabkol 3000 and khales 3000 - 300 = 2700. Only the percentage enters khales; takhmab is
// stored but not subtracted. The UPDATE is skipped when the insert fails.
bool invoiceLine(QSqlDatabase db, const LineSpec &l)
{
    return insertRow(db, QStringLiteral("tmp_factordtl"),
                     {{"id", l.id}, {"iskala", 1}, {"kalacode", l.kalacode}, {"kalacomment", l.comment}, {"meg", l.meg},
                      {"gey", text(l.gey)}, {"takhdar", l.takhdar}, {"takhmab", text(l.takhmab)}, {"anbarcode", l.anbar},
                      {"length", l.length}, {"garanti", text(l.garanti)}, {"visitordar", l.visitordar}})
           && SqlRun::exec(db,
                           QStringLiteral("UPDATE tmp_factordtl SET mabkol = round(meg::numeric * gey, 4), khales = round(meg::numeric * gey, 4) "
                                          "- round(meg::numeric * gey * takhdar::numeric / 100, 4) WHERE id = ?"),
                           {l.id});
}

// Cheques and transfers share one twelve-cell row layout. Cell 2 holds a cheque's account but a
// transfer's kind, and cell 8 the bank code of a transfer. The assignment replaces rows set
// earlier.
void invoicePayments(Tfactor &f, const Invoice &doc)
{
    QList<QStringList> rows;
    for (const InvoiceCheque &c : doc.cheques)
        rows.append(QStringList{c.due, c.number, c.account, c.bank, c.branch, text(c.amount), kNotStored, {}, {}, {}, {}, {}});
    for (const InvoiceTransfer &t : doc.transfers)
        rows.append(QStringList{doc.date, t.number, InvoicePayments::transferKind(), t.bankName, {}, text(t.amount), kNotStored, {},
                     QString::number(t.bank), {}, {}, {}});
    f.settlement()->edit_p = rows;
}

// Call it after invoicePayments: m_chek is copied from the settlement once, after gam_mab, so rows
// set later would not reach the copy.
void invoiceTotals(Tfactor &f, Amount cash)
{
    f.settlement()->gam_mab();
    f.m_chek = f.settlement()->m_chek;
    f.dar_n = text(cash);
    f.SetSeprator();
    f.test_save = false;
    f.mohasebetakhfif();
    f.man_mah();
    f.man_man();
}

int saveInvoice(const Invoice &doc)
{
    const int pause = Tfactor::NewInvoicePauseMs;
    Tfactor::NewInvoicePauseMs = 0;
    auto f = std::make_unique<Tfactor>();
    f->FactorCallerCode = 1;
    factor = f.get();
    invoiceHeader(*f, doc.buyer, doc.date, doc.subsidiary);
    bool ok = true;
    int id = 0;
    // Works on a copy so the ids run 1, 2, 3 whatever the caller gave; invoiceLine's UPDATE finds
    // its row by that id. After a failed line no more are written and the number stays 0.
    for (LineSpec l : doc.lines) {
        l.id = ++id;
        ok = ok && invoiceLine(f->connection(), l);
    }
    int number = 0;
    if (ok) {
        invoicePayments(*f, doc);
        invoiceTotals(*f, doc.cash);
        number = f->save_fact() ? f->numfactor.toInt() : 0;
    }
    // The controller goes first, so the shared pause is still zero while it is destroyed.
    f.reset();
    Tfactor::NewInvoicePauseMs = pause;
    return number;
}

void addReceivedCheque(Tdar_s &e, const ReceivedCheque &c)
{
    e.BitBtn3Click();
    e.edit_date2 = c.due;
    e.num_chek = c.number;
    e.num_h = c.account;
    e.bank = c.bank;
    e.SHOBE = c.branch;
    e.mab_1 = text(c.amount);
    e.sharh = QStringLiteral("چک");
    e.BitBtn5Click();
}

void addReceivedTransfer(Tdar_s &e, const ReceivedTransfer &t)
{
    e.BitBtn8Click();
    e.num = t.number;
    e.cod_b = QString::number(t.bank);
    e.mab1 = text(t.amount);
    e.sharhd = t.description;
    e.BitBtn10Click();
}

int saveReceipt(const Receipt &doc)
{
    Tdar list;
    list.BitBtn1Click();
    // Read after the list's click, which opens the new voucher this pointer leads to.
    Tdar_s &e = *dar_s;
    e.FormShow();
    e.edit_date1 = doc.date;
    e.cod_n = QString::number(doc.payer);
    e.cod_nExit();
    if (!doc.kol.isEmpty()) {
        // Both account fields are filled before either exit handler runs.
        e.edtKol = doc.kol;
        e.edtMoein = doc.moein;
        e.edtKolExit();
        e.edtMoeinExit();
    }
    e.babat = doc.about;
    // Invoices come before the cash, so an amount given in the document replaces the remainder
    // they bring in.
    for (int invoice : doc.invoices) {
        e.numfact_edt = QString::number(invoice);
        e.numfact_edtChange();
        e.numfact_edtExit();
    }
    // A zero amount counts as not given, and leaves the cash as the invoices set it.
    if (!doc.cash.value.isZero()) {
        e.mab = text(doc.cash);
        e.mabExit();
    }
    if (doc.cashBox) {
        e.DarTYP_cmb = 0;
        e.DarTYP_cmbChange();
        e.Coffer_edt = QString::number(doc.cashBox);
        e.Coffer_edtExit();
    }
    for (const ReceivedCheque &c : doc.cheques)
        addReceivedCheque(e, c);
    for (const ReceivedTransfer &t : doc.transfers)
        addReceivedTransfer(e, t);
    e.BitBtn2Click();
    return e.Error ? 0 : e.Label2.toInt();
}

// The price travels as text and is cast to numeric, so it never passes through a double. A null
// fee is bound as a typed NULL, not as 0. The table is in pg_temp, which belongs to one session,
// so `db` must be the connection that holds the voucher's working table.
bool paymentLine(const PaymentLine &l, QSqlDatabase db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO pg_temp.tmp_tmppardakhati (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, "
                             "lbankname, price, modat, codebank, noa, sharhsanad, sharhav, namebank2, karmozdbank, shceck, changed, "
                             "saiad_number) VALUES (?, ?, ?, ?, '', '', '', ?::numeric, 30, ?, ?, ?, '', '', ?::numeric, '', 0, '')"));
    // Nine values in the order of the placeholders; a column added to the INSERT needs its value
    // at the same position here.
    for (const QVariant &v : QVariantList{l.kind, l.code, l.due, l.number, QString::fromUtf8(l.price), l.bank, l.noa, l.sharhSanad,
                                          l.fee ? QVariant(QString::fromUtf8(l.fee)) : QVariant(QMetaType(QMetaType::QString))})
        q.addBindValue(v);
    const bool ok = q.exec();
    EXPECT_TRUE(ok) << q.lastError().text().toStdString();
    return ok;
}

int savePaymentVoucher(const PaymentVoucher &doc)
{
    Tpar_s e;
    e.cls();
    if (!doc.date.isEmpty())
        e.edit_date1 = doc.date;
    e.cbdaryaft = doc.kind;
    e.cod_n = QString::number(doc.payee);
    e.cod_nExit();
    e.babat = doc.about;
    e.ParTYP_cmb = doc.source;
    e.ParTYP_cmbChange();
    e.Edit1 = doc.from;
    e.Edit1Exit();
    if (doc.cashBox) {
        // The cash box is entered with a zero amount; the real cash is set below, after the exit
        // handler, and so has the last word.
        e.Coffer_edt = QString::number(doc.cashBox);
        e.mab = QStringLiteral("0");
        e.Coffer_edtExit();
    }
    e.mab = text(doc.cash);
    if (doc.va != QStringLiteral("a")) {
        e.ParCallerKind = -100;
        e.ParSourceKind = doc.va;
        e.ParSourceNumber = doc.sourceNumber;
    }
    // A received cheque passed on is a line of kind "وارده" holding the cheque's code.
    for (const SpentCheque &c : doc.spent) {
        // Kept in a named variable because PaymentLine holds only a raw pointer to the text.
        const QByteArray price = text(c.amount).toUtf8();
        // Written on the editor's own connection, and a failed row returns before the save is
        // started.
        if (!paymentLine({.kind = QStringLiteral("وارده"), .code = QString::number(c.cheque), .number = c.number, .price = price.constData(),
                          .due = c.due},
                         e.connection()))
            return 0;
    }
    e.BitBtn2Click();
    return e.Error ? 0 : e.voucherNumber();
}

}
