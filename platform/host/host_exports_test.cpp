// File: platform/host/host_exports_test.cpp
// The host's libraries as the system loads them: each libX.so opened with dlopen from the
// build's program folder and called through its C interface, checked against the state
// the host keeps.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/base/short_string.h"
#include "platform/host/exports/mapi32.h"
#include "platform/host/exports/norlmain.h"
#include "platform/host/exports/pkm_cb.h"
#include "platform/host/exports/siblings.h"
#include "platform/host/exports/utility.h"
#include "platform/host/host.h"
#include "platform/host/host_records.h"
#include "platform/host/host_test_machine.h"
#include "platform/host/mail_outbox.h"
#include "platform/pvdb/table.h"
#include "platform/winenv/files.h"
#include "platform/host/agency/sample_agency.h"
#include "testkit/sample/sample_copy.h"
#include "testkit/exported_names.h"
#include "testkit/run_program.h"

namespace platform::host {
namespace {

using platform::base::FromShortString;
using platform::base::ShortString;
using platform::base::ToShortString;
using testing::ScopedHostRoot;
using testing::SharedMachine;
using testing::TestRootName;

// Entry: an export of lib<library>.so, loaded once for the whole program.
void* EntryAddress(const std::string& library, const char* name) {
  static std::map<std::string, void*> modules;
  void*& module = modules[library];
  if (module == nullptr) {
    const char* bin = std::getenv("CORVANE_BUILD_BIN");
    if (bin == nullptr) return nullptr;
    module = dlopen((std::string(bin) + "/lib" + library + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return nullptr;
  }
  return dlsym(module, name);
}

#define HOST_ENTRY(library, name) \
  reinterpret_cast<decltype(&api::name)>(EntryAddress(library, #name))

class HostExports : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    ASSERT_EQ(testkit::CopySampleData(), "");
  }
  ScopedHostRoot root_{TestRootName()};
};

TEST_F(HostExports, EveryLibraryExportsOnlyItsCalls) {
  // Each library answers its calls by their plain names, and nothing of the host's inside.
  EXPECT_NE(HOST_ENTRY("norlmain", vWriteTransRec), nullptr);
  EXPECT_NE(HOST_ENTRY("utility", GetOrlfilePath), nullptr);
  EXPECT_NE(HOST_ENTRY("pkm_cb", GetChainAgy), nullptr);
  EXPECT_NE(HOST_ENTRY("Sorvex", AlphaSearch), nullptr);
  EXPECT_NE(HOST_ENTRY("Rimdell", AddPolicyExtendedLogAll), nullptr);
  EXPECT_NE(HOST_ENTRY("wizards", SetSubGlField), nullptr);
  EXPECT_NE(HOST_ENTRY("express", vShowHistoryList), nullptr);
  EXPECT_NE(HOST_ENTRY("Brevik1", ShowScheduleList), nullptr);
  EXPECT_NE(HOST_ENTRY("Ostwick", GetMainDirectory), nullptr);
  EXPECT_NE(HOST_ENTRY("Tamsin", fDoSignatureProfile), nullptr);
  for (const char* library : {"norlmain", "utility", "pkm_cb", "Sorvex", "Rimdell", "wizards", "express", "Brevik1",
                              "Ostwick", "Tamsin"}) {
    const std::vector<std::string> exported =
        testkit::ExportedNames(std::string(std::getenv("CORVANE_BUILD_BIN")) + "/lib" + library + ".so");
    EXPECT_FALSE(exported.empty()) << library;
    EXPECT_EQ(testkit::CxxNames(exported), std::vector<std::string>{}) << library;
  }
  EXPECT_EQ(EntryAddress("utility", "vWriteTransRec"), nullptr);
}

TEST_F(HostExports, UtilityTextsAreShortStrings) {
  // utility takes length-prefixed texts and writes its result into the caller's buffer.
  auto leftPad = HOST_ENTRY("utility", LeftPad);
  auto leftPadZero = HOST_ENTRY("utility", LeftPadZero);
  auto rightJust = HOST_ENTRY("utility", RightJust);
  auto pad = HOST_ENTRY("utility", Pad);
  auto leftStr = HOST_ENTRY("utility", LeftStr);
  auto makeString = HOST_ENTRY("utility", MakeString);
  ASSERT_TRUE(leftPad && leftPadZero && rightJust && pad && leftStr && makeString);
  struct Case {
    decltype(leftPad) call;
    const char* value;
    int32_t width;
    const char* result;
  } cases[] = {
      {leftPad, "17", 6, "    17"}, {leftPad, "1234567", 6, "1234567"}, {leftPadZero, "12", 6, "000012"},
      {rightJust, " 17 ", 6, "    17"}, {pad, "ab", 4, "ab  "}, {pad, "abcdef", 4, "abcdef"},
      {leftStr, "abcdef", 3, "abc"},
  };
  for (const Case& c : cases) {
    ShortString in = ToShortString(c.value), out{};
    out[0] = 99;
    c.call(out.data(), in.data(), c.width);
    EXPECT_EQ(FromShortString(out.data()), c.result) << c.value << "," << c.width;
  }
  ShortString in = ToShortString("O'Neil"), out{};
  makeString(out.data(), in.data());
  EXPECT_EQ(FromShortString(out.data()), "'O''Neil'");
  // One buffer may be both the argument and the result.
  ShortString both = ToShortString("17");
  rightJust(both.data(), both.data(), 6);
  EXPECT_EQ(FromShortString(both.data()), "    17");
}

TEST_F(HostExports, UtilityRefusesAResultLongerThanAShortString) {
  // A result that does not fit 255 characters is refused (empty), never cut, and logged.
  auto pad = HOST_ENTRY("utility", Pad);
  ASSERT_NE(pad, nullptr);
  ShortString in = ToShortString("abc"), out{};
  out[0] = 3;
  pad(out.data(), in.data(), 300);
  EXPECT_EQ(out[0], 0);
  ASSERT_EQ(ReadErrorLog().size(), 1u);
  EXPECT_NE(ReadErrorLog()[0].find("refused"), std::string::npos);
}

TEST_F(HostExports, IndexFileNamedForThisProcessOnly) {
  // SetOrlfilesName2 points this process's GetOrlfilePath at another index file; the shared
  // context that other programs read keeps no trace of it.
  auto setName = HOST_ENTRY("utility", SetOrlfilesName2);
  auto getPath = HOST_ENTRY("utility", GetOrlfilePath);
  ASSERT_TRUE(setName && getPath);
  const std::string other = root_.Root() + "\\programs\\files.ndx";
  ASSERT_EQ(platform::winenv::CopyFileTo(IndexFilePath(), other, true), 0u);
  ASSERT_EQ(SetIndexEntry("ap", "C:\\ELSEWHERE\\AP"), 0);  // the default index only
  ShortString out{};
  ShortString key = ToShortString("ap");
  getPath(out.data(), key.data());
  EXPECT_EQ(FromShortString(out.data()), "C:\\ELSEWHERE\\AP");
  setName(other.c_str());
  getPath(out.data(), key.data());
  EXPECT_EQ(FromShortString(out.data()), root_.Root() + "\\DATA\\AP");
  EXPECT_EQ(ContextValue(kIndexFile), "");
  setName("");
  getPath(out.data(), key.data());
  EXPECT_EQ(FromShortString(out.data()), "C:\\ELSEWHERE\\AP");
}

TEST_F(HostExports, UtilityPathsAgencySettingsAndStatus) {
  // Data paths come from the index file; the agency, settings and status texts from the host.
  auto getPath = HOST_ENTRY("utility", GetOrlfilePath);
  auto agency = HOST_ENTRY("utility", GetCurrentAgency);
  auto pcAgency = HOST_ENTRY("utility", pcGetCurrentAgency);
  auto iniBool = HOST_ENTRY("utility", GetIniBoolean);
  auto status = HOST_ENTRY("utility", InterpretStatus);
  auto orlCat = HOST_ENTRY("utility", OrlCatStr);
  ASSERT_TRUE(getPath && agency && pcAgency && iniBool && status && orlCat);
  ShortString out{};
  ShortString key = ToShortString("AP");
  getPath(out.data(), key.data());
  EXPECT_EQ(FromShortString(out.data()), root_.Root() + "\\DATA\\AP");
  key = ToShortString("nosuchkey");
  getPath(out.data(), key.data());
  EXPECT_EQ(FromShortString(out.data()), "");
  SetContext(kCurrentAgency, "03");
  agency(out.data());
  EXPECT_EQ(FromShortString(out.data()), "03");
  EXPECT_STREQ(pcAgency(), "03");
  SetGlobalSetting("Settings", "G_fHVSupport", "1");
  ShortString section = ToShortString("Settings");
  uint8_t flag = 0;
  key = ToShortString("G_fHVSupport");
  iniBool(key.data(), section.data(), &flag);
  EXPECT_EQ(flag, 1);
  flag = 7;
  key = ToShortString("G_fMissing");
  iniBool(key.data(), section.data(), &flag);
  EXPECT_EQ(flag, 7);  // a missing key leaves the caller's value
  status(out.data(), 4);
  EXPECT_EQ(FromShortString(out.data()), "Key value not found (4)");
  const char field[] = {'A', 'B', '\0', 'x'};
  orlCat(out.data(), field, 4);
  EXPECT_EQ(FromShortString(out.data()), "AB  ");
}

TEST_F(HostExports, UtilityLoadApRecord) {
  // LoadApRecord reads the real "ap" file: 0 with the name in the fifth text, 4 when absent.
  auto load = HOST_ENTRY("utility", LoadApRecord);
  ASSERT_NE(load, nullptr);
  api::TApLookupRequest request{};
  request.apType = 10;  // atBank
  std::memcpy(request.field[0], ToShortString("000").data(), 4);
  std::memcpy(request.field[1], ToShortString("001").data(), 4);
  std::memcpy(request.field[2], ToShortString("00").data(), 3);
  EXPECT_EQ(load(&request), 0);
  EXPECT_EQ(FromShortString(request.field[4]), "First National Bank");
  std::memcpy(request.field[1], ToShortString("99").data(), 3);
  EXPECT_EQ(load(&request), 4);
}

TEST_F(HostExports, PkmCbWideTextsAndExtensionRecords) {
  // Two pkm_cb calls take the file number as 16-bit text; LoadExtApRecord reads "extap"
  // under the context's client.
  auto name = HOST_ENTRY("pkm_cb", NameOfExtApProfile);
  auto length = HOST_ENTRY("pkm_cb", LengthOfExtApProfile);
  auto load = HOST_ENTRY("pkm_cb", LoadExtApRecord);
  auto setClient = HOST_ENTRY("pkm_cb", SetChainClt);
  ASSERT_TRUE(name && length && load && setClient);
  EXPECT_STREQ(name(u"008", 0), "Contact");
  EXPECT_STREQ(name(u"080", 1), "Company Contacts");
  EXPECT_EQ(length(u"003"), 6);
  EXPECT_EQ(length(u"999"), 0);
  setClient("17");
  api::TExtApLookup record{};
  std::strcpy(record.fileNum, "008");
  std::strcpy(record.number, "     1");
  std::strcpy(record.seq, "00");
  EXPECT_EQ(load(&record), 0);
  EXPECT_STREQ(record.name, "Mary Smith");
  std::strcpy(record.number, "     3");
  EXPECT_EQ(load(&record), 4);
}

TEST_F(HostExports, ExtraFieldsThroughPkmCb) {
  // Extra fields stored with a padded key are read with the same key unpadded; an unknown
  // one reads empty.
  auto put = HOST_ENTRY("pkm_cb", PutDBDEFN2Data);
  auto get = HOST_ENTRY("pkm_cb", GetDBDEFN2Data);
  ASSERT_TRUE(put && get);
  EXPECT_EQ(put("0050070", " ", "Yes", "     1", ""), 0);
  EXPECT_STREQ(get("0050070", " ", "1", ""), "Yes");
  EXPECT_STREQ(get("0050099", " ", "1", ""), "");
  // The operator's password reads back as stored but never stands in the journal.
  EXPECT_EQ(put("0020202", " ", "s3cret", "    JD", ""), 0);
  EXPECT_STREQ(get("0020202", " ", "JD", ""), "s3cret");
  for (const Fields& entry : ReadJournal()) {
    for (const std::string& a : entry) EXPECT_EQ(a.find("s3cret"), std::string::npos) << entry[0];
  }
}

TEST_F(HostExports, SearchAnswersANumberOrEmpty) {
  // A name search answers the chosen number, or an empty text (never null) when cancelled.
  auto search = HOST_ENTRY("Sorvex", AlphaSearch);
  ASSERT_NE(search, nullptr);
  const char* cancelled = search("", "009");
  ASSERT_NE(cancelled, nullptr);
  EXPECT_STREQ(cancelled, "");
  QueueAnswer("search", true, " 2 ");
  EXPECT_STREQ(search("Fir", "009"), "2");  // bank "  2", shown without its blanks
}

// The name search finds a kind's records by their number (however it is typed), or by the start
// of their name or alpha code; what a person types and takes with OK answers the number of the
// row it finds (the one whose number it is, else the first). A text that finds no record of the
// kind answers empty.
TEST_F(HostExports, SearchFindsByName) {
  auto search = HOST_ENTRY("Sorvex", AlphaSearch);
  auto extSearch = HOST_ENTRY("Sorvex", ExtAlphaSearch);
  ASSERT_TRUE(search && extSearch);
  auto numbers = [](const std::vector<SearchHit>& hits) {
    std::vector<std::string> out;
    for (const SearchHit& h : hits) out.push_back(h.number + " " + h.name);
    return out;
  };
  using List = std::vector<std::string>;
  EXPECT_EQ(numbers(FindProfilesByName("009", 0, "01", "prai")), List{"2 Prairie Savings"});
  EXPECT_EQ(numbers(FindProfilesByName("009", 0, "01", "")), (List{"1 First National Bank", "2 Prairie Savings"}));
  EXPECT_EQ(numbers(FindProfilesByName("009", 0, "01", "Nobody")), List{});
  EXPECT_EQ(numbers(FindProfilesByName("003", 'C', "01", "Beac")), List{"7 Beacon Mutual"});
  EXPECT_EQ(numbers(FindProfilesByName("003", 'V', "01", "Beac")), List{});
  EXPECT_EQ(numbers(FindProfilesByName("001", 0, "01", "smithj")), List{"17 Smith, John"});  // by alpha code
  EXPECT_EQ(numbers(FindItemsByName("003", "01", "17", "john")), List{"1 John and Mary Smith"});
  const struct Case {
    const char* start;
    const char* kind;  // "" for a named-insured search under client 17
    const char* typed;
    const char* answer;
  } cases[] = {
      {"", "009", "Prairie", "2"},   {"Prai", "009", "2", "2"},      {"", "009", "002", "2"},
      {"", "009", "first", "1"},     {"", "009", "9", ""},           {"", "009", "Nobody", ""},
      {"Beac", "003C", "7", "7"},    {"Beac", "003V", "7", ""},      {"", "001", "SMITHJ", "17"},
      {"", "001", "Brown", "18"},    {"John", "", "1", "1"},         {"", "", "smith", "2"},
      {"John", "", "First", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.kind + " " + c.typed);
    QueueAnswer("search", true, c.typed);
    const char* answer = *c.kind ? search(c.start, c.kind) : extSearch(c.start, "003", "    17");
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, c.answer);
  }
}

// A new client's number is the agency's counter (the agency screen's "Client Next Number",
// kept in its extra field "0040444"), never a number below one on file; the counter then names
// the number after it. Each agency counts on its own.
TEST_F(HostExports, NextClientNumberFollowsTheAgencysCounter) {
  auto next = HOST_ENTRY("norlmain", GetNextCltNum);
  ASSERT_NE(next, nullptr);
  const auto counter = [](const char* agency) { return AgencyExtraField(agency, "0040444", agency).value_or("none"); };
  EXPECT_EQ(counter("01"), "000019");  // as seeded: clients 17 and 18 are on file
  EXPECT_STREQ(next(), "19");
  EXPECT_EQ(counter("01"), "000020");
  EXPECT_STREQ(next(), "20");
  ASSERT_TRUE(PutAgencyExtraField("01", "0040444", " ", "000005", "01"));  // behind the clients on file
  EXPECT_STREQ(next(), "19");
  ASSERT_TRUE(PutAgencyExtraField("01", "0040444", " ", "000300", "01"));
  EXPECT_STREQ(next(), "300");
  EXPECT_EQ(counter("01"), "000301");
  ASSERT_TRUE(SetContext(kCurrentAgency, "02"));
  EXPECT_STREQ(next(), "22");
  EXPECT_EQ(counter("02"), "000023");
  EXPECT_EQ(counter("01"), "000301");
}

// Print List: the banks of the range, read from their records, printed as a PDF list (or as
// labels) in the print folder, where the host says it printed them; a range that holds none
// prints nothing and says so.
TEST_F(HostExports, PrintListPrintsTheRangeAsAPdf) {
  auto print = HOST_ENTRY("norlmain", vPrintProfileReport);
  ASSERT_NE(print, nullptr);
  print("009", "      ", "      ", 'S', 'A');
  ASSERT_EQ(PrintedReports(), std::vector<std::string>{PrintFolder() + "\\Bank List.pdf"});
  const std::string list = testkit::PdfText(SharedMachine().HostPath(PrintedReports()[0]));
  for (const char* text : {"Bank List", "Main Street Agency: Banks from the first to the last, by alpha code",
                           "First National Bank", "1 Bank Plaza", "Springfield", "Prairie Savings", "2 Savings Row",
                           "Peoria", "61602", "2 Banks"}) {
    EXPECT_NE(list.find(text), std::string::npos) << text << "\n" << list;
  }
  EXPECT_LT(list.find("First National Bank"), list.find("Prairie Savings")) << list;

  print("009", "     2", "     9", 'L', 'N');
  ASSERT_EQ(PrintedReports().size(), 2u);
  const std::string labels = testkit::PdfText(SharedMachine().HostPath(PrintFolder() + "\\Bank Labels.pdf"));
  for (const char* text : {"Prairie Savings", "2 Savings Row", "Peoria, IL 61602"}) {
    EXPECT_NE(labels.find(text), std::string::npos) << text << "\n" << labels;
  }
  EXPECT_EQ(labels.find("First National Bank"), std::string::npos) << labels;

  print("009", "     5", "     9", 'S', 'N');
  EXPECT_EQ(PrintedReports().size(), 2u);
  EXPECT_EQ(ReadJournal().size(), 3u);
}

TEST_F(HostExports, MainProgramRightsAuditAndNumbers) {
  // Rights come as delete, edit, add, view; audit records keep every argument; numbers and
  // alpha codes fit the callers' buffers.
  auto rights = HOST_ENTRY("norlmain", GetSecuritySettings);
  auto audit = HOST_ENTRY("norlmain", vWriteTransRec);
  auto next = HOST_ENTRY("norlmain", GetNextProfileNum);
  auto alpha = HOST_ENTRY("norlmain", vDoAlphaKey);
  ASSERT_TRUE(rights && audit && next && alpha);
  SetRights("01", "502", *ParseRights("D--V"));
  uint8_t ignored = 9;
  int32_t flags[4] = {7, 7, 7, 7};
  rights("01", "502", &ignored, flags);
  EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), (std::vector<int32_t>{1, 0, 0, 1}));
  audit(8, 129, 1, "     2", "     2", "Bank added");
  ASSERT_EQ(ReadAuditTrail().size(), 1u);
  EXPECT_EQ(ReadAuditTrail()[0].action, 8);
  EXPECT_EQ(ReadAuditTrail()[0].text, "Bank added");
  EXPECT_STREQ(next("009"), "009  3");  // banks 1 and 2 are on file; the screen keeps "  3"
  EXPECT_STREQ(next("004"), "03");
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  alpha("Wonderland Insurance", buffer, 'C');
  EXPECT_STREQ(buffer, "WONDER");
  EXPECT_EQ(buffer[7], '#');  // nothing past the 7 bytes the caller sized
}

TEST_F(HostExports, ExtendedLogKeepsAllFourteenArguments) {
  // Rimdell's extended log keeps every argument in order.
  auto log = HOST_ENTRY("Rimdell", AddPolicyExtendedLogAll);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log("01", "ADM", "", "Profiles", "", "", "", "Client saved", "", "    17", "", "", 0, 1), 0);
  auto entries = ReadExtendedLog();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], (Fields{"01", "ADM", "", "Profiles", "", "", "", "Client saved", "", "    17", "", "", "0", "1"}));
}

