#pragma once
// A group of inputs folded to its title while it is not needed, so that a small screen shows
// the rest without scrolling: a button in the group shows or hides what it holds, and the
// choice is remembered for the next window under the group's name. A group with a tick of its
// own folds with it instead.

#include <QObject>

class QGroupBox;
class QToolButton;

namespace kavrel::designer {

class Fold : public QObject {
    Q_OBJECT

public:
    // name: where the choice is remembered ("board").
    Fold(QGroupBox *box, const QString &name);

    bool folded() const { return folded_; }
    void setFolded(bool folded);
    // Folded as last chosen, or while unused where nothing was chosen; never while used.
    void fit(bool used);
    QToolButton *button() const { return button_; }

private:
    QGroupBox *box_;
    QToolButton *button_;
    QString key_;
    bool folded_ = false;
};

}  // namespace kavrel::designer
