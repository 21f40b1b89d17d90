// The currency invoice: the "ارزي" box and the lines' currency columns, the rate handed to the
// line editors, and the currency receipt of a saved invoice (the transfer editor, pre-filled).
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormRegistry.h"
#include "sales/invoice/factor.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>

// Keeps the definearz rows in ArzList_qry, with arzRow as the index of the selected one. From
// these two, ArzList_dscDataChange derives the sign and the rate and passes the rate on to
// list_kala when that exists. Loading selects the first row and runs that step at once, so an
// empty or failed query leaves both fields blank. The receipt is a separate path: its button
// settles the save question before the transfer is looked up.
void Tfactor::loadCurrencies()
{
    ArzList_qry.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(namearz, ''), COALESCE(gheymat, ''), COALESCE(trim(sign), '') "
                                       "FROM definearz ORDER BY id")))
        while (q.next())
            ArzList_qry << Currency{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString().trimmed(), q.value(3).toString()};
    arzRow = 0;
    ArzList_dscDataChange();
}

void Tfactor::CheckBox1Click()
{
    setShown(QStringLiteral("ArzMeg"), CheckBox1);
    setShown(QStringLiteral("MABarz"), CheckBox1);
    // Unticking wipes the currency data of every line in tmp_factordtl, as the UPDATE has no
    // WHERE; ticking again restores none of it.
    if (!CheckBox1) {
        QSqlDatabase db = connection();
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET arzcode = NULL, arzmeg = NULL, mabarz = NULL, arzgey = NULL"));
        Codearz1.clear();
    }
    emit changed();
}

void Tfactor::ArzList_dscDataChange()
{
    // With three currencies only rows 0 to 2 pass; an empty list fails even at row 0.
    if (arzRow < 0 || arzRow >= ArzList_qry.size()) {
        ArzToRial.clear();
        Label20.clear();
        return;
    }
    const Currency &c = ArzList_qry.at(arzRow);
    Label20 = c.sign;
    // Zero stands for "no line rate": a missing line, another currency or a NULL arzgey all end in
    // the currency's own rate.
    double lineRate = 0;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The current line's own rate when it is in this currency (the last line on the new-line row).
    const QString line = currentLine > 0 ? QStringLiteral("WHERE id = ?") : QStringLiteral("ORDER BY id DESC LIMIT 1");
    if (SqlRun::exec(q, QStringLiteral("SELECT arzcode, arzgey FROM tmp_factordtl ") + line,
                     currentLine > 0 ? QVariantList{currentLine} : QVariantList{})
        && q.next() && q.value(0).toInt() == c.id)
        lineRate = q.value(1).toDouble();
    // Fifteen digits keep a large rate in plain form: 1234567 stays "1234567", where the default
    // six would give "1.23457e+06".
    ArzToRial = lineRate > 0 ? QString::number(lineRate, 'g', 15) : c.rate;
    if (list_kala) {
        list_kala->ArzToRial = ArzToRial;
        list_kala->ArzToRialExit();
    }
}

void Tfactor::MablaghDolar_EDTExit()
{
    // Only blank text becomes "0"; anything else typed is left as it is.
    if (MablaghDolar_EDT.trimmed().isEmpty())
        MablaghDolar_EDT = QStringLiteral("0");
}

void Tfactor::daryaftArz_btnClick()
{
    if (session().FiscalYearReadOnly || !formPanelEnabled() || !enabled(QStringLiteral("daryaftArz_btn")))
        return;
    test_save = false;
    const int answer = AskSaveInvoice();
    if (answer == 7) {
        tell(QStringLiteral("کاربر گرامي ابتدا بايد فاکتور ذخيره شود"), 0);
        return;
    }
    // Only answer 6 with both error flags unset goes on; other answers besides 7 end here without
    // a message.
    if (answer != 6 || Errors || Error)
        return;
    openCurrencyReceipt();
}

void Tfactor::openCurrencyReceipt()
{
    // A number below 1 finds no transfer, because the query also demands n_sanad >= 1; among
    // several matches the lowest code wins.
    const qint64 invoice = number();
    QSqlDatabase db = connection();
    // The invoice's stored transfer, found again on every press.
    const QVariant stored = SqlRun::scalar(db,
                                           QStringLiteral("SELECT code FROM havale WHERE va = 'f' AND n_sanad = ? AND n_sanad >= 1 "
                                                          "ORDER BY code LIMIT 1"),
                                           {invoice});
    FormRegistry::Setup setup{{QStringLiteral("show_test"), QStringLiteral("1")}, {QStringLiteral("numfact"), QString::number(invoice)}};
    // A stored transfer is opened by its code alone; the invoice's date and buyer are handed over
    // only for a new one.
    if (stored.isValid()) {
        setup.insert(QStringLiteral("voucher"), stored.toString());
    } else {
        setup.insert(QStringLiteral("date"), edit_date);
        setup.insert(QStringLiteral("person"), cod_n.trimmed());
    }
    FormRegistry::runRegistered(QStringLiteral("ThavaleGet_frm"), setup);
}
