/*
 * Stands between the program's dialogs and the tests through global hooks. The guards turn a
 * message box, text question or modal form into a test failure; a MessageAnswers object replaces
 * the first two while it lives, records each request and serves its queues in order. Its
 * destructor installs the guards, not the hooks of an earlier object, so nested objects do not
 * restore one another.
 */
#include "support/MessageAnswers.h"

#include "core/ui/ModalHook.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace kdtest {

namespace {
int unexpected(const FarsiMessageHook::Request &r)
{
    ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
    return 0;
}

std::optional<QString> unexpectedText(const FarsiMessageHook::Request &r)
{
    ADD_FAILURE() << "unexpected text question: " << r.text.toStdString();
    return std::nullopt;
}
}

void installUnexpectedDialogGuard()
{
    FarsiMessageHook::set(unexpected);
    FarsiMessageHook::setText(unexpectedText);
}

void installUnexpectedModalGuard()
{
    setModalHook([](QDialog &d) {
        ADD_FAILURE() << "unexpected modal form: " << d.objectName().toStdString();
        return 0;
    });
}

MessageAnswers::MessageAnswers(QList<int> answers) : pending_(std::move(answers))
{
    FarsiMessageHook::set([this](const FarsiMessageHook::Request &r) {
        seen_.append(r);
        // Runs before the queue is looked at, so the action may still push the answer to this very
        // box.
        if (whileAsked_)
            whileAsked_(r);
        if (pending_.isEmpty()) {
            ADD_FAILURE() << "message box with no answer left: " << r.text.toStdString();
            return 0;
        }
        return pending_.takeFirst();
    });
    FarsiMessageHook::setText([this](const FarsiMessageHook::Request &r) -> std::optional<QString> {
        textQuestions_.append(r);
        if (pendingTexts_.isEmpty()) {
            ADD_FAILURE() << "text question with no answer left: " << r.text.toStdString();
            return std::nullopt;
        }
        return pendingTexts_.takeFirst();
    });
}

MessageAnswers::~MessageAnswers()
{
    // The hooks hold this object's address, so they are replaced before its members go.
    installUnexpectedDialogGuard();
    // Leftover answers fail the test too: a box it expected never came.
    EXPECT_TRUE(pending_.isEmpty()) << pending_.size() << " answers were not used";
    EXPECT_TRUE(pendingTexts_.isEmpty()) << pendingTexts_.size() << " text answers were not used";
}

QString MessageAnswers::asShown(const QString &message)
{
    return TfrmFarsiMessageDlg::breakMessage(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QStringList MessageAnswers::asShown(const QStringList &messages)
{
    QStringList out;
    for (const QString &m : messages)
        out << asShown(m);
    return out;
}

QStringList MessageAnswers::texts() const
{
    QStringList out;
    for (const auto &r : seen_)
        out << r.text;
    return out;
}

}
