// "ليست پيگيري": the follow-ups of the book's list as cards with the person's picture, first
// name and name, three columns of six. Restricted to the follow-ups the book lists (by their
// codes, in the book's order); a follow-up without a group is left out. A controller that works
// unseen; its view is TfrmListPeygiriForm.
#pragma once

#include "core/ui/DocumentController.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

struct FollowUpCard {
    int code = 0;
    QString groupName, fname, name;
    QByteArray picture;
};

class TfrmListPeygiri : public TDocumentController {
    Q_OBJECT
public:
    explicit TfrmListPeygiri(QObject *parent = nullptr);

    // The book's follow-ups, in its order (the book's QryListPeygiriFiletr as codes).
    QList<int> codes;
    QList<FollowUpCard> cards;

    void FormShow();
    void keyEscape() { closed = true; }
    bool closed = false;
};

extern QPointer<TfrmListPeygiri> frmListPeygiri;
