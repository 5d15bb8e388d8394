// File: setup/script/setup_script.cpp
#include "setup/script/setup_script.h"

#include <string_view>
#include <vector>

#include "common/hourglass.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "setup/core/decimal.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/report_messages.h"
#include "setup/core/run_state.h"
#include "setup/core/script_tables.h"
#include "setup/core/setup_paths.h"
#include "setup/core/text_file.h"
#include "setup/script/options.h"
#include "setup/sources/ftp_files.h"
#include "setup/sources/packed_exe.h"
#include "setup/ui/release_notes_form.h"
#include "setup/ui/view_script_form.h"
#include "setup/ui/windows.h"

namespace setup {

namespace {

using platform::base::SameText;
using platform::base::Trim;

// Content switches on this value to pick the handler for a section's lines.
enum class Section {
  kPathList, kOptions, kKivIni, kFiles, kMoveFiles, kDataFiles, kWelcomeScreen, kReleaseNotes,
  kCustomMessage, kDoneScreen, kBannerText, kBackgroundText, kInstallType, kPassToLog
};

// One table row per script block: its opening and closing markers, the fatal text for each way the
// lines can run out before the close, and the name used in the junk warning for blocks that take a
// single line.
struct SectionRow {
  Section section;
  std::string_view open;
  std::string_view close;
  std::string_view fatalAtStart;  // the script ends right after the opening marker
  std::string_view fatalLater;    // the script ends further inside
  std::string_view junkName;      // single-line sections: the name their junk warning uses
};

// FindSection searches this table top to bottom with SameText. The mixed case of markers such as
// "*DoneScreen*" therefore makes no difference, and the first row whose open text equals the
// trimmed line wins.
constexpr SectionRow kSections[] = {
    {Section::kPathList, "*pathlist*", "*endpathlist*", "Cannot find *endpathlist* entry in setup.lst",
     "Cannot find *endpathlist* entry in setup.lst", ""},
    {Section::kOptions, "*options*", "*endoptions*", "Cannot find *endoptions* entry in setup.lst",
     "Cannot find *endoptions* entry in setup.lst", ""},
    {Section::kKivIni, "*kivini*", "*endkivini*", "Cannot find *endkivini* entry in setup.lst",
     "Cannot find *endkivini* entry in setup.lst", ""},
    {Section::kFiles, "*files*", "*endfiles*", "Cannot find *endfiles* entry in setup.lst",
     "Can't find *endfiles* entry in setup.lst", ""},
    {Section::kMoveFiles, "*movefiles*", "*endmovefiles*", "Cannot find *endmovefiles* entry in setup.lst",
     "Can't find *endmovefiles* entry in setup.lst", ""},
    {Section::kDataFiles, "*datafiles*", "*enddatafiles*", "Cannot find *enddatafiles* entry in setup.lst",
     "Can't find *enddatafiles* entry in setup.lst", ""},
    {Section::kWelcomeScreen, "*welcomescreen*", "*endwelcomescreen*", "Error in *welcomescreen* entry in setup.lst",
     "Cannot find *endwelcomescreen* entry in setup.lst", "*welcomescreen*"},
    {Section::kReleaseNotes, "*releasenotes*", "*endreleasenotes*", "Error in *releasenotes* entry in setup.lst",
     "Cannot find *endreleasenotes* entry in setup.lst", "*releasenotes*"},
    {Section::kCustomMessage, "*custommessage*", "*endcustommessage*",
     "Error in *custommessage* entry in setup.lst", "Cannot find *endcustommessage* entry in setup.lst",
     "*custommessage*"},
    {Section::kDoneScreen, "*DoneScreen*", "*enddonescreen*", "Error in *donescreen* entry in setup.lst",
     "Cannot find *enddonescreen* entry in setup.lst", "*donescreen*"},
    {Section::kBannerText, "*BannerText*", "*endbannertext*", "Error in *bannertext* entry in setup.lst",
     "Cannot find *endbannertext* entry in setup.lst", "*bannertext*"},
    {Section::kBackgroundText, "*BackgroundText*", "*endbackgroundtext*",
     "Error in *backgroundtext* entry in setup.lst", "Cannot find *endbackgroundtext* entry in setup.lst",
     "*backgroundtext*"},
    {Section::kInstallType, "*InstallType*", "*endinstalltype*", "Error in *installtype* entry in setup.lst",
     "Cannot find *endinstalltype* entry in setup.lst", "*installtype*"},
    {Section::kPassToLog, "*PassToLog*", "*endpasstolog*", "Error in *passtolog* entry in setup.lst",
     "Cannot find *endpasstolog* entry in setup.lst", ""},
};

// Wraps the text in double quotes as it stands, without escaping any quotes inside it, for log and
// error texts.
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// EscapesItsFolder: a relative path that could reach outside the product folder: a drive
// (":"), a leading "\\" or a ".." component.
bool EscapesItsFolder(std::string_view path) {
  // "C:x" and "\\server\share" return true here at once. "\a\..\b" passes this test and is caught
  // by the component scan below. Forward slashes count as separators just as backslashes do.
  if (path.find(':') != std::string_view::npos || path.starts_with("\\\\") || path.starts_with("//")) return true;
  size_t start = 0;
  // The loop runs one step past the end so the last component, which has no separator after it, is
  // also checked. Each component is trimmed, so " .. " counts as "..".
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (Trim(path.substr(start, i - start)) == "..") return true;
      start = i + 1;
    }
  }
  return false;
}

