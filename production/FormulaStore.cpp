/*
 * Checks, stores and deletes production formulas on the caller's connection, keeping no state
 * between calls. A formula is one tol row with its lines in ktol and ktol_sh, tied to it by codt.
 * Neither check nor anotherForProduct is called by save, so a caller runs them first. Both save
 * and remove work in one transaction and lock a stored tol row before changing it.
 */
#include "production/FormulaStore.h"

#include "core/db/Identity.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace FormulaStore {

const QString kUsedText = QStringLiteral("بااين كد توليد ، توليدي  ثبت شده است و قابل حذف نمي باشد");

namespace {

// The table name is spliced into the SQL because a name cannot be a bound value, so pass only
// literals. A code of 0 or below answers false without a query.
bool exists(QSqlDatabase &db, const char *table, int code)
{
    return code > 0
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE code = ?").arg(QLatin1String(table)), {code}).isValid();
}

QString row(int i) { return QString::number(i + 1); }

}

// Stops at the first broken rule, so the order of the tests decides which message the user sees.
// Rows are reported from 1: unknown goods in materials[0] give row 1.
std::optional<Refusal> check(QSqlDatabase db, const Formula &f)
{
    if (!exists(db, "kala", f.product))
        return Refusal{QStringLiteral("نام كالاي توليدي مشخص نشده است"), QStringLiteral("product")};
    if (f.materials.isEmpty())
        return Refusal{QStringLiteral("کاربر گرامي ! ليست کالا را مشخص نماييد"), QStringLiteral("materials")};
    for (int i = 0; i < f.materials.size(); ++i) {
        const MaterialLine &m = f.materials[i];
        if (!exists(db, "kala", m.goods))
            return Refusal{QStringLiteral("نام كالاي رديف ") + row(i) + QStringLiteral(" مشخص نشده است"), QStringLiteral("materials"), i + 1,
                           QStringLiteral("goods")};
        if (m.meg == 0)
            return Refusal{QStringLiteral("مقدار كالاي رديف ") + row(i) + QStringLiteral(" مشخص نشده است"), QStringLiteral("materials"), i + 1,
                           QStringLiteral("meg")};
        if (!exists(db, "anbar", m.warehouse))
            return Refusal{QStringLiteral("کد انبار رديف ") + row(i) + QStringLiteral(" به درستي مشخص نشده است "), QStringLiteral("materials"),
                           i + 1, QStringLiteral("warehouse")};
    }
    for (int i = 0; i < f.persons.size(); ++i) {
        const PersonLine &p = f.persons[i];
        if (!exists(db, "name_mo", p.person))
            return Refusal{QStringLiteral("نام شخص رديف ") + row(i) + QStringLiteral(" مشخص نشده است"), QStringLiteral("persons"), i + 1,
                           QStringLiteral("person")};
        if (p.price.isZero())
            return Refusal{QStringLiteral("مبلغ جزء رديف ") + row(i) + QStringLiteral(" مشخص نشده است"), QStringLiteral("persons"), i + 1,
                           QStringLiteral("price")};
    }
    for (const MaterialLine &m : f.materials)
        if (m.goods == f.product)
            return Refusal{QStringLiteral("کاربر گرامي کد کالاي توليدي و مصرفي نمي تواند يکسان باشد"), QStringLiteral("materials")};
    return std::nullopt;
}

bool anotherForProduct(QSqlDatabase db, const Formula &f)
{
    // A copy still carries its source's code but counts as new, so the source is a match too:
    // copying formula 7 finds row 7, while editing formula 7 skips it.
    const bool fresh = f.code <= 0 || f.copy;
    return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tol WHERE codk = ? AND (? OR code <> ?) LIMIT 1"),
                          {f.product, fresh, f.code})
        .isValid();
}

