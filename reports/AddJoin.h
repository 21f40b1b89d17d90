// The join editor ("ثبت الحاق"): one join between two chosen tables of the design, added to the
// working table of joins. Works with no window.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QString>
#include <QStringList>

class Tfrm_AddJoin : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_AddJoin(QObject *parent = nullptr);

    struct FieldItem {
        int rowId = 0;           // the #FieldsTables row it shows
        QString caption;
        QString column;          // tblFieldEN
    };
    QStringList tables;          // the chosen tables' captions, in order
    int master = -1, child = -1; // the tables shown in the two drop-downs
    QList<FieldItem> masterFields, childFields;
    int master_id = -1, child_id = -1;
    QString joinType = QStringLiteral("inner join");
    QString focused;
    bool accepted = false;
    bool closed = false;

    void FormShow();
    void masterChange(int table);
    void childChange(int table);
    // Ticks the item at `at` of one side (one tick per list); untick with the same position.
    void tickMaster(int at);
    void tickChild(int at);
    void confirmClick();         // "تأييد F2"
    void exitClick() { closed = true; }

private:
    QList<FieldItem> fieldsOf(const QString &caption) const;
    QString tableNameOf(const QString &caption) const;
};
