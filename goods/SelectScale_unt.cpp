/*
 * Works out from the settings whether a weighing scale is in use and which of two is meant.
 * GetScaleNumber fills the result and opens the dialog only when both scales are switched on and
 * the caller permits it, then reads the picked row back. Both scales share one run of type codes,
 * the second one's setting being shifted by 9 before it is named or reported.
 */
#include "goods/SelectScale_unt.h"
#include "core/ui/ModalHook.h"
#include "core/values/SettingHooks.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
int scaleSettingNumber(const QString &text)
{
    // Blank or non-numeric text counts as type 0, the same as a stored "0".
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}
}

TSelectScale_frm::TSelectScale_frm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("انتخاب ترازو"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    DBGridEh1 = new QTableWidget(2, 3, this);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("numberScale"), QStringLiteral("NameScale")});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    const QString names[] = {QStringLiteral("ترازوی اول"), QStringLiteral("ترازوی دوم")};
    const QString types[] = {GetNameScale(scaleSettingNumber(SettingHooks::text(380))),
                             GetNameScale(scaleSettingNumber(SettingHooks::text(686)) + 9)};
    for (int r = 0; r < 2; ++r) {
        DBGridEh1->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        DBGridEh1->setItem(r, 1, new QTableWidgetItem(names[r]));
        DBGridEh1->setItem(r, 2, new QTableWidgetItem(types[r]));
    }
    // A row is current from the start, so accepting at once means scale 1.
    DBGridEh1->setCurrentCell(0, 0);
    layout->addWidget(DBGridEh1);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

void TSelectScale_frm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int TSelectScale_frm::chosenRow() const
{
    return DBGridEh1->currentRow() + 1;
}

QString TSelectScale_frm::GetNameScale(int code)
{
    static const char *const names[] = {"نوع اول", "نوع دوم", "پند مدل 7000", "کارين", "نوع سوم", "ترازوي ديبال",
                                        "ترازوي محک", "پند50", "ترازوی رادین MKII", "ترازوی صدر", "ترازوی محک نت 4"};
    // A code outside the table gives an empty name: setting 686 at 1 becomes 10, the last entry,
    // while 2 becomes 11 and names nothing.
    return code >= 0 && code <= 10 ? QString::fromUtf8(names[code]) : QString();
}

void TSelectScale_frm::GetScaleNumber(bool showForm, TTSelectedSavle &out)
{
    out = TTSelectedSavle{};
    const bool a = SettingHooks::on(371), b = SettingHooks::on(685);
    const int type1 = scaleSettingNumber(SettingHooks::text(380)), kind2 = scaleSettingNumber(SettingHooks::text(686));
    out.isshowNumberEdtScale = QList<int>{5, 6, 8, 9, 10}.contains(type1) || kind2 == 0 || kind2 == 1;
    out.isactiveScale = (a || b) && out.isshowNumberEdtScale;
    // isshowNumberEdtScale can still be true here; the type code and database stay blank.
    if (!out.isactiveScale)
        return;
    const auto first = [&] {
        out.idSacle = SettingHooks::text(380).trimmed();
        out.ConnectionStrScale = SettingHooks::text(57);
    };
    const auto second = [&] {
        out.idSacle = QString::number(kind2 + 9);
        out.ConnectionStrScale = SettingHooks::text(687);
    };
    if (a && !b) {
        first();
    } else if (b && !a) {
        second();
    } else if (showForm) {
        // With both scales on, a cancelled dialog, like showForm false, leaves idSacle blank while
        // isactiveScale stays true, so callers have to test both.
        TSelectScale_frm dialog;
        if (runModal(dialog) == QDialog::Accepted) {
            if (dialog.chosenRow() == 2)
                second();
            else
                first();
        }
    }
}
