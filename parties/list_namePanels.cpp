// The persons list's floating panels: the person's picture (settings 8 and 9, F10) and his
// details; both are dragged by any of their controls.
#include "parties/list_name.h"
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "parties/PersonsModel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Codes of the rows in the setting table: row 8 holds the picture panel's y and row 9 its x, each
// as text in the name column. Row 9 also carries the auto-show flag in its share column.
constexpr int kPictureTop = 8;
constexpr int kPictureLeft = 9;
// The share value that opens the picture panel at start. Another value, or no row 9, leaves the
// panel hidden.
const QString kAutoShow = QStringLiteral("set");

// The button is a child of the panel, which deletes it; the caller still has to put it in a
// layout. Auto-default is off so that Enter elsewhere in the dialog does not press it.
QPushButton *panelButton(QWidget *panel, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A classification caption of a stored code, empty for 0 or a missing row.
QString classificationCaption(const QVariant &code, const QString &kindLetter)
{
    // The tests at the end run left to right, so a zero, null or non-numeric code never reaches
    // the database.
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE code = ? AND va = ?"));
    q.addBindValue(code.toInt());
    q.addBindValue(kindLetter);
    return code.toInt() > 0 && q.exec() && q.next() ? q.value(0).toString() : QString();
}

}

// Builds both panels as hidden children of the form, outside any layout, so that they can float
// over the list and be moved freely. BitBtn12 and BitBtn16 must exist before the call, since they
// are only connected here.
void Tlist_name::buildPanels()
{
    auto *picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("Panel11"));
    picture->setFrameShape(QFrame::Box);
    picture->setAutoFillBackground(true);
    auto *pictureRows = new QVBoxLayout(picture);
    Image1 = new QLabel(picture);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The fixed size is also the target loadPicture scales to, so the panel keeps its size
    // whatever the picture's dimensions.
    Image1->setFixedSize(220, 220);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setScaledContents(false);
    pictureRows->addWidget(Image1);
    chkAutoPicture = new QCheckBox(QStringLiteral("نمايش خودکار"), picture);
    chkAutoPicture->setObjectName(QStringLiteral("chkAutoPicture"));
    chkAutoPicture->setChecked(true);
    pictureRows->addWidget(chkAutoPicture);
    auto *pictureButtons = new QHBoxLayout;
    BitBtn13 = panelButton(picture, "BitBtn13", QStringLiteral("ثبت تنظيمات"));
    BitBtn11 = panelButton(picture, "BitBtn11", QStringLiteral("خروج"));
    pictureButtons->addWidget(BitBtn13);
    pictureButtons->addWidget(BitBtn11);
    pictureRows->addLayout(pictureButtons);
    // No outer layout sizes the panel, so it takes its size from its own contents here.
    picture->adjustSize();
    picture->hide();
    Panel11 = picture;

    auto *details = new QFrame(this);
    details->setObjectName(QStringLiteral("Panel19"));
    details->setFrameShape(QFrame::Box);
    details->setAutoFillBackground(true);
    auto *detailRows = new QFormLayout(details);
    // The first of each pair is the column name that BitBtn16Click later passes to current(), as
    // well as part of the label's object name. Changing it changes which value is read.
    const std::pair<const char *, QString> fields[] = {
        {"codemelli", QStringLiteral("کد ملي")},          {"numbershenasname", QStringLiteral("شماره شناسنامه")},
        {"mahalsodoor", QStringLiteral("محل صدور")},      {"shoghl", QStringLiteral("شغل")},
        {"moaref", QStringLiteral("معرف")},               {"codeposti", QStringLiteral("کدپستي")},
        {"namepedar", QStringLiteral("نام پدر")},         {"shomareeghtesadi", QStringLiteral("شماره اقتصادي")},
        {"accountingnumber", QStringLiteral("شماره حساب بانکي ")}};
    for (const auto &[field, caption] : fields) {
        auto *value = new QLabel(details);
        value->setObjectName(QStringLiteral("lbl_") + QString::fromLatin1(field));
        value->setMinimumWidth(160);
        detailRows->addRow(caption, value);
        detailLabels_.insert(QString::fromLatin1(field), value);
    }
    BitBtn15 = panelButton(details, "BitBtn15", QStringLiteral("خروج"));
    detailRows->addRow(BitBtn15);
    details->adjustSize();
    details->hide();
    Panel19 = details;

    connect(BitBtn12, &QPushButton::clicked, this, &Tlist_name::BitBtn12Click);
    connect(BitBtn11, &QPushButton::clicked, this, &Tlist_name::BitBtn11Click);
    connect(BitBtn13, &QPushButton::clicked, this, &Tlist_name::BitBtn13Click);
    connect(BitBtn16, &QPushButton::clicked, this, &Tlist_name::BitBtn16Click);
    connect(BitBtn15, &QPushButton::clicked, this, &Tlist_name::hideDetails);
}

// Locks the list while a panel opened by its button is showing, so the current person cannot be
// changed there from under it. Whatever passes false must be matched by a close that passes true.
// The panels are not among these controls, so their own buttons keep working.
void Tlist_name::setMainPanelEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{DBGrid1, listbox, nserach, DBGrid2, dxtreeGroup, edt_search_group_Person,
                                                      chxGroupFilter, Tel_DBG, Saier_DBG})
        w->setEnabled(enabled);
}

