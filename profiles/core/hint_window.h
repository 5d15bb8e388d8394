// File: profiles/core/hint_window.h
// The hint (tooltip) window of the profile library's forms. The platform's hint window takes
// the system's drop shadow (the window class style CS_DROPSHADOW) when the system's visual
// settings ask for one; TShadowlessHintWindow removes it, and the library makes it the
// application's hint window class when it is loaded, so every hint its forms show has none.
//
//   std::unique_ptr<profiles::THintWindow> hint = profiles::ShowControlHint(*edit);
//   hint->Params().WindowClassStyle & profiles::CS_DROPSHADOW;   // 0
//
// Who may call it: the library's forms and controls, on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/controls.h"

namespace profiles {

// Window class styles of a hint window.
inline constexpr uint32_t CS_SAVEBITS = 0x0800;
inline constexpr uint32_t CS_DROPSHADOW = 0x20000;

// TCreateParams: the window-creation parameters a hint window is made with.
struct TCreateParams {
  std::string Caption;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  uint32_t WindowClassStyle = 0;
};

// SystemDropShadows: the system's visual setting for drop shadows under menus and hints (on,
// as the desktop's default).
extern bool SystemDropShadows;

// THintWindow: the platform's hint window: a caption shown over a control.
class THintWindow : public platform::ui::TComponent {
public:
  explicit THintWindow(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "THintWindow"; }

  // ActivateHint: creates the window (through CreateParams) and shows text.
  void ActivateHint(std::string_view text);
  // ReleaseHandle: hides the window.
  void ReleaseHandle() { visible_ = false; }

  bool Visible() const { return visible_; }
  const std::string& Caption() const { return caption_; }
  // Params: the parameters the window was last created with.
  const TCreateParams& Params() const { return params_; }

protected:
  // CreateParams: a pop-up window saving the bits under it, with the system's drop shadow when
  // the visual settings ask for one.
  virtual void CreateParams(TCreateParams& params) const;

private:
  bool visible_ = false;
  std::string caption_;
  TCreateParams params_;
};

// TShadowlessHintWindow: a hint window without the drop shadow.
class TShadowlessHintWindow : public THintWindow {
public:
  using THintWindow::THintWindow;
  std::string ClassName() const override { return "TShadowlessHintWindow"; }

protected:
  void CreateParams(TCreateParams& params) const override;
};

// HintWindowClass: makes the application's hint windows; TShadowlessHintWindow once this
// library is loaded.
using THintWindowClass = std::function<std::unique_ptr<THintWindow>(platform::ui::TComponent* owner)>;
extern THintWindowClass HintWindowClass;

// ShowControlHint: the hint of a control shown in a window of HintWindowClass; null when the
// control has no hint.
std::unique_ptr<THintWindow> ShowControlHint(const platform::ui::TControl& control);

}  // namespace profiles
