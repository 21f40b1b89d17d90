// The view of the follow-up picture list: cards of 105 by 105 pixel pictures with the person's
// names, three columns, scrolled six rows at a time.
#pragma once

#include "core/ui/BoundForm.h"
#include "messaging/followup/UListPeygiri.h"

class QGridLayout;

class TfrmListPeygiriForm : public TBoundForm<TfrmListPeygiri> {
    Q_OBJECT
public:
    explicit TfrmListPeygiriForm(TfrmListPeygiri &c, QWidget *parent = nullptr);

private:
    void fill();
    QWidget *cardsArea_ = nullptr;
    QGridLayout *cardsGrid_ = nullptr;
};
