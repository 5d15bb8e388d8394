// File: fuzz/fuzz_target.h
// What every fuzz target shares. A target defines LLVMFuzzerTestOneInput; built with clang's
// libFuzzer (-DCORVANE_FUZZ=ON) it is fuzzed, otherwise replay_main.cpp links it into a
// program that runs it over its corpus (fuzz/corpus/<target>/), so every reproducer is replayed
// by the test command.
//
// A target accepts the documented refusals (the system's exceptions) and fails on anything
// else: a crash, a sanitizer report, or a round trip that does not come back the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Split: the input cut at its first zero byte (two texts for targets that take two).
inline std::pair<std::string_view, std::string_view> Split(std::string_view input) {
  const size_t zero = input.find('\0');
  if (zero == std::string_view::npos) return {input, {}};
  return {input.substr(0, zero), input.substr(zero + 1)};
}

// Check: a property every accepted input must have; failing it aborts so the fuzzer keeps
// the input and the replay fails.
inline void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
  }
}

}  // namespace fuzz