// Opens the picture at its saved place when the flag asks for it. Unlike BitBtn12Click it leaves
// the list enabled, so the picture can stay beside a working list.
void Tlist_name::showPictureAtStart()
{
    QSqlQuery q(mainConnection());
    int top = 0, left = 0;
    QString share;
    // The query sets no order, so each row is told apart by its code. A missing row or a
    // non-numeric value leaves that coordinate at 0.
    if (q.exec(QStringLiteral("SELECT code, name, share FROM setting WHERE code IN (8, 9)")))
        while (q.next()) {
            const int value = q.value(1).toString().trimmed().toInt();
            if (q.value(0).toInt() == kPictureTop)
                top = value;
            else {
                left = value;
                share = q.value(2).toString().trimmed();
            }
        }
    chkAutoPicture->setChecked(true);
    if (share != kAutoShow)
        return;
    Panel11->move(left, top);
    Panel11->show();
    Panel11->raise();
    loadPicture();
}

// Shows the file named in the current person's pic column. An empty path, a missing file or one
// that cannot be read as an image gives a null pixmap, and the label is cleared so the previous
// person's picture does not remain. Proportions are kept: a 440 by 110 image becomes 220 by 55.
void Tlist_name::loadPicture()
{
    const QString file = current(QStringLiteral("pic")).toString().trimmed();
    const QPixmap pixmap = !file.isEmpty() && QFileInfo::exists(file) ? QPixmap(file) : QPixmap();
    if (pixmap.isNull())
        Image1->clear();
    else
        Image1->setPixmap(pixmap.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tlist_name::BitBtn12Click()
{
    setMainPanelEnabled(false);
    Panel11->show();
    Panel11->raise();
    loadPicture();
}

void Tlist_name::BitBtn11Click()
{
    Panel11->hide();
    setMainPanelEnabled(true);
}

// Stores the place and the flag, then closes as BitBtn11Click does. The coordinates are relative
// to the form, the same ones showPictureAtStart gives to move(). The flag goes only with row 9,
// where it is read back.
void Tlist_name::BitBtn13Click()
{
    TSettings::SaveSettings(kPictureTop, QString::number(Panel11->y()), QString());
    TSettings::SaveSettings(kPictureLeft, QString::number(Panel11->x()), chkAutoPicture->isChecked() ? kAutoShow : QStringLiteral("0"));
    BitBtn11Click();
}

// Refills the labels from the current person at each opening. The loop follows detailLabels_, so a
// plain column added in buildPanels appears without a change here; one that stores a
// classification code needs its own branch, as with the letters s and j.
void Tlist_name::BitBtn16Click()
{
    for (auto it = detailLabels_.constBegin(); it != detailLabels_.constEnd(); ++it) {
        const QVariant v = current(it.key());
        if (it.key() == QLatin1String("mahalsodoor"))
            it.value()->setText(classificationCaption(v, QStringLiteral("s")));
        else if (it.key() == QLatin1String("shoghl"))
            it.value()->setText(classificationCaption(v, QStringLiteral("j")));
        else
            it.value()->setText(v.toString());
    }
    setMainPanelEnabled(false);
    // Centred anew each time, so a dragged position is not kept. In a form 800 wide, a panel 300
    // wide gets x = 250.
    Panel19->move((width() - Panel19->width()) / 2, (height() - Panel19->height()) / 2);
    Panel19->show();
    Panel19->raise();
}

void Tlist_name::hideDetails()
{
    Panel19->hide();
    setMainPanelEnabled(true);
}

// Moves a panel by the mouse events of the panel or its descendants. True means the drag has used
// up the event; false leaves it to its normal handling.
bool Tlist_name::dragPanel(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove &&
        event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    QWidget *panel = nullptr;
    // isAncestorOf is false for the widget itself, so the panel's own surface needs the separate
    // comparison.
    for (QWidget *p : {Panel11, Panel19})
        if (w && (w == p || p->isAncestorOf(w)))
            panel = p;
    if (!panel)
        return false;
    // The cast holds because only the three mouse event types get past the first test.
    auto *m = static_cast<QMouseEvent *>(event);
    // Buttons and boxes keep their clicks; the drag starts on the panel and its labels.
    if (qobject_cast<QPushButton *>(w) || qobject_cast<QCheckBox *>(w))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton)
            return false;
        FDragging = true;
        // The grab point is the middle of the control pressed.
        FDragOfs = w->mapTo(panel, QPoint(w->width() / 2, w->height() / 2));
        return true;
    case QEvent::MouseMove:
        if (!FDragging)
            return false;
        // The panel's position is in form coordinates, so the cursor is mapped to the form first.
        // With a 220 by 220 label at (10, 10), the offset is (120, 120), and a cursor at (300,
        // 200) puts the panel at (180, 80).
        panel->move(mapFromGlobal(m->globalPosition().toPoint()) - FDragOfs);
        return true;
    // Only a button release gets here; it is consumed only if it ends a drag.
    default:
        if (!FDragging)
            return false;
        FDragging = false;
        return true;
    }
}
