#include "vcl/tapplication.h"

#include "vcl/accessibility.h"
#include "vcl/classicfont.h"
#include "vcl/classicstyle.h"
#include "vcl/dialogs.h"
#include "vcl/tform.h"

#include <QApplication>
#include <QIcon>
#include <QToolTip>

TApplication *Application = nullptr;

TApplication::TApplication(int &argc, char **argv) : argc_(argc), argv_(argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    // Forms go first, newest first, while Qt's application still exists.
    while (!forms_.empty())
        forms_.pop_back();
    qt_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // The form is laid out in pixels: a desktop scale factor would blur or crop it, and the
    // desktop's font DPI must reach no metric of the style.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    if (!QCoreApplication::instance()) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qt_ = std::make_unique<QApplication>(argc_, argv_);
    }
    vcl::InstallAccessibility();
    auto *style = new ClassicStyle;
    QApplication::setStyle(style);  // Qt takes ownership
    const QPalette colours = style->standardPalette();
    QApplication::setPalette(colours);
    QToolTip::setPalette(colours);  // hints keep a palette of their own

    vcl::LoadApplicationFonts();
    // Without a class name this also drops the fonts a desktop theme sets for menus, hints
    // and message boxes, so that they all use this one.
    const QFont desktop = vcl::ClassicFont(QString::fromLatin1(vcl::desktop_font_family),
                                           vcl::desktop_font_pixels);
    QApplication::setFont(desktop);
    QToolTip::setFont(desktop);
}

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    TForm *created = form.get();
    forms_.push_back(std::move(form));
    if (!main_form_)
        main_form_ = created;
    created->DoCreate();
}

void TApplication::SetTitle(const QString &title)
{
    title_ = title;
    // X11 takes WM_CLASS from the application name when the first window is created, which
    // is after this (the title is set while the main form is being created).
    QCoreApplication::setApplicationName(title_);
    if (main_form_)
        main_form_->setWindowIconText(title_);
}

void TApplication::Run()
{
    if (!main_form_)
        return;
    main_form_->setWindowIconText(title_);
    main_form_->Show();
    QApplication::exec();
}

void TApplication::ShowException(const std::exception &error)
{
    QString text = QString::fromLocal8Bit(error.what());
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    vcl::ShowModalMessage(vcl::MessageKind::Error, text);
}

void TApplication::SetIcon(const QString &resource)
{
    QApplication::setWindowIcon(QIcon(resource));
}
