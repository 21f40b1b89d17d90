// The value bands of one income code (Tlevel_daramad_list_define_frm, "سطوح درآمد و خدمات"): the
// list with its search, the edit panel for a new, edited or reviewed band, and the delete. The
// controller works with no window; Tlevel_daramad_list_define_frmForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/expenses/IncomeBands.h"

#include <QPointer>
#include <functional>

class Tlevel_daramad_list_define_frm : public TDocumentController {
    Q_OBJECT
public:
    explicit Tlevel_daramad_list_define_frm(QObject *parent = nullptr);

    // Set by the opener: the income code; the band being edited (0 for a new one).
    int CodeDaramad = 0;
    int code = 0;

    QList<IncomeBand> rows{};
    int current = -1;
    const IncomeBand *currentBand() const;

    // The search row: "کد" (0) or "شرح" (1), and its text.
    int searchBy = int(IncomeBands::SearchBy::Sharh);
    QString searchText{};
    // Whether a typed text may stand (digits only while searching by number).
    bool searchAccepts(const QString &text) const;

    // The edit panel.
    bool panelShown = false, reviewing = false;
    QString sharh{}, min_Value_edt{}, max_Value_edt{}, Percent_level_edt{}, Price_level_edt{};
    int priceKind = 0;   // 0 "قیمت هر مقدار", 1 "مبلغ ثابت"
    QString Price_caption = QStringLiteral("قیمت:");

    // The toolbar by flags 1538 to 1540, read on show.
    bool canNew = false, canEdit = false, canDelete = false;

    QString focused{};
    bool closed = false;
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    std::function<void()> refreshView{};

    void FormShow();
    void LoadIncomeBands();
    void searchChange();
    void searchByChange();
    void newClick();        // F2
    void editClick();       // F4
    void reviewClick();     // F3
    void saveClick();       // F2 while the panel is open
    void cancelClick();     // Esc while the panel is open
    void deleteClick();     // F5
    void priceKindClick();
    void exitClick() { closed = true; }

private:
    void openPanel(const IncomeBand *band);
    void locate(int bandCode);
};

extern QPointer<Tlevel_daramad_list_define_frm> level_daramad_list_define_frm;
