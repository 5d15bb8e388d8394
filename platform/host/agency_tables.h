// File: platform/host/agency_tables.h
// What the host reads and writes in the agency database (the tables of the "riskdb" entry of
// the index file, through pvdb): a client's stored fields for Rimdell iGetDBData, the
// subclass table Rimdell keeps in step for the subclass screen, and the sub-account type of a
// G/L account for utility FindSubGLApType.
//
//   ClientField("01", "17", "City");              // "Springfield", from the Customer row
//   PutSubclass("01", "1", "     7", "Vans");      // SubClass row 01 / "  1" / "     7"
//   SubGLApType("1000");                          // 10 (atBank) when SubAcctType is "009"
//
// Who may call it: the host's libraries (exports/) and tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::host {

// ClientField: a stored field of a client (agency, client number in any padding): the
// Customer row's column of that name (case-insensitive, trailing blanks dropped); without a
// row, the client's "ap" records (Address1, Address2, City, State, Zip, Phone1, Name).
// nullopt when the client or the field is unknown.
std::optional<std::string> ClientField(std::string_view agency, std::string_view client, std::string_view field);

// PutSubclass: inserts or updates the SubClass row (AgyCode left-padded to 2, ClsNum and
// Number the class and subclass in their stored forms, widths 3 and 6, Name).
// DeleteSubclass: removes it; false when there was none. Both raise pvdb's EPvDatabaseError
// when the database cannot be used.
void PutSubclass(std::string_view agency, std::string_view cls, std::string_view subclass, std::string_view name);
bool DeleteSubclass(std::string_view agency, std::string_view cls, std::string_view subclass);

// ProfileRowExists: true when a table of the profile type ("002" Producer, "003" Company and
// Vendor, "004" Agency, "005" Department, "006" ClassTypes, "007" Trans, "008" GLCodes, "009"
// Bank, "001" Customer) has a row of the agency with that number (in its stored form at the
// number column's width, however it is passed; an agency by its own code). False for other
// types and when the database cannot be read.
bool ProfileRowExists(std::string_view fileNum, std::string_view agency, std::string_view number);

// ProfileRowName: the name of that row ("AgencyName" of an agency, "Name" of the others);
// nullopt when there is none. Raises pvdb's EPvDatabaseError when the database cannot be read.
std::optional<std::string> ProfileRowName(std::string_view fileNum, std::string_view agency, std::string_view number);

// SubGLApType: the TApType of the sub-accounts of a G/L account of the current agency, from
// its GLCodes row's SubAcctType ("001" client, "002" producer, "003" company, "006" class,
// "007" transaction, "009" bank); 34 (atInvalid) for "000", another value, or no account.
uint8_t SubGLApType(std::string_view glCode);

}  // namespace platform::host
