// File: setup/wizard/setup_report_test.cpp
// The setup report: the request built from the run's messages and the agency identity, the
// private request file and its clean-up, the main-agency query, and TelvoXML's delivery to an
// outbox or a loopback server.
#include "setup/wizard/setup_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/xml_writer.h"
#include "platform/winenv/files.h"
#include "platform/winenv/registry.h"
#include "setup/core/report_messages.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/kit/sample_machine.h"
#include "testkit/loopback_server.h"
#include "testkit/run_program.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

constexpr const char* kKey = "Software\\Halvern\\Cobwright\\20261214100000";

// Flatten: the elements of an XML document as "path=text" lines (text of leaves only) and
// comments as "#comment", in document order; "" when the text does not parse.
void FlattenNode(xmlNode* node, const std::string& path, std::vector<std::string>& out) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type == XML_COMMENT_NODE) {
      out.push_back("#" + std::string(reinterpret_cast<const char*>(n->content)));
    } else if (n->type == XML_ELEMENT_NODE) {
      const std::string p = path + "/" + reinterpret_cast<const char*>(n->name);
      bool hasElement = false;
      for (xmlNode* c = n->children; c != nullptr; c = c->next) hasElement |= c->type == XML_ELEMENT_NODE;
      if (hasElement || n->children == nullptr) {
        out.push_back(p);
      } else {
        xmlChar* text = xmlNodeGetContent(n);
        out.push_back(p + "=" + reinterpret_cast<const char*>(text));
        xmlFree(text);
      }
      FlattenNode(n->children, p, out);
    }
  }
}
std::vector<std::string> Flatten(const std::string& xml) {
  std::vector<std::string> out;
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "request.xml", nullptr, XML_PARSE_NONET);
  if (doc == nullptr) return out;
  FlattenNode(xmlDocGetRootElement(doc), "", out);
  xmlFreeDoc(doc);
  return out;
}

class SetupReportTest : public SetupWindowsTest {
protected:
  SetupReportTest() {
    machine_.SetSetting("Telvo", "Outbox", "C:\\Outbox");
    run_.paths.orlenne = "C:\\orlenne";
    run_.paths.temp = "C:\\TEMP\\";
    machine_.WriteFile("C:\\orlenne\\orltmp\\keep", "");
    machine_.WriteFile("C:\\TEMP\\keep", "");
    int n = 0;
    SetReportGuidSource([n]() mutable { return "guid-" + std::to_string(++n); });
  }
  ~SetupReportTest() override { SetReportGuidSource({}); }

  // Identity: the main-agency key of the run with this value, as cobwright leaves it.
  void Identity(const std::string& value) {
    runLog_.report.mainAgencyKey = kKey;
    winenv::RegKey key;
    ASSERT_EQ(key.Create(winenv::RegRoot::kCurrentUser, kKey), 0u);
    ASSERT_EQ(key.SetValue("Identity", winenv::RegValue::String(value)), 0u);
  }
  std::vector<std::string> Outbox() const {
    std::vector<winenv::FileInfo> entries;
    std::vector<std::string> names;
    if (winenv::ListFolder("C:\\Outbox", "*.x", entries) == 0) {
      for (const auto& e : entries) names.push_back(e.name);
    }
    return names;
  }
  std::string Request() const {
    const std::vector<std::string> names = Outbox();
    return names.size() == 1 ? machine_.ReadFile("C:\\Outbox\\" + names[0]) : std::string();
  }
  void Messages() {
    AddCallbackMessage(kReportLine, "line one");
    AddCallbackMessage(kReportNote, "first note");
    AddCallbackMessage(kReportLine, "line two");
    AddCallbackMessage(kReportNote, "later note");
    AddCallbackMessage(kReportLog, "a logged line");
  }
};

