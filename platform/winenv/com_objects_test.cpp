#include "platform/winenv/com_objects.h"

#include <gtest/gtest.h>

#include "platform/winenv/registry.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

class ComObjectsTest : public ::testing::Test {
protected:
  testkit::TempMachine machine_;
  static void Register(const char* progId, const char* library) {
    RegKey key;
    ASSERT_EQ(key.Create(RegRoot::kClassesRoot, std::string(progId) + "\\InprocServer32"), 0u);
    ASSERT_EQ(key.SetValue("", RegValue::String(library)), 0u);
  }
};

// A class is only what the machine registers: no key, an empty server name or a server that
// cannot be loaded each give their own code and no object.
TEST_F(ComObjectsTest, UnregisteredOrMissingServerGivesNoObject) {
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(CreateObjectByProgId("StampsDotCom.PDK5", object), kClassNotRegistered);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CreateObjectByProgId("", object), kClassNotRegistered);
  Register("Empty.Server", "  ");
  EXPECT_EQ(CreateObjectByProgId("Empty.Server", object), kClassNotRegistered);
  Register("Missing.Server", "NoSuchServer.dll");
  object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(CreateObjectByProgId("Missing.Server", object), kServerNotFound);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
}  // namespace platform::winenv
