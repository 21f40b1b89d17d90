// A second workstation on the same company, and message-box answers that let it act while this
// workstation's user reads a question: the second one then changes the rows between the first
// one's checks and its write, as a colleague at another desk would.
#pragma once

#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"
#include "support/MessageAnswers.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace kdtest {

class OtherWorkstation {
public:
    OtherWorkstation()
    {
        QSqlDatabase main = mainConnection();
        QSqlQuery path(main);
        path.exec(QStringLiteral("SELECT current_setting('search_path')"));
        const QString searchPath = path.next() ? path.value(0).toString() : QStringLiteral("public");
        db_ = QSqlDatabase::cloneDatabase(main, QStringLiteral("other_workstation"));
        EXPECT_TRUE(db_.open()) << db_.lastError().text().toStdString();
        QSqlQuery(db_).exec(QStringLiteral("SET search_path TO ") + searchPath);
    }
    ~OtherWorkstation()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
    }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    QSqlDatabase db() const { return db_; }
    // A statement run there; a failure fails the test.
    void run(const QString &sql) const
    {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

private:
    QSqlDatabase db_;
};

// Answers the message boxes in order; when a box whose text contains `when` appears, `act` runs
// once before the box is answered (the other workstation's work done while the question is read).
class ActingAnswers {
public:
    ActingAnswers(QList<int> answers, const QString &when, std::function<void()> act)
        : pending_(std::move(answers)), when_(when), act_(std::move(act))
    {
        FarsiMessageHook::set([this](const FarsiMessageHook::Request &r) {
            seen_ << r.text;
            if (act_ && QString(r.text).remove(QLatin1Char('\n')).contains(QString(when_).remove(QLatin1Char('\n')))) {
                const auto act = std::move(act_);
                act_ = nullptr;
                act();
            }
            if (pending_.isEmpty()) {
                ADD_FAILURE() << "message box with no answer left: " << r.text.toStdString();
                return 0;
            }
            return pending_.takeFirst();
        });
    }
    ~ActingAnswers()
    {
        installUnexpectedDialogGuard();
        EXPECT_TRUE(pending_.isEmpty()) << pending_.size() << " answers were not used";
        EXPECT_FALSE(act_) << "the other workstation never acted: no box showed " << when_.toStdString();
    }
    ActingAnswers(const ActingAnswers &) = delete;
    ActingAnswers &operator=(const ActingAnswers &) = delete;

    const QStringList &texts() const { return seen_; }

private:
    QList<int> pending_;
    QString when_;
    std::function<void()> act_;
    QStringList seen_;
};

}
