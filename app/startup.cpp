#include "app/startup.h"

#include "kavrel/version.h"
#include "vcl/tapplication.h"

#include <QGuiApplication>
#include <QIcon>
#include <exception>

namespace kavrel::app {

int StartUp(TApplication &application, const FormCreator &create_forms)
{
    try {
        application.Initialize();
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
