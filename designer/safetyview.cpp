/*
 * Stacks the fault table above the transition table, with a line on top that explains the red
 * figures or asks for a limit. setAnalysis rebuilds both tables from an Analysis and keeps no
 * reference to it, while setStale only greys what is shown. The two models are plain ResultModels
 * without a sorting proxy, so rows stay in the order the tables were built.
 */
#include "safetyview.h"

#include "resultmodel.h"
#include "safety.h"
#include "stepspane.h"

#include "calculation/fixed_text.h"

#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace kavrel::designer {

namespace {

// The box has no parent yet; the splitter it is added to takes ownership.
QWidget *titled(const QString &title, QTableView *view)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title);
    label->setBuddy(view);
    layout->addWidget(label);
    layout->addWidget(view);
    return box;
}

}  // namespace

// Members are initialised in the order the class declares them, so the models have to stay
// declared before the views built on them.
SafetyView::SafetyView(QWidget *parent)
    : QWidget(parent),
      faults_(new ResultModel(this)),
      transitions_(new ResultModel(this)),
      faults_view_(results_view(faults_, tr("Single faults"))),
      transitions_view_(results_view(transitions_, tr("Transitions"))),
      limit_(new QLabel)
{
    limit_->setWordWrap(true);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(titled(tr("Single faults: each code's output with one part failed, in the worst case"),
                            faults_view_));
    split->addWidget(titled(tr("Transitions: the output while the switches change from one code to another"),
                            transitions_view_));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(limit_);
    layout->addWidget(split);
    // Comes last because clear uses both models and the label.
    clear();
}

void SafetyView::setAnalysis(const Analysis &analysis, bool all_codes)
{
    faults_->setTable(faults_table(analysis, all_codes));
    transitions_->setTable(transitions_table(analysis, all_codes));
    for (QTableView *view : views())
        view->resizeColumnsToContents();
    if (analysis.vout_limit_v)
        limit_->setText(tr("In red: above the load's limit of %1 V.")
                            .arg(QString::fromStdString(core::plain(*analysis.vout_limit_v))));
    else
        limit_->setText(tr("Give the load's voltage limit to see which faults and transitions exceed it."));
}

void SafetyView::clear()
{
    faults_->setTable({});
    transitions_->setTable({});
    limit_->clear();
}

void SafetyView::setStale(bool stale)
{
    faults_->setStale(stale);
    transitions_->setStale(stale);
}

QTableView *SafetyView::currentView() const
{
    // Falls back to the faults when neither table has the focus, so the result is not null.
    return transitions_view_->hasFocus() ? transitions_view_ : faults_view_;
}

}  // namespace kavrel::designer
