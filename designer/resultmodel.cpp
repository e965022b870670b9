/*
 * Presents one ResultTable to Qt views as a flat grid. setTable swaps the whole table in, and
 * data, flags and headerData then look cells up by row and column index, so headers, keys and the
 * cells of each row have to run in the same order. Staleness is a separate flag that affects
 * nothing but colour. Typed text is not stored here: setData announces it through edited, and the
 * cell changes once a new table arrives through setTable.
 */
#include "resultmodel.h"

#include <QApplication>
#include <QBrush>
#include <QIcon>
#include <QStyle>

#include <algorithm>
#include <charconv>
#include <QColor>

namespace kavrel::designer {

void ResultModel::setTable(ResultTable table)
{
    // stale_ is left as it was, so a caller showing fresh results has to call setStale(false) as
    // well.
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

void ResultModel::setStale(bool stale)
{
    if (stale == stale_)
        return;
    stale_ = stale;
    // With no rows there is no last index to name. The colour role alone is listed because the
    // texts stay the same.
    if (!table_.rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.headers.size());
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Cell &cell = table_.rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(cell.shown);
    case Qt::TextAlignmentRole:
        return cell.number && index.column() > 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Grey takes precedence over the warning colour while the table is stale.
        if (stale_)
            return QBrush(QColor(0x90, 0x90, 0x90));
        return cell.warning ? QVariant(QBrush(QColor(0xc0, 0x28, 0x18))) : QVariant();
    case Qt::ToolTipRole:
        return cell.warning ? QVariant(QString::fromStdString(cell.shown).replace(QStringLiteral("; "), QStringLiteral("\n")))
                            : QVariant();
    case Qt::DecorationRole:
        if (cell.warning && !cell.number && table_.keys[static_cast<std::size_t>(index.column())] == "warnings")
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case Qt::UserRole: {
        // What a column sorts by: the figure itself, not its text ("9" before "12").
        if (cell.number && !cell.value.empty()) {
            double v = 0;
            const char *end = cell.value.data() + cell.value.size();
            // The whole value must parse: "12" sorts as 12.0, while something like "12 V" stops
            // early and sorts by its shown text.
            if (std::from_chars(cell.value.data(), end, v).ptr == end)
                return v;
        }
        return QString::fromStdString(cell.shown);
    }
    default:
        return {};
    }
}

Qt::ItemFlags ResultModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && std::find(editable_.begin(), editable_.end(),
                                     table_.keys[static_cast<std::size_t>(index.column())]) != editable_.end())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An invalid index has no editable flag either, so the cell lookup below is reached with a
    // real cell.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString().trimmed();
    // Closing the editor without a change announces nothing.
    if (text == QString::fromStdString(table_.rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())].shown))
        return false;
    emit edited(index.row(), text);  // the table changes when the design made of it is shown
    return false;
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(table_.headers[static_cast<std::size_t>(section)]);
    return {};
}

}  // namespace kavrel::designer
