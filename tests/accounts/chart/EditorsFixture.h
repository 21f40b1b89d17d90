// The account editors and the chart window's commands: a company with its seeded groups and no
// accounts, rows made in a line each, the editor a command opened, and a second workstation.
#pragma once

#include "ChartFixture.h"
#include "accounts/chart/tar.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class TFrm_SabtHesabhayKol;
class TFrm_SabtMoein;

namespace kdtest {

class EditorsTest : public ChartTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The key of the seeded group numbered `code`.
    int group(int code);
    // A general account with its own key (keys above 11, so that it may be removed).
    int general(int key, int cod, const QString &name, int groupCode = 1);
    int subsidiary(int ko, int como, const QString &name);
    // A voucher line on a general and subsidiary account, on `db` (the main connection by default).
    void post(int ko, int moe, QSqlDatabase db = {});

    // The editor a command of `t` opened, and whether modally; null when it opened none.
    struct Opened {
        TFrm_SabtHesabhayKol *general = nullptr;
        TFrm_SabtMoein *subsidiary = nullptr;
        bool modal = false;
    };
    static Opened run(Ttar &t, void (Ttar::*command)());

    // Another workstation: its own connection to this company.
    QSqlDatabase other();
    // Runs a statement there; the error text, empty when it succeeded.
    QString onOther(const QString &statement, const QVariantList &values = {});
};

}
