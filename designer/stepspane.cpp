/*
 * Shows the steps in a sortable table with a line beneath for the current step's warnings.
 * SortedResults sits between the ResultModel and the view, so view rows and table rows differ once
 * sorted, and source_rows translates back. Whenever the model is reset, applyColumns hides the
 * columns not in shown_ and refreshes the details. The list of shown columns is kept by key in
 * QSettings, so it does not depend on column positions.
 */
#include "stepspane.h"

#include "resultmodel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kavrel::designer {

SortedResults::SortedResults(ResultModel *source, bool frozen_code, QObject *parent)
    : QSortFilterProxyModel(parent), results_(source), frozen_code_(frozen_code)
{
    setSourceModel(source);
    setSortRole(Qt::UserRole);  // figures as numbers: 9 before 12
}

QVariant SortedResults::headerData(int section, Qt::Orientation orientation, int role) const
{
    // section is a row in sorted order, and data maps it to the source, so each heading follows
    // its row. Column 0 can be hidden in the view and still be read here.
    if (frozen_code_ && orientation == Qt::Vertical && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return data(index(section, 0), Qt::DisplayRole);
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

// Gives null when the view has neither a SortedResults nor a ResultModel.
const ResultModel *results_of(const QTableView *view)
{
    if (const auto *sorted = qobject_cast<const SortedResults *>(view->model()))
        return sorted->results();
    return qobject_cast<const ResultModel *>(view->model());
}

QTableView *results_view(QAbstractItemModel *model, const QString &name)
{
    auto *view = new QTableView;
    // A model without an owner is tied to the view's lifetime; one that has a parent keeps it.
    if (!model->parent())
        model->setParent(view);
    view->setModel(model);
    view->setAccessibleName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    if (qobject_cast<SortedResults *>(model)) {
        view->setSortingEnabled(true);
        // Enabling sorting sorts at once by the header's current section, so this has to follow
        // it: column -1 restores the table's own order until a heading is clicked.
        view->sortByColumn(-1, Qt::AscendingOrder);
    }
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    return view;
}

// Gives row numbers of the underlying table, ascending and without repeats. Selected view rows 0
// and 1 that show table rows 7 and 2 yield {2, 7}, however many cells each row has. With nothing
// selected the list is empty, which tab_separated reads as every row.
std::vector<int> source_rows(const QTableView *view, bool current_only)
{
    const auto *sorted = qobject_cast<const QSortFilterProxyModel *>(view->model());
    auto source = [&](const QModelIndex &index) { return sorted ? sorted->mapToSource(index).row() : index.row(); };
    std::set<int> rows;
    if (current_only) {
        if (view->currentIndex().isValid())
            rows.insert(source(view->currentIndex()));
    } else {
        for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
            rows.insert(source(index));
    }
    return {rows.begin(), rows.end()};
}

// Order does not matter here: columnShown only looks for a key, and the table fixes the order of
// columns.
const std::vector<std::string> &default_step_columns()
{
    static const std::vector<std::string> keys{"switches", "target", "error_pct", "vout", "vout_min",
                                               "vout_max", "mc_yield_target_pct", "mc_yield_pct", "warnings"};
    return keys;
}

StepsPane::StepsPane(ResultModel *steps, QWidget *parent) : QWidget(parent), steps_(steps)
{
    sorted_ = new SortedResults(steps, true, this);
    view_ = results_view(sorted_, tr("Steps"));
    view_->verticalHeader()->show();  // each row headed by its code, which stays as the columns scroll
    view_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->horizontalHeader()->setToolTip(tr("Click to sort; right-click to choose the columns"));
    details_ = new QLabel;
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_->setAccessibleName(tr("Warnings of the current step"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addWidget(details_);

    const QStringList saved = QSettings().value("stepsColumns").toStringList();
    // An empty list means no choice was saved. Hiding every column in the menu does not lead here,
    // because "switches" is in the list and the menu never offers it.
    if (saved.isEmpty()) {
        shown_ = default_step_columns();
    } else {
        for (const QString &key : saved)
            shown_.push_back(key.toStdString());
    }
    // Connected after the proxy and view are set up, so on a reset they are up to date before
    // applyColumns hides columns.
    connect(steps_, &QAbstractItemModel::modelReset, this, &StepsPane::applyColumns);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StepsPane::showDetails);
    connect(view_->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        const ResultTable &t = steps_->table();
        for (std::size_t k = 1; k < t.keys.size(); ++k) {  // the code always stays
            QAction *action = menu.addAction(QString::fromStdString(t.headers[k]));
            action->setCheckable(true);
            action->setChecked(columnShown(t.keys[k]));
            // Copied, because the slot may run after the table t refers to has been replaced while
            // the menu is open.
            const std::string key = t.keys[k];
            connect(action, &QAction::toggled, this, [this, key](bool on) { setColumnShown(key, on); });
        }
        menu.addSeparator();
        menu.addAction(tr("The default columns"), this, [this] {
            shown_ = default_step_columns();
            // Removing the setting, rather than saving today's defaults, lets a later start take
            // whatever the defaults are then.
            QSettings().remove("stepsColumns");
            applyColumns();
        });
        menu.exec(view_->horizontalHeader()->mapToGlobal(at));
    });
    showDetails();
}

bool StepsPane::columnShown(const std::string &key) const
{
    return std::find(shown_.begin(), shown_.end(), key) != shown_.end();
}

void StepsPane::setColumnShown(const std::string &key, bool shown)
{
    // Besides saving work, this guarantees that the erase below finds its key and that push_back
    // adds no duplicate.
    if (shown == columnShown(key))
        return;
    if (shown)
        shown_.push_back(key);
    else
        shown_.erase(std::find(shown_.begin(), shown_.end(), key));
    QStringList keys;
    for (const std::string &k : shown_)
        keys << QString::fromStdString(k);
    QSettings().setValue("stepsColumns", keys);
    applyColumns();
}

void StepsPane::applyColumns()
{
    const ResultTable &t = steps_->table();
    // A shown key that this table lacks is simply not matched; it stays in shown_, and its column
    // appears again once a table has it.
    for (std::size_t k = 0; k < t.keys.size(); ++k)
        view_->setColumnHidden(static_cast<int>(k), k == 0 || !columnShown(t.keys[k]));  // the code is the row heading
    view_->resizeColumnsToContents();
    // A reset drops the current row without currentRowChanged being emitted, so the details have
    // to be refreshed here.
    showDetails();
}

void StepsPane::showDetails()
{
    const ResultTable &t = steps_->table();
    const auto warnings = std::find(t.keys.begin(), t.keys.end(), "warnings");
    const std::vector<int> rows = source_rows(view_, true);
    // Without a current step the hint appears only if there are rows to pick from; an empty table
    // leaves the line blank.
    if (rows.empty() || warnings == t.keys.end()) {
        details_->setText(t.rows.empty() ? QString() : tr("Pick a step to read its warnings in full."));
        return;
    }
    // source_rows has already undone the sorting, so its number indexes the table directly.
    const auto &row = t.rows[static_cast<std::size_t>(rows.front())];
    const std::string &words = row[static_cast<std::size_t>(warnings - t.keys.begin())].shown;
    // The two-argument arg fills both places in one pass, so a "%1" inside a warning is left
    // alone.
    details_->setText(words.empty() ? tr("%1: no warnings.").arg(QString::fromStdString(row[0].shown))
                                    : tr("%1: %2").arg(QString::fromStdString(row[0].shown), QString::fromStdString(words)));
}

QString StepsPane::details() const
{
    return details_->text();
}

}  // namespace kavrel::designer
