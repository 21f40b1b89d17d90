// The receipt voucher's load: a stored voucher's header, its cash and discount recovered from its
// lines, and its cheques, transfers and card-reader receipts in the lines grid.
#include "treasury/received/vouchers/dar_s.h"

#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/FlagCodes.h"
#include "treasury/received/vouchers/ReceiptBalance.h"

#include <QSqlQuery>

namespace dar_load_detail {

// Formats a stored amount as the grouped text the money boxes hold. moneyOrZero runs first, so the
// grouping gets the text of a money value and not the raw column.
QString groupedMoney(const QVariant &v) { return ReceiptBalance::grouped(SqlValues::moneyOrZero(v).toString()); }

}

using namespace dar_load_detail;

// Reads the whole header row before it touches the editor. A failed query, an absent code or a
// refused user returns false with the editor's fields as they were. Past those checks cls()
// empties the editor and the fields are filled from the row still held in h.
bool Tdar_s::gotodar(int code)
{
    QSqlDatabase db = connection();
    QSqlQuery h(db);
    // The value(n) calls below go by the order of these columns. Only arz comes without coalesce,
    // because its null is told apart from 0 further down.
    if (!SqlRun::exec(h, QStringLiteral("SELECT coalesce(n_sanad, 0), coalesce(va, ''), coalesce(usercode, 0), coalesce(cod_name, 0), "
                                        "coalesce(vizitor, 0), coalesce(date1, ''), coalesce(babat, ''), coalesce(codemd, 0), coalesce(num, 0), "
                                        "arz, coalesce(arztorial, ''), coalesce(taf2, 0) FROM dar WHERE code = ?"),
                      {code}) ||
        !h.next())
        return false;
    // 3. Another user's voucher under flag 1341 (one without a user code too): nothing changes.
    if (Permissions::allowed(kFlag1341ReceiptsNoShowReceivedUsersOther) && h.value(2).toInt() != CurrentUser.Code) {
        tell(QStringLiteral("شما به این سند دسترسی ندارید"), 1);
        return false;
    }
    // 1, 2.
    dar.Locate(db, code);
    dar_link_number = h.value(0).toInt();
    dar_link_kind = h.value(1).toString().trimmed();
    // writeHeader counts -100 among the linked cases, so a "#" voucher keeps its n_sanad and va
    // when saved again. Otherwise they could be rewritten as 0 and "a".
    if (dar_link_kind == QStringLiteral("#"))
        dar_link = -100;
    // 4.
    Visible = !(dar_mode == 2 || dar_mode == 3 || IsProject || IsPrint);
    if (Visible)
        focus(QStringLiteral("dar_s"));
    // 5, 6.
    cls();
    Label2 = QString::number(code);
    cod_n = QString::number(h.value(3).toInt());
    cod_nExit();
    Percode_EDT = h.value(4).toInt() > 0 ? QString::number(h.value(4).toInt()) : QString();
    Percode_EDTExit();
    edit_date1 = h.value(5).toString();
    babat = h.value(6).toString();
    // 7. The subsidiary account.
    const int codemd = h.value(7).toInt();
    // The save refuses an idmoein below 1, so an account not found here must be chosen again. The
    // label joins both codes without a separator: "11" and "03" start it with "(1103) ".
    if (codemd > 0) {
        QSqlQuery m(db);
        if (SqlRun::exec(m, QStringLiteral("SELECT m.code, k.code, k.cod, m.como, coalesce(k.name, ''), coalesce(m.sharh, '') FROM moe m "
                                           "JOIN ko k ON k.code = m.coko WHERE m.code = ?"),
                         {codemd}) &&
            m.next()) {
            idmoein = m.value(0).toInt();
            idkol = m.value(1).toInt();
            edtKol = m.value(2).toString().trimmed();
            edtMoein = m.value(3).toString().trimmed();
            lbMoeinName = QStringLiteral("(") + edtKol + edtMoein + QStringLiteral(") ") + m.value(4).toString().trimmed() + QStringLiteral(" - ") +
                          m.value(5).toString().trimmed();
        }
    }
    // 8, 9.
    Num_edt.clear();
    if (h.value(8).toInt() > 0)
        Num_edt = QString::number(h.value(8).toInt());
    // Set again from the row now that the leave handlers above have run. The discount step below
    // cuts exactly this text out of the stored description.
    babat = h.value(6).toString();
    // A null rate leaves the box as it was after the clearing, while a stored 0 is shown as 0.
    if (shown(QStringLiteral("Dolar_Gey_EDT")) && !h.value(9).isNull())
        Dolar_Gey_EDT = h.value(9).toString();
    if (shown(QStringLiteral("ArzToRial")) && !h.value(10).toString().trimmed().isEmpty())
        ArzToRial = h.value(10).toString().trimmed();
    // 10. The payer's detail account.
    if (shown(QStringLiteral("etaf2"))) {
        // objTaf2 holds the key codetaf2 and etaf2 the code people see, cotaf2. A key without a
        // taf2 row leaves the box blank before its leave handler runs.
        objTaf2 = h.value(11).toInt();
        const QVariant shownCode = objTaf2 > 0 ? SqlRun::scalar(db, QStringLiteral("SELECT cotaf2 FROM taf2 WHERE codetaf2 = ?"), {objTaf2}) : QVariant();
        etaf2 = shownCode.isValid() ? shownCode.toString() : QString();
        etaf2Exit();
    } else {
        // The key is loaded even with the box hidden, because the save writes objTaf2 to the
        // header and the payer's lines and would otherwise lose it.
        objTaf2 = h.value(11).toInt();
    }
    // 11. Cash: into a cash box, to a person, into a bank.
    mab = QStringLiteral("0");
    QSqlQuery k(db);
    // Puts the shared query k on the first ledger line of kind "n" that meets the condition, and
    // returns false when there is none. The condition is joined into the SQL as text, so pass only
    // fixed strings.
    const auto cashLine = [&](const QString &condition) {
        return SqlRun::exec(k, QStringLiteral("SELECT coalesce(bed, 0), coalesce(codkol, 0), coalesce(tafcode, 0) FROM kol "
                                              "WHERE va = 'n' AND n_sanad = ? AND ") +
                                   condition + QStringLiteral(" ORDER BY num_kol LIMIT 1"),
                               {code}) &&
               k.next();
    };
    if (cashLine(QStringLiteral("noa = 's'"))) {
        DarTYP_cmb = 0;
        DarTYP_cmbChange();
        mab = groupedMoney(k.value(0));
        CofferTaf2 = k.value(2).toInt();
        CofferTaf2Text.clear();
        // The line stores the box's key, which is exchenged for its shown code here. When no code
        // comes back, key, code and text are all cleared, so no half-known box stays on screen.
        const int shownCode = CofferTaf2 > 0 ? TAccountServices::CofferExchenge(CofferTaf2, 0, CofferTaf2Text, false) : 0;
        if (shownCode > 0) {
            Coffer_edt = QString::number(shownCode);
        } else {
            CofferTaf2 = 0;
            Coffer_edt.clear();
            CofferTaf2Text.clear();
        }
        // Both lines of cash given to a person have noa "m": the receiver's has the amount in bed,
        // the payer's in bes. Asking for bed above 0 picks the receiver, and also passes over the
        // payer's discount line.
        Coffer_lbl = CofferTaf2Text;
    } else if (cashLine(QStringLiteral("noa = 'm' AND bed > 0"))) {
        DarTYP_cmb = 1;
        DarTYP_cmbChange();
        mab = groupedMoney(k.value(0));
        Coffer_edt = QString::number(k.value(1).toInt());
        const int detail = k.value(2).toInt();
        if (detail != 0) {
            objTaf2d = detail;
            QString name;
            const int shownCode = TAccountServices::Taf2Exchenge(detail, 0, Coffer_edt, name, QStringLiteral(" - "), false, false);
            etaf2d = shownCode > 0 ? QString::number(shownCode) : QString();
        }
        Coffer_edtExit();
    } else if (cashLine(QStringLiteral("noa = 'd' AND bed > 0"))) {
        DarTYP_cmb = 2;
        DarTYP_cmbChange();
        mab = groupedMoney(k.value(0));
        Coffer_edt = QString::number(k.value(1).toInt());
        Coffer_edtExit();
    }
    mabChange();
    // 12. Discount, its description without the generated start and the voucher's description.
    if (cashLine(QStringLiteral("noa = 'h'"))) {
        takhfif = groupedMoney(k.value(0));
        const QVariant text = SqlRun::scalar(db, QStringLiteral("SELECT coalesce(sharh, '') FROM kol WHERE va = 'n' AND n_sanad = ? AND noa = 'h' "
                                                                "ORDER BY num_kol LIMIT 1"),
                                             {code});
        // Must stay the same text as the start writeCash gives the discount's "h" line, since it
        // is cut off by its length alone.
        const QString start = QStringLiteral("تخفيف سنددريافت(") + QString::number(code) + QStringLiteral(") از ") + stsh.trimmed() + QStringLiteral(" ");
        QString rest = text.toString().mid(start.size());
        // With babat "rent", the rest "cash sale rent" has " rent" at 9, and removing 5 characters
        // leaves "cash sale". An empty babat is excluded because the search would then find the
        // first blank.
        const qsizetype at = rest.indexOf(QStringLiteral(" ") + babat);
        if (at >= 0 && !babat.isEmpty())
            rest.remove(at, babat.size() + 1);
        sharhtakhfif = rest;
        setShown(QStringLiteral("sharhtakhfif"), true);
    } else {
        takhfif = QStringLiteral("0");
        setShown(QStringLiteral("sharhtakhfif"), false);
    }
    // 13, 14.
    cnt = 0;
    open_chek();
    mohasebemandeh();
    cod_nExit();
    // 15. A voucher whose cheques moved on keeps its payer and date.
    const bool unmoved = cnt < 1;
    setEnabled(QStringLiteral("cod_n"), unmoved);
    setEnabled(QStringLiteral("etaf2"), unmoved && shown(QStringLiteral("etaf2")));
    if (!unmoved)
        setEnabled(QStringLiteral("edit_date1"), false);
    test_save = true;
    if (refreshView)
        refreshView();
    return true;
}
