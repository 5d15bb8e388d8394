// The window driver on a form built in code: a person types, clicks, presses Alt with a
// letter and double-clicks in real widgets (Qt's test functions) and the model sees the same
// events the other drivers raise; what the program changes shows at once; boxes and menus
// are Qt's; a progress window's Cancel works while the program is busy.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_view.h"
#include "platform/ui/forms.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/window/window_driver.h"
#include "testkit/window_person.h"

namespace platform::ui {
namespace {

// TfrmSample: a toolbar, a labelled edit and masked edit, a check box, pages with a grid, a
// status label, and OK/Cancel.
class TfrmSample : public TForm {
public:
  explicit TfrmSample(std::vector<std::string>& events) : TForm(nullptr) {
    SetName("frmSample");
    SetCaption("Sample Form");
    auto* bar = Make<TToolBar>(this, "tbMain");
    btnFirst = Make<TToolButton>(bar, "btnFirst");
    btnFirst->Hint = "First record";
    btnFirst->OnClick = [&events](TComponent*) { events.push_back("first"); };
    lblName = Make<TLabel>(this, "lblName");
    lblName->SetCaption("&Name");
    edtName = Make<TEdit>(this, "edtName");
    edtName->SetTabStop(true);
    edtName->SetMaxLength(10);
    lblName->FocusControl = edtName;
    edtName->OnChange = [&events, this](TComponent*) { events.push_back("change " + edtName->Text()); };
    edtName->OnExit = [&events](TComponent*) { events.push_back("exit name"); };
    lblZip = Make<TLabel>(this, "lblZip");
    lblZip->SetCaption("ZIP");
    edtZip = Make<TMaskEdit>(this, "edtZip");
    edtZip->SetTabStop(true);
    edtZip->SetEditMask("00000;1;_");
    edtZip->OnEnter = [&events](TComponent*) { events.push_back("enter zip"); };
    lblZip->FocusControl = edtZip;
    chkActive = Make<TCheckBox>(this, "chkActive");
    chkActive->SetCaption("Active");
    chkActive->SetTabStop(true);
    pages = Make<TPageControl>(this, "pgMain");
    auto* first = Make<TTabSheet>(this, "tabMain");
    first->SetPageControl(pages);
    first->SetCaption("Main");
    auto* second = Make<TTabSheet>(this, "tabRows");
    second->SetPageControl(pages);
    second->SetCaption("Rows");
    pages->SetActivePage(first);
    grid = Make<TStringGrid>(second, "grdRows");
    grid->SetColCount(2);
    grid->SetRowCount(3);
    grid->SetCell(0, 0, "Code");
    grid->SetCell(1, 0, "Name");
    grid->SetCell(0, 1, "1");
    grid->SetCell(1, 1, "First");
    grid->SetCell(0, 2, "2");
    grid->SetCell(1, 2, "Second");
    grid->OnDblClick = [&events, this](TComponent*) { events.push_back("open row " + grid->Cell(1, grid->Row())); };
    lblStatus = Make<TLabel>(this, "lblStatus");
    btnSave = Make<TButton>(this, "btnSave");
    btnSave->SetCaption("&Save");
    btnSave->SetTabStop(true);
    btnSave->OnClick = [&events, this](TComponent*) {
      events.push_back("save");
      lblStatus->SetCaption("Saved " + edtName->Text());
    };
    auto* ok = Make<TButton>(this, "btnOK");
    ok->SetCaption("OK");
    ok->ModalResult = mrOk;
    ok->SetTabStop(true);
  }

  template <typename T>
  static T* Make(TWinControl* parent, const char* name) {
    auto* c = new T(parent->ParentForm() ? static_cast<TComponent*>(parent->ParentForm()) : parent);
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }

