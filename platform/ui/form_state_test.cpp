#include "platform/ui/form_state.h"

#include <gtest/gtest.h>

#include "platform/ui/forms.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/registry.h"
#include "testkit/temp_machine.h"

namespace platform::ui {
namespace {

using platform::winenv::RegKey;
using platform::winenv::RegRoot;
using platform::winenv::RegValue;

// A form's position goes to the registry under the product key and section, and comes back.
TEST(FormStateTest, PositionRoundTripsThroughTheRegistry) {
  testkit::TempMachine machine;
  TForm form(nullptr);
  TRegIniFile reg(&form);
  reg.Path = "Corvane";
  TFormState state(&form);
  state.RegIniFile = &reg;
  state.Section = "BankMaint";
  form.Left = 120;
  form.Top = -8;
  form.Width = 640;
  form.Height = 480;
  form.WindowState = TWindowState::wsMaximized;
  ASSERT_TRUE(state.SaveState(form));

  RegKey key;
  ASSERT_EQ(key.Open(RegRoot::kCurrentUser, "Corvane\\BankMaint"), 0u);
  RegValue v;
  ASSERT_EQ(key.QueryValue("Width", v), 0u);
  EXPECT_EQ(v, RegValue::DWord(640));

  TForm again(nullptr);
  state.RestoreState(again);
  EXPECT_EQ(again.Left, 120);
  EXPECT_EQ(again.Top, -8);
  EXPECT_EQ(again.Width, 640);
  EXPECT_EQ(again.Height, 480);
  EXPECT_EQ(again.WindowState, TWindowState::wsMaximized);
}

// Without a path the settings live under "Software\Temp\" and the application title; values
// missing read as the fallback; a number stored as a string reads as a number.
TEST(FormStateTest, DefaultRootAndFallbacks) {
  testkit::TempMachine machine;
  Application().Title = "Tellary";
  TRegIniFile reg(nullptr);
  EXPECT_EQ(reg.RootKey(), "Software\\Temp\\Tellary");
  EXPECT_EQ(reg.ReadInteger("Halvern\\Carrowdene\\Checks", "PrintChkNum", 0), 0);
  EXPECT_EQ(reg.ReadString("Halvern\\Carrowdene\\Checks", "PrinterDevice", ""), "");
  ASSERT_TRUE(reg.WriteString("Halvern\\Carrowdene\\Checks", "PrinterDevice", "HP LaserJet"));
  ASSERT_TRUE(reg.WriteString("Halvern\\Carrowdene\\Checks", "PrintChkNum", "1"));
  EXPECT_EQ(reg.ReadString("HALVERN\\carrowdene\\Checks", "printerdevice", ""), "HP LaserJet");
  EXPECT_EQ(reg.ReadInteger("Halvern\\Carrowdene\\Checks", "PrintChkNum", 0), 1);
  Application().Title = "Corvane";
}

// A denied key stores nothing and says so; an in-memory store serves tests without a machine.
TEST(FormStateTest, FailedWritesAreReportedAndMemoryStoreWorks) {
  testkit::TempMachine machine;
  machine.AddFault("regdeny", "HKCU\\Corvane");
  TRegIniFile reg(nullptr);
  reg.Path = "Corvane";
  EXPECT_FALSE(reg.WriteInteger("GLMaint", "Left", 5));
  EXPECT_EQ(reg.ReadInteger("GLMaint", "Left", -1), -1);

  MemorySettingsStore memory;
  reg.SetStore(&memory);
  EXPECT_TRUE(reg.WriteBool("GLMaint", "Shown", true));
  EXPECT_TRUE(reg.ReadBool("glmaint", "SHOWN", false));
}

}  // namespace
}  // namespace platform::ui
