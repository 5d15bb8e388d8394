#include "platform/ui/window/window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window/form_window.h"

namespace platform::ui {

namespace {

// The longest a modal step waits in one go for a program's timer due later (Qt's timers take
// an int of milliseconds).
constexpr uint64_t kLongestWaitMilliseconds = 24ull * 60 * 60 * 1000;

// BringBack: the window a closed dialog or box belonged to becomes the active one again, so
// the keys and the first click after it land there (without a window manager nobody else
// gives the keyboard back).
void BringBack(QWidget* window) {
  if (window == nullptr) return;
  window = window->window();
  if (!window->isVisible()) return;
  window->raise();
  window->activateWindow();
}

QMessageBox::StandardButton QtButton(int answer) {
  switch (answer) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrAbort: return QMessageBox::Abort;
    case mrRetry: return QMessageBox::Retry;
    case mrIgnore: return QMessageBox::Ignore;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

QMessageBox::Icon QtIcon(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

// Connects: whether something listens at a local socket path (abstract when the path starts
// with '@').
bool Connects(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  if (path[0] == '@') address.sun_path[0] = '\0';
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return answers;
}

// XServerAnswers: whether an X server listens at a display ("[host]:number[.screen]"): its
// local socket, or for a named host its TCP port 6000 + number.
bool XServerAnswers(const std::string& display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = display.substr(0, colon);
  if (const size_t slash = host.find('/'); slash != std::string::npos) host = host.substr(slash + 1);
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5) return false;
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + number;
    return Connects("@" + path) || Connects(path);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(6000 + std::stoi(number)).c_str(), &hints, &found) != 0) return false;
  bool answers = false;
  for (addrinfo* a = found; a != nullptr && !answers; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    answers = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    close(fd);
  }
  freeaddrinfo(found);
  return answers;
}

// WaylandAnswers: whether a Wayland compositor listens at that display (a socket name under
// XDG_RUNTIME_DIR, or a path).
bool WaylandAnswers(const std::string& display) {
  if (!display.empty() && display[0] == '/') return Connects(display);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  return Connects(std::string(runtime) + "/" + display);
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// DisplayProblem: why no window can be drawn ("" when a display answers): none is set, or the
// one set cannot be opened. A platform Qt is told to use by name (QT_QPA_PLATFORM) other than
// X or Wayland is taken as it is.
std::string DisplayProblem() {
  const std::string platform = Setting("QT_QPA_PLATFORM");
  const std::string x = Setting("DISPLAY");
  const std::string wayland = Setting("WAYLAND_DISPLAY");
  const bool wantsX = platform.empty() || platform.starts_with("xcb");
  const bool wantsWayland = platform.empty() || platform.starts_with("wayland");
  if (!wantsX && !wantsWayland) return "";
  if ((!wantsX || x.empty()) && (!wantsWayland || wayland.empty())) {
    return "UIMode = window needs a display, and none is set (DISPLAY)";
  }
  if (wantsX && !x.empty() && XServerAnswers(x)) return "";
  if (wantsWayland && !wayland.empty() && WaylandAnswers(wayland)) return "";
  if (wantsX && !x.empty()) return "the display \"" + x + "\" (DISPLAY) cannot be opened";
  return "the display \"" + wayland + "\" (WAYLAND_DISPLAY) cannot be opened";
}

// FailedStart: while Qt starts, its complaints are held back; should it still fail (a platform
// that cannot be used), the program ends with one line and 1, as it does for no display.
void FailedStart(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) return;
  std::string line = message.section(QLatin1Char('\n'), 0, 0).toStdString();
  std::fprintf(stderr, "corvane: machine.ini [Machine] UIMode = window: the display cannot be opened (%s)\n",
               line.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

// FormGone: told when a form the driver shows is freed, so its window goes with it.
class WindowDriver::FormGone : public TComponent {
public:
  explicit FormGone(WindowDriver& driver) : TComponent(nullptr), driver_(driver) {}

protected:
  void Notification(TComponent* component, TOperation operation) override {
    // The form is being destroyed (only its TComponent part is left): its address is its key.
    if (operation == TOperation::opRemove) driver_.Drop(reinterpret_cast<const TForm*>(component));
  }

private:
  WindowDriver& driver_;
};

WindowDriver* WindowDriver::Open(std::string& error) {
  static WindowDriver* driver = nullptr;
  if (driver != nullptr) return driver;
  if (QCoreApplication::instance() == nullptr) {
    error = DisplayProblem();
    if (!error.empty()) return nullptr;
    // Made once and kept for the life of the process, as a program's application object is.
    static int argc = 1;
    static char name[] = "corvane";
    static char* argv[] = {name, nullptr};
    const QtMessageHandler saved = qInstallMessageHandler(FailedStart);
    new QApplication(argc, argv);
    qInstallMessageHandler(saved);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    error = "the program's Qt application draws no windows";
    return nullptr;
  }
  driver = new WindowDriver();
  return driver;
}

WindowDriver::WindowDriver() : gone_(std::make_unique<FormGone>(*this)) {}

WindowDriver::~WindowDriver() { windows_.clear(); }

QWidget* WindowDriver::WindowOf(const TForm& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second->Window();
}

QWidget* WindowDriver::TopWindow() const {
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
    // A modal form hidden for a while (setup's wizard during its run) owns nothing meanwhile.
    if (QWidget* w = WindowOf(**it); w != nullptr && w->isVisible()) return w;
  }
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr || !active->isVisible()) return nullptr;
  for (const auto& [form, window] : windows_) {
    if (window->Window() == active && form->Visible()) return active;
  }
  return nullptr;
}

FormWindow& WindowDriver::Ensure(TForm& form) {
  auto it = windows_.find(&form);
  if (it != windows_.end()) return *it->second;
  // A window shown while a modal one is up belongs to it, so it is not blocked by it (the
  // progress window of a run started from a dialog takes its Cancel).
  auto window = std::make_unique<FormWindow>(form, TopWindow(), [this](const std::function<void()>& action) { Act(action); });
  form.FreeNotification(gone_.get());
  return *(windows_[&form] = std::move(window));
}

void WindowDriver::Drop(const TForm* form) {
  const bool wasModal = std::find(modal_.begin(), modal_.end(), form) != modal_.end();
  std::erase(modal_, form);
  auto it = windows_.find(form);
  if (it == windows_.end()) return;
  // The window may be delivering the action that closed it: it goes once that has returned.
  FormWindow* window = it->second.release();
  windows_.erase(it);
  window->Forget();
  if (QWidget* going = window->Window()) {
    // Windows that belonged to it stay up: they now belong to the window it belonged to.
    for (const auto& [other, kept] : windows_) {
      QWidget* w = kept->Window();
      if (w == nullptr || w->parentWidget() != going) continue;
      const bool shown = w->isVisible();
      w->setParent(going->parentWidget(), w->windowFlags());
      if (shown) w->show();
    }
    const bool active = wasModal || going->isActiveWindow();
    QWidget* owner = going->parentWidget();
    going->hide();
    // The keyboard goes back to the window the closed one belonged to (else the innermost
    // modal window left, or the one window still showing a form).
    if (active) BringBack(owner != nullptr && owner->isVisible() ? owner : TopWindow());
  }
  window->deleteLater();
}

void WindowDriver::SyncAll() {
  std::vector<const TForm*> hidden;
  for (auto& [form, window] : windows_) {
    QWidget* w = window->Window();
    if (form->Visible()) {
      window->Sync(acting_ == 0);
      // A form shown again (a modal one that hid itself for a while) comes back on screen.
      if (w != nullptr && !w->isVisible()) window->Present();
    } else if (std::find(modal_.begin(), modal_.end(), form) != modal_.end()) {
      // A modal form hidden inside its own loop keeps its window, hidden, until it shows again.
      if (w != nullptr && w->isVisible()) w->hide();
    } else {
      hidden.push_back(form);
    }
  }
  for (const TForm* form : hidden) Drop(form);
}

void WindowDriver::Act(const std::function<void()>& action) {
  ++acting_;
  try {
    action();
  } catch (const std::exception& e) {
    // An error a person's action raised is shown as the program shows an error it did not catch.
    MessageBoxRequest request;
    request.caption = TypeCaption(mtError);
    request.text = e.what();
    request.type = mtError;
    AnswerMessageBox(request);
  }
  --acting_;
  SyncAll();
  if (!loops_.empty()) loops_.back()->quit();
}

void WindowDriver::ModalShown(TForm& form) {
  FormWindow& window = Ensure(form);
  modal_.push_back(&form);
  window.Window()->setWindowModality(Qt::ApplicationModal);
  window.Present();
  SyncAll();
}

void WindowDriver::ModalStep(TForm& form) {
  Ensure(form);
  SyncAll();
  if (form.ModalResult() != mrNone) return;
  // The step waits for a person's action (Act ends it) or for the program's next message
  // or timer: a window nobody touches costs nothing.
  const uint64_t wait = MillisecondsToNextMessage();
  if (wait == 0) return;
  platform::base::Clock& clock = platform::base::GetClock();
  const uint64_t due = wait == UINT64_MAX ? UINT64_MAX : clock.TickCount() + wait;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  bool timedOut = false;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&loop, &timedOut] {
    timedOut = true;
    loop.quit();
  });
  if (wait != UINT64_MAX) timer.start(static_cast<int>(std::min(wait, kLongestWaitMilliseconds)));
  loops_.push_back(&loop);
  ++waits_;
  loop.exec();
  loops_.pop_back();
  // The timer's time has come in real time; a clock of its own (a simulated one) is brought
  // there too, so the program's timers run at the pace a person sees.
  if (timedOut && wait <= kLongestWaitMilliseconds) {
    const uint64_t now = clock.TickCount();
    if (now < due) clock.Sleep(static_cast<uint32_t>(due - now));
  }
}