// A full report: the golden request, element by element; messages in their order with the
// notes first, newest first; the phone sent as digits; no WorkPhone without Phone2; the
// comments with their scores; the request file and its folder gone, the key deleted.
TEST_F(SetupReportTest, GoldenRequest) {
  Messages();
  common::TTagGenericList identity;
  identity.AddString("Name", "Harbor Point & Sons");
  identity.AddString("Addr1", "12 Wharf Street");
  identity.AddString("City", "Portland");
  identity.AddString("Zip", "04101-2233");
  identity.AddString("Phone1", "(207) 555-0142");
  identity.AddString("Producers", "JH MK");
  identity.AddString("Code", "01");
  identity.AddDouble("Score", 0.5);
  identity.AddString("SQLTimes", "SQL 12 ms");
  auto second = std::make_unique<common::TTagGenericList>();
  second->AddString("Code", "02");
  second->AddDouble("Score", 1.25);
  second->AddString("Name", "Bay Agency");
  identity.AddTGL("Second", std::move(second));
  Identity(identity.SaveToString());
  clock_.AdvanceTime(61500);
  SendSetupReport(run_.options, run_.paths);

  const std::vector<std::string> got = Flatten(Request());
  const std::string description =
      ">>>>>> NOTE: later note\n>>>>>> NOTE: first note\nline one\nline two\n\n"
      "a logged line\nPost-install build numbers: Norlmain , ostwick , brevik1 \n\n"
      "Exit time 2026/12/14 10:01:01, setup took 62 seconds";
  const std::vector<std::string> golden = {
      "/VeskLink", "/VeskLink/FormatVersion=1", "/VeskLink/HVtoHV", "/VeskLink/HVtoHV/Agency=HV",
      "/VeskLink/HVtoHV/SystemInformation", "/VeskLink/HVtoHV/SystemInformation/Build",
      "/VeskLink/HVtoHV/SystemInformation/Build/Setup", "/VeskLink/HVtoHV/SystemInformation/Build/Norlmain",
      "/VeskLink/HVtoHV/SystemInformation/Build/Ostwick", "/VeskLink/HVtoHV/SystemInformation/Build/Brevik1",
      "/VeskLink/HVtoHV/SystemInformation/Computer", "/VeskLink/HVtoHV/SystemInformation/Computer/Name=TESTPC",
      "/VeskLink/HVtoHV/SystemInformation/Computer/User=tester", "/VeskLink/HVtoHV/RequestPacket",
      "/VeskLink/HVtoHV/RequestPacket/RequestName=guid-1", "/VeskLink/HVtoHV/RequestPacket/RequestProducer=SETUP",
      "GMT", "/VeskLink/HVtoHV/RequestPacket/RequestLocalTime=2026-12-14-10-01-01-500",
      "/VeskLink/HVtoHV/RequestPacket/Customer", "/VeskLink/HVtoHV/RequestPacket/Customer/Find",
      "/VeskLink/HVtoHV/RequestPacket/Customer/Find/ReferenceTag=guid-2",
      "/VeskLink/HVtoHV/RequestPacket/Customer/Find/Address1=12 Wharf Street",
      "/VeskLink/HVtoHV/RequestPacket/Customer/Find/City=Portland",
      "/VeskLink/HVtoHV/RequestPacket/Customer/Find/HomePhone=2075550142",
      "/VeskLink/HVtoHV/RequestPacket/Customer/Find/Keywords=JH MK",
      "/VeskLink/HVtoHV/RequestPacket/Customer/Find/Name=Harbor Point & Sons",
      "/VeskLink/HVtoHV/RequestPacket/Customer/Find/ZipCode=041012233",
      "# SQL 12 ms ", "# Agency: 01 Score: 0.5 ",
      "# Alt Agency #1 02 1.25: Bay Agency /  /  /  /  /  /  /  ",
      "/VeskLink/HVtoHV/RequestPacket/Diary", "/VeskLink/HVtoHV/RequestPacket/Diary/Add",
      "/VeskLink/HVtoHV/RequestPacket/Diary/Add/Client",
      "/VeskLink/HVtoHV/RequestPacket/Diary/Add/Client/Reference=guid-2",
      "/VeskLink/HVtoHV/RequestPacket/Diary/Add/DiaryCategory=SET",
      "/VeskLink/HVtoHV/RequestPacket/Diary/Add/DiaryType=D",
      "/VeskLink/HVtoHV/RequestPacket/Diary/Add/Description=" + description,
      "/VeskLink/HVtoHV/RequestPacket/Diary/Add/SuspenseDate=2026/12/14",
      "/VeskLink/HVtoHV/RequestPacket/Diary/Add/Title=Setup Report",
  };
  ASSERT_EQ(got.size(), golden.size()) << Request();
  for (size_t i = 0; i < golden.size(); ++i) {
    if (golden[i] == "GMT") {
      EXPECT_EQ(got[i].rfind("/VeskLink/HVtoHV/RequestPacket/RequestGMT=2026-12-14-", 0), 0u) << got[i];
      continue;
    }
    EXPECT_EQ(got[i], golden[i]) << i;
  }
  EXPECT_EQ(Request().find("<WorkPhone"), std::string::npos);
  EXPECT_TRUE(Logged("TelvoXML returned 0"));
  EXPECT_TRUE(Logged("TVC: Request placed in C:\\Outbox\\S20261214100101.x"));
  // The private file and its folder are gone; the key too; a second call sends nothing.
  std::vector<winenv::FileInfo> left;
  ASSERT_EQ(winenv::ListFolder("C:\\orlenne\\orltmp", "T*", left), 0u);
  EXPECT_TRUE(left.empty());
  winenv::RegKey key;
  EXPECT_NE(key.Open(winenv::RegRoot::kCurrentUser, kKey), 0u);
  SendSetupReport(run_.options, run_.paths);
  EXPECT_EQ(Outbox().size(), 1u);
}

