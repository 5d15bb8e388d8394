// File: setup/kit/sample_machine.cpp
#include "setup/kit/sample_machine.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "common/tagged_values.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/library.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "setup/installations.h"
#include "setup/kit/kit.h"
#include "setup/pff_file.h"

namespace setup::kit {

namespace base = platform::base;
namespace winenv = platform::winenv;

namespace {

// The dates the installed tree's files carry: well before any kit of today.
const base::TDateTime kOldDate = 46023.5;  // 2026-01-01 12:00

// Builds the error text every helper returns, in the form "path: system error text (code)". Any
// non-empty result means failure, and callers stop at the first one.
std::string Failed(const std::string& what, uint32_t code) {
  return what + ": " + winenv::Win32ErrorText(code) + " (" + std::to_string(code) + ")";
}

// Put: writes a file with its folders, optionally dated.
std::string Put(const std::string& path, const std::string& bytes, base::TDateTime date = 0) {
  // Everything before the last backslash is the folder, which is created with all its parents so
  // writes into fresh trees succeed.
  const size_t slash = path.rfind('\\');
  if (uint32_t err = winenv::ForceFolders(path.substr(0, slash)); err != 0) return Failed(path, err);
  if (uint32_t err = winenv::WriteWholeFile(path, bytes); err != 0) return Failed(path, err);
  // A date of 0 leaves the file with the time the write gave it. Only the installed tree and the
  // temporary files pass a date.
  if (date != 0) {
    if (uint32_t err = winenv::SetFileTimes(path, date); err != 0) return Failed(path, err);
  }
  // An empty string means success here and in every function of this file.
  return {};
}

// Content: readable, compressible bytes of a given size that name the file and the build.
std::string Content(const std::string& name, const std::string& build, size_t size) {
  // Lines are appended until the text reaches the size, then the last line is cut. For example,
  // readme.txt with build 8100 makes 57-byte lines, so a size of 300 takes six lines (342 bytes),
  // cut back to 300. A size of 0 gives an empty string.
  std::string text;
  for (int line = 0; text.size() < size; ++line) {
    text += name + " build " + build + " line " + std::to_string(line) + " of the sample installation\r\n";
  }
  text.resize(size);
  return text;
}

// The build is stored under entry 742 of the string table, so two builds give files with different
// bytes.
std::string Strings(const std::string& build) { return "; string table\r\n742=" + build + "\r\n743=1\r\n"; }

// Produces the body of the cobwright stub. It reacts only to an argument starting with /fma=; any
// other argument matches no case, and the stub's trailing exit 0 ends it.
std::string CobwrightScript(const std::string& winenvProgram) {
  std::string answer;
  if (winenvProgram.empty()) {
    answer = "      exit 0 ;;\n";
  } else {
    // The identity file lies beside the program; the key is the one setup named.
    answer = "      \"" + winenvProgram + "\" reg set \"HKCU\\\\${1#/fma=}\" Identity REG_SZ \"$(cat cobwright.identity)\" "
             ">/dev/null ;;\n";
  }
  // ${1#/fma=} strips the prefix, and the doubled backslash becomes one inside the shell's double
  // quotes. So /fma=Software\X sets the Identity value under HKCU\Software\X to the contents of
  // cobwright.identity in the working folder.
  return "case \"$1\" in\n  /fma=*)\n" + answer + "esac\n";
}

}  // namespace

// Both the installed tree and the kit take their identity file from this function, so the two
// copies are byte for byte the same.
std::string SampleIdentity() {
  common::TTagGenericList identity;
  identity.AddString("Name", "Harbor Point Insurance");
  identity.AddString("Addr1", "12 Wharf Street");
  identity.AddString("City", "Portland");
  identity.AddString("State", "ME");
  identity.AddString("Zip", "04101");
  identity.AddString("Phone1", "(207) 555-0142");
  identity.AddString("Producers", "JH MK");
  identity.AddString("Code", "01");
  identity.AddDouble("Score", 0.75);
  // The fields are returned in the tag list's saved text form, which the stub later passes through
  // unchanged.
  return identity.SaveToString();
}

// Each run appends every argument followed by '|' and then a newline, so a run with arguments a
// and b adds the line "a|b|". argsName is relative, so it lands in the folder the stub is run
// from.
std::string MakeStubProgram(const std::string& winPath, const std::string& argsName, const std::string& extra) {
  return Put(winPath, "#!/bin/sh\nprintf '%s|' \"$@\" >> " + argsName + "\necho >> " + argsName + "\n" + extra +
                          "exit 0\n");
}

std::string WriteIndexFile(const std::string& winPath, const std::vector<std::pair<std::string, std::string>>& pairs) {
  winenv::Library lib;
  // All six entry points are looked up before anything is created, so a library that lacks one
  // leaves no file behind.
  if (uint32_t err = lib.Load("Kettrel.dll"); err != 0) return Failed("Kettrel.dll", err);
  auto create = lib.Entry<decltype(::btrCreateFile)>("btrCreateFile");
  auto oapi = lib.Entry<decltype(::KettrelOapi)>("KettrelOapi");
  auto open = lib.Entry<decltype(::btrOpen)>("btrOpen");
  auto insert = lib.Entry<decltype(::btrInsert)>("btrInsert");
  auto close = lib.Entry<decltype(::btrClose)>("btrClose");
  auto destroy = lib.Entry<decltype(::btrDestroy)>("btrDestroy");
  if (!create || !oapi || !open || !insert || !close || !destroy) return "Kettrel.dll lacks an entry point";
  if (int16_t status = create(winPath.c_str(), kIndexRecordLength, "4+8"); status != 0) {
    return winPath + ": record file not created, status " + std::to_string(status);
  }
  // The handle from KettrelOapi is passed to every later call. Once obtained, it is destroyed on
  // both the open-failure path and the normal path.
  const int32_t h = oapi();
  if (int16_t status = open(h, "", winPath.c_str(), 1, 1, 0); status != 0) {
    destroy(h);
    return winPath + ": not opened, status " + std::to_string(status);
  }
  std::string why;
  // Each record starts filled with spaces. The key is copied to offset 4 with at most 8 bytes, and
  // the value to offset 12 with at most 63 bytes; longer text is cut. For example, "dserver" fills
  // bytes 4 to 10, and byte 11 stays a space.
  for (const auto& [key, value] : pairs) {
    char record[kIndexRecordLength];
    std::memset(record, ' ', sizeof record);
    std::memcpy(record + 4, key.data(), std::min<size_t>(key.size(), 8));
    std::memcpy(record + 12, value.data(), std::min<size_t>(value.size(), 63));
    int32_t length = kIndexRecordLength;
    // The first failed insert ends the loop, so later pairs are not stored. The file is still
    // closed, and the error text names that key.
    if (int16_t status = insert(h, record, &length, 0); status != 0) {
      why = winPath + ": " + key + " not stored, status " + std::to_string(status);
      break;
    }
  }
  // Close and destroy run whether or not an insert failed, and the insert error is what is
  // returned.
  close(h);
  destroy(h);
  return why;
}

std::string MakeInstalledTree(const SampleTreeOptions& o) {
  const std::string& r = o.root;
  const std::string p = r + "\\programs\\";
  const std::string b = o.build;
  // Every file is dated kOldDate, so each file the kit carries is newer than its installed copy.
  const std::pair<std::string, std::string> files[] = {
      {p + "norlmain.exe", Content("norlmain.exe", b, 6000)},
      {p + "norlmain.strings", Strings(b)},
      {p + "ostwick.dll", Content("ostwick.dll", b, 3000)},
      {p + "ostwick.strings", Strings(b)},
      {p + "brevik1.dll", Content("brevik1.dll", b, 2500)},
      {p + "brevik1.strings", Strings(b)},
      {p + "forms.dat", Content("forms.dat", b, 9000)},
      {p + "readme.txt", Content("readme.txt", b, 400)},
      {p + "options.txt", Content("options.txt", b, 300)},
      {p + "old.dll", Content("old.dll", b, 700)},
      {p + "kiv.ini", "[Settings]\r\nG_fDownLoadSystem=0\r\nG_fUseOldMenus=1\r\n"},
      {p + "cobwright.identity", SampleIdentity()},
      {r + "\\data\\ap", Content("ap", b, 1600)},
      {r + "\\data\\jcki", Content("jcki", b, 800)},
      {r + "\\data\\pol", Content("pol", b, 1200)},
      {r + "\\data\\sqltable\\file.ddf", Content("file.ddf", b, 512)},
      {r + "\\data\\sqltable\\field.ddf", Content("field.ddf", b, 1024)},
      {r + "\\data\\sqltable\\index.ddf", Content("index.ddf", b, 512)},
      {r + "\\install.log", "ADMINPC:admin 2026/01/01 12:00:00 ------------------------------------------------------------\r\n"
                            "ADMINPC:admin 2026/01/01 12:00:00 Running setup.exe\r\n"
                            "ADMINPC:admin 2026/01/01 12:05:00 Leaving program through finish button.\r\n"},
  };
  // This stops at the first file that cannot be written and does not remove what was already
  // written.
  for (const auto& [path, bytes] : files) {
    if (std::string why = Put(path, bytes, kOldDate); !why.empty()) return why;
  }
  // The stub is written without a date, so it keeps the time of its write.
  if (std::string why = MakeStubProgram(p + "cobwright.exe", "cobwright.args", CobwrightScript(o.winenvProgram));
      !why.empty()) {
    return why;
  }
  // The workstation's Windows and system folders, as every Windows machine has them.
  if (uint32_t err = winenv::ForceFolders(winenv::SystemFolder()); err != 0) return Failed(winenv::SystemFolder(), err);
  // Temporary files: eight days old (cleaned), six days old (kept), and one in a subfolder.
  const base::TDateTime now = base::GetClock().Now();
  // The same three ages are made in both temporary folders. The nested file is thirty days old,
  // which is why it tests removal below a subfolder rather than by age alone.
  for (const char* folder : {"orltmp", "temp"}) {
    const std::string t = r + "\\" + folder + "\\";
    if (std::string why = Put(t + "old.tmp", "eight days", now - 8); !why.empty()) return why;
    if (std::string why = Put(t + "recent.tmp", "six days", now - 6); !why.empty()) return why;
    if (std::string why = Put(t + "keep\\nested.tmp", "in a subfolder", now - 30); !why.empty()) return why;
  }
  // The index file is written last, and its result is the function's result. Its values are the
  // tree's folder paths, plus LOCALHOST for dserver.
  return WriteIndexFile(p + "orlfiles.ndx", {{"riskdb", r + "\\data\\sqltable"},
                                             {"dserver", "LOCALHOST"},
                                             {"ap", r + "\\data\\ap"},
                                             {"pol", r + "\\data\\pol"},
                                             {"rptdir", r + "\\reports"}});
}

namespace {

// A kit under construction: the source files are made in a scratch folder of the machine,
// each compressed or copied onto its disk, and its *files* line kept.
class KitBuilder {
public:
  // The builder keeps references to the options and the expansion, so both must outlive it. The
  // expansion is filled as files are added.
  KitBuilder(const SampleKitOptions& o, KitExpansion& e) : o_(o), e_(e) {}

