// File: profiles/core/profile_records.h
// The fixed-width records of the "ap" (profiles) and "extap" (items of a profile) record
// files: rApRec (160 bytes) and rExtApRec (138 bytes), their variants, keys and the
// profile-type codes that stand in the keys. Every field is 8-bit text, left-aligned and
// blank-padded unless it is a single character; numbers are right-justified with blanks.
//
//   rApRec rec;                                   // all blanks
//   FillApKey(rec, kApBank, "01", "4");           // "00900001     400" + "009"
//   SetText(rec.Main.Name, "First Bank");
//   RewriteRecord(handle, &rec, kApRecordLength, rec.Key(), kApKeyLength);
//
// Variants share the bytes after the fixed part; which one a record holds follows from its
// profile type and sequence (see each struct). Callers: the core, the screens, the utilities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace profiles {

// Profile-type codes (FileNum of "ap").
inline constexpr std::string_view kApClient = "001";
inline constexpr std::string_view kApProducer = "002";
inline constexpr std::string_view kApCompanyVendor = "003";  // ApType 'C' company, 'V' vendor
inline constexpr std::string_view kApAgency = "004";
inline constexpr std::string_view kApDepartment = "005";
inline constexpr std::string_view kApClass = "006";
inline constexpr std::string_view kApTransaction = "007";
inline constexpr std::string_view kApGLAccount = "008";
inline constexpr std::string_view kApBank = "009";
// The four-character codes of the name search and numbering; never stored in a record.
inline constexpr std::string_view kSearchCompany = "003C";
inline constexpr std::string_view kSearchVendor = "003V";

// Extension-record kinds (FileNum1 of "extap").
inline constexpr std::string_view kExtClientContact = "008";
inline constexpr std::string_view kExtCompanyContact = "080";
inline constexpr std::string_view kExtNamedInsured = "003";
inline constexpr std::string_view kExtSubclass = "009";

inline constexpr int32_t kApRecordLength = 160;
inline constexpr int32_t kApKeyLength = 16;
// kApKeyBufferLength: the key buffer an "ap" read passes: the record's first 19 bytes, the key
// and FileNum2 after it.
inline constexpr int32_t kApKeyBufferLength = 19;
inline constexpr int32_t kExtApRecordLength = 138;
inline constexpr int32_t kExtApKeyLength = 19;

#pragma pack(push, 1)

// Sequence "00" of every type this system writes: the address variant.
struct TApAddress {
  char Add1[25];
  char Add2[25];
  char City[14];
  char State[2];
  char Zip[5];
  char Zip_Ext[4];
  char Ar_Type;       // receivables type (client)
  char Ar_Form_Type;  // receivables form type (client)
  char Filler[32];
};

// Declared variants that no code of this system reads or writes.
struct TApCounters {
  char CashNum[6];
  char VenNum[6];
  char InvNum[6];
  char AdjNum[6];
  char ClientNum[6];
  char Filler2[36];
  char JrnNum[6];
  char Filler3[37];
};
struct TApLedger {
  char Sub_Type;
  char SubAccounts;
  char SubAccountsNum[3];
  char Jrn_Subtot;
  char Filler4[70];
  char Month;
  char Filler[32];
};
struct TApEmail1 {
  char CltEmail1[109];
};
struct TApEmail2 {
  char CltEmail2[109];
};

// The main record (sequence "00"): alpha code, name, kind byte and one of the variants.
struct TApMain {
  char Alp[6];
  char Name[25];
  char ApType;  // 'C' company, 'V' vendor (type "003"); a client's bill type 'B', 'C', 'P'
  union {
    TApAddress Address;
    TApCounters Counters;
    TApLedger Ledger;
    TApEmail1 Email1;
    TApEmail2 Email2;
  };
};

// Client detail, sequence "01" of a client: no Alp, Name or ApType.
struct TApClientDetail {
  char Territory[2];
  char User1[2];
  char User2[2];
  char USer3[2];
  char MainPhone[10];  // area 3, prefix 3, number 4
  char ContactName[25];
  char PrdCode[3];
  char CltType;
  char SourceOfBusiness[3];
  char SubPrdCode[3];
  char CSR[3];
  char GetsLateCharges;  // 'Y' or 'N'
  char Filler[84];
};

// Sequence "02" of a client: the second phone, personal or business variant.
struct TApPhonePersonal {
  char Alp[6];
  char Filler1[65];
  char Phone2Area[3];
  char Phone2Pref[3];
  char Phone2[4];
  char Filler2[60];
};
struct TApPhoneBusiness {
  char Alp[6];
  char Filler1[67];
  char Phone3Area[3];
  char Phone3Pref[3];
  char Phone3[4];
  char YearsInBusiness[4];
  char NumEmployees[5];
  char BrokerType;
  char Filler2[48];
};

