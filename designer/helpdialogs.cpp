/*
 * Builds the help texts and the window that shows them. manual_text() cuts one section out of a
 * README held as a Qt resource and gives Markdown, while shortcuts_text() walks the menu bar and
 * gives an HTML table. text_window() takes either, its flag telling which of the two it gets.
 */
#include "helpdialogs.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace kavrel::designer {

namespace {

// Calls itself for submenus, the path growing on the way down. path already ends in its separator,
// and an action without a shortcut leaves no row.
void list_menu(const QMenu *menu, const QString &path, QString &out)
{
    for (const QAction *action : menu->actions()) {
        // remove() edits in place, hence the copy: "&Save as..." under "File, " becomes "File,
        // Save as".
        const QString name = path + QString(action->text()).remove('&').remove(QStringLiteral("..."));
        if (action->menu()) {
            list_menu(action->menu(), name + QStringLiteral(", "), out);
            continue;
        }
        QStringList keys;
        for (const QKeySequence &key : action->shortcuts())
            keys << key.toString(QKeySequence::NativeText).toHtmlEscaped();
        if (!keys.isEmpty())
            out += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(name.toHtmlEscaped(), keys.join(QStringLiteral(", ")));
    }
}

}  // namespace

QString manual_text()
{
    QFile file(QStringLiteral(":/manual/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QObject::tr("The manual is not in this build; `man kavrel-designer` has it.");
    const QString readme = QString::fromUtf8(file.readAll());
    // The newline ties the match to the start of a line.
    const qsizetype start = readme.indexOf(QStringLiteral("\n## Kavrel Designer"));
    if (start < 0)
        return readme;
    // A "###" heading does not match, so subsections stay in the cut.
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    // With start 10 and end 50 this takes the 39 characters from 11 to 49; -1 takes the rest where
    // no section follows.
    return readme.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

QString shortcuts_text(const QWidget *window)
{
    QString out = QStringLiteral("<table cellpadding=\"3\">");
    if (const QMenuBar *bar = window->findChild<QMenuBar *>()) {
        for (const QAction *title : bar->actions()) {
            if (title->menu())
                list_menu(title->menu(), QString(title->text()).remove('&') + QStringLiteral(", "), out);
        }
    }
    const std::pair<const char *, const char *> plot_keys[] = {
        {QT_TRANSLATE_NOOP("Help", "Plot: zoom in, zoom out"), "+, -"},
        {QT_TRANSLATE_NOOP("Help", "Plot: move left, right"), "Left, Right"},
        {QT_TRANSLATE_NOOP("Help", "Plot: show everything again"), "0, Home"},
        {QT_TRANSLATE_NOOP("Help", "Plot: read out the code above, below"), "Up, Down"},
        {QT_TRANSLATE_NOOP("Help", "A field or control: go to it"), "Alt + its underlined letter"},
    };
    for (const auto &[what, keys] : plot_keys)
        out += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(QObject::tr(what), QString::fromLatin1(keys));
    return out + QStringLiteral("</table>");
}

QDialog *text_window(QWidget *parent, const QString &title, const QString &text, bool markdown)
{
    auto *dialog = new QDialog(parent);
    // The dialog deletes itself on closing, so a caller must not use the pointer after that. It is
    // returned not yet shown.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto *browser = new QTextBrowser;
    browser->setOpenExternalLinks(true);
    if (markdown)
        browser->setMarkdown(text);
    else
        browser->setHtml(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so its click arrives as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(browser);
    layout->addWidget(buttons);
    dialog->resize(640, 520);
    return dialog;
}

}  // namespace kavrel::designer
