// File: profiles/core/data_lookups.h
// The lookups that run on the shared data module (data_files.h): finding a profile row by its
// agency and number, small questions about clients and operators, numbering of contacts and
// attachment tags, deleting a client's dependent rows, the phone display form, the ZIP+4
// county lookup and the premium-finance rate lookup.
//
// Each routine works on one table component of DataFiles, which must exist (a screen has
// called InitDataFiles). A table that is closed is opened on the risk database first, unless
// the routine says it goes through PVTableOpen. Numbers in locates are blank-padded on the
// left to their field's width; a located row stays current on its table. Filters and queries
// carry their values as bound values (pvdb), never as SQL text.
//
//   if (profiles::LocateBank(agency, "7")) name = profiles::DataFiles->pvtBank.FieldByName("Name").AsString();
//   std::string phone;
//   profiles::FormatPhoneNumber("555-1234", phone);   // "(555)123-4   "
//
// Database exceptions of the plain locates reach the caller (platform::pvdb::EPvDatabaseError),
// as the screens' own handlers expect; LocateAgent and GetOprCSRType catch theirs.
// Who may call it: the profile library's screens, controls and exports, on the host's thread.
#pragma once

#include <string>
#include <string_view>

namespace profiles {

// Default company code of the rate table: the rates of every company of the agency.
inline constexpr std::string_view kDefaultRateCompany = "!@$";
// GetNextContactNumber's answer when every contact number of the client is taken.
inline constexpr int kNoFreeContactNumber = 0;

// Profile locates on "AgyCode;Number" with the number left-padded to the table's width:
// department 2, G/L account 4, the others 3.
bool LocateDepartment(std::string_view agency, std::string_view number);
bool LocateGLCode(std::string_view agency, std::string_view number);
bool LocateTransaction(std::string_view agency, std::string_view number);
bool LocateClass(std::string_view agency, std::string_view number);
bool LocateVendor(std::string_view agency, std::string_view number);
bool LocateBank(std::string_view agency, std::string_view number);
bool LocateProducer(std::string_view agency, std::string_view number);
// AgencyCode: an agency code as passed or typed, in its stored form: a code of digits without
// its leading zeros, zero-padded to 2 ("2", " 2", "02" and "002" are "02"; "100" stays
// "100"); another code as StoredAgencyCode.
std::string AgencyCode(std::string_view code);
// LocateAgency: pvtAgency on "AgyCode" = AgencyCode(code).
bool LocateAgency(std::string_view code);
// AgencyOnFile: whether the agency of a code (in its stored form, as LocateAgency) is on file:
// its row in the Agency table of the host's risk database, or its "ap" record alone; without
// the data module, for an export that must refuse a code not on file before its screen
// opens. Raises the table's errors.
bool AgencyOnFile(std::string_view code);

// LocateContact: tblContactPoint on "AgyCode;CltNum;Number", client and number padded to 6.
bool LocateContact(std::string_view agency, std::string_view cltNum, std::string_view number);
// LocateDriver: tblDriverPoint on "AgyCode;Client;NamedInsured;SchedSeq", client and insured
// padded to 6.
bool LocateDriver(std::string_view agency, std::string_view client, std::string_view namedInsured, int schedSeq);
// LocateUserCode: tblUserCode on "AgyCode;UserType;UserCode", the code trimmed.
bool LocateUserCode(std::string_view agency, char userType, std::string_view userCode);
// LocateAttachTag: pvtAttachTags on "AgyCode;TagType;Number" with tag type " ", the number trimmed.
bool LocateAttachTag(std::string_view agency, std::string_view number);
// LocateCounty: pvtCounty (opened through PVTableOpen as "County Table") on "CountyFIPS".
bool LocateCounty(std::string_view fips);
// LocateZipExt: pvtZipCodes (through PVTableOpen as "ZipCode Ext Table"): the row of the ZIP
// and +4 exactly, the first row of the ZIP when ext is blank, else the row before whose range
// ZipExt .. ZipExt + ZipRange covers ext. The row found is current.
bool LocateZipExt(std::string_view zip, std::string_view ext);

// LocateAgent: AgentTable (index "Index1") on the agency and the client right-justified to 6;
// found: isBroker := (Custtype = 0), else isBroker keeps its value. A database error is logged
// and answers False. The table is closed again when this routine opened it.
bool LocateAgent(std::string_view agency, std::string_view agentNum, bool& isBroker);
// GetRelatedClient: the client's related client (itself when none), padded to 6; a blank
// number is answered unchanged.
void GetRelatedClient(std::string_view cltNum, std::string& related);
// HasRelatedClients: True when another client of the current agency names this one as its
// related client (theQuery on the SQL database).
bool HasRelatedClients(std::string_view cltNum);
// GetOprCSRType: the producer's OnlyCSR of the current agency; 0 when not found, 1 on a
// database error.
int GetOprCSRType(std::string_view code);

// GetNextContactNumber: the first number from 1 with no contact of the client in the current
// agency (the agency argument is not used). kNoFreeContactNumber, with a debug-log line, when
// every number up to 999999 is taken. ContactTable's filtering state is kept.
int GetNextContactNumber(std::string_view agency, std::string_view cltNum);
// NextContactNumberBelow: the same search with its bound given: kNoFreeContactNumber when
// every number below limit is taken (GetNextContactNumber uses 1000000).
int NextContactNumberBelow(std::string_view cltNum, int limit);
// NewAttachTagNumber: eight random capital letters that name no attachment tag of the agency.
void NewAttachTagNumber(std::string_view agency, std::string& number);
// NewAttachTagNumber: the same; the tag type the attachment-tag screen passes is not used.
void NewAttachTagNumber(std::string_view agency, std::string_view tagType, std::string& number);

// The source of the numbers a new attachment tag is added under: NewAttachTagNumber unless a
// test puts a source of its own in (SetAttachTagNumberSource; nullptr restores the default).
class TAttachTagNumberSource {
public:
  virtual ~TAttachTagNumberSource() = default;
  virtual std::string Next(std::string_view agency) = 0;
};
void SetAttachTagNumberSource(TAttachTagNumberSource* source);
// DrawAttachTagNumber: the next number from the source in force.
std::string DrawAttachTagNumber(std::string_view agency);
// DeleteClientContacts / DeleteClientInsureds: delete every row of the client (padded to 6)
// of the current agency from ContactTable / InsuredTable, which must be open (the agency
// argument is not used).
void DeleteClientContacts(std::string_view agency, std::string_view cltNum);
void DeleteClientInsureds(std::string_view agency, std::string_view cltNum);
// DeleteCompanyRates: deletes the company's rates of the current agency from pvtRateTbl
// (opened by the caller); the filter stays set. Always True.
bool DeleteCompanyRates(std::string_view cmpCode);

// FormatPhoneNumber: the digits of text as "(ddd)ddd-dddd", padded with blanks to ten digits;
// empty when text holds no digit.
void FormatPhoneNumber(std::string_view text, std::string& result);
// GetZipInfoExt: the county name of a ZIP and +4 ("" when unknown), with " PARISH" (state
// "LA") or " COUNTY" appended when addSuffix is set.
void GetZipInfoExt(std::string_view zip, std::string_view ext, bool addSuffix, std::string& county);

// The work of the data exports (data_exports.h), in C++ form.
// GetAPR: the APR of the company's (else the default company's) tier covering amount, and
// factor := rate / 12 * (payments - 1) / 100 rounded to six decimals; 0 and factor 0 when no
// tier covers it. Acquires and releases the module.
double GetAPR(std::string_view cmpCode, double amount, int payments, double& factor);
// PrimaryContact / AccountingContact: the client's primary (accounting) contact, else its
// first active contact, else "". ContactTable's filter and filtering are restored afterwards.
std::string PrimaryContact(std::string_view cltNum);
std::string AccountingContact(std::string_view cltNum);

}  // namespace profiles
