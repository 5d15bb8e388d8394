// File: profiles/screens/frame/report_preview.cpp
#include "profiles/screens/frame/report_preview.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "platform/report/pdf_writer.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"

namespace profiles {

namespace ui = platform::ui;

// Trailing backslashes are trimmed, the last folder dropped and "\print" added: "X\DATA\" gives
// root "X", then "X\print". A path with no backslash is used whole as root.
std::string PrintListFolder() {
  std::string data = host_calls::GetOrlfilePath("riskdb");
  while (!data.empty() && data.back() == '\\') data.pop_back();
  const size_t slash = data.rfind('\\');
  const std::string root = slash == std::string::npos ? data : data.substr(0, slash);
  return root + "\\print";
}

namespace {

// PageLines: the texts of a page in reading order, those on one line joined by blanks.
std::vector<std::string> PageLines(const platform::report::Page& page) {
  std::vector<const platform::report::PlacedText*> texts;
  for (const auto& t : page.texts) texts.push_back(&t);
  // Sorting by y, then x, gives reading order. A stable sort keeps texts at the same spot in their
  // first order.
  std::stable_sort(texts.begin(), texts.end(), [](auto* a, auto* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
  std::vector<std::string> lines;
  double lastY = -1;
  for (const auto* t : texts) {
    // Texts join one line only when their y is exactly equal: y 10, 10, 12 gives two lines, the
    // first pair joined by a blank. A y of 10.0001 starts a new line.
    if (lines.empty() || t->y != lastY) {
      lines.push_back(t->text);
    } else {
      lines.back() += " " + t->text;
    }
    lastY = t->y;
  }
  return lines;
}

}  // namespace

TReportPreview::TReportPreview(ui::TComponent* owner, platform::report::Document doc, std::string folder,
                               std::string baseName)
    : ui::TForm(owner), doc_(std::move(doc)), folder_(std::move(folder)), baseName_(std::move(baseName)) {
  SetName("ReportPreview");
  SetCaption(kPreviewCaption);
  WindowState = ui::TWindowState::wsMaximized;
  UnattendedResult = ui::mrCancel;
  lblPages = new ui::TLabel(this);
  lblPages->SetName("lblPages");
  lblPages->SetParent(this);
  // An empty document still reads "Page 1 of 1", never "of 0".
  lblPages->SetCaption("Page 1 of " + std::to_string(std::max<size_t>(doc_.pages.size(), 1)));
  memPage = new ui::TMemo(this);
  memPage->SetName("memPage");
  memPage->SetParent(this);
  memPage->SetReadOnly(true);
  std::vector<std::string> lines;
  // Every page's lines go into the one memo, with nothing between pages.
  for (const auto& page : doc_.pages) {
    for (auto& line : PageLines(page)) lines.push_back(std::move(line));
  }
  memPage->SetLines(lines);
  btnPrint = new ui::TButton(this);
  btnPrint->SetName("btnPrint");
  btnPrint->SetParent(this);
  btnPrint->SetCaption("&Print");
  // The path Print returns is dropped here; the person sees only the status bar or the error box.
  btnPrint->OnClick = [this](ui::TComponent*) { (void)Print(); };
  btnClose = new ui::TButton(this);
  btnClose->SetName("btnClose");
  btnClose->SetParent(this);
  btnClose->SetCaption("&Close");
  btnClose->ModalResult = ui::mrCancel;
  btnClose->Cancel = true;
  StatusBar1 = new ui::TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SimplePanel = true;
}

TReportPreview::~TReportPreview() { DestroyComponents(); }

std::string TReportPreview::Print() {
  std::string path;
  std::string failure;
  try {
    // A nonzero result is an error code put into the message, and an exception is caught apart
    // from it. Both give the same log entry, error box and empty return.
    if (const uint32_t e = platform::report::PrintToFolder(doc_, folder_, baseName_, path)) {
      failure = "Cannot save the report in " + folder_ + " (error " + std::to_string(e) + ")";
    }
  } catch (const std::exception& e) {
    failure = "Cannot print the report: " + std::string(e.what());
  }
  if (!failure.empty()) {
    host_calls::LogError(failure, kExportErrorCode);
    ui::MessageDlg(failure, ui::mtError, ui::mbOK, ui::mrOk);
    return {};
  }
  // savedPath_ changes only on success, so SavedPath keeps the last print that worked.
  savedPath_ = path;
  StatusBar1->SimpleText = "Saved " + path;
  return path;
}

}  // namespace profiles
