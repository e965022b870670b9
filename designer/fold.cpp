/*
 * Shows or hides the direct children of a group box, driven by the box's own tick where it has one
 * and by an added button otherwise. A click on the button is written to QSettings, and fit() reads
 * it back.
 */
#include "fold.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QSettings>
#include <QToolButton>

namespace kavrel::designer {

Fold::Fold(QGroupBox *box, const QString &name)
    : QObject(box), box_(box), button_(new QToolButton), key_(QStringLiteral("folded/") + name)
{
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setAccessibleName(tr("Show or hide the %1 settings").arg(box->title().remove('&')));
    if (box->isCheckable()) {
        // Its tick is its fold: what it holds is shown while it is used.
        button_->hide();
        connect(box, &QGroupBox::toggled, this, [this](bool on) { setFolded(!on); });
    } else if (auto *form = qobject_cast<QFormLayout *>(box->layout())) {
        form->insertRow(0, button_);
    }
    connect(button_, &QToolButton::clicked, this, [this] {
        setFolded(!folded_);
        QSettings().setValue(key_, folded_);
    });
    setFolded(false);
}

void Fold::setFolded(bool folded)
{
    folded_ = folded;
    for (QWidget *child : box_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Once in the form the button is a child of the box too; hiding it would take away the
        // means to unfold.
        if (child != button_)
            child->setVisible(!folded);
    }
    if (box_->isCheckable())
        button_->hide();
    box_->setFlat(folded);  // a folded group takes no more than its title and the button
    // Margins of -1 hand the spacing back to the style.
    if (auto *form = qobject_cast<QFormLayout *>(box_->layout()))
        form->setContentsMargins(folded ? QMargins(4, 0, 4, 0) : QMargins(-1, -1, -1, -1));
    button_->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
    button_->setText(folded ? tr("Show") : tr("Hide"));
}

void Fold::fit(bool used)
{
    // With nothing stored the key reads as true, so an unused group starts folded.
    setFolded(!used && (box_->isCheckable() || QSettings().value(key_, true).toBool()));
}

}  // namespace kavrel::designer
