#pragma once
// A plain area with two one-pixel bevels (outer and inner), no caption, not a tab stop.

#include "vcl/layout.h"

#include <QWidget>

class TPanel : public QWidget {
    Q_OBJECT
public:
    TPanel(vcl::Edge outer, vcl::Edge inner, QWidget *parent);

    // Inside the bevels: where aligned children go.
    QRect AlignArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int BevelWidth() const;

    vcl::Edge outer_;
    vcl::Edge inner_;
};
