// Stand-ins for forms another part of the program registers: each named class is registered as
// a small form that records the set-up it was opened with and shows nothing. The registrations
// go when the stand-ins do.
#pragma once

#include "core/ui/FormRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kdtest {

struct StandInCall {
    QString className;
    FormRegistry::Setup setup;
};

class FormStandIns {
public:
    explicit FormStandIns(const QStringList &classNames);
    ~FormStandIns();
    FormStandIns(const FormStandIns &) = delete;
    FormStandIns &operator=(const FormStandIns &) = delete;

    const QList<StandInCall> &calls() const { return *calls_; }
    QStringList classesOpened() const;
    void clear() { calls_->clear(); }

private:
    QStringList classNames_;
    std::shared_ptr<QList<StandInCall>> calls_;
};

}
