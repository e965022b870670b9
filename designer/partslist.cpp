/*
 * Turns an analysis into the parts table, the summary line and the list of alternative sets, and
 * shows them in one widget. setAnalysis is the entry point: it refills the model through
 * parts_table, the list through alternative_text and alternative_values, and the summary through
 * parts_summary. A click on a set and the lock action only emit a signal with an index. Whether
 * the last column is shown is decided again by fitColumns after new data and after a resize of the
 * table's viewport.
 */
#include "partslist.h"

#include "resultmodel.h"

#include "calculation/fixed_text.h"
#include "engine/value_text.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavrel::designer {

namespace {

// The entry's number picks the load figure: 0 is R1, 1 is R2, and from 2 on the extras, which are
// stored from index 0. An extra without a figure in some row counts as 0 W there, and no rows at
// all give 0.
double most_power(const Analysis &a, core::Entry entry)
{
    const auto k = static_cast<std::size_t>(entry);
    double most = 0;
    for (const CodeRow &row : a.rows) {
        const core::Load &l = row.step.load;
        most = std::max(most, k == 0 ? l.p_r1 : k == 1 ? l.p_r2 : l.p_extras[k - 2].value_or(0));
    }
    return most;
}

}  // namespace

// The order of the columns matters to PartsList, which reads and hides column 3 and treats the
// last one as the ideal. The keys "code" and "ohm" are the ones it makes editable.
ResultTable parts_table(const Analysis &a)
{
    // The ideal last, in whole ohms as the values beside it: what each was rounded from.
    ResultTable t{{"Part", "Value", "Ohms", "From", "Power (W)", "Qty", "Ideal"},
                  {"part", "code", "ohm", "from", "p_max_w", "quantity", "ideal"},
                  {}};
    const std::string from = a.settings.stock ? "stock" : std::string(core::series_name(a.settings.series));
    const std::string rating = core::shortest(a.settings.rating_w);
    for (const core::DesignedValue &v : a.design.values) {
        // Counts the parts with exactly this value, itself included, and each of their rows shows
        // that total: 4700, 4700 and 1000 ohms give 2, 2 and 1, so the column does not add up to
        // the number of parts.
        const auto quantity = std::count_if(a.design.values.begin(), a.design.values.end(),
                                            [&](const core::DesignedValue &o) { return o.chosen == v.chosen; });
        const double power = most_power(a, v.entry);
        // The flag compares the unrounded power. With a rating of 0.1 W, 0.1004 W reads "0.100 of
        // 0.1" and is still marked as over.
        Cell watts{core::fixed_text(power, 3) + " of " + rating, core::shortest(power), true,
                   power > a.settings.rating_w};
        t.rows.push_back({{std::string(core::name_of(v.entry)), std::string(core::name_of(v.entry)), false, false},
                          {core::value_code(v.chosen).value_or(v.text), core::value_code(v.chosen).value_or(v.text), false, false},
                          {v.text, core::shortest(v.chosen), true, false},
                          {from, from, false, false},
                          watts,
                          {std::to_string(quantity), std::to_string(quantity), true, false},
                          {core::fixed_text(static_cast<double>(v.ideal), 0), core::shortest(static_cast<double>(v.ideal)), true, false}});
    }
    return t;
}

// Errors count by size, so -1.3 % and 0.9 % give 1.3; a row without an error counts as 0. Warnings
// are added up row by row, so one that occurs in three rows counts three times.
PartsSummary parts_summary(const Analysis &a)
{
    PartsSummary out;
    for (const CodeRow &row : a.rows) {
        out.worst_error_pct = std::max(out.worst_error_pct, std::abs(row.error_pct.value_or(0)));
        out.warnings += static_cast<int>(row.step.warnings.size());
    }
    out.warnings += static_cast<int>(core::design_warnings(a.design).size());
    return out;
}

QString alternative_text(std::size_t index, const core::FoundSet &set)
{
    return QObject::tr("%1: worst %2 %, %3 values, %4 W most")
        .arg(index + 1)
        .arg(QString::fromStdString(core::two_decimals(set.score.worst)))
        .arg(set.score.distinct)
        .arg(QString::fromStdString(core::fixed_text(set.most_power_w, 3)));
}

QString alternative_values(const core::FoundSet &set)
{
    QStringList parts;
    for (std::size_t k = 0; k < core::entry_count; ++k) {
        // Slot 0 is R1 and the lower resistors follow, shifted by one; texts and entries use the
        // unshifted slot number.
        const double ohm = k == 0 ? set.r1 : set.lower[k - 1];
        if (ohm == 0)
            continue;  // not fitted in this set
        const std::string text = core::value_code(ohm).value_or(set.texts[k]);
        parts << QStringLiteral("%1 %2").arg(QString::fromStdString(std::string(core::entries[k].name)),
                                             QString::fromStdString(text));
    }
    return parts.join(QStringLiteral(", "));
}

