// "F8 تنظيمات سرويس پيامک": the settings panel of the templates form, as its own controller. It
// chooses the channel (web panel or GSM modem) and keeps the panel's sender, user, password or
// key (stored protected) and panel number, or the modem's port and speed.
#pragma once

#include "core/ui/DocumentController.h"

#include <QString>
#include <QStringList>

class TSmsServiceSettings : public TDocumentController {
    Q_OBJECT
public:
    explicit TSmsServiceSettings(QObject *parent = nullptr);

    // The channel option: 1 web panel, 2 modem, 0 none chosen.
    int channel = 1;
    QString telnum_edt, user_edt, pass_edt;
    int panel = -1;             // index in `panels`, -1 for none
    QStringList panels;
    QString passCaption;
    QString port_cmb, speed_cmb;
    QStringList ports, speeds;

    // The panel as it opens: the free ports, the stored values.
    void FormShow();
    void panelChanged();
    void channelChanged() {}
    // "ثبت F2": each box checked in turn and saved as soon as it passes.
    void SaveClick();
    // "انصراف Esc": nothing saved.
    void CancelClick();

    // The numbers of comport.ini's ports whose device opens now (one that another program holds
    // is not listed).
    static QStringList freePorts();

    bool enabled(const QString &name) const;
    QString focused;
    bool closed = false;
    bool saved = false;
    // The templates form's credit and top-up buttons after a save: on unless the modem is chosen.
    bool creditButtons = true;

private:
    void finish();
};
