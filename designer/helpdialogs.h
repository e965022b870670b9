#pragma once
// Help in the window: the manual (the designer's part of the README, shipped inside the
// program so it is there without a network or a man viewer) and the keyboard shortcuts,
// listed from the window's own actions so the list cannot fall behind them.

#include <QString>

class QDialog;
class QWidget;

namespace kavrel::designer {

// The manual as Markdown.
QString manual_text();

// Every action of window's menus that has a shortcut, and the plot's own keys, as HTML.
QString shortcuts_text(const QWidget *window);

// A non-modal window showing text (Markdown or HTML) under title.
QDialog *text_window(QWidget *parent, const QString &title, const QString &text, bool markdown);

}  // namespace kavrel::designer
