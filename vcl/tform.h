#pragma once
// A top-level window built from its stored layout: fixed or sizeable frame, centred on the
// primary screen at its first showing, focus on the first tab stop, and the active-control
// setting with the selection rules of an entry.

#include "vcl/classes.h"
#include "vcl/layout.h"
#include "vcl/screencentring.h"

#include <QList>
#include <QWidget>
#include <span>
#include <string_view>

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    TNotifyEvent OnCreate;
    void DoCreate();  // runs OnCreate; an exception there is shown and creation goes on

    void Show();

    // Moves the keyboard focus as the program's own choice. An entry that gets it from
    // another control selects its whole text; one that already had it keeps caret and
    // selection.
    void SetActiveControl(QWidget *control);

    template <class T> T *FindComponent(std::string_view name) const
    {
        return findChild<T *>(QString::fromLatin1(name.data(), qsizetype(name.size())));
    }

protected:
    // Creates every control of the layout, then binds their events to the published
    // methods that MethodAddress names.
    void LoadLayout(const vcl::FormSpec &form, std::span<const vcl::ControlSpec> controls);
    virtual TNotifyEvent MethodAddress(std::string_view name);

    bool event(QEvent *event) override;

private:
    bool centre_at_first_show_ = true;
    bool shown_ = false;
    ScreenCentring centring_{*this};
    QList<QWidget *> tab_chain_;  // the windowed controls that take Tab, in Tab's order
};
