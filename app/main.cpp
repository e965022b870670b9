#include "app/startup.h"
#include "ui/Unit_Kavrel.h"
#include "vcl/tapplication.h"

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    return kavrel::app::StartUp(application,
                                [](TApplication &app) { app.CreateForm(Form_Kavrel); });
}
