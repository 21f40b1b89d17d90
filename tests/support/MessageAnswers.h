// Answers the Persian message box in tests: each dialog takes the next queued answer.
// A dialog with no answer left fails the test at once (and returns 0, which confirms nothing).
#pragma once

#include "core/ui/FarsiMessageDialog.h"
#include "support/QtPrinters.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kdtest {

class MessageAnswers {
public:
    explicit MessageAnswers(QList<int> answers = {});
    ~MessageAnswers();
    MessageAnswers(const MessageAnswers &) = delete;
    MessageAnswers &operator=(const MessageAnswers &) = delete;

    void push(int answer) { pending_.append(answer); }
    // Runs before each answer is given, as what happens while the user reads the question (a
    // second workstation's work, say).
    void whileAsked(std::function<void(const FarsiMessageHook::Request &)> act) { whileAsked_ = std::move(act); }
    const QList<FarsiMessageHook::Request> &seen() const { return seen_; }
    QStringList texts() const;
    // A message as the box shows it and the hook sees it: with its inserted line break.
    static QString asShown(const QString &message);
    static QStringList asShown(const QStringList &messages);
    int remaining() const { return int(pending_.size()); }
    // Text questions (a delete reason, a transfer number) take the queued texts in turn, apart
    // from the boxes' answers: pushText(what is typed), cancelText() for a cancel.
    void pushText(const QString &typed) { pendingTexts_.append(typed); }
    void cancelText() { pendingTexts_.append(std::nullopt); }
    const QList<FarsiMessageHook::Request> &textQuestions() const { return textQuestions_; }

private:
    QList<int> pending_;
    QList<FarsiMessageHook::Request> seen_;
    QList<std::optional<QString>> pendingTexts_;
    QList<FarsiMessageHook::Request> textQuestions_;
    std::function<void(const FarsiMessageHook::Request &)> whileAsked_;
};

// Installed by the test main: any dialog outside a MessageAnswers scope fails the test.
void installUnexpectedDialogGuard();
// Installed by the test main: a form shown modally without a test hook fails the test.
void installUnexpectedModalGuard();

}
