// File: profiles/screens/contact_parts.cpp
#include "profiles/screens/contact_parts.h"

#include <cmath>
#include <cstring>

#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"

namespace profiles {

using platform::base::Trim;

namespace {

// Right: text right-justified to width, its last width characters when longer.
std::string Right(std::string_view text, size_t width) {
  // Right-justifies the trimmed text first, then keeps only the tail when it is longer:
  // Right("17", 6) gives "    17", and Right("123", 2) gives "23".
  std::string t = RightJustify(Trim(text), width);
  return t.size() > width ? t.substr(t.size() - width) : t;
}

}  // namespace

void FillContactExtAp(rExtApRec& rec, std::string_view kind, std::string_view agency, std::string_view parent,
                      std::string_view item, std::string_view alpha, const TContactAddress& address) {
  // The record is reset first, so any field not set below holds its default-constructed value
  // rather than bytes left from an earlier use.
  rec = rExtApRec();
  SetText(rec.FileNum1, kind);
  SetText(rec.AgyNum1, Right(agency, 2));
  SetText(rec.Num1, Right(parent, 6));
  SetText(rec.ExtNum, Right(item, 6));
  SetText(rec.Seq, "00");
  SetText(rec.FileNum2, kind);
  SetText(rec.AgyNum2, Right(agency, 2));
  SetText(rec.AlphaCode, alpha);
  SetText(rec.Num2, Right(item, 6));
  rec.ExtApType = ' ';
  SetText(rec.Name, Trim(address.name));
  SetText(rec.Add1, address.address1);
  SetText(rec.Add2, address.address2);
  SetText(rec.City, address.city);
  SetText(rec.State, address.state);
  std::string zip = address.zip;
  // Only the first hyphen is removed, so "62704-1234" becomes "627041234" and "62704" stays as it
  // is.
  if (const size_t dash = zip.find('-'); dash != std::string::npos) zip.erase(dash, 1);
  char zip9[9];
  // The nine ZIP places are filled from the start of the text and padded with blanks; any
  // character past the ninth is dropped.
  for (size_t i = 0; i < sizeof zip9; ++i) zip9[i] = i < zip.size() ? zip[i] : ' ';
  // Zip takes the leading sizeof rec.Zip places and ZipExt takes the places right after them, so
  // the two fields together carry the nine-place ZIP in order.
  std::memcpy(rec.Zip, zip9, sizeof rec.Zip);
  std::memcpy(rec.ZipExt, zip9 + sizeof rec.Zip, sizeof rec.ZipExt);
  rec.Filler = ' ';
}

std::string ExtApImage(const rExtApRec& rec) {
  // The record's raw bytes are copied as they are, for kExtApRecordLength bytes, with no
  // terminator looked for.
  return std::string(reinterpret_cast<const char*>(&rec), kExtApRecordLength);
}

int16_t ClaimContactNumber(const NextItemNumber& next, const std::function<bool(const std::string&)>& postRow,
                           const std::function<void()>& takeBackRow, int16_t extApHandle,
                           const std::function<void(const std::string&, rExtApRec&)>& fill, std::string& number) {
  // ClaimNewItemNumber drives the retries; this lambda is one attempt for one claimed number, and
  // kStatusDuplicateKey from it means "try the next number".
  return ClaimNewItemNumber(
      next,
      [&](const std::string& claimed) -> int16_t {
        // A row clash is reported as a duplicate before any record is built, so no record is
        // written for a number whose row is taken.
        if (!postRow(claimed)) return kStatusDuplicateKey;
        rExtApRec rec;
        fill(claimed, rec);
        int32_t len = kExtApRecordLength;
        const int16_t status = btrInsert(extApHandle, &rec, &len, 0);
        // The row is taken back only on a record clash, so the next attempt does not leave an
        // orphan row for this number.
        if (status == kStatusDuplicateKey) takeBackRow();
        return status;
      },
      number);
}

std::string FmtCurrencyText(double amount) {
  const std::string digits = platform::base::FormatFloat("#,##0.00", std::fabs(amount));
  // The minus sign needs a nonzero digit: -0.001 formats as "0.00" and gives "$0.00", not
  // "-$0.00".
  const bool negative = amount < 0 && digits.find_first_not_of("0.,") != std::string::npos;
  return (negative ? "-$" : "$") + digits;
}

std::string StripCurrencyText(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Only "$" and "," are removed; "-$1,234.50" becomes "-1234.50", and minus signs, dots and
    // spaces are kept.
    if (c != '$' && c != ',') out += c;
  }
  return out;
}

std::string BoolToTrueFalseText(bool value) { return value ? "True" : "False"; }

}  // namespace profiles
