// File: profiles/screens/frame/control_table.h
// A screen's controls written as a table and built by one routine, in table order (the order
// the components are created in, which is their tab order): each row names the screen's member
// that keeps the control, the control's name, its text (the caption of a label, button, tool
// button, check box, radio group or page, the hint of any other control), its options (edit
// length and mask, list items, state, the kind of a profile number, ...) and the events it
// hands to the screen's methods.
//
//   using F = TfrmSubClass;
//   static const TControlTable<F> kControls = {
//       Control<&F::Label1>("Label1", "Sub Class"),
//       Control<&F::fldNumber>("fldNumber", "", {.maxLength = 6, .advanceOnEnter = true},
//                              {{ceChange, &F::NumberChange}, {ceExit, &F::NumberExit}}),
//       Control<&F::ToolBar1>("ToolBar1"),
//       In<&F::ToolBar1>(Control<&F::btnSearch>("btnSearch", "Find", {.hint = "Find - Find one."}, &F::Find)),
//       Zip<&F::fldZip, &F::fldCity, &F::fldState>("fldZip", "Zipcode", {.mask = kUsZipMask}),
//       Names<&F::fldName>(Label<F>("Label2", "Name")),           // the label of a field
//       NamePanel<&F::ApPanel1, &F::ApNumber1>("ApPanel1"),    // bound to the number of a row above
//       Custom<F>([](F& f, TWinControl* parent) { ... }),       // built by hand, at its place
//   };
//   BuildControls(*this, this, kControls, [this](TControl* c) { ... });   // told of each one
//
// A row's control is of the member's type. Callers: the profile screens' constructors.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/ext_ap_number.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/screen_parts.h"