// UnsafeFileName: a file's own name that is not one plain name.
bool UnsafeFileName(std::string_view name) {
  // Beyond EscapesItsFolder, a name may hold no separator at all: "sub\a.dll" is refused here but
  // would pass EscapesItsFolder alone.
  return EscapesItsFolder(name) || name.find('\\') != std::string_view::npos ||
         name.find('/') != std::string_view::npos;
}

// An exact, case-sensitive match against kWizardPageNames.
bool IsPageName(std::string_view name) {
  for (const std::string_view page : kWizardPageNames) {
    if (name == page) return true;
  }
  return false;
}

// Walks the script lines once with the index i_ and sends each section's content lines to a
// handler. Any fatal error sets stopped_, which every loop tests, so nothing after the first fatal
// error is applied.
class ScriptParser {
public:
  ScriptParser(const std::vector<std::string>& lines, const OptionTargets& to, RunWizard& wizard,
               SetupWindows& windows)
      : lines_(lines), to_(to), wizard_(wizard), windows_(windows) {}

  // Outside sections, blank lines and lines starting with ";" are skipped and any other unknown
  // line only logs a warning. A section marker hands control to ParseSection, which moves i_ past
  // the close itself; that is why the continue comes before ++i_.
  void Parse() {
    while (i_ < lines_.size() && !stopped_) {
      const std::string t = Trim(lines_[i_]);
      if (to_.options.superLog) WriteLog("Parsing line " + Quoted(t));
      if (const SectionRow* row = FindSection(t)) {
        ParseSection(*row);
        continue;
      }
      ++i_;
      if (t.empty() || t[0] == ';') continue;
      // Under -internet, a line beginning like an HTML document ("<!DOCTYPE", nine characters,
      // compared case-insensitively) is fatal rather than a warning.
      if (to_.options.internet && t.size() >= 9 && SameText(t.substr(0, 9), "<!DOCTYPE")) {
        Fatal("Error downloading setup script: Setup cannot continue. Retry the update later, or contact technical "
              "support for more information.");
        return;
      }
      WriteLog("Warning: Unknown directive in setup.lst: " + t);
    }
  }

private:
  // Returns a pointer into the static table, so the row outlives the call; returns nullptr when
  // the line is not an opening marker.
  static const SectionRow* FindSection(std::string_view t) {
    for (const SectionRow& row : kSections) {
      if (SameText(t, row.open)) return &row;
    }
    return nullptr;
  }