// The flags argument: 2, or 3 under -superlog, which also keeps the request and its folder,
// readable by its owner alone.
TEST_F(SetupReportTest, FlagsAndSuperlog) {
  Messages();
  SendSetupReport(run_.options, run_.paths);
  auto reading = [&](const std::string& flags) {
    for (const std::string& t : MemoTexts()) {
      if (t.rfind("TVC: Reading request ", 0) == 0 && t.find(" (flags " + flags + ")") != std::string::npos) return t;
    }
    return std::string();
  };
  EXPECT_NE(reading("2"), "");
  run_.options.superLog = true;
  Messages();
  SendSetupReport(run_.options, run_.paths);
  const std::string line = reading("3");
  ASSERT_NE(line, "");
  const std::string file = line.substr(21, line.find(" (flags") - 21);
  EXPECT_TRUE(winenv::FileExists(file)) << file;
  EXPECT_EQ(file.rfind("C:\\orlenne\\orltmp\\T20261214100000_", 0), 0u) << file;
  struct stat st {};
  ASSERT_EQ(::stat(machine_.HostPath(file).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Without an identity (no key, "Fail", empty, too long) the report goes without the customer
// body, the comments and the client reference.
TEST_F(SetupReportTest, MissingIdentity) {
  for (const std::string& value : {std::string("<no key>"), std::string("Fail"), std::string(), std::string(16384, 'x')}) {
    SCOPED_TRACE(value.substr(0, 10));
    (void)winenv::RegDeleteKeyTree(winenv::RegRoot::kCurrentUser, kKey);
    for (const std::string& name : Outbox()) ASSERT_EQ(winenv::DeleteFileAt("C:\\Outbox\\" + name), 0u);
    if (value == "<no key>") runLog_.report.mainAgencyKey = kKey;
    else Identity(value);
    Messages();
    SendSetupReport(run_.options, run_.paths);
    const std::string request = Request();
    EXPECT_NE(request.find("<Title>Setup Report</Title>"), std::string::npos);
    EXPECT_EQ(request.find("<Customer>"), std::string::npos);
    EXPECT_EQ(request.find("<!--"), std::string::npos);
    EXPECT_EQ(request.find("<Client>"), std::string::npos);
    EXPECT_TRUE(Logged("FetchMainAgency() failed"));
  }
  winenv::RegKey key;
  EXPECT_NE(key.Open(winenv::RegRoot::kCurrentUser, kKey), 0u) << "the key is read, never made";
}

// A body of another noun is refused; a report that cannot be saved ends with the SCM line and
// setup goes on.
TEST_F(SetupReportTest, FailuresEndWithTheScmLine) {
  common::TTagGenericList body;
  body.AddString("Noun", "Policy");
  body.AddString("Verb", "Add");
  const int32_t h = BeginVeskLinkRequest(run_.paths, "HV", kVeskLinkCompact);
  EXPECT_THROW(AddVeskLinkBody(h, body), platform::base::Exception);
  EXPECT_THROW(AddVeskLinkComment(h + 100, "x"), common::EXMLWriterException);
  EndVeskLinkRequest(h, "C:\\TEMP\\empty.x");
  EXPECT_NE(machine_.ReadFile("C:\\TEMP\\empty.x").find("<RequestProducer>SETUP</RequestProducer>"), std::string::npos);

  machine_.AddFault("denycreate", "C:\\orlenne\\orltmp");
  machine_.AddFault("denycreate", "C:\\TEMP");
  Messages();
  SendSetupReport(run_.options, run_.paths);
  bool scm = false;
  for (const std::string& t : MemoTexts()) scm |= t.rfind("SCM Exception: ", 0) == 0;
  EXPECT_TRUE(scm);
  EXPECT_TRUE(Outbox().empty());
}

// No "orltmp" under the root: the request folder is made in the temporary folder.
TEST_F(SetupReportTest, NoOrltmpUsesTheTemporaryFolder) {
  run_.paths.orlenne = "C:\\elsewhere";
  run_.options.superLog = true;
  Messages();
  SendSetupReport(run_.options, run_.paths);
  bool found = false;
  for (const std::string& t : MemoTexts()) found |= t.rfind("TVC: Reading request C:\\TEMP\\T20261214100000_", 0) == 0;
  EXPECT_TRUE(found);
}

// Identity texts that would end a comment early ("--", "-->") or hold a control character
// XML cannot carry still give a well-formed request that is sent, with the comments kept as
// comments and the control written visibly.
TEST_F(SetupReportTest, CommentTextsFromTheIdentityKeepTheRequestWellFormed) {
  const struct {
    std::string code;
    std::string comment;
  } cases[] = {
      {"01--X", "<!-- Agency: 01- -X Score: 0.5 -->"},
      {"01-->X", "<!-- Agency: 01- ->X Score: 0.5 -->"},
      {"0\x01" "1", "<!-- Agency: 0\\x011 Score: 0.5 -->"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    runLog_.report = {};
    runLog_.log.memo.clear();
    AddCallbackMessage(kReportNote, "a note");
    common::TTagGenericList identity;
    identity.AddString("Name", "Harbor\x01Point");
    identity.AddString("Code", c.code);
    identity.AddDouble("Score", 0.5);
    Identity(identity.SaveToString());
    SendSetupReport(run_.options, run_.paths);
    EXPECT_TRUE(Logged("TelvoXML returned 0"));
    const std::string request = Request();
    xmlDoc* doc = xmlReadMemory(request.data(), static_cast<int>(request.size()), "request.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr) << request;
    if (doc != nullptr) xmlFreeDoc(doc);
    EXPECT_NE(request.find(c.comment), std::string::npos) << request;
    EXPECT_NE(request.find("<Name>Harbor\\x01Point</Name>"), std::string::npos) << request;
    for (const std::string& name : Outbox()) ASSERT_EQ(winenv::DeleteFileAt("C:\\Outbox\\" + name), 0u);
  }
}

// A report folder a killed run left holding only its writer's temporary file is removed by
// the next report; one holding anything else stays.
TEST_F(SetupReportTest, AbandonedReportFoldersAreRemoved) {
  machine_.WriteFile("C:\\orlenne\\orltmp\\T20261213090000_00000001\\.~cv-request.xml.tmp", "<VeskLink");
  machine_.WriteFile("C:\\orlenne\\orltmp\\T20261213090000_00000002\\notes.txt", "someone's");
  Messages();
  SendSetupReport(run_.options, run_.paths);
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\orltmp\\T20261213090000_00000001"));
  EXPECT_TRUE(winenv::FileExists("C:\\orlenne\\orltmp\\T20261213090000_00000002\\notes.txt"));
  EXPECT_TRUE(Logged("Removed folder left by an earlier run: C:\\orlenne\\orltmp\\T20261213090000_00000001"));
}

// The main-agency query: cobwright runs once with the quoted key and the index file of -c;
// the identity it leaves is read back at once and the key deleted, and the keys of that form
// earlier runs left (holding an agency's name and address) are deleted before it runs; with no
// root or no program it is skipped; -nocallback runs nothing and sends nothing.
TEST_F(SetupReportTest, MainAgencyQuery) {
  ASSERT_EQ(kit::MakeStubProgram("C:\\orlenne\\programs\\cobwright.exe", "cobwright.args",
                                 "\"" + testkit::BuiltProgram("winenv") + "\" reg set \"HKCU\\\\${1#/fma=}\" Identity " +
                                     "REG_SZ \"$(printf 'TTagGenericList Main\\r\\n')\" >/dev/null\n"),
            "");
  run_.paths.indexFile = "C:\\orlenne\\programs\\orl files.ndx";
  for (const char* left : {"20261201093000", "Settings"}) {
    winenv::RegKey key;
    ASSERT_EQ(key.Create(winenv::RegRoot::kCurrentUser, std::string("Software\\Halvern\\Cobwright\\") + left), 0u);
    ASSERT_EQ(key.SetValue("Identity", winenv::RegValue::String("Name=Ashford Agency")), 0u);
  }
  GetMainAgency(run_.options, run_.paths);
  GetMainAgency(run_.options, run_.paths);
  EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\programs\\cobwright.args"),
            "/fma=Software\\Halvern\\Cobwright\\20261214100000|/cC:\\orlenne\\programs\\orl files.ndx|\n");
  EXPECT_TRUE(Logged("Calling [\"C:\\orlenne\\programs\\cobwright.exe\" \"/fma=Software\\Halvern\\Cobwright\\20261214100000\" "
                     "\"/cC:\\orlenne\\programs\\orl files.ndx\"]"));
  EXPECT_TRUE(Logged("Returned 0"));
  EXPECT_TRUE(runLog_.report.mainAgencyRead);
  EXPECT_EQ(runLog_.report.mainAgencyIdentity.rfind("TTagGenericList Main", 0), 0u) << "the identity held by the run";
  winenv::RegKey cobwright;
  ASSERT_EQ(cobwright.Open(winenv::RegRoot::kCurrentUser, "Software\\Halvern\\Cobwright"), 0u);
  std::vector<std::string> keys;
  ASSERT_EQ(cobwright.EnumSubKeys(keys), 0u);
  EXPECT_EQ(keys, std::vector<std::string>{"Settings"}) << "the run's own key, and the one an earlier run left, are gone";
  EXPECT_TRUE(Logged("Removed the key HKEY_CURRENT_USER\\Software\\Halvern\\Cobwright\\20261201093000 an earlier run "
                     "left"));
  common::TTagGenericList list;
  EXPECT_FALSE(FetchMainAgency(runLog_.report.mainAgencyKey, list)) << "the key is read once";
  EXPECT_EQ(list.Count(), 0);

  RunInForce<> otherInForce;
  RunState& other = otherInForce.run;
  RunLog& otherLog = otherInForce.log;
  GetMainAgency(other.options, other.paths);
  EXPECT_TRUE(otherLog.report.mainAgencyKey.empty());
  other.paths.orlenne = "C:\\orlenne";
  other.options.noCallback = true;
  GetMainAgency(other.options, other.paths);
  AddCallbackMessage(kReportLine, "x");
  SendSetupReport(other.options, other.paths);
  EXPECT_TRUE(otherLog.report.mainAgencyKey.empty());
  EXPECT_TRUE(Outbox().empty());
}

// TelvoXML posts to a loopback server; plain http elsewhere is refused without a connection.
TEST_F(SetupReportTest, PostToLoopbackServer) {
  testkit::LoopbackServer server;
  server.AcceptPost("/report");
  ASSERT_TRUE(server.Start());
  machine_.DeleteSetting("Telvo", "Outbox");
  machine_.SetSetting("Telvo", "Url", server.Url("/report"));
  Messages();
  SendSetupReport(run_.options, run_.paths);
  server.Stop();
  const std::vector<testkit::LoopbackRequest> seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].headers.find("Content-Type")->second, "text/xml");
  EXPECT_NE(seen[0].body.find("<Title>Setup Report</Title>"), std::string::npos);
  EXPECT_TRUE(Logged("TelvoXML returned 0"));

  // Refused without a connection: another host, also behind a loopback name in the user part,
  // and a name that merely starts with "127.".
  const char* refused[] = {"http://192.0.2.1/report", "http://localhost:1@192.0.2.2:9/report",
                           "http://[::1]@192.0.2.2:9/report", "http://127.attacker.invalid/report"};
  for (const char* url : refused) {
    machine_.SetSetting("Telvo", "Url", url);
    Messages();
    SendSetupReport(run_.options, run_.paths);
  }
  const std::vector<std::string> texts = MemoTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "TelvoXML returned 3"), 4);
  machine_.DeleteSetting("Telvo", "Url");
  Messages();
  SendSetupReport(run_.options, run_.paths);
  EXPECT_TRUE(Logged("TelvoXML returned 2"));
}

}  // namespace
}  // namespace setup
