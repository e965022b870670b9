#pragma once
// The answer at a glance, beside the plot: the resistors to fit, each with its value as it is
// written on a parts list and in ohms, where it comes from, the most power it burns against
// its rating and how many of that value the board takes; under them the worst step error and
// the warnings counted.

#include "resulttable.h"

#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QTableView;

namespace kavrel::designer {

class ResultModel;

// "2: worst 1.31 %, 5 values, 0.071 W most": one of the search's sets, for the list to pick from.
QString alternative_text(std::size_t index, const core::FoundSet &set);
// "R1 73R2, R2 732R, RA 4k42, ...": the set's fitted values as people write them.
QString alternative_values(const core::FoundSet &set);

// One row per fitted resistor, in the design's order (R1, R2, then the extras in use).
ResultTable parts_table(const Analysis &analysis);

struct PartsSummary {
    double worst_error_pct = 0;  // the largest |error| of a targeted code
    int warnings = 0;            // over every row shown and the design's own
};

PartsSummary parts_summary(const Analysis &analysis);

class PartsList : public QWidget {
    Q_OBJECT

public:
    explicit PartsList(QWidget *parent = nullptr);

    void setAnalysis(const Analysis *analysis);  // nothing: no results
    void setStale(bool stale);
    ResultModel *model() const { return model_; }
    QTableView *view() const { return view_; }
    QString summaryText() const;
    // The search's best sets, the chosen one marked; hidden where there is one or none.
    QListWidget *alternatives() const { return alternatives_; }
    QAction *lockAction() const { return lock_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;  // the list's width changed

signals:
    // One click on another of the search's sets: make it the chosen one.
    void alternativePicked(int index);
    // Keep the part of this row at its value through the next Design.
    void lockRequested(int row);

private:
    // The ideal, the last column, shown where the list is wide enough for it beside the others;
    // a narrow list keeps what is bought in sight rather than scroll sideways.
    void fitColumns();

    ResultModel *model_;
    QTableView *view_;
    QLabel *title_;
    QListWidget *alternatives_;
    QAction *lock_;
    QLabel *summary_;
};

}  // namespace kavrel::designer