  // Disk n is the folder disk<n> under the kit's source.
  std::string Disk(int n) const { return o_.source + "\\disk" + std::to_string(n); }

  // This converts a Windows path into a host path for the kit tools, which work on host paths.
  // Throwing here ends MakeDiskKit with that text.
  std::string Host(const std::string& win) const {
    std::string host;
    if (winenv::ResolvePath(win, host) != 0) throw base::Exception("no host path for " + win);
    return host;
  }

  // Add: one file of the kit; compressed to SZDD unless flags hold 'u'.
  void Add(const std::string& name, const std::string& bytes, int disk, int path, const std::string& flags,
           const std::string& installedAs) {
    // The source bytes go to a scratch file first, because both the compressor and the copy read
    // from a file.
    const std::string scratch = o_.source + "\\scratch\\" + name;
    Check(Put(scratch, bytes));
    KitFileLine line;
    const bool compress = flags.find('u') == std::string::npos;
    // The compressed name replaces the last character with '_', for example ostwick.dll becomes
    // ostwick.dl_. A file flagged 'u' keeps its name.
    const std::string packed = compress ? name.substr(0, name.size() - 1) + "_" : name;
    // Writing and then deleting a placeholder creates the disk folder, so it exists before the
    // compressor or the copy writes into it.
    Check(Put(Disk(disk) + "\\keep", ""));
    (void)winenv::DeleteFileAt(Disk(disk) + "\\keep");
    if (compress) {
      if (uint32_t err = CompressKitFile(Host(scratch), Host(Disk(disk)) + "/" + packed, line); err != 0) {
        throw base::Exception(Failed(name, err));
      }
    } else {
      if (uint32_t err = winenv::CopyFileTo(scratch, Disk(disk) + "\\" + packed, false); err != 0) {
        throw base::Exception(Failed(name, err));
      }
      // An uncompressed file gets its files line filled in by hand, because only the compressor
      // fills the line itself.
      line.compressedName = packed;
      line.expandedName = name;
      line.size = static_cast<int64_t>(bytes.size());
      TDateTimeOf(scratch, line.date);
    }
    line.disk = disk;
    line.path = path;
    line.flags = flags;
    // The lines keep the order of the Add calls, and that order becomes the *files* section of
    // setup.lst.
    lines_ += FormatFileLine(line) + "\r\n";
    // An empty installedAs leaves the file out of the expansion. That is the case for the 'e' file
    // in a new installation, which has no older copy to replace.
    if (!installedAs.empty()) e_.files[installedAs] = bytes;
  }

