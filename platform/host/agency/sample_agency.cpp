// File: platform/host/agency/sample_agency.cpp
#include "platform/host/agency/sample_agency.h"

#include <initializer_list>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/check_store.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
#include "platform/host/host_numbers.h"
#include "platform/winenv/files.h"

namespace platform::host::agency {
namespace {

// The blank masked texts the screens store for an empty phone and fax, ZIP, federal ID and SSN.
constexpr const char* kNoPhone = "(   )   -";
constexpr const char* kNoPhoneExtra = "     -   ";
constexpr const char* kNoZip = "     -";
constexpr const char* kNoFedId = "  -";
constexpr const char* kNoSsn = "   -  -";

// Blank: the text columns a screen writes as '' when their fields are empty, which a row
// added elsewhere would leave NULL.
Entry& Blank(Entry& e, std::initializer_list<const char*> columns) {
  for (const char* column : columns) e.Column(column, std::string());
  return e;
}

// The policy viewer's website types ("CmpPolList.pcf"): sections are the types, with whether
// one takes an agent ID and a login per operator.
constexpr std::string_view kPolicyViewTypes =
    "[Carrier Portal]\r\nUseAgentID=No\r\nUseOwnLogin=No\r\n"
    "[Carrier Portal with Agent ID]\r\nUseAgentID=Yes\r\nUseOwnLogin=No\r\n"
    "[Carrier Portal with Operator Logins]\r\nUseAgentID=No\r\nUseOwnLogin=Yes\r\n";

// PhoneExtra: a masked phone ("(217)555-0100") as the screens keep it in an extra field: its
// digits, or the blank form when it holds none.
std::string PhoneExtra(const std::string& masked) {
  std::string digits;
  for (char c : masked) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.empty() ? kNoPhoneExtra : digits;
}

// Department, class, transaction and G/L account as their screens write them: the masked
// texts, and the extra fields each screen reads back (alpha code, kinds, settings).
Entry& Department(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha) {
  return Blank(d.Profile(kDepartment, agency, number, name), {"Contact", "Email"})
      .Alpha(alpha)
      .Column("Phone", kNoPhone)
      .Column("Fax", kNoPhone)
      .Extra("0050070", kNoPhoneExtra)
      .Extra("0050071", kNoPhoneExtra)
      .Extra("0050510", alpha);
}
Entry& Class(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha,
             const char* riskType) {
  return d.Profile(kClass, agency, number, name)
      .Alpha(alpha)
      .Column("ClassType", "P")
      .Column("RiskType", riskType)
      .Extra("0060602", platform::base::PadRight(alpha, platform::base::kAlphaCodeWidth))
      .Extra("0060610", "P")
      .Extra("0060044", riskType);
}
Entry& Transaction(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha,
                   int64_t type) {
  return d.Profile(kTransaction, agency, number, name)
      .Alpha(alpha)
      .Column("TrnType", type)
      .Extra("0070706", std::to_string(type))
      .Extra("0070702", alpha);
}
Entry& GLAccount(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha,
                 const char* type, const char* subType, const char* subAccount) {
  return Blank(d.Profile(kGLAccount, agency, number, name), {"CmpAsVen"})
      .Alpha(alpha)
      .Column("GLType", type)
      .Column("GLSubType", subType)
      .Column("SubAcctType", subAccount)
      .Column("GLInquiryOption", "A")
      .Column("RepSubtotal", "N")
      .Extra("0080625", alpha)
      .Extra("0080156", type)
      .Extra("0080157", subType)
      .Extra("0080013", std::string("Y") + subAccount)
      .Extra("0080162", "N")
      .Extra("0080164", "A");
}

// Vendor, producer, agency and company as their screens write them: masked texts in the
// columns, the lists' values, and every extra field the screen stores on Save (the phone texts
// without their masks, amounts of type "$").
Entry& Vendor(AgencyData& d, const char* agency, const char* number, const char* name) {
  Entry& e = Blank(d.Profile(kVendor, agency, number, name),
                   {"Email", "Contact", "Website", "Ten99Name", "Ten99Address", "Ten99City", "Ten99State",
                    "Ten99Type", "Ten99BalMethod", "Ten99OrganType", "DefaultBank"})
                 .Column("Phone", kNoPhone)
                 .Column("Fax", kNoPhone)
                 .Column("Ten99ZipCode", kNoZip)
                 .Column("Ten99Amt", 0.0)
                 .Column("FedID", kNoFedId)
                 .Column("SSN", kNoSsn)
                 .Column("InactiveAcct", false)
                 .Column("DefaultChkType", int64_t{0})
                 .Extra("0030199", "0", "$");
  for (const char* code : {"0030205", "0030206", "0030208", "0030209", "0030210", "0030216", "0030218"}) {
    e.Extra(code, "");
  }
  return e.Extra("0030211", "  ")
      .Extra("0030212", "       ")
      .Extra("0030240", "         ")
      .Extra("0030241", "     ")
      .Extra("0030242", kNoPhoneExtra)
      .Extra("0030243", kNoPhoneExtra);
}
Entry& Producer(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha,
                const char* email = "", const char* department = "", int64_t onlyCsr = 0) {
  return Blank(d.Profile(kProducer, agency, number, name), {"ReplyTo"})
      .Alpha(alpha)
      .Column("Phone", kNoPhone)
      .Column("Email", email)
      .Column("fUseReplyTo", false)
      .Column("InactiveAcct", false)
      .Column("DefDpt", platform::base::StoredCode(department, platform::base::kDepartmentCodeWidth))
      .Column("DefCommission", 0.0)
      .Column("ServiceType", "S")
      .Column("PayableType", "B")
      .Column("OnlyCSR", onlyCsr)
      .Extra("0020210", alpha)
      .Extra("0020230", "S")
      .Extra("0020300", "B")
      .Extra("0020201", " ")
      .Extra("0020202", "")
      .Extra("0020126", platform::base::StoredCode(department, platform::base::kDepartmentCodeWidth))
      .Extra("0020991", "0", "$")
      .Extra("0020206", kNoPhoneExtra)
      .Extra("0020125", email);
}

// Agency: the next numbers are kept twice, as the screen writes them: in the columns as shown
// and in the dictionary (the client's as shown, the others as the last number used).
Entry& Agency(AgencyData& d, const char* code, const char* name, const char* alpha, const char* type,
              const char* phone, const char* contact, int64_t nextClient) {
  const auto lastUsed = [](int64_t next) { return platform::base::PadLeft(std::to_string(next - 1), 6, '0'); };
  Entry& e = Blank(d.Profile(kAgency, code, code, name),
                   {"FedID", "StateLic", "FormAddr", "StatementAddr", "InvoiceAddr", "EnterBy", "ShowCmp",
                    "InvoiceForm", "CheckForm", "StatementForm", "FiscalYear", "VendorPayable", "RetainedEarn",
                    "ProfitLoss", "CashBank", "CheckBank", "LateCharge", "AllowBinders"})
                 .Alpha(alpha)
                 .Column("Phone1", phone)
                 .Column("Phone2", kNoPhone)
                 .Column("Contact", contact)
                 .Column("AgyType", type)
                 .Column("InvoiceCopies", int64_t{0})
                 .Column("NextClient", nextClient)
                 .Column("DefCltStateDelivery", int64_t{0})
                 .Extra("0040408", type)
                 .Extra("0040077", PhoneExtra(phone))
                 .Extra("0040134", kNoPhoneExtra)
                 .Extra("0040081", contact)
                 .Extra("0040132", "0")
                 .Extra("0040444", platform::base::PadLeft(std::to_string(nextClient), 6, '0'));
  for (const char* column : {"NextJournal", "NextInvoice", "NextCash", "NextVoucher", "NextAdjInv"}) {
    e.Column(column, int64_t{1});
  }
  for (const char* code : {"0041186", "0040438", "0040434", "0040436", "0040440"}) e.Extra(code, lastUsed(1));
  for (const char* code : {"0040130", "0040083", "0041171", "0041031", "0040446", "0041021", "0040133", "0040450",
                           "0040458", "0040454", "0040424", "0041044", "0041084", "0041124", "0040079", "0040082",
                           "0040871", "0041161"}) {
    e.Extra(code, "");
  }
  return e;
}
Entry& Company(AgencyData& d, const char* agency, const char* number, const char* name) {
  Entry& e = Blank(d.Profile(kCompany, agency, number, name),
                   {"AgentCode", "AgentSubCode", "Contact", "DOTCode", "NAIC", "NYIDCode", "UndAdd1", "UndAdd2",
                    "UndCity", "UndState", "PolViewName", "UserID", "Password", "AgentWebID", "MyParentCmp",
                    "WebSite"})
                 .Column("AgyCommision", 0.0)
                 .Column("BillMethodCd", "A")
                 .Column("BalMethodCd", "B")
                 .Column("AccPhone", kNoPhone)
                 .Column("AccFax", kNoPhone)
                 .Column("UndZip", kNoZip)
                 .Column("UndPhone", kNoPhone)
                 .Column("UndFax", kNoPhone)
                 .Column("PolViewType", int64_t{-1})  // no website type chosen
                 .Column("InactiveAcct", false)
                 .Column("CmpRefersTo", platform::base::StoredCode(number, platform::base::kProfileCodeWidth))
                 .Column("IsMasterCmp", true)
                 .Column("fHasParentCmp", false)
                 .Extra("0030308", "A")
                 .Extra("0030306", "B")
                 .Extra("0030238", "     ")
                 .Extra("0030312", "0.000", "$");
  for (const char* code : {"0030231", "0030235", "0030236", "0030237"}) e.Extra(code, kNoPhoneExtra);
  for (const char* code : {"0030545", "0030247", "0030314", "0030344", "0030334", "0030367", "0030336", "0030350"}) {
    e.Extra(code, "");
  }
  return e;
}

// A client as its screen writes it: the row with the masked texts, the list values and the
// default state in the 1099 and physical addresses; the "ap" main record's bill kind ("BCP" by
// CustType), balance method 'O' (open item) and forms 'B'; the detail record "01" (phone,
// first contact, producer, client-or-prospect, sub-producer, CSR, late charges) and the
// extension records "02" (fax, broker type), "03" (licence, expiry, SSN), "04" (tax ID,
// organization), "08" (1099 name and address) and "09" (1099 city, state, ZIP, amount).
struct ClientSample {
  const char* agency;
  const char* number;
  const char* name;
  const char* alpha;
  int64_t custType;  // the bill type: 0 broker billed (the one with named insureds), 1 regular
                     // commercial, 2 regular personal
  const char* phone;  // masked
  const char* producer;
  const char* csr;
  const char* firstContact;
};
Entry& Client(AgencyData& d, const ClientSample& c) {
  const std::string number = platform::base::StoredCode(c.number, platform::base::kItemCodeWidth);
  Entry& e = Blank(d.Profile(kClient, c.agency, c.number, c.name),
                   {"Territory", "UserCode1", "UserCode2", "UserCode3", "SubPrdCode", "BrokerType", "License1",
                    "Name1099", "Address1099", "City1099", "PhysicalAddr1", "PhysicalAddr2", "PhysicalCity",
                    "Ten99Type", "DBA", "WebAddress"})
                 .Alpha(c.alpha)
                 .KindByte("BCP"[c.custType])
                 .ApText(126, 1, "O")
                 .ApText(127, 1, "B")
                 .Column("ARType", int64_t{1})
                 .Column("CustType", c.custType)
                 .Column("FormsType", int64_t{1})
                 .Column("StatementDelivery", int64_t{0})
                 .Column("RelatedClt", number)
                 .Column("Phone1", c.phone)
                 .Column("Underwriter", platform::base::StoredCode(c.producer, platform::base::kProfileCodeWidth))
                 .Column("CSR", platform::base::StoredCode(c.csr, platform::base::kProfileCodeWidth))
                 .Column("Phone2", kNoPhone)
                 .Column("AgentSSN", kNoSsn)
                 .Column("TaxID", kNoFedId)
                 .Column("LegalEntityCode", int64_t{0})
                 .Column("State1099", "IL")
                 .Column("Zip1099", kNoZip)
                 .Column("Amt1099", 0.0)
                 .Column("PhysicalState", "IL")
                 .Column("PhysicalZip", kNoZip)
                 .Column("ActiveStatus", "Y")
                 .Column("GetLateCharges", "N");
  const std::string key = AgencyData::ApKeyOf(kClient, c.agency, c.number).substr(0, 14);
  const auto keyed = [&](const char* seq, char fill) {
    FixedRecord r(160, fill);
    r.Text(0, 16, key + seq).Text(16, 3, "001");
    return r;
  };
  d.ApRecord(keyed("01", '\0')
                 .Text(19, 8, "")
                 .Text(27, 10, PhoneExtra(c.phone))
                 .Text(37, 25, c.firstContact)
                 .Number(62, 3, c.producer)
                 .Byte(65, 'C')
                 .Text(66, 3, "")
                 .Number(69, 3, "")
                 .Number(72, 3, c.csr)
                 .Byte(75, 'N'));
  const auto extension = [&](const char* seq) { return keyed(seq, ' ').Text(19, 6, c.alpha); };
  d.ApRecord(extension("02").Text(92, 10, kNoPhoneExtra));
  d.ApRecord(extension("03").Text(112, 4, "1201"));
  d.ApRecord(extension("04").Text(92, 20, kNoFedId).Byte(122, 'C'));
  d.ApRecord(keyed("08", ' '));
  d.ApRecord(keyed("09", ' ').Text(45, 2, "IL").Text(56, 10, "     $0.00"));
  return e;
}

// Bank as its screen writes it: the masked phone, the active flag, no e-mail ('').
Entry& Bank(AgencyData& d, const char* agency, const char* number, const char* name, int64_t nextCheck) {
  return Blank(d.Profile(kBank, agency, number, name), {"Email"})
      .Column("Phone", kNoPhone)
      .Column("InactiveAcct", false)
      .Column("NextCheck", nextCheck);
}

// A client's contact as its screen writes it: the alpha code of a person's name, every text
// column ('' when empty), the blank SSN mask, no gender, marital status or smoker answer (-1),
// amounts 0. A contact of its own address that has none shows and stores the client's state
// and the blank ZIP mask.
Entry& ClientContact(AgencyData& d, const char* agency, const char* client, const char* number, const char* name,
                     int64_t addressFrom) {
  Entry& e = Blank(d.Item(kContact, agency, client, number, name),
                   {"email", "Phone1", "Phone2", "Phone3", "Phone4", "PhoneExt", "Title", "Department", "City_big",
                    "DL", "Occupation", "Employer", "ContactType", "Salutation", "USER1", "USER2", "USER3", "USER4",
                    "USER5", "USER6"})
                 .Alpha(platform::host::AlphaKey(name, 'P').substr(0, platform::base::kAlphaCodeWidth))
                 .Column("SSN", kNoSsn)
                 .Column("Income", 0.0)
                 .Column("NetWorth", 0.0)
                 .Column("DefaultAddFrom", addressFrom);
  for (const char* list : {"Gender", "MarStat", "Smokes"}) e.Column(list, int64_t{-1});
  return e;
}

// A company's contact as its screen writes it: the alpha code of a person's name, the text
// columns ('' when empty), the company's state and the blank ZIP mask when it has no address.
Entry& CompanyContact(AgencyData& d, const char* agency, const char* company, const char* number, const char* name,
                      const char* state) {
  return Blank(d.Item(kCompanyContact, agency, company, number, name),
               {"Phone1", "Phone2", "Phone3", "Phone4", "PhoneExt", "Title", "Department"})
      .Alpha(platform::host::AlphaKey(name, 'P').substr(0, platform::base::kAlphaCodeWidth))
      .Address("", "", "", state, kNoZip);
}

// A named insured as its screen writes it: the masked phones and ZIP, the organization type,
// the text columns ('' when empty); besides its "00" record the records "01" (county, phone)
// and "02" (fax), each holding the alpha code at 30 and the number at 24 over its first
// character, every text followed by a zero byte.
Entry& NamedInsured(AgencyData& d, const char* agency, const char* client, const char* number, const char* name) {
  const std::string alpha = platform::base::PadRight(platform::host::AlphaKey(name, 'C'), platform::base::kAlphaCodeWidth);
  const std::string item = platform::base::StoredCode(number, platform::base::kItemCodeWidth);
  const std::string key = AgencyData::ExtApKeyOf(kNamedInsured, agency, client, number).substr(0, 17);
  const auto record = [&](const char* seq) {
    FixedRecord r(138, ' ');
    r.Text(0, 19, key + seq).Text(19, 3, "003").Text(22, 2, agency);
    r.Text(30, 6, alpha).Byte(36, '\0').Text(24, 6, item).Byte(30, '\0');
    return r;
  };
  d.ExtApRecord(record("01").Byte(57, '\0').Byte(127, '\0'));
  d.ExtApRecord(record("02").Byte(37, '\0'));
  return Blank(d.Item(kNamedInsured, agency, client, number, name), {"County", "DBA", "email", "SSN"})
      .Column("Phone1", kNoPhone)
      .Column("Phone2", kNoPhone)
      .Column("CustType", int64_t{0});
}

// A subclass as its screen writes it: its name followed by a zero byte in the record.
Entry& SubClass(AgencyData& d, const char* agency, const char* cls, const char* number, const char* name) {
  return d.Item(kSubClass, agency, cls, number, name).ApText(62, 1, std::string(1, '\0'));
}

// A risk location as its screen writes it: the address lines ('' when empty), the masked ZIP.
AgencyData& RiskLocation(AgencyData& d, const char* agency, const char* client, const char* insured,
                         const char* name, const char* address, const char* city, const char* zip) {
  return d.Row("RiskLoc", {{"AgyCode", agency},
                           {"CltNum", platform::base::StoredCode(client, platform::base::kItemCodeWidth)},
                           {"InsNum", platform::base::StoredCode(insured, platform::base::kItemCodeWidth)},
                           {"Number", int64_t{1}},
                           {"Name", name},
                           {"Address1", address},
                           {"Address2", ""},
                           {"City", city},
                           {"State", "IL"},
                           {"Zip", zip}});
}

void AddAgency01(AgencyData& d) {
  Agency(d, "01", "Main Street Agency", "MAINST", "R", "(217)555-0100", "Ann Owner", 19)
      .Address("100 Main Street", "Suite 2", "Springfield", "IL", "62701-1234");
  Producer(d, "01", "ADM", "Administrator", "ADMINI", "admin@mainstreet.example")
      .Address("100 Main Street", "", "Springfield", "IL", "62701-");
  Producer(d, "01", "JD", "Jane Doe", "JANEDO", "jane.doe@mainstreet.example", "1")
      .Address("12 Oak Lane", "", "Springfield", "IL", "62702-");
  Producer(d, "01", "CSR", "Carl Service", "CARLSE", "", "", 1).Column("Zip", kNoZip);
  // Banks as their screen writes them: the masked ZIP and phone texts, the active flag.
  Bank(d, "01", "1", "First National Bank", 1004).Address("1 Bank Plaza", "", "Springfield", "IL", "62701-");
  Bank(d, "01", "2", "Prairie Savings", 501).Address("2 Savings Row", "", "Peoria", "IL", "61602-");
  Department(d, "01", "1", "Personal Lines", "PERSON")
      .Address("100 Main Street", "", "Springfield", "IL", "62701-")
      .Column("Contact", "Pat Personal");
  Department(d, "01", "2", "Commercial Lines", "COMMER").Column("Contact", "Chris Commercial").Column("Zip", kNoZip);
  Class(d, "01", "1", "Auto", "AUTO", "4300");
  Class(d, "01", "2", "Homeowners", "HOMEOW", "4350");
  SubClass(d, "01", "001", "1", "Private Passenger");
  SubClass(d, "01", "001", "2", "Motorcycle");
  Transaction(d, "01", "1", "New Business", "NEWBUS", 1);
  Transaction(d, "01", "2", "Renewal", "RENEWA", 2);
  GLAccount(d, "01", "1000", "Cash in Bank", "CASHIN", "A", "C", "009");
  GLAccount(d, "01", "1130", "Premiums Receivable", "PREMIU", "A", "C", "001");
  GLAccount(d, "01", "2110", "Company Payable", "COMPAN", "L", "C", "003");
  Vendor(d, "01", "006", "Office Supply Co").Address("6 Paper Road", "", "Peoria", "IL", "61602-")
      .Column("Email", "orders@officesupply.example")
      .Column("Website", "www.officesupply.example");
  Company(d, "01", "005", "Acme Insurance Company")
      .Address("500 Insurance Way", "", "Chicago", "IL", "60601-")
      .Column("WebSite", "www.acme-insurance.example");
  Company(d, "01", "007", "Beacon Mutual").Address("7 Harbor Street", "", "Milwaukee", "WI", "53202-");
  CompanyContact(d, "01", "005", "1", "Pat Underwriter", "IL").Column("email", "pat@acme-insurance.example");
  CompanyContact(d, "01", "005", "2", "Lee Claims", "IL").Column("email", "claims@acme-insurance.example");
  // The client's copies of its first contacts' names and birth dates, as the contact screen
  // keeps them: contact 1's birth date, contact 2's name (11 characters) and birth date.
  Client(d, {"01", "17", "Smith, John", "SMITHJ", 0, "(217)555-0117", "JD", "CSR", "Mary Smith"})
      .Address("17 Elm Street", "", "Springfield", "IL", "62704-")
      .Extra("0010353", "", "A")
      .Extra("0010370", "Accounts Pa", "A")
      .Extra("0010472", "", "A");
  Client(d, {"01", "18", "Brown Hardware Inc", "BROWNH", 1, kNoPhone, "ADM", "", ""})
      .Address("18 Market Square", "", "Springfield", "IL", "62701-");
  // Contacts: the first takes the client's mailing address, the second keeps its own.
  ClientContact(d, "01", "17", "1", "Mary Smith", 0)
      .Address("17 Elm Street", "", "Springfield", "IL", "62704-")
      .Column("City_big", "Springfield")
      .Column("email", "mary.smith@example.com")
      .Column("IsPrimary", true);
  ClientContact(d, "01", "17", "2", "Accounts Payable", 2)
      .Address("", "", "", "IL", kNoZip)
      .Column("IsAccounting", true);
  NamedInsured(d, "01", "17", "1", "John and Mary Smith").Address("17 Elm Street", "", "Springfield", "IL", "62704-");
  NamedInsured(d, "01", "17", "2", "Smith Rentals LLC").Address("5 Rental Row", "", "Springfield", "IL", "62703-");
  RiskLocation(d, "01", "17", "1", "Home", "17 Elm Street", "Springfield", "62704-");
  d.Row("Driver2", {{"AgyCode", "01"}, {"Client", "    17"}, {"NamedInsured", "     1"}, {"SchedSeq", int64_t{1}},
                    {"FirstName", "John"}, {"LastName", "Smith"}, {"State", "IL"}});
  d.Row("UserCodes", {{"AgyCode", "01"}, {"UserType", "1"}, {"UserCode", "AA"}, {"UserDesc", "Preferred"}});
  d.Row("UserCodes", {{"AgyCode", "01"}, {"UserType", "2"}, {"UserCode", "BB"}, {"UserDesc", "Referral"}});
  d.Row("AttachTags", {{"AgyCode", "01"}, {"TagType", " "}, {"Number", "ABCDEFGH"}, {"TagDesc", "Signed application"}});
  d.Row("AttachTags", {{"AgyCode", "01"}, {"TagType", " "}, {"Number", "HGFEDCBA"}, {"TagDesc", "Loss runs"}});
  d.Row("RateTbl", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"dUpLimit", 1000.0}, {"dAPR", 18.5}});
  d.Row("RateTbl", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"dUpLimit", 5000.0}, {"dAPR", 14.0}});
  d.Row("CmpPrdView", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"OprCode", "ADM"}, {"UserID", "mainstreet"}});
  d.Row("Policy", {{"AgyCode", "01"}, {"PolNum", "AUTO-17-1"}, {"PolSeq", "00"}, {"CltNum", "    17"},
                   {"DptCode", " 1"}, {"CmpCode", "  5"}, {"ClsCode", "  1"}, {"TrnCode", "  1"},
                   {"Prd Code", " JD"}});
  d.Row("SuspItem", {{"AgyCode", "01"}, {"ItemNum", "1"}, {"ItemType", "D"}, {"Status", "  1"},
                     {"AssignedTo", " JD"}});
}