  // Callers return right after this call, so no further state is changed once the error is shown.
  void Fatal(std::string_view text) {
    ShowFatalError(text);
    stopped_ = true;
  }
  // LineError: a malformed or unsafe line; the parse ends there.
  void LineError(const std::string& what) {
    Fatal("Error in setup.lst, line " + std::to_string(lineNo_) + ": " + what);
  }

  // On entry i_ is on the opening marker; on a normal return it is past the closing marker. A
  // close right after the open only warns. Otherwise each line goes to Content until the close,
  // and running out of lines gives the row's fatalLater text.
  void ParseSection(const SectionRow& row) {
    ++i_;  // past the opening marker
    // A marker on the script's last line ends the parse here; for example a final "*files*" gives
    // "Cannot find *endfiles* entry in setup.lst".
    if (i_ >= lines_.size()) {
      CheckOrFatal(false, row.fatalAtStart);
      stopped_ = true;
      return;
    }
    if (SameText(Trim(lines_[i_]), row.close)) {
      WriteLog("Warning: Empty section in setup.lst: " + std::string(row.open));
      ++i_;
      return;
    }
    // first is true only for the first content line. Single-line sections use it to reject extra
    // lines, and the release-notes block uses it to choose between "file=" and inline text.
    for (bool first = true;; first = false) {
      lineNo_ = i_ + 1;
      Content(row, Trim(lines_[i_]), first);
      // A handler that stopped the parse leaves i_ on the offending line.
      if (stopped_) return;
      ++i_;
      if (i_ >= lines_.size()) {
        CheckOrFatal(false, row.fatalLater);
        stopped_ = true;
        return;
      }
      if (SameText(Trim(lines_[i_]), row.close)) {
        ++i_;
        return;
      }
    }
  }

  // In single-line sections, lines after the first only warn and are dropped. *releasenotes* is
  // exempt because it may hold many inline lines; ReleaseNotesLine judges its junk itself.
  void Content(const SectionRow& row, const std::string& t, bool first) {
    if (!row.junkName.empty() && row.section != Section::kReleaseNotes && !first) {
      WriteLog("Warning: Junk in setup.lst after " + std::string(row.junkName));
      return;
    }
    switch (row.section) {
      case Section::kPathList: return PathLine(t);
      case Section::kOptions:
        // Options lines are lower-cased here, as ProcessOption expects of its callers. Because the
        // script is parsed after the command line, a script option overrides the same setting
        // given there. An unknown option only logs.
        if (!ProcessOption(platform::base::AnsiLowerCase(t), to_)) {
          WriteLog("Unknown option " + Quoted(t) + " in options group.");
        }
        return;
      case Section::kKivIni: return;  // applied by the copy run (kiv_ini.h)
      case Section::kFiles:
        // Only the first files line is echoed here; under superLog, FileLine logs every parsed
        // file itself.
        if (first && to_.options.superLog) WriteLog("Parsing file line " + Quoted(t));
        return FileLine(t);
      case Section::kMoveFiles: return MoveLine(t);
      case Section::kDataFiles: return DataLine(t);
      case Section::kWelcomeScreen: return PageName(t, wizard_.welcomePage, "welcome", kPageWelcomeScreen1);
      case Section::kDoneScreen: return PageName(t, wizard_.donePage, "done", kPageDoneScreen1);
      case Section::kReleaseNotes: return ReleaseNotesLine(t, first);
      case Section::kCustomMessage:
        to_.kit.script.customMessage = t;
        to_.options.showCustomMessage = true;
        return;
      case Section::kBannerText:
      // These lines are consumed and nothing is stored.
      case Section::kBackgroundText:
        return;
      case Section::kInstallType:
        // A word other than these three leaves scriptInstallType as it was. The comparison ignores
        // case, so "update" gives 1.
        if (SameText(t, "New")) to_.kit.scriptInstallType = 0;
        if (SameText(t, "Update")) to_.kit.scriptInstallType = 1;
        if (SameText(t, "Upgrade")) to_.kit.scriptInstallType = 2;
        return;
      case Section::kPassToLog:
        WriteLog(t);
        // Each trimmed line goes both to the log and to the report as a kReportLine message.
        AddCallbackMessage(kReportLine, t);
        return;
    }
  }

