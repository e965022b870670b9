#pragma once
// A decoration that draws only its bottom edge: an etched rule across its full width.
// Mouse events pass through it to whatever lies below.

#include "vcl/layout.h"

#include <QWidget>

class TBevel : public QWidget {
    Q_OBJECT
public:
    TBevel(vcl::Edge style, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    vcl::Edge style_;
};
