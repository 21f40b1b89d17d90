// The payment vouchers list's view: a thin window over Tpard. The search bar and the toolbar are
// a table of declarations; the grid shows the controller's sorted rows and follows its current
// row, its footer the controller's sums; the print buttons drop the menus the controller asks for.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/paid/vouchers/pard.h"

class QMenu;
class QStandardItemModel;
class QTableView;

class TpardForm : public TBoundForm<Tpard> {
    Q_OBJECT
public:
    explicit TpardForm(Tpard &controller, QWidget *parent = nullptr);
    ~TpardForm() override;

    void FormShow() override;
    // The grid's columns share the width it gained or lost since the last spread (Size).
    void FormResize();
    // The print buttons' menus.
    QMenu *Reporter = nullptr, *preview_pp = nullptr, *print_pp = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *menu(const char *name, std::initializer_list<std::tuple<const char *, const char *, void (Tpard::*)()>> items);
    // A toolbar key presses its button when the button may be pressed.
    std::function<void()> press(const char *button);
    void showGrid();
    void syncFooterWidths();
    QTableView *footer = nullptr;
    QStandardItemModel *footerRow = nullptr;
};