  // Each path must start with a backslash and stay inside the product folder. One trailing
  // backslash is dropped, so "\data\" is stored as "\data" and "\" as "". The count is checked
  // before the push, so the list never grows past kMaxScriptPaths.
  void PathLine(const std::string& t) {
    if (to_.kit.script.paths.size() >= kMaxScriptPaths) return LineError("more than 51 paths");
    if (EscapesItsFolder(t)) return LineError("the path " + Quoted(t) + " leaves the product folder");
    if (!t.starts_with('\\')) return LineError("the path " + Quoted(t) + " does not start with \"\\\"");
    std::string path = t;
    if (!path.empty() && path.back() == '\\') path.pop_back();
    to_.kit.script.paths.push_back(path);
  }

  // A name not found in kWizardPageNames is logged and replaced by the caller's fallback, so an
  // unknown name never reaches the wizard's page field.
  void PageName(const std::string& name, std::string& page, const char* kind, std::string_view fallback) {
    if (IsPageName(name)) {
      page = name;
      return;
    }
    WriteLog(std::string("Requested ") + kind + " screen " + Quoted(name) + " is not on file. Using " + std::string(fallback) + ".");
    page = fallback;
  }

  // When the first line starts with "file=" (in any case), the text after those five characters is
  // stored with its case kept, for example "notes.txt". Later lines in that section then only
  // warn. Otherwise every line is appended to the release-notes memo. notesByFile_ survives from
  // one section to the next, so an inline first line resets it.
  void ReleaseNotesLine(const std::string& t, bool first) {
    if (first && t.size() >= 5 && SameText(t.substr(0, 5), "file=")) {
      to_.options.releaseNotes = true;
      notesByFile_ = true;
      to_.kit.script.releaseNotesParameters = t.substr(5);
      return;
    }
    if (notesByFile_ && !first) {
      WriteLog("Warning: Junk in setup.lst after *releasenotes*");
      return;
    }
    if (first) notesByFile_ = false;
    to_.options.releaseNotes = true;
    windows_.ReleaseNotes().rnMemo->AddLine(t);
  }

  // Flags: reads a flags field letter by letter; every unknown letter logs the field once.
  template <class Apply>
  void Flags(const std::string& field, Apply apply) {
    // The field is lower-cased first, so "A" and "a" set the same flag. Letters are applied in
    // order; an empty field sets nothing.
    for (char c : platform::base::AnsiLowerCase(field)) {
      if (!apply(c)) WriteLog("Flags list " + Quoted(field) + " contains unknown flags.");
    }
  }

