// Tests of the lookups on the shared data module.
#include "profiles/core/data_lookups.h"

#include <gtest/gtest.h>

#include <string>

#include "profiles/core/data_files.h"
#include "profiles/core/data_files_fixture.h"

namespace profiles {
namespace {

using testing::DataTest;
using testing::FakeHost;

TEST(FormatPhoneNumber, KeepsTheDigitsInThePhoneForm) {
  // Only the digits count; no digit gives ""; fewer than ten leave blanks at the end; more
  // than ten stay after the dash.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"no digits", ""},
      {"555-1234", "(555)123-4   "},
      {"(555) 123-4567", "(555)123-4567"},
      {"5551234567", "(555)123-4567"},
      {"1 800 555 0100 9", "(180)055-501009"},
      {"42", "(42 )   -    "},
  };
  for (const Case& c : cases) {
    std::string result = "sentinel";
    FormatPhoneNumber(c.text, result);
    EXPECT_EQ(result, c.expected) << c.text;
  }
}

class LookupTest : public DataTest {
protected:
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_TRUE(InitDataFiles(nullptr));
  }

  void AddContact(const char* agency, const char* client, const char* number, bool inactive, bool primary,
                  bool accounting) {
    Exec(std::string("Insert into Contact (AgyCode, CltNum, Number, Name, InactiveAcct, IsPrimary, IsAccounting)"
                     " values ('") +
         agency + "', '" + client + "', '" + number + "', 'Contact " + number + "', " + (inactive ? "1" : "0") + ", " +
         (primary ? "1" : "0") + ", " + (accounting ? "1" : "0") + ")");
  }
  void AddRate(const char* agency, const char* company, double upLimit, double apr) {
    Exec(std::string("Insert into RateTbl (AgyCode, CmpCode, dUpLimit, dAPR) values ('") + agency + "', '" + company +
         "', " + std::to_string(upLimit) + ", " + std::to_string(apr) + ")");
  }
};

TEST_F(LookupTest, ProfileLocatesPadTheNumberToTheirWidth) {
  // Each profile locate pads the number on the left to its table's width and leaves the row
  // current; a number of another agency is not found.
  Exec("Insert into Department (AgyCode, Number, Name) values ('01', ' 4', 'Dept')");
  Exec("Insert into GLCodes (AgyCode, Number, Name) values ('01', '  12', 'Cash')");
  Exec("Insert into Trans (AgyCode, Number, Name) values ('01', ' 21', 'Trans')");
  Exec("Insert into ClassTypes (AgyCode, Number, Name) values ('01', '  3', 'Class')");
  Exec("Insert into Vendor (AgyCode, Number, Name) values ('01', '  5', 'Vendor')");
  Exec("Insert into Bank (AgyCode, Number, Name) values ('01', '  7', 'Bank')");
  Exec("Insert into Producer (AgyCode, Number, Name) values ('01', ' 99', 'Producer')");
  Exec("Insert into Agency (AgyCode, AgencyName) values ('01', 'Agency')");
  struct Case {
    bool (*locate)(std::string_view, std::string_view);
    const char* number;
    platform::pvdb::TPvTable TDataFiles::*table;
    const char* name;
  } cases[] = {
      {LocateDepartment, "4", &TDataFiles::pvtDepartment, "Dept"},
      {LocateGLCode, "12", &TDataFiles::pvtGLTable, "Cash"},
      {LocateTransaction, "21", &TDataFiles::pvtTransaction, "Trans"},
      {LocateClass, "3", &TDataFiles::pvtClass, "Class"},
      {LocateVendor, "5", &TDataFiles::pvtVendor, "Vendor"},
      {LocateBank, "7", &TDataFiles::pvtBank, "Bank"},
      {LocateProducer, "99", &TDataFiles::pvtPrd, "Producer"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.locate("01", c.number)) << c.name;
    EXPECT_EQ((DataFiles->*c.table).FieldByName("Name").AsString(), c.name);
    EXPECT_FALSE(c.locate("02", c.number)) << c.name;
  }
  // An agency code of digits names its agency ("01") however it is given.
  for (const char* code : {"1", " 1", "01", "001", "1 "}) {
    EXPECT_TRUE(LocateAgency(code)) << code;
    EXPECT_EQ(DataFiles->pvtAgency.FieldByName("AgencyName").AsString(), "Agency");
  }
  EXPECT_FALSE(LocateAgency("2"));
  EXPECT_FALSE(LocateAgency("100"));
}

