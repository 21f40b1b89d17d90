// The document forms' soft locks: a refusal is told through the message box.
#pragma once

#include "core/db/SoftLocks.h"

#include <QVariant>

// Takes the lock of `key` of `kind` for the operation `job`; false (told) when another user holds it.
bool AcquireDocumentLock(int key, const QString &kind, const QString &job, int userCode);
// Frees the caller's lock; false for a null key. `userCode` 0 means the logged-in user.
bool ReleaseDocumentLock(const QVariant &key, const QString &kind, int userCode = 0);
inline QString ChequeKindCaption(const QString &kind) { return SoftLocks::ChequeKindCaption(kind); }
