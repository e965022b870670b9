#pragma once
// Closes the next modal box with a key, as a user would, and remembers what it showed.

#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QTimer>

class ExecCloseHelper : public QObject {
    Q_OBJECT
public:
    explicit ExecCloseHelper(QObject *parent = nullptr);

    void start(int key);  // Qt::Key_Enter, Qt::Key_Escape, ...
    bool done() const { return done_; }

    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QRect geometry;

private:
    void poll();

    QTimer timer_;
    int key_ = 0;
    bool done_ = false;
};