void AddAgency02(AgencyData& d) {
  Agency(d, "02", "Lakeside Agency", "LAKESI", "M", kNoPhone, "", 22)
      .Address("2 Lake Shore Drive", "", "Chicago", "IL", "60611-");
  Producer(d, "02", "ADM", "Lakeside Administrator", "LAKESI").Column("Zip", kNoZip);
  Bank(d, "02", "1", "Lakeshore Bank", 2001).Address("9 Wacker Drive", "", "Chicago", "IL", "60601-");
  Department(d, "02", "01", "All Lines", "ALLLIN").Column("Zip", kNoZip);
  Class(d, "02", "001", "Boats", "BOATS", "");
  SubClass(d, "02", "001", "1", "Sailboat");
  Transaction(d, "02", "001", "New Business", "NEWBUS", 1);
  GLAccount(d, "02", "1000", "Operating Cash", "OPERAT", "A", "C", "009");
  Vendor(d, "02", "003", "Lake Printing").Address("3 Dock Street", "", "Chicago", "IL", "60607-");
  Company(d, "02", "004", "Great Lakes Marine Insurance").Address("4 Harbor Point", "", "Chicago", "IL", "60601-");
  Client(d, {"02", "21", "Jones, Robert", "JONESR", 0, "(847)555-0121", "ADM", "", "Robert Jones"})
      .Address("21 Beach Road", "", "Evanston", "IL", "60201-")
      .Extra("0010353", "", "A");
  ClientContact(d, "02", "21", "1", "Robert Jones", 2).Address("", "", "", "IL", kNoZip).Column("IsPrimary", true);
  NamedInsured(d, "02", "21", "1", "Robert Jones").Address("21 Beach Road", "", "Evanston", "IL", "60201-");
  CompanyContact(d, "02", "004", "1", "Dana Marine", "IL").Column("email", "dana@greatlakes.example");
  RiskLocation(d, "02", "21", "1", "Boat Slip", "", "Evanston", kNoZip);
  d.Row("Driver2", {{"AgyCode", "02"}, {"Client", "    21"}, {"NamedInsured", "     1"}, {"SchedSeq", int64_t{1}},
                    {"FirstName", "Robert"}, {"LastName", "Jones"}, {"State", "IL"}});
  d.Row("UserCodes", {{"AgyCode", "02"}, {"UserType", "1"}, {"UserCode", "LK"}, {"UserDesc", "Lake Club"}});
  d.Row("AttachTags", {{"AgyCode", "02"}, {"TagType", " "}, {"Number", "QWERTYUI"}, {"TagDesc", "Survey"}});
  d.Row("RateTbl", {{"AgyCode", "02"}, {"CmpCode", "  4"}, {"dUpLimit", 5000.0}, {"dAPR", 12.0}});
  d.Row("CmpPrdView", {{"AgyCode", "02"}, {"CmpCode", "  4"}, {"OprCode", "ADM"}, {"UserID", "lakeside"}});
  d.Row("Policy", {{"AgyCode", "02"}, {"PolNum", "BOAT-21-1"}, {"PolSeq", "00"}, {"CltNum", "    21"},
                   {"DptCode", " 1"}, {"CmpCode", "  4"}, {"ClsCode", "  1"}, {"TrnCode", "  1"},
                   {"Prd Code", "ADM"}});
  d.Row("SuspItem", {{"AgyCode", "02"}, {"ItemNum", "1"}, {"ItemType", "D"}, {"Status", "  1"},
                     {"AssignedTo", "ADM"}});
}

