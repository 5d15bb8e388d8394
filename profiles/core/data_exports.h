// File: profiles/core/data_exports.h
// The data exports of libTellary.so that the main program calls directly (C interface, the
// library's export list): the table open of the shared data module, the premium-finance rate
// lookup, the client's primary and accounting contacts and the next free contact number.
// Nothing here throws: a failure is logged and answered as documented at each function.
//
//   double factor = 0;
//   double apr = dGetAPR("  7", 7500.0, 10, &factor);          // 10, factor 0.075
//   const char* contact = GetPrimaryContact("    17");         // "     3", or ""
//
// Who may call it: the main program (through the library's exports) and tests.
#pragma once

#include <cstdint>

#include "platform/pvdb/table.h"

extern "C" {

// PVTableOpen: opens the table component on the risk database with the module's session (see
// profiles::PVTableOpen); 1 when open, 0 when the open failed (reported), the table is null or
// the host calls are not bound.
uint8_t PVTableOpen(platform::pvdb::TPvTable* table, const char* name);

// dGetAPR: the APR of the tier of the company (else of the default company "!@$") of the
// current agency that covers amount; *factor := rate / 12 * (payments - 1) / 100 rounded to
// six decimals. 0 and *factor 0 when no tier covers it or on failure. factor may be null.
double dGetAPR(const char* cmpCode, double amount, int32_t payments, double* factor);

// GetPrimaryContact / GetAccountingContact: the client's primary (accounting) contact number
// as stored, else its first active contact, else "": a pointer into one buffer of the library
// (six characters and the terminator) that stays valid until the next call of either.
const char* GetPrimaryContact(const char* cltNum);
const char* GetAccountingContact(const char* cltNum);

// GetNextContactForAgentExport: the first free contact number of the client in the current
// agency (the data module is created when none exists and kept); 0 when every number is taken
// or on failure.
int32_t GetNextContactForAgentExport(const char* agency, const char* cltNum);

}  // extern "C"
