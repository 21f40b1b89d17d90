// The person record (controller working unseen): one person's row, codes, names, identifiers,
// marketer, series, club, picture and detail rows; its save runs the checks and the store of
// PersonSave. Controls are fields; the persons list opens it for a new person, an edit, a review
// or a re-save of every row; its view is TForm2Form.
#pragma once

#include "core/ui/DocumentController.h"
#include "parties/PersonEntry.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class TForm2 : public TDocumentController {
    Q_OBJECT
public:
    explicit TForm2(QObject *parent = nullptr);
    ~TForm2() override;

    void FormShow();
    void CLS(int code);
    // Loads a stored person into the form (code read-only) with his detail rows.
    void loadPerson(int code);
    void CreateDetailTBL();
    // False while the person's stored detail rows could not be read: the save, which replaces
    // them, is refused until they load.
    bool detailRowsLoaded() const { return detailRowsLoaded_; }
    // The payroll tab: its four lists, the person's stored columns (a failed read is kept: the
    // save is refused while it stands), and its visibility with "ثبت در حقوق دستمزد".
    void FillPayrollLists();
    void CreateTempSalayTBL();
    bool payrollLoaded() const { return payrollLoaded_; }
    void pay_chClick();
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
    // The persons picker with addresses for the marketer and the club introducer.
    void pickMarketer();
    void pickIntroducer();
    void marketerPicked();
    void introducerPicked();
    // The classification pickers of the city, province and job lists (list numbers 2, 51, 12).
    void pickCity();
    void pickProvince();
    void pickJob();
    // Leaving a list with a text it does not hold: added on "بله", else emptied.
    void Combo_shahrExit();
    void Combo_shahr1Exit();
    void Combo_ShoghlExit();
    // The payroll tab's bank, branch, education level and degree lists: their classification
    // pickers (list numbers 4, 5, 33, 34), and on leaving, a text the list lacks added on "بله",
    // else kept as typed.
    void insbankClick();
    void insshobeClick();
    void salary_grade_education_btnClick();
    void salary_Degree_education_btnClick();
    void bankExit();
    void SHOBEExit();
    void Salary_Grade_Education_CMBExit();
    void Salary_degree_Education_CMBExit();
    // The payroll tab's pictures: the page shown (0 the signature, 1 the fingerprint), the
    // picture dialog into it, and its removal.
    int payrollPicture = 0;
    void payrollPictureChoose();
    void payrollPictureRemove();
    void edtCodeEghtesadiExit();
    void edtseriExit();
    // The invoice-series picker (also "+" in the series number).
    void btnseriClick();
    void codeMemberExit();
    void ch_ClubMemberClick();
    void ComboUpdate(int which);
    void SumOpeningBalance();
    // The form's keys.
    void F2Key();
    void F3Key();
    void F5Key();
    void F6Key();
    void groupEnter();

    void selectGroup(int code);
    // The selected group's code, 0 with none.
    int groupCode() const;
    void setOpeningEditable(bool editable) { enabled_[QStringLiteral("tafsili_DBG")] = editable; }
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

    // Controls.
    QString code;   // "ثبت نشده" for a new person
    QString edtcode, DBLookupListBox1, fname, editname, dates, edt_second_Code, Edit2, Edit1, adres, Edit3;
    QString cod_n, n_dar, edtVisitorPercent, Taf2V_edt, edtseri, lblseri, cbgey, Memo1;
    QString mah_tafsili, mab_tafsili = QStringLiteral("0"), mahn, mabn = QStringLiteral("0");
    QString Mask_TarTavalod, mary_edt, Codemeli_EDT, Numbershenasname_EDT, Combo_shahr, Combo_shahr1, Combo_Shoghl;
    QString Moaref, ShomareEghtesadi_EDT, CodePosti_EDT, edt_shomare_sabt, edt_shenase_meli, NamePedar_EDT;
    QString AccountingNumber_EDT, edtCodeEghtesadi, codeMember, NameMember, ClubScore_EDT;
    bool CHCODING = true, pay_ch = false, ch_ClubMember = false, arzChk = false;
    QStringList groupItems, cbgeyItems, shahrItems, ostanItems, shoghlItems;
    // The payroll tab's controls.
    QString Salary_Grade_Education_CMB, Salary_degree_Education_CMB, bank, SHOBE, number_bime_edt, edt_code_personley_salary;
    QString edt_code_shoghl_salary, cmb_meliat, edt_date_sodor_shenasname, edt_start_work, edt_end_work, edt_number_children;
    QString path_emza, path_finger;
    int type_bime_CMB = -1, IsMarried_CMB = -1, Gender_CMB = -1;
    bool chEndWork = false;
    QStringList degreeItems, fieldItems, bankItems, shobeItems;
    QList<int> groupCodes;
    // The page shown: 0 the first, 1 the details.
    int page = 0;
    // The code box is read-only for a stored person.
    bool codeReadOnly = false;
    // Goes up each time the detail rows were read again: the view then reloads its grids.
    int detailRowsRead = 0;
    QString focused;
    bool closed = false;
    bool accepted = false;

    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }

    static QString notSavedText();   // "ثبت نشده"

private:
    void applyVisibility();
    void close(bool accept);
    bool saveAndRefresh(bool renew);
    void setClubMember(bool on);
    // The persons picker with addresses into a code field and its name; true on a choice.
    bool pickPerson(const QString &control, QString &codeField, QString &nameField);
    void pickClassification(QString TForm2::*field);
    void comboExit(QString TForm2::*field);
    bool detailRowsLoaded_ = true;
    bool payrollLoaded_ = true;
    bool clubTicked_ = false;   // the tick the club score's box last followed
    QHash<QString, bool> shown_, enabled_;
};

extern QPointer<TForm2> Form2;
