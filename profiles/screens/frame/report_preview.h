// File: profiles/screens/frame/report_preview.h
// TReportPreview: the modal preview of a printed list. It shows the laid-out pages as text
// (a person reads what would be printed) and prints them as a PDF into the print folder it
// is given, under a name never taken before (platform/report), so the list can be opened.
//
//   TReportPreview preview(this, doc, PrintListFolder(), "User Codes");
//   preview.ShowModal();          // Print saves "<folder>\User Codes.pdf", Close ends
//
// Callers: the printed lists of the profile screens, on the user-interface thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/report/document.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace profiles {

inline constexpr std::string_view kPreviewCaption = "Print Preview";

// PrintListFolder: where the library's printed lists land: the "print" folder beside the
// agency data folder of the host's index ("riskdb" <root>\DATA gives <root>\print), the
// folder the host's own printing uses.
std::string PrintListFolder();

class TReportPreview final : public platform::ui::TForm {
public:
  TReportPreview(platform::ui::TComponent* owner, platform::report::Document doc, std::string folder,
                 std::string baseName);
  ~TReportPreview() override;
  std::string ClassName() const override { return "TReportPreview"; }

  platform::ui::TLabel* lblPages;  // "Page 1 of N"
  platform::ui::TMemo* memPage;    // the texts of the pages, top to bottom
  platform::ui::TButton* btnPrint;
  platform::ui::TButton* btnClose;
  platform::ui::TStatusBar* StatusBar1;

  // Print: the PDF saved; its Windows path, or "" when saving failed (shown and logged).
  std::string Print();
  const std::string& SavedPath() const { return savedPath_; }

private:
  platform::report::Document doc_;
  std::string folder_;
  std::string baseName_;
  std::string savedPath_;
};

}  // namespace profiles