TEST_F(HostExports, WritesThatCannotBeStoredAnswerFailureAndLeaveTheFilesAsTheyWere) {
  // Rule: an audit record, an extended-log entry or an extra field that cannot be written
  // (a write failing after 10 bytes) answers failure to the caller, and its file is exactly
  // as it was: no fragment for the next record to be glued to, the extra field's old value
  // kept. Once the file can be written, the next record is a line of its own.
  auto audit = HOST_ENTRY("norlmain", vWriteTransRec);
  auto extlog = HOST_ENTRY("Rimdell", AddPolicyExtendedLogAll);
  auto put = HOST_ENTRY("pkm_cb", PutDBDEFN2Data);
  auto putWrapper = HOST_ENTRY("norlmain", PutDBDataExportWrapper);
  ASSERT_TRUE(audit && extlog && put && putWrapper);
  struct Case {
    const char* file;
    std::function<int32_t()> write;
    std::function<size_t()> count;  // the records stored
  };
  const std::vector<Case> cases = {
      {"audit.log", [&] { return audit(2, 129, 1, "     2", "     2", "Edited Bank"); },
       [] { return ReadAuditTrail().size(); }},
      {"extlog.log", [&] { return extlog("01", "ADM", "", "Profiles", "", "", "", "Saved", "", "    17", "", "", 0, 1); },
       [] { return ReadExtendedLog().size(); }},
      {"dbdefn2.txt", [&] { return put("0090101", " ", "1500", "  2", ""); }, [] { return ExtraFields().size(); }},
      {"dbdefn2.txt", [&] { return putWrapper("0090102", "1600", "  2", ""); }, [] { return ExtraFields().size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = StatePath(c.file);
    ASSERT_EQ(c.write(), 0);
    const size_t stored = c.count();
    std::string before, after;
    ASSERT_EQ(platform::winenv::ReadWholeFile(path, before), 0u);
    SharedMachine().AddFault("writefail", path, "10");
    if (std::string_view(c.file) == "audit.log") QueueAnswer("message", true, "");  // the operator is told
    EXPECT_EQ(c.write(), 1);
    SharedMachine().ClearFaults();
    ASSERT_EQ(platform::winenv::ReadWholeFile(path, after), 0u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(c.count(), stored);
    EXPECT_EQ(c.write(), 0);
    EXPECT_GE(c.count(), stored);
  }
  EXPECT_EQ(ReadAuditTrail().size(), 2u);
  EXPECT_EQ(ReadExtendedLog().size(), 2u);
  EXPECT_EQ(GetExtraField("0090101", "  2"), "1500");
}

TEST_F(HostExports, RimdellReadsTheAgencyRecord) {
  // The agency table comes from the "ap" agency record.
  auto agency = HOST_ENTRY("Rimdell", iReadAgencyTable2);
  ASSERT_NE(agency, nullptr);
  char name[52], a1[44], a2[44], a3[44], a4[44], city[44], state[4], zip[16];
  EXPECT_EQ(agency("01", name, a1, a2, a3, a4, city, state, zip, 0, 0), 0);
  EXPECT_STREQ(name, "Main Street Agency");
  EXPECT_STREQ(a1, "100 Main Street");
  EXPECT_STREQ(state, "IL");
  EXPECT_STREQ(zip, "62701-1234");
  EXPECT_EQ(agency("77", name, a1, a2, a3, a4, city, state, zip, 0, 0), 1);
  EXPECT_STREQ(name, "");
}

TEST_F(HostExports, RimdellAnswersTheClientsStoredFields) {
  // iGetDBData answers a client's field from its Customer row (as the client screen stores
  // it: masked texts), and from its "ap" records when the table has no row; an unknown field
  // or client answers 1 and an empty text.
  auto field = HOST_ENTRY("Rimdell", iGetDBData);
  ASSERT_NE(field, nullptr);
  platform::host::agency::AgencyData apOnly;
  apOnly.Profile(platform::host::agency::kClient, "01", "40", "Record, Only").Address("40 Pine Road", "", "Peoria", "IL", "61602-0040")
      .ApOnly();
  apOnly.ApRecord(platform::host::agency::FixedRecord(160).Text(0, 16, platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kClient, "01", "40")
                                                            .substr(0, 14) + "01").Text(27, 10, "3095550140"));
  ASSERT_EQ(apOnly.Build(), "");
  struct Case {
    const char* agency;
    const char* client;
    const char* field;
    int32_t result;
    const char* value;
  } cases[] = {
      {"01", "17", "Address1", 0, "17 Elm Street"}, {"01", "    17", "City", 0, "Springfield"},
      {"01", "17", "Zip", 0, "62704-"},             {"01", "17", "Phone1", 0, "(217)555-0117"},
      {"01", "17", "Phone2", 0, "(   )   -"},       {"02", "21", "Address1", 0, "21 Beach Road"},
      {"01", "40", "Address1", 0, "40 Pine Road"},  {"01", "40", "Zip", 0, "61602-0040"},
      {"01", "40", "Phone1", 0, "3095550140"},      {"01", "17", "Fax", 1, ""},
      {"01", "77", "City", 1, ""},                  {"02", "17", "City", 1, ""},
  };
  for (const Case& c : cases) {
    char buffer[101];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(field("CLT", c.agency, "", c.client, 99, c.field, buffer, 1), c.result) << c.client << " " << c.field;
    EXPECT_STREQ(buffer, c.value) << c.client << " " << c.field;
  }
}

TEST_F(HostExports, RimdellKeepsTheSubclassTable) {
  // iUpdateSubClsTable inserts, then updates, the SubClass row the subclass screen saved
  // (agency, class, subclass, name), so the copy dialog's table sees it; iDeleteSubClassRec
  // removes it and answers 1 for a row that is not there, 2 for a table that failed.
  auto update = HOST_ENTRY("Rimdell", iUpdateSubClsTable);
  auto remove = HOST_ENTRY("Rimdell", iDeleteSubClassRec);
  ASSERT_TRUE(update && remove);
  auto row = [](const char* agency, const char* cls, const char* sub, const char* name) {
    std::string block(40, '\0');
    block.replace(0, std::strlen(agency), agency);
    block.replace(3, std::strlen(cls), cls);
    block.replace(7, std::strlen(sub), sub);
    block.replace(14, std::strlen(name), name);
    return block;
  };
  auto names = [] {
    std::vector<std::string> found;
    platform::pvdb::TPvTable t("subclasses");
    t.SetDatabaseName(IndexEntry("sqlname"));
    t.SetTableName("SubClass");
    t.Open();
    for (; !t.Eof(); t.Next()) {
      found.push_back(t.FieldByName("AgyCode").AsString() + "|" + t.FieldByName("ClsNum").AsString() + "|" +
                      t.FieldByName("Number").AsString() + "|" + t.FieldByName("Name").AsString());
    }
    return found;
  };
  const std::vector<std::string> seeded = names();
  EXPECT_EQ(seeded, (std::vector<std::string>{"01|  1|     1|Private Passenger", "01|  1|     2|Motorcycle",
                                              "02|  1|     1|Sailboat"}));
  EXPECT_EQ(update(row("01", "1", "     7", "Vans").data()), 0);
  EXPECT_EQ(update(row("01", "1", "     7", "Vans and Trucks").data()), 0);
  std::vector<std::string> after = names();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[2], "01|  1|     7|Vans and Trucks");  // class "1" is the sample's class "  1"
  EXPECT_EQ(remove("01", "  1", "     7"), 0);
  EXPECT_EQ(names(), seeded);
  EXPECT_EQ(remove("01", "  1", "     7"), 1);
  // A table that refuses the delete answers 2, told apart from a row that is not there.
  SharedMachine().AddFault("tablefail", IndexEntry("riskdb") + "\\SubClass", "delete");
  EXPECT_EQ(remove("01", "  1", "     2"), 2);
  SharedMachine().ClearFaults();
  EXPECT_EQ(names(), seeded);
}

TEST_F(HostExports, FindSubGLApTypeReadsTheAccountsSubAccountType) {
  // The sub-account kind of a G/L account comes from its GLCodes row of the current agency.
  auto find = HOST_ENTRY("utility", FindSubGLApType);
  ASSERT_NE(find, nullptr);
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kGLAccount, "01", "3000", "Capital").Column("SubAcctType", "000");
  ASSERT_EQ(more.Build(), "");
  const std::pair<const char*, uint8_t> cases[] = {
      {"1000", 10}, {"1130", 0}, {"2110", 3}, {"3000", kAtInvalid}, {"4444", kAtInvalid}, {"", kAtInvalid},
  };
  for (const auto& [code, kind] : cases) EXPECT_EQ(find(ToShortString(code).data()), kind) << code;
  SetContext(kCurrentAgency, "02");
  EXPECT_EQ(find(ToShortString("1130").data()), kAtInvalid);  // agency 02 has no account 1130
  EXPECT_EQ(find(ToShortString("1000").data()), 10);
}

