/*
 * Builds the main window from its stored layout and connects the layout's names to C++ members.
 * The constructor loads the controls, looks each one up by name into a field, then describes them
 * for screen readers; handler names become callable functions through MethodAddress. Switch
 * clicks, and edits to an extra entry whose switch is ticked, all end in Btn_CalcClick, which
 * reads the controls afresh through Entries and Switches, so nothing is cached between
 * calculations.
 */
#include "ui/Unit_Kavrel.h"

#include "ui/Unit_Kavrel_layout.h"
#include "kavrel/version.h"
#include "vcl/shell.h"
#include "vcl/tapplication.h"

#include <array>
#include <utility>

TForm_Kavrel *Form_Kavrel = nullptr;

TForm_Kavrel::TForm_Kavrel(QWidget *owner) : TForm(owner)
{
    // The order matters: the fields are null until FindFields has run, and it can find only
    // controls that LoadLayout has made. Being called from this constructor, not TForm's, a
    // virtual call to MethodAddress reaches the override below.
    LoadLayout(kavrel::layout::form_Kavrel, kavrel::layout::controls_Kavrel());
    FindFields();
    DescribeForAssistiveTools();
}

// Turns a handler name into a function by exact, case-sensitive comparison, so a handler named in
// the layout needs a row here; other names are left to TForm. The result holds a plain pointer to
// this form and must not be called after the form is gone.
TNotifyEvent TForm_Kavrel::MethodAddress(std::string_view name)
{
    using Method = void (TForm_Kavrel::*)(TObject *);
    static constexpr std::array<std::pair<std::string_view, Method>, 8> published{{
        {"FormCreate", &TForm_Kavrel::FormCreate},
        {"Btn_CalcClick", &TForm_Kavrel::Btn_CalcClick},
        {"Lbl_WebSiteClick", &TForm_Kavrel::Lbl_WebSiteClick},
        {"ChkBx_SWAClick", &TForm_Kavrel::ChkBx_SWAClick},
        {"Edt_RAChange", &TForm_Kavrel::Edt_RAChange},
        {"Edt_RBChange", &TForm_Kavrel::Edt_RBChange},
        {"Edt_RCChange", &TForm_Kavrel::Edt_RCChange},
        {"Edt_RDChange", &TForm_Kavrel::Edt_RDChange},
    }};
    for (const auto &entry : published)
        if (entry.first == name)
            return [this, method = entry.second](TObject *sender) { (this->*method)(sender); };
    return TForm::MethodAddress(name);
}

// These strings must match the names in the layout table; the compiler cannot check them.
void TForm_Kavrel::FindFields()
{
    GrpBx_StepDown = FindComponent<TGroupBox>("GrpBx_StepDown");
    Lbl_R1 = FindComponent<TLabel>("Lbl_R1");
    Lbl_R2 = FindComponent<TLabel>("Lbl_R2");
    Lbl_RA = FindComponent<TLabel>("Lbl_RA");
    Lbl_RB = FindComponent<TLabel>("Lbl_RB");
    Lbl_Vout = FindComponent<TLabel>("Lbl_Vout");
    Lbl_RC = FindComponent<TLabel>("Lbl_RC");
    Lbl_RD = FindComponent<TLabel>("Lbl_RD");
    Edt_R1 = FindComponent<TEdit>("Edt_R1");
    Edt_R2 = FindComponent<TEdit>("Edt_R2");
    Edt_RA = FindComponent<TEdit>("Edt_RA");
    Edt_RB = FindComponent<TEdit>("Edt_RB");
    Stxt_Vout = FindComponent<TStaticText>("Stxt_Vout");
    Edt_RC = FindComponent<TEdit>("Edt_RC");
    Edt_RD = FindComponent<TEdit>("Edt_RD");
    Btn_Calc = FindComponent<TButton>("Btn_Calc");
    Lbl_WebSite = FindComponent<TLabel>("Lbl_WebSite");
    Pnl_Kavrel = FindComponent<TPanel>("Pnl_Kavrel");
    Img_StepUp = FindComponent<TImage>("Img_StepUp");
    ChkBx_SWA = FindComponent<TCheckBox>("ChkBx_SWA");
    ChkBx_SWB = FindComponent<TCheckBox>("ChkBx_SWB");
    ChkBx_SWC = FindComponent<TCheckBox>("ChkBx_SWC");
    ChkBx_SWD = FindComponent<TCheckBox>("ChkBx_SWD");
    Bevel1 = FindComponent<TBevel>("Bevel1");
    Stxt_Radj = FindComponent<TStaticText>("Stxt_Radj");
    Lbl_Radj = FindComponent<TLabel>("Lbl_Radj");
}

