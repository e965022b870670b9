#pragma once
// A ResultTable in a QTableView: the shown texts, numbers aligned right, warnings in colour.

#include "resulttable.h"

#include <QAbstractTableModel>

namespace kavrel::designer {

class ResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(ResultTable table);
    const ResultTable &table() const { return table_; }
    // Stale: the inputs have changed since; every cell is drawn grey.
    void setStale(bool stale);
    bool stale() const { return stale_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ResultTable table_;
    bool stale_ = false;
};

}  // namespace kavrel::designer