  TToolButton* btnFirst;
  TLabel* lblName;
  TEdit* edtName;
  TLabel* lblZip;
  TMaskEdit* edtZip;
  TCheckBox* chkActive;
  TPageControl* pages;
  TStringGrid* grid;
  TLabel* lblStatus;
  TButton* btnSave;
};

class WindowDriverTest : public ::testing::Test {
protected:
  void SetUp() override {
    testkit::QtApplication();
    std::string error;
    driver_ = WindowDriver::Open(error);
    ASSERT_NE(driver_, nullptr) << error;
  }
  WindowDriver* driver_ = nullptr;
  std::vector<std::string> events_;
};

// A person types a name (the edit's maximum length holds), tabs on (the name's exit, the
// ZIP's enter), types letters and digits into the ZIP (the mask takes only the digits), ticks
// the box, clicks the picture button (its hint's first word is its caption), presses Alt+S
// (the Save button: the program's change of the status label shows at once), opens the Rows
// tab, double-clicks the second row and closes the form with OK.
TEST_F(WindowDriverTest, PersonWorksTheFormWithMouseAndKeyboard) {
  ScopedUiDriver use(*driver_);
  TfrmSample form(events_);
  testkit::WindowPerson person;
  person.InWindow("Sample Form", [&](QWidget& w) {
    auto* name = testkit::Child<QLineEdit>(w, "edtName");
    name->setFocus();
    QTest::keyClicks(name, "Harbor Trust Bank");
    EXPECT_EQ(name->text().toStdString(), "Harbor Tru");
    QTest::keyClick(name, Qt::Key_Tab);
    auto* zip = testkit::Child<QLineEdit>(w, "edtZip");
    QTest::keyClicks(zip, "6a0b601");
    EXPECT_EQ(zip->text().toStdString(), "60601");
    auto* active = testkit::Child<QCheckBox>(w, "chkActive");
    QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(8, active->height() / 2));  // on the box itself
    auto* first = testkit::Child<QToolButton>(w, "btnFirst");
    EXPECT_EQ(first->text().toStdString(), "First");
    EXPECT_EQ(first->toolTip().toStdString(), "First record");
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(active, Qt::Key_S, Qt::AltModifier);  // the focus stays on the box
    EXPECT_TRUE(testkit::LabelTexts(w).count("Saved Harbor Tru")) << "the program's change is not shown";
    auto* tabs = testkit::Child<QTabWidget>(w, "pgMain");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(form.pages->ActivePageIndex(), 1);
    auto* table = testkit::Child<QTableWidget>(w, "grdRows");
    const QPoint row2 = table->visualItemRect(table->item(1, 1)).center();
    testkit::DoubleClick(table->viewport(), row2);
    const std::set<std::string> labels = testkit::LabelTexts(w);
    EXPECT_TRUE(labels.count("Name") && labels.count("ZIP"));
    testkit::GrabWindow(w, testkit::ShotPath("window_driver_sample.png"));
    QTest::mouseClick(testkit::Child<QPushButton>(w, "btnOK"), Qt::LeftButton);
  });
  person.Start();
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(form.edtName->Text(), "Harbor Tru");
  EXPECT_EQ(form.edtZip->Text(), "60601");
  EXPECT_TRUE(form.chkActive->Checked());
  const std::vector<std::string> expected = {"change H", "change Ha", "change Har", "change Harb", "change Harbo",
                                             "change Harbor", "change Harbor ", "change Harbor T", "change Harbor Tr",
                                             "change Harbor Tru", "exit name", "enter zip", "first", "save",
                                             "open row Second"};
  EXPECT_EQ(events_, expected);
  EXPECT_EQ(driver_->WindowOf(form), nullptr);  // the window went with the form
}

// Editing as at any desktop, in the real widgets: End then Shift+Home selects and typing
// replaces the selection, as after Ctrl+A and after a double-click on a word; Ctrl+C copies to
// the desktop's clipboard, Ctrl+V pastes (cut at the edit's MaxLength, which says so at the
// window's foot), Ctrl+Z undoes. A refused character (a letter in the ZIP, a character the
// code page cannot hold) beeps and says why at the window's foot until the next key.
TEST_F(WindowDriverTest, PersonEditsAsOnADesktopAndSeesWhyAKeyIsRefused) {
  ScopedUiDriver use(*driver_);
  TfrmSample form(events_);
  testkit::WindowPerson person;
  person.InWindow("Sample Form", [&](QWidget& w) {
    auto* name = testkit::Child<QLineEdit>(w, "edtName");
    auto* refusal = testkit::Child<QLabel>(w, "refusal");
    auto text = [name] { return name->text().toStdString(); };
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "Springfiel");
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(name, "Decatur");
    EXPECT_EQ(text(), "Decatur");
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, "Peoria Hei");
    EXPECT_EQ(text(), "Peoria Hei");
    // A double-click on the second word selects it; typing replaces it.
    const QPoint onWord(name->fontMetrics().horizontalAdvance("Peoria He") + 4, name->height() / 2);
    testkit::DoubleClick(name, onWord);
    EXPECT_EQ(name->selectedText().toStdString(), "Hei");
    QTest::keyClicks(name, "Ash");
    EXPECT_EQ(text(), "Peoria Ash");
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Peoria Ash");
    QTest::keyClick(name, Qt::Key_Left);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);  // nothing more fits
    EXPECT_EQ(text(), "Peoria Ash");
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text().toStdString(), "The field takes at most 10 characters");
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(name, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(name, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FALSE(refusal->isVisible());
    EXPECT_EQ(name->selectedText().toStdString(), "Ash");
    QTest::keyClick(name, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(text(), "Peoria ");
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "Peoria Ash");
    QTest::keyClick(name, Qt::Key_Tab);
    auto* zip = testkit::Child<QLineEdit>(w, "edtZip");
    QTest::keyClicks(zip, "x");
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text().toStdString(), "\"x\" refused: the field takes a digit here");
    testkit::GrabWindow(w, testkit::ShotPath("window_driver_refusal.png"));
    QKeyEvent unheld(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xC5\x81"));
    QApplication::sendEvent(zip, &unheld);
    EXPECT_EQ(refusal->text().toStdString(),
              "\"\xC5\x81\" (U+0141) is not in the system's 8-bit code page (Windows-1252)");
    QTest::keyClicks(zip, "60601");
    EXPECT_FALSE(refusal->isVisible());
    QTest::mouseClick(testkit::Child<QPushButton>(w, "btnOK"), Qt::LeftButton);
  });
  person.Start();
  const int beeps = driver_->Beeps();
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(form.edtName->Text(), "Peoria Ash");
  EXPECT_EQ(form.edtZip->Text(), "60601");
  EXPECT_EQ(driver_->Beeps() - beeps, 3);
}

