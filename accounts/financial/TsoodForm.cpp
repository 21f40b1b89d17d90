/*
 * Builds two windows: the profit and loss statement and the prompt that takes its date range. The
 * statement window makes a caption and a read-only box for each entry of pl::lines() and registers
 * both under names taken from the entry, so that the step run after a refresh can find them again
 * and copy in the controller's texts and visibility. No amount is worked out here: showing a
 * window calls its controller's FormShow, and the buttons call the controller's methods.
 */
#include "accounts/financial/TsoodForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace pl = profitloss;

namespace {

// The car dealer's thirty pl::lines are taller than a small screen: they scroll.
QWidget *scrolled(QWidget *inner)
{
    // The minimum height is the content's own, capped at 560: content 900 high gets 560 and
    // scrolls, content 300 high gets 300. The 24 added to the width leaves room for the vertical
    // scroll bar, so that it does not force a horizontal one.
    auto *area = new QScrollArea;
    area->setWidget(inner);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setMinimumHeight(qMin(inner->sizeHint().height(), 560));
    area->setMinimumWidth(inner->sizeHint().width() + 24);
    return area;
}

}

TsoodForm::TsoodForm(Tsood &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("sood"));
    setWindowTitle(QStringLiteral("حساب عملكرد سود و زيان"));
    Label1 = new QLabel;
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    build({
        widget("Label1", Label1).at(0, 0),
        widget("Lines", scrolled(buildLines())).at(1, 0).tall(1),
        button("BitBtn1", QStringLiteral("  چاپ  F7 "), [](Tsood &s) { s.print(); }).key(Qt::Key_F7).bar(),
        button("BitBtn2", QStringLiteral("پيش نمايش  F6"), [](Tsood &s) { s.preview(); }).key(Qt::Key_F6).bar(),
        button("BitBtn4", QStringLiteral("گزارش ساز"), [](Tsood &s) { s.design(); }).bar(),
        button("BitBtn3", QStringLiteral("Esc  خروج "), &Tsood::BitBtn3Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
    afterRefresh_ << [this] { showLines(); };
}

QWidget *TsoodForm::buildLines()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const pl::LineInfo &i : pl::lines()) {
        auto *caption = new QLabel(QString::fromUtf8(i.caption));
        caption->setObjectName(QString::fromLatin1(i.box) + QStringLiteral("_caption"));
        auto *edit = new QLineEdit;
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        // AlignAbsolute keeps the amounts at the physical left; without it Qt mirrors AlignLeft to
        // the right in a right-to-left layout.
        edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        edit->setMinimumWidth(170);
        edit->setFixedHeight(24);
        edit->setObjectName(QString::fromLatin1(i.box));
        // Items on the right, their subtotals on the left (right to left).
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, i.subtotal ? 2 : 1);
        addNamed(QString::fromLatin1(i.box), edit);
        addNamed(QString::fromLatin1(i.box) + QStringLiteral("_caption"), caption);
        if (i.line == pl::KhodroAvalDoreh) {
            auto *detail = new QPushButton(QStringLiteral("..."));
            detail->setObjectName(QStringLiteral("SpeedButton1"));
            detail->setFocusPolicy(Qt::NoFocus);
            detail->setFixedSize(28, 24);
            connect(detail, &QPushButton::clicked, this, [this] { act(&Tsood::SpeedButton1Click); });
            grid->addWidget(detail, row, 3);
            addNamed(QStringLiteral("SpeedButton1"), detail);
            auto *note = new QLabel;
            note->setObjectName(QStringLiteral("Label3"));
            // The note takes a full row of its own under the opening cars: with that line in row
            // 5, the note goes to row 6 and the increment after this block puts the next line in
            // row 7.
            grid->addWidget(note, ++row, 0, 1, 4);
            addNamed(QStringLiteral("Label3"), note);
        }
        ++row;
    }
    return box;
}

void TsoodForm::showLines()
{
    Label1->setText(controller.Label1);
    for (const pl::LineInfo &i : pl::lines()) {
        // The lookups in this loop are not checked for null, so every entry of pl::lines() must
        // have been registered by buildLines under its box name and the matching _caption name.
        auto *edit = qobject_cast<QLineEdit *>(named(QString::fromLatin1(i.box)));
        edit->setText(controller.text(i.line));
        const bool on = controller.shown(QString::fromLatin1(i.box));
        edit->setVisible(on);
        named(QString::fromLatin1(i.box) + QStringLiteral("_caption"))->setVisible(on);
    }
    auto *caption = qobject_cast<QLabel *>(named(QStringLiteral("Edit8_caption")));
    // In car mode these two captions spell out a sum that takes in the cars; otherwise the table's
    // caption is put back, so the text follows isKhodro both ways.
    caption->setText(controller.isKhodro ? QStringLiteral("= فروش خالص خودرو + فروش خالص کالا") : QString::fromUtf8(pl::info(pl::ForoshKhales).caption));
    caption = qobject_cast<QLabel *>(named(QStringLiteral("Edit9_caption")));
    caption->setText(controller.isKhodro ? QStringLiteral("= خودروهای اول دوره + موجودی اول دوره + خرید خالص خودرو + خرید خالص کالا")
                                         : QString::fromUtf8(pl::info(pl::AvalVaKharid).caption));
    // Label3 is made only together with the opening cars line, hence the null check.
    if (auto *note = qobject_cast<QLabel *>(named(QStringLiteral("Label3"))))
        note->setText(controller.Label3);
}

TsooodForm::TsooodForm(Tsoood &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tsoood;
    setObjectName(QStringLiteral("soood"));
    setWindowTitle(QStringLiteral("محاسبه سود و زيان "));
    // The returned handler keeps the pointer, not a copy of the text, so it must be given a string
    // literal or other text that outlives the window.
    const auto next = [](const char *from) { return [from](C &p) { p.nextControl(QString::fromLatin1(from)); }; };
    build({
        text("Panel1", QStringLiteral("محاسبه سود و زيان ")).at(0, 0),
        check("ch1", QStringLiteral("بدون محدوديت تاريخ"), &C::ch1).click(&C::ch1Click).at(1, 0)
            .on(Qt::Key_Backspace, next("ch1")).on(Qt::Key_Delete, next("ch1")),
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("از تاريخ")).exit(&C::edit_date1Exit).flags(bound::Highlight)
            .on(Qt::Key_Backspace, next("edit_date1")).on(Qt::Key_Delete, next("edit_date1")).at(2, 0),
        edit("edit_date2", &C::edit_date2, 10).caption(QStringLiteral("تا تاريخ")).exit(&C::edit_date2Exit).flags(bound::Highlight)
            .on(Qt::Key_Backspace, next("edit_date2")).on(Qt::Key_Delete, next("edit_date2")).at(3, 0),
        combo("CB_Month").items(Tsoood::months()).index(&C::CB_Month).change(&C::CB_MonthChange).at(4, 0),
        button("BitBtn1", QStringLiteral("تهيه گزارش  F2"), [](C &p) { p.BitBtn1Click(); }).key(Qt::Key_F2).bar(),
        button("BitBtn2", QStringLiteral("خروج Esc"), &C::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
}