TEST_F(LookupTest, KeyedLocatesOfContactsDriversUserCodesAndTags) {
  // The contact and driver locates pad client, contact and insured to 6; the user-code and
  // attachment-tag locates trim the code; the tag type is one blank.
  AddContact("01", "    17", "     2", false, false, false);
  Exec("Insert into Driver2 (AgyCode, Client, NamedInsured, SchedSeq, FirstName) values ('01', '    17', '     1', 3, 'Dan')");
  Exec("Insert into UserCodes (AgyCode, UserType, UserCode, UserDesc) values ('01', 'A', 'X1', 'Code')");
  Exec("Insert into AttachTags (AgyCode, TagType, Number, TagDesc) values ('01', ' ', 'ABCDEFGH', 'Tag')");
  EXPECT_TRUE(LocateContact("01", "17", "2"));
  EXPECT_FALSE(LocateContact("01", "17", "3"));
  EXPECT_TRUE(LocateDriver("01", "17", "1", 3));
  EXPECT_FALSE(LocateDriver("01", "17", "1", 4));
  EXPECT_TRUE(LocateUserCode("01", 'A', " X1 "));
  EXPECT_FALSE(LocateUserCode("01", 'B', "X1"));
  EXPECT_TRUE(LocateAttachTag("01", " ABCDEFGH"));
  EXPECT_FALSE(LocateAttachTag("02", "ABCDEFGH"));
}

TEST_F(LookupTest, RateLookupChoosesTheTierCoveringTheAmount) {
  // The company's tier with the smallest upper limit not below the amount gives the rate and
  // factor rate / 12 * (payments - 1) / 100; a company without tiers falls back to the
  // default company's; an amount above every tier gives 0 and factor 0 (find-nearest past
  // the last row); other agencies' tiers are not used; the module is released afterwards.
  AddRate("01", "  7", 5000, 12);
  AddRate("01", "  7", 10000, 10);
  AddRate("01", "!@$", 20000, 9);
  AddRate("02", "  8", 50000, 5);
  FreeDataFiles();
  struct Case {
    const char* company;
    double amount;
    int payments;
    double rate;
    double factor;
  } cases[] = {
      {"  7", 7500, 10, 10, 0.075},
      {"  7", 5000, 10, 12, 0.09},
      {"  7", 100, 1, 12, 0},
      {"  8", 15000, 7, 9, 0.045},
      {"  7", 15000, 4, 9, 0.0225},
      {"  7", 25000, 10, 0, 0},
      {"  8", 45000, 10, 0, 0},
  };
  for (const Case& c : cases) {
    double factor = -1;
    EXPECT_DOUBLE_EQ(GetAPR(c.company, c.amount, c.payments, factor), c.rate) << c.company << " " << c.amount;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.company << " " << c.amount;
    EXPECT_EQ(DataFiles, nullptr);
    EXPECT_EQ(OpenCount, 0);
  }
}

TEST_F(LookupTest, RateFactorIsRoundedToSixDecimals) {
  // The factor is rounded to six decimals: 7 / 12 * 2 / 100 = 0.011666... gives 0.011667.
  AddRate("01", "  7", 5000, 7);
  double factor = 0;
  EXPECT_DOUBLE_EQ(GetAPR("  7", 1000, 3, factor), 7);
  EXPECT_DOUBLE_EQ(factor, 0.011667);
  EXPECT_EQ(OpenCount, 1);  // the fixture's own acquisition remains
}

class ZipTest : public LookupTest {
protected:
  void SetUp() override {
    LookupTest::SetUp();
    Exec("Insert into ZipCodesExt (ZipCode, ZipExt, ZipRange, StateAbbr, CountyFIPS) values ('70112', '0001', '0050', 'LA', '22071')");
    Exec("Insert into ZipCodesExt (ZipCode, ZipExt, ZipRange, StateAbbr, CountyFIPS) values ('70113', '0100', '0010', 'LA', '22071')");
    Exec("Insert into ZipCodesExt (ZipCode, ZipExt, ZipRange, StateAbbr, CountyFIPS) values ('62701', '0001', '9998', 'IL', '17167')");
    Exec("Insert into County (CountyFIPS, CountyName) values ('22071', 'ORLEANS')");
    Exec("Insert into County (CountyFIPS, CountyName) values ('17167', 'SANGAMON ')");
  }
};

