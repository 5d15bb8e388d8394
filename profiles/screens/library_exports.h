// File: profiles/screens/library_exports.h
// The library's own exports beside the screens': the version export GetWPToolsVersion, and the
// registration of every built Show* export in the dispatch the library's number controls call
// (profiles/core/show_dispatch.h). The one place that knows every screen group.
//
// Callers: the library's load (tellary_main.cpp); the main program (GetWPToolsVersion).
#pragma once

#include <cstdint>
#include <string_view>

namespace profiles {

// The version text of the word-processing component pack the library reports.
inline constexpr std::string_view kWPToolsVersion = "8.10.1";

// RegisterScreenExports: every built Show* export into the dispatch table.
void RegisterScreenExports();

}  // namespace profiles

extern "C" {
// GetWPToolsVersion: the version text into buffer, at most size - 1 characters and a
// terminating zero; nothing is written when buffer is null or size is not positive.
__attribute__((visibility("default"))) void GetWPToolsVersion(char* buffer, int32_t size);
}
