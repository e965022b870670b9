#pragma once
// The result tables as people read them: sorted by a column's figures (not their text), the
// steps table with each row's code frozen at the left while the rest scrolls, a default set of
// its columns and the others by a chooser on its header (remembered), warnings as an icon with
// the words in a tool tip and in full below the table for the current row.

#include <QSortFilterProxyModel>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QTableView;

namespace kavrel::designer {

class ResultModel;

// A ResultModel sorted by its figures; with frozen_code, the first column (the code) becomes
// the row headers, which stay in place as the columns scroll.
class SortedResults : public QSortFilterProxyModel {
    Q_OBJECT

public:
    SortedResults(ResultModel *source, bool frozen_code, QObject *parent = nullptr);

    ResultModel *results() const { return results_; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ResultModel *results_;
    bool frozen_code_;
};

// The table a view shows, sorted or not.
const ResultModel *results_of(const QTableView *view);

// A view of results as every pane shows one: whole rows selected, in alternating colours,
// without row numbers, the last column stretched, the window's actions in its context menu;
// a SortedResults model sorts by a heading once one is clicked, and shows the design's own
// order until then. A model without a parent becomes the view's.
QTableView *results_view(QAbstractItemModel *model, const QString &name);

// The source rows of the view's selection, or its current row alone; in the source's order.
std::vector<int> source_rows(const QTableView *view, bool current_only = false);

// The steps columns shown until the user chooses others.
const std::vector<std::string> &default_step_columns();

class StepsPane : public QWidget {
    Q_OBJECT

public:
    explicit StepsPane(ResultModel *steps, QWidget *parent = nullptr);

    QTableView *view() const { return view_; }
    // Shows or hides the column of key, and remembers the choice for the next window.
    void setColumnShown(const std::string &key, bool shown);
    bool columnShown(const std::string &key) const;
    QString details() const;

private:
    void applyColumns();
    void showDetails();

    ResultModel *steps_;
    SortedResults *sorted_;
    QTableView *view_;
    QLabel *details_;
    std::vector<std::string> shown_;  // the keys shown, in no particular order
};

}  // namespace kavrel::designer
