// The person record form: one person's row, codes, names, identifiers, marketer, series, club,
// picture and detail rows; its save runs the checks and the store of PersonSave.
#pragma once

#include "core/ui/FirstForm.h"
#include "parties/PersonEntry.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class DetailGrid;

using TForm2Base = TFirstForm;

class TForm2 : public TForm2Base {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    void FormShow() override;
    void CLS(int code);
    // Loads a stored person into the form (code read-only) with his detail rows.
    void loadPerson(int code);
    void CreateDetailTBL();
    // False while the person's stored detail rows could not be read: the save, which replaces
    // them, is refused until they load.
    bool detailRowsLoaded() const { return detailRowsLoaded_; }
    // The payroll tab belongs to the payroll form; nothing to load here.
    void CreateTempSalayTBL() {}
    bool SavePerson();
    void save_1Click();
    void BitBtn1Click();
    void close_1Click();
    void UpDown1Click(int step);
    void cod_nExit();
    // The picture: choose a file (F7), remove it (F8).
    void SpeedButton1Click();
    void SpeedButton2Click();
    // The marketer's detail-2 number: checked on leaving, "+" opens the detail-2 picker.
    void Taf2V_edtExit();
    void pickMarketerDetail2();
    // The classification picker of a city, province or job list (list numbers 2, 51, 12).
    void pickClassification(QComboBox *combo, int list, const QString &caption);
    void edtCodeEghtesadiExit();
    void edtseriExit();
    // The invoice-series picker (also "+" in the series number).
    void btnseriClick();
    void codeMemberExit();
    void ComboUpdate(int which);
    void comboExit(QComboBox *combo, const QString &kindLetter);
    void SumOpeningBalance();

    void selectGroup(int code);
    void setOpeningEditable(bool editable);
    void setReviewOnly();
    // The visibility rules of the show, for a save without showing.
    void prepareUnseen();
    // What the save reads from the form.
    PersonEntry entry() const;

    bool IsCorrect = false;
    bool newx = false;
    bool Updatex = false;
    bool SaEdit = false;
    int KodEdit = 0;
    QString StrEdit;
    QString CodeGTaf;
    QString oldcode;
    QString path;
    QString sort;
    QString tel;
    QString des;
    QString arzBase;
    QString vsh;   // the marketer's name
    QString vtaf;  // the marketer's detail-2 caption

    QTabWidget *tabs = nullptr;
    QLabel *code = nullptr;  // "ثبت نشده" for a new person
    QLineEdit *edtcode = nullptr;
    QComboBox *DBLookupListBox1 = nullptr;
    QLineEdit *fname = nullptr, *editname = nullptr, *dates = nullptr, *edt_second_Code = nullptr, *Edit2 = nullptr;
    QLineEdit *Edit1 = nullptr, *adres = nullptr, *Edit3 = nullptr, *cod_n = nullptr, *edtVisitorPercent = nullptr;
    QLineEdit *Taf2V_edt = nullptr, *edtseri = nullptr, *Codemeli_EDT = nullptr, *ShomareEghtesadi_EDT = nullptr;
    QLineEdit *CodePosti_EDT = nullptr, *edt_shomare_sabt = nullptr, *edt_shenase_meli = nullptr;
    QLineEdit *Mask_TarTavalod = nullptr, *Numbershenasname_EDT = nullptr, *NamePedar_EDT = nullptr;
    QLineEdit *AccountingNumber_EDT = nullptr, *Moaref = nullptr, *mary_edt = nullptr, *edtCodeEghtesadi = nullptr;
    QLineEdit *codeMember = nullptr, *ClubScore_EDT = nullptr;
    QLabel *n_dar = nullptr, *lblseri = nullptr, *NameMember = nullptr, *mah_tafsili = nullptr, *mab_tafsili = nullptr;
    QLabel *mahn = nullptr, *mabn = nullptr, *Image1 = nullptr;
    QComboBox *cbgey = nullptr, *Combo_shahr = nullptr, *Combo_shahr1 = nullptr, *Combo_Shoghl = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QCheckBox *ch_ClubMember = nullptr, *pay_ch = nullptr, *CHCODING = nullptr, *arzChk = nullptr;
    QWidget *clubBox = nullptr, *seriesBox = nullptr, *currencyBox = nullptr, *creditBox = nullptr;
    DetailGrid *Tel_DBG = nullptr, *Saier_DBG = nullptr, *Relation_DBG = nullptr, *MaxCredit_dbg = nullptr;
    DetailGrid *tafsili_DBG = nullptr, *dbg_mandeh_arzi = nullptr;
    QToolButton *btnseri = nullptr;
    QToolButton *BitBtn5 = nullptr, *BitBtn3 = nullptr, *BitBtn2 = nullptr, *ostan_btn = nullptr, *SpeedButton_shoghl = nullptr;
    QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
    QPushButton *save_1 = nullptr, *BitBtn1 = nullptr, *close_1 = nullptr, *btnPrevious = nullptr, *btnNext = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadGrids();
    void applyVisibility();
    // A field with its caption.
    void showRow(QWidget *field, bool visible);
    bool rowShown(QWidget *field) const { return shownRows_.value(field, true); }
    bool saveAndRefresh(bool renew);
    // The persons picker with addresses into a code field and its name label; true on a choice.
    bool pickPerson(QLineEdit *codeEdit, QLabel *label);
    void marketerPicked();
    void introducerPicked();
    bool shown_ = false;
    bool detailRowsLoaded_ = true;
    QHash<QWidget *, bool> shownRows_;
};

extern QPointer<TForm2> Form2;
