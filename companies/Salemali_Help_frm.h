// "آموزش ایجاد سال مالی جدید": the steps of a new fiscal year as a slider of pictures. One window
// at a time, shown without blocking (raised when already open), freed when closed; Esc closes it.
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>

class QLabel;
class QTimeLine;

class TSalemali_Help_frm : public TFirstForm {
    Q_OBJECT
public:
    explicit TSalemali_Help_frm(QWidget *parent = nullptr);
    // The one window, made when missing and shown.
    static TSalemali_Help_frm *showShared(QWidget *parent = nullptr);

    static constexpr int kPictures = 12;
    int current() const { return current_; }
    // The arrow on the picture: the next picture (after the last the first), with a fade.
    void next();
    void previous();
    QLabel *picture = nullptr;

private:
    void showPicture(int index);
    void putPicture();
    QPixmap pictureOf(int index) const;
    int current_ = 0;
    int shownPicture_ = -1;
    QTimeLine *fade_ = nullptr;
};

extern QPointer<TSalemali_Help_frm> Salemali_Help_frm;
