#pragma once
// Keeps a top-level window centred on the primary screen by its outer (frame) size: left and
// top are each (screen - window) / 2, truncated toward zero and not below 0. On X11 the frame
// is known only once the window manager has framed the window, after the first show; the
// window is centred again when its frame turns out to differ from the one it was centred by,
// which Qt learns from a move or resize or, when the window manager kept the window where it
// was, by the time the window is first exposed. After that first exposure the window is left
// where the user puts it.

#include <QObject>
#include <QSize>

class QWidget;

class ScreenCentring : public QObject {
public:
    explicit ScreenCentring(QWidget &window);

    // At the first show, with whatever frame is known by then.
    void Begin();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Centre();

    static constexpr int recentre_budget = 3;  // a window manager frames a window once or twice

    QWidget &window_;
    int budget_ = 0;
    QSize centred_frame_;
};
