// File: checks/table_hold.h
// TableHold: one print session's hold on the operator's temporary check table. The table is
// the operator's, shared by every session the operator has open (another workstation, a
// second program): a Print holds it from emptying it until the main program's range call has
// returned, so that no other session empties, fills or gives back the flags of its rows
// meanwhile. The hold is an exclusive open of "<folder>\<table>.lck" beside the table's data
// file (a character a file name cannot hold written as "%" and two hex digits); it ends with
// the holder (also when its program ends).
//
//   TableHold hold;
//   if (uint32_t err = hold.Take(riskdb, "_ADMCHKPRT2")) ... err 32: another session holds it
//
// Who may call it: the print run and the data module, on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/winenv/files.h"

namespace checks {

class TableHold {
public:
  // Take: holds the table of that name whose data file lies in folder (a Windows path, with
  // or without its trailing "\"). 0, 32 when another session holds it, or the Windows error
  // code of the open.
  [[nodiscard]] uint32_t Take(std::string_view folder, std::string_view tableName);
  // Release: ends the hold (also done when the hold is destroyed).
  void Release();
  bool Held() const { return file_.IsOpen(); }

private:
  platform::winenv::WinFile file_;
};

// TableHeldMessage: what a Print says when another session holds the operator's table.
std::string TableHeldMessage(std::string_view tableName, std::string_view oper);

}  // namespace checks
