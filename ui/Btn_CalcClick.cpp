// The Calculate button: gather the entries and switches, evaluate, then show both results or
// report the first bad entry. All reading and arithmetic is in the core.

#include "ui/Unit_Kavrel.h"

#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"
#include "vcl/dialogs.h"

#include <array>
#include <string>
#include <variant>

namespace {

void ShowValue(TStaticText *field, int decimals, double value)
{
    field->SetCaption(QString::fromStdString(kavrel::core::fixed_text(value, decimals)));
}

}  // namespace

void TForm_Kavrel::Btn_CalcClick(TObject *)
{
    const auto entries = Entries();
    // Entries are 8-bit text; a character that has no such byte can only end a number.
    std::array<QByteArray, kavrel::core::entry_count> texts;
    kavrel::core::Inputs inputs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        texts[i] = entries[i]->Text().toLatin1();
        inputs.texts[i] = std::string_view(texts[i].constData(), std::size_t(texts[i].size()));
    }
    const auto switches = Switches();
    for (std::size_t i = 0; i < switches.size(); ++i)
        inputs.switches[i] = switches[i]->Checked();

    const kavrel::core::Outcome outcome = kavrel::core::evaluate(inputs);
    if (const auto *results = std::get_if<kavrel::core::Results>(&outcome)) {
        ShowValue(Stxt_Radj, 2, results->radj);
        ShowValue(Stxt_Vout, 2, results->vout);
        return;
    }
    // After the user has closed the box the focus goes to the bad entry, whichever control
    // the user was working in.
    const auto &bad = std::get<kavrel::core::BadEntry>(outcome);
    ShowMessage(QStringLiteral("Invalid Paramater !"));
    SetActiveControl(entries[static_cast<std::size_t>(bad.entry)]);
}