void WindowDriver::ModalEnded(TForm& form) { Drop(&form); }

void WindowDriver::FormShown(TForm& form) {
  Ensure(form).Present();
  SyncAll();
  QCoreApplication::processEvents();
}

void WindowDriver::Turn(const std::vector<TForm*>& showing) {
  // A form whose showing is still running (its OnShow processing messages) gets its window
  // once it is shown (ModalShown, FormShown): nobody acts on a form half loaded.
  (void)showing;
  SyncAll();
  // What a person did meanwhile (a click on Cancel) happens now.
  QCoreApplication::processEvents();
}

void WindowDriver::Beep() {
  UiDriver::Beep();
  QApplication::beep();
}

FormWindow* WindowDriver::TypedIn() const {
  QWidget* focus = QApplication::focusWidget();
  QWidget* top = focus != nullptr ? focus->window() : TopWindow();
  for (const auto& [form, window] : windows_) {
    if (window->Window() != nullptr && window->Window() == top) return window.get();
  }
  return nullptr;
}

void WindowDriver::Refused(std::string_view message) {
  UiDriver::Refused(message);
  if (FormWindow* window = TypedIn()) window->ShowRefusal(QtText(message));
}

bool WindowDriver::ClipboardText(std::string& text) {
  const std::string utf8 = QGuiApplication::clipboard()->text().toStdString();
  std::string unheld;
  if (platform::base::Utf8ToAnsiExact(utf8, text, &unheld)) return true;
  // Nothing of it goes in: a paste never stores a character as something else.
  Beep();
  if (FormWindow* window = TypedIn()) window->ShowRefusal(QString::fromStdString(platform::base::UnheldCharacterText(unheld)));
  return false;
}