// In a memo the caret and the selection a person makes with the mouse are the model's: a
// click on the second line puts the typing there, Shift+End selects to that line's end and
// typing replaces it.
TEST_F(WindowDriverTest, AMemoTypesWhereThePersonClicked) {
  ScopedUiDriver use(*driver_);
  TForm form(nullptr);
  form.SetCaption("Notes");
  auto* memo = TfrmSample::Make<TMemo>(&form, "mmoNotes");
  memo->SetTabStop(true);
  memo->SetLines({"first line", "second line"});
  auto* ok = TfrmSample::Make<TButton>(&form, "btnOK");
  ok->SetCaption("OK");
  ok->ModalResult = mrOk;
  testkit::WindowPerson person;
  person.InWindow("Notes", [](QWidget& w) {
    auto* notes = testkit::Child<QPlainTextEdit>(w, "mmoNotes");
    QTextCursor at = notes->textCursor();
    at.setPosition(12);  // after "s" of "second"
    const QPoint second = notes->cursorRect(at).center();
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, second);
    QTest::keyClick(notes, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(notes, "ome more");
    QTest::mouseClick(testkit::Child<QPushButton>(w, "btnOK"), Qt::LeftButton);
  });
  person.Start();
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"first line", "some more"}));
}

// A box shows the model's buttons with its default; the button a person clicks is the answer.
// A popup menu is a Qt menu; the item clicked is the one chosen.
TEST_F(WindowDriverTest, BoxesAndMenusAreQtsOwn) {
  ScopedUiDriver use(*driver_);
  testkit::WindowPerson person;
  person.When(
      "the box", [] { return testkit::ShownBox("Save changes?") != nullptr; },
      [] {
        QMessageBox* box = testkit::ShownBox("Save changes?");
        EXPECT_EQ(box->windowTitle().toStdString(), "Confirm");
        EXPECT_EQ(box->buttons().size(), 3);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
      });
  QMenu* shown = nullptr;
  person.When(
      "the menu",
      [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) shown = m;
        }
        return shown != nullptr;
      },
      [&shown] {
        ASSERT_EQ(shown->actions().size(), 2);
        EXPECT_FALSE(shown->actions()[0]->isEnabled());
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(shown->actions()[1]).center());
      });
  person.Start();
  EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel, mrNo, mrNo), mrCancel);
  TForm owner(nullptr);
  TPopupMenu menu(&owner);
  std::string chosen;
  menu.Add("Today", 1, [&](TComponent*) { chosen = "Today"; })->Enabled = false;
  menu.Add("Tomorrow", 2, [&](TComponent*) { chosen = "Tomorrow"; });
  menu.Popup();
  EXPECT_EQ(chosen, "Tomorrow");
  EXPECT_EQ(person.Problems(), "");
}

