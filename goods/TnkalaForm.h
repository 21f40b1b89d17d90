// The goods record window over Tnkala: the edits of the item, its units and prices, and the
// opening-stock grid; F2 saves, Esc closes.
#pragma once

#include "goods/GoodsFormBase.h"
#include "goods/nkala.h"

#include <QHash>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TnkalaForm : public GoodsFormBase {
    Q_OBJECT
public:
    explicit TnkalaForm(Tnkala &controller, QWidget *parent = nullptr);
    ~TnkalaForm() override;

    Tnkala &c;
    QTabWidget *PageControl1 = nullptr;
    QComboBox *DbedtGkala = nullptr;
    QPushButton *bar_btn = nullptr, *rang_btn = nullptr, *Kala_BTN = nullptr, *amper_btn = nullptr;
    QPushButton *l_n = nullptr, *btnbarcode = nullptr;
    QPushButton *btnserial = nullptr;     // the opening serials of the current opening row
    QPushButton *Gkala_btn = nullptr;      // the goods-group tree, also "+" in the group list
    QLabel *codk = nullptr, *Label1 = nullptr, *mogf = nullptr, *mogn = nullptr;
    QCheckBox *chActiveKala = nullptr, *chser = nullptr, *chIsMotorKala = nullptr, *Maliat_CHX = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    // The identifier page: the identifier kinds as check boxes, and the rows of the current
    // opening row's warehouse.
    QCheckBox *ch_isShenasekala = nullptr;
    QWidget *tbShenaseKala = nullptr, *pnlCheckBoxShenaseList = nullptr;
    QList<QCheckBox *> identifierBoxes;
    QTableWidget *dbgListShenase = nullptr;
    QStringList identifierColumns;   // the grid's columns after the quantity
    // The barcode list: barcode, its person, add and remove.
    QTableWidget *DBG_BArCod = nullptr;
    QTableWidget *detail_dbg = nullptr;   // the detail lines, columns by settings 374-378
    QLineEdit *barCod = nullptr, *BarcodeCode = nullptr;
    QLabel *n_dar = nullptr;
    QPushButton *Sp_Save = nullptr, *Sp_Del = nullptr;
    // The item's picture: choose a file, or clear the display (the path stays).
    QLabel *Image1 = nullptr;
    QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
    QPushButton *BitBtn6 = nullptr, *BitBtn7 = nullptr;
    // The text edits by their control names (Edit4, name, Edit3, cod_v1, gey, geyk, geya, ...).
    QMap<QString, QLineEdit *> edits;
    QHash<QLineEdit *, std::pair<QLabel *, QString Tnkala::*>> namedLabels;   // a code edit's name label

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void refresh();
    void gather();
    void pickBaseUnit();
    void fillGroupList();
    void Gkala_btnClick();
    void addBarcode();
    void refreshBarcodes();
    void refreshIdentifiers();
    void showWarehouseName(int row);
    void postIdentifierCell(int row, int column);
    void SpeedButton1Click();
    void showPicture(const QString &file);
    QString shownPath_;
    QString *fieldOf(const QString &control);
    bool refreshing_ = false;
};
