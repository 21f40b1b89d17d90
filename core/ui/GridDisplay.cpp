/*
 * Turns cell values into display text and applies that format across the program through an
 * application event filter. When a widget is polished, the filter narrows a header's minimum
 * width, gives views and spin boxes the C locale, and swaps Qt's stock delegate for one that
 * formats through cellText and amountText. The value's type picks the format, and a text counts as
 * an amount by its shape alone. Because the filter acts only on polish events, install belongs
 * before the first windows are shown.
 */
#include "core/ui/GridDisplay.h"
#include "core/db/SqlValues.h"
#include "core/values/AmountText.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>

#include <cmath>
#include <typeinfo>

namespace {

// A numeric(19,4) value as the connections read it: exactly four decimals.
bool isStoredAmount(const QString &text)
{
    // "1250.0000" and "-3.5000" match, "12.5" and "1,250.0000" do not. Any other text with exactly
    // four decimals is treated as an amount too.
    static const QRegularExpression stored(QStringLiteral("^-?\\d+\\.\\d{4}$"));
    return stored.match(text).hasMatch();
}

QString shortestDecimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Six fixed decimals avoid an exponent, then trailing zeros go: 2.5 becomes "2.500000" and
    // then "2.5", while 3 ends as "3." and loses the point as well. Digits past the sixth decimal
    // are rounded away.
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is stripped to "-0", so the
    // sign is dropped here.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Numbers bypass the locale, which could add group separators or other digits. Ordinary text
    // and the remaining types, dates among them, keep Qt's own handling.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        switch (value.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
            return GridDisplay::cellText(value);
        case QMetaType::QString:
            if (isStoredAmount(value.toString()))
                return GridDisplay::amountText(value);
            return QStyledItemDelegate::displayText(value, locale);
        default:
            return QStyledItemDelegate::displayText(value, locale);
        }
    }
};

// Qt's own minimum width of a title is the widest glyph of its font (near a hundred pixels for the
// Persian face), so no column could be made narrower. A header left at that minimum takes room for
// two digits instead; a form's own minimum stays.
void narrowTitleMinimum(QHeaderView *header)
{
    if (header->orientation() != Qt::Horizontal)
        return;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Repeats Qt's formula for the default minimum, margin included. Any other value means that a
    // minimum was set, so it is kept, and a second polish changes nothing.
    if (header->minimumSectionSize() == header->fontMetrics().maxWidth() + margin)
        header->setMinimumSectionSize(header->fontMetrics().horizontalAdvance(QStringLiteral("00")) + margin);
}

bool insideCalendar(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (qobject_cast<const QCalendarWidget *>(p))
            return true;
    return false;
}

class Polisher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the events of every object in the application's thread, so this test
        // comes first. It also makes the cast to QWidget below valid. Each path returns false, so
        // the widget still gets its polish event.
        if (event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (auto *header = qobject_cast<QHeaderView *>(w))
            narrowTitleMinimum(header);
        if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            // Found through the parent chain, so the view must already sit inside its calendar
            // when it is polished.
            if (insideCalendar(w))
                return false;
            // The view's own numbers (spin boxes, editors) in Latin digits without groups.
            if (!w->testAttribute(Qt::WA_SetLocale))
                w->setLocale(QLocale::c());
            auto *view = qobject_cast<QAbstractItemView *>(w);
            // Only the view's stock delegate; a form's own delegate is left alone.
            if (view && view->itemDelegate() && typeid(*view->itemDelegate()) == typeid(QStyledItemDelegate)) {
                QAbstractItemDelegate *stock = view->itemDelegate();
                // The view does not own a delegate set on it, so the new one gets the view as
                // parent. Its type is no longer the stock one, so another polish leaves it in
                // place.
                view->setItemDelegate(new CellDelegate(view));
                // A delegate with another parent may serve other views, so only the view's own one
                // is freed.
                if (stock->parent() == view)
                    stock->deleteLater();
            }
        }
        return false;
    }
};

}

namespace GridDisplay {

QString amountText(const QVariant &value)
{
    if (value.isNull())
        return {};
    return amounttext::groupAmount(SqlValues::moneyOrZero(value).toString());
}

QString cellText(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Signed and unsigned types are read apart, so that an unsigned value above the signed 64-bit
    // maximum does not turn negative.
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::Short:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double: case QMetaType::Float:
        return shortestDecimal(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        return isStoredAmount(text) ? amountText(value) : text;
    }
    default:
        return value.toString();
    }
}

void install(QApplication &app)
{
    // The application owns the filter. Each call adds another one, so a single call at start-up is
    // enough.
    app.installEventFilter(new Polisher(&app));
}

QTableWidget *footerFor(QTableWidget *grid, QWidget *parent)
{
    // The column count and the name are taken now, so the grid needs both before this call.
    auto *f = new QTableWidget(1, grid->columnCount(), parent);
    f->setObjectName(grid->objectName() + QStringLiteral("_footer"));
    f->horizontalHeader()->hide();
    f->verticalHeader()->hide();
    f->setEditTriggers(QAbstractItemView::NoEditTriggers);
    f->setFocusPolicy(Qt::NoFocus);
    f->setFixedHeight(f->rowHeight(0) + 4);
    f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only resizes after this call reach the footer; widths the grid already has are not copied.
    // With the footer as context, the connection ends when it is deleted.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, f, [f](int i, int, int w) { f->setColumnWidth(i, w); });
    QObject::connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, f->horizontalScrollBar(), &QScrollBar::setValue);
    return f;
}

}
