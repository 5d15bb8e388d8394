// File: profiles/core/profile_records.cpp
#include "profiles/core/profile_records.h"

#include <cstring>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"

namespace profiles {

// The layouts are the files' own: sizes and offsets are fixed.
static_assert(sizeof(rApRec) == 160);
// Each struct maps byte-for-byte onto a stored record, so a wrong size or offset would misread
// every record. The main variant is 6 + 25 + 1 + 109 = 141 bytes, and 19 fixed bytes + 141 = 160,
// which is kApRecordLength.
static_assert(sizeof(TApMain) == 141 && sizeof(TApAddress) == 109 && sizeof(TApCounters) == 109 &&
              sizeof(TApLedger) == 109);
// Every sequence's variant is also 141 bytes, so the union stays 141 and each "ap" record is 160
// bytes whatever its sequence.
static_assert(sizeof(TApClientDetail) == 141 && sizeof(TApPhonePersonal) == 141 &&
              sizeof(TApPhoneBusiness) == 141 && sizeof(TApLicense) == 141 && sizeof(TApTax) == 141 &&
              sizeof(TAp1099Name) == 141 && sizeof(TAp1099Place) == 141);
// 138 is the field widths summed, from FileNum1 (3) through Filler (1), which is
// kExtApRecordLength.
static_assert(sizeof(rExtApRec) == 138);

// Offsets from the start of the record (the union starts at 19).
constexpr size_t kVariant = offsetof(rApRec, Main);
// Key 0 covers bytes 0 to 15 (FileNum through Seq, kApKeyLength 16). FileNum2 fills bytes 16 to
// 18, so the 19-byte key buffer of an "ap" read is the key followed by the type again.
static_assert(offsetof(rApRec, FileNum) == 0 && offsetof(rApRec, ProNum) == 3 && offsetof(rApRec, AgyNum) == 6 &&
              offsetof(rApRec, Num) == 8 && offsetof(rApRec, Seq) == 14 && offsetof(rApRec, FileNum2) == 16 &&
              kVariant == 19);
// Main's Address union starts at 19 + 6 + 25 + 1 = 51.
static_assert(kVariant + offsetof(TApMain, Alp) == 19 && kVariant + offsetof(TApMain, Name) == 25 &&
              kVariant + offsetof(TApMain, ApType) == 50 && kVariant + offsetof(TApMain, Address) == 51);
// kAddress is the common start, 51, of the five variants inside Main.
constexpr size_t kAddress = kVariant + offsetof(TApMain, Address);
// Address ends with Filler at 128 + 32 = 160, the record's last byte.
static_assert(kAddress + offsetof(TApAddress, Add1) == 51 && kAddress + offsetof(TApAddress, Add2) == 76 &&
              kAddress + offsetof(TApAddress, City) == 101 && kAddress + offsetof(TApAddress, State) == 115 &&
              kAddress + offsetof(TApAddress, Zip) == 117 && kAddress + offsetof(TApAddress, Zip_Ext) == 122 &&
              kAddress + offsetof(TApAddress, Ar_Type) == 126 && kAddress + offsetof(TApAddress, Ar_Form_Type) == 127);
// Counters also ends at 160: Filler3 starts at 123 and holds 37 bytes.
static_assert(kAddress + offsetof(TApCounters, CashNum) == 51 && kAddress + offsetof(TApCounters, VenNum) == 57 &&
              kAddress + offsetof(TApCounters, InvNum) == 63 && kAddress + offsetof(TApCounters, AdjNum) == 69 &&
              kAddress + offsetof(TApCounters, ClientNum) == 75 && kAddress + offsetof(TApCounters, Filler2) == 81 &&
              kAddress + offsetof(TApCounters, JrnNum) == 117 && kAddress + offsetof(TApCounters, Filler3) == 123);
// Ledger's Filler runs from 128 to the end, after Month at 127.
static_assert(kAddress + offsetof(TApLedger, Sub_Type) == 51 && kAddress + offsetof(TApLedger, SubAccounts) == 52 &&
              kAddress + offsetof(TApLedger, SubAccountsNum) == 53 && kAddress + offsetof(TApLedger, Jrn_Subtot) == 56 &&
              kAddress + offsetof(TApLedger, Filler4) == 57 && kAddress + offsetof(TApLedger, Month) == 127);
// The client detail starts right at byte 19, over Main's Alp, Name and ApType, so a detail record
// holds none of them.
static_assert(kVariant + offsetof(TApClientDetail, Territory) == 19 &&
              kVariant + offsetof(TApClientDetail, User1) == 21 && kVariant + offsetof(TApClientDetail, User2) == 23 &&
              kVariant + offsetof(TApClientDetail, USer3) == 25 &&
              kVariant + offsetof(TApClientDetail, MainPhone) == 27 &&
              kVariant + offsetof(TApClientDetail, ContactName) == 37 &&
              kVariant + offsetof(TApClientDetail, PrdCode) == 62 &&
              kVariant + offsetof(TApClientDetail, CltType) == 65 &&
              kVariant + offsetof(TApClientDetail, SourceOfBusiness) == 66 &&
              kVariant + offsetof(TApClientDetail, SubPrdCode) == 69 && kVariant + offsetof(TApClientDetail, CSR) == 72 &&
              kVariant + offsetof(TApClientDetail, GetsLateCharges) == 75);
// The personal phone keeps Alp at 19 to 24, and Filler1 pushes Phone2Area to 90. The business,
// license and tax variants use a two-byte-longer filler and start at 92.
static_assert(kVariant + offsetof(TApPhonePersonal, Phone2Area) == 90 &&
              kVariant + offsetof(TApPhonePersonal, Phone2Pref) == 93 &&
              kVariant + offsetof(TApPhonePersonal, Phone2) == 96);
static_assert(kVariant + offsetof(TApPhoneBusiness, Phone3Area) == 92 &&
              kVariant + offsetof(TApPhoneBusiness, Phone3Pref) == 95 &&
              kVariant + offsetof(TApPhoneBusiness, Phone3) == 98 &&
              kVariant + offsetof(TApPhoneBusiness, YearsInBusiness) == 102 &&
              kVariant + offsetof(TApPhoneBusiness, NumEmployees) == 106 &&
              kVariant + offsetof(TApPhoneBusiness, BrokerType) == 111);
static_assert(kVariant + offsetof(TApLicense, LicenseNumber) == 92 && kVariant + offsetof(TApLicense, ExpireMonth) == 112 &&
              kVariant + offsetof(TApLicense, ExpireYear) == 114 && kVariant + offsetof(TApLicense, SSN1) == 116 &&
              kVariant + offsetof(TApLicense, SSN2) == 119 && kVariant + offsetof(TApLicense, SSN3) == 121);
static_assert(kVariant + offsetof(TApTax, FedID) == 92 && kVariant + offsetof(TApTax, AnnualSales) == 112 &&
              kVariant + offsetof(TApTax, OrgType) == 122);
// The 1099 name starts at 19, like the detail variant, with no Alp.
static_assert(kVariant + offsetof(TAp1099Name, Name1099) == 19 && kVariant + offsetof(TAp1099Name, Address1099) == 59 &&
              kVariant + offsetof(TAp1099Name, OrgType1099) == 99 &&
              kVariant + offsetof(TAp1099Name, FedID1099) == 100 && kVariant + offsetof(TAp1099Name, SSN1099) == 110);
// The 1099 place leaves 19 to 24 for Alp, so City1099 starts at 25.
static_assert(kVariant + offsetof(TAp1099Place, City1099) == 25 && kVariant + offsetof(TAp1099Place, State1099) == 45 &&
              kVariant + offsetof(TAp1099Place, Zip1099) == 47 && kVariant + offsetof(TAp1099Place, ZipExt1099) == 52 &&
              kVariant + offsetof(TAp1099Place, Amt1099) == 56);
// The "extap" key 0 is bytes 0 to 18 (kExtApKeyLength 19). AgyNum2 and Num2 repeat the agency and
// the item number after it.
static_assert(offsetof(rExtApRec, AgyNum1) == 3 && offsetof(rExtApRec, Num1) == 5 && offsetof(rExtApRec, ExtNum) == 11 &&
              offsetof(rExtApRec, Seq) == 17 && offsetof(rExtApRec, FileNum2) == 19 &&
              offsetof(rExtApRec, AgyNum2) == 22 && offsetof(rExtApRec, AlphaCode) == 24 &&
              offsetof(rExtApRec, Num2) == 30 && offsetof(rExtApRec, ExtApType) == 36 &&
              offsetof(rExtApRec, Name) == 37 && offsetof(rExtApRec, Add1) == 62 && offsetof(rExtApRec, Add2) == 87 &&
              offsetof(rExtApRec, City) == 112 && offsetof(rExtApRec, State) == 126 && offsetof(rExtApRec, Zip) == 128 &&
              offsetof(rExtApRec, ZipExt) == 133 && offsetof(rExtApRec, Filler) == 137);

// The constructors fill every byte, filler included, with blanks, so fields a writer never sets
// are stored as blanks, not zeros.
rApRec::rApRec() { std::memset(static_cast<void*>(this), ' ', sizeof *this); }
rExtApRec::rExtApRec() { std::memset(static_cast<void*>(this), ' ', sizeof *this); }

// RightJustify trims the number and pads it on the left, for example "17" at width 6 becomes "
// 17". Any character past width is dropped, so "1234567" at width 6 becomes "123456".
void SetNumber(char* field, size_t width, std::string_view number) {
  std::string text = RightJustify(number, width);
  // A number longer than its field is cut on the right, as every fixed field is.
  for (size_t i = 0; i < width; ++i) field[i] = i < text.size() ? text[i] : ' ';
}

// The scan stops at the first zero byte or at width, whichever comes first. The right trim then
// turns "First Bank" plus 15 blanks into "First Bank".
std::string FieldText(const char* field, size_t width) {
  size_t n = 0;
  while (n < width && field[n] != '\0') ++n;
  return platform::base::TrimRight(std::string_view(field, n));
}

// Both ends are trimmed before padding, so " 4 " at width 2 becomes " 4". A text already as wide
// as width, or wider, comes back trimmed but unpadded.
std::string RightJustify(std::string_view text, size_t width) {
  std::string t = platform::base::Trim(text);
  if (t.size() < width) t.insert(0, width - t.size(), ' ');
  return t;
}

// Built in a blank record and cut to its first 16 bytes, so FileNum2 is not part of the answer.
std::string ApKey(std::string_view type, std::string_view agency, std::string_view number, std::string_view seq) {
  rApRec rec;
  FillApKey(rec, type, agency, number, seq);
  return std::string(rec.Key(), kApKeyLength);
}

// FillExtApKey also sets AgyNum2 and Num2, but only the first 19 bytes, the key, are returned.
std::string ExtApKey(std::string_view kind, std::string_view agency, std::string_view parent,
                     std::string_view item, std::string_view seq) {
  rExtApRec rec;
  FillExtApKey(rec, kind, agency, parent, item, seq);
  return std::string(rec.Key(), kExtApKeyLength);
}

void FillApKey(rApRec& rec, std::string_view type, std::string_view agency, std::string_view number,
               std::string_view seq) {
  // SetText cuts to three characters, so a four-character search code such as "003C" would be
  // stored as "003".
  SetText(rec.FileNum, type);
  SetText(rec.ProNum, "000");
  SetNumber(rec.AgyNum, agency);
  // Every key holds the number in its stored form; an agency's record, its own code.
  SetNumber(rec.Num, type == "004" ? std::string(number) : platform::base::StoredCode(number, sizeof rec.Num));
  // Seq is written left-aligned by SetText, so a one-character seq is padded with a blank, not a
  // zero.
  SetText(rec.Seq, seq);
  SetText(rec.FileNum2, type);
}

// The agency and the item go into two fields each (AgyNum1 and AgyNum2, ExtNum and Num2), passed
// through the same calls, so the copies agree.
void FillExtApKey(rExtApRec& rec, std::string_view kind, std::string_view agency, std::string_view parent,
                  std::string_view item, std::string_view seq) {
  SetText(rec.FileNum1, kind);
  SetNumber(rec.AgyNum1, agency);
  SetNumber(rec.Num1, platform::base::StoredCode(parent, sizeof rec.Num1));
  SetNumber(rec.ExtNum, platform::base::StoredCode(item, sizeof rec.ExtNum));
  SetText(rec.Seq, seq);
  SetText(rec.FileNum2, kind);
  SetNumber(rec.AgyNum2, agency);
  SetNumber(rec.Num2, platform::base::StoredCode(item, sizeof rec.Num2));
}

}  // namespace profiles
