// File: setup/wizard/setup_report.h
// The setup report: when a started run ends, a "VeskLink" request naming the machine, the
// builds after the run, the agency (looked up by the file utility cobwright.exe, which
// writes it under a registry key of the run) and the run's report messages is written to a
// private file and handed to Telvo2's TelvoXML, which posts it. The request builders are
// usable on their own (a writer handle per request).
//
//   int32_t h = BeginVeskLinkRequest("HV", kVeskLinkCompact);
//   AddVeskLinkBody(h, diary);                 // a tag list with "Noun" "Diary", "Verb" "Add"
//   EndVeskLinkRequest(h, "C:\\orlenne\\orltmp\\T...\\S....x");
//
// Who may call it: the program, after its message loop (SendSetupReport), and RunCobwright
// (GetMainAgency); setup thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/tagged_values.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"

namespace setup {

inline constexpr int32_t kVeskLinkCompact = 1;
// The value cobwright writes under the key when it found no agency.
inline constexpr std::string_view kMainAgencyFail = "Fail";
inline constexpr size_t kIdentityBufferSize = 16384;

// SendSetupReport: builds and posts the report of the messages of the log service in force
// (nothing under -nocallback or without messages), its own closing lines among them; the
// messages are taken. Never raises: every failure ends it with "SCM Exception: " + the message.
void SendSetupReport(const RunOptions& options, const RunPaths& paths);
// GetMainAgency: runs cobwright.exe "/fma=<key>" once per run, the key kept in the report
// messages' mainAgencyKey (skipped, with a log line, when the root is empty or the program missing),
// and reads the identity back at once (mainAgencyIdentity), deleting the key. Keys of the same
// form that earlier runs left (a run killed while the utility ran) are deleted first.
void GetMainAgency(const RunOptions& options, const RunPaths& paths);
// FetchMainAgency: reads the agency identity from HKCU\key into list (true), then deletes
// the key; false when the key is missing, or its value "Identity" empty, "Fail" or too long.
bool FetchMainAgency(const std::string& key, common::TTagGenericList& list);

// BeginVeskLinkRequest: a request naming the builds found under the product root (paths.orlenne).
int32_t BeginVeskLinkRequest(const RunPaths& paths, std::string_view agency, int32_t flags);
// AddVeskLinkBody: one body named by the list's "Noun" and "Verb" (Customer/Find, Diary/Add,
// Form/MakePDF); any other pair raises platform::base::Exception.
void AddVeskLinkBody(int32_t handle, const common::TTagGenericList& body);
void AddVeskLinkComment(int32_t handle, std::string_view text);
void EndVeskLinkRequest(int32_t handle, const std::string& fileName);
// TelvoCallback: TelvoXML's progress texts, logged behind "TVC: ".
extern "C" void TelvoCallback(const char* text);

// The GUID source of the request (tests fix it); empty restores the random one.
void SetReportGuidSource(std::function<std::string()> source);

}  // namespace setup
