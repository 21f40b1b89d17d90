// A logged-in company with the e-invoice working tables: stored invoices written a line each
// (header, lines with their additions, what was received on them) and readers of the working
// list and the queue as comparable texts.
#pragma once

#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "links/moadian/TaxWorkingTables.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

namespace kdtest {

struct TaxAddition {
    QString typ;        // "ماليات" (Arabic yeh) for value-added tax
    Amount percent{};
    Amount cost{};
    QString comment{};
};

struct TaxLine {
    int codekala = 1;
    double meg = 1;
    Amount gey{};
    double tol = 0;     // discount percent
    double arz = 0;     // discount amount
    QList<TaxAddition> additions{};
    std::optional<double> dolar{};  // the price in the line's currency
    std::optional<int> codearz{};   // the currency (definearz.id)
    QString arztorial{};            // the currency's rate as typed (null when not set)
};

struct StoredInvoice {
    int numfact = 0;
    int buyer = 10;
    QString date = QStringLiteral("1403/02/01");
    QList<TaxLine> lines{};
    Amount takh{};      // the invoice's discount, the lines' own included
    Amount cash{};      // into the cash box on the invoice
    Amount cheques{};   // received cheques on the invoice
    Amount transfers{}; // received bank transfers on the invoice
};

class TaxTest : public CompanyTest {
public:
    void sql(const QString &statement, const QVariantList &values = {})
    {
        QSqlDatabase db = mainConnection();
        QString error;
        ASSERT_TRUE(SqlRun::exec(db, statement, values, &error)) << statement.toStdString() << ": " << error.toStdString();
    }
    QString text(const QString &statement, const QVariantList &values = {})
    {
        QSqlDatabase db = mainConnection();
        return SqlRun::scalar(db, statement, values).toString();
    }

protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *t : {"fact", "facto", "facto_ezafatsatri", "kol", "chek", "hav_d", "tax_invoiceheader", "tax_body",
                              "tax_information", "name_mo", "kala"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        sql("INSERT INTO name_mo (code, fname, name, codemelli, codeposti) VALUES (10, 'علی', 'رضایی', '0012345678', '1234567890')");
        sql("INSERT INTO name_mo (code, fname, name, shenasemeli) VALUES (11, '', 'شرکت نمونه', '10101234567')");
        sql("INSERT INTO kala (code, name, v1, sstid_moadain, sstt_moadain) VALUES (1, 'کالا یک', 1, '2330000000001', 'کالای یک')");
        sql("UPDATE hesab1.fo SET codeeconomic = '41114111411' WHERE 'hesab' || code = current_schema()");
        QString error;
        ASSERT_TRUE(TaxWorkingTables::recreate(mainConnection(), &error)) << error.toStdString();
    }

    void store(const StoredInvoice &f)
    {
        sql("INSERT INTO fact (numfact, codename, date1, timesabt, takh, par, updateddate, updatedtime) "
            "VALUES (?, ?, ?, '10:00:00', ?, 0, ?, '10:00:00')",
            {f.numfact, f.buyer, f.date, f.takh.value.toString(), f.date});
        int radif = 0;
        for (const TaxLine &l : f.lines) {
            ++radif;
            sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, tol, arz, dolar, codearz, arztorial) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {f.numfact, radif, l.codekala, l.meg, l.gey.value.toString(), l.tol, l.arz, l.dolar ? QVariant(*l.dolar) : QVariant(),
                 l.codearz ? QVariant(*l.codearz) : QVariant(), l.arztorial.isNull() ? QVariant() : QVariant(l.arztorial)});
            for (const TaxAddition &a : l.additions)
                sql("INSERT INTO facto_ezafatsatri (id_factor, id_radif, typ, percent, cost, comment) VALUES (?, ?, ?, ?, ?, ?)",
                    {f.numfact, radif, a.typ, a.percent.value.toString(), a.cost.value.toString(), a.comment});
        }
        if (f.cash.value != Money())
            sql("INSERT INTO kol (noa, codkol, va, n_sanad, bed, bes, date1) VALUES ('s', -1, 'f', ?, ?, 0, ?)",
                {f.numfact, f.cash.value.toString(), f.date});
        if (f.cheques.value != Money())
            sql("INSERT INTO chek (noa_sa, n_sa, mab) VALUES ('f', ?, ?)", {f.numfact, f.cheques.value.toString()});
        if (f.transfers.value != Money())
            sql("INSERT INTO hav_d (noa, n_sanad, mab) VALUES ('f', ?, ?)", {f.numfact, f.transfers.value.toString()});
    }

    // A queue entry of invoice n as the sender leaves it.
    int entry(int numfact, int ins, int status, const QString &taxid = QString())
    {
        return text("INSERT INTO tax_invoiceheader (id_factor, type_factor, ins, status, taxid, inty, inp) "
                    "VALUES (?, 'Factor', ?, ?, ?, 1, 1) RETURNING id",
                    {numfact, ins, status, taxid})
            .toInt();
    }

    // The working list's rows: invoice, subject and the named header columns.
    QString rows(const QString &columns = QStringLiteral("id_factor, ins"))
    {
        return text(QStringLiteral("SELECT COALESCE(string_agg(concat_ws(' ', %1), ' | ' ORDER BY id_factor, id), '') "
                                   "FROM tmp_tax_invoiceheader").arg(columns));
    }
    QString body(int numfact, const QString &columns)
    {
        return text(QStringLiteral("SELECT COALESCE(string_agg(concat_ws(' ', %1), ' | ' ORDER BY b.id), '') FROM tmp_tax_body b "
                                   "JOIN tmp_tax_invoiceheader h ON h.id = b.header_id WHERE h.id_factor = ?").arg(columns),
                    {numfact});
    }
};

}
