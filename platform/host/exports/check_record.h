// File: platform/host/exports/check_record.h
// TCheckPrintRecord: the record the main program hands the check-printing library for each
// check (fAddCheckToTable), by address, owned by the caller. Packed, 6598 bytes, little-endian,
// no padding: ChkTotal is an unaligned double. Text fields are 8-bit characters, read up to the
// first zero byte or over the whole width when they hold none. Both sides use this one
// declaration; a reader takes the fields by offset from the byte image (offsetof, memcpy).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::host::api {

#pragma pack(push, 1)
struct TCheckPrintRecord {
  char MainSGL[7];
  char MainSGLName[50];
  char BankNum[4];
  char ChkDate[11];
  char ChkDesc[41];
  char DetailTitle[133];
  char DetailLine[44][133];
  double ChkTotal;
  char DollarText[70];
  char PayeeName[55];
  char Address1[50];
  char Address2[50];
  char City[50];
  char State[3];
  char Zip[11];
  char OverTitle[55];
  char OverName[55];
  char SubGLName[55];
  char ChkNum[10];
  char VendInv[20];
  int32_t PrintChkNum;
  char PrevPrint[2];
  char PrevIssue[2];
};
#pragma pack(pop)

static_assert(sizeof(TCheckPrintRecord) == 6598);
static_assert(offsetof(TCheckPrintRecord, BankNum) == 57);
static_assert(offsetof(TCheckPrintRecord, DetailLine) == 246);
static_assert(offsetof(TCheckPrintRecord, ChkTotal) == 6098);
static_assert(offsetof(TCheckPrintRecord, DollarText) == 6106);
static_assert(offsetof(TCheckPrintRecord, State) == 6381);
static_assert(offsetof(TCheckPrintRecord, ChkNum) == 6560);
static_assert(offsetof(TCheckPrintRecord, PrintChkNum) == 6590);
static_assert(offsetof(TCheckPrintRecord, PrevIssue) == 6596);

}  // namespace platform::host::api
