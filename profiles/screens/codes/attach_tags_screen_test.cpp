#include "profiles/screens/codes/attach_tags_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/pvdb/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/shell_open.h"
#include "profiles/core/data_lookups.h"
#include "profiles/screens/frame/screen_test_fixture.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kScreen = "Tag Profile";

struct Tag {
  std::string agency, number, description;
  bool operator==(const Tag&) const = default;
};
const std::vector<Tag> kSample01 = {{"01", "ABCDEFGH", "Signed application"}, {"01", "HGFEDCBA", "Loss runs"}};
const std::vector<Tag> kSample02 = {{"02", "QWERTYUI", "Survey"}};

// State: what a person sees of the buttons and fields: Delete enabled (D), the Save/Replace
// button visible with its caption, the Replace With field (R) and the Update button (U).
std::string State(const TForm& f) {
  auto& update = ui::FindControl(f, "btnUpdate");
  std::string s = ui::FindControl(f, "btnDelete").Enabled() ? "D" : "-";
  s += update.Visible() ? "[" + update.Caption() + "]" : "[]";
  s += ui::FindControl(f, "edtReplace").Visible() && ui::FindControl(f, "lbReplace").Visible() ? "R" : "-";
  s += ui::FindControl(f, "btnReplace").Visible() ? "U" : "-";
  return s;
}

// A source of tag numbers that answers a list of numbers in turn.
class ListedNumbers : public TAttachTagNumberSource {
public:
  explicit ListedNumbers(std::vector<std::string> numbers) : numbers_(std::move(numbers)) {}
  std::string Next(std::string_view) override { return numbers_.at(next_++); }
  size_t drawn() const { return next_; }

private:
  std::vector<std::string> numbers_;
  size_t next_ = 0;
};

class AttachTagsScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The sample's tags: agency 01 ABCDEFGH "Signed application" and HGFEDCBA "Loss runs";
    // agency 02 QWERTYUI "Survey".
    host::SetRights("01", "310", *host::ParseRights("DEAV"));
  }
  static std::vector<Tag> Tags() {
    platform::pvdb::TPvTable t("check");
    t.SetDatabaseName(RiskDb());
    t.SetTableName("AttachTags");
    t.Open();
    std::vector<Tag> tags;
    for (t.First(); !t.Eof(); t.Next()) {
      tags.push_back({platform::base::Trim(t.FieldByName("AgyCode").AsString()), t.FieldByName("Number").AsString(),
                      t.FieldByName("TagDesc").AsString()});
    }
    std::sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.number < b.number; });
    return tags;
  }
  static std::vector<Tag> TagsOf(const std::string& agency) {
    std::vector<Tag> out;
    for (const Tag& t : Tags()) {
      if (t.agency == agency) out.push_back(t);
    }
    return out;
  }
  static void InsertTag(const std::string& agency, const std::string& number, const std::string& description) {
    platform::pvdb::TPvTable t("other workstation");
    t.SetDatabaseName(RiskDb());
    t.SetTableName("AttachTags");
    t.Open();
    t.Append();
    t.FieldByName("AgyCode").SetAsString(agency);
    t.FieldByName("TagType").SetAsString(" ");
    t.FieldByName("Number").SetAsString(number);
    t.FieldByName("TagDesc").SetAsString(description);
    t.Post();
    t.Close();
  }
  // UseNumbers: the library draws tag numbers from numbers for the scope.
  static testkit::ScopedLibrarySlot<TAttachTagNumberSource> UseNumbers(TAttachTagNumberSource& numbers) {
    return {testing::Tellary(), "TellaryTestSetAttachTagNumberSource", numbers};
  }
  // ExpectAddingClaimPhotos: a person types the new description "Claim photos", saves it and
  // leaves.
  void ExpectAddingClaimPhotos() {
    script_.ExpectForm(kScreen, [](TForm& f) {
      ui::UserType(f, "cbDesc", "Claim photos");
      ui::UserKey(f, ui::VK_RETURN);
      ui::UserClick(f, "btnUpdate");
      ui::UserClick(f, "RzToolButton4");
    });
  }
  int32_t ShowTags() {
    auto fn = testing::TellaryEntry<int32_t (*)(char*)>("ShowAttachTags");
    EXPECT_NE(fn, nullptr);
    char text[8] = "";
    return fn == nullptr ? -1 : fn(text);
  }
};

