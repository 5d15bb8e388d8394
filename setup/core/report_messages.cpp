// File: setup/core/report_messages.cpp
#include "setup/core/report_messages.h"

#include "platform/base/clock.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_log.h"

namespace setup {

void AddCallbackMessage(int kind, std::string_view text) {
  // Kinds outside 0 to 3 are rejected. If CheckOrFatal returns, the return keeps the lists
  // untouched.
  if (kind < kReportNote || kind > kReportExtra) {
    CheckOrFatal(false, "Bad value in AddCallbackMessage");
    return;
  }
  ReportMessages& report = TheRunLog().report;
  // The first message of any kind creates the lists and stamps startTime once.
  if (!report.created) {
    report.created = true;
    report.startTime = platform::base::GetClock().Now();
  }
  switch (kind) {
    case kReportNote:
      // Each note goes to the front, so after note A, line L and note B the list reads B, A, L.
      report.first.insert(report.first.begin(), kReportNoteMark + std::string(text));
      break;
    case kReportLine:
      report.first.emplace_back(text);
      break;
    case kReportLog:
      report.second.emplace_back(text);
      break;
    // Only kind 3 reaches here after the range check.
    default:
      report.third.emplace_back(text);
      break;
  }
}

void AddCallbackMessageFmt(int kind, std::string_view format, std::initializer_list<FormatArg> args) {
  AddCallbackMessage(kind, FormatText(format, args));
}

}  // namespace setup
