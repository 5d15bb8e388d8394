// File: platform/pvdb/schema_test.cpp
// The agency schema against the screens that fill it: every text column is at least as wide
// as the longest text its edit lets a person type, so a post never cuts what was typed.
#include "platform/pvdb/schema.h"

#include <gtest/gtest.h>

namespace platform::pvdb {
namespace {

struct EditLimit {
  const char* table;
  const char* column;
  int maxLength;  // the edit's limit (a masked edit: the length of its masked text)
};

// The edits of the profile screens with a length limit, by the column they are saved to.
constexpr EditLimit kEdits[] = {
    // Agency maintenance.
    {"Agency", "AgencyName", 50}, {"Agency", "Address1", 50}, {"Agency", "Address2", 50}, {"Agency", "City", 30},
    {"Agency", "Zip", 10}, {"Agency", "Phone1", 13}, {"Agency", "Phone2", 13}, {"Agency", "Contact", 50},
    {"Agency", "AlphaCode", 6}, {"Agency", "FedID", 9}, {"Agency", "StateLic", 20}, {"Agency", "VendorPayable", 4},
    {"Agency", "RetainedEarn", 4}, {"Agency", "ProfitLoss", 4}, {"Agency", "CashBank", 3}, {"Agency", "CheckBank", 3},
    // Bank maintenance.
    {"Bank", "Number", 3}, {"Bank", "Name", 50}, {"Bank", "AlphaCode", 6}, {"Bank", "Address1", 50},
    {"Bank", "Address2", 50}, {"Bank", "City", 30}, {"Bank", "ZipCode", 10}, {"Bank", "Email", 255},
    {"Bank", "Phone", 13},
    // Vendor maintenance.
    {"Vendor", "Number", 3}, {"Vendor", "Name", 50}, {"Vendor", "AlphaCode", 6}, {"Vendor", "Address1", 50},
    {"Vendor", "Address2", 50}, {"Vendor", "City", 30}, {"Vendor", "ZipCode", 10}, {"Vendor", "Phone", 13},
    {"Vendor", "Fax", 13}, {"Vendor", "Contact", 50}, {"Vendor", "Email", 254}, {"Vendor", "Website", 254},
    {"Vendor", "Ten99Name", 50}, {"Vendor", "Ten99Address", 50}, {"Vendor", "Ten99City", 30}, {"Vendor", "FedID", 10},
    {"Vendor", "SSN", 11},
    // Producer (operator) maintenance.
    {"Producer", "Number", 3}, {"Producer", "Name", 50}, {"Producer", "AlphaCode", 6}, {"Producer", "Address1", 50},
    {"Producer", "Address2", 50}, {"Producer", "City", 30}, {"Producer", "Zip", 10}, {"Producer", "Phone", 13},
    {"Producer", "DefDpt", 2}, {"Producer", "Email", 255}, {"Producer", "ReplyTo", 255},
    // Department maintenance.
    {"Department", "Number", 2}, {"Department", "Name", 50}, {"Department", "Address1", 50},
    {"Department", "Address2", 50}, {"Department", "City", 30}, {"Department", "Zip", 10},
    {"Department", "Email", 255}, {"Department", "Phone", 13}, {"Department", "Fax", 13},
    {"Department", "Contact", 75},
    // Transaction, class and G/L maintenance.
    {"Trans", "Number", 3}, {"Trans", "Name", 50}, {"ClassTypes", "Number", 3}, {"ClassTypes", "Name", 50},
    {"GLCodes", "Number", 4}, {"GLCodes", "Name", 50}, {"GLCodes", "AlphaCode", 6},
    // Attachment tags, user codes, submission statuses, status types, subclasses.
    {"AttachTags", "TagDesc", 50}, {"UserCodes", "UserDesc", 30}, {"UserCodes", "UserCode", 2},
    {"SubStat", "Number", 3}, {"SubStat", "Title", 40}, {"StatusType", "Number", 3}, {"StatusType", "Desc", 40},
    {"SubClass", "Number", 6}, {"SubClass", "Name", 25},
    // Client (agent) profile.
    {"Customer", "Number", 6}, {"Customer", "Name", 50}, {"Customer", "Address1", 40}, {"Customer", "Address2", 40},
    {"Customer", "Zip", 10}, {"Customer", "City", 40}, {"Customer", "Phone1", 13}, {"Customer", "Phone2", 13},
    {"Customer", "Underwriter", 3}, {"Customer", "CSR", 3}, {"Customer", "SubPrdCode", 3},
    {"Customer", "PhysicalAddr1", 50}, {"Customer", "PhysicalAddr2", 50}, {"Customer", "PhysicalZip", 10},
    {"Customer", "PhysicalCity", 50}, {"Customer", "DBA", 100}, {"Customer", "License1", 20},
    {"Customer", "BrokerType", 1}, {"Customer", "WebAddress", 100}, {"Customer", "RelatedClt", 6},
    {"Customer", "Name1099", 100}, {"Customer", "Address1099", 100}, {"Customer", "City1099", 50},
    {"Customer", "Zip1099", 10}, {"Customer", "TaxID", 10}, {"Customer", "AgentSSN", 11}, {"Customer", "Salesman", 3},
    // Client contacts and company contacts.
    {"Contact", "Name", 50}, {"Contact", "Address1", 50}, {"Contact", "Address2", 50}, {"Contact", "City_big", 50},
    {"Contact", "ZipCode", 10}, {"Contact", "Phone1", 13}, {"Contact", "Phone2", 13}, {"Contact", "Phone3", 13},
    {"Contact", "Phone4", 13}, {"Contact", "PhoneExt", 10}, {"Contact", "Title", 50}, {"Contact", "Department", 50},
    {"Contact", "email", 250}, {"Contact", "SSN", 11}, {"Contact", "DL", 20}, {"Contact", "DOB", 10},
    {"Contact", "Occupation", 40}, {"Contact", "Employer", 40}, {"Contact", "Salutation", 50},
    {"CmpCont", "Name", 50}, {"CmpCont", "Address1", 50}, {"CmpCont", "Address2", 50}, {"CmpCont", "City", 50},
    {"CmpCont", "ZipCode", 10}, {"CmpCont", "PhoneExt", 10}, {"CmpCont", "email", 120},
    // Named insureds.
    {"Insured", "Number", 6}, {"Insured", "Name", 50}, {"Insured", "Address1", 50}, {"Insured", "Address2", 50},
    {"Insured", "City", 50}, {"Insured", "Zip", 10}, {"Insured", "County", 50}, {"Insured", "Phone1", 13},
    {"Insured", "Phone2", 13}, {"Insured", "email", 99}, {"Insured", "SSN", 20},
    // Company profile, its web tab and the policy-viewer logins.
    {"Company", "Number", 3}, {"Company", "Name", 50}, {"Company", "AlphaCode", 6}, {"Company", "NYIDCode", 3},
    {"Company", "AccZip", 10}, {"Company", "AccPhone", 13}, {"Company", "AccFax", 13}, {"Company", "UndZip", 10},
    {"Company", "UndPhone", 13}, {"Company", "UndFax", 13}, {"Company", "UserID", 254}, {"Company", "CmpRefersTo", 3},
    {"Company", "MyParentCmp", 3}, {"CmpPrdView", "OprCode", 3}, {"CmpPrdView", "UserID", 254},
};

TEST(AgencySchema, EveryTextColumnHoldsWhatItsEditTakes) {
  for (const EditLimit& edit : kEdits) {
    const TableDef* table = FindSchemaTable(edit.table);
    ASSERT_NE(table, nullptr) << edit.table;
    const ColumnDef* column = table->FindColumn(edit.column);
    ASSERT_NE(column, nullptr) << edit.table << "." << edit.column;
    ASSERT_TRUE(IsTextType(column->type)) << edit.table << "." << edit.column;
    EXPECT_GE(column->width, edit.maxLength) << edit.table << "." << edit.column;
  }
}

}  // namespace
}  // namespace platform::pvdb
