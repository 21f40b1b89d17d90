// Follow-ups on a logged-in company: users to refer to, the follow-up permissions, and follow-ups
// with their steps in a line each.
#pragma once

#include "../SmsFixture.h"
#include "core/db/Connections.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace kdtest {

// One row of paygere_detial. The defaults describe a current step that user 1 sent to himself, so
// a test names only what differs.
struct StepSpec {
    int receiver = 1;
    QString erja;
    // 0 marks the current step, 1 in these tests a step already passed on; no value writes NULL.
    std::optional<int> status = 0;
    int sender = 1;
    QString sharh = QStringLiteral("تماس");
    QString sabt = QStringLiteral("1403/01/10");
};

// Adds follow-up data to the text-message fixture. The helpers report a failing statement and
// carry on, since they return values and gtest's ASSERT macros need a void function.
class FollowUpTest : public SmsTest {
protected:
    void SetUp() override
    {
        // First, because it adds person 40, to whom the phone number below belongs.
        SmsTest::SetUp();
        // Users 2 and 3 active, 3 and 4 of one name, 5 not active.
        sql("INSERT INTO userk (codeuser, nameuser, enable) VALUES (2, 'مريم', 0), (3, 'رضا', 0), (4, 'رضا', 0), (5, 'سارا', 1)");
        sql("INSERT INTO grouppeygiri (groupname) VALUES ('فروش')");
        sql("INSERT INTO detailtbl (idmaster, va, comment, darfn) VALUES (40, 0, '09125556677', 1)");
        setFlags({550, 551, 552, 553, 554, 555, 556, 557, 558, 559, 560, 447, 1333});
        setFlag(864, false);
    }
    // A follow-up with its steps in order; its code.
    int followUp(int va, const QList<StepSpec> &steps, int group = 1, int person = 40, const QString &namesh = QStringLiteral("تماس گيرنده")) const
    {
        QSqlQuery q(mainConnection());
        q.prepare("INSERT INTO paygere (date1, time1, sarh, va, namesh, codesh, noa_sanad, n_sanad, gcode) "
                  "VALUES (?, '1', 'کار', ?, ?, ?, 'a', 0, ?) RETURNING code");
        // The header repeats the due date of the last step, so the last entry of the list has to
        // be the newest. Without steps it gets a null string.
        q.addBindValue(steps.isEmpty() ? QString() : steps.last().erja);
        q.addBindValue(va);
        q.addBindValue(namesh);
        q.addBindValue(person);
        q.addBindValue(group);
        // The code comes back through RETURNING, and the steps below are tied to it.
        EXPECT_TRUE(q.exec() && q.next());
        const int code = q.value(0).toInt();
        // Inserted in list order, so the ids rise with the steps and the newest step has the
        // highest id.
        for (const StepSpec &s : steps) {
            QSqlQuery d(mainConnection());
            // The times are fixed at eight characters, which tells these steps from those the book
            // writes: its own have a time of five.
            d.prepare("INSERT INTO paygere_detial (code_pagery, erja_date, erja_time, sabt_date, sabt_time, usercode, send_usercode, sharh, status) "
                      "VALUES (?, ?, '10:00:00', ?, '09:00:00', ?, ?, ?, ?)");
            d.addBindValue(code);
            d.addBindValue(s.erja);
            d.addBindValue(s.sabt);
            d.addBindValue(s.receiver);
            d.addBindValue(s.sender);
            d.addBindValue(s.sharh);
            // A typed null, so the driver knows the column's type when no status is given.
            d.addBindValue(s.status ? QVariant(*s.status) : QVariant(QMetaType(QMetaType::Int)));
            EXPECT_TRUE(d.exec());
        }
        return code;
    }
    // Statements on the program's connection (the company's search path).
    static void sql(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " " << statement.toStdString();
    }
    // The first column of the first row. No row gives an invalid QVariant, which number() turns
    // into 0 and text() into an empty string, so a 0 does not prove that a row was there.
    static QVariant value(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " " << statement.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    static QString text(const QString &statement) { return value(statement).toString(); }
    static int number(const QString &statement) { return value(statement).toInt(); }
};

}