void WindowDriver::SetClipboardText(std::string_view text) { QGuiApplication::clipboard()->setText(QtText(text)); }

int WindowDriver::AnswerMessageBox(const MessageBoxRequest& request) {
  SyncAll();
  QMessageBox box(QtIcon(request.type), QtText(request.caption), QtText(request.text), QMessageBox::NoButton, TopWindow());
  box.setObjectName(QStringLiteral("MessageBox"));
  const std::vector<int> answers = ButtonAnswers(request.buttons);
  std::map<QAbstractButton*, int> answerOf;
  for (int answer : answers) answerOf[box.addButton(QtButton(answer))] = answer;
  box.setDefaultButton(QtButton(EffectiveDefault(request)));
  // Escape (and the close box) answers Cancel, else No, else the one button there is.
  int escape = mrNone;
  for (int candidate : {mrCancel, mrNo}) {
    if (escape == mrNone && std::find(answers.begin(), answers.end(), candidate) != answers.end()) escape = candidate;
  }
  if (escape == mrNone && answers.size() == 1) escape = answers[0];
  if (escape != mrNone) box.setEscapeButton(QtButton(escape));
  box.exec();
  if (QWidget* owner = box.parentWidget()) BringBack(owner);
  auto it = answerOf.find(box.clickedButton());
  if (it != answerOf.end()) return it->second;
  return escape != mrNone ? escape : EffectiveDefault(request);
}

int WindowDriver::ChoosePopupItem(TPopupMenu& menu) {
  QMenu popup(TopWindow());
  popup.setObjectName(QStringLiteral("PopupMenu"));
  for (int i = 0; i < menu.Count(); ++i) {
    const TMenuItem* item = menu.Items(i);
    if (!item->Visible) continue;
    if (item->Caption == "-") {
      popup.addSeparator();
      continue;
    }
    QAction* action = popup.addAction(QtText(item->Caption));
    action->setEnabled(item->Enabled);
    action->setCheckable(item->Checked);
    action->setChecked(item->Checked);
    action->setData(i);
  }
  QAction* chosen = popup.exec(QCursor::pos());
  return chosen != nullptr ? chosen->data().toInt() : -1;
}

}  // namespace platform::ui
