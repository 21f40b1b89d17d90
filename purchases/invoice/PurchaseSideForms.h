// Forms the purchase save opens after the commit whose own subsystems are not built yet: the
// follow-up editor (TFrm_EditPaygiri) and the barcode label printer (TfrmBarcodePrint). Each is
// a controller with the fields its caller sets; its registered view is an empty form saying that
// it is not ready, so a person sees the step and a test answers it through the modal hook.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TFrm_EditPaygiri : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cls()
    {
        Code_ = 0;
        Mode.clear();
        Edit2.clear();
        name.clear();
        documentKind.clear();
        documentNumber = 0;
    }
    int Code_ = 0;
    QString Mode;            // "New", "Edit" or "ثبت رويداد"
    QString Edit2;           // the subject
    QString name;            // the person's code
    QString documentKind;    // 'k' for a purchase invoice
    qint64 documentNumber = 0;
};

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
