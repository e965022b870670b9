#pragma once
// Undo and redo over the whole design: every input as the panel holds it (texts, choices,
// ticks), and every chosen value tried in the parts list. A step of the input kind restores
// the panel exactly, so a file saved after undoing is the file saved before.

#include <QList>
#include <QUndoCommand>
#include <QVariant>

#include <array>
#include <functional>
#include <string>

class QWidget;

namespace kavrel::designer {

// What every control of a panel holds, in the order of its children.
struct PanelState {
    QList<QVariant> values;
    friend bool operator==(const PanelState &, const PanelState &) = default;
};

PanelState capture(const QWidget *panel);
void restore(QWidget *panel, const PanelState &state);
// Edits of one control in a row (control: the index of the one value changed, negative where
// several were) are one step: typing "13.8" is undone at once.
class InputCommand : public QUndoCommand {
public:
    InputCommand(PanelState before, PanelState after, int control, std::function<void(const PanelState &)> apply);
    void undo() override;
    void redo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    PanelState before_, after_;
    int control_;
    std::function<void(const PanelState &)> apply_;
    bool pushed_ = false;  // the panel already shows after_ when it is pushed
};

using Chosen = std::array<std::string, 6>;

class ChosenCommand : public QUndoCommand {
public:
    ChosenCommand(Chosen before, Chosen after, const QString &text, std::function<void(const Chosen &)> apply);
    void undo() override { apply_(before_); }
    void redo() override { apply_(after_); }

private:
    Chosen before_, after_;
    std::function<void(const Chosen &)> apply_;
};

}  // namespace kavrel::designer