namespace profiles {

// TControlOptions: what a row sets beyond name and text (0, false and null leave the default).
struct TControlOptions {
  int maxLength = 0;           // an edit's MaxLength, set after the mask
  const char* mask = nullptr;  // a masked edit's EditMask
  bool dropDownList = false;   // a combo box that offers only its items
  std::vector<const char*> items = {};  // a combo box's items, a radio group's choices
  const char* hint = nullptr;  // a captioned control's hint, shown (a tool button's)
  // A combo box's items with their stored values, after items.
  std::vector<std::pair<const char*, const char*>> valuedItems = {};
  int itemIndex = -1;          // the first choice of a combo box or radio group
  int columns = 0;             // a radio group's columns
  bool hidden = false;
  bool disabled = false;
  bool noTabStop = false;
  bool advanceOnEnter = false;  // a family edit advances on Enter
  bool noAutoAdvance = false;   // a family edit stays when it is full
  const char* format = nullptr;  // a date edit's Format, a numeric edit's DisplayFormat
  bool simplePanel = false;      // a status bar of one panel
  // A dialog's button: Escape presses it (cancel), its modal result; Enter presses it (isDefault).
  bool cancel = false;
  int modalResult = 0;
  bool isDefault = false;
  // A screen's Exit tool button: clicked over a field that refuses what was typed, it still
  // acts (its save question asks about the field; No leaves).
  bool exit = false;
  // A profile number (TApNumber) or item number (TExtApNum): its kind, set before the length;
  // whether it must name a profile, what a blank means, and whether each change looks the
  // name up.
  std::optional<TApType> apType = std::nullopt;
  std::optional<TExtApType> extApType = std::nullopt;
  bool mustBeValid = false;
  std::optional<TIfBlank> ifBlank = std::nullopt;
  bool instantUpdate = false;
  // A zip code edit: the mask its state last gave it.
  const char* lastFormat = nullptr;
  // A data grid's columns; a list view's columns (caption, width) and its check boxes.
  std::vector<platform::ui::TColumn> gridColumns = {};
  std::vector<std::pair<const char*, int>> listColumns = {};
  bool checkboxes = false;
};

// TControlEvent: an event of a row's control that runs a method of the screen.
enum TControlEvent { ceClick, ceDblClick, ceChange, ceEnter, ceExit };

// TEventSpec: a row's event: what it runs on the screen (a method, or a captureless lambda
// taking the screen), guarded (RunGuarded) as "<name><event>" ("fldNumberExit") or as handler
// when given.
template <class Form>
struct TEventSpec {
  TControlEvent event;
  std::function<void(Form&)> run;
  const char* handler = nullptr;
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
  // events: the control's other handlers (and a click guarded under another name).
  std::vector<TEventSpec<Form>> events = {};
  // parentOf: the row's parent when it is not the table's (In).
  platform::ui::TWinControl* (*parentOf)(Form& form) = nullptr;
  // focusOf: the field a label row names (Names), set once the whole table is built.
  platform::ui::TWinControl* (*focusOf)(Form& form) = nullptr;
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

inline const char* EventSuffix(TControlEvent event) {
  switch (event) {
    case ceClick: return "Click";
    case ceDblClick: return "DblClick";
    case ceChange: return "Change";
    case ceEnter: return "Enter";
    case ceExit: return "Exit";
  }
  return "";
}

// Wire: the row's event on c, running method under its guard.
template <class Form, class T>
void Wire(Form& form, T* c, const char* name, const TEventSpec<Form>& spec) {
  std::string handler = spec.handler != nullptr ? spec.handler : std::string(name) + EventSuffix(spec.event);
  platform::ui::TNotifyEvent run = [&form, body = spec.run, handler = std::move(handler)](platform::ui::TComponent*) {
    RunGuarded(handler.c_str(), [&] { body(form); });
  };
  switch (spec.event) {
    case ceClick: c->OnClick = std::move(run); return;
    case ceDblClick: c->OnDblClick = std::move(run); return;
    case ceChange:
      if constexpr (requires { c->OnChange; }) {
        c->OnChange = std::move(run);
        return;
      }
      break;
    case ceEnter:
      if constexpr (std::is_base_of_v<platform::ui::TWinControl, T>) {
        c->OnEnter = std::move(run);
        return;
      }
      break;
    case ceExit:
      if constexpr (std::is_base_of_v<platform::ui::TWinControl, T>) {
        c->OnExit = std::move(run);
        return;
      }
      break;
  }
  throw std::logic_error(std::string(name) + " has no " + EventSuffix(spec.event) + " event");
}

// Build: a control of the row's kind, made as the row says: name, parent, text, the options
// in the order the screens set them, then the events.
template <class T, class Form>
T* Build(Form& form, platform::ui::TWinControl* parent, const TControlSpec<Form>& spec) {
  namespace ui = platform::ui;
  const TControlOptions& o = spec.options;
  auto* c = new T(&form);
  c->SetName(spec.name);
  c->SetParent(parent);
  if constexpr (std::is_base_of_v<ui::TTabSheet, T>) {
    c->SetPageControl(dynamic_cast<ui::TPageControl*>(parent));
    c->SetCaption(spec.text);
  } else if constexpr (kCaptioned<T>) {
    c->SetCaption(spec.text);
    if (o.hint != nullptr) {
      c->Hint = o.hint;
      c->ShowHint = true;
    }
  } else {
    c->Hint = spec.text;
  }
  if constexpr (std::is_base_of_v<TApNumber, T>) {
    if (o.apType) c->SetApType(*o.apType);
  }
  if constexpr (std::is_base_of_v<TExtApNum, T>) {
    if (o.extApType) c->SetApType(*o.extApType);
  }
  if constexpr (std::is_base_of_v<ui::TCustomMaskEdit, T>) {
    if (o.mask != nullptr) c->SetEditMask(o.mask);
  }
  if constexpr (std::is_base_of_v<ui::TCustomEdit, T>) {
    if (o.maxLength > 0) c->SetMaxLength(o.maxLength);
  }
  if constexpr (std::is_base_of_v<TApNumber, T> || std::is_base_of_v<TExtApNum, T>) {
    if (o.mustBeValid) c->MustBeValid = true;
    if (o.ifBlank) c->SetIfBlank(*o.ifBlank);
    if (o.instantUpdate) c->InstantUpdate = true;
  }
  if constexpr (std::is_base_of_v<TKivZipCodeEdit, T>) {
    if (o.lastFormat != nullptr) c->FLastFormat = o.lastFormat;
  }
  if constexpr (std::is_base_of_v<ui::TComboBox, T>) {
    if (o.dropDownList) c->Style = ui::TComboBoxStyle::csDropDownList;
    for (const char* item : o.items) c->AddItem(item);
    for (const auto& [item, value] : o.valuedItems) c->AddItem(item, value);
    if (o.itemIndex >= 0) c->SetItemIndex(o.itemIndex);
  }
  if constexpr (std::is_base_of_v<ui::TRadioGroup, T>) {
    if (o.columns > 0) c->Columns = o.columns;
    for (const char* item : o.items) c->Items.emplace_back(item);
    if (o.itemIndex >= 0) c->SetItemIndex(o.itemIndex);
  }
  if constexpr (requires { c->AdvanceOnEnter; }) {
    if (o.advanceOnEnter) c->AdvanceOnEnter = true;
  }
  if constexpr (requires { c->AutoAdvance; }) {
    if (o.noAutoAdvance) c->AutoAdvance = false;
  }
  if constexpr (std::is_base_of_v<ui::TDateTimeEdit, T>) {
    if (o.format != nullptr) c->Format = o.format;
  }
  if constexpr (std::is_base_of_v<ui::TNumericEdit, T>) {
    if (o.format != nullptr) c->DisplayFormat = o.format;
  }
  if constexpr (std::is_base_of_v<ui::TStatusBar, T>) {
    if (o.simplePanel) c->SimplePanel = true;
  }
  if constexpr (std::is_base_of_v<ui::TButton, T>) {
    if (o.cancel) c->Cancel = true;
    if (o.modalResult != 0) c->ModalResult = o.modalResult;
    if (o.isDefault) c->Default = true;
  }
  if constexpr (std::is_base_of_v<ui::TSpeedButton, T>) {
    if (o.exit) c->CommitsFocused = false;
  }
  if constexpr (std::is_base_of_v<ui::TDBGrid, T>) {
    if (!o.gridColumns.empty()) c->Columns = o.gridColumns;
  }
  if constexpr (std::is_base_of_v<ui::TListView, T>) {
    if (o.checkboxes) c->Checkboxes = true;
    for (const auto& [caption, width] : o.listColumns) c->AddColumn(caption, width);
  }
  if (o.disabled) c->SetEnabled(false);
  if (o.hidden) c->SetVisible(false);
  if constexpr (std::is_base_of_v<ui::TWinControl, T>) {
    if (o.noTabStop) c->SetTabStop(false);
  }
  if (spec.onClick != nullptr) Wire(form, c, spec.name, TEventSpec<Form>{ceClick, spec.onClick, nullptr});
  for (const TEventSpec<Form>& event : spec.events) Wire(form, c, spec.name, event);
  return c;
}

template <auto Member>
platform::ui::TControl* MakeInto(typename MemberOf<decltype(Member)>::Form& form, platform::ui::TWinControl* parent,
                                 const TControlSpec<typename MemberOf<decltype(Member)>::Form>& spec) {
  auto* c = Build<typename MemberOf<decltype(Member)>::Control>(form, parent, spec);
  form.*Member = c;
  return c;
}
// MakePanel: a number's name panel, bound to the number (made in an earlier row).
template <auto Member, auto Number>
platform::ui::TControl* MakePanel(typename MemberOf<decltype(Member)>::Form& form, platform::ui::TWinControl* parent,
                                  const TControlSpec<typename MemberOf<decltype(Member)>::Form>& spec) {
  auto* panel = Build<typename MemberOf<decltype(Member)>::Control>(form, parent, spec);
  form.*Member = panel;
  if constexpr (std::is_base_of_v<TExtApPanel, typename MemberOf<decltype(Member)>::Control>) {
    (form.*Number)->SetExtApPanel(panel);
  } else {
    (form.*Number)->SetApPanel(panel);
  }
  return panel;
}
// MakeZip: a zip code edit that fills its city and state (made in earlier rows).
template <auto Member, auto City, auto State>
platform::ui::TControl* MakeZip(typename MemberOf<decltype(Member)>::Form& form, platform::ui::TWinControl* parent,
                                const TControlSpec<typename MemberOf<decltype(Member)>::Form>& spec) {
  auto* zip = Build<typename MemberOf<decltype(Member)>::Control>(form, parent, spec);
  zip->SetCityField(form.*City);
  zip->SetStateField(form.*State);
  (form.*State)->SetZipCode(zip);
  form.*Member = zip;
  return zip;
}
template <class Form>
platform::ui::TControl* MakeLabel(Form& form, platform::ui::TWinControl* parent, const TControlSpec<Form>& spec) {
  return Build<platform::ui::TLabel>(form, parent, spec);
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
// Control: a row whose control hands events to the screen's methods.
template <auto Member>
auto Control(const char* name, const char* text, TControlOptions options,
             std::vector<TEventSpec<typename control_table_detail::MemberOf<decltype(Member)>::Form>> events) {
  auto spec = Control<Member>(name, text, std::move(options));
  spec.events = std::move(events);
  return spec;
}
// NamePanel: a row of the panel that shows the name of the number kept in Number (a
// TApNumber or TExtApNum of an earlier row), bound to it.
template <auto Member, auto Number>
auto NamePanel(const char* name) {
  using Form = typename control_table_detail::MemberOf<decltype(Member)>::Form;
  TControlSpec<Form> spec;
  spec.make = &control_table_detail::MakePanel<Member, Number>;
  spec.name = name;
  return spec;
}
// Zip: a row of a zip code edit that fills the city edit and state list kept in City and
// State (earlier rows), the state list told of it.
template <auto Member, auto City, auto State>
auto Zip(const char* name, const char* hint, TControlOptions options = {}) {
  using Form = typename control_table_detail::MemberOf<decltype(Member)>::Form;
  return TControlSpec<Form>{.make = &control_table_detail::MakeZip<Member, City, State>,
                            .name = name,
                            .text = hint,
                            .options = std::move(options)};
}
// In: row, made on the control kept in Parent (made in an earlier row) instead of the table's
// parent: a page of a page control, a button of a tool bar on a page.
template <auto Parent, class Form>
TControlSpec<Form> In(TControlSpec<Form> row) {
  row.parentOf = [](Form& form) -> platform::ui::TWinControl* { return form.*Parent; };
  return row;
}
// Names: row, a label's, names the field kept in Field (its FocusControl), which may come in a
// later row of the same table: the window and the terminal show the label with that field.
template <auto Field, class Form>
TControlSpec<Form> Names(TControlSpec<Form> row) {
  row.focusOf = [](Form& form) -> platform::ui::TWinControl* { return form.*Field; };
  return row;
}
// Label: a row of a label the screen keeps no member for.
template <class Form>
TControlSpec<Form> Label(const char* name, const char* caption, TControlOptions options = {}) {
  TControlSpec<Form> spec;
  spec.make = &control_table_detail::MakeLabel<Form>;
  spec.name = name;
  spec.text = caption;
  spec.options = std::move(options);
  return spec;
}
// Custom: a row the screen builds itself (a control made with its partners), at its place.
template <class Form>
TControlSpec<Form> Custom(void (*custom)(Form& form, platform::ui::TWinControl* parent)) {
  TControlSpec<Form> spec;
  spec.custom = custom;
  return spec;
}

// BuildControls: every row of table, in order, on parent (or the row's own); made (when given) is told of each
// control a row created (a Custom row's controls are the screen's own business).
template <class Form>
void BuildControls(Form& form, platform::ui::TWinControl* parent, const TControlTable<Form>& table,
                   const std::function<void(platform::ui::TControl*)>& made = {}) {
  std::vector<std::pair<platform::ui::TLabel*, const TControlSpec<Form>*>> labels;
  for (const TControlSpec<Form>& spec : table) {
    platform::ui::TWinControl* on = spec.parentOf != nullptr ? spec.parentOf(form) : parent;
    if (spec.custom != nullptr) {
      spec.custom(form, on);
      continue;
    }
    platform::ui::TControl* c = spec.make(form, on, spec);
    if (spec.focusOf != nullptr) labels.emplace_back(dynamic_cast<platform::ui::TLabel*>(c), &spec);
    if (made) made(c);
  }
  for (const auto& [label, spec] : labels) {
    if (label == nullptr) throw std::logic_error(std::string(spec->name) + " names a field but is no label");
    label->FocusControl = spec->focusOf(form);
  }
}

}  // namespace profiles
