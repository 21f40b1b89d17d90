// What a service hands back to the form that called it: whether the work succeeded and the
// notices (the program's Persian texts) that the form shows, in order. Services never show them.
#pragma once

#include <QList>
#include <QString>

// The message box's kinds, by the same numbers (core/ui/FarsiMessageDialog.h).
enum class NoticeKind : int { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

struct Notice {
    QString text;
    NoticeKind kind = NoticeKind::Error;
    bool operator==(const Notice &) const = default;
};

struct ServiceOutcome {
    bool ok = true;
    QList<Notice> notices;

    explicit operator bool() const { return ok; }
    static ServiceOutcome failed(const QString &text, NoticeKind kind = NoticeKind::Error)
    {
        ServiceOutcome o;
        o.ok = false;
        if (!text.isEmpty())
            o.notices.append({text, kind});
        return o;
    }
    ServiceOutcome &tell(const QString &text, NoticeKind kind)
    {
        notices.append({text, kind});
        return *this;
    }
};
