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
class QPushButton;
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
    QPushButton *new_1 = nullptr, *BitBtn1 = nullptr, *BitBtn6 = nullptr, *BitBtn3 = nullptr, *BitBtn7 = nullptr;
    // The result a modal caller reads: 1, 10, 2 (cancel).
    int modalResult = 2;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void loadTree();
    // The user's saved layout and the kept sort, on the first show.
    void restoreLayout();
    QHash<QString, bool> layoutShown_;   // columns the user's layout shows (true) or hides
    bool refreshing_ = false;
    QPoint grip_;            // the panel's drag offset
    bool dragging_ = false;
    QString panelPicture_;   // the file the panel shows
};
