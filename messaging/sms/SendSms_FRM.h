// "ارسال پيام کوتاه": the message templates of every event kind (table smstext) with their
// placeholders, the one active template of each kind (of each stage for repairs), the service
// settings panel (F8) and, at the support desk, one message queued for sending. A controller that
// works unseen; its view is TSendSms_FRMForm.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

struct SmsTemplateRow {
    int id = 0;
    QString title, comment;
    int status = 1;
    std::optional<int> location;
    int kind = 0;
    bool active = false;
};

class TSendSms_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TSendSms_FRM(QObject *parent = nullptr);

    // Set by the caller before FormShow: the opening mode, and in mode 72 the follow-up's person
    // and the id of its current step.
    int show_test = 0;
    QString customer_id, id_pey;
    int FormMode = 0;           // 0 a new template, 1 one being edited
    int usedKind = -1;          // the kind of the placeholders already in the text; -1 none

    // The tabs and the chosen one (TabControl1).
    QStringList tabs;
    int tab = 0;
    // The current kind's templates and the current one.
    QList<SmsTemplateRow> rows;
    int row = -1;
    // The editor: the text ("متن"), the title ("عنوان"), the repair stage, the text box's caret.
    bool editorOpen = false;
    QString Title, Comment;
    int stage = 0;
    QStringList stages{QStringLiteral("پذیرش"), QStringLiteral("تعمیرشده"), QStringLiteral("تعمیرنشده"), QStringLiteral("تحویل")};
    int caret = 0;
    // The current kind's placeholders (from tmp_TmpFields) and the chosen one.
    QStringList fields;
    int field = -1;
    bool fieldsFocused = false;
    // The support desk's send panel: the receiver's number.
    QString tel;
    bool creditButtons = true;

    // FormShow: the placeholder catalogue, the tabs, the mode's tab, the list, the send panel.
    void FormShow();
    static int getKayTabl(const QString &caption);
    // The kind of the chosen tab; -1 when its caption is none.
    int kind() const;
    void TabControl1Change();
    void rowChanged();

    void NewClick();     // "F2 جديد"
    void EditClick();    // "F4 اصلاح"
    void SaveClick();    // "ثبت F2"
    void CancelClick();  // "انصراف Esc"
    void DeleteClick();  // "F5 حذف"
    // A click in the "فعال" column of row `r`.
    void activeClick(int r);
    // Enter or a double click on the placeholder list; F6; F7; "<کاربر ارسال کننده>".
    void insertField();
    void insertToday();
    void insertNow();
    void insertSender();
    // Whether a typed character may go into the text at `at` (not inside a placeholder).
    bool typingAllowed(int at) const;
    void SettingsClick();   // "F8 تنظيمات سرويس پيامک"
    void SendClick();       // "ارسال پيامک F11" (support desk)
    // The form's keys, each by what is open.
    void keyF2();
    void keyEscape();

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    QString focused;
    bool closed = false;

private:
    void buildCatalogue();
    void reopen(int keepRow);
    void readFields();
    void insertTitle(const QString &title, bool fromList);
    void closeEditor();
};

extern QPointer<TSendSms_FRM> SendSms_FRM;