TEST_F(HostExports, WindowsAndMailAreJournaledWithEveryArgument) {
  // Calls that open host windows or send mail leave one journal record with every argument;
  // the password confirmation answers 1 only for a confirmed, non-empty answer.
  auto schedule = HOST_ENTRY("Brevik1", ShowScheduleList);
  auto mail = HOST_ENTRY("Ostwick", fCreateAndSendMail);
  auto mainDir = HOST_ENTRY("Ostwick", GetMainDirectory);
  auto option = HOST_ENTRY("Ostwick", GetUserOptionInt);
  auto password = HOST_ENTRY("norlmain", fCheckPassword);
  auto history = HOST_ENTRY("express", vShowHistoryList);
  ASSERT_TRUE(schedule && mail && mainDir && option && password && history);
  schedule("01", "    17", 0, 5);
  mail("a@b.example", "", "", "", "", "    17", "", "", "", 1, 0, 1, 1, 0, 0, 0);
  history(129, "Bank", "     1");
  auto journal = ReadJournal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0], (Fields{"ShowScheduleList", "01", "    17", "0", "5"}));
  EXPECT_EQ(journal[1].size(), 17u);
  EXPECT_EQ(journal[1][6], "    17");
  EXPECT_EQ(journal[2], (Fields{"vShowHistoryList", "129", "Bank", "     1"}));
  char dir[256];
  mainDir(dir);
  EXPECT_EQ(std::string(dir), root_.Root());
  int32_t value = 5;
  EXPECT_EQ(option("G_fDefaultCltType", "__JD", &value), 0);
  EXPECT_EQ(value, 5);  // no option: the caller's value stays
  SetUserOption("G_fDefaultCltType", "__JD", 2);
  EXPECT_EQ(option("G_fDefaultCltType", "__JD", &value), 1);
  EXPECT_EQ(value, 2);
  QueueAnswer("password", true, "secret");
  QueueAnswer("password", true, "");
  EXPECT_EQ(password(1), 1);
  EXPECT_EQ(password(1), 0);
  EXPECT_EQ(password(1), 0);  // unattended: cancelled
  for (const Fields& f : ReadJournal()) {
    for (const std::string& a : f) EXPECT_EQ(a.find("secret"), std::string::npos);
  }
}

