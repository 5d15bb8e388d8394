// File: platform/winenv/machine_test.cpp
#include "platform/winenv/machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <cerrno>

#include "platform/base/clock.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

// The machine folder is the one CORVANE_MACHINE names, with machine.ini in it.
TEST(MachineTest, FolderFromTheEnvironment) {
  testkit::TempMachine machine;
  EXPECT_EQ(MachineFolder(), machine.Folder());
  EXPECT_EQ(MachineFolderPath(), machine.Folder());
  EXPECT_EQ(MachineIniPath(), machine.Folder() + "/machine.ini");
  EXPECT_EQ(MachineSetting("machine", "COMPUTERNAME"), "TESTPC");
  EXPECT_EQ(MachineSetting("Machine", "Missing", "dflt"), "dflt");
}

// A folder CORVANE_MACHINE names that is not there (or is a file) is never made into a new,
// empty machine: the machine says what is wrong, and nothing appears on disk, not even when a
// path is used. A machine.ini that is not text is named as such.
TEST(MachineTest, MissingOrDamagedMachineIsAProblem) {
  testkit::TempMachine machine;
  EXPECT_EQ(MachineProblem(), "");
  const std::string missing = machine.Folder() + "/nowhere/machine";
  ASSERT_EQ(::setenv("CORVANE_MACHINE", missing.c_str(), 1), 0);
  EXPECT_EQ(MachineProblem(), "machine folder " + missing + " does not exist (CORVANE_MACHINE)");
  std::string host;
  EXPECT_NE(ResolvePath("C:\\x.txt", host), kErrorSuccess);
  struct stat st {};
  EXPECT_NE(::stat((machine.Folder() + "/nowhere").c_str(), &st), 0) << "nothing made";

  const std::string file = machine.Folder() + "/machine.ini";
  ASSERT_EQ(::setenv("CORVANE_MACHINE", file.c_str(), 1), 0);
  EXPECT_EQ(MachineProblem(), "machine folder " + file + " does not exist: it is a file (CORVANE_MACHINE)");

  ASSERT_EQ(::setenv("CORVANE_MACHINE", machine.Folder().c_str(), 1), 0);
  EXPECT_EQ(MachineProblem(), "");
  ASSERT_EQ(HostWriteFileAtomic(file, std::string("[Drives]\nC=c\n\0\x01\x02", 15)), kErrorSuccess);
  EXPECT_EQ(MachineProblem(), file + " is not a text file");
  ASSERT_EQ(HostWriteFileAtomic(file, "[Drives]\r\nC = c\t; tabs and CR LF are text\r\n"), kErrorSuccess);
  EXPECT_EQ(MachineProblem(), "");

  // A machine.ini that is there but cannot be read (here a folder of that name) is named, with
  // its code; nothing is made in the machine folder for it.
  ASSERT_EQ(::unlink(file.c_str()), 0);
  ASSERT_EQ(::mkdir(file.c_str(), 0777), 0);
  uint32_t code = 0;
  const std::string problem = MachineProblem(&code);
  EXPECT_EQ(problem.rfind(file + " cannot be read: ", 0), 0u) << problem;
  EXPECT_NE(code, kErrorSuccess);
  EXPECT_NE(code, kErrorFileNotFound);
  ASSERT_EQ(::rmdir(file.c_str()), 0);
  EXPECT_EQ(MachineProblem(), "");
}