// While the program works in a loop of its own, its turns process window events: the Cancel
// of a window shown without being modal stops the work.
TEST_F(WindowDriverTest, CancelOnAProgressWindowStopsTheWork) {
  ScopedUiDriver use(*driver_);
  TForm progress(nullptr);
  progress.SetCaption("Print Status");
  auto* cancel = TfrmSample::Make<TButton>(&progress, "Button1");
  cancel->SetCaption("Cancel");
  bool cancelled = false;
  cancel->OnClick = [&](TComponent*) { cancelled = true; };
  testkit::WindowPerson person;
  person.InWindow("Print Status", [](QWidget& w) {
    QTest::mouseClick(testkit::Child<QPushButton>(w, "Button1"), Qt::LeftButton);
  });
  person.Start();
  progress.Show();
  int steps = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!cancelled && std::chrono::steady_clock::now() < deadline) {
    ++steps;  // a step of the program's work
    ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(cancelled);
  EXPECT_NE(driver_->WindowOf(progress), nullptr);
  progress.Hide();
  ProcessMessages();
  EXPECT_EQ(driver_->WindowOf(progress), nullptr);
  EXPECT_EQ(person.Problems(), "");
}

// A window shown while another form's window is the active one outlives that window: shown
// just after the other form was hidden (its window still active for a moment), or before it
// was, the second window stays up once the first is gone.
TEST_F(WindowDriverTest, AWindowOutlivesTheWindowActiveWhenItShowed) {
  ScopedUiDriver use(*driver_);
  for (const bool firstHiddenBefore : {true, false}) {
    SCOPED_TRACE(firstHiddenBefore ? "first hidden before" : "first hidden after");
    TForm first(nullptr);
    first.SetCaption("First");
    first.Show();
    QPointer<QWidget> firstWindow = driver_->WindowOf(first);
    ASSERT_NE(firstWindow, nullptr);
    // As when the window system has made it the active window.
    QApplication::setActiveWindow(firstWindow);
    TForm second(nullptr);
    second.SetCaption("Second");
    if (firstHiddenBefore) first.Hide();
    second.Show();
    if (!firstHiddenBefore) first.Hide();
    ProcessMessages();
    // The form's window object goes first; the widget it leaves to go later goes then.
    for (int round = 0; round < 2; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstWindow.isNull());
    QWidget* secondWindow = driver_->WindowOf(second);
    ASSERT_NE(secondWindow, nullptr);
    EXPECT_TRUE(secondWindow->isVisible());
    second.Hide();
    ProcessMessages();
  }
}

using std::chrono::milliseconds;
using testkit::Child;

// A person's moment between real actions: the window system settles what the last one did.
constexpr milliseconds kMoment(150);

