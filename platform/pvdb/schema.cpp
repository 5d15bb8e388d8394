// The agency database. Widths of text columns are characters, never narrower than the edit
// of a screen that fills the column (schema_test.cpp lists the edits), so nothing typed is cut. kChosen marks a type or width
// chosen here, not fixed by the system; "chosen" beside an index marks an index name chosen here
// (the system finds those rows with Locate, which needs no particular index).
#include "platform/pvdb/schema.h"

#include <string>

#include "platform/base/text.h"

namespace platform::pvdb {
namespace {

// R stands for kRequired and C for kChosen, so the flag arguments in the long column lists below
// stay one letter wide.
constexpr unsigned R = kRequired;
constexpr unsigned C = kChosen;

// S and V both take a width in characters and differ only in the FieldType stored: kString for S
// and kVarString for V. Flags default to none.
ColumnDef S(const char* name, int width, unsigned flags = 0) { return {name, FieldType::kString, width, flags}; }
ColumnDef V(const char* name, int width, unsigned flags = 0) { return {name, FieldType::kVarString, width, flags}; }
// The memo, integer, float, boolean, date, timestamp and automatic-number helpers take no width
// and store 0 in that member, so a width is declared only for S and V columns.
ColumnDef M(const char* name, unsigned flags = 0) { return {name, FieldType::kMemo, 0, flags}; }
ColumnDef I(const char* name, unsigned flags = 0) { return {name, FieldType::kInteger, 0, flags}; }
ColumnDef F(const char* name, unsigned flags = 0) { return {name, FieldType::kFloat, 0, flags}; }
ColumnDef B(const char* name, unsigned flags = 0) { return {name, FieldType::kBoolean, 0, flags}; }
ColumnDef D(const char* name, unsigned flags = 0) { return {name, FieldType::kDate, 0, flags}; }
ColumnDef T(const char* name, unsigned flags = 0) { return {name, FieldType::kTimestamp, 0, flags}; }
ColumnDef A(const char* name, unsigned flags = 0) { return {name, FieldType::kAutoInc, 0, flags}; }

// Unique and Dup build an IndexDef whose second member is true for Unique and false for Dup; the
// column names are moved in and kept in the order given.
IndexDef Unique(const char* name, std::vector<std::string> columns) { return {name, true, std::move(columns)}; }
IndexDef Dup(const char* name, std::vector<std::string> columns) { return {name, false, std::move(columns)}; }

// Tables are pushed in creation order, and AgencySchema keeps the result in a static, so this
// whole list is built only on the first lookup.
std::vector<TableDef> BuildSchema() {
  std::vector<TableDef> t;

  // Clients (the agent profile).
  t.push_back({"Customer",
               {S("AgyCode", 2), S("Number", 6), S("Name", 50), S("Address1", 40), S("Address2", 40),
                S("City", 40), S("State", 2), S("Zip", 10), I("ARType"), I("CustType"), I("FormsType"),
                I("StatementDelivery"), S("Territory", 2, C), S("UserCode1", 2, C), S("UserCode2", 2, C),
                S("UserCode3", 2, C), S("RelatedClt", 6), S("Phone1", 13), S("Underwriter", 3),
                S("SubPrdCode", 3), S("CSR", 3), S("Phone2", 13), S("BrokerType", 1), S("License1", 20),
                D("License1Expires", C), S("AgentSSN", 11), S("TaxID", 10), I("LegalEntityCode"),
                S("Name1099", 100), S("Address1099", 100), S("City1099", 50), S("State1099", 2),
                S("Zip1099", 10), F("Amt1099", C), S("PhysicalAddr1", 50), S("PhysicalAddr2", 50),
                S("PhysicalCity", 50), S("PhysicalState", 2), S("PhysicalZip", 10), S("Ten99Type", 1),
                S("ActiveStatus", 1), S("GetLateCharges", 1), S("DBA", 100), S("WebAddress", 100),
                B("PurchasedPolicyView"), B("PurchasedDownload"), S("PVVersion", 20, C), S("PVPlatform", 20, C),
                S("RAMethod", 20, C), S("BuildNumber", 20, C), S("UserCount", 10, C), S("Salesman", 3),
                I("Referral"), I("SystemType"), I("CertAgent"), I("PLDownload"), I("CLDownload"), I("CMDownload"),
                I("InvoiceDL"), I("RetailWhole"), I("LocCount"), I("PVLicCount"), I("CommPercent"),
                I("PersonPercent"), I("LHPercent"), S("TopCarrier1", 3), S("TopCarrier2", 3), S("TopCarrier3", 3),
                S("TopCarrier4", 3), S("TopCarrier5", 3), S("PreviousSys", 3), T("HVStartDate", C),
                S("AgyPrinciple", 6), S("AgyPrimaryCont", 6), S("AgyTechCont", 6)},
               {Unique("Index1", {"AgyCode", "Number"})}});

  // Client contacts.
  t.push_back({"Contact",
               {S("AgyCode", 2, R), S("CltNum", 6, R), S("Number", 6, R), S("Alpha", 6), S("Name", 50, R),
                S("Address1", 50), S("Address2", 50), S("City", 10), S("State", 2), S("ZipCode", 10),
                S("email", 254), S("Phone1", 20), S("Phone2", 20), S("Phone3", 20), S("Phone4", 20),
                S("PhoneExt", 10), S("Title", 50), S("Department", 50), S("City_big", 50), S("SSN", 12),
                S("DL", 20), S("DOB", 15), I("Gender"), I("MarStat"), I("Smokes"), S("Occupation", 40),
                S("Employer", 40), F("Income"), F("NetWorth"), I("DefaultAddFrom"), B("InactiveAcct", R),
                B("IsPrimary", R), B("IsAccounting", R), S("ContactType", 8), S("Salutation", 50),
                S("USER1", 50), S("USER2", 50), S("USER3", 50), S("USER4", 50), S("USER5", 50), S("USER6", 50),
                I("IsEnrolledVesk"), A("AutoID", R)},
               {Unique("MainKey", {"AgyCode", "CltNum", "Number"})}});  // chosen

  // Named insureds and their risk locations. A row is told apart by its AutoID: the insured
  // copy program appends copies whose key fields repeat, so MainKey allows duplicates.
  t.push_back({"Insured",
               {S("AgyCode", 2), S("CltNum", 6), S("Number", 6), S("Name", 50, C), S("Address1", 50, C),
                S("Address2", 50, C), S("City", 50, C), S("State", 2), S("Zip", 10), S("County", 50),
                S("Phone1", 13), S("Phone2", 13), S("DBA", 50, C), S("email", 254, C), S("SSN", 20, C),
                I("CustType"), A("AutoID")},
               {Dup("MainKey", {"AgyCode", "CltNum", "Number"}), Dup("NameKey", {"AgyCode", "CltNum", "Name"})}});
  // RiskLoc's MainKey adds InsNum and the integer Number to AgyCode and CltNum. Unlike the Dup
  // keys of Insured above, it is unique, so no two rows may share all four values.
  t.push_back({"RiskLoc",
               {S("AgyCode", 2), S("CltNum", 6), S("InsNum", 6), I("Number"), S("Name", 50, C),
                S("Address1", 50, C), S("Address2", 50, C), S("City", 50, C), S("State", 2), S("Zip", 10),
                A("AutoID")},
               {Unique("MainKey", {"AgyCode", "CltNum", "InsNum", "Number"})}});  // chosen

  // Companies, their contacts, policy-viewer logins and premium-finance rates.
  t.push_back({"Company",
               {S("AgyCode", 2), S("Number", 3), S("Name", 50, C), S("AgentCode", 20, C), S("AgentSubCode", 20, C),
                S("Contact", 50, C), S("AlphaCode", 6), F("AgyCommision"), S("DOTCode", 20, C),
                S("BillMethodCd", 1), S("BalMethodCd", 1), S("NAIC", 10, C), S("NYIDCode", 10, C),
                S("AccAdd1", 50, C), S("AccAdd2", 50, C), S("AccCity", 50, C), S("AccState", 2), S("AccZip", 10),
                S("AccPhone", 13), S("AccFax", 13), S("UndAdd1", 50, C), S("UndAdd2", 50, C), S("UndCity", 50, C),
                S("UndState", 2), S("UndZip", 10), S("UndPhone", 13), S("UndFax", 13), S("WebSite", 254, C),
                I("PolViewType"), S("PolViewName", 50, C), S("UserID", 254), S("Password", 50, C),
                S("AgentWebID", 50, C), B("InactiveAcct"), S("CmpRefersTo", 3), B("IsMasterCmp"),
                S("MyParentCmp", 3), B("fHasParentCmp")},
               {Unique("MainKey", {"AgyCode", "Number"})}});  // chosen
  // CmpCont flags its key columns, Alpha and InactiveAcct as required with R, while the Company
  // table just above carries no R flag at all.
  t.push_back({"CmpCont",
               {S("AgyCode", 2, R), S("CmpNum", 3, R), S("Number", 6, R), S("Alpha", 6, R), S("Name", 50),
                S("Address1", 50), S("Address2", 50), S("City", 50), S("State", 2), S("ZipCode", 10),
                S("email", 250), S("Phone1", 20, C), S("Phone2", 20, C), S("Phone3", 20, C), S("Phone4", 20, C),
                S("PhoneExt", 10), S("Title", 50), S("Department", 50), B("InactiveAcct", R)},
               {Unique("MainKey", {"AgyCode", "CmpNum", "Number"})}});  // chosen
  // CmpPrdView holds one row per AgyCode, CmpCode and OprCode; only Password is flagged kChosen,
  // so the 254 width of UserID is the system's own.
  t.push_back({"CmpPrdView",
               {S("AgyCode", 2), S("CmpCode", 3), S("OprCode", 3), S("UserID", 254), S("Password", 50, C)},
               {Unique("MainKey", {"AgyCode", "CmpCode", "OprCode"})}});  // chosen
  // RateTbl's index allows duplicates and ends in the float dUpLimit, so several rows may share an
  // agency, company and limit. Its name index_1 carries no chosen mark, so it is the system's.
  t.push_back({"RateTbl",
               {S("AgyCode", 2), S("CmpCode", 3), F("dUpLimit"), F("dAPR")},
               {Dup("index_1", {"AgyCode", "CmpCode", "dUpLimit"})}});

  // The maintenance screens' tables.
  t.push_back({"Agency",
               {S("AgyCode", 2), S("AgencyName", 50, C), S("Address1", 50, C), S("Address2", 50, C),
                S("City", 30, C), S("State", 2), S("Zip", 10), S("Phone1", 13), S("Phone2", 13),
                S("Contact", 50, C), S("AlphaCode", 6), S("FedID", 10, C), S("StateLic", 20, C),
                S("AgyType", 10, C), S("FormAddr", 10, C), S("StatementAddr", 10, C), S("InvoiceAddr", 10, C),
                S("EnterBy", 10, C), I("InvoiceCopies"), S("ShowCmp", 10, C), S("InvoiceForm", 10, C),
                S("CheckForm", 10, C), S("StatementForm", 10, C), I("NextClient"), I("NextJournal"),
                I("NextInvoice"), I("NextCash"), I("NextVoucher"), I("NextAdjInv"), S("FiscalYear", 10, C),
                S("VendorPayable", 4, C), S("RetainedEarn", 4, C), S("ProfitLoss", 4, C), S("CashBank", 3, C),
                S("CheckBank", 3, C), S("LateCharge", 10, C), S("AllowBinders", 10, C), I("DefCltStateDelivery")},
               {Unique("MainKey", {"AgyCode"})}});  // chosen
  // Producer's unique index keeps the name Index_1 with no chosen mark, spelled differently from
  // Customer's Index1. Email and ReplyTo are 255 wide, matching their edit limits in the test.
  t.push_back({"Producer",
               {S("AgyCode", 2), S("Number", 3), S("Name", 50, C), S("Address1", 50), S("Address2", 50),
                S("City", 30), S("State", 2), S("Zip", 10), S("Phone", 13), S("Email", 255, C),
                B("fUseReplyTo"), S("ReplyTo", 255, C), B("InactiveAcct"), S("AlphaCode", 6), S("DefDpt", 2),
                F("DefCommission"), S("ServiceType", 1), S("PayableType", 1), I("OnlyCSR")},
               {Unique("Index_1", {"AgyCode", "Number"})}});
  t.push_back({"Bank",
               {S("AgyCode", 2), S("Number", 3), S("Name", 50, C), S("Address1", 50, C), S("Address2", 50, C),
                S("City", 30, C), S("State", 2), S("ZipCode", 10), S("Phone", 13), S("Email", 255, C),
                S("AlphaCode", 6), I("NextCheck"), B("InactiveAcct")},
               {Unique("MainKey", {"AgyCode", "Number"})}});  // chosen
  // Department's Number is only 2 characters wide. Contact is 75 wide because its edit in
  // schema_test.cpp accepts 75 characters, more than the 50 the other tables give Contact.
  t.push_back({"Department",
               {S("AgyCode", 2), S("Number", 2), S("Name", 50, C), S("Address1", 50, C), S("Address2", 50, C),
                S("City", 30, C), S("State", 2), S("Zip", 10), S("Phone", 13), S("Fax", 13), S("Contact", 75, C),
                S("Email", 255, C)},
               {Unique("MainKey", {"AgyCode", "Number"})}});  // chosen
  // Trans, ClassTypes and GLCodes all key on AgyCode plus Number, so each number is unique within
  // one agency; GLCodes' Number is 4 wide where the other two use 3.
  t.push_back({"Trans",
               {S("AgyCode", 2), S("Number", 3), S("Name", 50, C), I("TrnType")},
               {Unique("MainKey", {"AgyCode", "Number"})}});  // chosen
  t.push_back({"ClassTypes",
               {S("AgyCode", 2), S("Number", 3), S("Name", 50, C), S("ClassType", 1), S("RiskType", 4)},
               {Unique("MainKey", {"AgyCode", "Number"})}});  // chosen
  // SubClass adds the class number ClsNum to its key, so one 6-character Number may repeat under
  // different classes of the same agency.
  t.push_back({"SubClass",
               {S("AgyCode", 2), S("ClsNum", 3), S("Number", 6), S("Name", 25), S("SubClsType", 1, C)},
               {Unique("MainKey", {"AgyCode", "ClsNum", "Number"})}});  // chosen
  t.push_back({"GLCodes",
               {S("AgyCode", 2), S("Number", 4), S("Name", 50, C), S("AlphaCode", 6), S("GLType", 1),
                S("GLSubType", 1), S("SubAcctType", 3), S("GLInquiryOption", 1), S("RepSubtotal", 1),
                S("CmpAsVen", 1)},
               {Unique("MainKey", {"AgyCode", "Number"})}});  // chosen
  // Vendor's FedID and SSN are 10 and 11 wide, exactly the limits of their edits in
  // schema_test.cpp, so they leave no spare room if an edit is widened.
  t.push_back({"Vendor",
               {S("AgyCode", 2), S("Number", 3), S("Name", 50, C), S("Address1", 50, C), S("Address2", 50, C),
                S("City", 30, C), S("State", 2), S("ZipCode", 10), S("Phone", 13), S("Fax", 13),
                S("Email", 254, C), S("Contact", 50, C), S("Website", 254, C), S("AlphaCode", 6),
                S("Ten99Name", 50, C), S("Ten99Address", 50, C), S("Ten99City", 30, C), S("Ten99State", 2),
                S("Ten99ZipCode", 10), S("Ten99Type", 1), F("Ten99Amt"), S("Ten99BalMethod", 1),
                S("Ten99OrganType", 1), S("FedID", 10), S("SSN", 11), B("InactiveAcct"), S("DefaultBank", 3),
                I("DefaultChkType")},
               {Unique("MainKey", {"AgyCode", "Number"})}});  // chosen

  // Code lists.
  t.push_back({"UserCodes",
               {S("AgyCode", 2), S("UserType", 1), S("UserCode", 3), S("UserDesc", 30)},
               {Unique("MainKey", {"AgyCode", "UserType", "UserCode"})}});  // chosen
  // AttachTags keys on TagType as well as Number, so the same 8-character Number can be used once
  // per tag type in each agency.
  t.push_back({"AttachTags",
               {S("AgyCode", 2), S("TagType", 1), S("Number", 8), S("TagDesc", 50)},
               {Unique("MainKey", {"AgyCode", "TagType", "Number"})}});  // chosen
  // StatusType is one of three tables here, with ZipCodesExt and County, that has no AgyCode
  // column, so its rows and MainKey are not split by agency. Every one of its columns is required.
  t.push_back({"StatusType",
               {S("StatType", 1, R), S("Number", 3, R), S("Desc", 40, R), B("IsClosed", R)},
               {Unique("MainKey", {"StatType", "Number"})}});  // chosen
  // SubStat, unlike StatusType, does carry AgyCode and sets no R flags, and its 40-wide text
  // column is named Title rather than Desc.
  t.push_back({"SubStat",
               {S("AgyCode", 2), S("Number", 3), S("Title", 40), B("IsClosed")},
               {Unique("MainKey", {"AgyCode", "Number"})}});  // chosen

  // ZIP+4 ranges and counties.
  t.push_back({"ZipCodesExt",
               {S("ZipCode", 5), S("ZipExt", 4), S("ZipRange", 4, C), S("CityName", 28, C), S("StateAbbr", 2),
                S("CountyFIPS", 5, C)},
               {Dup("MainKey", {"ZipCode", "ZipExt"})}});
  // County is keyed on CountyFIPS alone, the same 5-wide column that ZipCodesExt carries, whose
  // own MainKey on ZipCode and ZipExt allows duplicates.
  t.push_back({"County",
               {S("CountyFIPS", 5, C), S("CountyName", 50, C)},
               {Unique("MainKey", {"CountyFIPS"})}});  // chosen

  // Drivers of the client's schedules.
  t.push_back({"Driver2",
               {S("AgyCode", 2), S("Client", 6), S("NamedInsured", 6), I("SchedSeq"), S("FirstName", 30, C),
                S("LastName", 30, C), S("Addr1", 50, C), S("Addr2", 50, C), S("City", 30, C), S("State", 2),
                S("PostalCode", 10, C), S("WorkPhone", 13, C), S("HomePhone", 13, C), S("Email", 100, C),
                S("SocialSecurityNumber", 11, C), S("DriversLicenseNumber", 20, C), D("DateOfBirth", C),
                S("Gender", 1, C), S("MaritalStatus", 1, C), S("Occupation", 40, C), S("EmployedBy", 40, C),
                I("Active", C)},
               {Unique("MainKey", {"AgyCode", "Client", "NamedInsured", "SchedSeq"})}});  // chosen

  // Policies, diaries and submissions, claims and states: the columns the utilities use.
  t.push_back({"Policy",
               {S("AgyCode", 2), S("PolNum", 20), S("PolSeq", 2), S("CltNum", 6), S("DptCode", 2),
                S("CmpCode", 3), S("ClsCode", 3), S("TrnCode", 3), S("Prd Code", 3)},
               {Unique("MainKey", {"AgyCode", "PolNum", "PolSeq"})}});  // chosen
  // SuspItem is unique on AgyCode and ItemNum. SuspText repeats both and adds the integer Seq, so
  // several text rows can belong to one item, told apart by Seq.
  t.push_back({"SuspItem",
               {S("AgyCode", 2), S("ItemNum", 9, C), S("ItemType", 1), S("Status", 3), S("AssignedTo", 6, C),
                D("SuspenseDate")},
               {Unique("MainKey", {"AgyCode", "ItemNum"})}});  // chosen
  // M gives this Text column width 0, like the other non-text helpers, and the C flag marks its
  // type as chosen here.
  t.push_back({"SuspText",
               {S("AgyCode", 2), S("ItemNum", 9, C), I("Seq", C), M("Text", C)},
               {Unique("MainKey", {"AgyCode", "ItemNum", "Seq"})}});  // chosen
  // Each claim table keys on AgyCode and a 10-wide ClaimNum. ClaimMain has one row per claim,
  // while the four tables after it add an integer Seq to allow several rows per claim.
  t.push_back({"ClaimMain", {S("AgyCode", 2), S("ClaimNum", 10, C)},
               {Unique("MainKey", {"AgyCode", "ClaimNum"})}});  // chosen
  t.push_back({"ClaimDesc", {S("AgyCode", 2), S("ClaimNum", 10, C), I("Seq", C), M("Text", C)},
               {Unique("MainKey", {"AgyCode", "ClaimNum", "Seq"})}});  // chosen
  t.push_back({"Claimant", {S("AgyCode", 2), S("ClaimNum", 10, C), I("Seq", C)},
               {Unique("MainKey", {"AgyCode", "ClaimNum", "Seq"})}});  // chosen
  t.push_back({"ClaimRes", {S("AgyCode", 2), S("ClaimNum", 10, C), I("Seq", C)},
               {Unique("MainKey", {"AgyCode", "ClaimNum", "Seq"})}});  // chosen
  t.push_back({"ClaimSplit", {S("AgyCode", 2), S("ClaimNum", 10, C), I("Seq", C)},
               {Unique("MainKey", {"AgyCode", "ClaimNum", "Seq"})}});  // chosen
  // State's StateCode is flagged kChosen, but its width of 2 matches the 2-character State columns
  // in the other tables.
  t.push_back({"State", {S("AgyCode", 2), S("StateCode", 2, C)},
               {Unique("MainKey", {"AgyCode", "StateCode"})}});  // chosen
  // The result is stored once in the static in AgencySchema, which hands out only a const
  // reference, so nothing changes it afterwards.
  return t;
}

}  // namespace

// A function-local static is built on the first call. C++ runs its initialization exactly once
// even if threads call concurrently, and the returned reference stays valid for the rest of the
// program.
const std::vector<TableDef>& AgencySchema() {
  static const std::vector<TableDef> schema = BuildSchema();
  return schema;
}

// A linear scan over the 33 tables with SameText, which schema.h documents as case-insensitive, so
// "customer" finds Customer. The pointer aims into the static vector and stays valid, and null
// means no match.
const TableDef* FindSchemaTable(std::string_view name) {
  for (const TableDef& t : AgencySchema()) {
    if (platform::base::SameText(t.name, name)) return &t;
  }
  return nullptr;
}

// Built fresh and returned by value on each call, because the name is the caller's and this table
// is not one of AgencySchema's; the name is stored as given, without changing its case.
TableDef CheckPrintTableDef(std::string_view tableName) {
  TableDef t;
  t.name = std::string(tableName);
  t.columns = {I("AutoKey"), V("CurOpr", 8), V("MainSGL", 8), V("MainSGLName", 55), V("BankNum", 4),
               V("ChkDate", 15), V("ChkDesc", 55), V("DetailTitle", 155)};
  // Adds DetailLine1 through DetailLine44, each a 155-wide var string with no flags; to_string
  // adds no padding, so the tenth is DetailLine10. With 8 columns before and 17 after, the table
  // has 69.
  for (int i = 1; i <= 44; ++i) {
    t.columns.push_back({"DetailLine" + std::to_string(i), FieldType::kVarString, 155, 0});
  }
  // Elements of an initializer list are const, so c is a copy of each ColumnDef, and moving that
  // copy into the vector avoids copying it a second time.
  for (ColumnDef c : {F("ChkTotal"), V("DollarText", 100), V("PayeeName", 55), V("Address1", 55),
                      V("Address2", 55), V("City", 55), V("State", 2), V("Zip", 15), V("OverTitle", 55),
                      V("OverName", 55), V("SubGLName", 55), V("ChkNum", 15), V("VendInv", 55),
                      V("PrintChkNum", 4), I("Processed"), V("PrevPrint", 2), V("PrevIssue", 2)}) {
    t.columns.push_back(std::move(c));
  }
  // AutoKey alone forms the unique Index1, so each row of a check table needs its own AutoKey
  // value.
  t.indexes = {Unique("Index1", {"AutoKey"})};
  return t;
}

}  // namespace platform::pvdb
