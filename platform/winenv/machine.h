// File: platform/winenv/machine.h
// The Windows machine in a folder: where it lives, its machine.ini, its drive table and its
// fault table. Every winenv module reads the machine through here; tests make a temporary
// machine (testkit::TempMachine). The machine is read again whenever CORVANE_MACHINE names
// another folder or machine.ini has changed, also in a shared library's own copy of winenv.
//
// The machine folder is $CORVANE_MACHINE, else $XDG_DATA_HOME/corvane/machine, else
// ~/.local/share/corvane/machine. The default folder is created when missing; a folder that
// CORVANE_MACHINE names must exist (a mistyped name never becomes a new, empty machine:
// MachineProblem says so, and nothing is made there). It holds machine.ini, a text file:
//
//   [Machine]                     ; facts (machine_facts.h); a missing key falls back to the
//                                   host's own fact, else the Windows default shown
//   ComputerName = AGENCY01         (host name)
//   UserName = jsmith               (host login)
//   WindowsFolder = C:\WINDOWS
//   TempFolder = C:\TEMP
//   OSKind = NT                     (NT, 9x or Win32s)
//   OSVersion = 10.0.19045          (major.minor.build)
//   OSProductType = 1               (1 workstation, 2 domain controller, 3 server)
//   OSServicePack = Service Pack 3  (empty)
//   OSName = Microsoft Windows 10 Pro
//   Processor = Intel(R) Pentium(R) 4 CPU 3.00GHz    (host /proc/cpuinfo)
//   MemoryTotal = 1073741824        (bytes; host /proc/meminfo, as the three below)
//   MemoryAvailable = 536870912
//   PageFileTotal = 2147483648
//   PageFileAvailable = 1073741824
//   UpTimeMs = 3600000              (the clock's tick count)
//   IPv4 = 192.168.1.20             (the host's first interface up and not loopback)
//   TimeZone = America/Chicago      (the machine's local time: a zone of /usr/share/zoneinfo,
//                                    daylight saving included, or a fixed offset: UTC, UTC+N or
//                                    UTC-N, hours or hours:minutes; else the host's zone)
//
//   [Drives]                      ; letter = host folder[, type][, \\server\share][, label=L][, free=N]
//   C = c                           (a relative folder lies inside the machine folder and is
//                                    made when missing; with no [Drives] section, C = c)
//   D = /srv/corvane/kit, cdrom
//   F = share, network, \\server\share
//   A = floppy, removable, notready
//   Types: fixed (default), removable, cdrom, network, ram; "notready" marks a drive with no
//   medium (its paths answer 21, its type stays). A cdrom drive is a pressed disc: creating,
//   writing, deleting or renaming anything on it answers 5, and it has no free bytes. "label=" gives the volume
//   label, "free=" the bytes free that GetDiskFreeSpace answers for the drive (else the host's).
//
//   [SpecialFolders]              ; shell folder number = Windows path
//   2 = C:\Documents and Settings\jsmith\Start Menu\Programs
//
//   [Environment]                 ; variables the system sees (else the host's)
//   PATH = C:\WINDOWS\system32;C:\WINDOWS
//
//   [Faults]                      ; kind = subject[ | argument]   (every line counts)
//   denywrite = C:\Data\ap.dat      writing, truncating, deleting or renaming it answers 5;
//                                   on a folder, the same for everything beneath it
//   denycreate = C:\Data            creating a file or folder at or directly in it answers 5
//   inuse = C:\Data\ap.dat          opening, copying over, moving or deleting it answers 32
//   copyfail = C:\Kit\big.cab | 4096        a copy of it (from or to) fails after 4096 bytes
//   copyfail = C:\Kit\big.cab | 4096:29     ... with code 29 (default 112, disk full)
//   writefail = C:\Orl\install.log | 112  writes to it fail once 112 bytes are written through
//                                   one open handle (WinFile), one copy onto it or one
//                                   WriteWholeFile; ":code" as for copyfail (default 112)
//   closefail = C:\Orl\install.log | :29   closing a handle of it opened for writing answers
//                                   the code after the ":" (default 112); what was written stays
//   recordfail = C:\Data\ap | update:2   (libKettrel) an update of that record file answers
//                                   status 2, nothing written; the argument lists operations
//                                   (insert, update, delete), each with an optional status
//                                   (default 2): "insert:5, delete"; none: every write.
//                                   A denywrite fault on a record file (or its folder) makes
//                                   its inserts, updates and deletes answer 46.
//   diskfull = C:\Data\ap            (libKettrel, pvdb) the record file or database file (or
//                                   every one in that folder) cannot grow past its size when
//                                   opened: a write that needs room meets SQLite's own "disk
//                                   full" and answers as on a full disk (platform/sqlite)
//   tablefail = RIZUZAVA\Bank | post      (pvdb) a post (insert or edit) on table Bank of the
//                                   database named RIZUZAVA (a name of the name table or a
//                                   database folder's Windows path) raises error 2, nothing
//                                   stored; operations: post, delete, statement (an UPDATE,
//                                   DELETE or INSERT statement on the table), each with an
//                                   optional error code: "post:26, statement"; none: all three.
//   Other modules define their own kinds (e.g. regdeny, missinglib, missingentry); the subject
//   is a Windows path or a name, compared case-insensitively (paths after normalising
//   separators and "..", and by the host file they map to).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::winenv {