bool IsTagNumber(const std::string& n) {
  return n.size() == 8 && std::all_of(n.begin(), n.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The three visible states and their switches: idle; an existing description chosen
// ("Replace", then "Update" with the Replace With field); a new text typed ("Save").
TEST_F(AttachTagsScreenTest, VisibleStatesFollowWhatIsChosenOrTyped) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(State(f), "-[]--");
    EXPECT_FALSE(ui::FindControl(f, "btnSave").Visible());
    ui::UserSelect(f, "cbDesc", "Signed application");
    EXPECT_EQ(State(f), "D[Replace]--");
    ui::UserClick(f, "btnUpdate");
    EXPECT_EQ(State(f), "D[]RU");
    ui::UserType(f, "cbDesc", "Brand new text");
    ui::UserKey(f, ui::VK_RETURN);
    EXPECT_EQ(State(f), "-[Save]-U") << "a new text hides the Replace With field, not the Update button";
    EXPECT_TRUE(ui::FindControl(f, "btnSave").Enabled());
    EXPECT_FALSE(ui::FindControl(f, "btnSave").Visible()) << "the toolbar Save is never shown";
    ui::UserClick(f, "RzToolButton4");
  });
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  EXPECT_EQ(TagsOf("01"), kSample01) << "nothing is written without Save";
}

// The screen does not look for duplicate texts: a description another workstation added after
// the list was loaded is added again under a different eight-letter number. Renaming keeps the
// number; each completed action returns to idle.
TEST_F(AttachTagsScreenTest, SameDescriptionTwiceThenRename) {
  script_.ExpectForm(kScreen, [this](TForm& f) {
    ui::UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "cbDesc")));  // the list loads
    InsertTag("01", "MMMMMMMM", "Loss run");                                         // another workstation
    ui::UserType(f, "cbDesc", "Loss run");
    ui::UserKey(f, ui::VK_RETURN);
    EXPECT_EQ(State(f), "-[Save]--");
    ui::UserClick(f, "btnUpdate");
    EXPECT_EQ(State(f), "-[]--");
    ui::UserSelect(f, "cbDesc", "Signed application");
    ui::UserClick(f, "btnUpdate");
    ui::UserType(f, "edtReplace", "Signed application (2024)");
    ui::UserClick(f, "btnReplace");
    EXPECT_EQ(State(f), "-[]--");
    ui::UserClick(f, "RzToolButton4");
  });
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  const auto tags = TagsOf("01");
  ASSERT_EQ(tags.size(), 4u);
  std::vector<std::string> numbers;
  for (const Tag& t : tags) {
    if (t.description == "Loss run") numbers.push_back(t.number);
  }
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_NE(numbers[0], numbers[1]);
  EXPECT_TRUE(IsTagNumber(numbers[0]) && IsTagNumber(numbers[1])) << numbers[0] << " " << numbers[1];
  EXPECT_TRUE(std::count(tags.begin(), tags.end(), Tag{"01", "ABCDEFGH", "Signed application (2024)"}));
  EXPECT_EQ(TagsOf("02"), kSample02);
}

// Delete needs two Yes answers; No (Enter's answer) on either leaves the tag.
TEST_F(AttachTagsScreenTest, DeleteNeedsTwoYes) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserSelect(f, "cbDesc", "Signed application");
    ui::UserClick(f, "btnDelete");
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(State(f), "D[Replace]--") << "a refused delete changes nothing";
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(State(f), "-[]--");
    ui::UserClick(f, "RzToolButton4");
  });
  script_.ExpectBox("Are you sure you want to delete this tag?", ui::mrNo);
  script_.ExpectBox("Are you sure you want to delete this tag?", ui::mrYes);
  script_.ExpectBox("Are you sure you REALLY sure?", ui::mrNo);
  script_.ExpectBox("Are you sure you want to delete this tag?", ui::mrYes);
  script_.ExpectBox("Are you sure you REALLY sure?", ui::mrYes);
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  EXPECT_EQ(TagsOf("01"), (std::vector<Tag>{{"01", "HGFEDCBA", "Loss runs"}}));
  EXPECT_EQ(TagsOf("02"), kSample02);
}

