// File: profiles/screens/frame/profile_print.cpp
#include "profiles/screens/frame/profile_print.h"

#include <algorithm>
#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/profile_records.h"

namespace profiles {

namespace ui = platform::ui;

namespace {

template <class T>
T* Make(ui::TWinControl* parent, const char* name) {
  // The control is owned by the parent's form when the parent has one, else by the parent itself;
  // the conditional casts the form to TComponent* so both branches have one type.
  auto* c = new T(parent->ParentForm() != nullptr ? static_cast<ui::TComponent*>(parent->ParentForm()) : parent);
  c->SetName(name);
  c->SetParent(parent);
  return c;
}

}  // namespace

TfrmProPrint::TfrmProPrint(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmProPrint");
  SetCaption("Profile Reports");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;

  rdTypes = Make<ui::TRadioGroup>(this, "rdTypes");
  rdTypes->SetCaption(" Report Types ");
  rdTypes->Items = {"Summary", "Labels"};
  rdTypes->SetItemIndex(0);
  rdSort = Make<ui::TRadioGroup>(this, "rdSort");
  rdSort->SetCaption(" Sort By ");
  rdSort->Columns = 3;
  rdSort->Items = {"Alpha", "Number", "Zip Code"};
  rdSort->SetItemIndex(0);

  GroupBox1 = Make<ui::TGroupBox>(this, "GroupBox1");
  GroupBox1->SetCaption(" Range ");
  Label1 = Make<ui::TLabel>(GroupBox1, "Label1");
  Label1->SetCaption("Start Item");
  apStart = Make<TApNumber>(GroupBox1, "apStart");
  ApPanel1 = Make<TApPanel>(GroupBox1, "ApPanel1");
  Label2 = Make<ui::TLabel>(GroupBox1, "Label2");
  Label2->SetCaption("End Item");
  apEnd = Make<TApNumber>(GroupBox1, "apEnd");
  ApPanel2 = Make<TApPanel>(GroupBox1, "ApPanel2");
  // Both range edits get the same setup: kind atCompany until PrintProfileList sets the caller's
  // kind, a length from the profile code width, their own panel, and RangeExit when either is
  // left.
  for (auto [edit, panel] : {std::pair{apStart, ApPanel1}, std::pair{apEnd, ApPanel2}}) {
    edit->SetApType(atCompany);
    edit->SetMaxLength(platform::base::FieldLength(platform::base::kProfileCodeWidth));
    edit->SetApPanel(panel);
    edit->OnExit = [this](ui::TComponent* sender) { RangeExit(sender); };
  }
  Label1->FocusControl = apStart;
  Label2->FocusControl = apEnd;

  Button1 = Make<ui::TButton>(this, "Button1");
  Button1->SetCaption("&Ok");
  Button1->ModalResult = ui::mrOk;
  Button2 = Make<ui::TButton>(this, "Button2");
  Button2->SetCaption("&Cancel");
  Button2->ModalResult = ui::mrCancel;
  Button3 = Make<ui::TButton>(this, "Button3");
  Button3->SetCaption("&Printer");
  StatusBar1 = Make<ui::TStatusBar>(this, "StatusBar1");
  UnattendedResult = ui::mrCancel;
}

void TfrmProPrint::RangeExit(ui::TComponent*) {
  const std::string start = platform::base::Trim(apStart->Text());
  const std::string end = platform::base::Trim(apEnd->Text());
  // With one end still empty the order is left alone; leaving either control runs the check again.
  if (start.empty() || end.empty()) return;
  // Both ends are padded to the same width. For example, "9" and "10" at width 6 become "     9"
  // and "    10", so 9 sorts first, while the plain strings would put "10" before "9".
  const size_t width = static_cast<size_t>(std::max(apStart->MaxLength(), apEnd->MaxLength()));
  if (RightJustify(start, width) > RightJustify(end, width)) {
    // The untrimmed texts are exchanged, so each control keeps exactly what the operator typed.
    const std::string first = apStart->Text();
    apStart->SetText(apEnd->Text());
    apEnd->SetText(first);
  }
}

void PrintProfileList(ui::TForm* owner, std::string_view kindName, std::string_view code) {
  // The unique_ptr frees the dialog on every return, Cancel included.
  auto dialog = std::make_unique<TfrmProPrint>(owner);
  dialog->apStart->KludgeSetApType(kindName);
  dialog->apEnd->KludgeSetApType(kindName);
  if (dialog->ShowModal() != ui::mrOk) return;
  // The range in the keys' stored form, so that "002" and "2" both start at "     2".
  const std::string first = host_calls::LeftPad(platform::base::StoredCode(dialog->apStart->Text(), platform::base::kKeyNumberWidth), platform::base::kKeyNumberWidth);
  const std::string last = host_calls::LeftPad(platform::base::StoredCode(dialog->apEnd->Text(), platform::base::kKeyNumberWidth), platform::base::kKeyNumberWidth);
  const int type = dialog->rdTypes->ItemIndex();
  // Index 2 gives 'D', and any other index, such as -1 when nothing is selected, gives 'S'.
  const char kind = type == 1 ? 'L' : type == 2 ? 'D' : 'S';
  const int sort = dialog->rdSort->ItemIndex();
  const char order = sort == 1 ? 'N' : sort == 2 ? 'Z' : 'A';
  // The string_view is copied into a string because c_str() needs a null-terminated buffer and a
  // view may not end in one.
  const std::string profileCode(code);
  host_calls::Calls().vPrintProfileReport(profileCode.c_str(), first.c_str(), last.c_str(), kind, order);
}

}  // namespace profiles