TEST_F(ZipTest, ZipPlusFourLookupFindsTheRangeCoveringTheExtension) {
  // An exact ZIP and +4, a ZIP with a blank +4, and a +4 within the range of the row before
  // are found; a +4 beyond that range, a ZIP that is not there and a ZIP before the first row
  // are not; past the last row the row before it still counts.
  struct Case {
    const char* zip;
    const char* ext;
    bool found;
  } cases[] = {
      {"70112", "0001", true},  {"70112", "", true},       {"70112", "0030", true},
      {"70112", "0051", true},  {"70112", "0060", false},  {"70113", "0105", true},
      {"70113", "0111", false}, {"70114", "", false},      {"10001", "0001", false},
      {"99999", "0001", false}, {"62701", "5000", true},
  };
  for (const Case& c : cases) EXPECT_EQ(LocateZipExt(c.zip, c.ext), c.found) << c.zip << "-" << c.ext;
}

TEST_F(ZipTest, CountyOfAZipWithItsSuffix) {
  // The county of the ZIP's row, trimmed, with " PARISH" in Louisiana and " COUNTY" elsewhere
  // when the suffix is asked; "" when the ZIP is unknown.
  struct Case {
    const char* zip;
    const char* ext;
    bool suffix;
    const char* county;
  } cases[] = {
      {"70112", "0010", true, "ORLEANS PARISH"},
      {"70112", "0010", false, "ORLEANS"},
      {"62701", "", true, "SANGAMON COUNTY"},
      {"99999", "", true, ""},
  };
  for (const Case& c : cases) {
    std::string county = "sentinel";
    GetZipInfoExt(c.zip, c.ext, c.suffix, county);
    EXPECT_EQ(county, c.county) << c.zip;
  }
}

TEST_F(LookupTest, PrimaryAndAccountingContactsRestoreTheFilter) {
  // The primary (accounting) contact is the first active one so flagged, else the first
  // active contact, else ""; inactive contacts do not count; a quote in the client number stays
  // part of the value; the contact table's filter and filtering are as they were before the call.
  AddContact("01", "    17", "     1", false, false, false);
  AddContact("01", "    17", "     2", true, true, true);
  AddContact("01", "    17", "     3", false, false, true);
  AddContact("01", "    17", "     4", false, true, false);
  AddContact("01", "    18", "     1", false, false, false);
  AddContact("02", "    19", "     1", false, true, false);
  AddContact("01", "    19", "     5", false, false, false);
  auto& contacts = DataFiles->ContactTable;
  ASSERT_TRUE(PVTableOpen(contacts, "Contact Table"));
  contacts.SetFilter("CltNum = '    18'");
  contacts.SetFiltered(true);

  struct Case {
    std::string (*lookup)(std::string_view);
    const char* client;
    const char* answer;
  } cases[] = {
      {PrimaryContact, "    17", "     4"},    {AccountingContact, "    17", "     3"},
      {PrimaryContact, "    18", "     1"},    {AccountingContact, "    18", "     1"},
      {PrimaryContact, "    19", "     5"},    {PrimaryContact, "    20", ""},
      {AccountingContact, "    20", ""},     {PrimaryContact, "' or CltNum <> '", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.lookup(c.client), c.answer) << c.client;
    EXPECT_EQ(contacts.Filter(), "CltNum = '    18'");
    EXPECT_TRUE(contacts.Filtered());
    EXPECT_EQ(contacts.RecordCount(), 1);
    EXPECT_EQ(OpenCount, 1);
  }
}

TEST_F(LookupTest, ContactLookupOpensTheTableWhenClosed) {
  // With the contact table closed the lookup opens it (it stays open, unfiltered) and answers.
  AddContact("01", "    17", "     1", false, true, false);
  EXPECT_EQ(PrimaryContact("    17"), "     1");
  EXPECT_TRUE(DataFiles->ContactTable.Active());
  EXPECT_FALSE(DataFiles->ContactTable.Filtered());
  EXPECT_EQ(DataFiles->ContactTable.Filter(), "");
}

