// File: platform/kettrel/kettrel_test_library.h
// Tests only: libKettrel.so loaded with dlopen from $CORVANE_BUILD_BIN, as the system's
// programs load it, on one temporary machine shared by the whole test program (the library
// reads the machine once, so it must exist before the first call and outlive the last).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/kettrel/kettrel_api.h"
#include "testkit/temp_machine.h"

namespace platform::kettrel::testing {

struct KettrelLibrary {
  void* module = nullptr;
  decltype(&::KettrelOapi) KettrelOapi = nullptr;
  decltype(&::BFSetKettrelSourceFile) BFSetKettrelSourceFile = nullptr;
  decltype(&::btrOpen) btrOpen = nullptr;
  decltype(&::btrGetEqual) btrGetEqual = nullptr;
  decltype(&::btrGetGreater) btrGetGreater = nullptr;
  decltype(&::btrGetGreaterOrEqual) btrGetGreaterOrEqual = nullptr;
  decltype(&::btrGetLess) btrGetLess = nullptr;
  decltype(&::btrGetFirst) btrGetFirst = nullptr;
  decltype(&::btrGetNext) btrGetNext = nullptr;
  decltype(&::btrInsert) btrInsert = nullptr;
  decltype(&::btrUpdate) btrUpdate = nullptr;
  decltype(&::btrDelete) btrDelete = nullptr;
  decltype(&::btrVersion) btrVersion = nullptr;
  decltype(&::btrClose) btrClose = nullptr;
  decltype(&::btrDestroy) btrDestroy = nullptr;
  decltype(&::btrCreateFile) btrCreateFile = nullptr;
  decltype(&::btrBeginTransaction) btrBeginTransaction = nullptr;
  decltype(&::btrTryTransaction) btrTryTransaction = nullptr;
  decltype(&::btrEndTransaction) btrEndTransaction = nullptr;
  decltype(&::btrAbortTransaction) btrAbortTransaction = nullptr;
  std::string error;  // why loading failed
};

// SharedMachine: the machine every test of the program works on.
inline testkit::TempMachine& SharedMachine() {
  static testkit::TempMachine machine;
  return machine;
}

template <typename F>
bool Bind(KettrelLibrary& lib, F& target, const char* name) {
  target = reinterpret_cast<F>(dlsym(lib.module, name));
  if (target == nullptr) lib.error += std::string("missing export ") + name + "; ";
  return target != nullptr;
}

// Library: the loaded library (loaded on first use, kept to the end of the program).
inline const KettrelLibrary& Library() {
  static KettrelLibrary lib = [] {
    KettrelLibrary loaded;
    SharedMachine();
    const char* bin = std::getenv("CORVANE_BUILD_BIN");
    if (bin == nullptr) {
      loaded.error = "CORVANE_BUILD_BIN is not set (run the tests through ctest)";
      return loaded;
    }
    const std::string path = std::string(bin) + "/libKettrel.so";
    loaded.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded.module == nullptr) {
      loaded.error = dlerror();
      return loaded;
    }
    bool ok = Bind(loaded, loaded.KettrelOapi, "KettrelOapi");
    ok &= Bind(loaded, loaded.BFSetKettrelSourceFile, "BFSetKettrelSourceFile");
    ok &= Bind(loaded, loaded.btrOpen, "btrOpen");
    ok &= Bind(loaded, loaded.btrGetEqual, "btrGetEqual");
    ok &= Bind(loaded, loaded.btrGetGreater, "btrGetGreater");
    ok &= Bind(loaded, loaded.btrGetGreaterOrEqual, "btrGetGreaterOrEqual");
    ok &= Bind(loaded, loaded.btrGetLess, "btrGetLess");
    ok &= Bind(loaded, loaded.btrGetFirst, "btrGetFirst");
    ok &= Bind(loaded, loaded.btrGetNext, "btrGetNext");
    ok &= Bind(loaded, loaded.btrInsert, "btrInsert");
    ok &= Bind(loaded, loaded.btrUpdate, "btrUpdate");
    ok &= Bind(loaded, loaded.btrDelete, "btrDelete");
    ok &= Bind(loaded, loaded.btrVersion, "btrVersion");
    ok &= Bind(loaded, loaded.btrClose, "btrClose");
    ok &= Bind(loaded, loaded.btrDestroy, "btrDestroy");
    ok &= Bind(loaded, loaded.btrCreateFile, "btrCreateFile");
    ok &= Bind(loaded, loaded.btrBeginTransaction, "btrBeginTransaction");
    ok &= Bind(loaded, loaded.btrTryTransaction, "btrTryTransaction");
    ok &= Bind(loaded, loaded.btrEndTransaction, "btrEndTransaction");
    ok &= Bind(loaded, loaded.btrAbortTransaction, "btrAbortTransaction");
    if (!ok) loaded.module = nullptr;
    return loaded;
  }();
  return lib;
}

// LibraryTest: a fixture whose tests start with the library loaded, and a fresh record file
// name per test ("C:\<test name>" + suffix).
class LibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(Library().module, nullptr) << Library().error;
  }
  const KettrelLibrary& K() const { return Library(); }

  static std::string FileName(const std::string& suffix = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("C:\\") + info->test_suite_name() + "_" + info->name() + suffix;
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    return name;
  }

  // Create: a new record file (fails the test unless created).
  std::string Create(int32_t recordLength, const char* keySpec, const std::string& suffix = "") const {
    const std::string path = FileName(suffix);
    EXPECT_EQ(K().btrCreateFile(path.c_str(), recordLength, keySpec), 0) << path;
    return path;
  }

  // Open: a new handle open on path (0 when the open failed, which fails the test).
  int32_t Open(const std::string& path, uint16_t option2 = 1) const {
    const int32_t h = K().KettrelOapi();
    const int16_t status = K().btrOpen(h, "", path.c_str(), 1, option2, 0);
    EXPECT_EQ(status, 0) << path;
    return status == 0 ? h : 0;
  }

  void CloseAndDestroy(int32_t h) const {
    K().btrClose(h);
    K().btrDestroy(h);
  }
};

}  // namespace platform::kettrel::testing
