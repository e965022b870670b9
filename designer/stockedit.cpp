/*
 * Turns typed stock values into the plain decimal texts that a design file keeps, and supplies the
 * text box they are typed in. The box knows nothing of values: it reports edits and takes new
 * text, and its content has to be passed to read_stock_text separately.
 */
#include "stockedit.h"

#include "calculation/fixed_text.h"
#include "engine/value_text.h"
#include "calculation/circuit.h"

#include <QRegularExpression>
#include <QSignalBlocker>

namespace kavrel::designer {

std::variant<std::vector<std::string>, QString> read_stock_text(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\n\\r]"));
    std::vector<std::string> out;
    int place = 0;
    for (const QString &raw : text.split(separators, Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        // Blank pieces are skipped before this count, so in "220, ,abc" the last piece is value 2.
        ++place;
        const auto ohm = core::read_value(item.toStdString());
        // The typed text enters through one multi-argument arg(), so a "%3" inside it is not
        // replaced in turn.
        if (!ohm || !core::resistance_range.accepts(*ohm)) {
            return QObject::tr("Stock value %1, \"%2\", is not a value from %3 to %4 ohm (written as %5).")
                .arg(place)
                .arg(item, QString::fromStdString(core::plain(core::resistance_range.lower)),
                     QString::fromStdString(core::plain(core::resistance_range.upper)),
                     QString::fromLatin1(core::value_examples.data(), static_cast<qsizetype>(core::value_examples.size())));
        }
        out.push_back(core::plain(*ohm));
    }
    return out;
}

StockEdit::StockEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setPlaceholderText(tr("One value a line, or 220, 4k7, 10k"));
    connect(this, &QPlainTextEdit::textChanged, this, &StockEdit::edited);
}

void StockEdit::setText(const QString &text)
{
    if (text == toPlainText())
        return;  // laying the document out again costs more than the comparison
    // setPlainText() raises textChanged, which the constructor ties to edited().
    const QSignalBlocker quiet(this);
    setPlainText(text);
}

QSize StockEdit::sizeHint() const
{
    // Three lines: a short list in sight at once, a long one a scroll away.
    const int lines = 3;
    // With a line spacing of 16 and a frame of 1, this is 48 + 2 + 8 = 58 pixels.
    return {QPlainTextEdit::sizeHint().width(), fontMetrics().lineSpacing() * lines + 2 * frameWidth() + 8};
}

QSize StockEdit::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), fontMetrics().lineSpacing() * 2 + 2 * frameWidth() + 8};
}

}  // namespace kavrel::designer
