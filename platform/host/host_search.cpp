// File: platform/host/host_search.cpp
#include "platform/host/host_search.h"

#include <cstdio>

#include "platform/base/text.h"
#include "platform/host/host_dialogs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"

namespace platform::host {
namespace {

namespace ui = platform::ui;

std::string NothingMatches(std::string_view typed) {
  return "Nothing matches \"" + platform::base::Trim(typed) + "\".";
}

// THostSearch: the search dialog; the list holds the records the text finds.
class THostSearch : public ui::TForm {
public:
  THostSearch(std::string_view caption, std::string_view start, const std::vector<SearchHit>& records)
      : ui::TForm(nullptr), records_(records) {
    SetName("frmHostSearch");
    SetCaption(caption);
    BorderStyle = ui::TFormBorderStyle::bsDialog;
    auto* label = new ui::TLabel(this);
    label->SetName("lblPrompt");
    label->SetParent(this);
    label->SetCaption("Name, alpha code or number:");
    edit_ = new ui::TEdit(this);
    edit_->SetName("edtAnswer");
    edit_->SetParent(this);
    label->FocusControl = edit_;
    list_ = new ui::TListBox(this);
    list_->SetName("lstItems");
    list_->SetParent(this);
    list_->Hint = "Records found";
    list_->OnDblClick = [this](ui::TComponent*) {
      if (list_->ItemIndex() >= 0) SetModalResult(ui::mrOk);
    };
    ui::TButton* ok = AddDialogButtons(*this);
    ok->ModalResult = ui::mrNone;  // OK closes only on a row
    ok->OnClick = [this](ui::TComponent*) {
      if (RowTaken()) SetModalResult(ui::mrOk);
    };
    edit_->OnChange = [this](ui::TComponent*) { Narrow(); };
    edit_->SetText(start);
    Narrow();
    // OK given otherwise than by the button (a driver's own OK) stands only on a row too.
    OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
      if (ModalResult() == ui::mrOk && !RowTaken()) canClose = false;
    };
  }
  std::string ClassName() const override { return "THostSearch"; }

  // Chosen: the record of the highlighted row; nullptr when none is.
  const SearchHit* Chosen() const {
    const int row = list_->ItemIndex();
    return row >= 0 && static_cast<size_t>(row) < shown_.size() ? &records_[shown_[static_cast<size_t>(row)]] : nullptr;
  }

private:
  // RowTaken: OK stands only on a row: a text that finds nothing says so (and the dialog stays).
  bool RowTaken() const {
    if (Chosen() != nullptr) return true;
    ui::MessageDlgCaption(Caption(), NothingMatches(edit_->Text()), ui::mtInformation, ui::mbOK, ui::mrOk);
    return false;
  }

  // Narrow: the list holds the records the text finds, the one it takes highlighted.
  void Narrow() {
    const std::string typed = edit_->Text();
    shown_.clear();
    std::vector<SearchHit> found;
    std::vector<std::string> lines;
    for (size_t i = 0; i < records_.size(); ++i) {
      if (!SearchMatches(records_[i], typed)) continue;
      shown_.push_back(i);
      found.push_back(records_[i]);
      lines.push_back(platform::base::PadLeft(records_[i].number, 6) + "  " + records_[i].name);
    }
    list_->Items = std::move(lines);
    list_->SetItemIndex(ChosenHit(found, typed));
  }

  const std::vector<SearchHit>& records_;
  std::vector<size_t> shown_;  // the records listed, by their place in records_
  ui::TEdit* edit_ = nullptr;
  ui::TListBox* list_ = nullptr;
};

}  // namespace

int ChosenHit(const std::vector<SearchHit>& records, std::string_view typed) {
  int first = -1;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!SearchMatches(records[i], typed)) continue;
    if (!platform::base::Trim(typed).empty() && SameNumber(records[i].number, typed)) return static_cast<int>(i);
    if (first < 0) first = static_cast<int>(i);
  }
  return first;
}

std::string RunNameSearch(std::string_view caption, std::string_view start, const std::vector<SearchHit>& records) {
  DialogAnswer queued;
  if (TakeQueuedAnswer("search", queued)) {
    const int row = queued.ok ? ChosenHit(records, queued.text) : -1;
    return row >= 0 ? records[static_cast<size_t>(row)].number : std::string();
  }
  try {
    THostSearch dialog(caption, start, records);
    if (dialog.ShowModal() == ui::mrOk && dialog.Chosen() != nullptr) return dialog.Chosen()->number;
  } catch (const std::exception& e) {
    // A driver that cannot go on (a script that did not expect this dialog) cancels it.
    std::fprintf(stderr, "corvane host: dialog %s: %s\n", std::string(caption).c_str(), e.what());
  }
  return {};
}

}  // namespace platform::host
