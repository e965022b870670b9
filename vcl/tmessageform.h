#pragma once
// A modal box with one OK button, which Enter and Escape also press, centred on the primary
// screen rather than on whatever window happens to be active.

#include <QMessageBox>

class TMessageForm : public QMessageBox {
    Q_OBJECT
public:
    TMessageForm(QMessageBox::Icon icon, const QString &caption, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
};
