// File: testkit/two_agency_test.h
// TwoAgencyTest: a GoogleTest fixture (header only, for test programs) on the two sample
// agencies: the test program's one machine (the record manager and the host's libraries read
// the machine once per process), a fresh product root per test (CORVANE_HOST_ROOT), the
// sample of sample_agency.h copied to it (seeded once per test program), and agency "01" current in the host. A test adds
// what it needs with its own AgencyData and Build.
//
//   class BankScreen : public testkit::TwoAgencyTest {};
//   TEST_F(BankScreen, SavesNewBank) {
//     platform::host::agency::AgencyData more;
//     more.Profile(platform::host::agency::kBank, "01", "009", "Record Only").ApOnly();
//     ASSERT_EQ(more.Build(), "");
//     ... load libTellary.so, call ShowBankProfile, check the Bank table and "ap" ...
//   }
#pragma once

#include <gtest/gtest.h>

#include "platform/host/agency/sample_agency.h"
#include "testkit/sample/sample_copy.h"
#include "platform/host/host_context.h"
#include "platform/host/host_test_machine.h"

namespace testkit {

class TwoAgencyTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(CopySampleData(), "");
    platform::host::SetContext(platform::host::kCurrentAgency, "01");
    platform::host::SetContext(platform::host::kChainAgy, "01");
  }
  // Machine: the test program's machine (faults, files, settings).
  testkit::TempMachine& Machine() { return platform::host::testing::SharedMachine(); }
  // Root: the product root of this test ("C:\HT7").
  const std::string& Root() const { return root_.Root(); }

private:
  platform::host::testing::ScopedHostRoot root_{platform::host::testing::TestRootName()};
};

}  // namespace testkit
