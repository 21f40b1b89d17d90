// The settings form's window: a page control built from the catalogue, each page a scrolled grid
// of its options, and the save and exit buttons. What the controls hold is the controller's.
#pragma once

#include "core/ui/BoundForm.h"
#include "settings/options/SoftWareSetting.h"

class QTabWidget;

class TSoftWareSetting_FRMForm : public TBoundForm<TSoftWareSetting_FRM> {
    Q_OBJECT
public:
    explicit TSoftWareSetting_FRMForm(TSoftWareSetting_FRM &c, QWidget *parent = nullptr);
    void FormShow() override;
    QTabWidget *pages() const { return pages_; }
    void done(int result) override;
    // A step of the view run after each refresh (the action buttons' states).
    void onRefresh(std::function<void()> step) { afterRefresh_ << std::move(step); }

protected:
    bool controlShown(const QString &name) const override;

private:
    QTabWidget *pages_ = nullptr;
};
