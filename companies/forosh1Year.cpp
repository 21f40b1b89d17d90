// The register's checks and carries before a new fiscal year: thin callers of the set-based
// routines of schema/company/825, which take the schema names and check them again.
#include "companies/forosh1.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"

#include <QSqlQuery>

namespace {

// Bodies of the questions askWhenFound puts to the user; kNegativeStock serves both the one-schema
// and the two-schema count.
const QString kNegativeStock = QStringLiteral(
    "با توجه به اینکه موجودی کالاها اصلاح نشده و منفی هستند، در سال مالی جدید موجودی کلی بعضی از کالاها به انبار 1 منتقل خواهد شد. مایل به ادامه هستید؟");
const QString kIdentifierStock = QStringLiteral("موجودی شناسه ها با موجودی کالا برابر نیست. مایل به ادامه هستید؟");
// Passed to ask after the text in the order kind, buttons, default button, so a question goes out
// as ask(text, 0, 2, 3).
constexpr int kWarning = 0, kOkCancel = 2, kCancelDefault = 3;

}

namespace {

// True (stop) when the count is above 0 and the user did not choose OK; a failed count stops too.
bool askWhenFound(const TDocumentController &c, const QString &count, const QVariantList &schemas, const QString &question)
{
    QSqlDatabase db = c.connection();
    // One count comes back from the routine; an invalid value means it could not be had, and the
    // caller is then told to stop without a question being shown.
    const QVariant found = SqlRun::scalar(db, count, schemas);
    if (!found.isValid())
        return true;
    // A count of 0 returns false with no question. With a count of 3, answer 1 returns false and
    // the work goes on, while another answer returns true and stops it.
    return found.toInt() > 0 && c.ask(question, kWarning, kOkCancel, kCancelDefault) != 1;
}

bool carryOwed(QSqlDatabase db, const QString &h1, const QString &h2, bool sales, bool refresh, QString *error)
{
    // A refused pair of names ends the carry before the connection's search path is read or
    // changed.
    if (!NewYear::twoSchemas(h1, h2, error))
        return false;
    // The rows written into h2 fire h2's triggers, whose routines name their tables unqualified:
    // they run under h2's search path, which is put back afterwards.
    const QString path = NewYear::searchPath(db, error);
    // Without the old path there would be nothing to put back, so the carry does not start.
    if (path.isNull())
        return false;
    // The last argument false makes the setting outlast its own statement, so the second statement
    // still runs under it. The server quotes the bound name through %I: hesab12 gives the path
    // hesab12, public. The && keeps the carry from running under the wrong path when the first
    // statement fails.
    const bool carried =
        SqlRun::exec(db, QStringLiteral("SELECT set_config('search_path', format('%I, public', ?::text), false)"), {h2}, error)
        && SqlRun::exec(db, QStringLiteral("SELECT year_carry_owed(?, ?, ?, ?)"), {h1, h2, sales, refresh}, error);
    // Called after a failed carry too, which is why the result waits in carried instead of being
    // returned at once.
    NewYear::setSearchPath(db, path);
    return carried;
}

}

bool Tforosh1::ChakMogodiAnomalyBeforeSaleMali(const QString &database)
{
    // True means stop here, so a refused name has the same effect as a failed count.
    if (!SchemaName::isSchemaName(database))
        return true;
    return askWhenFound(*this, QStringLiteral("SELECT year_negative_warehouse_goods(?)"), {database}, kNegativeStock);
}

bool Tforosh1::ChakMogodiAnomalyShnaseKalaBeforeSaleMali(const QString &database)
{
    if (!SchemaName::isSchemaName(database))
        return true;
    return askWhenFound(*this, QStringLiteral("SELECT year_identifier_stock_differences(?)"), {database}, kIdentifierStock);
}

bool Tforosh1::ChakMogodiAnomalyNotSerialBeforeSaleMali(const QString &oldDatabase, const QString &newDatabase)
{
    return notSerialStockStops(*this, oldDatabase, newDatabase);
}

bool Tforosh1::notSerialStockStops(const TDocumentController &asker, const QString &oldDatabase, const QString &newDatabase)
{
    // One refused name of the two is enough to stop, before a query is sent.
    if (!SchemaName::isSchemaName(oldDatabase) || !SchemaName::isSchemaName(newDatabase))
        return true;
    // The question goes through the controller handed in as asker, whose connection also runs the
    // count.
    return askWhenFound(asker, QStringLiteral("SELECT year_negative_warehouse_goods(?, ?)"), {oldDatabase, newDatabase},
                        kNegativeStock);
}

bool Tforosh1::UpdatehavalNashode(const QString &h1, const QString &h2, bool refresh, QString *error)
{
    // The true picks the sales side of carryOwed; UpdateResidNashode passes false for the other
    // side.
    return carryOwed(connection(), h1, h2, true, refresh, error);
}

bool Tforosh1::UpdateResidNashode(const QString &h1, const QString &h2, bool refresh, QString *error)
{
    return carryOwed(connection(), h1, h2, false, refresh, error);
}

namespace {

// Shared body of the three opening carries. The routine's name is put into the text because SQL
// cannot bind a function name, so callers must pass a fixed literal; the four values are bound.
// Unlike carryOwed it leaves the search path as it is.
bool carryOpening(QSqlDatabase db, const char *routine, const QString &h1, const QString &h2, const QString &start, bool full,
                  QString *error)
{
    if (!NewYear::twoSchemas(h1, h2, error))
        return false;
    return SqlRun::exec(db, QStringLiteral("SELECT %1(?, ?, ?, ?)").arg(QLatin1String(routine)), {h1, h2, start, full}, error);
}

}

bool Tforosh1::CarryPersons(const QString &h1, const QString &h2, const QString &start, bool withBalance, QString *error)
{
    return carryOpening(connection(), "year_open_persons", h1, h2, start, withBalance, error);
}

bool Tforosh1::CarryGoods(const QString &h1, const QString &h2, const QString &start, bool withStock, QString *error)
{
    return carryOpening(connection(), "year_open_goods", h1, h2, start, withStock, error);
}

bool Tforosh1::CarryBanks(const QString &h1, const QString &h2, const QString &start, bool withBalance, QString *error)
{
    return carryOpening(connection(), "year_open_banks", h1, h2, start, withBalance, error);
}

