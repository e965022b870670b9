#include "vcl/tform.h"

#include "vcl/classicfont.h"
#include "vcl/dispatch.h"
#include "vcl/tedit.h"
#include "vcl/treader.h"

#include <QEvent>

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window) {}

void TForm::DoCreate()
{
    vcl::Dispatch(OnCreate, this);
}

void TForm::Show()
{
    // Placed before its native window exists, so that the window is created where it belongs:
    // a compositor that places X11 windows itself takes that position and no later move.
    if (!shown_ && centre_at_first_show_ && !testAttribute(Qt::WA_WState_Created))
        centring_.Begin();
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
    centre_at_first_show_ = form.centred;

    setFont(vcl::ClassicFont(QString::fromLatin1(form.font_family), form.font_pixel_size));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    TReader reader(*this, [this](std::string_view name) { return MethodAddress(name); });
    tab_chain_ = reader.Read(controls);
    if (form.on_create)
        OnCreate = reader.Method(form.on_create);
}

bool TForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (!shown_) {
            shown_ = true;
            if (!tab_chain_.isEmpty() && !focusWidget())
                tab_chain_.first()->setFocus(Qt::OtherFocusReason);
            if (centre_at_first_show_)
                centring_.Begin();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
