/*
 * Turns a table of control rows into child widgets of one form, in three passes. The first finds
 * each row's parent by name in the form, so a parent's row has to stand before those of its
 * children. The second pairs rows with widgets by index and takes handlers from the lookup given
 * to the constructor. The third reads the rows again through specs_, a view that owns nothing, so
 * the caller's table must outlive Read. An unknown parent or method throws midway, leaving the
 * work half done.
 */
#include "vcl/treader.h"

#include "vcl/tbevel.h"
#include "vcl/tbutton.h"
#include "vcl/tcheckbox.h"
#include "vcl/tedit.h"
#include "vcl/tform.h"
#include "vcl/tgroupbox.h"
#include "vcl/timage.h"
#include "vcl/tlabel.h"
#include "vcl/tpanel.h"
#include "vcl/tstatictext.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

QString latin1(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// The area that aligned children share: inside a group's caption and frame, inside a
// panel's bevels, or the whole client area.
QRect alignArea(QWidget *parent)
{
    if (auto *group = qobject_cast<TGroupBox *>(parent))
        return group->AlignArea();
    if (auto *panel = qobject_cast<TPanel *>(parent))
        return panel->AlignArea();
    return parent->rect();
}

// Works from the parent's size at the time of the call, so the parent must have been resized
// already. With an area of 98 by 48 at (1, 1), a Top row 20 high lands at (1, 1) and measures 98
// by 20; its stored left, top and width are not used.
QRect placed(const vcl::ControlSpec &row, QWidget *parent)
{
    const QRect stored(row.left, row.top, row.width, row.height);
    const QRect area = alignArea(parent);
    switch (row.align) {
    case vcl::Align::Top:
        return {area.left(), area.top(), area.width(), row.height};
    case vcl::Align::Client:
        return area;
    case vcl::Align::None:
        break;
    }
    return stored;
}

}  // namespace

TReader::TReader(TForm &form, MethodLookup methods) : form_(form), methods_(std::move(methods)) {}

QList<QWidget *> TReader::Read(std::span<const vcl::ControlSpec> controls)
{
    specs_ = controls;
    std::vector<QWidget *> created;
    for (const auto &row : controls) {
        QWidget *parent = row.parent ? form_.FindComponent<QWidget>(row.parent) : &form_;
        if (!parent)
            throw std::logic_error(std::string("layout: unknown parent ") + row.parent);
        created.push_back(Create(row, parent));
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
        Bind(controls[i], created[i]);

    QList<QWidget *> chain;
    CollectTabOrder(&form_, chain);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    return chain;
}

QWidget *TReader::Create(const vcl::ControlSpec &row, QWidget *parent)
{
    using vcl::Kind;
    QWidget *control = nullptr;
    const QString caption = latin1(row.caption);
    switch (row.kind) {
    case Kind::Label: {
        auto *label = new TLabel(parent);
        label->SetFontColour(row.font_colour, row.font_underline);
        label->SetAutoSize(row.auto_size);
        label->SetCaption(caption);
        control = label;
        break;
    }
    case Kind::GroupBox:
        control = new TGroupBox(caption, parent);
        break;
    case Kind::Bevel:
        control = new TBevel(row.bevel_style, parent);
        break;
    case Kind::Edit: {
        auto *edit = new TEdit(parent);
        edit->setText(caption);
        control = edit;
        break;
    }
    case Kind::CheckBox:
        control = new TCheckBox(caption, parent);
        break;
    case Kind::StaticText: {
        auto *text = new TStaticText(row.border, parent);
        text->SetCaption(caption);
        control = text;
        break;
    }
    case Kind::Button:
        control = new TButton(caption, parent);
        break;
    case Kind::Panel:
        control = new TPanel(row.bevel_outer, row.bevel_inner, parent);
        break;
    case Kind::Image: {
        auto *image = new TImage(parent);
        if (row.picture)
            image->SetPicture(row.picture());
        control = image;
        break;
    }
    }
    // Children later in the table find this control by its name, and CollectTabOrder compares the
    // same name, so it is set before Create returns.
    control->setObjectName(latin1(row.name));
    const QRect where = placed(row, parent);
    control->move(where.topLeft());
    // A label that sizes itself keeps its own size and takes only the position from the row.
    if (auto *label = qobject_cast<TLabel *>(control); !label || !label->AutoSize())
        control->resize(where.size());
    if (auto *edit = qobject_cast<TEdit *>(control))
        edit->SetAutoSize(row.auto_size);
    if (row.cursor == vcl::Cursor::HandPoint)
        control->setCursor(Qt::PointingHandCursor);
    if (row.hint && row.show_hint)
        control->setToolTip(latin1(row.hint));
    return control;
}

void TReader::Bind(const vcl::ControlSpec &row, QWidget *control)
{
    if (row.on_click)
        BindEvent(ClickEvent(control), row.name, row.on_click);
    // Here only an edit offers a change event; for other kinds the null pointer makes BindEvent
    // throw.
    if (row.on_change) {
        auto *edit = qobject_cast<TEdit *>(control);
        BindEvent(edit ? &edit->OnChange : nullptr, row.name, row.on_change);
    }
}

TNotifyEvent *TReader::ClickEvent(QWidget *control)
{
    if (auto *label = qobject_cast<TLabel *>(control))
        return &label->OnClick;
    if (auto *box = qobject_cast<TCheckBox *>(control))
        return &box->OnClick;
    if (auto *button = qobject_cast<TButton *>(control))
        return &button->OnClick;
    return nullptr;
}

void TReader::BindEvent(TNotifyEvent *event, const char *control, const char *method)
{
    // A misspelt name would otherwise leave the control silently dead.
    if (!event)
        throw std::logic_error(std::string("layout: ") + control + " has no event for " + method);
    *event = Method(method);
}

TNotifyEvent TReader::Method(const char *name) const
{
    TNotifyEvent method = methods_(name);
    if (!method)
        throw std::logic_error(std::string("layout: no published method ") + name);
    return method;
}

// Walks depth first, so a container's contents come where the container itself stands. If a group
// has order 0 and a button order 1, the edits inside the group are visited before the button,
// whatever their own numbers are.
void TReader::CollectTabOrder(QWidget *container, QList<QWidget *> &chain) const
{
    std::vector<std::pair<int, QWidget *>> ordered;
    for (const auto &row : specs_) {
        const bool here = container == &form_ ? row.parent == nullptr
                                              : row.parent && container->objectName() == latin1(row.parent);
        // A negative order leaves out the control and, since the walk goes no deeper there,
        // everything inside it.
        if (here && row.tab_order >= 0)
            ordered.emplace_back(row.tab_order, form_.FindComponent<QWidget>(row.name));
    }
    // Rows with equal orders stay in the table's sequence, which a plain sort would not promise.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[order, control] : ordered) {
        // A container that takes no Tab adds no stop of its own, but its contents are still
        // walked.
        if (control->focusPolicy() & Qt::TabFocus)
            chain.push_back(control);
        CollectTabOrder(control, chain);
    }
}