// TfrmClient: a name and an address, Find (a modal search that Escape closes), Check (a box)
// and Save, which keeps what the fields hold.
class TfrmClient : public TForm {
public:
  TfrmClient() : TForm(nullptr) {
    SetCaption("Client");
    edtName = TfrmSample::Make<TEdit>(this, "edtName");
    edtName->SetTabStop(true);
    edtName->SetText("Smith, John");
    edtAddress = TfrmSample::Make<TEdit>(this, "edtAddress");
    edtAddress->SetTabStop(true);
    auto* find = TfrmSample::Make<TButton>(this, "btnFind");
    find->SetCaption("F&ind");
    find->OnClick = [](TComponent*) {
      TForm search(nullptr);
      search.SetCaption("Client Search");
      auto* text = TfrmSample::Make<TEdit>(&search, "edtAnswer");
      text->SetTabStop(true);
      auto* cancel = TfrmSample::Make<TButton>(&search, "btnCancel");
      cancel->SetCaption("Cancel");
      cancel->Cancel = true;
      cancel->ModalResult = mrCancel;
      search.ShowModal();
    };
    auto* check = TfrmSample::Make<TButton>(this, "btnCheck");
    check->SetCaption("&Check");
    check->OnClick = [](TComponent*) { ShowMessage("Must enter a Bank Code"); };
    auto* save = TfrmSample::Make<TButton>(this, "btnSave");
    save->SetCaption("&Save");
    save->OnClick = [this](TComponent*) { saved.push_back(edtName->Text() + " | " + edtAddress->Text()); };
    auto* exit = TfrmSample::Make<TButton>(this, "btnExit");
    exit->SetCaption("E&xit");
    exit->ModalResult = mrCancel;
    SetActiveControl(edtName);
  }
  TEdit* edtName;
  TEdit* edtAddress;
  std::vector<std::string> saved;
};

// After a dialog or a box closes, the window it belonged to has the keyboard again, and the
// first click lands where it is made: a person closes Find with Escape (or the box with Enter),
// clicks once into the address, types "QQ" and presses Alt+S: the address holds "QQ", the name
// is as it was. Real key and mouse events, through the X server.
TEST_F(WindowDriverTest, TheFirstClickAfterADialogLandsWhereItIsMade) {
  ASSERT_TRUE(testkit::XInputReady());
  ScopedUiDriver use(*driver_);
  TfrmClient form;
  const struct Path {
    const char* what;
    const char* opens;  // the accelerator's letter
    std::function<bool()> up;
    const char* closes;  // the key that closes it
  } paths[] = {
      {"Find, then Escape", "i", [] { return testkit::ShownWindow("Client Search") != nullptr; }, "Escape"},
      {"a box, then Enter", "c", [] { return testkit::ShownBox("Must enter a Bank Code") != nullptr; }, "Return"},
  };
  testkit::WindowPerson person;
  for (const Path& path : paths) {
    person.InWindow("Client", [&path](QWidget&) { testkit::XKey(path.opens, testkit::kXAlt); });
    person.When(path.what, path.up, [] {});
    person.Pause(kMoment).When("its key", [] { return true; }, [&path] { testkit::XKey(path.closes); });
    person.When(
        "the dialog's end", [&path] { return !path.up(); }, [] {});
    person.Pause(kMoment).InWindow("Client", [](QWidget& w) {
      testkit::RealClick(Child<QLineEdit>(w, "edtAddress"));
    });
    person.Pause(kMoment).InWindow("Client", [](QWidget&) {
      testkit::XType("QQ");
      testkit::XKey("s", testkit::kXAlt);
    });
    person.When(
        "the save", [&form, n = &path - paths] { return static_cast<long>(form.saved.size()) > n; },
        [&form] {
          // The next round starts from the name again.
          form.edtAddress->SetText("");
          form.edtName->SetFocus();
        });
  }
  person.InWindow("Client", [](QWidget& w) { QTest::mouseClick(Child<QPushButton>(w, "btnExit"), Qt::LeftButton); });
  person.Start();
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(form.saved, (std::vector<std::string>{"Smith, John | QQ", "Smith, John | QQ"}));
}

// TfrmPrint: a date typed in Starting Date and Print, the default button, that uses the date.
class TfrmPrint : public TForm {
public:
  TfrmPrint() : TForm(nullptr) {
    SetCaption("Print Checks");
    auto* label = TfrmSample::Make<TLabel>(this, "lblDate");
    label->SetCaption("Starting Date");
    edtDate = TfrmSample::Make<TDateTimeEdit>(this, "edtStartDate");
    edtDate->SetTabStop(true);
    edtDate->Format = "MM/dd/yyyy";
    edtDate->SetDate(platform::base::EncodeDate(2026, 12, 16));
    label->FocusControl = edtDate;
    auto* print = TfrmSample::Make<TButton>(this, "btnPrint");
    print->SetCaption("&Print");
    print->SetTabStop(true);
    print->Default = true;
    print->OnClick = [this](TComponent*) { used.push_back(platform::base::FormatDateTime("mm/dd/yyyy", edtDate->Date())); };
    auto* cancel = TfrmSample::Make<TButton>(this, "btnCancel");
    cancel->SetCaption("Cancel");
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    SetActiveControl(edtDate);
  }
  TDateTimeEdit* edtDate;
  std::vector<std::string> used;
};

