// File: setup/ui/splash_form.h
// TfrmSplash: the borderless stay-on-top splash ("Initializing..."), shown without blocking
// from the program's start until the start-up checks end; ChangeMessage puts another text on
// its panel ("Downloading Setup...").
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace setup {

class TfrmSplash : public platform::ui::TForm {
public:
  explicit TfrmSplash(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmSplash"; }
  void ChangeMessage(std::string_view text) { Panel1->SetCaption(text); }

  platform::ui::TPanel* Panel1;
};

}  // namespace setup