// A program refuses an unusable machine in one line after its name, and goes on with a good one.
TEST(MachineTest, ProgramsRefuseAnUnusableMachine) {
  testkit::TempMachine machine;
  EXPECT_FALSE(RefuseUnusableMachine("Fennick"));
  const std::string missing = machine.Folder() + "/nowhere";
  ASSERT_EQ(::setenv("CORVANE_MACHINE", missing.c_str(), 1), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(RefuseUnusableMachine("Fennick"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Fennick: machine folder " + missing + " does not exist (CORVANE_MACHINE)\n");
  ASSERT_EQ(::setenv("CORVANE_MACHINE", machine.Folder().c_str(), 1), 0);
}

// A machine.ini with no [Drives] section still has C:, a folder inside the machine.
TEST(MachineTest, BareMachineHasDriveC) {
  testkit::TempMachine machine;
  ASSERT_EQ(HostWriteFileAtomic(machine.Folder() + "/machine.ini", "[Machine]\n"), kErrorSuccess);
  ReloadMachine();
  std::vector<Drive> drives = MachineDrives();
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].letter, 'C');
  EXPECT_EQ(drives[0].hostFolder, machine.Folder() + "/c");
  EXPECT_TRUE(DirectoryExists("C:\\"));
}

// A change of CORVANE_MACHINE or of machine.ini is seen without ReloadMachine (a shared
// library's own copy of the machine never hears that call).
TEST(MachineTest, FollowsTheVariableAndTheIniFile) {
  testkit::TempMachine machine;
  ASSERT_EQ(HostWriteFileAtomic(machine.Folder() + "/machine.ini", "[Drives]\nC=c\nK=kit\n"), kErrorSuccess);
  ASSERT_TRUE(FindDrive('K'));
  EXPECT_EQ(FindDrive('K')->hostFolder, machine.Folder() + "/kit");
  EXPECT_FALSE(FindDrive('D'));
  {
    testkit::TempMachine other;
    ::setenv("CORVANE_MACHINE", machine.Folder().c_str(), 1);  // back, with no reload
    EXPECT_EQ(MachineFolder(), machine.Folder());
    EXPECT_TRUE(FindDrive('K'));
    ::setenv("CORVANE_MACHINE", other.Folder().c_str(), 1);
    EXPECT_EQ(MachineFolder(), other.Folder());
    EXPECT_EQ(MachineFolderPath(), other.Folder());
    EXPECT_FALSE(FindDrive('K'));
  }
}

// Within a MachineSnapshot the thread keeps the machine it began with; after it, a change of
// machine.ini is seen again.
TEST(MachineTest, SnapshotHoldsTheMachineForOneOperation) {
  testkit::TempMachine machine;
  {
    MachineSnapshot snapshot;
    EXPECT_TRUE(FindDrive('D'));
    ASSERT_EQ(HostWriteFileAtomic(machine.Folder() + "/machine.ini", "[Drives]\nC=c\n"), kErrorSuccess);
    {
      MachineSnapshot inner;
      EXPECT_TRUE(FindDrive('D'));
    }
    EXPECT_TRUE(FindDrive('D')) << "an inner snapshot ends nothing";
  }
  EXPECT_FALSE(FindDrive('D'));
}

// Drive lines give folder, type, UNC name, label and free figure; bad letters are ignored.
TEST(MachineTest, DriveTable) {
  testkit::TempMachine machine;
  machine.SetDrive('e', "/srv/kit/, cdrom, label=KIT, free=123");
  machine.SetSetting("Drives", "5", "x");
  machine.SetSetting("Drives", "H:", "home, network, \\\\Srv\\Home\\");
  std::optional<Drive> e = FindDrive('E');
  ASSERT_TRUE(e);
  EXPECT_EQ(e->hostFolder, "/srv/kit");
  EXPECT_EQ(e->type, DriveType::kCdrom);
  EXPECT_EQ(e->label, "KIT");
  EXPECT_EQ(e->freeBytes, 123u);
  std::optional<Drive> h = FindDrive('h');
  ASSERT_TRUE(h);
  EXPECT_EQ(h->type, DriveType::kNetwork);
  EXPECT_EQ(h->unc, "\\\\Srv\\Home");
  EXPECT_EQ(h->hostFolder, machine.Folder() + "/home");
  EXPECT_EQ(MachineDrives().size(), 5u);  // C D E F H
}

// Faults match their kind and subject case-insensitively, paths also through the drive map.
TEST(MachineTest, FaultTable) {
  testkit::TempMachine machine;
  machine.AddFault("RegDeny", "HKEY_CURRENT_USER\\Software\\Halvern");
  machine.AddFault("missinglib", "Kettrel.dll");
  machine.AddFault("copyfail", "F:\\Kit\\a.cab", "4096");
  machine.AddFault("inuse", "C:\\Data\\ap.dat");
  EXPECT_EQ(MachineFault("regdeny", "hkey_current_user\\software\\HALVERN"), "");
  EXPECT_EQ(MachineFault("MISSINGLIB", "kettrel.DLL"), "");
  EXPECT_FALSE(MachineFault("missingentry", "kettrel.dll"));
  EXPECT_EQ(MachineFault("copyfail", "\\\\server\\share\\kit\\A.CAB"), "4096");
  EXPECT_EQ(MachineFault("copyfail", "f:\\kit\\..\\kit\\a.cab"), "4096");
  EXPECT_FALSE(MachineFault("copyfail", "F:\\Kit\\b.cab"));
  EXPECT_EQ(MachineFault("inuse", "C:/data//AP.DAT"), "");
  EXPECT_FALSE(MachineFault("inuse", "D:\\Data\\ap.dat"));
  machine.ClearFaults();
  EXPECT_FALSE(MachineFault("missinglib", "Kettrel.dll"));
}

// A path subject matches the file it names with or without its drive: a path from the root
// lies on the current folder's drive, on either side (the fault's subject or the path asked).
TEST(MachineTest, FaultSubjectsMatchWithOrWithoutADrive) {
  testkit::TempMachine machine;
  struct Case {
    const char* subject;  // as machine.ini gives it
    const char* asked;    // as a program names the file
    bool matches;
  };
  const Case cases[] = {
      {"C:\\ORLENNE\\DATA\\AP", "\\ORLENNE\\DATA\\AP", true},
      {"C:\\ORLENNE\\DATA\\AP", "/orlenne/data/ap", true},
      {"\\ORLENNE\\DATA\\AP", "C:\\Orlenne\\Data\\ap", true},
      {"\\ORLENNE\\DATA\\AP", "\\orlenne\\data\\AP", true},
      {"D:\\ORLENNE\\DATA\\AP", "\\ORLENNE\\DATA\\AP", false},  // the current drive is C:
      {"C:\\ORLENNE\\DATA\\AP", "\\ORLENNE\\DATA\\POL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.subject) + " / " + c.asked);
    machine.ClearFaults();
    machine.AddFault("recordfail", c.subject, "update:2");
    machine.AddFault("denywrite", c.subject);
    EXPECT_EQ(MachineFault("recordfail", c.asked).has_value(), c.matches);
    EXPECT_EQ(WriteDeniedByFault(c.asked), c.matches) << "denywrite and recordfail agree";
  }
  machine.ClearFaults();
}

// Error codes: one errno table, and the system's message texts.
TEST(WinErrorTest, CodesAndTexts) {
  struct Case {
    int err;
    uint32_t code;
  } cases[] = {{0, 0}, {ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5}, {EWOULDBLOCK, 32},
               {EEXIST, 80}, {ENOSPC, 112}, {ENOTEMPTY, 145}, {EXDEV, 17}, {EROFS, 19}};
  for (const Case& c : cases) EXPECT_EQ(ErrnoToWinError(c.err), c.code) << c.err;
  EXPECT_EQ(Win32ErrorText(2), "The system cannot find the file specified.");
  EXPECT_EQ(Win32ErrorText(32),
            "The process cannot access the file because it is being used by another process.");
  EXPECT_EQ(Win32ErrorText(183), "Cannot create a file when that file already exists.");
  EXPECT_EQ(Win32ErrorText(99999), "Unknown error 99999.");
}

// Facts come from machine.ini first, then Windows defaults (or the host).
TEST(MachineFactsTest, SettingsAndDefaults) {
  testkit::TempMachine machine;
  EXPECT_EQ(ComputerName(), "TESTPC");
  EXPECT_EQ(UserName(), "tester");
  EXPECT_EQ(WindowsFolder(), "C:\\WINDOWS");
  EXPECT_EQ(SystemFolder(), "C:\\WINDOWS\\system32");
  EXPECT_EQ(TempFolder(), "C:\\TEMP");
  EXPECT_TRUE(DirectoryExists("C:\\TEMP"));
  OsVersion v = GetOsVersion();
  EXPECT_EQ(v.platformId, 2u);
  EXPECT_EQ(v.major, 10u);
  EXPECT_EQ(v.build, 19045u);

  machine.SetSetting("Machine", "WindowsFolder", "D:\\WINNT\\");
  machine.SetSetting("Machine", "OSKind", "9x");
  machine.SetSetting("Machine", "OSVersion", "4.10.2222");
  machine.SetSetting("Machine", "OSServicePack", "A");
  machine.SetSetting("Machine", "MemoryTotal", "1073741824");
  machine.SetSetting("Machine", "MemoryAvailable", "268435456");
  machine.SetSetting("Machine", "Processor", "Test CPU 3.00GHz");
  machine.SetSetting("Machine", "UpTimeMs", "5000");
  EXPECT_EQ(WindowsFolder(), "D:\\WINNT");
  v = GetOsVersion();
  EXPECT_EQ(v.platformId, 1u);
  EXPECT_EQ(v.major, 4u);
  EXPECT_EQ(v.minor, 10u);
  EXPECT_EQ(v.build, 2222u);
  EXPECT_EQ(v.servicePack, "A");
  MemoryState m = GetMemoryState();
  EXPECT_EQ(m.totalPhys, 1073741824u);
  EXPECT_EQ(m.availPhys, 268435456u);
  EXPECT_EQ(m.memoryLoad, 75u);
  EXPECT_EQ(ProcessorName(), "Test CPU 3.00GHz");
  EXPECT_EQ(UpTimeMs(), 5000u);
  machine.DeleteSetting("Machine", "UpTimeMs");
  platform::base::SimulatedClock clock(46000.0, 777000);
  platform::base::ScopedClock use(clock);
  EXPECT_EQ(UpTimeMs(), 777000u);
}

// Environment variables: the machine's own, then Windows ones from the facts; %NAME% expands.
TEST(MachineFactsTest, EnvironmentVariables) {
  testkit::TempMachine machine;
  machine.SetSetting("Environment", "ProductDir", "C:\\Orl");
  EXPECT_EQ(GetEnvVar("PRODUCTDIR"), "C:\\Orl");
  EXPECT_EQ(GetEnvVar("computername"), "TESTPC");
  EXPECT_EQ(GetEnvVar("windir"), "C:\\WINDOWS");
  EXPECT_EQ(GetEnvVar("PATH"), "C:\\WINDOWS\\system32;C:\\WINDOWS");
  ::setenv("CORVANE_TEST_ONLY_VAR", "host value", 1);
  EXPECT_EQ(GetEnvVar("CORVANE_TEST_ONLY_VAR"), "host value");
  ::unsetenv("CORVANE_TEST_ONLY_VAR");
  EXPECT_FALSE(GetEnvVar("CORVANE_TEST_ONLY_VAR"));
  EXPECT_EQ(ExpandEnvironmentStrings("%ProductDir%\\x;%NOPE%;100%;%TEMP%"), "C:\\Orl\\x;%NOPE%;100%;C:\\TEMP");
}

// Special folders 2, 16, 23, 25 have Windows defaults (made on the drive) or the machine's own.
TEST(MachineFactsTest, SpecialFolders) {
  testkit::TempMachine machine;
  EXPECT_EQ(SpecialFolderPath(kCsidlPrograms),
            "C:\\Users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs");
  EXPECT_EQ(SpecialFolderPath(kCsidlDesktopDirectory), "C:\\Users\\tester\\Desktop");
  EXPECT_EQ(SpecialFolderPath(kCsidlCommonPrograms), "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
  EXPECT_EQ(SpecialFolderPath(kCsidlCommonDesktopDirectory), "C:\\Users\\Public\\Desktop");
  EXPECT_TRUE(DirectoryExists("C:\\Users\\Public\\Desktop"));
  EXPECT_EQ(SpecialFolderPath(9999), "");
  machine.SetSetting("SpecialFolders", "2", "D:\\Menu\\Programs\\");
  EXPECT_EQ(SpecialFolderPath(2), "D:\\Menu\\Programs");
  EXPECT_TRUE(DirectoryExists("D:\\Menu\\Programs"));
}

// The local address is the first interface up and not loopback, else the last non-loopback.
TEST(MachineFactsTest, LocalIPv4) {
  struct Case {
    std::vector<InterfaceAddress> interfaces;
    std::string expected;
  } cases[] = {
      {{{"127.0.0.1", true, true}}, ""},
      {{{"10.0.0.5", false, false}, {"192.168.1.20", true, false}}, "192.168.1.20"},
      {{{"10.0.0.5", false, false}, {"10.0.0.6", false, false}, {"127.0.0.1", true, true}}, "10.0.0.6"},
      {{{"192.168.1.20", true, false}, {"10.0.0.5", true, false}}, "192.168.1.20"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseLocalIPv4(c.interfaces), c.expected);
  testkit::TempMachine machine;
  machine.SetSetting("Machine", "IPv4", "192.168.7.7");
  EXPECT_EQ(LocalIPv4Address(), "192.168.7.7");
}

}  // namespace
}  // namespace platform::winenv