void AddShared(AgencyData& d) {
  // Submission statuses are the installation's: the screen and its finder read agency "99".
  d.Row("SubStat", {{"AgyCode", "99"}, {"Number", "  1"}, {"Title", "Quoted"}, {"IsClosed", false}});
  d.Row("SubStat", {{"AgyCode", "99"}, {"Number", "  2"}, {"Title", "Bound"}, {"IsClosed", true}});
  d.Row("StatusType", {{"StatType", "D"}, {"Number", "  1"}, {"Desc", "Open"}, {"IsClosed", false}});
  d.Row("StatusType", {{"StatType", "D"}, {"Number", "  2"}, {"Desc", "Done"}, {"IsClosed", true}});
  d.Row("ZipCodesExt", {{"ZipCode", "62701"}, {"ZipExt", "0001"}, {"ZipRange", "9999"}, {"CityName", "Springfield"},
                        {"StateAbbr", "IL"}, {"CountyFIPS", "17167"}});
  d.Row("ZipCodesExt", {{"ZipCode", "60601"}, {"ZipExt", "0001"}, {"ZipRange", "9999"}, {"CityName", "Chicago"},
                        {"StateAbbr", "IL"}, {"CountyFIPS", "17031"}});
  d.Row("County", {{"CountyFIPS", "17167"}, {"CountyName", "Sangamon"}});
  d.Row("County", {{"CountyFIPS", "17031"}, {"CountyName", "Cook"}});
}

}  // namespace

