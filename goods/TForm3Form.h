// The goods list window over TForm3: search box and field, filter boxes, group tree and the
// goods grid; Enter chooses, F2/F3/F4 open the goods record, Esc closes (the list is kept).
#pragma once

#include "goods/Form3.h"
#include "goods/GoodsFormBase.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTreeWidget;

class TForm3Form : public GoodsFormBase {
    Q_OBJECT
public:
    explicit TForm3Form(TForm3 &controller, QWidget *parent = nullptr);
    ~TForm3Form() override;

    TForm3 &c;
    QLineEdit *listbox = nullptr;
    QComboBox *nserach = nullptr;
    QCheckBox *Kalamojooddar_CHX = nullptr, *ch_active_kala_filter = nullptr, *ch_just_motor_filter = nullptr;
    QCheckBox *ch_just_kalaSite_filter = nullptr, *ch_just_kalaShenase_filter = nullptr, *chxGroupFilter = nullptr;
    QTreeWidget *dbgrid1 = nullptr;
    QTableView *DBGrid3 = nullptr;
    QWidget *scale_pnl = nullptr;
    QPushButton *Tarazo_Btn = nullptr;
    QLineEdit *scale_edt = nullptr;
    // The picture panel over the list, dragged by its body.
    QFrame *Panel5 = nullptr;
    QLabel *Image1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn11 = nullptr, *BitBtn10 = nullptr, *BitBtn12 = nullptr, *BtnUpdate = nullptr;
    QPushButton *new_1 = nullptr, *del_1 = nullptr, *BitBtn1 = nullptr, *BitBtn6 = nullptr, *BitBtn3 = nullptr, *BitBtn7 = nullptr;
    // The bulk panel (F7) with its three tabs.
    QFrame *Panel4 = nullptr;
    QTabWidget *tab_1 = nullptr;
    QRadioButton *RadioButton11 = nullptr, *RadioButton7 = nullptr, *RadioButton8 = nullptr, *rb1 = nullptr, *rb2 = nullptr;
    QRadioButton *RadioButton12 = nullptr, *RadioButton5 = nullptr, *RadioButton13 = nullptr, *RadioButton6 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Cost1_EDT = nullptr, *Cost2_EDT = nullptr, *NumberRound = nullptr;
    QLabel *Label6 = nullptr, *Label7 = nullptr, *Label31 = nullptr;
    QComboBox *ComboBox4 = nullptr, *ComboBox1 = nullptr, *ComboBox5 = nullptr, *ComboBox2 = nullptr;
    QGroupBox *basePanel = nullptr, *grp_change_price_with_gey_kharid = nullptr;
    QPushButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *change_btn = nullptr, *btn_udpate_all = nullptr;
    QLineEdit *tasviye_edt = nullptr, *vizitor_edt = nullptr, *makan_edt = nullptr, *mogod_edt = nullptr, *saghf_edt = nullptr;
    QRadioButton *activationRadios[3] = {}, *maliatRadios[3] = {};
    QLabel *lb_price_level[5] = {};
    QCheckBox *ch_visible_change_price_lvl[5] = {}, *ch_Round[5] = {};
    QLineEdit *Edt_Darasad[5] = {}, *Edt_Sood[5] = {};
    // Prints, gallery and reports.
    QPushButton *Button4 = nullptr, *Button1 = nullptr, *BitBtn18 = nullptr, *BitBtn52 = nullptr;
    QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
    QMenu *Print_PPM = nullptr, *create_report = nullptr, *Popup_Excel = nullptr;
    // The Excel export of the grid as the list shows it (with barcodes: each item's first barcode).
    void exportExcel(bool withBarcodes);
    // The result a modal caller reads: 1, 10, 2 (cancel).
    int modalResult = 2;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void buildBulkPanel();
    void refreshBulk();
    QList<QWidget *> listParts_;   // disabled while the bulk panel is shown
    void loadTree();
    // The user's saved layout and the kept sort, on the first show.
    void restoreLayout();
    QHash<QString, bool> layoutShown_;   // columns the user's layout shows (true) or hides
    bool refreshing_ = false;
    QPoint grip_;            // the panel's drag offset
    bool dragging_ = false;
    QString panelPicture_;   // the file the panel shows
};
