#include "vcl/tedit.h"

#include "vcl/dispatch.h"

#include <QFocusEvent>

#include <limits>

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMaxLength(std::numeric_limits<int>::max());  // Qt would cut a pasted text at 32767
    connect(this, &QLineEdit::textEdited, this, [this] { vcl::Dispatch(OnChange, this); });
}

void TEdit::SetAutoSize(bool on)
{
    auto_size_ = on;
    FitHeight();
}

void TEdit::FitHeight()
{
    constexpr int edge_and_gaps = 2 * (2 + 2);
    if (auto_size_)
        resize(width(), fontMetrics().height() + edge_and_gaps);
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitHeight();
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        // From another control, not by a click: the next keystroke replaces the text.
        selectAll();
        break;
    default:
        // A click, or the window coming back to the front: caret and selection stay.
        break;
    }
}
