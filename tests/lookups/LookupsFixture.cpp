#include "LookupsFixture.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kdtest {

namespace {
QVariant orNull(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant orNull(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant orNull(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
}

void LookupsTest::SetUp()
{
    main_ = db_.connect(kMainConnection);
    main_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    exec(QStringLiteral("SET search_path TO hesab1, public"));
    CurrentUser = us();
    CurrentUser.Code = CurrentUserCode = 1;
    CurrentUserFlags = Permissions::normalised(QString());
}

void LookupsTest::TearDown() { CurrentUser = us(); }

void LookupsTest::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(main_);
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &v : binds)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

QVariant LookupsTest::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(main_);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

void LookupsTest::kol(const KolRow &r)
{
    exec(QStringLiteral("INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, date1, bed, bes, tafcode, mah) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?, '~')"),
         {r.noa, r.codkol, r.va, orNull(r.n_sanad), orNull(r.cod_n), r.date1, r.bed, r.bes, orNull(r.tafcode)});
}

int LookupsTest::card(const CardSpec &c)
{
    return scalar(QStringLiteral("INSERT INTO kardex_an (va, codekala, date1, megv, megs, geyv, mabv, geys, mabs) "
                                 "VALUES (?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric) RETURNING num"),
                  {c.va, orNull(c.codekala), c.date1, orNull(c.megv), orNull(c.megs), orNull(c.geyv), orNull(c.mabv),
                   orNull(c.geys), orNull(c.mabs)})
        .toInt();
}

void LookupsTest::person(int code, const QString &fname, const QString &name)
{
    exec(QStringLiteral("INSERT INTO name_mo (code, fname, name) VALUES (?, ?, ?)"), {code, fname, name});
}

}
