#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winenv/command_line.h"
#include "platform/winenv/process.h"
#include "platform/winenv/process_host.h"
#include "platform/winenv/registry.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

// A stand-in outside program that uses the machine through the winenv command (its host path
// is the first argument) and writes what it read to out.txt in its working folder.
constexpr const char* kAgent =
    "#!/bin/sh\n"
    "W=\"$1\"\n"
    "\"$W\" reg set 'HKCU\\Software\\Halvern\\Cobwright\\20210203090500' Identity REG_SZ \"$2\" || exit 10\n"
    "\"$W\" reg set 'HKLM\\SOFTWARE\\Vendor' Local REG_DWORD 0x10 || exit 11\n"
    "\"$W\" reg set 'HKLM\\SOFTWARE\\Vendor' Blob REG_BINARY 00,ff,10 || exit 12\n"
    "\"$W\" reg get 'hkcu\\software\\halvern\\COBWRIGHT\\20210203090500' identity > out.txt || exit 13\n"
    "\"$W\" reg get 'HKLM\\SOFTWARE\\Vendor' >> out.txt || exit 14\n"
    "\"$W\" path 'c:\\work\\OUT.TXT' >> out.txt || exit 15\n"
    "\"$W\" reg get 'HKCU\\Software\\Nowhere' x 2>/dev/null; echo \"missing=$?\" >> out.txt\n"
    "\"$W\" reg set 'HKLM\\SOFTWARE\\Vendor' Bad REG_DWORD 12abc 2>/dev/null; echo \"bad=$?\" >> out.txt\n"
    "\"$W\" reg delete 'HKLM\\SOFTWARE\\Vendor' Blob || exit 16\n"
    "exit 0\n";

// Values an outside program writes through the winenv command are the system's values (and
// the reverse), with the texts converted between UTF-8 and the system's code page; failures
// answer the Windows code as the exit code.
TEST(WinenvCommandTest, OutsideProgramSharesTheRegistry) {
  testkit::TempMachine machine;
  machine.WriteFile("C:\\Tools\\agent.exe", kAgent);
  machine.WriteFile("C:\\Work\\keep.txt", "");
  RegKey vendor;
  ASSERT_EQ(vendor.Create(RegRoot::kLocalMachine, "SOFTWARE\\Vendor"), 0u);
  ASSERT_EQ(vendor.SetValue("Path", RegValue::ExpandString("%SystemRoot%;x")), 0u);

  const std::string identity = "Name=Caf\xE9 & Co; $(x) \"q\"";
  Process p;
  ASSERT_EQ(StartProcess("C:\\Tools\\agent.exe " +
                             QuoteArgument(RunningProgramFolder() + "/winenv") + " " +
                             QuoteArgument(identity),
                         "C:\\Work", p),
            0u);
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  uint32_t code = 0;
  ASSERT_EQ(p.GetExitCode(code), 0u);
  ASSERT_EQ(code, 0u) << machine.ReadFile("C:\\Work\\out.txt");

  RegKey key;
  ASSERT_EQ(key.Open(RegRoot::kCurrentUser, "Software\\Halvern\\Cobwright\\20210203090500"), 0u);
  RegValue value;
  ASSERT_EQ(key.QueryValue("Identity", value), 0u);
  EXPECT_EQ(value, RegValue::String(identity));
  ASSERT_EQ(vendor.QueryValue("Local", value), 0u);
  EXPECT_EQ(value, RegValue::DWord(16));
  EXPECT_EQ(vendor.QueryValue("Blob", value), 2u);

  EXPECT_EQ(machine.ReadFile("C:\\Work\\out.txt"),
            "Name=Caf\xC3\xA9 & Co; $(x) \"q\"\n"
            "Path\tREG_EXPAND_SZ\t%SystemRoot%;x\n"
            "Local\tREG_DWORD\t16\n"
            "Blob\tREG_BINARY\t00ff10\n" +
                machine.HostPath("C:\\Work\\out.txt") + "\n" +
                "missing=2\n"
                "bad=87\n");
}

}  // namespace
}  // namespace platform::winenv