  // A files line has seven comma-separated fields: compressed name (with an optional ":chunk"),
  // disk, path index, size, date, flags and expanded name. The expanded name is everything after
  // the sixth comma.
  void FileLine(const std::string& t) {
    std::vector<InstallFile>& files = to_.kit.script.files;
    if (files.size() >= kMaxScriptFiles) return Fatal("Too many files in distribution");
    // Holds the positions of the first six commas; a line with fewer than six commas is a line
    // error.
    size_t commas[6];
    size_t from = 0;
    for (size_t& c : commas) {
      c = t.find(',', from);
      if (c == std::string::npos) return LineError("a files line needs seven fields");
      from = c + 1;
    }
    // field(n), for n from 0 to 5, is the text between comma n-1 and comma n. Example: in
    // "a.z,1,2,300,<date>,r,a.dll", field(0) is "a.z" and field(3) is "300".
    auto field = [&](int n) {
      const size_t begin = n == 0 ? 0 : commas[n - 1] + 1;
      return t.substr(begin, commas[n] - begin);
    };
    InstallFile f;
    f.CompressedName = field(0);
    // Up to three digits after a colon give the chunk number, and the name is cut at the colon.
    // "big.z:2" gives ChunkNumber 2 and the name "big.z". "big.z:1234" fails: colon 5 + 4 = 9 <
    // size 10, so characters are left after the three read.
    if (const size_t colon = f.CompressedName.find(':'); colon != std::string::npos) {
      if (!TryDecimalInt(f.CompressedName.substr(colon + 1, 3), f.ChunkNumber) || f.ChunkNumber < 0 ||
          colon + 4 < f.CompressedName.size()) {
        return LineError("the chunk number of " + Quoted(f.CompressedName) + " is not a number");
      }
      f.CompressedName.resize(colon);
    }
    // A chunk numbered 2 or more must come right after the previous chunk of the same numbering
    // run. Chunk 3 after chunk 1, or as the first file line, is fatal; chunks 0 and 1 need nothing
    // before them.
    if (f.ChunkNumber >= 2 && (files.empty() || files.back().ChunkNumber != f.ChunkNumber - 1)) {
      return Fatal("File chunks are out of order.");
    }
    // The disk must be at least 1; the path index and size below must be at least 0.
    if (!TryDecimalInt(field(1), f.Disk, true) || f.Disk < 1) {
      return LineError("the disk " + Quoted(field(1)) + " is not a disk number (1 or more)");
    }
    if (!TryDecimalInt(field(2), f.Path, true) || f.Path < 0) {
      return LineError("the path index " + Quoted(field(2)) + " is not a number of the path list");
    }
    if (!TryDecimalInt(field(3), f.Size, true) || f.Size < 0) {
      return LineError("the size " + Quoted(field(3)) + " is not a number of bytes");
    }
    if (!ReadDate(field(4), f.Date)) return LineError("the date " + Quoted(field(4)) + " is not a date");
    Flags(field(5), [&f](char c) {
      switch (c) {
        case 'a': f.fAlwaysInstall = true; return true;
        case 'b': f.fBtrieveFile = true; return true;
        case 'd': f.fDataFile = true; return true;
        case 'e': f.fIfExists = true; return true;
        case 'g': f.fExcludeUpgrade = true; return true;
        case 'n': f.fNetwareSystem = true; return true;
        case 'p': f.fExcludeUpdate = true; return true;
        case 'r': f.fReadOnly = true; return true;
        case 's': f.fShareable = true; return true;
        case 'u': f.fDontCompress = true; return true;
        case 'w': f.fExcludeNew = true; return true;
        default: return false;
      }
    });
    // The expanded name may itself contain commas, because it takes the rest of the line.
    f.ExpandedName = t.substr(commas[5] + 1);
    // Both names must be plain file names, with no drive, no separator and no ".." component.
    if (UnsafeFileName(f.CompressedName)) return LineError("the name " + Quoted(f.CompressedName) + " is not a file name");
    if (UnsafeFileName(f.ExpandedName)) return LineError("the name " + Quoted(f.ExpandedName) + " is not a file name");
    // Conflicting flag pairs only log; the file is still added with both flags set.
    if (f.fAlwaysInstall && f.fDataFile) WriteLog("Inconsistent flags: fAlwaysInstall and fDataFile: " + f.CompressedName);
    if (f.fAlwaysInstall && f.fIfExists) WriteLog("Inconsistent flags: fAlwaysInstall and fIfExists: " + f.CompressedName);
    if (f.fDataFile && f.fIfExists) WriteLog("Inconsistent flags: fDataFile and fIfExists: " + f.CompressedName);
    // diskCount only grows, ending as the highest disk number of any files line.
    if (f.Disk > to_.kit.script.diskCount) to_.kit.script.diskCount = f.Disk;
    if (to_.options.superLog) LogFile(f);
    files.push_back(std::move(f));
  }

