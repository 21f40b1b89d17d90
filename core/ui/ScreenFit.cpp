#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A window manager's title bar and frame around a window's own area, as allowed for before the
// window manager has framed a window.
const QMargins kFrame(8, 30, 8, 10);
constexpr const char *kScrolled = "screenFitScrolled";

QSize needed(QWidget *window)
{
    if (QLayout *l = window->layout())
        l->activate();
    return window->minimumSizeHint().expandedTo(window->minimumSize());
}

bool fits(const QSize &size, const QSize &room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

QScrollArea *scrollAround(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The area is no field: Tab passes it by, and the focus-following scroll shows the fields.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setProperty(kScrolled, true);
    content->setProperty(kScrolled, true);
    return scroll;
}

// Each page of the window's tab widgets scrolls on its own; the tabs, and the buttons below them,
// stay in view. Pages keep their places, so forms that switch pages by index are not affected.
bool scrollPages(QWidget *window)
{
    bool any = false;
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (tabs->window() != window)
            continue;
        const QSignalBlocker block(tabs);
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            if (!page || page->property(kScrolled).toBool())
                continue;
            const bool visible = tabs->isTabVisible(i), enabled = tabs->isTabEnabled(i);
            const QString text = tabs->tabText(i), tip = tabs->tabToolTip(i);
            const QIcon icon = tabs->tabIcon(i);
            tabs->removeTab(i);
            QScrollArea *scroll = scrollAround(page);
            scroll->setWidget(page);
            tabs->insertTab(i, scroll, icon, text);
            tabs->setTabToolTip(i, tip);
            tabs->setTabVisible(i, visible);
            tabs->setTabEnabled(i, enabled);
            any = true;
        }
        tabs->setCurrentIndex(current);
    }
    return any;
}

// The window's whole body, its top layout and the widgets in it, goes into one scroll area.
void scrollBody(QWidget *window)
{
    QLayout *body = window->layout();
    if (!body || window->property(kScrolled).toBool())
        return;
    auto *content = new QWidget;
    content->setLayoutDirection(window->layoutDirection());
    content->setLayout(body);   // takes the layout and the widgets it manages from the window
    QScrollArea *scroll = scrollAround(content);
    scroll->setWidget(content);
    window->setMinimumSize(0, 0);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // A layout shows a widget added to a shown window only once events run: the body is shown now.
    if (window->isVisible())
        scroll->show();
    window->setProperty(kScrolled, true);
}

class DialogFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && qobject_cast<QDialog *>(w) && !w->inherits("TFirstForm"))
                ScreenFit::fit(w);
        }
        return false;
    }
};

}

namespace ScreenFit {

QSize room(const QWidget *window)
{
    QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1366, 768);
    return area - QSize(kFrame.left() + kFrame.right(), kFrame.top() + kFrame.bottom());
}

QMargins frameMargins(const QWidget *window)
{
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    if (outer == inner)
        return kFrame;
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void showInView(QWidget *widget)
{
    // Inner areas first: an outer one then scrolls to where the inner one put the widget.
    for (QWidget *p = widget ? widget->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(p))
            scroll->ensureWidgetVisible(widget);
}

void fit(QWidget *window)
{
    if (!window || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QSize limit = room(window);
    // Pages and bodies moved into scroll areas lose the focus; the field that had it keeps it.
    const QPointer<QWidget> focused = window->focusWidget();
    if (!fits(needed(window), limit)) {
        if (scrollPages(window) && fits(needed(window), limit)) {
            // the pages were enough
        } else {
            scrollBody(window);
            needed(window);
        }
        if (focused && focused->window() == window)
            focused->setFocus(Qt::OtherFocusReason);
    }
    window->resize(window->size().boundedTo(limit));
    if (focused && !window->focusWidget())
        focused->setFocus();
}

}

namespace ScreenFit {
void install(QApplication &app) { app.installEventFilter(new DialogFitter(&app)); }
}
