// File: platform/host/sample_data.cpp
#include "platform/host/sample_data.h"

#include <initializer_list>
#include <utility>

#include "platform/base/text.h"
#include "platform/host/check_store.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
#include "platform/host/host_records.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"

namespace platform::host {
namespace {

using platform::base::PadRight;

// Place: writes text blank-padded (or cut) to width at offset.
void Place(std::string& record, size_t offset, size_t width, std::string_view text) {
  // The text is padded or cut to exactly width, so the record keeps its length as long as offset
  // plus width lies within it.
  record.replace(offset, width, PadRight(text, width));
}

struct ApSample {
  const char* fileNum;
  const char* agency;
  const char* number;
  const char* name;
  char kind;
  const char* add1;
  const char* city;
  const char* state;
  const char* zip;
};

std::string ApRecord(const ApSample& s) {
  // The 160 blank bytes match the record length given to EnsureFile for the ap file. The first 16
  // bytes are the key, which PutRecord also reads with keyLength 16.
  std::string record(160, ' ');
  Place(record, 0, 16, ApKey(s.fileNum, s.agency, s.number));
  Place(record, 16, 3, s.fileNum);
  // The alpha code is the first six characters of the upper-cased name, e.g. "First National Bank"
  // gives "FIRST ".
  std::string alpha = platform::base::UpperCase(s.name).substr(0, 6);
  Place(record, 19, 6, alpha);
  Place(record, 25, 25, s.name);
  // This one kind byte is blank for most samples and 'C', 'V' or 'P' for the rest. Bytes 76 to 100
  // are never written and stay blank.
  record[50] = s.kind;
  Place(record, 51, 25, s.add1);
  Place(record, 101, 14, s.city);
  Place(record, 115, 2, s.state);
  Place(record, 117, 5, s.zip);
  return record;
}

std::string ExtApRecord(const char* kind, const char* agency, const char* parent, const char* item, const char* name) {
  // The 138-byte record has its 19-byte key first, matching the length given to EnsureFile and
  // PutRecord's keyLength of 19. Byte 36 stays blank between the item and the name.
  std::string record(138, ' ');
  Place(record, 0, 19, ExtApKey(kind, agency, parent, item));
  Place(record, 19, 3, kind);
  Place(record, 22, 2, agency);
  Place(record, 24, 6, platform::base::UpperCase(name).substr(0, 6));
  // The item is right-justified to six, so "1" becomes "     1".
  Place(record, 30, 6, platform::base::PadLeft(item, 6));
  Place(record, 37, 25, name);
  return record;
}

int16_t EnsureFile(const std::string& path, int32_t length, const char* keySpec) {
  // An existing file is kept as it is, whatever its record length or key; only a missing file is
  // created.
  if (platform::winenv::FileExists(path)) return 0;
  return btrCreateFile(path.c_str(), length, keySpec);
}

}  // namespace

int16_t PutRecord(const std::string& path, const std::string& record, int32_t keyLength) {
  int32_t h = KettrelOapi();
  // With no handle, 2 is returned before the file is opened.
  if (h == 0) return 2;
  BFSetKettrelSourceFile(h, "corvanehost.SampleData", __LINE__);
  int16_t status = btrOpen(h, "", path.c_str(), 1, 1, 0);
  if (status == 0) {
    // The buffer is sized to the record so the lookup has room for the stored one. Its contents
    // are discarded, and only the status chooses update or insert.
    std::string found(record.size(), '\0');
    std::string key = record.substr(0, static_cast<size_t>(keyLength));
    int32_t len = static_cast<int32_t>(found.size());
    status = btrGetEqual(h, found.data(), &len, key.data(), 0, 0);
    len = static_cast<int32_t>(record.size());
    // Status 0 means the key is on file, so the whole record is replaced. Status 4 leads to an
    // insert. Any other status is returned unchanged.
    if (status == 0) {
      status = btrUpdate(h, record.data(), &len);
    } else if (status == 4) {
      status = btrInsert(h, record.data(), &len, 0);
    }
    // Close runs only after a successful open, while destroy always releases the handle.
    btrClose(h);
  }
  btrDestroy(h);
  return status;
}

bool SeedSampleData(std::string& error) {
  namespace winenv = platform::winenv;
  const std::string root = HostRoot();
  // The folders are made before anything else, and the first failure stops the seeding.
  for (const std::string& folder : {root + "\\programs", root + "\\data\\host", root + "\\reports", root + "\\temp"}) {
    if (uint32_t err = winenv::ForceFolders(folder)) {
      error = "Cannot make " + folder + " (error " + std::to_string(err) + ")";
      return false;
    }
  }
  const std::pair<const char*, std::string> entries[] = {
      {"riskdb", root + "\\DATA"},        {"sqlname", "RIZUZAVA"},
      {"dserver", "localhost"},            {"ap", root + "\\DATA\\AP"},
      {"extap", root + "\\DATA\\EXTAP"},   {"pol", root + "\\DATA\\POL"},
      {"diandx", root + "\\DATA\\DIANDX"}, {"rptdir", root + "\\REPORTS"},
      {"attchdir", root + "\\ATTACH"},     {"tempdir", root + "\\TEMP"},
  };
  for (const auto& [key, path] : entries) {
    // Entries already in the index are kept, so an installed setup keeps its paths; only missing
    // keys are written.
    if (!IndexEntry(key).empty()) continue;
    if (int16_t status = SetIndexEntry(key, path)) {
      error = "Cannot write index entry " + std::string(key) + ": " + StatusText(status);
      return false;
    }
  }

  std::string iniPath = GlobalIniPath();
  // The settings file is written only when absent, with each of the eight flags set to "0".
  if (!winenv::FileExists(iniPath)) {
    winenv::IniText ini;
    for (const char* key : {"G_fUsePolicyView", "G_fUseInternalEmail", "G_fEnableCertAgent", "G_fEnableVesk",
                            "G_fHVSupport", "G_fUsePKMSupportFlag", "G_fDownLoadSystem", "G_fSnapUpperOthers"}) {
      ini.WriteString("Settings", key, "0");
    }
    if (uint32_t err = winenv::WriteWholeFile(iniPath, ini.Text())) {
      error = "Cannot write " + iniPath + " (error " + std::to_string(err) + ")";
      return false;
    }
  }

  // The paths are read back from the index, so an entry that was already there wins over the
  // default written above.
  const std::string apPath = IndexEntry("ap");
  const std::string extApPath = IndexEntry("extap");
  if (int16_t status = EnsureFile(apPath, 160, "0+16")) {
    error = "Cannot create " + apPath + ": " + StatusText(status);
    return false;
  }
  if (int16_t status = EnsureFile(extApPath, 138, "0+19")) {
    error = "Cannot create " + extApPath + ": " + StatusText(status);
    return false;
  }
  const ApSample profiles[] = {
      {"004", "01", "01", "Main Street Agency", ' ', "100 Main Street", "Springfield", "IL", "62701"},
      {"002", "01", "ADM", "Administrator", ' ', "100 Main Street", "Springfield", "IL", "62701"},
      {"002", "01", "JD", "Jane Doe", ' ', "12 Oak Lane", "Springfield", "IL", "62702"},
      {"009", "01", "1", "First National Bank", ' ', "1 Bank Plaza", "Springfield", "IL", "62701"},
      {"003", "01", "5", "Acme Insurance Company", 'C', "500 Insurance Way", "Chicago", "IL", "60601"},
      {"003", "01", "6", "Office Supply Co", 'V', "6 Paper Road", "Peoria", "IL", "61602"},
      {"005", "01", "1", "Personal Lines", ' ', "", "", "", ""},
      {"006", "01", "1", "Auto", ' ', "", "", "", ""},
      {"007", "01", "1", "New Business", ' ', "", "", "", ""},
      {"008", "01", "1000", "Cash in Bank", ' ', "", "", "", ""},
      {"001", "01", "17", "Smith, John", 'P', "17 Elm Street", "Springfield", "IL", "62704"},
  };
  // PutRecord updates a key that is already on file, so each run rewrites these sample records
  // with the values below.
  for (const ApSample& sample : profiles) {
    if (int16_t status = PutRecord(apPath, ApRecord(sample), 16)) {
      error = "Cannot write an ap record: " + StatusText(status);
      return false;
    }
  }
  const std::string extRecords[] = {
      ExtApRecord("008", "01", "17", "1", "Mary Smith"),
      ExtApRecord("003", "01", "17", "1", "John and Mary Smith"),
      ExtApRecord("080", "01", "5", "1", "Pat Underwriter"),
  };
  for (const std::string& record : extRecords) {
    if (int16_t status = PutRecord(extApPath, record, 19)) {
      error = "Cannot write an extap record: " + StatusText(status);
      return false;
    }
  }
  for (const auto& [field, value] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Address1", "17 Elm Street"},
           {"Address2", ""},
           {"City", "Springfield"},
           {"State", "IL"},
           {"Zip", "62704"},
           {"Phone1", "2175550117"},
           {"Phone2", ""}}) {
    // This stores the fields of client "17" under "CLT" on every run.
    SetRecordField("CLT", "01", "17", field, value);
  }
  // Checks are seeded only into an empty check store, so a rerun never duplicates them.
  if (Checks().empty()) {
    PutCheck({"  1", "1001", "12/01/2026", "Office Supply Co", 125.5, "N", "N", "Paper and toner", "ADM",
              "11/30/2026", "6 Paper Road", "", "Peoria", "IL", "61602", "INV-4471",
              {"Copy paper, 10 cases          100.00", "Toner cartridges               25.50"}});
    PutCheck({"  1", "1002", "12/02/2026", "Acme Insurance Company", 1200, "N", "N", "Premium", "ADM",
              "12/01/2026", "500 Insurance Way", "Suite 12", "Chicago", "IL", "60601", "ST-2026-11",
              {"Net premium, November statement   1,200.00"}});
    PutCheck({"  1", "1003", "12/03/2026", "Jane Doe", 310.25, "Y", "Y", "Commission", "JD", "12/03/2026",
              "12 Oak Lane", "", "Springfield", "IL", "62702", "", {"Commission, November   310.25"}});
  }
  return true;
}

}  // namespace platform::host
