/*
 * Keeps one handler slot per show export, held in a static table of variants that is empty, a
 * number-only export or a parent-and-number export. RegisterShowExport accepts only the kind that
 * TakesParent picks for that export, so each slot holds the kind its matching CallShowExport looks
 * for. CallShowExport copies the number into a zeroed exchange buffer, calls the handler with that
 * buffer and reads the buffer back into number. An empty slot is logged and answered with
 * kShowNoScreen.
 */
#include "profiles/core/show_dispatch.h"

#include <array>
#include <cstring>
#include <variant>

#include "profiles/core/auto_advance.h"

namespace profiles {

namespace {

// Sized from the highest enumerator's value, so every value up to ShowVendorProfile has a slot.
constexpr size_t kExportCount = static_cast<size_t>(TShowExport::ShowVendorProfile) + 1;
// The exchange buffer the exports write into: room for any number an export copies back.
constexpr size_t kExchangeBufferSize = 256;

using Entry = std::variant<std::monostate, TShowNumberExport, TShowItemExport>;

std::array<Entry, kExportCount>& Table() {
  // Built on first use with every slot holding monostate, so nothing is registered until
  // RegisterShowExport runs.
  static std::array<Entry, kExportCount> table{};
  return table;
}

// at() throws std::out_of_range for a value outside the table, not undefined access.
Entry& EntryOf(TShowExport which) { return Table().at(static_cast<size_t>(which)); }

// Exchange: the buffer handed to an export, holding at most six characters of the number.
struct Exchange {
  explicit Exchange(std::string_view number) {
    const size_t n = std::min(number.size(), kExchangeNumberLength);
    // The buffer starts zeroed, so the bytes after the copied number act as its terminator.
    std::memcpy(buffer.data(), number.data(), n);
  }
  // Text: the buffer's text up to its terminator, at most six characters.
  std::string Text() const {
    // strnlen caps the read at kExchangeNumberLength, even when an export writes no terminator.
    const size_t n = strnlen(buffer.data(), kExchangeNumberLength);
    return std::string(buffer.data(), n);
  }
  std::array<char, kExchangeBufferSize> buffer{};
};

int32_t NoScreen(TShowExport which) {
  ControlDebugLog(std::string("No screen for ") + ShowExportName(which));
  return kShowNoScreen;
}

}  // namespace

const char* ShowExportName(TShowExport which) {
  switch (which) {
    case TShowExport::ShowBankProfile: return "ShowBankProfile";
    case TShowExport::ShowClsProfile: return "ShowClsProfile";
    case TShowExport::ShowCmpContactProfile: return "ShowCmpContactProfile";
    case TShowExport::ShowCmpContactSearch: return "ShowCmpContactSearch";
    case TShowExport::ShowCmpProfile: return "ShowCmpProfile";
    case TShowExport::ShowContactSearch: return "ShowContactSearch";
    case TShowExport::ShowDptProfile: return "ShowDptProfile";
    case TShowExport::ShowGLProfile: return "ShowGLProfile";
    case TShowExport::ShowNISearch: return "ShowNISearch";
    case TShowExport::ShowPrdProfile: return "ShowPrdProfile";
    case TShowExport::ShowSubClassProfile: return "ShowSubClassProfile";
    case TShowExport::ShowTrnProfile: return "ShowTrnProfile";
    case TShowExport::ShowVendorProfile: return "ShowVendorProfile";
  }
  return "";
}

bool TakesParent(TShowExport which) {
  switch (which) {
    case TShowExport::ShowCmpContactProfile:
    case TShowExport::ShowCmpContactSearch:
    case TShowExport::ShowContactSearch:
    case TShowExport::ShowNISearch:
    case TShowExport::ShowSubClassProfile: return true;
    default: return false;
  }
}

bool RegisterShowExport(TShowExport which, TShowNumberExport fn) {
  if (TakesParent(which)) return false;
  // A null fn empties the slot again.
  EntryOf(which) = fn ? Entry(fn) : Entry();
  return true;
}

bool RegisterShowExport(TShowExport which, TShowItemExport fn) {
  if (!TakesParent(which)) return false;
  EntryOf(which) = fn ? Entry(fn) : Entry();
  return true;
}

bool IsShowExportRegistered(TShowExport which) {
  return !std::holds_alternative<std::monostate>(EntryOf(which));
}

void ClearShowExports() { Table().fill(Entry()); }

int32_t CallShowExport(TShowExport which, std::string& number) {
  Exchange exchange(number);
  // The caller's number is cut to the exchange length before the lookup, so it comes back
  // shortened even when no screen is registered.
  number = exchange.Text();
  auto* fn = std::get_if<TShowNumberExport>(&EntryOf(which));
  if (!fn) return NoScreen(which);
  const int32_t result = (*fn)(exchange.buffer.data());
  number = exchange.Text();
  return result;
}

int32_t CallShowExport(TShowExport which, std::string_view parent, std::string& number) {
  Exchange exchange(number);
  number = exchange.Text();
  auto* fn = std::get_if<TShowItemExport>(&EntryOf(which));
  if (!fn) return NoScreen(which);
  const std::string parentText(parent);
  // The parent is copied into a std::string to hand the export a terminated string, since a
  // string_view may not have one.
  const int32_t result = (*fn)(parentText.c_str(), exchange.buffer.data());
  number = exchange.Text();
  return result;
}

}  // namespace profiles