// Sequence "03" of a client: the license record.
struct TApLicense {
  char Alp[6];
  char Filler1[67];
  char LicenseNumber[20];
  char ExpireMonth[2];
  char ExpireYear[2];
  char SSN1[3];
  char SSN2[2];
  char SSN3[4];
  char Filler2[35];
};

// Sequence "04" of a client: the tax record.
struct TApTax {
  char Alp[6];
  char Filler1[67];
  char FedID[20];
  char AnnualSales[10];
  char OrgType;  // 'C', 'I' or 'P'
  char Filler2[37];
};

// Sequence "08" of a client: the 1099 name record (no Alp, Name or ApType).
struct TAp1099Name {
  char Name1099[40];
  char Address1099[40];
  char OrgType1099;
  char FedID1099[10];
  char SSN1099[9];
  char Filler[41];
};

// Sequence "09" of a client: the 1099 place record (the Alp place left blank).
struct TAp1099Place {
  char Alp[6];
  char City1099[20];
  char State1099[2];
  char Zip1099[5];
  char ZipExt1099[4];
  char Amt1099[10];
  char Filler[94];
};

// rApRec: the "ap" record. Key 0 is FileNum..Seq (16 bytes).
struct rApRec {
  char FileNum[3];  // profile type
  char ProNum[3];   // "000"
  char AgyNum[2];   // agency code
  char Num[6];      // profile number, right-justified
  char Seq[2];      // "00" to "09"
  char FileNum2[3];
  union {
    TApMain Main;
    TApClientDetail Detail;
    TApPhonePersonal PhonePersonal;
    TApPhoneBusiness PhoneBusiness;
    TApLicense License;
    TApTax Tax;
    TAp1099Name Name1099;
    TAp1099Place Place1099;
  };

  rApRec();  // every byte blank
  char* Key() { return FileNum; }
  const char* Key() const { return FileNum; }
};

// rExtApRec: the "extap" record. Key 0 is FileNum1..Seq (19 bytes).
struct rExtApRec {
  char FileNum1[3];  // kind: "008" client contact, "080" company contact, "003" named insured, "009" subclass
  char AgyNum1[2];
  char Num1[6];      // parent number, right-justified
  char ExtNum[6];    // item number, right-justified
  char Seq[2];
  char FileNum2[3];
  char AgyNum2[2];
  char AlphaCode[6];
  char Num2[6];      // item number again, right-justified
  char ExtApType;    // writers put a blank
  char Name[25];
  char Add1[25];
  char Add2[25];
  char City[14];
  char State[2];
  char Zip[5];
  char ZipExt[4];
  char Filler;

  rExtApRec();  // every byte blank
  char* Key() { return FileNum1; }
  const char* Key() const { return FileNum1; }
};

#pragma pack(pop)

// Field access: SetText writes text left-aligned, blank-padded or cut to the field's width;
// SetNumber writes it (trimmed) right-justified with blanks; Text reads the field's bytes
// (a zero byte ends the text, as writers that start from zeros leave them) without trailing
// blanks.
template <size_t N>
void SetText(char (&field)[N], std::string_view text) {
  for (size_t i = 0; i < N; ++i) field[i] = i < text.size() ? text[i] : ' ';
}
void SetNumber(char* field, size_t width, std::string_view number);
template <size_t N>
void SetNumber(char (&field)[N], std::string_view number) {
  SetNumber(field, N, number);
}
std::string FieldText(const char* field, size_t width);
template <size_t N>
std::string Text(const char (&field)[N]) {
  return FieldText(field, N);
}

// RightJustify: the trimmed text blank-padded on the left to width (a longer text is kept).
std::string RightJustify(std::string_view text, size_t width);

// ApKey: the 16-character "ap" key: type, "000", agency right-justified to 2, number
// right-justified to 6, sequence ("00100001    1700" for client 17 of agency "01").
std::string ApKey(std::string_view type, std::string_view agency, std::string_view number,
                  std::string_view seq = "00");
// ExtApKey: the 19-character "extap" key: kind, agency (2), parent (6) and item (6) each
// right-justified, sequence.
std::string ExtApKey(std::string_view kind, std::string_view agency, std::string_view parent,
                     std::string_view item, std::string_view seq = "00");
// FillApKey: the key fields of rec and FileNum2 (the type again).
void FillApKey(rApRec& rec, std::string_view type, std::string_view agency, std::string_view number,
               std::string_view seq = "00");
// FillExtApKey: the key fields of rec, FileNum2, AgyNum2 and Num2 (the repeated fields).
void FillExtApKey(rExtApRec& rec, std::string_view kind, std::string_view agency, std::string_view parent,
                  std::string_view item, std::string_view seq = "00");

}  // namespace profiles
