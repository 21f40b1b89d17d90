// The balance sheets Tteraz: the opening variant (teraz_mode 2) and the period variant (1), their
// lines computed once when shown, capital as the balancing figure, printed as report type 246. A
// balance sheet that could not be computed shows no amounts and does not print. The controller
// works with no window; TterazForm is its view.
#pragma once

#include "accounts/financial/BalanceSheet.h"
#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QString>
#include <array>
#include <memory>

namespace report {
class Report;
}

class Tteraz : public TDocumentController {
    Q_OBJECT
public:
    explicit Tteraz(QObject *parent = nullptr);
    ~Tteraz() override;

    int teraz_mode = 1;
    bool isKhodro = false, isFactorBeHavale = false, isFactorBeResid = false;

    balancesheet::Figures figures{};
    std::array<QString, balancesheet::LineCount> texts{};
    bool computed = false;
    QString caption;            // the title panel and the window's caption
    QString edit12Caption;
    bool edit12Shown = false, edit13Shown = false;
    QString text(balancesheet::Line line) const { return texts[line]; }

    bool closed = false;
    bool shown(const QString &control) const;
    bool enabled(const QString &control) const;
    std::function<void()> refreshView;

    void FormShow();
    void teraz_aval();
    void teraz_dore();
    void velgol();
    // The layout's memos from the shown texts, each group skipped from a missing memo on.
    void frxReport1BeforePrint(report::Report &report);

    bool print();
    bool preview();
    bool design();
    void BitBtn3Click() { closed = true; }

    report::Report &sheetReport();
    static void registerDesigns();

private:
    void compute(balancesheet::Variant variant);
    std::unique_ptr<report::Report> frxReport1;
};

extern QPointer<Tteraz> teraz;
