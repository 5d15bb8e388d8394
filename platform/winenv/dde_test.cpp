/*
 * Tests the Program Manager conversation on a temporary machine: DeleteGroup removes the named
 * group folder from both Programs menus, other macros are only recorded, and the fault table
 * either refuses the link or fails each macro. Each test runs with a fresh fixture and its own
 * TempMachine.
 */
#include "platform/winenv/dde.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winenv/files.h"
#include "platform/winenv/machine_facts.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

class DdeTest : public ::testing::Test {
protected:
  testkit::TempMachine machine_;
};

// DeleteGroup removes the named group, with its subfolders and read-only links, from both
// Programs menus; other groups stay and every macro is recorded.
TEST_F(DdeTest, DeleteGroupRemovesTheGroupFromBothMenus) {
  const std::string user = SpecialFolderPath(kCsidlPrograms);
  const std::string common = SpecialFolderPath(kCsidlCommonPrograms);
  machine_.WriteFile(user + "\\The Quillet\\Quillet.lnk", "link");
  machine_.WriteFile(user + "\\The Quillet\\Tools\\Help.lnk", "link");
  // The read-only link checks that the group still goes when one of its entries takes no writes.
  ASSERT_EQ(SetAttributes(user + "\\The Quillet\\Quillet.lnk", kFileAttributeReadOnly), 0u);
  machine_.WriteFile(common + "\\The Quillet\\Quillet.lnk", "link");
  machine_.WriteFile(user + "\\The Halvern\\Halvern.lnk", "link");

  DdeConversation progman;
  ASSERT_EQ(progman.Open("PROGMAN", "PROGMAN"), 0u);
  EXPECT_EQ(progman.ExecuteMacro("[ShowGroup(\"The Halvern\",1)]"), 0u);
  EXPECT_EQ(progman.ExecuteMacro("[DeleteGroup(\"The Quillet\")]"), 0u);
  // The name ".." still answers 0, but the Programs folder itself must survive it, as checked
  // below.
  EXPECT_EQ(progman.ExecuteMacro("[DeleteGroup(\"..\")]"), 0u);

  EXPECT_FALSE(DirectoryExists(user + "\\The Quillet"));
  EXPECT_FALSE(DirectoryExists(common + "\\The Quillet"));
  EXPECT_TRUE(FileExists(user + "\\The Halvern\\Halvern.lnk"));
  EXPECT_TRUE(DirectoryExists(user));
  // Every macro is recorded in the order it ran, including ShowGroup, which changes nothing.
  EXPECT_EQ(RecordedDdeMacros(), (std::vector<std::string>{"[ShowGroup(\"The Halvern\",1)]",
                                                           "[DeleteGroup(\"The Quillet\")]", "[DeleteGroup(\"..\")]"}));
}

// The fault table refuses the link, or lets it open and fails the macros; only PROGMAN answers.
TEST_F(DdeTest, FaultsAndUnknownServices) {
  DdeConversation other;
  EXPECT_EQ(other.Open("WinWord", "System"), kDdeNoConversation);
  // A conversation whose Open failed answers kDdeNotOpen, not an execute failure.
  EXPECT_EQ(other.ExecuteMacro("[x]"), kDdeNotOpen);

  machine_.AddFault("ddefail", "PROGMAN", "execute");
  DdeConversation progman;
  ASSERT_EQ(progman.Open("PROGMAN", "PROGMAN"), 0u);
  EXPECT_EQ(progman.ExecuteMacro("[DeleteGroup(\"X\")]"), kDdeExecuteFailed);
  // A macro failed by the execute fault leaves no record.
  EXPECT_TRUE(RecordedDdeMacros().empty());

  machine_.ClearFaults();
  machine_.AddFault("ddefail", "PROGMAN");
  // A refused Open leaves the conversation closed, even though it was opened above.
  EXPECT_EQ(progman.Open("progman", "progman"), kDdeNoConversation);
  EXPECT_FALSE(progman.IsOpen());
}

}  // namespace
}  // namespace platform::winenv
