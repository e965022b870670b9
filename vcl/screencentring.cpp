#include "vcl/screencentring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

ScreenCentring::ScreenCentring(QWidget &window) : window_(window)
{
    window_.installEventFilter(this);
}

void ScreenCentring::Begin()
{
    budget_ = recentre_budget;
    if (QWindow *handle = window_.windowHandle())
        handle->installEventFilter(this);  // once is enough: filters are not installed twice
    Centre();
}

bool ScreenCentring::eventFilter(QObject *watched, QEvent *event)
{
    // The widget's own moves and resizes, and the exposure of its native window; that
    // window's moves and resizes arrive before the widget has taken them over, when the
    // frame read from the widget is a mixture of old and new.
    const QEvent::Type type = event->type();
    const bool placed = watched == &window_ && (type == QEvent::Move || type == QEvent::Resize);
    const bool exposed = type == QEvent::Expose;
    if (!placed && !exposed)
        return false;
    if (budget_ > 0 && window_.isVisible() && window_.frameGeometry().size() != centred_frame_) {
        --budget_;
        Centre();
    }
    // Once exposed the window has its frame: from then on a move or a new frame size is the
    // user's doing (dragging, resizing, undecorating) and is left alone.
    if (exposed)
        budget_ = 0;
    return false;
}

void ScreenCentring::Centre()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    centred_frame_ = window_.frameGeometry().size();  // move() places the frame
    // Integer division truncates toward zero; a window larger than the screen starts at 0.
    const int left = std::max(0, (area.width() - centred_frame_.width()) / 2);
    const int top = std::max(0, (area.height() - centred_frame_.height()) / 2);
    window_.move(area.x() + left, area.y() + top);
}
