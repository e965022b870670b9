/*
 * Makes a tab's contents once, on the first show event or the first call of contents, keeps them
 * in a layout without margins and returns the same widget afterwards.
 */
#include "lazypage.h"

#include <QVBoxLayout>

namespace kavrel::designer {

LazyPage::LazyPage(std::function<QWidget *()> make, QWidget *parent) : QWidget(parent), make_(std::move(make))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget *LazyPage::contents()
{
    if (!contents_) {
        contents_ = make_();
        layout()->addWidget(contents_);
    }
    return contents_;
}

void LazyPage::showEvent(QShowEvent *event)
{
    contents();
    QWidget::showEvent(event);
}

}  // namespace kavrel::designer
