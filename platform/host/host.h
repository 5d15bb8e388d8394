// File: platform/host/host.h
// The control interface of the stand-in host, in one include: its agency-database reads and
// writes (agency_tables.h), its context and rights
// (host_context.h), numbering (host_numbers.h), records and index file (host_records.h),
// extra fields (extra_fields.h), checks and their printing (check_store.h, check_printing.h),
// logs and journal (host_logs.h), dialogs and scripted answers (host_dialogs.h), the name
// search (host_search.h), printed profile lists (profile_list.h). Tests and the
// corvane-host command use it; the host's libraries (exports/) answer the system's calls from
// the same state. Sample agency data comes from its builder (platform/host/agency).
//
//   ASSERT_EQ(platform::host::agency::SeedSampleData(), "");
//   platform::host::SetContext(platform::host::kCurrentAgency, "01");
//   platform::host::SetRights("01", "502", *platform::host::ParseRights("-EAV"));
//   ... load libTellary.so, call its exports ...
//   auto trail = platform::host::ReadAuditTrail();
#pragma once

#include "platform/host/agency_tables.h"
#include "platform/host/check_printing.h"
#include "platform/host/check_store.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host_context.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_numbers.h"
#include "platform/host/host_records.h"
#include "platform/host/host_search.h"
#include "platform/host/host_text.h"
#include "platform/host/mail_outbox.h"
#include "platform/host/profile_list.h"