  // ReadDate: fourteen digits yyyymmddhhnnss.
  static bool ReadDate(const std::string& text, platform::base::TDateTime& out) {
    // The widths 4, 2, 2, 2, 2, 2 give year, month, day, hour, minute and second. Anything other
    // than exactly fourteen characters fails, and a negative part is refused.
    if (text.size() != 14) return false;
    int v[6] = {};
    const size_t widths[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    for (int k = 0; k < 6; ++k) {
      if (!TryDecimalInt(text.substr(at, widths[k]), v[k]) || v[k] < 0) return false;
      at += widths[k];
    }
    platform::base::TDateTime date = 0;
    // TryEncodeDate rejects impossible calendar days, such as a thirteenth month. Hours above 23
    // and minutes or seconds above 59 are refused before EncodeTime is called.
    if (!platform::base::TryEncodeDate(v[0], v[1], v[2], date) || v[3] > 23 || v[4] > 59 || v[5] > 59) return false;
    out = date + platform::base::EncodeTime(v[3], v[4], v[5], 0);
    return true;
  }

  // Under superLog, writes one log line per field and one line per flag that is set.
  static void LogFile(const InstallFile& f) {
    WriteLog("File CompressedName=" + Quoted(f.CompressedName));
    WriteLog("     ExpandedName=" + Quoted(f.ExpandedName));
    WriteLog("     Disk=" + std::to_string(f.Disk));
    WriteLog("     Path=" + std::to_string(f.Path));
    WriteLog("     Size=" + std::to_string(f.Size));
    WriteLog("     Date=" + platform::base::DateTimeToStr(f.Date));
    const std::pair<bool, const char*> flags[] = {
        {f.fReadOnly, "fReadOnly"},         {f.fShareable, "fShareable"},     {f.fDataFile, "fDataFile"},
        {f.fAlwaysInstall, "fAlwaysInstall"}, {f.fNetwareSystem, "fNetwareSystem"}, {f.fBtrieveFile, "fBtrieveFile"},
        {f.fDontCompress, "fDontCompress"}, {f.fIfExists, "fIfExists"},       {f.fExcludeNew, "fExcludeNew"},
        {f.fExcludeUpgrade, "fExcludeUpgrade"}, {f.fExcludeUpdate, "fExcludeUpdate"}};
    for (const auto& [set, name] : flags) {
      if (set) WriteLog(std::string("     ") + name + " is set");
    }
  }

  // A movefiles line has three fields: source, destination, and flags (everything after the second
  // comma). The count is checked before anything is parsed.
  void MoveLine(const std::string& t) {
    if (to_.kit.script.moves.size() >= kMaxScriptMoves) return LineError("more than 201 files to move");
    const size_t c1 = t.find(',');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : t.find(',', c1 + 1);
    if (c2 == std::string::npos) return LineError("a movefiles line needs three fields");
    MoveFileRec m;
    m.SourceFile = t.substr(0, c1);
    m.DestFile = t.substr(c1 + 1, c2 - c1 - 1);
    // Both are joined to the product root as they stand, so each needs its own backslash.
    for (const std::string* name : {&m.SourceFile, &m.DestFile}) {
      if (EscapesItsFolder(*name)) return LineError("the path " + Quoted(*name) + " leaves the product folder");
      if (!name->starts_with('\\')) return LineError("the path " + Quoted(*name) + " does not start with \"\\\"");
    }
    // Unknown letters only log; the move is still added.
    Flags(t.substr(c2 + 1), [&m](char c) {
      switch (c) {
        case 'o': m.fOverwrite = true; return true;
        case 'e': m.fIfExists = true; return true;
        case 'd': m.fDeleteIfExists = true; return true;
        default: return false;
      }
    });
    if (to_.options.superLog) {
      WriteLog("MoveFile SourceFile=" + Quoted(m.SourceFile));
      WriteLog("     DestFile=" + Quoted(m.DestFile));
      if (m.fOverwrite) WriteLog("     fOverwrite is set");
      if (m.fIfExists) WriteLog("     fIfExists is set");
      if (m.fDeleteIfExists) WriteLog("     fDeleteIfExists is set");
    }
    to_.kit.script.moves.push_back(std::move(m));
  }

  // A leading "orlenne\" is stripped whatever its case, and substr(8, 100) keeps at most 100
  // characters after it: "Orlenne\data\x.dat" becomes "data\x.dat".
  void DataLine(const std::string& t) {
    if (to_.kit.script.dataFiles.size() >= kMaxScriptDataFiles) return LineError("more than 301 data files");
    std::string name = t;
    if (name.size() >= 8 && SameText(name.substr(0, 8), "orlenne\\")) name = name.substr(8, 100);
    // A data file is joined to the root with a backslash of its own: one written with a leading
    // backslash names the same file.
    if (name.starts_with('\\') && !name.starts_with("\\\\")) name.erase(0, 1);
    if (EscapesItsFolder(name)) return LineError("the path " + Quoted(name) + " leaves the product folder");
    if (to_.options.superLog) WriteLog("DataFile=" + Quoted(name));
    to_.kit.script.dataFiles.push_back({name});
  }

  // Refers to ParseSetupScript's local copy, which lives longer than the parser.
  const std::vector<std::string>& lines_;
  // The copy holds references, so writes through it land in the run's own state.
  const OptionTargets to_;
  RunWizard& wizard_;
  SetupWindows& windows_;
  // i_ is the index of the next line to examine; lineNo_ is the 1-based number of the content line
  // in hand, used by LineError.
  size_t i_ = 0;
  size_t lineNo_ = 0;
  bool stopped_ = false;
  // Set when the release notes were given as "file="; further lines in that section are then junk.
  bool notesByFile_ = false;
};

// CannotLocateScriptText: the fatal text of a script file not found; a drive the machine does
// not map is named.
std::string CannotLocateScriptText(const std::string& scriptFile) {
  // Names the drive only when UnmappedDriveText returns text, so a path on a mapped drive gets the
  // plain message.
  const std::string unmapped = platform::winenv::UnmappedDriveText(scriptFile);
  return "Cannot locate the setup.lst file" + (unmapped.empty() ? std::string() : ": " + unmapped) +
         ". Setup cannot continue.";
}

}  // namespace

