#include "vcl/tform.h"

#include "vcl/dispatch.h"
#include "vcl/tedit.h"
#include "vcl/treader.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window) {}

void TForm::DoCreate()
{
    vcl::Dispatch(OnCreate, this);
}

void TForm::Show()
{
    show();
}

void TForm::SetActiveControl(QWidget *control)
{
    if (!control)
        return;
    // Decided here, not in the entry's focus event: while a modal box is closing the window
    // is not active yet, and the entry then gets the focus only later, with
    // ActiveWindowFocusReason, as if it had never lost it.
    if (control != focusWidget())
        if (auto *edit = qobject_cast<TEdit *>(control))
            edit->selectAll();
    control->setFocus(Qt::OtherFocusReason);
}

TNotifyEvent TForm::MethodAddress(std::string_view)
{
    return {};
}

void TForm::LoadLayout(const vcl::FormSpec &form, std::span<const vcl::ControlSpec> controls)
{
    setObjectName(QString::fromLatin1(form.name));
    setWindowTitle(QString::fromLatin1(form.caption));
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (form.minimize_box)
        flags |= Qt::WindowMinimizeButtonHint;
    if (form.maximize_box)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    move(form.left, form.top);
    if (form.sizeable)
        resize(form.client_width, form.client_height);
    else
        setFixedSize(form.client_width, form.client_height);
    centred_ = !form.centred;  // nothing to do at the first showing

    QFont font(QString::fromLatin1(form.font_family));
    font.setPixelSize(form.font_pixel_size);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    TReader reader(*this, [this](std::string_view name) { return MethodAddress(name); });
    tab_chain_ = reader.Read(controls);
    if (form.on_create)
        OnCreate = MethodAddress(form.on_create);
}

void TForm::Centre()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    centred_frame_ = frameGeometry().size();
    // Integer division truncates toward zero; a window larger than the screen starts at 0.
    const int left = std::max(0, (area.width() - centred_frame_.width()) / 2);
    const int top = std::max(0, (area.height() - centred_frame_.height()) / 2);
    move(area.x() + left, area.y() + top);
}

bool TForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (!shown_) {
            shown_ = true;
            if (!tab_chain_.isEmpty() && !focusWidget())
                tab_chain_.first()->setFocus(Qt::OtherFocusReason);
        }
        if (!centred_) {
            centred_ = true;
            recentre_budget_ = 3;
            Centre();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // On X11 the frame's size is known only once the window manager has framed the
        // window; centre again on the outer size then.
        if (recentre_budget_ > 0 && isVisible() && frameGeometry().size() != centred_frame_) {
            --recentre_budget_;
            Centre();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
