/*
 * Takes snapshots of a panel's controls and plays them back through undo commands. capture() and
 * restore() walk the same list of controls, and a value belongs to its control by position alone,
 * so the panel must hold the same controls at both times. The commands touch no widget themselves
 * but hand a state to the function they were given.
 */
#include "history.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace kavrel::designer {

namespace {

// The controls whose values make up the state, in a fixed order.
QList<QWidget *> controls(const QWidget *panel)
{
    QList<QWidget *> out;
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) ||
            qobject_cast<QPlainTextEdit *>(w) || (qobject_cast<QGroupBox *>(w) && static_cast<QGroupBox *>(w)->isCheckable())) {
            if (!qobject_cast<QComboBox *>(w->parentWidget()))  // a combobox's own line edit is the box's
                out << w;
        }
    }
    return out;
}

}  // namespace

PanelState capture(const QWidget *panel)
{
    PanelState s;
    for (QWidget *w : controls(panel)) {
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            s.values << edit->text();
        else if (auto *box = qobject_cast<QComboBox *>(w))
            s.values << box->currentIndex();
        else if (auto *tick = qobject_cast<QCheckBox *>(w))
            s.values << tick->isChecked();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(w))
            s.values << text->toPlainText();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            s.values << group->isChecked();
    }
    return s;
}

void restore(QWidget *panel, const PanelState &state)
{
    const QList<QWidget *> all = controls(panel);
    // Stops at the shorter list; controls beyond it keep what they hold.
    for (qsizetype k = 0; k < all.size() && k < state.values.size(); ++k) {
        QWidget *w = all[k];
        const QVariant &v = state.values[k];
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // Setting even an equal text would move the cursor to the end and drop the selection.
            if (edit->text() != v.toString())
                edit->setText(v.toString());
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            box->setCurrentIndex(v.toInt());
        } else if (auto *tick = qobject_cast<QCheckBox *>(w)) {
            tick->setChecked(v.toBool());
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
            if (text->toPlainText() != v.toString())
                text->setPlainText(v.toString());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            group->setChecked(v.toBool());
        }
    }
}

InputCommand::InputCommand(PanelState before, PanelState after, int control, std::function<void(const PanelState &)> apply)
    : before_(std::move(before)), after_(std::move(after)), control_(control), apply_(std::move(apply))
{
    setText(QObject::tr("input"));
}

void InputCommand::undo()
{
    apply_(before_);
}

void InputCommand::redo()
{
    // QUndoStack::push() calls redo() at once, so the first call must apply nothing.
    if (pushed_)
        apply_(after_);
    pushed_ = true;
}

bool InputCommand::mergeWith(const QUndoCommand *other)
{
    // The stack offers only commands of the same id(), so the cast holds while no other class
    // returns 1.
    const auto *next = static_cast<const InputCommand *>(other);
    if (control_ < 0 || next->control_ != control_)
        return false;
    // before_ stays: after typing "1", "13", "13." and "13.8" one undo returns to the text before
    // the "1".
    after_ = next->after_;
    return true;
}

ChosenCommand::ChosenCommand(Chosen before, Chosen after, const QString &text, std::function<void(const Chosen &)> apply)
    : before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply))
{
    setText(text);
}

}  // namespace kavrel::designer
