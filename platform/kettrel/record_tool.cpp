// File: platform/kettrel/record_tool.cpp
#include "platform/kettrel/record_tool.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/base/text.h"
#include "platform/kettrel/file_handle.h"
#include "platform/kettrel/record_paths.h"
#include "platform/winenv/machine.h"

namespace platform::kettrel {

namespace {

// Printed alone with a pointer to --help when the command or its argument count is not known (exit
// 2), and before kHelp for --help.
constexpr const char* kUsage =
    "usage: kettrel create <file> <record length> <key spec>\n"
    "       kettrel list <file> [key number]\n"
    "       kettrel load <file> <lines file>\n"
    "       kettrel --help\n";

constexpr const char* kHelp =
    "\n"
    "Record files of the record manager (libKettrel.so) on the machine that CORVANE_MACHINE\n"
    "names (default $XDG_DATA_HOME/corvane/machine, else ~/.local/share/corvane/machine).\n"
    "\n"
    "  create   makes an empty record file; it must not exist yet\n"
    "  list     shows every record in the order of a key, as hex and text, then the count\n"
    "  load     adds one record per line of a host file (\"-\": standard input), all lines or\n"
    "           none: a line of another length or a repeated unique key refuses the whole load\n"
    "\n"
    "  <file>           a Windows path on the machine, e.g. C:\\Corvane\\DATA\\ap\n"
    "  <record length>  the bytes of every record, 1 to 65536; 0 makes a file whose records\n"
    "                   may have any length from 1 to 65536 bytes\n"
    "  <key spec>       the keys, numbered from 0, separated by \";\"; a key is one or more\n"
    "                   segments offset+length (offset counted from 0) separated by \",\",\n"
    "                   with \" dup\" after a key whose values may repeat:\n"
    "                   \"0+16\" or \"0+11;4+2,16+6 dup\"; keys compare byte by byte\n"
    "  [key number]     the key whose order list follows (default 0)\n"
    "  <lines file>     a host file; each line (ending in LF or CR LF) holds one record's\n"
    "                   bytes in the system's 8-bit code page, as many as the record length\n"
    "\n"
    "Arguments are UTF-8 and must fit the system's 8-bit code page (Windows-1252).\n"
    "Exit codes: 0 done; 1 the command failed (the message gives the record manager's status\n"
    "with its text, e.g. \"status 12, File not found\"); 2 a usage error or a refused argument\n"
    "(a bad key specification).\n";

// Fail: the message of a failed command; answers its exit code (1 failed, 2 refused).
int Fail(std::ostream& err, const std::string& what, Status status, const std::string& detail, int exitCode = 1) {
  // Command texts were converted to the 8-bit code page on entry, so they are converted back to
  // UTF-8 for output; the status is given as its number and then its name, e.g. "status 12, File
  // not found".
  err << "kettrel: " << base::AnsiToUtf8(what) << ": status " << status << ", " << StatusName(status);
  if (!detail.empty()) err << " (" << base::AnsiToUtf8(detail) << ")";
  err << '\n';
  return exitCode;
}

// False for text that is not a whole number or that falls outside the inclusive range low..high;
// e.g. "-1" as a record length fails the 0 lower bound, so create exits 2.
bool ParseCount(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  return base::TryStrToInt(text, value) && value >= low && value <= high;
}

// OpenFile: the record file of a Windows path, for reading.
Status OpenFile(const std::string& winPath, FileHandle& file, std::string& detail) {
  std::string hostPath;
  // A path that does not resolve answers its own status, and no open is tried.
  const Status status = ResolveRecordPath(winPath, hostPath, detail);
  return status != kSuccess ? status : file.Open(hostPath, /*readOnly=*/true, detail);
}

void HexDump(std::string_view record, std::ostream& out) {
  // Each output line holds 16 bytes: the offset in hex, the bytes in hex, then the same bytes as
  // text. An empty record prints no line.
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t line = 0; line < record.size(); line += 16) {
    char offset[32];
    // The offset of the line's first byte, e.g. the second line of a 20-byte record shows "0010".
    std::snprintf(offset, sizeof offset, "  %04zx  ", line);
    std::string hex, text;
    for (size_t i = line; i < line + 16; ++i) {
      if (i < record.size()) {
        const auto byte = static_cast<unsigned char>(record[i]);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
        hex += ' ';
        // Only printable ASCII (0x20 to 0x7e) is shown as itself; every other byte shows as '.'.
        text += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '.';
      } else {
        // Pads each missing byte of a short last line with three spaces so the text column lines
        // up; a 13-byte record gets 9 spaces of padding.
        hex += "   ";
      }
    }
    out << offset << hex << " |" << text << "|\n";
  }
}

int Create(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int64_t recordLength = 0;
  // 0 is accepted and makes a file of variable-length records.
  if (!ParseCount(args[2], 0, kMaxRecordLength, recordLength)) {
    err << "kettrel: the record length must be a number from 0 to " << kMaxRecordLength << '\n';
    return 2;
  }
  std::vector<KeyDef> keys;
  std::string detail;
  // A key specification that cannot be read, or whose keys do not fit the record, is a
  // refused argument.
  if (!ParseKeySpec(args[3], keys, detail)) {
    // A key spec that cannot be parsed has no status of its own from ParseKeySpec, so
    // kInvalidKeyPosition is reported with exit code 2.
    return Fail(err, "bad key specification", kInvalidKeyPosition, detail, 2);
  }
  std::string hostPath;
  Status status = ResolveRecordPath(args[1], hostPath, detail);
  if (status == kSuccess) status = RecordStore::Create(hostPath, static_cast<int32_t>(recordLength), keys, detail);
  // The store also answers kInvalidKeyPosition for a segment beyond a fixed record length (e.g.
  // "0+9" with length 6); it is a refused argument too, so the exit code is 2 and not 1.
  if (status == kInvalidKeyPosition) return Fail(err, "bad key specification for " + args[1], status, detail, 2);
  if (status != kSuccess) return Fail(err, "cannot create " + args[1], status, detail);
  out << "created " << base::AnsiToUtf8(args[1]) << ": record length " << recordLength << ", keys "
      << FormatKeySpec(keys) << '\n';
  return 0;
}

int List(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int64_t keyNumber = 0;
  if (args.size() > 2 && !ParseCount(args[2], 0, 0x7fff, keyNumber)) {
    err << "kettrel: the key number must be a number from 0\n";
    return 2;
  }
  FileHandle file;
  std::string detail;
  if (const Status status = OpenFile(args[1], file, detail); status != kSuccess) {
    return Fail(err, "cannot open " + args[1], status, detail);
  }
  // KeyLength 0 is taken to mean the file has no such key. Keys are counted by probing upward from
  // 0 until one has length 0, and the message gives the valid range.
  if (file.KeyLength(static_cast<int>(keyNumber)) == 0) {
    int keys = 0;
    while (file.KeyLength(keys) != 0) ++keys;
    err << "kettrel: " << base::AnsiToUtf8(args[1]) << " has no key " << keyNumber << " (its keys are 0"
        << (keys > 1 ? " to " + std::to_string(keys - 1) : std::string()) << ")\n";
    return 1;
  }
  std::string first;
  size_t count = 0;
  // kFirst ignores the value; the first record is copied into first, and the loop then reads the
  // following records through GetNext.
  Status status = file.Get(static_cast<int>(keyNumber), Seek::kFirst, {}, first);
  for (std::string_view record = first; status == kSuccess; status = file.GetNext(record)) {
    ++count;
    out << "#" << count << "  " << record.size() << " bytes\n";
    HexDump(record, out);
  }
  // kEndOfFile is the normal end of the walk; any other status that ends the loop is reported with
  // the handle's last error.
  if (status != kEndOfFile) return Fail(err, "cannot read " + args[1], status, file.LastError());
  out << count << (count == 1 ? " record\n" : " records\n");
  return 0;
}

// LineReader: the records of a lines file, one line at a time (the file is never held whole).
class LineReader {
public:
  explicit LineReader(std::istream& in) : in_(in) {}
  // Answers false at the end of the input. A stream that went bad throws instead, so Load can tell
  // a read failure apart from a normal end.
  bool Next(std::string& record) {
    if (!std::getline(in_, record)) {
      if (in_.bad()) throw std::runtime_error("the lines file could not be read to its end");
      return false;
    }
    // Drops the CR of a CR LF ending, so "0002bb-second\r" gives the 13-byte record; a CR
    // elsewhere in the line stays part of the record.
    if (!record.empty() && record.back() == '\r') record.pop_back();
    // Counts only the lines that are returned, so after a successful load this is the number of
    // records added.
    ++count_;
    return true;
  }
  size_t Count() const { return count_; }

private:
  std::istream& in_;
  size_t count_ = 0;
};

int Load(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string& linesFile = args[2];  // a host file name, UTF-8
  std::ifstream file;
  if (linesFile != "-") {
    // stat comes first, so a missing file and a folder each get their own message before the
    // record file is opened.
    struct stat info {};
    if (::stat(linesFile.c_str(), &info) != 0) {
      err << "kettrel: cannot read " << linesFile << ": " << std::strerror(errno) << '\n';
      return 1;
    }
    if (S_ISDIR(info.st_mode)) {
      err << "kettrel: " << linesFile << " is a folder; load takes a file of lines\n";
      return 1;
    }
    // Binary mode passes the bytes through unchanged; LineReader handles CR LF endings itself.
    file.open(linesFile, std::ios::binary);
    if (!file) {
      err << "kettrel: cannot read " << linesFile << ": " << std::strerror(errno) << '\n';
      return 1;
    }
  }
  std::string hostPath, detail;
  std::unique_ptr<RecordStore> store;
  Status status = ResolveRecordPath(args[1], hostPath, detail);
  if (status == kSuccess) status = RecordStore::Open(hostPath, store, detail);
  if (status != kSuccess) return Fail(err, "cannot open " + args[1], status, detail);
  // The cast gives both branches of the conditional the type std::istream&, so standard input and
  // the opened file are read the same way.
  LineReader lines(linesFile == "-" ? std::cin : static_cast<std::istream&>(file));
  size_t failed = 0;
  try {
    // The lambda feeds InsertEach one line at a time. A read failure thrown from inside InsertEach
    // is caught here and reported as nothing loaded.
    status = store->InsertEach([&lines](std::string& record) { return lines.Next(record); }, failed);
  } catch (const std::runtime_error& e) {
    err << "kettrel: cannot read " << linesFile << ": " << e.what() << "; nothing loaded\n";
    return 1;
  }
  if (status != kSuccess) {
    // kNoRecord means the transaction itself failed and no line was at fault. A wait that ran out
    // for another connection's lock is reported before the other reasons.
    if (failed == RecordStore::kNoRecord) {
      const std::string why = store->Locked()      ? "another process holds the file locked"
                              : status == kAccessDenied ? "the file may only be read"
                                                        : store->LastError();
      return Fail(err, "cannot load into " + args[1] + ", nothing loaded", status, why);
    }
    const std::string why = status == kBadDataLength  ? "its length does not fit the file"
                            : status == kDuplicateKey ? "a unique key repeats"
                                                      : store->LastError();
    return Fail(err, "line " + std::to_string(failed + 1) + " refused, nothing loaded", status, why);
  }
  out << "loaded " << lines.Count() << (lines.Count() == 1 ? " record\n" : " records\n");
  return 0;
}

}  // namespace

