// File: profiles/core/profile_records_test.cpp
// The "ap" and "extap" record layouts: keys, blank records, fixed fields and variants.
#include "profiles/core/profile_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace profiles {
namespace {

TEST(ProfileRecords, ApKeys) {
  // An "ap" key is type, "000", agency (2), number right-justified to 6, sequence.
  struct Case {
    std::string_view type;
    const char* agency;
    const char* number;
    const char* seq;
    std::string key;
  } cases[] = {
      {kApClient, "01", "17", "00", std::string("001000") + "01" + "    17" + "00"},
      {kApClient, "01", " 17 ", "01", std::string("001000") + "01" + "    17" + "01"},
      {kApBank, "1", "4", "00", std::string("009000") + " 1" + "     4" + "00"},
      {kApGLAccount, "01", "1000", "00", std::string("008000") + "01" + "  1000" + "00"},
      {kApAgency, "02", "02", "00", std::string("004000") + "02" + "    02" + "00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApKey(c.type, c.agency, c.number, c.seq), c.key) << c.number;
    EXPECT_EQ(ApKey(c.type, c.agency, c.number, c.seq).size(), static_cast<size_t>(kApKeyLength));
  }
}

TEST(ProfileRecords, CompanyAndVendorShareAKeyTheKindByteDecides) {
  // Company 5 and vendor 5 of one agency have one key; byte 50 tells them apart.
  rApRec company, vendor;
  FillApKey(company, kApCompanyVendor, "01", "5");
  company.Main.ApType = 'C';
  FillApKey(vendor, kApCompanyVendor, "01", "5");
  vendor.Main.ApType = 'V';
  EXPECT_EQ(std::string(company.Key(), kApKeyLength), std::string("003000") + "01" + "     5" + "00");
  EXPECT_EQ(std::memcmp(company.Key(), vendor.Key(), kApKeyLength), 0);
  EXPECT_EQ(reinterpret_cast<const char*>(&company)[50], 'C');
  EXPECT_EQ(reinterpret_cast<const char*>(&vendor)[50], 'V');
}

TEST(ProfileRecords, ExtApKeysAndRepeatedFields) {
  // An "extap" key is kind, agency, parent and item right-justified to 6, sequence; the
  // kind, agency and item stand again after the key.
  rExtApRec rec;
  FillExtApKey(rec, kExtClientContact, "01", "17", "3");
  const std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
  EXPECT_EQ(bytes.substr(0, 19), std::string("008") + "01" + "    17" + "     3" + "00");
  EXPECT_EQ(bytes.substr(19, 3), "008");
  EXPECT_EQ(bytes.substr(22, 2), "01");
  EXPECT_EQ(bytes.substr(30, 6), "     3");
  EXPECT_EQ(ExtApKey(kExtNamedInsured, "01", "17", "1", "02"), std::string("003") + "01" + "    17" + "     1" + "02");
}

TEST(ProfileRecords, ClientDetailReadsItsOwnLayout) {
  // A client's sequence "01" record read by the detail layout gives the producer at 62 and
  // the CSR at 72; the address layout would read the same bytes as part of an address line.
  std::string bytes(160, ' ');
  bytes.replace(0, 19, std::string("001000") + "01" + "    17" + "01" + "001");
  bytes.replace(62, 3, "JD ");
  bytes.replace(69, 3, "  7");
  bytes.replace(72, 3, "ADM");
  rApRec rec;
  std::memcpy(static_cast<void*>(&rec), bytes.data(), sizeof rec);
  EXPECT_EQ(Text(rec.Detail.PrdCode), "JD");
  EXPECT_EQ(Text(rec.Detail.SubPrdCode), "  7");
  EXPECT_EQ(Text(rec.Detail.CSR), "ADM");
  EXPECT_EQ(std::string(rec.Main.Address.Add1, 25).substr(62 - 51, 3), "JD ");
}

TEST(ProfileRecords, FieldsAreFixedWidth) {
  // A new record is all blanks; texts are cut or padded to their field; numbers are
  // right-justified; a zero byte ends a field's text.
  rApRec rec;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rec), sizeof rec), std::string(160, ' '));
  SetText(rec.Main.Name, "A name much longer than twenty-five characters");
  EXPECT_EQ(std::string(rec.Main.Name, 25), "A name much longer than t");
  SetText(rec.Main.Address.State, "I");
  EXPECT_EQ(std::string(rec.Main.Address.State, 2), "I ");
  SetNumber(rec.Num, "42");
  EXPECT_EQ(std::string(rec.Num, 6), "    42");
  std::memset(rec.Main.Alp, 0, sizeof rec.Main.Alp);
  std::memcpy(rec.Main.Alp, "AB", 2);
  EXPECT_EQ(Text(rec.Main.Alp), "AB");
  rExtApRec ext;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ext), sizeof ext), std::string(138, ' '));
}

}  // namespace
}  // namespace profiles