// Needs the fields from FindFields. Captions are copied once, so a later caption change would not
// alter the spoken name.
void TForm_Kavrel::DescribeForAssistiveTools()
{
    // A screen reader names each entry by the label beside it.
    const std::array<std::pair<TLabel *, TEdit *>, 6> labelled{{{Lbl_R1, Edt_R1},
                                                                {Lbl_R2, Edt_R2},
                                                                {Lbl_RA, Edt_RA},
                                                                {Lbl_RB, Edt_RB},
                                                                {Lbl_RC, Edt_RC},
                                                                {Lbl_RD, Edt_RD}}};
    for (const auto &[label, edit] : labelled) {
        label->setBuddy(edit);
        edit->setAccessibleName(label->Caption());
    }
    Stxt_Radj->setAccessibleName(Lbl_Radj->Caption());
    Stxt_Vout->setAccessibleName(Lbl_Vout->Caption());
    Img_StepUp->setAccessibleName(QStringLiteral("schematic of the regulator circuit"));
    Lbl_WebSite->setAccessibleName(Lbl_WebSite->Caption());
    Lbl_WebSite->setAccessibleDescription(QStringLiteral("Goto Website"));
}

std::array<TEdit *, kavrel::core::entry_count> TForm_Kavrel::Entries() const
{
    // Position carries meaning: Btn_CalcClick copies element i to inputs.texts[i] and uses a bad
    // entry's number as an index here, so index 2 must stay Edt_RA or the focus goes to the wrong
    // box.
    return {Edt_R1, Edt_R2, Edt_RA, Edt_RB, Edt_RC, Edt_RD};
}

std::array<TCheckBox *, kavrel::core::switch_count> TForm_Kavrel::Switches() const
{
    return {ChkBx_SWA, ChkBx_SWB, ChkBx_SWC, ChkBx_SWD};
}

void TForm_Kavrel::FormCreate(TObject *)
{
    Application->SetTitle(QStringLiteral("Kavrel Application"));
}

void TForm_Kavrel::Lbl_WebSiteClick(TObject *)
{
    vcl::ShellOpen(QString::fromLatin1(kavrel::website_url));
}

// All four tick boxes are bound to this one handler, SB..SD included: a change of any switch
// recalculates, so one handler named after the first serves them all.
void TForm_Kavrel::ChkBx_SWAClick(TObject *)
{
    Btn_CalcClick(nullptr);
}

// An extra entry recalculates only while its switch puts it in the circuit.
void TForm_Kavrel::RecalculateIfClosed(const TCheckBox *owner)
{
    if (owner->Checked())
        Btn_CalcClick(nullptr);
}

// Each entry is paired with its own switch. R1 and R2 have no change handler, so edits there show
// at the next calculation.
void TForm_Kavrel::Edt_RAChange(TObject *) { RecalculateIfClosed(ChkBx_SWA); }
void TForm_Kavrel::Edt_RBChange(TObject *) { RecalculateIfClosed(ChkBx_SWB); }
void TForm_Kavrel::Edt_RCChange(TObject *) { RecalculateIfClosed(ChkBx_SWC); }
void TForm_Kavrel::Edt_RDChange(TObject *) { RecalculateIfClosed(ChkBx_SWD); }
