// File: checks/status_window.cpp
#include "checks/status_window.h"

#include "checks/library_state.h"
#include "platform/ui/message_loop.h"

namespace checks {

using platform::ui::TComponent;

TfrmStat::TfrmStat(TComponent* owner) : TForm(owner) {
  SetName("frmStat");
  SetCaption("Print Status");
  BorderStyle = platform::ui::TFormBorderStyle::bsToolWindow;
  Position = platform::ui::TPosition::poMainFormCenter;
  Panel1 = new platform::ui::TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetCaption("Processing checks");
  Button1 = new platform::ui::TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetCaption("Cancel");
  Button1->OnClick = [this](TComponent* sender) { Button1Click(sender); };
  OnShow = [this](TComponent* sender) { FormShow(sender); };
}

void TfrmStat::FormShow(TComponent*) { CancelFlag = 0; }

void TfrmStat::Button1Click(TComponent*) { CancelFlag = 1; }

int UpdateStatus(std::string_view text) {
  if (frmStat == nullptr) return CancelFlag;
  frmStat->Panel1->SetCaption(text);
  // The panel and window are drawn at once in a headless model; the pending messages run now,
  // so that a click on Cancel is handled before the main program goes on.
  platform::ui::ProcessMessages();
  return CancelFlag;
}

}  // namespace checks
