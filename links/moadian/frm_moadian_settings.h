// The e-invoice settings "تنظیمات مودیان" (controller working unseen; view
// Tfrm_moadian_settingsForm): the taxpayer's ids and key in Tax_Information (the key sealed to
// the sender), the key and certificate files, the sender's appsettings.json and service on the
// computer that holds the database, and the sender's test at the end.
#pragma once

#include "core/ui/DocumentController.h"

#include <QColor>
#include <functional>

class Tfrm_moadian_settings : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_moadian_settings(QObject *parent = nullptr);

    QString Client_Id, memory_Id, private_Key, Key_id, ServerIp, ServerPort, ApiAddress;
    bool softKey = true;
    // Where this runs: the computer that holds the database writes the sender's files.
    bool onDatabaseComputer = false;
    // The installation folder (Moadian/ and the key files are found from it) and the working
    // folder the key and certificate are copied into.
    QString base, workingFolder;

    QString keyStatus, certStatus;
    QColor keyColour, certColour;

    QString focused;
    bool closed = false;
    bool accepted = false;
    std::function<void()> refreshView;

    void FormShow();
    void keyKindChanged();
    // A file the user chose in the open-file dialog.
    void keyFileChosen(const QString &path);
    void certificateFileChosen(const QString &path);
    void saveClick();
    void closeClick();

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    int height() const { return softKey ? 361 : 261; }

private:
    void showFileStatus();
    void copyFile(const QString &path, const QString &target);
    bool bringServiceUp(bool addressChanged);
};
