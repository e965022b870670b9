#pragma once
// The values on hand, typed as people write them: one a line or separated by commas, each a
// plain number of ohms or a code such as 4k7; a wrong one is named with its place in the list.

#include <QPlainTextEdit>

#include <string>
#include <variant>
#include <vector>

namespace kavrel::designer {

// Each value as the design file keeps it (the plain decimal: "4700" for 4k7), or the message
// naming the first value that is none: its place, its text and what is wanted.
std::variant<std::vector<std::string>, QString> read_stock_text(const QString &text);

// A few lines high, Tab moving on as in the other fields; text() and setText() as a line edit's.
class StockEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit StockEdit(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Without changed(): only what the user types is an edit.
    void setText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void edited();
};

}  // namespace kavrel::designer