// Builds the two lazy script sources. The lambdas capture by reference, so sources, options, paths
// and kind must outlive the returned ScriptSources.
ScriptSources RunScriptSources(RunSources& sources, const RunOptions& options, RunPaths& paths, const RunKind& kind) {
  return ScriptSources{
      [&sources, &options, &paths, &kind] { return DownloadSetupScript(sources.downloads, options, paths, kind); },
      [&sources, &paths] { return RestoreAppendedScript(sources.payload.get(), paths); }};
}

// Settles the script path, lets a download or the appended copy replace it, then reads the file
// into kit.scriptLines; parsing comes later. Example: source "E:\Kit" under -testmode gives
// "E:\Kit\disk1\setup.lst".
void LoadSetupScript(const RunOptions& options, RunPaths& paths, RunKit& kit, const RunOutcome& outcome,
                     const ScriptSources& sources, SetupWindows& windows) {
  if (paths.scriptFile.empty()) {
    paths.scriptFile = paths.source + (options.testMode ? "\\disk1\\setup.lst" : "\\setup.lst");
  }
  // A source that failed with its fatal error loads nothing, also under -nofatal.
  const int fatals = outcome.fatalCount;
  if (options.internet) {
    if (sources.download) {
      // An empty result keeps the path already set, so the checks below report that path.
      if (std::string fetched = sources.download(); !fetched.empty()) paths.scriptFile = fetched;
    }
  } else if (!platform::winenv::FileExists(paths.scriptFile) && sources.appended) {
    if (std::string restored = sources.appended(); !restored.empty()) paths.scriptFile = restored;
  }
  // The fatal count is compared with the one taken before the sources ran. A source that showed
  // its own fatal error therefore ends the load here without a second one.
  if (IsTerminating() || outcome.fatalCount != fatals) return;
  // Only a regular file is read (a pipe in its place would never end), and only up to a bound
  // far above any real script.
  std::string bytes;
  int64_t size = -1;
  uint32_t err = platform::winenv::FileExists(paths.scriptFile) ? platform::winenv::GetFileSize64(paths.scriptFile, size)
                                                                : platform::winenv::kErrorFileNotFound;
  std::string why;  // what kept a file that is there from being read
  // An oversized file is reported as invalid data, so it takes the same fatal path as an
  // unreadable file, with why naming its size.
  if (err == 0 && size > kMaxScriptBytes) {
    why = "Script file " + Quoted(paths.scriptFile) + " holds " + std::to_string(size) + " bytes, more than " +
          std::to_string(kMaxScriptBytes) + "; it is not read.";
    WriteLog(why);
    err = platform::winenv::kErrorInvalidData;
  } else if (err == 0) {
    err = platform::winenv::ReadWholeFile(paths.scriptFile, bytes);
    if (err != 0) {
      why = "Script file " + Quoted(paths.scriptFile) + " cannot be read: " + platform::winenv::Win32ErrorText(err);
      WriteLog(why);
    }
  }
  if (err != 0) {
    // Only a missing file gets this extra log line; an unreadable or oversized file has already
    // logged its reason.
    if (err == platform::winenv::kErrorFileNotFound)
      WriteLog("Script file does not exist. Filename is " + Quoted(paths.scriptFile) + ".");
    const std::string text = options.internet ? "Unable to download setup script. Firewall or antivirus software may "
                                                "be preventing setup from connecting to the Internet. Setup cannot "
                                                "continue."
                                              : CannotLocateScriptText(paths.scriptFile);
    // Unattended, the reason goes with the window's text: the file is there, but cannot be used.
    ShowFatalError(text, why.empty() ? std::string() : text + " " + why);
    return;
  }
  platform::base::TDateTime written = 0;
  (void)platform::winenv::GetLastWriteTimeUtc(paths.scriptFile, written);
  WriteLog("Script file date is " + platform::base::DateTimeToStr(written));
  kit.scriptLines = TextFileLines(DecodeTextFile(bytes));
  // Under -debug the raw lines are shown in a modal viewer before anything is parsed.
  if (options.debug) {
    windows.ViewScript().Script = kit.scriptLines;
    windows.ViewScript().ShowModal();
  }
}

// Runs after parsing: a script that yielded no files is fatal, unless the run is already ending.
void CheckScriptFiles(const RunOptions& options, const RunKit& kit) {
  if (IsTerminating() || !kit.script.files.empty()) return;
  WriteLog("The setup script lists no files.");
  ShowFatalError(options.internet ? "Error downloading setup script: Setup cannot continue. Retry the update later, or "
                                   "contact technical support for more information."
                                 : "Error in setup.lst: the script lists no files to install. Setup cannot continue.");
}

void ParseSetupScript(const OptionTargets& to, RunWizard& wizard, SetupWindows& windows) {
  common::ScopedHourglass hourglass;
  // The files and paths lists are cleared first, so parsing again does not append to the earlier
  // result.
  to.kit.script.files.clear();
  to.kit.script.paths.clear();
  // The parser holds a reference to this local copy rather than to kit.scriptLines.
  const std::vector<std::string> lines = to.kit.scriptLines;
  ScriptParser(lines, to, wizard, windows).Parse();
}

}  // namespace setup
