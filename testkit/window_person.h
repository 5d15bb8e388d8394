// File: testkit/window_person.h
// Tests only (window tests, which link Qt): a person at the screen, working real widgets with
// Qt's test functions while the program runs its own event loops. The steps run in order; each
// waits until what it needs is on the screen (a window of a caption, a message box), then acts.
// A step that waits longer than the limit fails the test and ends the program, so a test never
// hangs on a window nobody closes.
//
//   testkit::WindowPerson person;
//   person.InWindow("Bank Maintenance", [](QWidget& w) {
//     QTest::mouseClick(testkit::Child<QAbstractButton>(w, "btnAdd"), Qt::LeftButton);
//   });
//   person.AnswerBox("Do you want to save changes?", QMessageBox::Yes);
//   person.Pause(std::chrono::milliseconds(150));   // then real input: RealClick, XType, XKey
//   person.Start();
//   ... the program shows its windows ...
//   EXPECT_EQ(person.Problems(), "");
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "testkit/xinput/x_input.h"

namespace testkit {

// QtApplication: the test program's Qt application (made once; the window driver uses it).
inline QApplication& QtApplication() {
  static int argc = 1;
  static char name[] = "corvane_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// ShownWindow: the visible top-level window of that caption (nullptr when none).
inline QWidget* ShownWindow(const QString& caption) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == caption) return w;
  }
  return nullptr;
}

// ShownBox: the message box up now whose text holds fragment (nullptr when none).
inline QMessageBox* ShownBox(const QString& fragment) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box && box->isVisible() && box->text().contains(fragment)) return box;
  }
  return nullptr;
}

// Child: the widget of that object name (the control's name) in a window; the test fails
// when there is none.
template <typename T>
T* Child(QWidget& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << "no widget " << name << " in \"" << window.windowTitle().toStdString() << "\"";
  return found;
}

// LabelTexts: the texts of the visible labels of a window, read back from the widgets.
inline std::set<std::string> LabelTexts(const QWidget& window) {
  std::set<std::string> texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.insert(label->text().toStdString());
  }
  return texts;
}

// GrabWindow: the window as drawn, saved as a PNG at path; the picture is not blank (it holds
// more than a few colours). Answers the picture.
inline QImage GrabWindow(QWidget& window, const std::string& path) {
  QCoreApplication::processEvents();
  const QImage image = window.grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 8u) << path << " looks blank";
  return image;
}

// Retype: a person clicks into an edit, clears it with Backspace and types text.
inline void Retype(QWidget* edit, const QString& text, int length) {
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_End);
  for (int i = 0; i < length; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// RealClick: a person's click with the mouse on a widget (at its centre, else at a point of
// it), through the X server: the window system decides where it lands, as for a person.
inline void RealClick(QWidget* widget, QPoint at = QPoint(-1, -1)) {
  if (widget == nullptr) return;
  if (at.x() < 0) at = widget->rect().center();
  const QPoint global = widget->mapToGlobal(at);
  XClick(global.x(), global.y());
}

// DoubleClick: a person's double click as the window system delivers it: a click, then the
// second press that makes it a double click.
inline void DoubleClick(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// ClickTab: a person clicks the tab of that caption.
inline void ClickTab(QTabWidget* tabs, const QString& caption) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabText(i).remove(QLatin1Char('&')) == caption) {
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
      return;
    }
  }
  ADD_FAILURE() << "no tab " << caption.toStdString();
}

// ShotPath: where a test's picture of a window goes (the build's window_shots folder).
inline std::string ShotPath(const std::string& name) {
#ifdef CORVANE_WINDOW_SHOTS
  return std::string(CORVANE_WINDOW_SHOTS) + "/" + name;
#else
  return name;
#endif
}