AgencyData TwoAgencies() {
  AgencyData d;
  AddAgency01(d);
  AddAgency02(d);
  AddShared(d);
  return d;
}

std::string SeedSampleData() {
  namespace host = platform::host;
  namespace winenv = platform::winenv;
  const std::string root = host::HostRoot();
  for (const std::string& folder : {root + "\\programs", root + "\\data\\host", root + "\\reports", root + "\\temp"}) {
    if (uint32_t err = winenv::ForceFolders(folder)) {
      return "Cannot make " + folder + " (error " + std::to_string(err) + ")";
    }
  }
  AgencyData data = TwoAgencies();
  if (!winenv::FileExists(host::GlobalIniPath())) {
    // Producer codes hold letters and are stored upper case: the host has their fields typed
    // in upper case, so "jd" names producer "JD".
    host::SetSnapToUpper("002", true);
    for (const char* key : {"G_fUsePolicyView", "G_fUseInternalEmail", "G_fEnableCertAgent", "G_fEnableVesk",
                            "G_fHVSupport", "G_fUsePKMSupportFlag", "G_fDownLoadSystem", "G_fSnapUpperOthers"}) {
      data.Setting("Settings", key, "0");
    }
  }
  if (std::string error = data.Build(); !error.empty()) return error;
  // The website types the company screen lists, beside the main program.
  const std::string polList = root + "\\CmpPolList.pcf";
  if (!winenv::FileExists(polList)) {
    if (uint32_t err = winenv::WriteWholeFile(polList, kPolicyViewTypes)) {
      return "Cannot write " + polList + " (error " + std::to_string(err) + ")";
    }
  }
  if (host::Checks().empty()) {
    host::PutCheck({"  1", "1001", "12/01/2026", "Office Supply Co", 125.5, "N", "N", "Paper and toner", "ADM",
                    "11/30/2026", "6 Paper Road", "", "Peoria", "IL", "61602", "INV-4471",
                    {"Copy paper, 10 cases          100.00", "Toner cartridges               25.50"}});
    host::PutCheck({"  1", "1002", "12/02/2026", "Acme Insurance Company", 1200, "N", "N", "Premium", "ADM",
                    "12/01/2026", "500 Insurance Way", "Suite 12", "Chicago", "IL", "60601", "ST-2026-11",
                    {"Net premium, November statement   1,200.00"}});
    host::PutCheck({"  1", "1003", "12/03/2026", "Jane Doe", 310.25, "Y", "Y", "Commission", "JD", "12/03/2026",
                    "12 Oak Lane", "", "Springfield", "IL", "62702", "", {"Commission, November   310.25"}});
  }
  return {};
}

}  // namespace platform::host::agency
