// File: profiles/core/hint_window.cpp
#include "profiles/core/hint_window.h"

namespace profiles {

namespace {
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
}  // namespace

bool SystemDropShadows = true;

THintWindow::THintWindow(platform::ui::TComponent* owner) : TComponent(owner) {}

void THintWindow::ActivateHint(std::string_view text) {
  // The params are reset first because CreateParams only adds class style bits with |=; otherwise
  // a second ActivateHint would start from the last call's styles.
  params_ = TCreateParams{};
  CreateParams(params_);
  caption_ = std::string(text);
  params_.Caption = caption_;
  visible_ = true;
}

void THintWindow::CreateParams(TCreateParams& params) const {
  params.Style = WS_POPUP | WS_BORDER;
  params.WindowClassStyle |= CS_SAVEBITS;
  // The shadow bit follows SystemDropShadows at the moment the window is made, not when the class
  // is chosen.
  if (SystemDropShadows) params.WindowClassStyle |= CS_DROPSHADOW;
}

void TShadowlessHintWindow::CreateParams(TCreateParams& params) const {
  THintWindow::CreateParams(params);
  // The base sets the shadow bit first, so it is cleared after that call; CS_SAVEBITS and the
  // window styles stay.
  if ((params.WindowClassStyle & CS_DROPSHADOW) != 0) params.WindowClassStyle &= ~CS_DROPSHADOW;
}

// The library's forms show their hints without a shadow from the moment it is loaded.
THintWindowClass HintWindowClass = [](platform::ui::TComponent* owner) -> std::unique_ptr<THintWindow> {
  return std::make_unique<TShadowlessHintWindow>(owner);
};

std::unique_ptr<THintWindow> ShowControlHint(const platform::ui::TControl& control) {
  if (control.Hint.empty()) return nullptr;
  // No owner is given, so the window lives only as long as the returned pointer.
  std::unique_ptr<THintWindow> window = HintWindowClass(nullptr);
  window->ActivateHint(control.Hint);
  return window;
}

}  // namespace profiles