// A key that presses a button takes the date being typed first, as Tab does: typed, then
// Alt+P; typed, then Enter on the default button. A date that does not exist is refused where
// it is typed: Enter does nothing, the refusal line says why, the text stays until corrected.
TEST_F(WindowDriverTest, KeysTakeTheDateBeingTyped) {
  ASSERT_TRUE(testkit::XInputReady());
  ScopedUiDriver use(*driver_);
  TfrmPrint form;
  testkit::WindowPerson person;
  auto retype = [](const char* text) {
    return [text](QWidget& w) {
      auto* date = Child<QLineEdit>(w, "edtStartDate");
      testkit::RealClick(date);
      testkit::XKey("a", testkit::kXControl);
      testkit::XType(text);
    };
  };
  person.Pause(kMoment).InWindow("Print Checks", retype("11/01/2026"));
  person.Pause(kMoment).InWindow("Print Checks", [](QWidget&) { testkit::XKey("p", testkit::kXAlt); });
  person.When("the first print", [&form] { return form.used.size() == 1; }, [] {});
  person.Pause(kMoment).InWindow("Print Checks", retype("11/02/2026"));
  person.Pause(kMoment).InWindow("Print Checks", [](QWidget&) { testkit::XKey("Return"); });
  person.When("the second print", [&form] { return form.used.size() == 2; }, [] {});
  person.Pause(kMoment).InWindow("Print Checks", retype("02/30/2026"));
  person.Pause(kMoment).InWindow("Print Checks", [](QWidget&) { testkit::XKey("Return"); });
  person.Pause(kMoment).InWindow("Print Checks", [&form](QWidget& w) {
    EXPECT_EQ(form.used.size(), 2u);
    auto* refusal = Child<QLabel>(w, "refusal");
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text().toStdString(), "\"02/30/2026\" refused: the field takes a date (MM/dd/yyyy)");
    EXPECT_EQ(Child<QLineEdit>(w, "edtStartDate")->text().toStdString(), "02/30/2026");
    testkit::GrabWindow(w, testkit::ShotPath("window_driver_date_refused.png"));
    // Corrected where it stands: the day.
    testkit::XKey("Home");
    for (int i = 0; i < 5; ++i) testkit::XKey("Right");
    testkit::XKey("BackSpace");
    testkit::XKey("BackSpace");
    testkit::XType("27");
  });
  person.Pause(kMoment).InWindow("Print Checks", [](QWidget& w) {
    EXPECT_EQ(Child<QLineEdit>(w, "edtStartDate")->text().toStdString(), "02/27/2026");
    testkit::XKey("Return");
  });
  person.When("the third print", [&form] { return form.used.size() == 3; }, [] {});
  person.InWindow("Print Checks", [](QWidget& w) { QTest::mouseClick(Child<QPushButton>(w, "btnCancel"), Qt::LeftButton); });
  person.Start();
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(form.used, (std::vector<std::string>{"11/01/2026", "11/02/2026", "02/27/2026"}));
}