// MachineFolder: the host path of the current machine folder (created when missing).
std::string MachineFolder();
// MachineFolderPath: the same path from the environment alone, nothing read or made: for a
// caller that names a file there again and again (a database name table checked per open).
std::string MachineFolderPath();

// MachineProblem: why the machine cannot be used, or "" when it can: CORVANE_MACHINE names a
// folder that does not exist, or a file ("machine folder /srv/x does not exist
// (CORVANE_MACHINE)"), or machine.ini is there but cannot be read (a folder, no right to read
// it: "... machine.ini cannot be read: Access is denied."), or is not text (it holds NUL or
// other control bytes), or
// its time zone cannot be used (machine_time.h: "machine.ini [Machine] TimeZone =
// \"Mars/Olympus\": no such time zone in /usr/share/zoneinfo"). The commands check it before
// anything else. code, when given, receives the Windows code of the problem: 3 (path not
// found) or 13 (invalid data).
std::string MachineProblem(uint32_t* code = nullptr);

// RefuseUnusableMachine: for a program's start, before anything else: when the machine cannot
// be used, says why in one line on standard error, after the program's name ("Fennick:
// machine folder /srv/x does not exist (CORVANE_MACHINE)"), and answers true (the program then
// ends with 1); false when it can be used.
bool RefuseUnusableMachine(std::string_view program);

// MachineIniPath: the host path of machine.ini in the machine folder.
std::string MachineIniPath();

// ReloadMachine: forgets what was read from the environment and machine.ini; the next call
// reads them again (a change of either is also noticed without it).
void ReloadMachine();

// MachineSnapshot: while one lives, the machine functions called on its thread answer from
// the machine as it was when the outermost one was made, so that one operation (a file copy,
// a registry change) checks CORVANE_MACHINE and machine.ini once, not at every step. Keep
// one for the length of one operation only.
class MachineSnapshot {
public:
  MachineSnapshot();
  ~MachineSnapshot();
  MachineSnapshot(const MachineSnapshot&) = delete;
  MachineSnapshot& operator=(const MachineSnapshot&) = delete;

private:
  bool outermost_;
};

// MachineVersion: a number that changes whenever the machine is read again (machine.ini
// changed, another machine folder): what was decided from the machine (its drives, its
// faults) holds while it stays the same.
uint64_t MachineVersion();

// MachineSetting: a value of machine.ini (first match, case-insensitive), or fallback.
std::string MachineSetting(std::string_view section, std::string_view key,
                           std::string_view fallback = {});

// MachineSection: the key = value lines of a machine.ini section in file order (all lines, duplicates kept).
std::vector<std::pair<std::string, std::string>> MachineSection(std::string_view section);

// MachineFault: the argument of a fault of this kind configured for subject ("" when it has
// none), or nullopt when there is none. Kinds and subjects compare case-insensitively.
std::optional<std::string> MachineFault(std::string_view kind, std::string_view subject);

// HasMachineFault: whether any fault of this kind is configured (a quick look before a check
// that would walk a path's folders).
bool HasMachineFault(std::string_view kind);

// MachineFaults: the subject and argument of every fault of this kind, in file order.
std::vector<std::pair<std::string, std::string>> MachineFaults(std::string_view kind);

// FaultOperationCode: for a fault argument listing operations with optional codes
// ("update:2", "insert:5, delete"), the code of operation op (its own, else fallback), or
// nullopt when the argument lists only other operations. An empty argument lists every one.
std::optional<int> FaultOperationCode(std::string_view argument, std::string_view op, int fallback);

// The fault kinds the file functions honour.
inline constexpr std::string_view kFaultDenyWrite = "denywrite";
inline constexpr std::string_view kFaultDenyCreate = "denycreate";
inline constexpr std::string_view kFaultInUse = "inuse";
inline constexpr std::string_view kFaultCopyFail = "copyfail";
inline constexpr std::string_view kFaultWriteFail = "writefail";
inline constexpr std::string_view kFaultCloseFail = "closefail";

enum class DriveType {
  kFixed,      // DRIVE_FIXED (3)
  kRemovable,  // DRIVE_REMOVABLE (2)
  kCdrom,      // DRIVE_CDROM (5)
  kNetwork,    // DRIVE_REMOTE (4)
  kRam,        // DRIVE_RAMDISK (6)
};

struct Drive {
  char letter = 'C';          // upper case
  std::string hostFolder;     // absolute host path, no trailing slash
  DriveType type = DriveType::kFixed;
  std::string unc;            // "\\server\share" for a network drive, else empty
  std::string label;          // volume label
  std::optional<uint64_t> freeBytes;  // configured free-space figure
  bool ready = true;          // false: "notready" (no medium): paths on it answer 21
};

// MachineDrives: the drive table, in letter order.
std::vector<Drive> MachineDrives();

// FindDrive: the drive of a letter (either case), or nullopt.
std::optional<Drive> FindDrive(char letter);

}  // namespace platform::winenv
