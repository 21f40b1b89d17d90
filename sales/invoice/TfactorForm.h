// The sales invoice's view: a bound view over the controller Tfactor. Its controls are a table of
// declarations; the lines grid, its line menu and the header strips are widgets it makes itself.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/invoice/factor.h"

#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

class TfactorForm : public TBoundForm<Tfactor> {
    Q_OBJECT
public:
    explicit TfactorForm(Tfactor &controller, QWidget *parent = nullptr);
    ~TfactorForm() override;

    // The table's controls, found by name once they are made.
    QLineEdit *numfactor = nullptr, *Shseri_edt = nullptr, *seri_edt = nullptr, *edit_date = nullptr,
              *cod_n = nullptr, *Barcode = nullptr, *TakhfifCost_edt = nullptr, *edtkeraye = nullptr,
              *dar_n = nullptr, *modat_edt = nullptr;
    QLabel *n_dar = nullptr, *mah = nullptr, *man = nullptr, *ManCHECK_lbl = nullptr, *etebar = nullptr,
           *lblakhrainfactor = nullptr, *clubMember_lbl = nullptr, *sath_lbl = nullptr, *tedad = nullptr,
           *mabkol = nullptr, *takhfif = nullptr, *gabelpardakht = nullptr, *mand = nullptr, *manh = nullptr,
           *mah_g = nullptr, *This_edt = nullptr, *lbl_mah_mandeh_fact = nullptr, *numfactorold = nullptr,
           *Label3 = nullptr, *Nuser_lbl = nullptr, *avarez = nullptr;
    QCheckBox *CH1 = nullptr, *ezafat_ch = nullptr;
    // Book-trade discount kind: none, cash, credit, fixed with its percent.
    QWidget *bookDiscount = nullptr;
    class QRadioButton *rb4 = nullptr, *rb1 = nullptr, *rb2 = nullptr, *rb3 = nullptr;
    QLineEdit *takhsabet = nullptr;
    QLabel *g_d = nullptr;
    QPushButton *avarez_btn = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn5 = nullptr;
    QPushButton *btn_round_factor_base_ezafat = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *lbl_moadian_desc = nullptr;
    class RoundPanel *roundPanel = nullptr;
    class ChangeValuePanel *changeValuePanel = nullptr;
    QTableView *FactorDTL_dbg = nullptr;
    QSqlQueryModel *FactorDTL_qry = nullptr;

    void FormShow() override;

    // The line menu, the serial box and list, the description and via boxes and the account
    // strips (sales/invoice/entry/FactorLineMenuView.cpp).
    class QComboBox *sharh = nullptr, *tavasot_edt = nullptr, *cmdCoding = nullptr;
    QLineEdit *ser_edt = nullptr, *edtKol = nullptr, *edtMoein = nullptr;
    QLabel *lbMoeinName = nullptr, *lbl_des_coding = nullptr;
    class QListWidget *DBGridEh3 = nullptr;
    class QMenu *PopupMenu1 = nullptr;
    // The goods search's result grid (sales/invoice/entry/QuickEntryView.cpp).
    class QTableWidget *DBGridEh1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Activation opens the serial scale and display ports, deactivation closes them.
    void changeEvent(QEvent *event) override;
    // A letter typed in the lines grid opens the goods line editor with it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // "+", Enter, Down and Up in the lines grid; true when the key was taken.
    bool gridKey(int key, Qt::KeyboardModifiers modifiers);

private:
    // `w` with its caption before it, as one piece that shows while `w` does.
    QWidget *captioned(const QString &caption, QWidget *w);
    QList<QPair<QWidget *, QWidget *>> captionPairs_;
    // The line buttons and serial list go `beside` the grid, the strips into `strips`.
    void bindLineMenu(class QVBoxLayout *strips, QVBoxLayout *beside);
    // The search panel floating over the invoice, its grid and keys; the strip's price list.
    void bindQuickEntry();
    void refreshQuickEntry();
    void gatherStrips();
    void refreshStrips();
    // What the table does not bind: read-only boxes, colours, the lines grid and the panels.
    void refreshRest();
    // The boxes into the controller (takeInput), for the view's own connections.
    void gather() { takeInput(); }
    QHash<QString, bool> layoutShown_;   // lines-grid columns the user's layout shows or hides
    bool closing_ = false;
};
