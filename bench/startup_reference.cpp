// The floor for start-up time and memory: the smallest Qt Widgets program with as many
// controls of the same kinds as Kavrel's window (26), at the same sizes, doing nothing else.

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {

// The parent owns the returned label and deletes it, so callers may drop the pointer or use it for
// further styling.
QLabel *label(QWidget *parent, const char *text, int x, int y, int w, int h)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setGeometry(x, y, w, h);
    return l;
}

// Needs a live QApplication, as QPixmap does, so main calls it only after constructing one.
QPixmap drawing()
{
    QPixmap pixmap(400, 394);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.drawRect(40, 40, 320, 314);
    // Halfway down the rectangle: 40 + 314 / 2 = 197.
    painter.drawLine(40, 197, 360, 197);
    return pixmap;
}

}  // namespace

// The application object comes first because widgets cannot exist without it, and it outlives the
// window, whose destructor deletes the children.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference"));
    window.setFixedSize(578, 412);

    auto *panel = new QFrame(&window);  // 1
    panel->setFrameShape(QFrame::Panel);
    panel->setGeometry(8, 8, 408, 402);
    auto *image = new QLabel(panel);  // 2
    // The 4-pixel offset leaves an even border: 4 + 400 + 4 = 408 wide and 4 + 394 + 4 = 402 high.
    image->setGeometry(4, 4, 400, 394);
    image->setPixmap(drawing());

    label(&window, "web site", 432, 8, 135, 16);  // 3
    auto *group = new QGroupBox(QStringLiteral("  Parameters  "), &window);  // 4
    group->setGeometry(424, 32, 145, 337);
    // Created before the rows it spans, so these later siblings stack above it.
    auto *bevel = new QFrame(group);  // 5
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setGeometry(2, 18, 141, 263);

    const char *names[] = {"R1(ohm)", "R2(ohm)", "RA(ohm)", "RB(ohm)", "RC(ohm)", "RD(ohm)"};
    // Edits are 24 high at a 24 pitch, so they touch; labels sit 4 lower to centre their 16
    // pixels.
    for (int k = 0; k < 6; ++k) {  // 6..17
        label(group, names[k], 16, 24 + 24 * k, 53, 16);
        auto *edit = new QLineEdit(QStringLiteral("10000"), group);
        edit->setGeometry(80, 20 + 24 * k, 49, 24);
    }
    for (int k = 0; k < 4; ++k) {  // 18..21
        // The letter follows k, giving SA ON to SD ON.
        auto *box = new QCheckBox(QStringLiteral("S%1 ON").arg(QChar(u'A' + k)), group);
        box->setGeometry(16, 176 + 24 * k, 113, 17);
    }
    label(group, "Radj (ohm)", 8, 288, 66, 16);  // 22
    label(group, "Vout (V)", 8, 312, 47, 16);    // 23
    for (int k = 0; k < 2; ++k) {                // 24, 25
        QLabel *result = label(group, "", 80, 286 + 24 * k, 57, 20);
        result->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    auto *button = new QPushButton(QStringLiteral("Calculate"), &window);  // 26
    button->setGeometry(456, 376, 81, 25);

    window.show();
    return app.exec();
}
