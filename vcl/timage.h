#pragma once
// A picture drawn at its own size from the top-left corner: neither centred nor stretched.

#include <QImage>
#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent);

    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
};
