// "      دفتر پيگيري": the follow-up book. Each row is a follow-up shown with its current step;
// tabs choose the state and due-date window, filters narrow the list, and the commands record
// through the editor (new, event, edit, review) or write themselves (done, return, cancel,
// delete), each state change one transaction that tests its guard again on the locked header.
// A controller that works unseen; its view is TfpeykherForm.
#pragma once

#include "core/ui/DocumentController.h"
#include "messaging/followup/FollowUpQuery.h"
#include "messaging/followup/TitleSort.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class ClockTimer;
namespace report { class Report; }

struct BookRow {
    int codePeygiri = 0, gcode = 0, codesh = 0, va = 1, usercode = 0, send_usercode = 0, id = 0;
    QString GroupName, NameKamel, namesh, nameuser1, erja_date, erja_time, sharh, nameuser2, sabt_date, sabt_time, calcva;
    QString Addres, Addres2, noa_sanad;
};

class Tfpeykher : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfpeykher(QObject *parent = nullptr);
    ~Tfpeykher() override;

    // The filters (FollowUpQuery::Filter is what FilterStr reads).
    int tab = FollowUpQuery::kDueByToday;
    bool chSabt = false, chErja = false, chname = false, Person_CHX = false, User_CHX = true, allOfUser = false, sendCHX = false;
    QString sabt1, sabt2, erja1, erja2, cod_n, n_dar, Person_EDT, edtSearch;
    QStringList userNames;
    QList<int> userCodes;
    int User_CMB = -1, User_CMB_send = -1;
    QList<std::pair<int, QString>> groups;
    int group = 0;

    QList<BookRow> rows;
    int row = -1;
    QString phones;

    // The note panel of a state change: 1 done, 2 return, 3 cancel.
    int type1 = 0;
    bool notePanel = false;
    QString memo;
    QStringList reasons;
    int reason = -1;

    bool showfilter = false;
    QString OpenpaygereNo, SORT1, QryListPeygiriFiletr;

    void FormShow();
    void FillUserFilter();
    // Rebuilds the list query from the filters and reloads the list.
    void FilterStr();
    // The general variant's list query with its bound values.
    FollowUpQuery::Built sqlCreatefnPaygiri() const;
    void GoToPeygereNumberForce(const QString &OpenPeyNo);
    void cod_nExit();
    void personPick(const QString &search = QString());
    void rowChanged();
    // A click on column `column`'s title: descending, ascending, then the list's own order;
    // "تاريخ ثبت" (9) does not sort.
    void titleClick(int column);
    // The rows sorted by several titles, the first deciding.
    void sortByKeys(const QList<TitleSort::Key> &keys);
    TitleSort sort;

    void NewClick();      // "F2 جديد"
    void EventClick();    // "F8 ثبت رويداد"
    void EditClick();     // "F4 اصلاح"
    void ReviewClick();   // "F3 بازبيني"
    void DoneClick();     // "F9 انجام"
    void ReturnClick();   // "F10 برگشت"
    void CancelClick();   // "F11 لغو"
    // The reasons' edit button (flag 1307) or "+" in their list: the classification editor, then
    // the reasons read again with the chosen one selected.
    void reasonsEdit();
    void noteOk();        // "تائيد F2"
    void noteCancel();    // "انصراف Esc"
    void DeleteClick();   // "F5 حذف"
    void PicturesClick(); // "ليست پيگيري"
    void PreviewClick();  // "F6 پيش نمايش"
    void DesignerClick(); // "گزارش ساز"
    // Peygiry_FRX over the listed rows with its memos (and, previewed, the vertical caption).
    void preparePrint(bool previewed);
    std::unique_ptr<report::Report> Peygiry_FRX;
    // "خروجی اکسل": whether there is anything to export (the view asks for the file and writes).
    bool excel_btnClick() const;
    void smsSettings();   // "پيامک" / "تنظيمات"
    void smsSend();       // "پيامک" / "ارسال پيام"
    void keyF2();
    void keyEscape();
    // The refresh after the editor saved (SabtPaygiriThread's sabtquery), one second later.
    void sabtquery();

    bool enabled(const QString &name) const;
    bool shown(const QString &name) const;
    QString focused;
    bool closed = false;

private:
    const BookRow *current() const;
    // The loaded rows in the sort's order, the row of follow-up `code` current again.
    void reorder(int code);
    bool commandAllowed(const QString &name) const;
    void reload(int goToCode, int fallbackRow);
    bool openEditor(const QString &mode, bool keepButtons, bool review);
    bool writeStateChange(int code, QString *refusal);
    void readReasons();
    QList<BookRow> loadOrder_;
    ClockTimer *refreshTimer_ = nullptr;
};

extern QPointer<Tfpeykher> fpeykher;
