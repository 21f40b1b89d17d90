/*
 * Shows the steps of a new fiscal year as a ring of pictures, with one fade driving each change.
 * An arrow click moves current_ and restarts the timeline. Its frames dim the label, swap the
 * pixmap at the middle and brighten it again, while shownPicture_ records what the label really
 * holds. showShared keeps a single window through the global pointer, which empties itself when
 * the window is deleted.
 */
#include "companies/Salemali_Help_frm.h"

#include <QGraphicsOpacityEffect>
#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimeLine>
#include <QVBoxLayout>

QPointer<TSalemali_Help_frm> Salemali_Help_frm;

namespace {

const QSize kPictureSize(720, 420);
// The fade runs in a few visible steps rather than smoothly.
constexpr int kFadeSegments = 6;
constexpr int kFadeMs = 360;

}

TSalemali_Help_frm::TSalemali_Help_frm(QWidget *parent) : TFirstForm(parent)
{
    setObjectName(QStringLiteral("Salemali_Help_frm"));
    setWindowTitle(QStringLiteral("آموزش ایجاد سال مالی جدید"));
    setLayoutDirection(Qt::RightToLeft);
    // Closing deletes the window, which nulls the QPointer, so the next showShared makes a fresh
    // one starting at the first picture.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto *line = new QLabel(QStringLiteral("کاربر گرامی برای مشاهده مراحل ایجاد سال مالی روی دکمه جهت نما روی عکس کلیک نمایید."));
    line->setWordWrap(true);
    picture = new QLabel;
    picture->setObjectName(QStringLiteral("picture"));
    picture->setFixedSize(kPictureSize);
    picture->setAlignment(Qt::AlignCenter);
    auto *effect = new QGraphicsOpacityEffect(picture);
    picture->setGraphicsEffect(effect);
    auto *back = new QPushButton(QStringLiteral("◀"));
    back->setObjectName(QStringLiteral("btnNext"));
    auto *forward = new QPushButton(QStringLiteral("▶"));
    forward->setObjectName(QStringLiteral("btnPrevious"));
    // In a dialog an auto-default button would be clicked by Enter, turning the page by accident.
    for (QPushButton *b : {back, forward})
        b->setAutoDefault(false);
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(forward);
    arrows->addStretch();
    arrows->addWidget(back);
    auto *v = new QVBoxLayout(this);
    v->addWidget(line);
    v->addWidget(picture, 0, Qt::AlignCenter);
    v->addLayout(arrows);

    fade_ = new QTimeLine(kFadeMs, this);
    // Frames run 0 to 12 with the middle at 6: the opacity is 1 at frame 0, 0.5 at 3, 0 at 6 and 1
    // again at 12.
    fade_->setFrameRange(0, 2 * kFadeSegments);
    connect(fade_, &QTimeLine::frameChanged, this, [this, effect](int frame) {
        // Out to the middle, the next picture put in (a frame may be passed over), then in again.
        if (frame >= kFadeSegments && shownPicture_ != current_)
            putPicture();
        effect->setOpacity(std::abs(frame - kFadeSegments) / double(kFadeSegments));
    });
    // Settles the end state even when late frames were skipped; putPicture does nothing if the
    // swap already happened.
    connect(fade_, &QTimeLine::finished, this, [this, effect] {
        putPicture();
        effect->setOpacity(1);
    });
    // The window reads right to left, so the left-pointing arrow leads on and the right-pointing
    // one goes back.
    connect(back, &QPushButton::clicked, this, [this] { next(); });
    connect(forward, &QPushButton::clicked, this, [this] { previous(); });
    bindKey(Qt::Key_Escape, [this] { close(); });
    // shownPicture_ starts at -1, so this first call differs from current_ and loads picture 0
    // without a fade.
    putPicture();
}

void TSalemali_Help_frm::putPicture()
{
    if (shownPicture_ == current_)
        return;
    shownPicture_ = current_;
    picture->setPixmap(pictureOf(current_));
}

TSalemali_Help_frm *TSalemali_Help_frm::showShared(QWidget *parent)
{
    if (!Salemali_Help_frm)
        Salemali_Help_frm = new TSalemali_Help_frm(parent);
    Salemali_Help_frm->show();
    Salemali_Help_frm->raise();
    Salemali_Help_frm->activateWindow();
    return Salemali_Help_frm;
}

void TSalemali_Help_frm::next() { showPicture((current_ + 1) % kPictures); }

// Adding kPictures first keeps the remainder from going negative: from 0, (0 + 12 - 1) % 12 gives
// 11.
void TSalemali_Help_frm::previous() { showPicture((current_ + kPictures - 1) % kPictures); }

void TSalemali_Help_frm::showPicture(int index)
{
    current_ = index;
    // start() is ignored on a running timeline, so a click during a fade has to stop it first.
    // Quick clicks may pass over a picture that never reached the middle frame.
    fade_->stop();
    fade_->start();
}

QPixmap TSalemali_Help_frm::pictureOf(int index) const
{
    // The screens of the steps (made by the new-year tests from the real windows).
    QPixmap p(QStringLiteral(":/resources/companies/new_year_help/%1.png").arg(index + 1, 2, 10, QLatin1Char('0')));
    if (!p.isNull())
        return p.size() == kPictureSize ? p : p.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Without its picture, the step's number on a plain card.
    p = QPixmap(kPictureSize);
    p.fill(QColor(0xF4, 0xF6, 0xFA));
    QPainter painter(&p);
    painter.setPen(QColor(0x44, 0x55, 0x77));
    QFont f = painter.font();
    f.setPointSize(28);
    painter.setFont(f);
    painter.drawText(p.rect(), Qt::AlignCenter,
                     QStringLiteral("مرحله ") + QString::number(index + 1) + QStringLiteral(" از ") + QString::number(kPictures));
    // A one-pixel outline is drawn on the right and bottom edges past the rectangle, so it is
    // shrunk by one to stay inside the pixmap.
    painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
    return p;
}
