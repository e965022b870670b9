#pragma once
// The main window: the schematic on the left, the Parameters group with the six entries,
// the four switches and the two results on the right, the Calculate button below it and the
// web-site label above it. All state lives in the controls.

#include "calculation/circuit.h"
#include "vcl/tbevel.h"
#include "vcl/tbutton.h"
#include "vcl/tcheckbox.h"
#include "vcl/tedit.h"
#include "vcl/tform.h"
#include "vcl/tgroupbox.h"
#include "vcl/timage.h"
#include "vcl/tlabel.h"
#include "vcl/tpanel.h"
#include "vcl/tstatictext.h"

#include <array>

class TForm_Kavrel : public TForm {
    Q_OBJECT
public:
    TGroupBox *GrpBx_StepDown = nullptr;
    TLabel *Lbl_R1 = nullptr;
    TLabel *Lbl_R2 = nullptr;
    TLabel *Lbl_RA = nullptr;
    TLabel *Lbl_RB = nullptr;
    TLabel *Lbl_Vout = nullptr;
    TLabel *Lbl_RC = nullptr;
    TLabel *Lbl_RD = nullptr;
    TEdit *Edt_R1 = nullptr;
    TEdit *Edt_R2 = nullptr;
    TEdit *Edt_RA = nullptr;
    TEdit *Edt_RB = nullptr;
    TStaticText *Stxt_Vout = nullptr;
    TEdit *Edt_RC = nullptr;
    TEdit *Edt_RD = nullptr;
    TButton *Btn_Calc = nullptr;
    TLabel *Lbl_WebSite = nullptr;
    TPanel *Pnl_Kavrel = nullptr;
    TImage *Img_StepUp = nullptr;
    TCheckBox *ChkBx_SWA = nullptr;
    TCheckBox *ChkBx_SWB = nullptr;
    TCheckBox *ChkBx_SWC = nullptr;
    TCheckBox *ChkBx_SWD = nullptr;
    TBevel *Bevel1 = nullptr;
    TStaticText *Stxt_Radj = nullptr;
    TLabel *Lbl_Radj = nullptr;

    void FormCreate(TObject *Sender);
    void Btn_CalcClick(TObject *Sender);
    void Lbl_WebSiteClick(TObject *Sender);
    void ChkBx_SWAClick(TObject *Sender);
    void Edt_RAChange(TObject *Sender);
    void Edt_RBChange(TObject *Sender);
    void Edt_RCChange(TObject *Sender);
    void Edt_RDChange(TObject *Sender);

    explicit TForm_Kavrel(QWidget *owner = nullptr);

    // In the order of the core's entries and switches.
    std::array<TEdit *, kavrel::core::entry_count> Entries() const;
    std::array<TCheckBox *, kavrel::core::switch_count> Switches() const;

protected:
    TNotifyEvent MethodAddress(std::string_view name) override;

private:
    void FindFields();
    void DescribeForAssistiveTools();
    void RecalculateIfClosed(const TCheckBox *owner);
};

extern TForm_Kavrel *Form_Kavrel;
