// File: checks/logo_window.cpp
#include "checks/logo_window.h"

#include <dlfcn.h>

#include <memory>

#include "checks/data_module.h"

namespace checks {

namespace ui = platform::ui;

namespace {

// Owns the shown window until DoHideLogo; its being set is what refuses a second one.
std::unique_ptr<TLogoScrn> LogoScrn;  // the window shown, if any

}  // namespace

TLogoScrn::TLogoScrn(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("LogoScrn");
  SetCaption("LogoScrn");
  BorderStyle = ui::TFormBorderStyle::bsNone;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  Width = 253;  // no border: the client area is the window
  Height = 224;
  Image1 = new ui::TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(this);
  // With Stretch, the picture is fitted to the 253 by 224 window whatever its own size.
  Image1->Width = Width;
  Image1->Height = Height;
  Image1->Stretch = true;
  // A missing picture only costs a debug line; the window still shows, empty.
  if (!Image1->LoadFromFile(LogoPicturePath())) DebugLine("The logo picture [" + LogoPicturePath() + "] is missing");
  UnattendedResult = ui::mrCancel;
}

std::string LogoPicturePath() {
  Dl_info info{};
  // dladdr on this function's own address gives the file of the loaded library, so the picture is
  // looked for beside it rather than in the working folder.
  if (dladdr(reinterpret_cast<const void*>(&LogoPicturePath), &info) == 0 || info.dli_fname == nullptr) return "";
  const std::string library = info.dli_fname;
  const size_t slash = library.rfind('/');
  // "/opt/app/libchecks.so" gives "/opt/app/checks_logo.svg"; a name with no slash gives
  // "./checks_logo.svg".
  return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/checks_logo.svg";
}

void DoShowLogo() {
  if (LogoScrn) return;  // one logo at a time
  LogoScrn = std::make_unique<TLogoScrn>(nullptr);
  LogoScrn->Show();
}

void DoHideLogo() {
  if (!LogoScrn) return;
  LogoScrn->Close();
  LogoScrn.reset();
}

}  // namespace checks
