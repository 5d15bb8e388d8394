// The main form on the stand-in host: activation, the field checks and their panels,
// enabling by choice and the Run buttons' refusals.
#include <gtest/gtest.h>

#include "platform/base/datetime.h"
#include "platform/ui/field_labels.h"
#include "platform/winenv/files.h"
#include "utilities/reassign/reassign_form_fixture.h"

namespace reassign::testing {
namespace {

using platform::base::EncodeDate;
using platform::ui::mrOk;
using platform::ui::TTextColor;

using MainForm = ReassignForm;

TEST_F(MainForm, ActivationShowsBuildDateDiaryDateAndStartAgency) {
  // The status bar tells the program file's date, the diary date is the end of the month
  // two months back, and the start agency fills and names the three agency fields.
  const std::string program = data_.Root() + "\\programs\\reassign.exe";
  ASSERT_EQ(platform::winenv::WriteWholeFile(program, "#!program"), 0u);
  ASSERT_EQ(platform::winenv::SetFileTimes(program, EncodeDate(2026, 2, 1) + 0.5), 0u);
  StartOptions options;
  options.programPath = program;
  options.startAgency = "02";
  TForm2& form = Show(options);
  EXPECT_EQ(form.StatusText(), "Built on 2/1/2026");
  EXPECT_EQ(form.edtDiaDate->Text(), "01/31/2026");
  for (auto* agency : {form.edtCltAgy, form.edtPolAgy, form.edtDiaAgy}) EXPECT_EQ(agency->Text(), "02");
  for (auto* panel : {form.pnlCltAgy, form.pnlPolAgy, form.pnlDiaAgy}) {
    EXPECT_EQ(panel->Caption(), "Harbor Agency");
    EXPECT_EQ(panel->FontColor, TTextColor::tcNormal);
  }
  EXPECT_EQ(form.SqlName(), data_.SqlName());
  EXPECT_FALSE(form.tsInfo->TabVisible);  // no vexil.txt in the current folder
}

TEST_F(MainForm, EveryFieldHasItsLabel) {
  EXPECT_EQ(platform::ui::UnnamedInputs(Show()), std::vector<std::string>{});
}

TEST_F(MainForm, InfoTabOnlyWithVexilFile) {
  // With vexil.txt in the current folder the Info tab shows the data paths.
  ASSERT_EQ(platform::winenv::WriteWholeFile(data_.Root() + "\\programs\\vexil.txt", ""), 0u);
  TForm2& form = Show();
  EXPECT_TRUE(form.tsInfo->TabVisible);
  EXPECT_EQ(form.edtInfoDSN->Text(), data_.SqlName());
  EXPECT_EQ(form.edtInfoAP->Text(), data_.ApPath());
  EXPECT_EQ(form.edtInfoPOL->Text(), data_.PolPath());
  EXPECT_EQ(form.edtInfoDiaryNDX->Text(), data_.SuspPath());
  EXPECT_EQ(form.edtInfoSQLPath->Text(), data_.Root() + "\\DATA");
}

TEST_F(MainForm, ValidateProfileByKindAndAgency) {
  // A code is looked up among the rows of the agency in the agency fields, padded to its
  // kind's width; the panel names it or says why not, red only when the code is required.
  TForm2& form = Show();
  struct Case {
    const char* agency;
    const char* code;
    bool required;
    tValidation kind;
    bool valid;
    const char* panel;
    TTextColor color;
  };
  const Case cases[] = {
      {"01", "", true, tValidation::vPrd, false, "Required", TTextColor::tcRed},
      {"01", "  ", false, tValidation::vPrd, false, "Required", TTextColor::tcNormal},
      {"01", "2", true, tValidation::vPrd, true, "Bob Baker", TTextColor::tcNormal},
      {"01", " 12 ", false, tValidation::vPrd, true, "Dora Dale", TTextColor::tcNormal},
      {"01", "9", true, tValidation::vPrd, false, "Invalid - Required", TTextColor::tcRed},
      {"01", "9", false, tValidation::vPrd, false, "Invalid - Not Required", TTextColor::tcNormal},
      {"02", "2", true, tValidation::vPrd, true, "Yan Young", TTextColor::tcNormal},   // the other agency's own
      {"02", "3", true, tValidation::vPrd, false, "Invalid - Required", TTextColor::tcRed},  // only in "01"
      {"01", "1", true, tValidation::vDpt, true, "Department 1", TTextColor::tcNormal},      // width 2
      {"01", "2", true, tValidation::vTrn, true, "Trans  2", TTextColor::tcNormal},
      {"01", "1", true, tValidation::vCls, true, "ClassTypes  1", TTextColor::tcNormal},
      {"01", "2", true, tValidation::vCmp, true, "Company  2", TTextColor::tcNormal},
      {"02", "1", true, tValidation::vTrn, false, "Invalid - Required", TTextColor::tcRed},
      {"01", "02", true, tValidation::vAgy, true, "Harbor Agency", TTextColor::tcNormal},
      {"01", "2", true, tValidation::vAgy, false, "Invalid - Required", TTextColor::tcRed},  // " 2" is no agency
      {"01", "7", true, tValidation::vAgy, false, "Invalid - Required", TTextColor::tcRed},
  };
  for (const Case& c : cases) {
    form.edtCltAgy->SetText(c.agency);
    EXPECT_EQ(form.ValidateProfile(c.code, form.pnlCltTo, c.required, c.kind), c.valid) << c.agency << "/" << c.code;
    EXPECT_EQ(form.pnlCltTo->Caption(), c.panel) << c.agency << "/" << c.code;
    EXPECT_EQ(form.pnlCltTo->FontColor, c.color) << c.agency << "/" << c.code;
  }
}

TEST_F(MainForm, LeavingFieldsChecksThemAndKeepsAgenciesInStep) {
  // Leaving an agency field copies it to the other two and checks all three; the policy
  // fields are checked as the chosen change's kind.
  TForm2& form = Show();
  Page(form.tsPolicy);
  Type("edtPolAgy", "02");
  for (auto* agency : {form.edtCltAgy, form.edtPolAgy, form.edtDiaAgy}) EXPECT_EQ(agency->Text(), "02");
  EXPECT_EQ(form.pnlDiaAgy->Caption(), "Harbor Agency");
  Type("edtPolAgy", "01");
  Choose("rgPolChange", "Department");
  Type("edtPolFrom", "2");
  EXPECT_EQ(form.pnlPolFrom->Caption(), "Department 2");
  Type("edtPolTo", "7");
  EXPECT_EQ(form.pnlPolTo->Caption(), "Invalid - Required");
  EXPECT_EQ(form.pnlPolTo->FontColor, TTextColor::tcRed);
  Page(form.tsClients);
  Type("edtCltAgy", "");
  EXPECT_EQ(form.pnlCltAgy->Caption(), "Required");
  EXPECT_EQ(form.pnlPolAgy->FontColor, TTextColor::tcRed);
}

TEST_F(MainForm, EnablingFollowsTheChoice) {
  // The producer field serves "CSR for a Specific Producer" only, New Value is not used by
  // "Client Prd to Pol Prd", and the diary date only by "Close if before date"; a disabled
  // panel's text is greyed and gets its colour back when enabled.
  TForm2& form = Show();
  EXPECT_FALSE(form.edtCltPrd->Enabled());
  EXPECT_EQ(form.pnlCltPrd->FontColor, TTextColor::tcInactive);
  form.edtCltPrd->SetText("9");
  Choose("rgCltChange", "CSR for a Specific Producer");
  EXPECT_TRUE(form.edtCltPrd->Enabled());
  EXPECT_TRUE(form.lblCltPrd->Enabled());
  EXPECT_EQ(form.pnlCltPrd->Caption(), "Invalid - Required");  // checked at once
  EXPECT_EQ(form.pnlCltPrd->FontColor, TTextColor::tcRed);
  Choose("rgCltChange", "CSR");
  EXPECT_EQ(form.pnlCltPrd->FontColor, TTextColor::tcInactive);

  Page(form.tsPolicy);
  Choose("rgPolChange", "Client Prd to Pol Prd");
  EXPECT_FALSE(form.edtPolTo->Enabled());
  EXPECT_FALSE(form.lblPolTo->Enabled());
  EXPECT_EQ(form.pnlPolTo->FontColor, TTextColor::tcInactive);
  Choose("rgPolChange", "Producer");
  EXPECT_TRUE(form.edtPolTo->Enabled());

  Page(form.tsDiary);
  EXPECT_FALSE(form.edtDiaDate->Enabled());
  Choose("rgDiaOption", "Close if before date");
  EXPECT_TRUE(form.edtDiaDate->Enabled());
  EXPECT_FALSE(form.edtDiaTo->Enabled());
  EXPECT_EQ(form.pnlDiaTo->FontColor, TTextColor::tcInactive);
}

TEST_F(MainForm, RunButtonsRefuseInvalidInput) {
  // Each Run button stops at its first failed check with its message: nothing is opened,
  // logged or changed.
  data_.AddClient("01", "17", "  1", "  2", "  3");
  const auto apBefore = data_.Records(data_.ApPath());
  struct Case {
    platform::ui::TTabSheet* TForm2::*tab;
    const char* agency;
    const char* choiceGroup;
    const char* choice;
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {&TForm2::tsClients, "", "rgCltChange", "CSR", "3", "1", "The Agency Code must be valid"},
      {&TForm2::tsClients, "01", "rgCltChange", "Client Producer", "1", "", "The New Code must be valid"},
      {&TForm2::tsClients, "01", "rgCltChange", "CSR", "3", "9", "The New Code must be valid"},
      {&TForm2::tsClients, "01", "rgCltChange", "CSR for a Specific Producer", "3", "1",
       "The Producer Code must be valid"},
      {&TForm2::tsPolicy, "", "rgPolChange", "Producer", "1", "2", "The Agency Code must be valid"},
      {&TForm2::tsPolicy, "01", "rgPolChange", "Department", "1", "3", "The New Code must be valid"},
      {&TForm2::tsPolicy, "01", "rgPolChange", "Company", "1", "", "The New Code must be valid"},
      {&TForm2::tsDiary, "9", "rgDiaOption", "Change assigned to", "1", "2", "The Agency Code must be valid"},
      {&TForm2::tsDiary, "01", "rgDiaOption", "Change assigned to", "1", "8", "The New Code must be valid"},
      {&TForm2::tsDiary, "01", "rgDiaOption", "Close if before date", "", "2", "The Assigned To code must be valid"},
  };
  for (const Case& c : cases) {
    TForm2& form = Show();
    Page(form.*(c.tab));
    const std::string prefix = c.tab == &TForm2::tsClients ? "edtClt" : c.tab == &TForm2::tsPolicy ? "edtPol" : "edtDia";
    const std::string run = c.tab == &TForm2::tsClients ? "btnCltRun" : c.tab == &TForm2::tsPolicy ? "btnPolRun" : "btnDiaRun";
    Choose(c.choiceGroup, c.choice);
    Type(prefix + "Agy", c.agency);
    Type(prefix + "From", c.from);
    if (platform::ui::FindControl(form, prefix + "To").Enabled()) Type(prefix + "To", c.to);
    script_.ExpectBox(c.message, mrOk);
    Click(run);
    EXPECT_EQ(script_.Problems(), "") << c.message;
  }
  EXPECT_FALSE(platform::winenv::FileExists(data_.LogPath()));
  EXPECT_EQ(data_.Records(data_.ApPath()), apBefore);
}

}  // namespace
}  // namespace reassign::testing
