#include "platform/SingleInstance.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString &lockPath) : lock_(std::make_unique<QLockFile>(lockPath))
{
    lock_->setStaleLockTime(0); // a copy that died leaves a stale file; its pid decides
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryTake() { return lock_->tryLock(0); }