// TMapiMail: one message for MAPISendMail built from texts (the descriptors point into it).
struct TMapiMail {
  struct Recipient {
    uint32_t recipClass;
    std::string name, address;
  };
  explicit TMapiMail(std::vector<Recipient> list, std::string subjectText = "Renewal", std::string bodyText = "")
      : recipients(std::move(list)), subject(std::move(subjectText)), body(std::move(bodyText)) {
    for (Recipient& r : recipients) descs.push_back({0, r.recipClass, r.name.data(), r.address.data(), 0, nullptr});
    message.lpszSubject = subject.data();
    message.lpszNoteText = body.data();
    message.nRecipCount = static_cast<uint32_t>(descs.size());
    message.lpRecips = descs.data();
  }
  std::vector<Recipient> recipients;
  std::string subject, body;
  std::vector<api::MapiRecipDesc> descs;
  api::MapiMessage message{};
};

TEST_F(HostExports, MapiRefusesRecipientsItCannotKeepWhole) {
  // A recipient class other than 1 to 3 answers 15 (bad recipient type); a name or address
  // with a line break, "<", ">" or ",", or an address that would read as an option, answers
  // 25 (invalid recipients). Neither keeps a message or hands one on.
  auto send = HOST_ENTRY("MAPI32", MAPISendMail);
  ASSERT_TRUE(send);
  struct Case {
    uint32_t recipClass;
    const char* name;
    const char* address;
    uint32_t result;
  };
  for (const Case& c : {Case{0, "Pat", "SMTP:pat@acme.example", 15}, Case{4, "Pat", "SMTP:pat@acme.example", 15},
                        Case{1, "Pat", "SMTP:pat@acme.example\r\nBcc: spy@evil.example", 25},
                        Case{3, "Pat\nBcc: spy@evil.example", "SMTP:pat@acme.example", 25},
                        Case{2, "Pat <boss@acme.example>", "SMTP:pat@acme.example", 25},
                        Case{1, "Pat", "SMTP:pat@acme.example>", 25},
                        Case{1, "Pat", "pat@acme.example, spy@evil.example", 25},
                        Case{1, "", "SMTP:--attach", 25}}) {
    SCOPED_TRACE(c.address);
    TMapiMail mail({{api::kMapiTo, "Lee", "SMTP:lee@acme.example"}, {c.recipClass, c.name, c.address}});
    EXPECT_EQ(send(0, 0, &mail.message, 0, 0), c.result);
  }
  TMapiMail sender({{api::kMapiTo, "Lee", "SMTP:lee@acme.example"}});
  TMapiMail::Recipient from{api::kMapiOrig, "Desk\r\nBcc: spy@evil.example", "desk@agency.example"};
  api::MapiRecipDesc originator{0, 0, from.name.data(), from.address.data(), 0, nullptr};
  sender.message.lpOriginator = &originator;
  EXPECT_EQ(send(0, 0, &sender.message, 0, 0), api::kMapiInvalidRecips);
  EXPECT_TRUE(OutboxFiles().empty());
  EXPECT_TRUE(ReadJournal().empty());
}

