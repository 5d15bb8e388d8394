// File: platform/host/exports/rimdell.cpp
// libRimdell.so: the policy extended log, stored record fields, the agency table and the
// subclass table.
#include "platform/host/exports/siblings.h"

#include "platform/base/text.h"
#include "platform/host/agency_tables.h"
#include "platform/host/exports/export_support.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_records.h"

namespace platform::host::api {

using platform::host::exports::CopyOut;
using platform::host::exports::Guarded;
using platform::host::exports::Text;

// All fourteen arguments go to WriteExtendedLog in order, with the two numbers as decimal text. A
// failed write, or a failure inside Guarded, answers 1.
int32_t AddPolicyExtendedLogAll(const char* agency, const char* oper, const char* a3, const char* area,
                                const char* a5, const char* a6, const char* a7, const char* text,
                                const char* company, const char* client, const char* a11, const char* a12,
                                int32_t n13, int32_t n14) {
  return Guarded("AddPolicyExtendedLogAll", 1, [&] {
    const bool written =
        WriteExtendedLog({Text(agency), Text(oper), Text(a3), Text(area), Text(a5), Text(a6), Text(a7), Text(text),
                          Text(company), Text(client), Text(a11), Text(a12), std::to_string(n13), std::to_string(n14)});
    return written ? 0 : 1;
  });
}

int32_t iGetDBData(const char* recordType, const char* agency, const char* a3, const char* number, int32_t n5,
                   const char* field, char* buffer101, int32_t n8) {
  return Guarded("iGetDBData", 1, [&] {
    // The journal line is written before the lookup and includes n5 and n8, although neither
    // affects the result.
    WriteJournal("iGetDBData", {Text(recordType), Text(agency), Text(a3), Text(number), std::to_string(n5),
                                Text(field), std::to_string(n8)});
    // The client's stored fields: its Customer row, else its "ap" records.
    std::optional<std::string> value;
    // Only a trimmed record type equal to "CLT" (as SameText compares) is looked up. Any other
    // type answers 1.
    if (platform::base::SameText(platform::base::Trim(Text(recordType)), "CLT")) {
      value = ClientField(Text(agency), Text(number), Text(field));
    }
    // The buffer is written in every case that reaches this line, so a field that is not found
    // leaves an empty text in it.
    CopyOut(buffer101, 101, value.value_or(""));
    return value ? 0 : 1;
  });
}

int32_t iReadAgencyTable2(const char* agency, char* name52, char* address1, char* address2, char* address3,
                          char* address4, char* city44, char* state4, char* zip16, int32_t n10, int32_t n11) {
  return Guarded("iReadAgencyTable2", 1, [&] {
    (void)n10;
    (void)n11;
    // Every buffer is emptied first, so a missing agency, or a record shorter than 128 bytes,
    // leaves them all empty. address3 and address4 stay empty even when the agency is found.
    for (char* b : {name52, address1, address2, address3, address4, city44}) CopyOut(b, 1, "");
    CopyOut(state4, 1, "");
    CopyOut(zip16, 1, "");
    std::string code = platform::base::Trim(Text(agency));
    std::string record;
    // The agency record is read as type "004", with the trimmed agency code used for both key
    // parts.
    if (ReadRecord("ap", ApKey("004", code, code), record) != 0 || record.size() < 128) return 1;
    auto field = [&](size_t offset, size_t width) { return platform::base::TrimRight(record.substr(offset, width)); };
    CopyOut(name52, 52, field(25, 25));
    CopyOut(address1, 44, field(51, 25));
    CopyOut(address2, 44, field(76, 25));
    CopyOut(city44, 44, field(101, 14));
    CopyOut(state4, 4, field(115, 2));
    std::string zip = field(117, 5);
    std::string ext = field(122, 4);
    // The ZIP and its extension are joined with a hyphen only when there is an extension. For
    // example, "12345" and "6789" give "12345-6789", while "12345" alone gives "12345".
    CopyOut(zip16, 16, ext.empty() ? zip : zip + "-" + ext);
    return 0;
  });
}

int32_t iUpdateSubClsTable(const char* row40) {
  return Guarded("iUpdateSubClsTable", 1, [&] {
    // A null row answers 1, the same as the fallback.
    if (row40 == nullptr) return 1;
    // Fixed places of zero-terminated texts: agency 0-2, class 3-6, subclass 7-13, name 14-39.
    auto part = [&](size_t offset, size_t size) {
      std::string s;
      // Each part stops at the first zero byte inside its span. For example, an agency of "AB"
      // then 0 gives "AB", and a full span gives all its bytes.
      for (size_t i = offset; i < offset + size && row40[i] != '\0'; ++i) s += row40[i];
      return s;
    };
    std::string agency = part(0, 3), cls = part(3, 4), sub = part(7, 7), name = part(14, 26);
    WriteJournal("iUpdateSubClsTable", {agency, cls, sub, name});
    // PutSubclass's result is not checked, so 0 is answered unless something fails inside Guarded.
    PutSubclass(agency, cls, sub, name);
    return 0;
  });
}

int32_t iDeleteSubClassRec(const char* agency, const char* cls, const char* subclass) {
  // A table that cannot be used answers 2, apart from a row that is not there (1).
  return Guarded("iDeleteSubClassRec", 2, [&] {
    WriteJournal("iDeleteSubClassRec", {Text(agency), Text(cls), Text(subclass)});
    // A false result from DeleteSubclass answers 1. A failure inside Guarded answers 2.
    return DeleteSubclass(Text(agency), Text(cls), Text(subclass)) ? 0 : 1;
  });
}

}  // namespace platform::host::api