PartsList::PartsList(QWidget *parent) : QWidget(parent)
{
    // The model is owned by this widget as its parent; the view, labels and list get theirs when
    // the layout takes them in.
    model_ = new ResultModel(this);
    model_->setEditableKeys({"code", "ohm"});  // what if this part were another value
    view_ = new QTableView;
    view_->setModel(model_);
    view_->setAccessibleName(tr("Parts list"));
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->setToolTip(tr("Type another value (4k7 or 4700) to see what it gives; Ctrl+Z takes it back"));
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    // The table's usable width is its viewport's, so that is where resizes are watched;
    // eventFilter receives them.
    view_->viewport()->installEventFilter(this);
    // A value tried here is gone at the next Design unless it is locked for it.
    lock_ = new QAction(tr("&Lock this value for the next Design"), this);
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    view_->addAction(lock_);
    connect(lock_, &QAction::triggered, this, [this] {
        // Without a current cell there is no row to lock.
        if (view_->currentIndex().isValid())
            emit lockRequested(view_->currentIndex().row());
    });
    summary_ = new QLabel;
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    title_ = new QLabel;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addWidget(view_, 1);
    layout->addWidget(summary_);
    alternatives_ = new QListWidget;
    alternatives_->setAccessibleName(tr("The search's best sets"));
    alternatives_->setToolTip(tr("Click another set to make it the chosen one; Ctrl+Z takes it back"));
    alternatives_->setMaximumHeight(alternatives_->fontMetrics().height() * 5);
    layout->addWidget(alternatives_);
    connect(alternatives_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // setAnalysis adds the items in the order of the alternatives, so the list's row is also
        // the set's index.
        const int k = alternatives_->row(item);
        if (!item->font().bold())  // the chosen set is chosen already
            emit alternativePicked(k);
    });
    // Last, because it touches the model, the view, the title, the list and the summary.
    setAnalysis(nullptr);
}

// The analysis is only read during the call; no pointer to it is kept. Null empties the table and
// the list and leaves a prompt in the summary.
void PartsList::setAnalysis(const Analysis *a)
{
    model_->setTable(a ? parts_table(*a) : ResultTable{});
    // Every part comes from the same place: said once in the title, not in every row.
    view_->setColumnHidden(3, true);
    view_->resizeColumnsToContents();
    // After setTable, since the choice is made from what the cells now hold.
    fitColumns();
    // The source is read back from the first row's hidden "From" cell; a table without rows gives
    // an empty text.
    title_->setText(a ? tr("<b>Parts to fit</b> (%1)").arg(QString::fromStdString(model_->table().rows.empty() ? std::string() : model_->table().rows[0][3].shown))
                      : tr("<b>Parts to fit</b>"));
    alternatives_->clear();
    alternatives_->setVisible(a && a->design.alternatives.size() > 1);
    if (!a) {
        summary_->setText(tr("Press Design for the parts."));
        return;
    }
    for (std::size_t k = 0; k < a->design.alternatives.size(); ++k) {
        // Giving the list as parent appends the item and hands over its ownership.
        auto *item = new QListWidgetItem(alternative_text(k, a->design.alternatives[k]), alternatives_);
        // The values tell the sets apart; the list is too narrow for them beside the figures.
        item->setToolTip(QStringLiteral("%1\n%2\n%3").arg(item->text(), alternative_values(a->design.alternatives[k]), alternatives_->toolTip()));
        QFont font = item->font();
        // Bold is more than looks: the click handler reads it to tell the chosen set. The sets are
        // compared by their texts, and where none equals the design's, no item is bold and a click
        // on any of them is passed on.
        font.setBold(a->design.alternatives[k].texts == a->design.texts);
        item->setFont(font);
    }
    const PartsSummary s = parts_summary(*a);
    summary_->setText(tr("Worst step error %1 %; %2")
                          .arg(QString::fromStdString(core::two_decimals(s.worst_error_pct)),
                               s.warnings == 0 ? tr("No warnings")
                                               : tr("%n warning(s): see the steps table", nullptr, s.warnings)));
}

bool PartsList::eventFilter(QObject *watched, QEvent *event)
{
    // After the resize is through: a column hidden or shown in the middle of it is laid out wrong.
    if (watched == view_->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &PartsList::fitColumns, Qt::QueuedConnection);
    // The resize is only observed here; the viewport still has to handle it itself.
    return QWidget::eventFilter(watched, event);
}

// Adds up the width wanted by the visible columns before the ideal, then hides the ideal if it
// does not fit as well. With 300 px for the others and 60 for the ideal, it is hidden at 350 px
// and shown from 360. A table with fewer than two columns is left alone.
void PartsList::fitColumns()
{
    const int ideal = model_->columnCount() - 1;
    if (ideal < 1)
        return;
    // What each column's contents want, not its width now: the last one shown stretches.
    const auto *cells = static_cast<const QAbstractItemView *>(view_);  // where the size hint is public
    auto wanted = [&](int c) { return std::max(view_->horizontalHeader()->sectionSizeHint(c), cells->sizeHintForColumn(c)); };
    int others = 0;
    for (int c = 0; c < ideal; ++c) {
        if (!view_->isColumnHidden(c))
            others += wanted(c);
    }
    view_->setColumnHidden(ideal, others + wanted(ideal) > view_->viewport()->width());
}

void PartsList::setStale(bool stale)
{
    // The old figures stay readable; the model and the summary only mark them as out of date.
    model_->setStale(stale);
    summary_->setEnabled(!stale);
}

QString PartsList::summaryText() const
{
    return summary_->text();
}

}  // namespace kavrel::designer
