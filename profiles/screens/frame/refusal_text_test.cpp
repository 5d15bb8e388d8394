// The words of a refusal: "<record> was not saved/deleted: <reason>", the reason in plain
// words whatever failed under it, never a component's name or a bare database text.
#include "profiles/screens/frame/shown_record.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/pvdb/errors.h"

namespace profiles {
namespace {

namespace pvdb = platform::pvdb;

// Each case stores a failure, rethrows it, and checks RefusalText over PlainReason of the caught
// exception against the whole sentence. The database texts carry a component prefix ("pvtBank:",
// "ContactTable:", "RIZUZAVA:") that the expected words never hold, while a plain
// std::runtime_error keeps its text unchanged.
TEST(RefusalTextTest, EveryFailureReadsAsItsRecordAndAPlainReason) {
  struct TCase {
    const char* name;
    // An exception_ptr lets database errors and plain runtime errors share one array, each thrown
    // only inside the loop.
    std::exception_ptr failure;
    const char* what;
    const char* verb;
    const char* expected;
  };
  // Most codes swap the database text for fixed words ("UNIQUE constraint failed" becomes "A
  // record of that number is on file already"). kPvIoError instead keeps the text after its
  // prefix: "pvtRateTbl: disk I/O error" gives "disk I/O error".
  const TCase cases[] = {
      {"row deleted before its edit",
       std::make_exception_ptr(pvdb::EPvDatabaseError(pvdb::kPvNoCurrentRecord,
                                                      "pvtBank: The current record was deleted by another user")),
       "Bank", "saved", "Bank was not saved: Record was deleted by another user"},
      {"row changed before its delete",
       std::make_exception_ptr(pvdb::EPvDatabaseError(pvdb::kPvRecordChanged, "Record changed by another user")),
       "Contact", "deleted", "Contact was not deleted: Record changed by another user. Close the record and open it again to see the other change."},
      {"number taken meanwhile",
       std::make_exception_ptr(pvdb::EPvDatabaseError(pvdb::kPvDuplicateKey, "UNIQUE constraint failed: Dept.Number")),
       "Department", "saved", "Department was not saved: A record of that number is on file already"},
      {"database held elsewhere",
       std::make_exception_ptr(pvdb::EPvDatabaseError(pvdb::kPvBusy, "RIZUZAVA: database is locked")),
       "Status", "saved", "Status was not saved: The database is in use by another workstation"},
      {"required field empty",
       std::make_exception_ptr(pvdb::EPvDatabaseError(pvdb::kPvRequiredField, "ContactTable: Field 'Name' must have a value")),
       "Contact", "saved", "Contact was not saved: A required field is empty"},
      {"another failure of a component",
       std::make_exception_ptr(pvdb::EPvDatabaseError(pvdb::kPvIoError, "pvtRateTbl: disk I/O error")),
       "Premium Finance", "saved", "Premium Finance was not saved: disk I/O error"},
      {"a failure in words already", std::make_exception_ptr(std::runtime_error("the rate table is not open")),
       "Premium Finance", "saved", "Premium Finance was not saved: the rate table is not open"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Rethrowing is how the stored exception is reached. Catching by reference hands PlainReason
      // the EPvDatabaseError itself, not a sliced copy.
      std::rethrow_exception(c.failure);
    } catch (const std::exception& e) {
      EXPECT_EQ(RefusalText(c.what, c.verb, PlainReason(e)), c.expected);
    }
  }
}

}  // namespace
}  // namespace profiles
