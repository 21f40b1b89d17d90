// The side prints' forms of the invoice print that other subsystems finish: the motorcycle
// temporary document and the messenger's send of a report. Until then each records what the
// print hands it and its view only shows that.
#pragma once

#include <QObject>
#include <QString>

namespace report {
class Report;
}

class Tfrm_Sanad_Movaghat_Motor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int code_forosh = 0;
};

class Tfrm_send_to_whatsapp_file : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString Codeperson;
    QString name_type_sending;
    report::Report *frxReport = nullptr;
};

// Their views (a caption and the recorded fields), registered with the sales forms.
void registerPrintSideForms();
