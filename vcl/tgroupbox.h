#pragma once
// A captioned frame: an etched rectangle whose top edge runs through the middle of the
// caption line, and the caption on an opaque background that interrupts it. Not a tab stop.

#include <QGroupBox>

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(const QString &caption, QWidget *parent);

    // Where aligned children go: below the caption line, inside the frame.
    QRect AlignArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
