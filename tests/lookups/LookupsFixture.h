// A built company (hesab1) reached through the main connection's name, without starting the
// program: the main window's lookups run on it as they do after a login. Rows go in through the
// small builders below.
#pragma once

#include "core/values/Money.h"
#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>

namespace kdtest {

// One ledger row; unset fields stay NULL.
struct KolRow {
    QString noa = QStringLiteral("m");
    int codkol = 0;
    QString va = QStringLiteral("f");
    std::optional<int> n_sanad = 1;
    std::optional<int> cod_n = std::nullopt;
    QString date1 = QStringLiteral("1402/01/01");
    QString bed = QStringLiteral("0");
    QString bes = QStringLiteral("0");
    std::optional<int> tafcode = std::nullopt;
};

// One stock-card row; unset fields stay NULL.
struct CardSpec {
    QString va;
    std::optional<int> codekala = 7;
    QString date1 = QStringLiteral("1402/01/01");
    std::optional<double> megv = std::nullopt, megs = std::nullopt;
    std::optional<QString> geyv = std::nullopt, mabv = std::nullopt, geys = std::nullopt, mabs = std::nullopt;
};

class LookupsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString &sql, const QVariantList &binds = {});
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    void kol(const KolRow &r);
    // Returns the row's num.
    int card(const CardSpec &c);
    void person(int code, const QString &fname = QStringLiteral("علي"), const QString &name = QStringLiteral("رضايي"));

    TestDatabase db_{Contents::Company};
    QSqlDatabase main_;
};

}
