// "اضافه و اصلاح در پيگيري ها": the follow-up editor. It creates a follow-up (a header in paygere
// and its first step in paygere_detial, or one per user for "ارسال به کليه کاربران"), rewrites its
// header, records an event (a new step) or shows it for review. A controller that works unseen;
// its view is TFrm_EditPaygiriForm. One save is one transaction.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

// The document kind letter and number the next "New" save writes ("a" and 0 unless a caller sets
// them); loading a follow-up copies them from it.
extern QString PaygiriNoaSanad;
extern int PaygiriNSanad;

struct FollowUpStep {
    int id = 0;
    QString sender, sabtDate, sabtTime, receiver, erjaDate, erjaTime, sharh;
};

class TFrm_EditPaygiri : public TDocumentController {
    Q_OBJECT
public:
    explicit TFrm_EditPaygiri(QObject *parent = nullptr);

    // Set by the caller.
    QString Mode = QStringLiteral("New");   // "New", "Edit", "ثبت رويداد", "بازبيني"
    QString Code;                           // the follow-up loaded; after a save the one saved last
    QString PCode, codep;
    int PaygiriID = 0;
    int gCode = 0;
    QString status;                         // "peigiri" when the book opened the editor
    QString DateDay, DateStr;
    QString code_n_new;
    bool k = false;
    bool error = false;
    bool Save_BTN = true;                   // the save button's enabled state, set by the caller
    bool stayOpen = false;                  // shown without waiting ("sabt_paygere"): a save keeps it open

    // The boxes.
    QString edtGroup, lbGroup;
    QString EDTROZ = QStringLiteral("0");
    QString date1, time1;
    QString name, Label12;                  // person code and name
    QString Edit2;                          // caller's name ("نام تماس گيرنده", "شخص" once loaded)
    QString Edit1;                          // description
    QString lblUser, tel_public, codeCaption;
    QStringList userNames;
    QList<int> userCodes;
    int User_CMB = -1;
    bool chxSendToAll = false, AllIncludeSelf = false;
    QList<FollowUpStep> steps;
    int step = -1;

    // The opening (what FormShow does when the editor is shown).
    void FormShow();
    void cls();
    void NewPeygereNumberForce(const QString &Code_n);
    void nameExit();
    void edtGroupExit();
    void EDTROZExit();
    // Pre-save check: false when the save must stop.
    bool CheckPendingExit();
    void Save_BTNClick();
    static QString GetTimeNow();
    void FillUserList();
    // The persons picker (mode 11111) with a typed letter as its search, or none.
    void personPick(const QString &search = QString());
    // The groups form as a picker (its Select 1).
    void groupPick();
    void sendToAllChanged();
    // "F3 سابقه": the follow-up history report.
    void historyClick();
    void escape();

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    QString focused;
    bool closed = false, accepted = false;
    // The control that has the focus before a step (the view writes it); the pre-save check reads it.
    QString focusedBefore;

private:
    void load(bool event);
    bool loadPerson(bool quiet);
    bool refuse(const QString &text, const QString &field);
    int receiverCode() const;
    bool writeSave(QString *errorText, QString *receiverName);
};

extern QPointer<TFrm_EditPaygiri> Frm_EditPaygiri;
