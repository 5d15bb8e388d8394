#include "utilities/fennick/fennick_form.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/base/cleanup.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"

namespace fennick {

namespace ui = platform::ui;
using platform::base::FormatCount;
using platform::base::Trim;
using platform::pvdb::TPvTable;
using platform::pvdb::Value;

namespace {

template <class T>
T* Place(ui::TForm& form, const char* name, int left, int top, int width) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(&form);
  control->Left = left;
  control->Top = top;
  control->Width = width;
  return control;
}

void AddLabel(ui::TForm& form, const char* name, const char* caption, ui::TWinControl* focus, int top) {
  auto* label = Place<ui::TLabel>(form, name, 16, top + 4, 80);
  label->SetCaption(caption);
  label->FocusControl = focus;
}

// SameDatabase: both names reach one database file (a name and its folder's path are one).
bool SameDatabase(const std::string& source, const std::string& dest) {
  const std::filesystem::path a = platform::pvdb::DatabaseHostFile(source);
  const std::filesystem::path b = platform::pvdb::DatabaseHostFile(dest);
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// RowValues: the current row's values in the source's field order, but for the overridden
// fields (those the copy gives values of its own), as one text; a field the table lacks
// reads as absent (no row of such a table equals a source row).
std::string RowValues(TPvTable& table, TPvTable& source, const std::vector<std::string>& overridden) {
  std::string text;
  for (int i = 0; i < source.FieldCount(); ++i) {
    const std::string name = Trim(source.Fields(i).FieldName());
    if (std::find(overridden.begin(), overridden.end(), name) != overridden.end()) continue;
    const platform::pvdb::TPvField* field = table.FindField(name);
    if (field == nullptr) return "absent " + name;
    const std::string value = field->AsString();
    text += std::to_string(value.size()) + ':' + value;
  }
  return text;
}

}  // namespace

std::string UnfilledColumns(TPvTable& source, TPvTable& dest, const std::vector<std::string>& overridden) {
  std::vector<std::string> lacking;
  for (int i = 0; i < source.FieldCount(); ++i) {
    const std::string name = Trim(source.Fields(i).FieldName());
    if (dest.FindField(name) == nullptr) lacking.push_back(name);
  }
  std::vector<std::string> unfilled;
  for (int i = 0; i < dest.FieldCount(); ++i) {
    const platform::pvdb::TPvField& field = dest.Fields(i);
    const std::string name = Trim(field.FieldName());
    if (field.Required() && source.FindField(name) == nullptr &&
        std::find(overridden.begin(), overridden.end(), name) == overridden.end()) {
      unfilled.push_back(name);
    }
  }
  auto list = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
  };
  std::string why;
  if (!lacking.empty()) why = "no column " + list(lacking);
  if (!unfilled.empty()) why += (why.empty() ? "" : "; ") + ("no value for its required " + list(unfilled));
  return why;
}

bool CopySelectedRow(TPvTable& source, TPvTable& dest, const std::vector<std::string>& names,
                     const std::vector<Value>& values, bool* stop) {
  const size_t overrides = std::min(names.size(), values.size());
  try {
    dest.Insert();
    size_t cursor = 0;
    for (int i = 0; i < source.FieldCount(); ++i) {
      platform::pvdb::TPvField& field = source.Fields(i);
      if (cursor < overrides && Trim(names[cursor]) == Trim(field.FieldName())) {
        dest.FieldByName(field.FieldName()).SetValue(values[cursor]);
        ++cursor;
      } else {
        dest.FieldByName(field.FieldName()).SetValue(field.AsValue());
      }
    }
    dest.Post();
    return true;
  } catch (const std::exception& e) {
    if (dest.State() == platform::pvdb::DataSetState::kInsert) dest.Cancel();
    const std::string text = std::string("CopySelectedRow.Error: ") + e.what();
    if (stop == nullptr) {
      ui::ShowMessage(text);
    } else {
      *stop = ui::MessageDlg(text + "\n\nOK goes on with the next row; Cancel stops the copy.", ui::mtError,
                             ui::mbOKCancel, ui::mrCancel) != ui::mrOk;
    }
    return false;
  }
}

TForm1::TForm1(ui::TComponent* owner) : TForm(owner) {
  SetName("Form1");
  SetCaption("Form1");
  Width = 320;
  Height = 170;

  Edit1 = Place<ui::TEdit>(*this, "Edit1", 100, 16, 180);
  Edit1->SetText("RizUzava");
  AddLabel(*this, "Label1", "Source", Edit1, 16);
  Edit2 = Place<ui::TEdit>(*this, "Edit2", 100, 44, 180);
  Edit2->SetText("RizUzava2");
  AddLabel(*this, "Label2", "Destination", Edit2, 44);

  Button1 = Place<ui::TButton>(*this, "Button1", 100, 80, 75);
  Button1->SetCaption("&Ok");
  Button1->OnClick = [this](ui::TComponent* sender) { Button1Click(sender); };
  Button2 = Place<ui::TButton>(*this, "Button2", 190, 80, 75);
  Button2->SetCaption("&Cancel");
  Button2->Cancel = true;
  Button2->OnClick = [this](ui::TComponent* sender) { Button2Click(sender); };

  StatusBar1 = Place<ui::TStatusBar>(*this, "StatusBar1", 0, 120, 320);
  StatusBar1->Panels = {""};

  SetActiveControl(Edit1);
}