TEST_F(LookupTest, RelatedClientsExcludeTheClientItself) {
  // A client counts as having related clients only when another client names it; its own row
  // naming itself does not count; clients of other agencies do not count.
  Exec("Insert into Customer (AgyCode, Number, RelatedClt) values ('01', '    17', '    17')");
  Exec("Insert into Customer (AgyCode, Number, RelatedClt) values ('01', '    18', '    17')");
  Exec("Insert into Customer (AgyCode, Number, RelatedClt) values ('01', '    19', '    19')");
  Exec("Insert into Customer (AgyCode, Number, RelatedClt) values ('02', '    20', '    19')");
  Exec("Insert into Customer (AgyCode, Number, RelatedClt) values ('01', '    21', '    21')");
  Exec("Insert into Customer (AgyCode, Number, RelatedClt) values ('01', '    22', '  x''21')");
  EXPECT_TRUE(HasRelatedClients("17"));
  EXPECT_TRUE(HasRelatedClients("    17"));
  EXPECT_FALSE(HasRelatedClients("19"));
  EXPECT_FALSE(HasRelatedClients("21"));
  EXPECT_TRUE(HasRelatedClients("x'21"));
  EXPECT_FALSE(DataFiles->theQuery.Active());
}

TEST_F(LookupTest, RelatedClientOfAClient) {
  // The related client padded to 6; the client itself when it names none or is not on file;
  // a blank number unchanged.
  Exec("Insert into Customer (AgyCode, Number, RelatedClt) values ('01', '    18', '    17')");
  Exec("Insert into Customer (AgyCode, Number, RelatedClt) values ('01', '    19', '')");
  std::string related;
  GetRelatedClient("18", related);
  EXPECT_EQ(related, "    17");
  GetRelatedClient("19", related);
  EXPECT_EQ(related, "    19");
  GetRelatedClient("25", related);
  EXPECT_EQ(related, "    25");
  GetRelatedClient("  ", related);
  EXPECT_EQ(related, "  ");
}

TEST_F(LookupTest, AgentLocateTellsBrokersAndClosesWhatItOpened) {
  // A found client sets the broker flag from Custtype 0; a missing one leaves the caller's
  // flag; the table is closed again when the locate opened it.
  Exec("Insert into Customer (AgyCode, Number, CustType) values ('01', '    17', 0)");
  Exec("Insert into Customer (AgyCode, Number, CustType) values ('01', '    18', 2)");
  bool broker = false;
  EXPECT_TRUE(LocateAgent("01", "17", broker));
  EXPECT_TRUE(broker);
  EXPECT_TRUE(LocateAgent("01", "18", broker));
  EXPECT_FALSE(broker);
  broker = true;
  EXPECT_FALSE(LocateAgent("01", "19", broker));
  EXPECT_TRUE(broker);
  EXPECT_FALSE(DataFiles->AgentTable.Active());
  ASSERT_GE(FakeHost::debugLog.size(), 3u);
  EXPECT_EQ(FakeHost::debugLog[FakeHost::debugLog.size() - 2], "Unable to Locate Agent [19]");
  EXPECT_EQ(FakeHost::debugLog.back(), "Broker!");
}

TEST_F(LookupTest, OperatorCSRType) {
  // The producer's OnlyCSR of the current agency; 0 when not on file; 1 on a database error.
  Exec("Insert into Producer (AgyCode, Number, OnlyCSR) values ('01', '  7', 2)");
  EXPECT_EQ(GetOprCSRType("7"), 2);
  EXPECT_EQ(GetOprCSRType("8"), 0);
  EXPECT_FALSE(DataFiles->pvtPrd.Active());
  riskdb = "NOWHERE";
  EXPECT_EQ(GetOprCSRType("7"), 1);
}

