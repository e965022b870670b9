#pragma once
// What assistive tools are told of a text field the program writes: static text, named by
// its accessible name (the label beside it), whose value and read-only text are the current
// caption. Screen readers on the desktop read a label's text through the text interface.

#include <QAccessibleWidget>

class TStaticText;

class TStaticTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TStaticTextAccessible(TStaticText *field);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    // The caption, with no caret and no selection.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int *startOffset, int *endOffset) const override;
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // Where each character stands is not offered: a condensed caption would need its own.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QString Caption() const;
};
