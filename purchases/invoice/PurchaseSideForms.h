// Forms the purchase save opens after the commit: the follow-up editor (messaging) and the barcode
// label printer (TfrmBarcodePrint), whose own subsystem is not built yet: a controller with the
// fields its caller sets; its registered view is an empty form saying that it is not ready, so a
// person sees the step and a test answers it through the modal hook.
#pragma once

#include "messaging/followup/Frm_EditPaygiri.h"

#include <QList>
#include <QObject>
#include <QString>

class TfrmBarcodePrint : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    struct Label {
        QString barcode, name;
        double tedad = 0;
    };
    void CreateTempTable() { labels.clear(); }
    void adspInsert_Barcode(const QString &barcode, const QString &name, double tedad) { labels.append({barcode, name, tedad}); }
    QList<Label> labels;
};
