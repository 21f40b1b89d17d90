// "گروه پيگيري ": the follow-up groups (table grouppeygiri) and their picker. Group 0 stands for
// every group and is neither edited nor deleted. A controller that works unseen; its view is
// TfrmGroupPeygiriForm.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>

struct FollowUpGroup {
    int id = 0;
    QString name;
    bool checkGroup = false;
};

class TfrmGroupPeygiri : public TDocumentController {
    Q_OBJECT
public:
    explicit TfrmGroupPeygiri(QObject *parent = nullptr);

    // 0 upkeep only; 1 the follow-up editor's picker (chosenId and chosenName); other: Gid.
    int Select = 0;
    int Gid = 0;
    bool SaveState = false, IsEdit = false;
    QString EditName, EditCode;
    // The choice the editor reads (-1 while none).
    int chosenId = -1;
    QString chosenName;

    QList<FollowUpGroup> groups;
    int row = -1;
    bool panelOpen = false, canSave = false;
    QString GroupName;
    bool CheckGroup = false;

    void FormShow();
    void NewClick();      // "F2 جديد"
    void EditClick();     // "F4 اصلاح"
    void ReviewClick();   // "F3 بازبيني"
    void SaveClick();     // "ذخيره F2"
    void CancelClick();   // "انصراف Esc"
    void DeleteClick();   // "F5 حذف"
    void ChooseClick();   // "Enter انتخاب"
    void keyF2();
    void keyEscape();

    bool enabled(const QString &name) const;
    bool shown(const QString &name) const;
    QString focused;
    bool closed = false, accepted = false;

private:
    void reopen();
    void goToId(int id);
    bool openPanel(bool review);
    void closePanel();
};

extern QPointer<TfrmGroupPeygiri> frmGroupPeygiri;