Outcome save(QSqlDatabase db, Formula &f)
{
    Outcome out;
    if (session().FiscalYearReadOnly) {
        out.readOnly = true;
        return out;
    }
    Transaction work(db);
    const bool fresh = f.code <= 0 || f.copy;
    // Keeps the failed statement's error text, or takes the connection's when there is none,
    // before rolling back; ok is still false in the outcome returned.
    const auto failed = [&]() {
        if (out.error.isEmpty())
            out.error = db.lastError().text();
        work.rollback();
        return out;
    };
    if (!work.began())
        return failed();
    int code = f.code;
    if (fresh) {
        // RETURNING hands back the code of the row just inserted, needed below as codt of the
        // lines. The text is cut to 30 characters here and in the update.
        const QVariant stored = SqlRun::scalar(db, QStringLiteral("INSERT INTO tol (codk, sharh) VALUES (?, ?) RETURNING code"),
                                               {f.product, f.sharh.left(30)}, &out.error);
        if (!stored.isValid())
            return failed();
        code = stored.toInt();
    } else {
        // The formula row locked: a run stored meanwhile reads the lines of one save or the other.
        if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tol WHERE code = ? FOR UPDATE"), {code}, &out.error).isValid()) {
            if (out.error.isEmpty())
                out.error = QStringLiteral("توليدي ثبت نشده است");
            return failed();
        }
        if (!SqlRun::exec(db, QStringLiteral("UPDATE tol SET codk = ?, sharh = ? WHERE code = ?"), {f.product, f.sharh.left(30), code},
                          &out.error))
            return failed();
    }
    // The copy flag is tested first because a copy is also fresh: a copy gives 353, a new formula
    // 109, an edited one 110.
    const int event = f.copy ? 353 : fresh ? 109 : 110;
    QSqlQuery w(db);
    // Lines are replaced whole, not compared. The deletes share the transaction with the inserts
    // below, so a later failure brings the old lines back.
    if (!TdataAudit::DaysEventOn(db, event, code, {}, &out.error)
        || !SqlRun::exec(w, QStringLiteral("DELETE FROM ktol WHERE codt = ?"), {code}, &out.error)
        || !SqlRun::exec(w, QStringLiteral("DELETE FROM ktol_sh WHERE codt = ?"), {code}, &out.error))
        return failed();
    // Truncation goes toward zero: a meg2 of 2.9 is stored as 2.
    for (const MaterialLine &m : f.materials)
        if (!SqlRun::exec(w, QStringLiteral("INSERT INTO ktol (codt, codk, meg, meg2, numanbar) VALUES (?, ?, ?, ?, ?)"),
                          {code, m.goods, m.meg, int(std::trunc(m.meg2)), m.warehouse}, &out.error))
            return failed();
    for (const PersonLine &p : f.persons)
        if (!SqlRun::exec(w, QStringLiteral("INSERT INTO ktol_sh (codt, codeshakhs, price, sharh) VALUES (?, ?, ?::numeric, ?)"),
                          {code, p.person, SqlValues::bind(p.price), p.sharh.left(500)}, &out.error))
            return failed();
    if (!work.commit())
        return failed();
    // The caller's formula changes only after the commit, so a failed save leaves it as it was.
    // Clearing copy makes the next save update this row instead of inserting another.
    f.code = code;
    f.copy = false;
    out.ok = true;
    out.code = code;
    return out;
}

Removal remove(QSqlDatabase db, int code, QString *error)
{
    if (session().FiscalYearReadOnly)
        return Removal::ReadOnly;
    Transaction work(db);
    if (!work.began())
        return Removal::Failed;
    // Under the formula's lock: a run stored meanwhile (it reads the formula FOR SHARE) is seen.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tol WHERE code = ? FOR UPDATE"), {code}, error).isValid()) {
        work.rollback();
        // The error text separates a failed query from an absent row, so a caller who needs the
        // difference passes an empty string, not null.
        return error && !error->isEmpty() ? Removal::Failed : Removal::Missing;
    }
    // Here codk holds a formula code, unlike tol.codk, which holds a product.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tole WHERE codk = ? LIMIT 1"), {code}, error).isValid()) {
        work.rollback();
        return Removal::Used;
    }
    QSqlQuery w(db);
    // The chain stops at the first failure and the commit comes last, so the three deletes and the
    // audit event are stored together or not at all.
    if (!SqlRun::exec(w, QStringLiteral("DELETE FROM ktol WHERE codt = ?"), {code}, error)
        || !SqlRun::exec(w, QStringLiteral("DELETE FROM ktol_sh WHERE codt = ?"), {code}, error)
        || !SqlRun::exec(w, QStringLiteral("DELETE FROM tol WHERE code = ?"), {code}, error)
        || !TdataAudit::DaysEventOn(db, 111, code, {}, error) || !work.commit()) {
        work.rollback();
        return Removal::Failed;
    }
    // Runs after the commit, and its result does not change the answer.
    Identity::moveBackToMaximum(db, QStringLiteral("tol"), QStringLiteral("code"));
    return Removal::Removed;
}

}
