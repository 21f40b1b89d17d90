/*
 * Shows the controller's follow-up cards as framed pictures with names in a scrolling grid. The
 * constructor builds the empty grid and registers fill, which throws the old cards away and lays
 * out new ones after a refresh.
 */
#include "messaging/followup/TfrmListPeygiriForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

TfrmListPeygiriForm::TfrmListPeygiriForm(TfrmListPeygiri &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TfrmListPeygiri;
    setObjectName(QStringLiteral("frmListPeygiri"));
    setWindowTitle(QStringLiteral("ليست پيگيري"));
    resize(900, 700);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    cardsArea_ = new QWidget(scroll);
    cardsGrid_ = new QGridLayout(cardsArea_);
    cardsGrid_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(cardsArea_);
    build({
        widget("cards", scroll).tall(1),
        button("exit_btn", QStringLiteral("Esc خروج"), &C::keyEscape).key(Qt::Key_Escape).bar(),
    });
    afterRefresh_ << [this] { fill(); };
    onShow_ = [this] { controller.FormShow(); };
}

void TfrmListPeygiriForm::fill()
{
    // takeAt hands over the layout item but not the widget in it, so both are deleted; it returns
    // null once the grid is empty.
    while (QLayoutItem *item = cardsGrid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < controller.cards.size(); ++i) {
        const FollowUpCard &card = controller.cards.at(i);
        auto *frame = new QFrame(cardsArea_);
        frame->setFrameShape(QFrame::Box);
        frame->setFixedSize(270, 175);
        auto *layout = new QVBoxLayout(frame);
        auto *picture = new QLabel(frame);
        picture->setFixedSize(105, 105);
        picture->setScaledContents(true);
        QPixmap pixmap;
        // Empty or unreadable picture data leaves the label blank, and the card still appears with
        // its names.
        if (pixmap.loadFromData(card.picture))
            picture->setPixmap(pixmap);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        layout->addWidget(new QLabel(QStringLiteral("نام : ") + card.fname, frame));
        layout->addWidget(new QLabel(QStringLiteral("نام خانوادگي : ") + card.name, frame));
        // Three cards to a row: card 7 goes to row 2, column 1.
        cardsGrid_->addWidget(frame, i / 3, i % 3);
    }
}