class WindowPerson {
public:
  using Clock = std::chrono::steady_clock;
  explicit WindowPerson(std::chrono::seconds limit = std::chrono::seconds(30)) : limit_(limit), shown_(*this) {
    QtApplication();
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.setInterval(20);
    // A window just shown is looked at as soon as the program lets events run, so a person
    // acts on a window that is up only briefly (the progress of a short run).
    QApplication::instance()->installEventFilter(&shown_);
  }
  ~WindowPerson() { QApplication::instance()->removeEventFilter(&shown_); }
  WindowPerson(const WindowPerson&) = delete;
  WindowPerson& operator=(const WindowPerson&) = delete;

  // When: waits until ready() answers true, then act().
  WindowPerson& When(std::string what, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
    return *this;
  }
  // InWindow: waits for the window of that caption, then acts in it.
  WindowPerson& InWindow(const std::string& caption, std::function<void(QWidget&)> act) {
    const QString title = QString::fromStdString(caption);
    return When(
        "window \"" + caption + "\"", [title] { return ShownWindow(title) != nullptr; },
        [title, act = std::move(act)] {
          QWidget* w = ShownWindow(title);
          if (w) act(*w);
        });
  }
  // Pause: a person's moment after the step before (the window system settles what that step's
  // events did), then the next step.
  WindowPerson& Pause(std::chrono::milliseconds pause) {
    return When(
        "a pause", [this, pause] { return Clock::now() - started_ >= pause; }, [] {});
  }
  // AnswerBox: waits for the message box whose text holds fragment, then clicks the button.
  WindowPerson& AnswerBox(const std::string& fragment, QMessageBox::StandardButton button) {
    const QString text = QString::fromStdString(fragment);
    return When(
        "box \"" + fragment + "\"", [text] { return ShownBox(text) != nullptr; },
        [this, text, button] {
          QMessageBox* box = ShownBox(text);
          boxes_.push_back(box->text().toStdString());
          QAbstractButton* b = box->button(button);
          EXPECT_NE(b, nullptr) << "the box has no such button: " << box->text().toStdString();
          if (b) QTest::mouseClick(b, Qt::LeftButton);
        });
  }
  void Start() {
    started_ = Clock::now();
    timer_.start();
  }
  bool Done() const { return steps_.empty(); }
  // Problems: the steps never reached ("" when every step ran).
  std::string Problems() const {
    std::string s;
    for (const Step& step : steps_) s += "never came: " + step.what + "\n";
    return s;
  }
  const std::vector<std::string>& Boxes() const { return boxes_; }

private:
  class ShownWatch : public QObject {
  public:
    explicit ShownWatch(WindowPerson& person) : person_(person) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* w = qobject_cast<QWidget*>(watched);
      if (event->type() == QEvent::Show && w != nullptr && w->isWindow() && person_.timer_.isActive()) {
        QTimer::singleShot(0, this, [this] { person_.Tick(); });
      }
      return false;
    }

  private:
    WindowPerson& person_;
  };
  struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  void Tick() {
    if (steps_.empty()) {
      timer_.stop();
      return;
    }
    if (!steps_.front().ready()) {
      if (Clock::now() - started_ > limit_) {
        // Nobody would close what is up: the test ends here rather than hang.
        std::fprintf(stderr, "window person: waited too long for %s; shown:\n", steps_.front().what.c_str());
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (!w->isVisible()) continue;
          auto* box = qobject_cast<QMessageBox*>(w);
          std::fprintf(stderr, "  \"%s\" %s\n", w->windowTitle().toStdString().c_str(),
                       box ? box->text().toStdString().c_str() : "");
        }
        std::fflush(stderr);
        std::abort();
      }
      return;
    }
    // The step leaves the list before it acts: a box its action brings up is the next step's.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    started_ = Clock::now();
    step.act();
  }

  std::chrono::seconds limit_;
  QTimer timer_;
  ShownWatch shown_;
  std::deque<Step> steps_;
  std::vector<std::string> boxes_;
  Clock::time_point started_;
};

}  // namespace testkit
