#pragma once
// A tab's page whose contents are made the first time it is shown (or asked for): the first
// window then does not wait for tables nobody has opened yet.

#include <QWidget>

#include <functional>

namespace kavrel::designer {

class LazyPage : public QWidget {
    Q_OBJECT

public:
    explicit LazyPage(std::function<QWidget *()> make, QWidget *parent = nullptr);

    // The contents, made now where they were not yet.
    QWidget *contents();
    // The contents where they are made already, else nothing.
    QWidget *made() const { return contents_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<QWidget *()> make_;
    QWidget *contents_ = nullptr;
};

}  // namespace kavrel::designer
