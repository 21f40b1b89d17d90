// TfrmLevelNames ("تغییر نام قیمت سطوح "): the names shown for the five sale price levels, one
// table for every company (hesab1.levelsname). Only the chosen name is edited; no row is added
// or removed. A controller that works unseen; its view is TfrmLevelNamesForm.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>

class TfrmLevelNames : public TDocumentController {
    Q_OBJECT
public:
    explicit TfrmLevelNames(QObject *parent = nullptr);

    struct Level {
        int id = 0;
        QString baseName, chosenName;
    };
    QList<Level> rows;

    // Reads the levels in id order.
    void FormShow();
    // Writes row `row`'s chosen name (any text, empty too); false with the reason told.
    bool post(int row, const QString &chosenName);
    void close_BTNClick();

    QString focused;
    bool closed = false, accepted = false;
    bool shown(const QString &) const { return true; }
    bool enabled(const QString &) const { return true; }
};

extern QPointer<TfrmLevelNames> frmLevelNames;
