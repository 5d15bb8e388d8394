// The insured copy program in a real window (machine.ini UIMode = window): a person clicks Ok,
// then Cancel while the copy goes; the copy stops between rows, the window stays up to say
// what it did, and Cancel then closes it. What reached the destination is read back.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/engine.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "platform/ui/forms.h"
#include "testkit/temp_machine.h"
#include "testkit/window_person.h"
#include "platform/ui/message_loop.h"
#include "utilities/fennick/fennick_form.h"
#include "utilities/scarrow/scarrow_form.h"

namespace window_tests {
namespace {

using testkit::Child;

constexpr const char* kSource = "RizUzava";
constexpr const char* kDest = "RizUzava2";
constexpr int kRows = 5000;

// StatusShown: the status bar's text as the window shows it.
std::string StatusShown(QWidget& window) {
  auto* label = Child<QStatusBar>(window, "StatusBar1")->findChild<QLabel*>();
  return label != nullptr ? label->text().toStdString() : "";
}

int64_t RowCount(const std::string& database) {
  platform::pvdb::TPvQuery q("theQuery");
  q.SetDatabaseName(database);
  q.SetSQL("Select AutoID from Insured");
  q.Open();
  int64_t rows = 0;
  for (q.First(); !q.Eof(); q.Next()) ++rows;
  return rows;
}

class FennickWindowTest : public ::testing::Test {
protected:
  FennickWindowTest() {
    testkit::QtApplication();
    for (const auto& [name, folder] : {std::pair{kSource, "C:\\Db\\Src"}, std::pair{kDest, "C:\\Db\\Dest"}}) {
      machine_.WriteFile(std::string(folder) + "\\readme.txt", "");
      platform::pvdb::RegisterDatabaseName(name, folder);
    }
    platform::pvdb::TPvTable t("fill");
    t.SetDatabaseName(kSource);
    t.SetTableName("Insured");
    t.Open();
    platform::pvdb::ConnectDatabase(kSource)->RunInTransaction([&] {
      for (int i = 1; i <= kRows; ++i) {
        t.Append();
        t.FieldByName("AgyCode").SetAsString("01");
        t.FieldByName("Number").SetAsString(platform::base::PadLeft(std::to_string(i), 6));
        t.FieldByName("Name").SetAsString("Insured " + std::to_string(i));
        t.Post();
      }
    });
    machine_.SetSetting("Machine", "UIMode", "window");
  }
  ~FennickWindowTest() override { machine_.DeleteSetting("Machine", "UIMode"); }

