// The connection dialog of a database outside the company's own (the invoice log, a scale's
// sales database): server ("host" or "host:port"), database, user name and password of its
// connection text. "تایید" opens the connection under the dialog's name and closes the dialog
// only when it opened; the provider field of the text is kept as it was.
#pragma once

#include "core/ui/DocumentController.h"

#include <QString>

class TOutsideConnection_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TOutsideConnection_FRM(QObject *parent = nullptr);

    // Set before showing: the connection's name and its text (empty for a new one, which then
    // names `database`).
    QString connectionName;
    void load(const QString &connectionText, const QString &database = QString());

    QString server, database, user, password;
    QString provider;
    QString focused;
    bool closed = false, accepted = false;
    bool shown(const QString &) const { return true; }
    bool enabled(const QString &) const { return true; }

    // The text of the fields, as a connection text.
    QString connectionText() const;
    void OkClick();
    void CancelClick();
};
