// File: profiles/core/ext_ap_items.cpp
#include "profiles/core/ext_ap_items.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/stored_code.h"
#include "platform/base/short_string.h"
#include "platform/kettrel/kettrel_api.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"

namespace profiles {
namespace {

// Every key part for the parent and the item is cut or padded to this width, so the item starts at
// offset 11 of a key: kind 3, agency 2, parent 6.
constexpr size_t kItemWidth = platform::base::kItemCodeWidth;
constexpr int64_t kHighestItem = 999999;  // the most an item field of six digits holds

// Fixed: text right-justified to width; a longer text keeps its last width characters, so a
// key part never runs into the next one.
std::string Fixed(std::string_view text, size_t width) {
  std::string t = RightJustify(text, width);
  // The cut happens only when the justified text is longer than width. Then the left end goes, so
  // "1234567" at width 6 keeps "234567".
  return t.size() > width ? t.substr(t.size() - width) : t;
}

// AsIs: text left as it is, cut or blank-filled on the right to width.
std::string AsIs(std::string_view text, size_t width) {
  // The text is cut to width and then blank-filled on the right, so AsIs("08", 3) gives "08 ".
  std::string t(text.substr(0, std::min(text.size(), width)));
  t.resize(width, ' ');
  return t;
}

std::string Agency() { return Fixed(host_calls::GetCurrentAgency(), 2); }

// ItemValue: the value of an item number that is all digits after its leading blanks;
// false for anything else (a sign, inner blanks, letters, nothing at all).
bool ItemValue(std::string_view item, int64_t& value) {
  // Leading blanks are skipped. An empty or all-blank item answers false, as there is no digit to
  // read.
  const size_t first = item.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  value = 0;
  for (char c : item.substr(first)) {
    if (c < '0' || c > '9') return false;
    // The digits add up left to right, so both "    41" and "000041" give 41. "  -5" stops at '-'
    // and answers false.
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string AutoNumberExtAp(std::string_view profileType, std::string_view parentNum, int16_t extApHandle) {
  const std::string kind = AsIs(profileType, 3);
  const std::string parent = Fixed(platform::base::StoredCode(parentNum, kItemWidth), kItemWidth);
  const std::string agency = Agency();
  host_calls::WriteDebugLog("AutoNumberExtAp([" + std::string(profileType) + "][" + parent + "],ptr)");
  std::string result(kFirstItemNumber);

  std::array<char, kExtApRecordLength> buffer{};
  // The probe key is kind, agency, parent, item "     1" and sequence "00". If that exact record
  // is absent, "     1" is answered at once, even when higher items exist, as with items 2 and 3
  // only.
  std::string first = kind + agency + parent + std::string(kFirstItemNumber) + "00";
  std::copy(first.begin(), first.end(), buffer.begin());
  int32_t len = kExtApRecordLength;
  int16_t status = btrGetEqual(extApHandle, buffer.data(), &len, buffer.data(), 0, 0);
  host_calls::WriteDebugLog("status " + std::to_string(status) + " on first");
  if (status != 0) return result;

  // The record just below the top of the parent's range: its highest item.
  std::string start = kind + agency + parent + "99999999";
  // The buffer is blanked so that no bytes of the record just read stay past the new key.
  buffer.fill(' ');
  std::copy(start.begin(), start.end(), buffer.begin());
  host_calls::WriteDebugLog("Start key [" + start + "]");
  len = kExtApRecordLength;
  // The eight nines cover both the item and the sequence, so the greatest key below them is the
  // last record of the parent's highest item.
  status = btrGetLess(extApHandle, buffer.data(), &len, buffer.data(), 0, 0);
  if (status != 0) {
    host_calls::WriteDebugLog("status " + std::to_string(status) + " on start");
    return result;
  }
  const std::string_view read(buffer.data(), buffer.size());
  host_calls::WriteDebugLog("Read key [" + std::string(read.substr(0, 25)) + "]");
  host_calls::WriteDebugLog("testing profile # [" + kind + "] -v- [" + std::string(read.substr(0, 3)) + "]");
  host_calls::WriteDebugLog("testing Clt # [" + parent + "] -v- [" + std::string(read.substr(5, 6)) + "]");
  host_calls::WriteDebugLog("testing Agy # [" + agency + "] -v- [" + std::string(read.substr(3, 2)) + "]");
  // A record below the start key can belong to another kind, agency or parent. When it does, this
  // parent has nothing to count and "     1" stands.
  if (read.substr(0, 3) != kind || read.substr(5, 6) != parent || read.substr(3, 2) != agency) {
    host_calls::WriteDebugLog("mismatch on start");
    return result;
  }
  const std::string item(read.substr(11, kItemWidth));
  host_calls::WriteDebugLog("top item [" + item + "]");

  int64_t value = 0;
  if (ItemValue(item, value)) {
    host_calls::WriteDebugLog("iKey is [" + std::to_string(value) + "]");
    // 999999 + 1 needs seven digits, which no item field holds.
    if (value >= kHighestItem) {
      // The next number needs seven digits: there is none; the savers refuse the new item.
      host_calls::LogError("AutoNumberExtAp: no item number left above [" + item + "] for [" + kind + "][" + parent + "]");
      return "";
    }
    const std::string next = std::to_string(value + 1);
    // A top item "000041" gives "000042". A blank-padded "    41" gives 42 justified to "    42".
    // The value is at most 999999 here, so the next number fits in six digits.
    result = item[0] == '0' ? std::string(kItemWidth - next.size(), '0') + next : Fixed(next, kItemWidth);
  } else {
    host_calls::WriteDebugLog("Excption on ATOI");
    const char* incremented = host_calls::Calls().IncrementAlphaString(item.c_str(), static_cast<int32_t>(kItemWidth));
    // A null answer from the host gives an empty number. Otherwise the answer is cut to the item
    // width.
    result = incremented == nullptr ? std::string() : std::string(incremented).substr(0, kItemWidth);
  }
  host_calls::WriteDebugLog("Returning [" + result + "]");
  return result;
}

int16_t DeleteExtApProfile(std::string_view profileType, std::string_view parentNum, std::string_view itemNum,
                           int16_t extApHandle, const DeleteFound& deleteFound) {
  // The parent is normalised exactly as the numbering and the writer do it, so that the delete
  // keys match the stored keys.
  const std::string parent = Fixed(platform::base::StoredCode(parentNum, kItemWidth), kItemWidth);
  host_calls::WriteDebugLog("DeleteExtApProfile([" + std::string(profileType) + "][" + parent + "][" +
                            std::string(itemNum) + "],ptr)");
  // The item is padded on the right, not justified, so callers pass it as stored: "     2", not
  // "2".
  const std::string prefix = AsIs(profileType, 3) + Agency() + parent + AsIs(itemNum, kItemWidth);
  return DeleteSequenceRecords(
      extApHandle, prefix, kExtApRecordLength,
      [&](std::string_view record) {
        host_calls::WriteDebugLog("Found item, deleting");
        // The caller's delete takes precedence. Without one, btrDelete works on the same handle
        // the search used.
        return deleteFound ? deleteFound(record) : btrDelete(extApHandle);
      },
      [](const std::string& key) { host_calls::WriteDebugLog("Start key [" + key + "]"); });
}

int16_t InsertNewExtApItem(int16_t extApHandle, std::string_view profileType, std::string_view parentNum,
                           const std::function<void(rExtApRec&)>& fill, std::string& number, int tries) {
  // The agency is read once, so every retry of the insert builds its key in the same agency.
  const std::string agency = Agency();
  return InsertNewItem(
      extApHandle, kExtApRecordLength, [&] { return AutoNumberExtAp(profileType, parentNum, extApHandle); },
      [&](const std::string& item, char* bytes) {
        rExtApRec rec;
        // The key is rebuilt for each number tried, because a clash makes InsertNewItem ask
        // AutoNumberExtAp again.
        FillExtApKey(rec, profileType, agency, Fixed(platform::base::StoredCode(parentNum, kItemWidth), kItemWidth), item, "00");
        // The item keeps the form the numbering gave it (zero-padded or alphanumeric).
        SetText(rec.ExtNum, AsIs(item, kItemWidth));
        SetText(rec.Num2, AsIs(item, kItemWidth));
        if (fill) fill(rec);
        std::memcpy(bytes, &rec, sizeof rec);
      },
      number, tries);
}

}  // namespace profiles

extern "C" {

unsigned char* AutoNumberExtAp(unsigned char* result256, const unsigned char* kind, const unsigned char* parent,
                               int32_t handle) {
  if (result256 == nullptr) return nullptr;
  // The count byte is zeroed first, so the caller's buffer already reads as an empty short string
  // before the work runs.
  result256[0] = 0;
  // An unbound host or a thrown failure gives the empty string, which is then written back as the
  // empty result.
  const std::string number = profiles::GuardedExport("AutoNumberExtAp", std::string(), [&] {
    return profiles::AutoNumberExtAp(platform::base::FromShortString(kind), platform::base::FromShortString(parent),
                                     static_cast<int16_t>(handle));
  });
  (void)platform::base::TryToShortString(number, result256);
  return result256;
}

}  // extern "C"
