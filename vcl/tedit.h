#pragma once
// A single-line entry. OnChange runs after each change the user makes (typing, deleting,
// paste, cut, undo, redo), never for text the program sets. The whole text is selected when
// the focus comes by Tab or from the program; a click places the caret and selects nothing.
// The selection shows only while the entry has the focus.

#include "vcl/classes.h"

#include <QLineEdit>

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent);

    TNotifyEvent OnChange;

    QString Text() const { return text(); }
    void SetText(const QString &text) { setText(text); }  // runs no OnChange

    // On, the height follows the font: its line, the 3-D edge and a two-pixel gap above and
    // below. The top edge stays where it is.
    void SetAutoSize(bool on);
    bool AutoSize() const { return auto_size_; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FitHeight();

    bool auto_size_ = false;
};
