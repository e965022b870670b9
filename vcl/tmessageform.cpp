#include "vcl/tmessageform.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QLayout>

TMessageForm::TMessageForm(QMessageBox::Icon icon, const QString &caption, const QString &text)
    : QMessageBox(icon, caption, text, QMessageBox::Ok)
{
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
    setTextFormat(Qt::PlainText);
    WidenForCaption();
}

int TMessageForm::MinimumWidthForCaption() const
{
    // Qt's own allowance is the caption in an ordinary font plus 50 pixels, which a window
    // manager with a bold title and three buttons cuts down to "Ka...ion".
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    // The window manager draws it at the desktop's font DPI, which the application itself
    // does not follow.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && title.pointSizeF() > 0)
        title.setPixelSize(qRound(title.pointSizeF() * screen->logicalDotsPerInchY() / 72.0));
    return QFontMetrics(title).horizontalAdvance(windowTitle()) + title_bar_furniture;
}

void TMessageForm::WidenForCaption()
{
    // QMessageBox fixes its size from its layout's minimum whenever it lays itself out, so
    // the width goes into the layout: the button row spans the whole box.
    auto *buttons = findChild<QDialogButtonBox *>();
    if (!buttons || !layout())
        return;
    const QMargins box = contentsMargins();
    const QMargins grid = layout()->contentsMargins();
    buttons->setMinimumWidth(MinimumWidthForCaption() - box.left() - box.right() -
                             grid.left() - grid.right());
}

void TMessageForm::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);  // fixes the box's size first
    centring_.Begin();
}
