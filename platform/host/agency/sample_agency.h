// File: platform/host/agency/sample_agency.h
// The ready sample: two agencies, "01" (Main Street Agency) and "02" (Lakeside Agency), with a
// few rows in every agency table the screens, check printing and the utilities read, each
// profile and item with its agreeing "ap" / "extap" record. Every profile, item and row is
// written as its screen writes it (alpha codes, masked texts, list values, '' in the text
// columns the screen writes, extra fields, a client's and a named insured's further records),
// so a sample record opened and saved unchanged changes nothing but the audit trail. What it
// holds (numbers as the screens keep them):
//
//   agency 01: producers ADM, JD, CSR; banks 001, 002; departments 01, 02; classes 001, 002
//              (subclasses 1, 2 of 001); transactions 001, 002; G/L accounts 1000, 1130
//              (sub-accounts: banks), 2110 (companies); vendor 006; companies 005, 007;
//              company contacts 1, 2 of 005; clients 17 (contacts 1, 2, named insureds 1, 2,
//              a risk location, a driver) and 18; user codes, attachment tags, rate table,
//              policy-viewer login, a policy and a diary item.
//   agency 02: producer ADM; bank 001; department 01; class 001 (subclass 1); transaction
//              001; G/L account 1000; vendor 003; company 004 (contact 1); client 21 (contact
//              1, named insured 1, a risk location, a driver); one row in each of the other
//              tables above.
//   shared:    status types, the installation's submission statuses (agency "99", where
//              their screen reads them), ZIP codes and counties.
//
//   platform::host::agency::AgencyData data = platform::host::agency::TwoAgencies();
//   data.Profile(platform::host::agency::kBank, "02", "002", "Second Lake Bank");   // add to it
//   ASSERT_EQ(data.Build(), "");
#pragma once

#include <string>
#include <vector>

#include "platform/host/agency/agency_data.h"

namespace platform::host::agency {

// TwoAgencies: a builder loaded with the sample above (nothing written until Build).
AgencyData TwoAgencies();

// SeedSampleData: what `corvane-host seed` writes: the host's folders and global settings
// file (on a first seed, with producer codes typed upper case), TwoAgencies, the client's
// stored fields, the policy viewer's website types ("CmpPolList.pcf" in the product root) and a
// few checks of bank 001. Existing files are kept; rows and records of the sample are rewritten.
// "" or the first failure. `corvane-host seed` calls it only on a product root that holds no
// data (HeldData), or after ResetSampleData.
std::string SeedSampleData();

// HeldData: the first file a seed writes that the product root holds already, so that a seed
// would write over data (the index file, the "ap" or "extap" record file, the table
// database); "" when it holds none of them.
std::string HeldData();

// ResetSampleData: removes what a seed and the work since have written in the product root:
// the index file, the settings file, the data folder <root>\DATA (tables, record files, the
// host's state and logs), the printed reports (<root>\print) and the policy viewer's website
// types. removed lists the Windows paths removed. "" or the first failure (what was removed
// before it stays removed).
std::string ResetSampleData(std::vector<std::string>& removed);

}  // namespace platform::host::agency
