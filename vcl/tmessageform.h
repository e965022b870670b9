#pragma once
// A modal box with one OK button, which Enter and Escape also press, centred on the primary
// screen rather than on whatever window happens to be active, and wide enough for the window
// manager to show its whole caption.

#include "vcl/screencentring.h"

#include <QMessageBox>

class TMessageForm : public QMessageBox {
    Q_OBJECT
public:
    TMessageForm(QMessageBox::Icon icon, const QString &caption, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The narrowest the box may be: its caption in a bold title-bar font, plus room for the
    // title bar's icon and buttons.
    int MinimumWidthForCaption() const;
    void WidenForCaption();

    static constexpr int title_bar_furniture = 100;  // icon, three buttons and their gaps

    ScreenCentring centring_{*this};
};
