// A company for the automatic voucher: the pending list and posting record empty, helpers to
// call Darg and read what it listed, and complete account roles on request.
#pragma once

#include "support/Builders.h"
#include "support/CompanyFixture.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>

namespace kdtest {

class AutoTest : public CompanyTest {
protected:
    void SetUp() override;
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    // Darg with a collecting code; its error text ("" when it listed).
    QString darg(int code, const QString &d1 = {}, const QString &d2 = {});
    // The document numbers listed under a kind text, in order.
    QList<int> listed(const QString &kind);
    int listedRows() { return scalar("SELECT count(*) FROM tmpsabtsanad").toInt(); }
    // A default role row for every role the completeness check reads, on one subsidiary.
    void completeRoles();
    // A new detail account of kind va in detail group `group`; its code.
    int detailAccount(int va, int group);
    int subsidiary = 0, general = 0;
};

}