  // Split: a file in parts of partSize bytes, the last part on disk 2, the others on disk 1.
  void Split(const std::string& name, const std::string& bytes, int64_t partSize, int path,
             const std::string& installedAs) {
    const std::string scratch = o_.source + "\\scratch\\" + name;
    Check(Put(scratch, bytes));
    // Both disk folders are made, since the parts are written to disk 1 and the last one is moved
    // to disk 2.
    Check(Put(Disk(1) + "\\keep", ""));
    Check(Put(Disk(2) + "\\keep", ""));
    (void)winenv::DeleteFileAt(Disk(1) + "\\keep");
    (void)winenv::DeleteFileAt(Disk(2) + "\\keep");
    SplitOptions split;
    split.partSize = partSize;
    split.path = path;
    std::vector<KitFileLine> parts;
    if (uint32_t err = SplitKitFile(Host(scratch), Host(Disk(1)), split, parts); err != 0) {
      throw base::Exception(Failed(name, err));
    }
    // For example, forms.dat is 10000 bytes split at 4000, which gives parts of 4000, 4000 and
    // 2000 bytes. Only the 2000-byte part is moved.
    KitFileLine& last = parts.back();
    if (uint32_t err = winenv::MoveFileTo(Disk(1) + "\\" + last.compressedName, Disk(2) + "\\" + last.compressedName);
        err != 0) {
      throw base::Exception(Failed(last.compressedName, err));
    }
    // The moved part's line is changed to disk 2 to match where the file now lies.
    last.disk = 2;
    for (const KitFileLine& part : parts) lines_ += FormatFileLine(part) + "\r\n";
    // The expansion holds the whole joined file, not its parts.
    e_.files[installedAs] = bytes;
  }

