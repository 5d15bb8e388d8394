// File: platform/kettrel/record_tool.cpp
#include "platform/kettrel/record_tool.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/base/text.h"
#include "platform/kettrel/file_handle.h"
#include "platform/kettrel/record_paths.h"

namespace platform::kettrel {

namespace {

constexpr const char* kUsage =
    "usage: kettrel create <file> <record length> <key spec>\n"
    "       kettrel list <file> [key number]\n"
    "       kettrel load <file> <lines file>\n"
    "<file> is a Windows path on the machine; the lines file is a host file, one record per line.\n";

int Fail(std::ostream& err, const std::string& what, Status status, const std::string& detail) {
  err << "kettrel: " << base::AnsiToUtf8(what) << ": status " << status;
  if (!detail.empty()) err << " (" << base::AnsiToUtf8(detail) << ")";
  err << '\n';
  return 1;
}

bool ParseCount(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  return base::TryStrToInt(text, value) && value >= low && value <= high;
}

// OpenFile: the record file of a Windows path, for reading.
Status OpenFile(const std::string& winPath, FileHandle& file, std::string& detail) {
  std::string hostPath;
  const Status status = ResolveRecordPath(winPath, hostPath, detail);
  return status != kSuccess ? status : file.Open(hostPath, /*readOnly=*/true, detail);
}

void HexDump(const std::string& record, std::ostream& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t line = 0; line < record.size(); line += 16) {
    char offset[32];
    std::snprintf(offset, sizeof offset, "  %04zx  ", line);
    std::string hex, text;
    for (size_t i = line; i < line + 16; ++i) {
      if (i < record.size()) {
        const auto byte = static_cast<unsigned char>(record[i]);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
        hex += ' ';
        text += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '.';
      } else {
        hex += "   ";
      }
    }
    out << offset << hex << " |" << text << "|\n";
  }
}

int Create(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int64_t recordLength = 0;
  if (!ParseCount(args[2], 0, kMaxRecordLength, recordLength)) {
    err << "kettrel: the record length must be a number from 0 to " << kMaxRecordLength << '\n';
    return 2;
  }
  std::vector<KeyDef> keys;
  std::string detail;
  if (!ParseKeySpec(args[3], keys, detail)) return Fail(err, "bad key specification", kInvalidKeyPosition, detail);
  std::string hostPath;
  Status status = ResolveRecordPath(args[1], hostPath, detail);
  if (status == kSuccess) status = RecordStore::Create(hostPath, static_cast<int32_t>(recordLength), keys, detail);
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
  std::string record;
  size_t count = 0;
  Status status = file.Get(static_cast<int>(keyNumber), Seek::kFirst, {}, record);
  for (; status == kSuccess; status = file.GetNext(record)) {
    ++count;
    out << "#" << count << "  " << record.size() << " bytes\n";
    HexDump(record, out);
  }
  if (status != kEndOfFile) return Fail(err, "cannot read " + args[1], status, file.LastError());
  out << count << (count == 1 ? " record\n" : " records\n");
  return 0;
}

int Load(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::ifstream in(args[2], std::ios::binary);
  if (!in) {
    err << "kettrel: cannot read " << args[2] << '\n';
    return 1;
  }
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> records;
  size_t start = 0;
  while (start < content.size()) {
    size_t stop = content.find('\n', start);
    if (stop == std::string::npos) stop = content.size();
    std::string line = content.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    records.push_back(std::move(line));
    start = stop + 1;
  }
  std::string hostPath, detail;
  std::unique_ptr<RecordStore> store;
  Status status = ResolveRecordPath(args[1], hostPath, detail);
  if (status == kSuccess) status = RecordStore::Open(hostPath, store, detail);
  if (status != kSuccess) return Fail(err, "cannot open " + args[1], status, detail);
  size_t failed = 0;
  if (status = store->InsertAll(records, failed); status != kSuccess) {
    const std::string why = status == kBadDataLength  ? "its length does not fit the file"
                            : status == kDuplicateKey ? "a unique key repeats"
                                                      : store->LastError();
    return Fail(err, "line " + std::to_string(failed + 1) + " refused, nothing loaded", status, why);
  }
  out << "loaded " << records.size() << (records.size() == 1 ? " record\n" : " records\n");
  return 0;
}

}  // namespace

int RunKettrelTool(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args;
  for (const std::string& arg : rawArgs) args.push_back(base::Utf8ToAnsi(arg));
  const std::string command = args.empty() ? std::string() : args[0];
  if (command == "create" && args.size() == 4) return Create(args, out, err);
  if (command == "list" && (args.size() == 2 || args.size() == 3)) return List(args, out, err);
  if (command == "load" && args.size() == 3) {
    args[2] = rawArgs[2];  // a host file name stays UTF-8
    return Load(args, out, err);
  }
  err << kUsage;
  return 2;
}

}  // namespace platform::kettrel
