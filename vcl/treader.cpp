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

QRect placed(const vcl::ControlSpec &spec, QWidget *parent)
{
    const QRect stored(spec.left, spec.top, spec.width, spec.height);
    const QRect area = alignArea(parent);
    switch (spec.align) {
    case vcl::Align::Top:
        return {area.left(), area.top(), area.width(), spec.height};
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
    for (const auto &spec : controls) {
        QWidget *parent = spec.parent ? form_.FindComponent<QWidget>(spec.parent) : &form_;
        if (!parent)
            throw std::logic_error(std::string("layout: unknown parent ") + spec.parent);
        created.push_back(Create(spec, parent));
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
        Bind(controls[i], created[i]);

    QList<QWidget *> chain;
    CollectTabOrder(&form_, chain);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    return chain;
}

QWidget *TReader::Create(const vcl::ControlSpec &spec, QWidget *parent)
{
    using vcl::Kind;
    QWidget *control = nullptr;
    const QString caption = latin1(spec.caption);
    switch (spec.kind) {
    case Kind::Label: {
        auto *label = new TLabel(parent);
        label->SetFontColour(spec.font_colour, spec.font_underline);
        label->SetAutoSize(spec.auto_size);
        label->SetCaption(caption);
        control = label;
        break;
    }
    case Kind::GroupBox:
        control = new TGroupBox(caption, parent);
        break;
    case Kind::Bevel:
        control = new TBevel(spec.bevel_shape, spec.bevel_style, parent);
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
        auto *text = new TStaticText(spec.border, parent);
        text->SetCaption(caption);
        control = text;
        break;
    }
    case Kind::Button:
        control = new TButton(caption, parent);
        break;
    case Kind::Panel:
        control = new TPanel(spec.bevel_outer, spec.bevel_inner, parent);
        break;
    case Kind::Image: {
        auto *image = new TImage(parent);
        if (spec.picture)
            image->SetPicture(spec.picture());
        control = image;
        break;
    }
    }
    control->setObjectName(latin1(spec.name));
    const QRect where = placed(spec, parent);
    control->move(where.topLeft());
    if (auto *label = qobject_cast<TLabel *>(control); !label || !label->AutoSize())
        control->resize(where.size());
    if (spec.cursor == vcl::Cursor::HandPoint)
        control->setCursor(Qt::PointingHandCursor);
    if (spec.hint && spec.show_hint)
        control->setToolTip(latin1(spec.hint));
    return control;
}

void TReader::Bind(const vcl::ControlSpec &spec, QWidget *control)
{
    if (spec.on_click)
        BindEvent(ClickEvent(control), spec.name, spec.on_click);
    if (spec.on_change) {
        auto *edit = qobject_cast<TEdit *>(control);
        BindEvent(edit ? &edit->OnChange : nullptr, spec.name, spec.on_change);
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

void TReader::CollectTabOrder(QWidget *container, QList<QWidget *> &chain) const
{
    std::vector<std::pair<int, QWidget *>> ordered;
    for (const auto &spec : specs_) {
        const bool here = container == &form_ ? spec.parent == nullptr
                                              : spec.parent && container->objectName() == latin1(spec.parent);
        if (here && spec.tab_order >= 0)
            ordered.emplace_back(spec.tab_order, form_.FindComponent<QWidget>(spec.name));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[order, control] : ordered) {
        if (control->focusPolicy() & Qt::TabFocus)
            chain.push_back(control);
        CollectTabOrder(control, chain);
    }
}
