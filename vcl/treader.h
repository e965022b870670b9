#pragma once
// Reads a form's stored layout: creates each control under its parent, sets its stored
// properties, then binds the events (so setting a stored text never counts as a change),
// and finally threads the Tab chain through the windowed controls by their tab order.

#include "vcl/classes.h"
#include "vcl/layout.h"

#include <QList>
#include <functional>
#include <span>
#include <string_view>

class QWidget;
class TForm;

class TReader {
public:
    using MethodLookup = std::function<TNotifyEvent(std::string_view)>;

    TReader(TForm &form, MethodLookup methods);

    // Returns the controls that take Tab, in the order Tab visits them.
    QList<QWidget *> Read(std::span<const vcl::ControlSpec> controls);

    // The published method of that name; a name that none answers to is a fault of the
    // layout and throws std::logic_error, as does an event the control does not have.
    TNotifyEvent Method(const char *name) const;

private:
    QWidget *Create(const vcl::ControlSpec &row, QWidget *parent);
    void Bind(const vcl::ControlSpec &row, QWidget *control);
    static TNotifyEvent *ClickEvent(QWidget *control);
    void BindEvent(TNotifyEvent *event, const char *control, const char *method);
    void CollectTabOrder(QWidget *container, QList<QWidget *> &chain) const;

    TForm &form_;
    MethodLookup methods_;
    std::span<const vcl::ControlSpec> specs_;
};
