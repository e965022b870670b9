/*
 * Looks every 10 ms for a visible modal widget, records what it shows and posts a key press and
 * release to it. start() has to come before the call that opens the box, because that call blocks
 * and the timer then fires from the box's own event loop.
 */
#include "execclosehelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

ExecCloseHelper::ExecCloseHelper(QObject *parent) : QObject(parent)
{
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ExecCloseHelper::poll);
}

void ExecCloseHelper::start(int key)
{
    key_ = key;
    done_ = false;
    timer_.start();
}

void ExecCloseHelper::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    timer_.stop();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
    }
    geometry = modal->frameGeometry();
    QKeyEvent *press = new QKeyEvent(QEvent::KeyPress, key_, Qt::NoModifier);
    QKeyEvent *release = new QKeyEvent(QEvent::KeyRelease, key_, Qt::NoModifier);
    QWidget *target = modal->focusWidget() ? modal->focusWidget() : modal;
    // Posted, not sent, so the fields are filled before the box reacts; the event queue owns and
    // deletes both events.
    QCoreApplication::postEvent(target, press);
    QCoreApplication::postEvent(target, release);
    done_ = true;
}