// An empty or blank description is refused on add and on replace; nothing is written and the
// screen keeps its state.
TEST_F(AttachTagsScreenTest, EmptyDescriptionsAreRefused) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserType(f, "cbDesc", "   ");
    ui::UserKey(f, ui::VK_RETURN);
    auto& update = ui::FindControl(f, "btnUpdate");
    if (update.Visible()) ui::UserClick(f, "btnUpdate");
    ui::UserSelect(f, "cbDesc", "Signed application");
    ui::UserClick(f, "btnUpdate");
    ui::UserClick(f, "btnReplace");
    EXPECT_EQ(State(f), "D[]RU");
    ui::UserClick(f, "RzToolButton4");
  });
  script_.ExpectBox("Must enter a Tag Description before saving", ui::mrOk);
  script_.ExpectBox("Must enter a Tag Description before saving", ui::mrOk);
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  EXPECT_EQ(TagsOf("01"), kSample01);
}

// With the context agency 02 and the current agency 01, a tag is added under 01, listed, and
// found again by Replace and Delete.
TEST_F(AttachTagsScreenTest, OneAgencyForAddListAndLookUp) {
  host::SetContext(host::kChainAgy, "02");
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserType(f, "cbDesc", "Driver list");
    ui::UserKey(f, ui::VK_RETURN);
    ui::UserClick(f, "btnUpdate");
    ui::UserSelect(f, "cbDesc", "Driver list");
    ui::UserClick(f, "btnUpdate");
    ui::UserType(f, "edtReplace", "Driver roster");
    ui::UserClick(f, "btnReplace");
    auto& combo = dynamic_cast<ui::TComboBox&>(ui::FindControl(f, "cbDesc"));
    ui::UserFocus(combo);
    EXPECT_EQ(combo.IndexOf("Survey"), -1) << "agency 02's tags are not listed";
    ui::UserSelect(f, "cbDesc", "Driver roster");
    ui::UserClick(f, "btnDelete");
    ui::UserClick(f, "RzToolButton4");
  });
  script_.ExpectBox("Are you sure you want to delete this tag?", ui::mrYes);
  script_.ExpectBox("Are you sure you REALLY sure?", ui::mrYes);
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  EXPECT_EQ(TagsOf("01"), kSample01);
  EXPECT_EQ(TagsOf("02"), kSample02);
}

// A number taken between drawing and posting (another workstation) draws a new one: one new
// row under the next number, the other row as it was.
TEST_F(AttachTagsScreenTest, ATakenNumberDrawsAgainAndOverwritesNothing) {
  ListedNumbers numbers({"ABCDEFGH", "QQQQQQQQ"});
  auto use = UseNumbers(numbers);
  ASSERT_TRUE(use.Installed());
  ExpectAddingClaimPhotos();
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  EXPECT_EQ(numbers.drawn(), 2u);
  EXPECT_EQ(TagsOf("01"), (std::vector<Tag>{{"01", "ABCDEFGH", "Signed application"},
                                             {"01", "HGFEDCBA", "Loss runs"},
                                             {"01", "QQQQQQQQ", "Claim photos"}}));
}

// Numbers drawn that are all on file end the add after the bound, shown and logged; nothing
// is stored.
TEST_F(AttachTagsScreenTest, TakenNumbersEndTheAddAtTheBound) {
  ListedNumbers numbers(std::vector<std::string>(2 * kTagsAddAttempts, "ABCDEFGH"));
  auto use = UseNumbers(numbers);
  ASSERT_TRUE(use.Installed());
  ExpectAddingClaimPhotos();
  script_.ExpectBox(kTagsNoFreeNumber, ui::mrOk);
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  EXPECT_EQ(numbers.drawn(), static_cast<size_t>(kTagsAddAttempts));
  EXPECT_EQ(TagsOf("01"), (std::vector<Tag>{{"01", "ABCDEFGH", "Signed application"}, {"01", "HGFEDCBA", "Loss runs"}}));
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(std::string(kTagsNoFreeNumber)), std::string::npos) << errors[0];
}

// Without the delete right of item 310 the export refuses before anything opens; Wiki opens
// the screen's own article.
TEST_F(AttachTagsScreenTest, RightsAndHelp) {
  host::SetRights("01", "310", *host::ParseRights("-EAV"));
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  host::SetRights("01", "310", *host::ParseRights("D---"));
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserClick(f, "RzToolButton8");
    ui::UserClick(f, "RzToolButton4");
  });
  EXPECT_EQ(ShowTags(), ui::mrCancel);
  const auto shell = platform::winenv::RecordedShellRequests();
  ASSERT_FALSE(shell.empty());
  EXPECT_NE(shell.back().target.find("/wiki/KB53059779"), std::string::npos) << shell.back().target;
}

}  // namespace
}  // namespace profiles