  // Turns an error text into an exception, so a builder step can fail from any depth and reach
  // MakeDiskKit's catch.
  static void Check(const std::string& why) {
    if (!why.empty()) throw base::Exception(why);
  }

  static void TDateTimeOf(const std::string& path, base::TDateTime& date) {
    base::TDateTime t = 0;
    // The time is cut to whole seconds (a day is 86400 seconds), so the line's date matches a time
    // written at one-second resolution. If the time cannot be read, date is left unchanged.
    if (winenv::GetLastWriteTime(path, t) == 0) date = std::floor(t * 86400.0) / 86400.0;
  }

  const std::string& Lines() const { return lines_; }

private:
  const SampleKitOptions& o_;
  KitExpansion& e_;
  std::string lines_;
};

}  // namespace

// Every failure comes back as text: exceptions from the builder are caught below. On failure the
// scratch folder and disks are not removed here.
std::string MakeDiskKit(const SampleKitOptions& o, KitExpansion& e) {
  try {
    KitBuilder kit(o, e);
    const std::string& b = o.build;
    // Path numbers: 0 the root, 1 programs, 2 data, 3 static.
    kit.Add("norlmain.exe", Content("norlmain.exe", b, 7000), 1, 1, "r", "programs\\norlmain.exe");
    kit.Add("norlmain.strings", Strings(b), 1, 1, "u", "programs\\norlmain.strings");
    kit.Add("ostwick.dll", Content("ostwick.dll", b, 3200), 1, 1, "", "programs\\ostwick.dll");
    kit.Add("ostwick.strings", Strings(b), 1, 1, "u", "programs\\ostwick.strings");
    kit.Add("brevik1.dll", Content("brevik1.dll", b, 2600), 1, 1, "s", "programs\\brevik1.dll");
    kit.Add("brevik1.strings", Strings(b), 1, 1, "u", "programs\\brevik1.strings");
    kit.Add("readme.txt", Content("readme.txt", b, 500), 1, 0, "ua", "readme.txt");
    // An 'e' file is installed only where an older copy exists (the update has one).
    kit.Add("options.txt", Content("options.txt", b, 350), 1, 1, "e", o.newInstall ? "" : "programs\\options.txt");
    // A data file: installed only when the tree has none.
    kit.Add("newdata.dat", Content("newdata.dat", b, 900), 2, 2, "d", "data\\newdata.dat");
    // forms.dat is installed whole even though the kit carries it in parts.
    kit.Split("forms.dat", Content("forms.dat", b, 10000), 4000, 1, "programs\\forms.dat");
    // cobwright.exe is the stub the wizard runs after the copy (always installed).
    {
      std::string stub;
      const std::string scratch = o.source + "\\scratch\\cobwright.exe";
      // The stub is first written to scratch as a script, then read back so it can be added like
      // any other file, uncompressed.
      KitBuilder::Check(MakeStubProgram(scratch, "cobwright.args", CobwrightScript(o.winenvProgram)));
      if (winenv::ReadWholeFile(scratch, stub) != 0) return "cobwright.exe stub not readable";
      kit.Add("cobwright.exe", stub, 1, 1, "ua", "programs\\cobwright.exe");
      kit.Add("cobwright.identity", SampleIdentity(), 1, 1, "ua", "programs\\cobwright.identity");
    }
    // static\Fixer.pff: the dictionary tool and the ten fresh dictionaries, packed.
    {
      std::vector<std::string> packed;
      // One tool and ten dictionaries, each 200 bytes of Content, are packed into a single file.
      for (const char* name : {"Taverly.exe", "file.ddf", "field.ddf", "index.ddf", "atr.ddf", "view.ddf", "proc.ddf",
                               "rights.ddf", "user.ddf", "relate.ddf", "comment.ddf"}) {
        const std::string path = o.source + "\\scratch\\fixer\\" + name;
        KitBuilder::Check(Put(path, Content(name, b, 200)));
        packed.push_back(path);
      }
      TPFFFileList pff;
      pff.Save(o.source + "\\scratch\\Fixer.pff", packed);
      std::string bytes;
      if (winenv::ReadWholeFile(o.source + "\\scratch\\Fixer.pff", bytes) != 0) return "Fixer.pff not readable";
      // Fixer.pff is added with the 'u' flag, so the archive reaches disk 2 uncompressed under
      // path 3.
      kit.Add("Fixer.pff", bytes, 2, 3, "u", "static\\Fixer.pff");
    }
    for (int i = 0; i < o.extraFiles; ++i) {
      // The number is padded to five digits, for example i = 7 gives "100007", which becomes
      // "00007" and then extra00007.dat.
      const std::string name = "extra" + std::to_string(100000 + i).substr(1) + ".dat";
      kit.Add(name, Content(name, b, 1024), 1, 1, "u", "programs\\" + name);
    }
    if (!o.newInstall) {
      // The move list renames old.dll; what it held moves with it.
      e.files["programs\\old.bak"] = Content("old.dll", "8100", 700);
      e.gone.push_back("programs\\old.dll");
    }
    // These names are expected to be absent after the run, in both the update and the new
    // installation.
    e.gone.push_back("programs\\forms.@@@");
    e.gone.push_back("programs\\forms.002");
    e.gone.push_back("programs\\forms.003");
    const std::string script =
        "; setup script of the sample kit, build " + b + "\r\n"
        "*options*\r\n-nobeeps\r\n*endoptions*\r\n"
        "*InstallType*\r\n" + std::string(o.newInstall ? "New" : "Update") + "\r\n*endinstalltype*\r\n"
        "*welcomescreen*\r\n" + std::string(o.newInstall ? "NewWelcome" : "UpdateWelcome") + "\r\n*endwelcomescreen*\r\n"
        "*releasenotes*\r\nBuild " + b + ": faster renewals and a new forms library.\r\n*endreleasenotes*\r\n"
        "*custommessage*\r\nPlease run the workstation installation on every workstation.\r\n*endcustommessage*\r\n"
        "*DoneScreen*\r\nDoneScreen1\r\n*enddonescreen*\r\n"
        "*BannerText*\r\nSample kit\r\n*endbannertext*\r\n"
        "*BackgroundText*\r\nSample kit\r\n*endbackgroundtext*\r\n"
        "*PassToLog*\r\nSample kit build " + b + "\r\n*endpasstolog*\r\n"
        "*pathlist*\r\n\\\r\n\\programs\r\n\\data\r\n\\static\r\n*endpathlist*\r\n"
        "*kivini*\r\nSettings;G_fUseNewMenus;1\r\n*endkivini*\r\n"
        "*files*\r\n" + kit.Lines() + "*endfiles*\r\n"
        "*movefiles*\r\n\\programs\\old.dll,\\programs\\old.bak,\r\n*endmovefiles*\r\n"
        "*datafiles*\r\ndata\\newdata.dat\r\n*enddatafiles*\r\n";
    // setup.lst is written after all Add and Split calls, so the *files* section holds every line.
    // Its *pathlist* order gives the path numbers 0 to 3.
    KitBuilder::Check(Put(kit.Disk(1) + "\\setup.lst", script));
    std::error_code ec;
    // The scratch folder is removed through its host path, and a failed removal is ignored because
    // an error_code is passed.
    std::filesystem::remove_all(kit.Host(o.source + "\\scratch"), ec);
    return {};
  } catch (const std::exception& ex) {
    // The exception text becomes the result, and the caller treats any non-empty result as
    // failure.
    return ex.what();
  }
}

}  // namespace setup::kit
