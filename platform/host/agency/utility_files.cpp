/*
 * Queues, for one agency, records in the data-maintenance record files and rows in the agency
 * tables on an AgencyData builder; nothing is written until the builder's Build. Each file of
 * kUtilityFiles is first registered under its name with its path, record length and key spec, and
 * the later Record calls then name those files, so the registration loop comes first. The records
 * are built as FixedRecord fields at their offsets, or, for the variable-length "memodata", as
 * concatenated text.
 */
#include "platform/host/agency/utility_files.h"

#include "platform/base/text.h"

namespace platform::host::agency {

namespace {

// Right-justifies a number in width characters, as the numeric key fields hold it; Padded(1, 6) is
// six characters ending in "1".
std::string Padded(int number, size_t width) { return platform::base::PadLeft(std::to_string(number), width); }

// A line number as the four zero-filled digits that open a "memodata" or "diadata" record: 3 gives
// "0003".
std::string Line(int line) { return platform::base::PadLeft(std::to_string(line), 4, '0'); }

}  // namespace

void AddUtilityData(AgencyData& data, const std::string& dataFolder, const std::string& agency,
                    const std::string& client) {
  for (const UtilityFile& file : kUtilityFiles) {
    data.RecordFile(file.name, dataFolder + file.name, file.length, file.keySpec);
  }
  for (int i = 1; i <= 3; ++i) {
    data.Record("pol", FixedRecord(120).Text(0, 2, agency).Number(2, 10, std::to_string(i)).Text(20, 20, "Policy " + std::to_string(i)));
  }
  for (int memo = 1; memo <= 2; ++memo) {
    data.Record("memondx", FixedRecord(93).Text(0, 2, agency).Number(2, 6, std::to_string(memo)).Text(8, 30, "Memo"));
  }
  for (int line = 1; line <= 3; ++line) {
    data.Record("memodata", Line(line) + agency + Padded(1, 6) + "Memo line " + std::to_string(line));
  }
  // Memo 2 gets the same 12-byte header, then is filled with 'x' up to 64,026 bytes.
  std::string longLine = Line(1) + agency + Padded(2, 6);
  longLine.resize(64026, 'x');
  data.Record("memodata", longLine);
  for (int item = 1; item <= 2; ++item) {
    data.Record("diandx", DiaryIndexRecord(agency, std::to_string(item), "ADM"));
  }
  for (int line = 1; line <= 4; ++line) {
    const int item = line <= 3 ? 1 : 2;
    data.Record("diadata", FixedRecord(4016).Text(0, 4, Line(line)).Text(4, 2, agency).Number(6, 9, std::to_string(item))
                               .Text(15, 20, "Diary text"));
  }
  for (int number = 1; number <= 4; ++number) {
    // Record number n takes kJckiDates[n - 1].
    data.Record("jcki", FixedRecord(99).Text(0, 2, agency).Number(2, 6, std::to_string(number))
                            .Text(30, 6, kJckiDates[number - 1]));
  }
  for (int code = 1; code <= 2; ++code) {
    data.Record("desc", FixedRecord(64).Text(0, 2, agency).Number(2, 6, std::to_string(code)).Text(8, 20, "Description"));
  }

  data.Item(kNamedInsured, agency, client, "9", "Utility Insured");
  data.Item(kContact, agency, client, "9", "Utility Contact");
  data.Profile(kCompany, agency, "099", "Utility Company");
  data.Item(kCompanyContact, agency, "099", "1", "Utility Company Contact");
  // CltNum holds the client number right-justified in 6; std::stoi throws when client does not
  // start with digits.
  data.Row("Policy", {{"AgyCode", agency}, {"PolNum", "UTIL-1"}, {"PolSeq", "00"}, {"CltNum", Padded(std::stoi(client), 6)}});
  data.Row("SuspItem", {{"AgyCode", agency}, {"ItemNum", "9"}, {"ItemType", kDiaryType}, {"Status", "001"}});
  data.Row("SuspText", {{"AgyCode", agency}, {"ItemNum", "9"}, {"Seq", int64_t{1}}, {"Text", "Call back"}});
  for (const char* table : {"ClaimMain", "ClaimDesc", "Claimant", "ClaimRes", "ClaimSplit"}) {
    Columns row = {{"AgyCode", agency}, {"ClaimNum", "C-1"}};
    // ClaimMain is keyed by agency and claim number alone; the other four claim tables also carry
    // Seq 1.
    if (std::string(table) != "ClaimMain") row.emplace_back("Seq", int64_t{1});
    data.Row(table, row);
  }
  data.Row("State", {{"AgyCode", agency}, {"StateCode", "IL"}});
}

}  // namespace platform::host::agency
