#include "app/calculator.h"

#include "app/command_line.h"
#include "app/platform.h"
#include "app/startup.h"
#include "ui/Unit_Kavrel.h"
#include "vcl/dispatch.h"
#include "vcl/tapplication.h"

namespace kavrel::app {

int RunCalculator(int argc, char **argv)
{
    auto read = ReadCommandLine(argc, argv);
    if (const int *status = std::get_if<int>(&read))
        return *status;
    CommandLine &line = std::get<CommandLine>(read);
    if (!has_display(current_display_environment(),
                     std::span<char *const>(line.toolkit_arguments.data(), std::size_t(line.toolkit_count))))
        return NoDisplay();
    TApplication application(line.toolkit_count, line.toolkit_arguments.data());
    return StartUp(
        application,
        [&line](TApplication &app) {
            app.CreateForm(Form_Kavrel);
            FillIn(*Form_Kavrel, line);
        },
        [&line] { return RejectLeftovers(line); });
}

void FillIn(TForm_Kavrel &form, const CommandLine &line)
{
    const auto entries = form.Entries();
    const auto switches = form.Switches();
    // Neither runs a handler: the one calculation below reads them all.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (const auto text = line.texts[k])
            entries[k]->SetText(QString::fromLocal8Bit(text->data(), qsizetype(text->size())));
    }
    for (std::size_t k = 0; k < switches.size(); ++k) {
        if (line.switches[k])
            switches[k]->SetChecked(true);
    }
    if (!line.FillsIn())
        return;
    // Once the window is shown: an entry that is not accepted then brings up its message
    // over the window, as a click on Calculate would.
    vcl::Later(&form, [&form] { form.Btn_CalcClick(form.Btn_Calc); });
}

}  // namespace kavrel::app