int RunKettrelTool(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
  // Help is shown only when it is the single argument; "list --help" falls through to the arity
  // check.
  if (rawArgs.size() == 1 && (rawArgs[0] == "--help" || rawArgs[0] == "-h" || rawArgs[0] == "help")) {
    out << kUsage << kHelp;
    return 0;
  }
  const std::string command = rawArgs.empty() ? std::string() : rawArgs[0];
  // Counts include the command itself: create takes 4, list takes 2 or 3, load takes 3.
  const bool known = (command == "create" && rawArgs.size() == 4) ||
                     (command == "list" && (rawArgs.size() == 2 || rawArgs.size() == 3)) ||
                     (command == "load" && rawArgs.size() == 3);
  if (!known) {
    err << kUsage << "(kettrel --help explains them)\n";
    return 2;
  }
  std::vector<std::string> args;
  for (size_t i = 0; i < rawArgs.size(); ++i) {
    std::string ansi, unheld;
    // The lines file is a host path and stays UTF-8; every other argument, the command included,
    // must convert exactly to the 8-bit code page.
    if (command == "load" && i == 2) {
      args.push_back(rawArgs[i]);  // a host file name stays UTF-8
    } else if (base::Utf8ToAnsiExact(rawArgs[i], ansi, &unheld)) {
      args.push_back(std::move(ansi));
    } else {
      // An argument with a character the code page cannot hold is refused with exit 2, before the
      // machine is checked and before any file is touched.
      err << "kettrel: " << base::UnheldCharacterText(unheld) << "; nothing was done\n";
      return 2;
    }
  }
  // Checked only after the arguments are read, so a usage error still exits 2 even on a machine
  // that cannot be used.
  if (const std::string problem = winenv::MachineProblem(); !problem.empty()) {
    err << "kettrel: " << problem << '\n';
    return 1;
  }
  if (command == "create") return Create(args, out, err);
  if (command == "list") return List(args, out, err);
  // known leaves load as the only remaining command.
  return Load(args, out, err);
}

}  // namespace platform::kettrel