  testkit::TempMachine machine_;
};

// A person clicks Ok, and Cancel once the status shows the copy past row 100: it stops after
// the row it was copying ("Stopped: n rows copied, m not tried"), the window stays up with that
// status, the rows copied are exactly those reported, and Cancel closes the window.
TEST_F(FennickWindowTest, CancelDuringTheCopyStopsItAndTheWindowSaysWhatItDid) {
  testkit::WindowPerson person;
  std::string stopped;
  // The click comes from an event of its own: the copy it starts runs there, and the person's
  // next steps come in the copy's turns.
  person.InWindow("Form1", [](QWidget& w) {
    QPushButton* ok = Child<QPushButton>(w, "Button1");
    QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
  });
  person.When(
      "the copy past row 100",
      [] {
        const std::string status = StatusShown(*testkit::ShownWindow("Form1"));
        return status.starts_with("Processing #") && std::stoi(status.substr(12)) > 100;
      },
      [] { QTest::mouseClick(Child<QPushButton>(*testkit::ShownWindow("Form1"), "Button2"), Qt::LeftButton); });
  person.When(
      "the copy's stop", [] { return StatusShown(*testkit::ShownWindow("Form1")).starts_with("Stopped: "); },
      [&stopped] { stopped = StatusShown(*testkit::ShownWindow("Form1")); });
  // A person's moment later (the copy has ended: a Cancel while it still runs stops it again),
  // the window still says so, and Cancel closes it.
  person.Pause(std::chrono::milliseconds(150)).InWindow("Form1", [&stopped](QWidget& w) {
    EXPECT_EQ(StatusShown(w), stopped);
    testkit::GrabWindow(w, testkit::ShotPath("fennick_stopped.png"));
    QTest::mouseClick(Child<QPushButton>(w, "Button2"), Qt::LeftButton);
  });
  person.Start();
  fennick::TForm1 form(nullptr);
  EXPECT_EQ(form.ShowModal(), platform::ui::mrCancel);
  EXPECT_EQ(person.Problems(), "");
  EXPECT_TRUE(form.Failed());
  const std::regex counts("Stopped: ([0-9,]+) rows copied, ([0-9,]+) not tried");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(stopped, m, counts)) << stopped;
  auto number = [](std::string text) {
    std::erase(text, ',');
    return std::stoll(text);
  };
  const int64_t copied = number(m[1]);
  EXPECT_GT(copied, 100);
  EXPECT_LT(copied, kRows);
  EXPECT_EQ(copied + number(m[2]), kRows);
  EXPECT_EQ(RowCount(kDest), copied) << "nothing is copied after the stop";
}

// InSight: the widget is shown whole inside its window's visible area: not cut by the window's
// edge, not scrolled away in the window's scroll area.
bool InSight(const QWidget& widget) {
  const QWidget& window = *widget.window();
  const QRect inWindow(widget.mapTo(&window, QPoint(0, 0)), widget.size());
  if (!widget.isVisible() || !window.rect().contains(inWindow)) return false;
  for (const QScrollArea* scroll : window.findChildren<QScrollArea*>()) {
    if (!scroll->isAncestorOf(&widget)) continue;
    const QWidget& viewport = *scroll->viewport();
    if (!viewport.rect().contains(QRect(widget.mapTo(&viewport, QPoint(0, 0)), widget.size()))) return false;
  }
  return true;
}

// A long "Stopped: ..." status on either utility's form, set while the form shows: it wraps
// inside the window, which does not widen to it (nothing to scroll sideways); the whole text shows,
// and Cancel, the only way out, stays in sight and closes the form.
TEST_F(FennickWindowTest, ALongStatusWrapsInsideTheWindowWithCancelInSight) {
  const std::string stopped =
      "Stopped: 1,200 records deleted; not done: the rest of Polices, Memos, Diary, Jcki, Descriptions, Clients, "
      "Contacts, Producers, Companies, Banks, Vendors, Departments, Transactions, Classes and the SQL Tables";
  struct TCase {
    const char* caption;
    std::function<std::unique_ptr<platform::ui::TForm>()> make;
    std::function<void(platform::ui::TForm&)> showStatus;
  };
  const TCase cases[] = {
      {"Form1", [] { return std::make_unique<fennick::TForm1>(nullptr); },
       [&](platform::ui::TForm& f) { static_cast<fennick::TForm1&>(f).StatusBar1->Panels = {stopped}; }},
      {"Delete Agency", [] { return std::make_unique<scarrow::TForm1>(nullptr); },
       [&](platform::ui::TForm& f) { static_cast<scarrow::TForm1&>(f).theStatus->Panels = {stopped}; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<platform::ui::TForm> form = c.make();
    testkit::WindowPerson person;
    person.Pause(std::chrono::milliseconds(150)).InWindow(c.caption, [&](QWidget& w) {
      auto* status = Child<QStatusBar>(w, w.windowTitle() == "Form1" ? "StatusBar1" : "theStatus");
      auto* label = status->findChild<QLabel*>();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text().toStdString(), stopped);
      // The layout settles on a loaded machine a little after the text arrives.
      (void)QTest::qWaitFor(
          [&] {
            return InSight(*label) && InSight(*Child<QPushButton>(w, "Button2")) &&
                   label->height() >= label->heightForWidth(label->width());
          },
          5000);
      EXPECT_LT(w.width(), label->fontMetrics().horizontalAdvance(label->text()))
          << "the status wraps: the window does not widen to its one line";
      EXPECT_TRUE(InSight(*label)) << "the status shows inside the window";
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the whole status shows";
      for (const QScrollArea* scroll : w.findChildren<QScrollArea*>()) {
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "nothing to scroll sideways";
      }
      auto* cancel = Child<QPushButton>(w, "Button2");
      EXPECT_TRUE(InSight(*cancel)) << "Cancel in sight";
      EXPECT_EQ(cancel->text().toStdString(), "&Cancel");
      testkit::GrabWindow(w, testkit::ShotPath(std::string(c.caption == std::string("Form1") ? "fennick" : "scarrow") +
                                               "_long_status.png"));
      QTest::mouseClick(cancel, Qt::LeftButton);
    });
    person.Start();
    // The status comes while the form shows, as a run's last status does.
    platform::ui::PostMessage(form.get(), [&] { c.showStatus(*form); });
    EXPECT_EQ(form->ShowModal(), platform::ui::mrCancel);
    EXPECT_EQ(person.Problems(), "");
  }
}

}  // namespace
}  // namespace window_tests
