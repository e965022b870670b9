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
    // The columns a person may type into (by key); an edit is only offered, through edited.
    void setEditableKeys(std::vector<std::string> keys) { editable_ = std::move(keys); }
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Stale: the inputs have changed since; every cell is drawn grey.
    void setStale(bool stale);
    bool stale() const { return stale_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void edited(int row, const QString &text);

private:
    ResultTable table_;
    std::vector<std::string> editable_;
    bool stale_ = false;
};

}  // namespace kavrel::designer
