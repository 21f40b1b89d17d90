// The invoice's freight: its amount and the person it is owed to.
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "sales/invoice/factor.h"

void Tfactor::edtkerayeExit()
{
    const bool owed = amountOf(edtkeraye) > Money();
    for (const char *control : {"pnlRanandeh", "edtcodranande", "lblnameranandeh", "spranandeh", "chhazenekeraye"})
        setShown(QString::fromLatin1(control), owed);
    setShown(QStringLiteral("Taf2D_edt"), owed && CurrentUser.Taf2Person);
    // The freight adds to the payable amount and, unless it is the seller's expense, to the buyer.
    mohasebetakhfif();
}

void Tfactor::edtcodranandeExit()
{
    lblnameranandeh.clear();
    const QString code = edtcodranande.trimmed();
    if (code.isEmpty() || code == QLatin1String("0")) {
        DriverTaf2 = 0;
        return;
    }
    bool number = false;
    const int person = code.toInt(&number);
    QSqlDatabase db = connection();
    const QVariant name = number ? SqlRun::scalar(db,
                                                  QStringLiteral("SELECT trim(COALESCE(fname, '') || ' ' || COALESCE(name, '')) "
                                                                 "FROM name_mo WHERE code = ?"),
                                                  {person})
                                 : QVariant();
    if (!name.isValid()) {
        tell(QStringLiteral("شخصي با اين کد وجود ندارد"), 1);
        if (formPanelEnabled())
            focus(QStringLiteral("edtcodranande"));
        return;
    }
    lblnameranandeh = name.toString();
}
