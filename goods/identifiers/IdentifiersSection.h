// The settings form's list of goods identifiers: the definitions in id order, "شناسه جدید" and
// "ویرایش شناسه", each opening the identifier dialog and reading the list again after OK.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QString>

class TSoftWareSettingIdentifiers : public TDocumentController {
    Q_OBJECT
public:
    explicit TSoftWareSettingIdentifiers(QObject *parent = nullptr);

    struct Row {
        int id = 0;
        QString name;
        QString kind;       // "تاریخ انقضا" or "رشته"
    };
    QList<Row> rows;
    int current = -1;

    void reload();
    // "شناسه جدید": a new identifier; after OK the list again.
    void btnNewShenaseClick();
    // "ویرایش شناسه": the current row's identifier, CanChange when none of its values is recorded;
    // after OK the list again, on the same identifier.
    void btnEditShenaseClick();

private:
    bool openDialog(int id, bool canChange, int *savedId);
    void goTo(int id);
};
