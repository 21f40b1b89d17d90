// Opening the goods line editor from the sales invoice: on the current grid row (menu item
// "انتخاب و ثبت كالا در فاکتور", a double-click) or with a letter typed in the grid. The editor is
// made afresh after every use.
#include "core/db/SqlRun.h"
#include "core/db/StockServices.h"
#include "core/ui/ModalHook.h"
#include "sales/invoice/factor.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>

void Tfactor::N1Click()
{
    // The grid takes the focus, so the keys go on there when the editor closes.
    focus(QStringLiteral("FactorDTL_dbg"));
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE(iskala, 0), COALESCE(kalacode, 0), COALESCE(ser, 0) FROM tmp_factordtl "
                                   "WHERE id = ? ORDER BY idkey LIMIT 1"),
                 {currentLine});
    const bool found = currentLine > 0 && q.next();
    const int code = found ? q.value(1).toInt() : 0;
    // An income line belongs to the income line editor.
    if (found && q.value(0).toInt() == 0 && code > 0) {
        N2Click();
        return;
    }
    if (code != 0 && !TStockServices::CheckActiveKala(code, true))
        return;
    if (!list_kala)
        list_kala = new Tlist_kala(nullptr);
    Tlist_kala &editor = *list_kala;
    if (found && q.value(2).toInt() != 0) {
        editor.countserial = SqlRun::scalar(db,
                                            QStringLiteral("SELECT count(*) FROM tmp_tmpserial WHERE selected = 1 AND kalacode = ?"),
                                            {code})
                                 .toInt();
        editor.serial = TStockServices::Noeditserial(QString(), numfactor, QString(), u'f', 5, code);
    } else {
        editor.serial = false;
    }
    editor.num_fact = numfactor;
    editor.rowId = found ? currentLine : 0;
    LineInvoice &i = editor.invoice;
    i.numfactor = numfactor;
    i.edit_date = edit_date;
    i.modat_edt = modat_edt;
    i.cod_n = cod_n;
    i.priceLevel = BuyerPriceLevel;
    i.exitByDispatchShown = shown(QStringLiteral("ch_Exit_from_havale"));
    i.is_motor = is_motor;
    i.currencyInvoice = CheckBox1;
    i.marketerTicked = shown(QStringLiteral("ch2")) && ch2;
    i.marketerAmountLocked = !Edit6ReadOnly && amountOf(Edit6) > Money();
    i.additionsTicked = ezafat_ch;
    i.clubMember = BuyerIsClubMember;
    i.finalDiscount = amountOf(TakhfifCost_edt);
    i.gross = amountOf(mabkol);
    i.guarantee = amountOf(garanti_edt);
    i.lineDiscounts = amountOf(takhfif);
    i.bookDiscountKind = bookDiscountKind;
    i.takhsabet = takhsabet;
    editor.LastLineGoodsCode = LastLineGoodsCode;
    editor.PriceListBuyer = PriceListBuyer;
    openSub(QStringLiteral("Tlist_kala"), editor);
    editor.FormClose();
    LastLineGoodsCode = editor.LastLineGoodsCode;
    PriceListBuyer = editor.PriceListBuyer;
    if (subResult() == 1 || editor.ModalResult == 1) {
        if (editor.Codearz1 > 0)
            Codearz1 = QString::number(editor.Codearz1);
        SetSeprator();
        test_save = false;
        mohasebetakhfif();
        test_save = false;
        // An edited row moves to the next row; a new line leaves the grid on a new empty row.
        const QVariant next = found ? SqlRun::scalar(db, QStringLiteral("SELECT min(id) FROM tmp_factordtl WHERE id > ?"),
                                                     {currentLine})
                                    : QVariant();
        currentLine = next.isValid() && !next.isNull() ? next.toInt() : 0;
    }
    delete list_kala;
    list_kala = new Tlist_kala(nullptr);
    emit changed();
}

void Tfactor::KalaNamexTyped(const QString &letter)
{
    if (!list_kala)
        list_kala = new Tlist_kala(nullptr);
    list_kala->KalaNamex = letter;
    currentLine = 0;
    N1Click();
}
