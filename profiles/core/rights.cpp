// File: profiles/core/rights.cpp
#include "profiles/core/rights.h"

#include <array>

#include "profiles/core/host_calls.h"

namespace profiles {

void GetSecurityFlags(std::string_view agency, std::string_view securityCode, bool& view, bool& add, bool& edit,
                      bool& del) {
  // Each flag is read from the slot that the platform's right constant names, so the mapping holds
  // whatever order the host's array uses. All four outputs are assigned, so none keeps the value
  // passed in.
  const std::array<bool, 4> rights = host_calls::GetSecuritySettings(agency, securityCode);
  view = rights[platform::host::api::kRightView];
  add = rights[platform::host::api::kRightAdd];
  edit = rights[platform::host::api::kRightEdit];
  del = rights[platform::host::api::kRightDelete];
}

}  // namespace profiles
