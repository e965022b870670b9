#include "app/startup.h"

#include "app/platform.h"
#include "kavrel/version.h"
#include "vcl/tapplication.h"

#include <QGuiApplication>
#include <QIcon>
#include <exception>

namespace kavrel::app {

namespace {

// QT_QPA_PLATFORM as the calculator prefers it while Qt's application is being created, and
// unset again after, so that a program started from the window (the web browser) makes its
// own choice. Qt reads it only then.
class PreferredPlatform {
public:
    PreferredPlatform()
    {
        if (const auto platform = preferred_platform(current_display_environment())) {
            qputenv("QT_QPA_PLATFORM", QByteArray(platform->data(), qsizetype(platform->size())));
            set_ = true;
        }
    }
    ~PreferredPlatform()
    {
        if (set_)
            qunsetenv("QT_QPA_PLATFORM");
    }
    PreferredPlatform(const PreferredPlatform &) = delete;
    PreferredPlatform &operator=(const PreferredPlatform &) = delete;

private:
    bool set_ = false;
};

}  // namespace

int StartUp(TApplication &application, const FormCreator &create_forms,
            const ArgumentCheck &check_arguments)
{
    try {
        {
            const PreferredPlatform platform;
            application.Initialize();
        }
        if (check_arguments) {
            if (const auto status = check_arguments())
                return *status;
        }
        // Before the first window exists: its native properties are set when it is created.
        QGuiApplication::setDesktopFileName(QString::fromLatin1(desktop_file_name));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(kavrel::version));
        application.SetIcon(QStringLiteral(":/icons/kavrel-32.png"));
        create_forms(application);
        application.Run();
    } catch (const std::exception &error) {
        application.ShowException(error);
        return exit_start_up_failed;
    }
    return exit_success;
}

}  // namespace kavrel::app