TEST_F(LookupTest, NextContactNumberIsTheFirstGap) {
  // The first number without a contact of the client in the current agency; the contact
  // table's filtering is switched back on afterwards; when every number below the bound is
  // taken the answer is the failure value, never a number too wide for the field.
  AddContact("01", "    17", "     1", false, false, false);
  AddContact("01", "    17", "     2", false, false, false);
  AddContact("01", "    17", "     4", false, false, false);
  AddContact("02", "    18", "     1", false, false, false);
  auto& contacts = DataFiles->ContactTable;
  ASSERT_TRUE(PVTableOpen(contacts, "Contact Table"));
  contacts.SetFilter("CltNum = '    99'");
  contacts.SetFiltered(true);
  EXPECT_EQ(GetNextContactNumber("ignored", "17"), 3);
  EXPECT_TRUE(contacts.Filtered());
  EXPECT_EQ(GetNextContactNumber("02", "18"), 1);
  EXPECT_EQ(NextContactNumberBelow("17", 3), kNoFreeContactNumber);
  EXPECT_EQ(NextContactNumberBelow("17", 4), 3);
  EXPECT_EQ(FakeHost::debugLog.back(), "GetNextContactNumber: no free contact number for client [17]");
}

TEST_F(LookupTest, ClientDeletesPadTheClientNumber) {
  // An unpadded client number deletes that client's contacts and insureds of the current
  // agency, and nothing of other clients or agencies.
  AddContact("01", "    17", "     1", false, false, false);
  AddContact("01", "    17", "     2", false, false, false);
  AddContact("01", "   170", "     1", false, false, false);
  AddContact("02", "    17", "     1", false, false, false);
  Exec("Insert into Insured (AgyCode, CltNum, Number, Name) values ('01', '    17', '     1', 'A')");
  Exec("Insert into Insured (AgyCode, CltNum, Number, Name) values ('01', '    17', '     2', 'B')");
  Exec("Insert into Insured (AgyCode, CltNum, Number, Name) values ('01', '    18', '     1', 'C')");
  ASSERT_TRUE(PVTableOpen(DataFiles->ContactTable, "Contact Table"));
  ASSERT_TRUE(PVTableOpen(DataFiles->InsuredTable, "Insured Table"));
  DeleteClientContacts("ignored", "17");
  DeleteClientInsureds("ignored", "17");
  EXPECT_EQ(Count("Contact", "CltNum = '    17' and AgyCode = '01'"), 0);
  EXPECT_EQ(Count("Contact", "AgyCode = '01' or AgyCode = '02'"), 2);
  EXPECT_EQ(Count("Insured", "CltNum = '    17'"), 0);
  EXPECT_EQ(Count("Insured", "CltNum = '    18'"), 1);
}

TEST_F(LookupTest, CompanyRatesAreDeletedForTheCurrentAgencyOnly) {
  // Every rate of the company in the current agency goes; the filter stays set; a company
  // code with a quote is a value, not part of the filter text.
  AddRate("01", "  7", 5000, 12);
  AddRate("01", "  7", 10000, 10);
  AddRate("01", "  8", 5000, 11);
  AddRate("02", "  7", 5000, 9);
  AddRate("01", "''x", 5000, 9);  // company 'x
  ASSERT_TRUE(PVTableOpen(DataFiles->pvtRateTbl, "Rate Table"));
  EXPECT_TRUE(DeleteCompanyRates("  7"));
  EXPECT_TRUE(DataFiles->pvtRateTbl.Filtered());
  EXPECT_EQ(Count("RateTbl", "CmpCode = '  7'"), 1);
  EXPECT_EQ(Count("RateTbl", "CmpCode = '  8'"), 1);
  EXPECT_TRUE(DeleteCompanyRates("'x"));
  EXPECT_EQ(Count("RateTbl", "AgyCode = '01'"), 1);
}

TEST_F(LookupTest, NewAttachTagNumberIsEightFreeCapitals) {
  // The number is eight letters A to Z that name no tag of the agency.
  Exec("Insert into AttachTags (AgyCode, TagType, Number) values ('01', ' ', 'AAAAAAAA')");
  for (int i = 0; i < 20; ++i) {
    std::string number;
    if (i % 2 == 0) {
      NewAttachTagNumber("01", number);
    } else {
      NewAttachTagNumber("01", " ", number);
    }
    ASSERT_EQ(number.size(), 8u);
    for (char c : number) EXPECT_TRUE(c >= 'A' && c <= 'Z') << number;
    EXPECT_FALSE(LocateAttachTag("01", number));
  }
}

}  // namespace
}  // namespace profiles
