// Eight workstations saving sales invoices for one buyer at the same moment, each on its own
// connection, over goods they all sell (listed in opposite orders by half of them, so a lock taken
// in line order would deadlock) and goods of their own, one of them also deleting an invoice: afterwards the buyer's stored balance equals his ledger and each goods item's stock
// columns equal its stock card, the card's running columns included.
#include "SavedInvoiceFixture.h"
#include "sales/invoice/FactorTables.h"
#include "sales/saving/InvoicePosting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <thread>
#include <vector>

using namespace kdtest;

namespace {

constexpr int kStations = 8;
constexpr int kInvoices = 6;
constexpr int kBuyer = 5;

class ConcurrentSaves : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Goods 1 and 2 are sold by every station, goods 101.. each by one; all bought at a price.
        for (int s = 0; s < kStations; ++s) {
            goods({.code = 101 + s, .name = QStringLiteral("کالا %1").arg(101 + s), .gey = "700"});
            stock(101 + s, 1, 40);
        }
        sql("UPDATE kardex_an SET geyv = 1000, mabv = 1000 * megv WHERE numfk = 900");
    }

    // The stored figures of the buyer and of the goods, and the same figures recounted from the
    // ledger and the stock card.
    QString stored()
    {
        return value("SELECT concat_ws(':', sumbed, sumbes, man_n, mah_n, datebedehe, mabbedehe) FROM name_mo WHERE code = 5")
                   .toString()
               + QLatin1Char('|')
               + value("SELECT string_agg(concat_ws(':', code, mogod, kardex_balance), ',' ORDER BY code) FROM kala WHERE code IN (1, 2) OR code > 100").toString()
               + QLatin1Char('|')
               + value("SELECT string_agg(concat_ws(':', num, megb, geyb::numeric(19,3), mabb::numeric(19,2)), ',' ORDER BY num) "
                       "FROM kardex_an WHERE va IS DISTINCT FROM '1' AND va IS DISTINCT FROM '2'")
                     .toString();
    }
    QString recounted()
    {
        sql("SELECT spname_mo_update_one_person(5)");
        const QString buyer =
            value("SELECT concat_ws(':', sumbed, sumbes, man_n, mah_n, datebedehe, mabbedehe) FROM name_mo WHERE code = 5").toString();
        const QString goods = value("SELECT string_agg(concat_ws(':', k.code, round(s.q)::double precision, s.q), ',' ORDER BY k.code) "
                                    "FROM kala k CROSS JOIN LATERAL (SELECT COALESCE(sum(COALESCE(a.megv, 0)::numeric) "
                                    "- sum(COALESCE(a.megs, 0)::numeric), 0) AS q FROM kardex_an a WHERE a.codekala = k.code) s "
                                    "WHERE k.code IN (1, 2) OR k.code > 100")
                                  .toString();
        const QString running =
            value("SELECT string_agg(concat_ws(':', r.keyf, r.megb, r.geyb::numeric(19,3), r.mabb::numeric(19,2)), ',' ORDER BY r.keyf) "
                  "FROM (SELECT code FROM kala) g CROSS JOIN LATERAL updatekardex(g.code, '-1111', '3') r")
                .toString();
        return buyer + QLatin1Char('|') + goods + QLatin1Char('|') + running;
    }
};

// One workstation's session: its own connection, the company's schema and the working tables.
QSqlDatabase station(const QString &main, const QString &name, const QString &searchPath)
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(main, name);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    saleWorkstation(db, searchPath);
    return db;
}

}

TEST_F(ConcurrentSaves, StoredBalancesEqualTheLedgerAndTheCardAfterEightStationsSaveAtOnce)
{
    const QString path = value("SELECT current_setting('search_path')").toString();
    const QString main = mainConnection().connectionName();
    std::atomic<int> ready = 0;
    std::vector<QString> failures(kStations);
    std::vector<std::thread> stations;
    for (int s = 0; s < kStations; ++s) {
        stations.emplace_back([&, s] {
            const QString name = QStringLiteral("balance_station_%1").arg(s);
            {
                QSqlDatabase db = station(main, name, path);
                QSqlQuery q(db);
                ++ready;
                while (ready < kStations)
                    std::this_thread::yield();
                int first = 0;
                for (int i = 0; i < kInvoices && failures[s].isEmpty(); ++i) {
                    // Shared goods 1 and 2 (odd stations list them the other way round), then the
                    // station's own; some dated back, some with cash.
                    const int firstShared = s % 2 ? 2 : 1;
                    q.exec(QStringLiteral("DELETE FROM tmp_factordtl"));
                    // The working table's rows by hand, as its editor leaves them before the step under test.
                    q.exec(QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, anbarcode, comment) "
                                          "VALUES (1, 1, %2, 0.5, 1500, 750, 1, ''), (2, 1, %3, 1, 400, 400, 2, ''), "
                                          "(3, 1, %1, 1.25, 700, 875, 1, '')")
                               .arg(101 + s)
                               .arg(firstShared)
                               .arg(3 - firstShared));
                    InvoicePosting::SaveCall call;
                    call.oldNumFact = QStringLiteral("ثبت نشده");
                    call.numFact = QStringLiteral("1");
                    call.codeName = kBuyer;
                    call.date1 = i % 3 == 2 ? QStringLiteral("1403/01/20") : QString::fromLatin1(kDate);
                    call.mabkol = Money::fromWhole(2025);
                    call.darN = i % 2 ? Money::fromWhole(300 + s) : Money();
                    q.exec(QStringLiteral("BEGIN"));
                    const InvoicePosting::Outcome out = InvoicePosting::save(db, call);
                    if (!out.ran || !out.error.isEmpty() || !q.exec(QStringLiteral("COMMIT")))
                        failures[s] = out.serverError + out.error + q.lastError().text();
                    if (!first)
                        first = out.oldNumFactt.toInt();
                }
                // The first station takes its first invoice back while the others still save.
                if (s == 0 && failures[s].isEmpty()) {
                    q.exec(QStringLiteral("BEGIN"));
                    const InvoicePosting::Outcome out = InvoicePosting::remove(db, 0, first, QStringLiteral("5"),
                                                                               QStringLiteral("کاربر"), QString(),
                                                                               QString::fromLatin1(kDate));
                    if (!out.ran || !q.exec(QStringLiteral("COMMIT")))
                        failures[s] = out.serverError + q.lastError().text();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (std::thread &t : stations)
        t.join();
    for (int s = 0; s < kStations; ++s)
        EXPECT_TRUE(failures[s].isEmpty()) << s << ": " << failures[s].toStdString();

    EXPECT_EQ(value("SELECT count(*) FROM fact WHERE codename = 5").toInt(), kStations * kInvoices - 1);
    EXPECT_EQ(value("SELECT count(*) - count(DISTINCT numfact) FROM fact").toInt(), 0);
    const QString before = stored();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(before, recounted());
}
