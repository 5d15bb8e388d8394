// File: platform/winenv/library.h
// Dynamic libraries by their Windows file name: "Kettrel.dll", "Telvo2.dll",
// "w3dbav78.dll", "odbccp32.dll" are our shared libraries "libKettrel.so", "libTelvo2.so",
// ... in the running program's own folder, else in the build's program folder named by
// CORVANE_BUILD_BIN. The host's library search (LD_LIBRARY_PATH, system folders) is never
// used. Any code may load libraries through here.
//
//   Library lib;
//   if (lib.Load("w3dbav78.dll") == 0) {
//     auto start = lib.Entry<int16_t(int32_t)>("PvStart");   // nullptr when missing
//   }
//
// Fault kinds (machine.ini [Faults]), for tests of what callers do when something is absent:
//   missinglib = Kettrel.dll              loading it answers 126
//   missingentry = w3dbav78.dll!PvStart   looking that entry up finds nothing (127)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::winenv {

inline constexpr std::string_view kFaultMissingLib = "missinglib";
inline constexpr std::string_view kFaultMissingEntry = "missingentry";

// SharedLibraryName: the file name of our library for a Windows library name: the folder
// part and the extension dropped, "lib" put before and ".so" after ("C:\x\Kettrel.dll" ->
// "libKettrel.so").
std::string SharedLibraryName(std::string_view windowsName);

// Library: one loaded library; unloaded when destroyed.
class Library {
public:
  Library() = default;
  ~Library() { Unload(); }
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Load: finds and loads the library (the file name compares without regard to case when
  // no exact match exists). Answers 0, 126 (not found, or named missing by the fault table)
  // or 193 (found but it cannot be loaded; the loader's message goes to stderr).
  [[nodiscard]] uint32_t Load(std::string_view windowsName);
  // Attach: the library as this process has it loaded already (linked against it by name), as
  // Windows' GetModuleHandle finds it; never loads it. Answers 0 or 126 (not loaded).
  [[nodiscard]] uint32_t Attach(std::string_view windowsName);
  void Unload();
  bool IsLoaded() const { return handle_ != nullptr; }
  // HostPath: the file that was loaded.
  const std::string& HostPath() const { return hostPath_; }

  // FindEntry: the address of an exported function or variable; answers 0, 127 (no such
  // entry, or named missing by the fault table) or 6 (nothing loaded).
  [[nodiscard]] uint32_t FindEntry(std::string_view name, void*& address) const;
  // Entry: the entry as a function pointer of type F, or nullptr.
  template <typename F>
  F* Entry(std::string_view name) const {
    void* address = nullptr;
    if (FindEntry(name, address) != 0) return nullptr;
    return reinterpret_cast<F*>(address);
  }

private:
  void* handle_ = nullptr;
  std::string windowsName_;
  std::string hostPath_;
};

}  // namespace platform::winenv