// A modal form that hides itself while it works (a wizard during its run) and shows itself
// again comes back on screen, in its modal loop, and again when shown modally once more.
TEST_F(WindowDriverTest, AFormHiddenAndShownAgainComesBack) {
  ScopedUiDriver use(*driver_);
  TForm wizard(nullptr);
  wizard.SetCaption("Setup");
  auto* page = TfrmSample::Make<TLabel>(&wizard, "lblPage");
  page->SetCaption("Ready to begin");
  auto* next = TfrmSample::Make<TButton>(&wizard, "btnNext");
  next->SetCaption("&Next");
  int shows = 0;
  wizard.OnShow = [&shows](TComponent*) { ++shows; };
  TForm progress(nullptr);
  progress.SetCaption("Installing");
  next->OnClick = [&](TComponent*) {
    if (next->ModalResult == mrOk) return;  // Finish
    wizard.Hide();
    progress.Show();
    for (int i = 0; i < 5; ++i) ProcessMessages();
    progress.Hide();
    page->SetCaption("Installation complete");
    next->SetCaption("&Finish");
    next->ModalResult = mrOk;
    wizard.Show();
  };
  testkit::WindowPerson person;
  person.InWindow("Setup", [](QWidget& w) { QTest::mouseClick(Child<QPushButton>(w, "btnNext"), Qt::LeftButton); });
  person.When(
      "the done page", [] {
        QWidget* w = testkit::ShownWindow("Setup");
        return w != nullptr && testkit::LabelTexts(*w).count("Installation complete") > 0;
      },
      [] { QTest::mouseClick(Child<QPushButton>(*testkit::ShownWindow("Setup"), "btnNext"), Qt::LeftButton); });
  person.When(
      "the second showing", [&shows] { return shows == 3 && testkit::ShownWindow("Setup") != nullptr; },
      [] {
        QWidget& w = *testkit::ShownWindow("Setup");
        EXPECT_EQ(Child<QPushButton>(w, "btnNext")->text().toStdString(), "&Finish");
        QTest::mouseClick(Child<QPushButton>(w, "btnNext"), Qt::LeftButton);
      });
  person.Start();
  EXPECT_EQ(wizard.ShowModal(), mrOk);
  EXPECT_EQ(wizard.ShowModal(), mrOk);  // shown modally again: on screen again
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(driver_->WindowOf(wizard), nullptr);
}

// A window nobody touches rests: over half a second the modal loop does not wake and nothing
// of the window is drawn again, with fields, labels, a list view, a memo, a grid and a check
// box showing (the caret does not blink here: its blinking is the desktop's, not ours).
TEST_F(WindowDriverTest, AnUntouchedWindowRests) {
  ScopedUiDriver use(*driver_);
  const int flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  TfrmSample form(events_);
  auto* notes = TfrmSample::Make<TMemo>(&form, "mmoNotes");
  notes->SetLines({"one", "two"});
  auto* list = TfrmSample::Make<TListView>(&form, "lvItems");
  list->AddColumn("Item", 80, TAlignment::taRightJustify);
  list->Items.Add().Caption = "first";
  auto* wrapped = TfrmSample::Make<TLabel>(&form, "lblWrapped");
  wrapped->SetCaption("A long label that wraps over the lines it needs");
  wrapped->WordWrap = true;
  // Counts what is drawn of the form's window, and the loop's waits.
  class Paints : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* w = qobject_cast<QWidget*>(watched);
      if (counting && event->type() == QEvent::Paint && w != nullptr && w->window() == window) {
        ++count;
        names.insert(w->objectName().toStdString() + "/" + w->metaObject()->className());
      }
      return false;
    }
    QWidget* window = nullptr;
    bool counting = false;
    int count = 0;
    std::set<std::string> names;
  } paints;
  QApplication::instance()->installEventFilter(&paints);
  int waits = 0;
  testkit::WindowPerson person;
  person.InWindow("Sample Form", [&](QWidget& w) { paints.window = &w; });
  person.Pause(milliseconds(300)).When("the rest begins", [] { return true; }, [&] {
    paints.counting = true;
    waits = driver_->Waits();
  });
  person.Pause(milliseconds(500)).InWindow("Sample Form", [&](QWidget& w) {
    paints.counting = false;
    EXPECT_EQ(driver_->Waits(), waits) << "the loop woke while nobody acted";
    std::string drawn;
    for (const std::string& n : paints.names) drawn += n + " ";
    EXPECT_EQ(paints.count, 0) << "drawn again: " << drawn;
    QTest::mouseClick(Child<QPushButton>(w, "btnOK"), Qt::LeftButton);
  });
  person.Start();
  EXPECT_EQ(form.ShowModal(), mrOk);
  QApplication::instance()->removeEventFilter(&paints);
  QApplication::setCursorFlashTime(flash);
  EXPECT_EQ(person.Problems(), "");
}

}  // namespace
}  // namespace platform::ui
