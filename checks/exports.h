// File: checks/exports.h
// The exports of libchecks.so that the main program calls during a check run (C interface,
// the library's export list). Nothing here throws: a failure goes to the host's error log
// with code 76 and the export answers its neutral result; null texts read as empty. Outside
// a run (no fPrintChecks data module, or the main program's range call not running)
// fAddCheckToTable, fPrintTheChecks and ResetPrintFlags do nothing but a debug line and
// answer 0.
//
// Who may call it: the main program (through the library's exports) and tests.
#pragma once

#include <cstdint>

#include "platform/host/exports/check_record.h"

extern "C" {

// fPrintChecks: the "Print Checks" dialog (check_screen.h), shown modally with the three texts
// as the database name of the temporary table, the default bank and the default check number;
// 0. The data module lives as long as the dialog; freeing it empties the table.
int32_t fPrintChecks(const char* databaseName, const char* bank, const char* checkNumber);

// fShowRenumDlg: the "Re-number Check" dialog (renum_dialog.h) for the check OldBank-OldNumber;
// 0 on Okay, with the new bank in NewBank (at most the longer of OldBank and 3 characters)
// and the new number or "AUTO" in NewNumber (at most 5), each zero-terminated; 1 otherwise,
// the buffers untouched.
int32_t fShowRenumDlg(const char* oldBank, const char* oldNumber, char* newBank, char* newNumber);

// ShowLogo: the logo window (logo_window.h), shown at once; nothing when one is shown.
void ShowLogo(void);
// HideLogo: the logo window closed and freed; nothing when none is shown.
void HideLogo(void);

// fAddCheckToTable: "Adding Check <bank>-<number>" in the status window, then the check's row;
// the cancel flag (1: the user pressed Cancel, no more checks are wanted). A row that cannot be
// posted is logged, its check gets its previous flags back, and the run goes on.
int32_t fAddCheckToTable(const platform::host::api::TCheckPrintRecord* rec);
// fUpdateStatus: the text in the status window (when one is shown), pending messages run; the
// cancel flag.
int32_t fUpdateStatus(const char* text);
// fPrintTheChecks: the report chkprt<digit>.rpt over the table's data file printed by the main
// program; unless askFlag is '0', "Checks Print ok?": on No the flags are given back and the
// answer is -1 (true); else 0.
int32_t fPrintTheChecks(char reportDigit, char askFlag);
// ResetPrintFlags: every check of the table gets its previous printed and issued flags back.
void ResetPrintFlags(void);

}  // extern "C"