TEST_F(HostExports, MapiHandsTheMessageToTheComposerTheMachineNames) {
  // [Shell] Mailer names the composer: it gets the arguments xdg-email takes (options with
  // their values, then the main recipients, no "--"), MAPISendMail waits for it and answers
  // 0 when it ends with 0, else 2 (the message stays in the outbox); "none" hands nothing on.
  auto send = HOST_ENTRY("MAPI32", MAPISendMail);
  ASSERT_TRUE(send);
  const std::string folder = SharedMachine().Folder() + "/mailer";
  std::filesystem::create_directories(folder);
  const std::string record = folder + "/args.txt";
  auto composer = [&](const std::string& name, int exitCode) {
    const std::string path = folder + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > '" << record << "'\nexit " << exitCode << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  };
  struct Restore {
    ~Restore() { SharedMachine().DeleteSetting("Shell", "Mailer"); }
  } restore;
  TMapiMail mail({{api::kMapiTo, "Pat", "SMTP:pat@acme.example"},
                  {api::kMapiCc, "", "SMTP:boss@agency.example"},
                  {api::kMapiTo, "", "lee@acme.example"}},
                 "Renewal", "Dear Pat");

  SharedMachine().SetSetting("Shell", "Mailer", composer("opens", 0));
  EXPECT_EQ(send(0, 0, &mail.message, 0, 0), api::kMapiSuccess);
  std::ifstream in(record);
  const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(args, "[--cc]\n[boss@agency.example]\n[--subject]\n[Renewal]\n[--body]\n[Dear Pat]\n"
                  "[pat@acme.example]\n[lee@acme.example]\n");

  SharedMachine().SetSetting("Shell", "Mailer", composer("fails", 3));
  EXPECT_EQ(send(0, 0, &mail.message, 0, 0), api::kMapiFailure);
  SharedMachine().SetSetting("Shell", "Mailer", folder + "/missing");
  EXPECT_EQ(send(0, 0, &mail.message, 0, 0), api::kMapiFailure);
  std::filesystem::remove(record);
  SharedMachine().SetSetting("Shell", "Mailer", "none");
  EXPECT_EQ(send(0, 0, &mail.message, 0, 0), api::kMapiSuccess);
  EXPECT_FALSE(std::filesystem::exists(record));
  EXPECT_EQ(OutboxFiles().size(), 4u);
  std::vector<Fields> failed;
  for (const Fields& f : ReadJournal()) {
    if (f[0] == "MAPISendMail composer failed") failed.push_back(f);
  }
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0][2], "3");
}

}  // namespace
}  // namespace platform::host
