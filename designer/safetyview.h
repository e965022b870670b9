#pragma once
// The Safety view: what the load can see beyond each step's own worst case, the single faults
// of every code shown above the transitions between them, each in a table of its own.

#include "analysis.h"

#include <QWidget>

#include <array>

class QLabel;
class QTableView;

namespace kavrel::designer {

class ResultModel;

class SafetyView : public QWidget {
    Q_OBJECT

public:
    explicit SafetyView(QWidget *parent = nullptr);

    // all_codes: the faults and transitions of every code, as the steps table shows them.
    void setAnalysis(const Analysis &analysis, bool all_codes = false);
    void clear();
    // Greyed while the inputs differ from those the tables were made for.
    void setStale(bool stale);

    ResultModel *faultsModel() const { return faults_; }
    ResultModel *transitionsModel() const { return transitions_; }
    std::array<QTableView *, 2> views() const { return {faults_view_, transitions_view_}; }
    // The table Copy and Export work on: the transitions while they have the focus, else the faults.
    QTableView *currentView() const;

private:
    ResultModel *faults_;
    ResultModel *transitions_;
    QTableView *faults_view_;
    QTableView *transitions_view_;
    QLabel *limit_;
};

}  // namespace kavrel::designer
