#include "vcl/tedit.h"

#include "vcl/dispatch.h"

#include <QFocusEvent>

#include <limits>

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMaxLength(std::numeric_limits<int>::max());  // Qt would cut a pasted text at 32767
    // Qt paints a selection in an unfocused entry too; with the window inactive (a message
    // box up) the entry keeps its selection but must not show it.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Base));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Text));
    setPalette(colours);
    connect(this, &QLineEdit::textEdited, this, [this] { vcl::Dispatch(OnChange, this); });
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
