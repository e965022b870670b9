#include "vcl/tmessageform.h"

#include <QGuiApplication>
#include <QScreen>

TMessageForm::TMessageForm(QMessageBox::Icon icon, const QString &caption, const QString &text)
    : QMessageBox(icon, caption, text, QMessageBox::Ok)
{
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
    setTextFormat(Qt::PlainText);
}

void TMessageForm::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);  // fixes the box's size first
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QSize outer = frameGeometry().size();  // move() places the frame
        move(area.x() + (area.width() - outer.width()) / 2,
             area.y() + (area.height() - outer.height()) / 2);
    }
}