TForm1::~TForm1() {
  pvtSrc.Close();
  pvtDest.Close();
  DestroyComponents();
}

std::string TForm1::StatusText() const { return StatusBar1->Panels.empty() ? "" : StatusBar1->Panels.front(); }

void TForm1::ShowStatus(const std::string& text) {
  if (StatusBar1->Panels.empty()) StatusBar1->Panels.emplace_back();
  StatusBar1->Panels.front() = text;
}

void TForm1::SetStatus(const std::string& text) {
  ShowStatus(text);
  ui::ProcessMessages();
}


void TForm1::Button1Click(ui::TComponent*) {
  // The status line lets messages run, so Ok can come again before the run ends.
  if (running_) return;
  running_ = true;
  platform::base::Cleanup done([this] { running_ = false; });
  CopyRun();
}

void TForm1::Button2Click(ui::TComponent*) {
  // During a copy Cancel stops it at the next row; otherwise it closes the form.
  if (running_) {
    busy_.AskStop();
    return;
  }
  Close();
}

void TForm1::CopyRun() {
  const std::vector<std::string> names = {"AutoID"};
  const std::vector<Value> values = {Value(0)};
  const std::string destName = Trim(Edit2->Text());
  bool succeeded = false;
  platform::base::Cleanup markFailure([&] { failed_ = failed_ || !succeeded; });
  try {
    pvtSrc.Close();
    pvtDest.Close();
    pvtSrc.SetDatabaseName(Edit1->Text());
    pvtSrc.SetTableName("Insured");
    pvtDest.SetDatabaseName(Edit2->Text());
    pvtDest.SetTableName("Insured");
    if (SameDatabase(Edit1->Text(), Edit2->Text())) {
      ui::MessageDlg(kSameDatabaseText, ui::mtError, ui::mbOK, ui::mrOk);
      return;
    }
    pvtSrc.Open();
    pvtDest.Open();
  } catch (const std::exception& e) {
    pvtSrc.Close();
    pvtDest.Close();
    ui::MessageDlg(e.what(), ui::mtError, ui::mbOK, ui::mrOk);
    return;
  }
  platform::base::Cleanup closeTables([this] {
    pvtSrc.Close();
    pvtDest.Close();
  });
  // A destination that cannot take the rows would fail every one of them: refused at once.
  if (const std::string why = UnfilledColumns(pvtSrc, pvtDest, names); !why.empty()) {
    const std::string text = "Nothing copied: the Insured table of " + destName + " has " + why + ".";
    SetStatus(text);
    ui::MessageDlg(text, ui::mtError, ui::mbOK, ui::mrOk);
    return;
  }
  int64_t copied = 0;
  int64_t rowsFailed = 0;
  int64_t skipped = 0;
  int64_t handled = 0;
  auto counts = [&] {
    std::string text = FormatCount(copied) + " rows copied";
    if (rowsFailed > 0) text += ", " + FormatCount(rowsFailed) + " failed";
    return text;
  };
  auto skippedText = [&] {
    return skipped == 0 ? std::string() : "; " + FormatCount(skipped) + " already copied to " + destName + ", skipped";
  };
  try {
    // The rows the destination already holds (its own numbers aside): a row copied by an
    // earlier run is not copied again, each one held standing for one source row.
    std::map<std::string, int64_t> held;
    for (pvtDest.First(); !pvtDest.Eof(); pvtDest.Next()) ++held[RowValues(pvtDest, pvtSrc, names)];
    busy_.Start();
    bool stop = false;
    for (pvtSrc.First(); !pvtSrc.Eof() && !stop; pvtSrc.Next()) {
      auto it = held.find(RowValues(pvtSrc, pvtSrc, names));
      if (it != held.end() && it->second > 0) {
        --it->second;
        ++skipped;
      } else if (CopySelectedRow(pvtSrc, pvtDest, names, values, &stop)) {
        ++copied;
      } else {
        ++rowsFailed;
      }
      ShowStatus("Processing #" + std::to_string(++handled));
      // Between rows: what the person did meanwhile (Cancel, the window closed) is read here.
      if (busy_.Row()) stop = true;
    }
    if (stop) {
      const int64_t notTried = pvtSrc.RecordCount() - handled;
      SetStatus("Stopped: " + counts() + ", " + FormatCount(notTried) + " not tried" + skippedText());
      return;
    }
    succeeded = rowsFailed == 0;
    SetStatus((succeeded ? "Done: " : "Done with errors: ") + counts() + skippedText());
  } catch (const std::exception& e) {
    // The source could not be read on: the rows posted so far stay, and the run says why it
    // ended and how far it got.
    const std::string text = "Stopped by an error: " + counts() + skippedText();
    SetStatus(text);
    ui::MessageDlg(text + "\n" + e.what(), ui::mtError, ui::mbOK, ui::mrOk);
  }
}

}  // namespace fennick
