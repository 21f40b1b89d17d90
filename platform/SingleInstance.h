// The running-copy mark: a lock file in the installation folder.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    explicit SingleInstance(const QString &lockPath);
    ~SingleInstance();
    // Takes the mark without waiting; false when another running copy holds it.
    bool tryTake();

private:
    std::unique_ptr<QLockFile> lock_;
};
