// Goods identifiers of the sales invoice's lines: tmp_ShenaseKalaForoshCreate holds one row per
// quantity of a line with its identifier values, one column per identifier definition. Column
// names are made only from definition ids and checked against their two shapes before they
// reach a statement; written unquoted they fold to the names of kardex_an_shenasekala, which the
// stock trigger matches by name.
#include "core/DataColumns.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/TableColumns.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/entry/IdentifierTable.h"
#include "sales/invoice/factor.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// DateExpire<id>_SH_miladi, DateExpire<id>_SH_shamsi or String<id>_SH_; anything else is refused.
bool identifierColumnShape(const QString &name)
{
    static const QRegularExpression shape(QStringLiteral("^(DateExpire[0-9]+_SH_(miladi|shamsi)|String[0-9]+_SH_)$"));
    return shape.match(name).hasMatch();
}

}

bool IdentifierTable::create(TDocumentController &owner, const QString &tableName, QString &nameColInkardex)
{
    nameColInkardex.clear();
    if (!owner.workingTable(tableName, FactorTables::shenaseKala()))
        return false;
    const QString kIdentifierTable = QLatin1Char('#') + tableName;
    QSqlDatabase db = owner.connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT id, trim(typeshenase) FROM shenasekala_define ORDER BY id")))
        return false;
    QStringList names;
    bool ok = true;
    while (q.next()) {
        const int id = q.value(0).toInt();
        const QString kind = q.value(1).toString();
        QString name;
        TableColumns::ColumnType type = TableColumns::ColumnType::varchar(10);
        bool nullable = true;
        if (kind == QLatin1String("DateExpire")) {
            QString format;
            TSettings::LoadSettingShenaseKala(id, QStringLiteral("formatDateExpire"), format);
            bool number = false;
            const int f = format.trimmed().toInt(&number);
            name = QStringLiteral("DateExpire%1_SH_%2").arg(id).arg(number && f != 0 ? QStringLiteral("miladi")
                                                                                    : QStringLiteral("shamsi"));
        } else if (kind == QLatin1String("String")) {
            name = QStringLiteral("String%1_SH_").arg(id);
            type = TableColumns::ColumnType::nvarchar(500);
            nullable = false;
        } else {
            continue;
        }
        if (!identifierColumnShape(name))
            continue;
        ok = TdataColumns::AddNewColumnInTmpTable(name, kIdentifierTable, type, TableColumns::ColumnDefault::EmptyText,
                                                  nullable)
             && ok;
        names << name;
    }
    nameColInkardex = names.join(QLatin1Char(','));
    return ok;
}

bool Tfactor::CreateShenaseKalaTable()
{
    return IdentifierTable::create(*this, QStringLiteral("ShenaseKalaForoshCreate"), nameColInkardex);
}

void Tfactor::LoadInvoiceIdentifiers()
{
    CreateShenaseKalaTable();
    QSqlDatabase db = connection();
    // Only identifier columns the stored table has too (a definition added since is left empty).
    QStringList shared;
    for (const QString &name : nameColInkardex.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (identifierColumnShape(name) && TableColumns::hasColumn(db, name, QStringLiteral("kardex_an_shenasekala"), false))
            shared << name;
    const QString extra = shared.isEmpty() ? QString() : QLatin1Char(',') + shared.join(QLatin1Char(','));
    QStringList fromStored;
    for (const QString &name : shared)
        fromStored << QStringLiteral("s.") + name;
    const QString extraFrom = shared.isEmpty() ? QString() : QLatin1Char(',') + fromStored.join(QLatin1Char(','));
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_shenasekalaforoshcreate"));
    SqlRun::exec(db,
                 QStringLiteral("INSERT INTO tmp_shenasekalaforoshcreate (id_radif, comment, meg%1) "
                                "SELECT k.radifkardex, s.comment, s.meg%2 FROM kardex_an_shenasekala s "
                                "JOIN kardex_an k ON k.num = s.numkardex_an WHERE k.va = 's' AND k.numfk = ? "
                                "ORDER BY k.radifkardex, s.numkardex_an")
                     .arg(extra, extraFrom),
                 {number()});
    // A sale that carries identifiers is returned elsewhere, not from the invoice.
    if (enabled(QStringLiteral("BitBtn12"))
        && SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_shenasekalaforoshcreate")).toInt() > 0)
        setEnabled(QStringLiteral("BitBtn12"), false);
}
