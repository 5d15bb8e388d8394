// File: profiles/screens/frame/control_table.h
// A screen's controls written as a table and built by one routine, in table order (the order
// the components are created in, which is their tab order): each row names the screen's member
// that keeps the control, the control's name, its text (the caption of a label, button, tool
// button or check box, the hint of any other control), its edit options and its click handler.
//
//   static const TControlTable<TfrmAgentProfile> kBasic = {
//       Control<&TfrmAgentProfile::lblAgent>("lblAgent", "Agent"),
//       Control<&TfrmAgentProfile::fldAgentName>("fldAgentName", "Agent Name", {.maxLength = 50}),
//       Custom<TfrmAgentProfile>([](TfrmAgentProfile& f, TWinControl* page) {
//         f.fldAgentZip = f.MakeZip(page, ...);   // made with its partners
//       }),
//   };
//   BuildControls(*this, tabBasic, kBasic, [this](TControl* c) { ... });   // told of each one
//
// A row's control is of the member's type. Callers: the profile screens' constructors.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/std_controls.h"
#include "profiles/screens/frame/screen_parts.h"

namespace profiles {

// TControlOptions: what a row sets beyond name and text (0 and null leave the default).
struct TControlOptions {
  int maxLength = 0;           // an edit's MaxLength, set after the mask
  const char* mask = nullptr;  // a masked edit's EditMask
  bool dropDownList = false;   // a combo box that offers only its items
  std::vector<const char*> items = {};
  const char* hint = nullptr;  // a captioned control's hint, shown (a tool button's)
};

template <class Form>
struct TControlSpec {
  // make: creates the row's control on parent, keeps it in the screen's member and answers it.
  platform::ui::TControl* (*make)(Form& form, platform::ui::TWinControl* parent, const TControlSpec& spec) = nullptr;
  // custom: a row the screen builds itself instead (make is null then).
  void (*custom)(Form& form, platform::ui::TWinControl* parent) = nullptr;
  const char* name = "";
  const char* text = "";
  TControlOptions options;
  // onClick: the control's click handler, guarded as "<name>Click" (RunGuarded).
  void (Form::*onClick)() = nullptr;
};
template <class Form>
using TControlTable = std::vector<TControlSpec<Form>>;

namespace control_table_detail {
template <class M>
struct MemberOf;
template <class F, class T>
struct MemberOf<T* F::*> {
  using Form = F;
  using Control = T;
};
template <class T>
inline constexpr bool kCaptioned = std::is_base_of_v<platform::ui::TLabel, T> ||
                                   std::is_base_of_v<platform::ui::TSpeedButton, T> ||
                                   std::is_base_of_v<platform::ui::TButton, T> ||
                                   std::is_base_of_v<platform::ui::TCheckBox, T> ||
                                   std::is_base_of_v<platform::ui::TRadioButton, T> ||
                                   std::is_base_of_v<platform::ui::TRadioGroup, T> ||
                                   std::is_base_of_v<platform::ui::TGroupBox, T>;

template <auto Member>
platform::ui::TControl* MakeInto(typename MemberOf<decltype(Member)>::Form& form, platform::ui::TWinControl* parent,
              const TControlSpec<typename MemberOf<decltype(Member)>::Form>& spec) {
  using T = typename MemberOf<decltype(Member)>::Control;
  auto* c = new T(&form);
  c->SetName(spec.name);
  c->SetParent(parent);
  if constexpr (kCaptioned<T>) {
    c->SetCaption(spec.text);
    if (spec.options.hint != nullptr) {
      c->Hint = spec.options.hint;
      c->ShowHint = true;
    }
  } else {
    c->Hint = spec.text;
  }
  if constexpr (std::is_base_of_v<platform::ui::TCustomMaskEdit, T>) {
    if (spec.options.mask != nullptr) c->SetEditMask(spec.options.mask);
  }
  if constexpr (std::is_base_of_v<platform::ui::TCustomEdit, T>) {
    if (spec.options.maxLength > 0) c->SetMaxLength(spec.options.maxLength);
  }
  if constexpr (std::is_base_of_v<platform::ui::TComboBox, T>) {
    if (spec.options.dropDownList) c->Style = platform::ui::TComboBoxStyle::csDropDownList;
    for (const char* item : spec.options.items) c->AddItem(item);
  }
  if (spec.onClick != nullptr) {
    c->OnClick = [&form, onClick = spec.onClick, handler = std::string(spec.name) + "Click"](platform::ui::TComponent*) {
      RunGuarded(handler.c_str(), [&] { (form.*onClick)(); });
    };
  }
  form.*Member = c;
  return c;
}
template <class Form>
platform::ui::TControl* MakeLabel(Form& form, platform::ui::TWinControl* parent, const TControlSpec<Form>& spec) {
  auto* c = new platform::ui::TLabel(&form);
  c->SetName(spec.name);
  c->SetParent(parent);
  c->SetCaption(spec.text);
  return c;
}
}  // namespace control_table_detail

// Control: a row whose control is kept in Member (a T* of the screen).
template <auto Member>
auto Control(const char* name, const char* text = "", TControlOptions options = {},
             void (control_table_detail::MemberOf<decltype(Member)>::Form::*onClick)() = nullptr) {
  using Form = typename control_table_detail::MemberOf<decltype(Member)>::Form;
  return TControlSpec<Form>{.make = &control_table_detail::MakeInto<Member>,
                            .name = name,
                            .text = text,
                            .options = std::move(options),
                            .onClick = onClick};
}
// Label: a row of a label the screen keeps no member for.
template <class Form>
TControlSpec<Form> Label(const char* name, const char* caption) {
  TControlSpec<Form> spec;
  spec.make = &control_table_detail::MakeLabel<Form>;
  spec.name = name;
  spec.text = caption;
  return spec;
}
// Custom: a row the screen builds itself (a control made with its partners), at its place.
template <class Form>
TControlSpec<Form> Custom(void (*custom)(Form& form, platform::ui::TWinControl* parent)) {
  TControlSpec<Form> spec;
  spec.custom = custom;
  return spec;
}

// BuildControls: every row of table, in order, on parent; made (when given) is told of each
// control a Control row created (a Custom row's controls are the screen's own business).
template <class Form>
void BuildControls(Form& form, platform::ui::TWinControl* parent, const TControlTable<Form>& table,
                   const std::function<void(platform::ui::TControl*)>& made = {}) {
  for (const TControlSpec<Form>& spec : table) {
    if (spec.custom != nullptr) {
      spec.custom(form, parent);
      continue;
    }
    platform::ui::TControl* c = spec.make(form, parent, spec);
    if (made) made(c);
  }
}

}  // namespace profiles
