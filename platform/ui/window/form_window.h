// File: platform/ui/window/form_window.h
// FormWindow: one form of the model drawn as a Qt window. Every control of the form gets a
// widget of its kind, laid out automatically (the toolbar on top, fields in a grid in tab
// order, each with the label the form pairs with it (field_labels.h) or else its hint, pages
// as tabs, buttons in a row, the status bar at the bottom). The model is
// the truth: keys typed into a widget go to the form as a person's keys (KeyFromUser), clicks
// and choices go through the same user actions the other drivers use, and Sync() shows the
// model's state (texts, enabled, visible, captions, rows, focus) in the widgets.
//
// Who may use it: the window driver, on the user-interface thread.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class TControl;
class TForm;
class TLabel;
class TWinControl;

// QtText: the system's 8-bit text as Qt shows it.
QString QtText(std::string_view ansi);

class FormWindow : public QObject {
public:
  // Act: runs a person's action on the model (errors shown, the model synced after).
  using Act = std::function<void(const std::function<void()>& action)>;

  // parent: the window this one belongs to (the modal window up when it was shown), or null.
  FormWindow(TForm& form, QWidget* parent, Act act);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  TForm& Form() const { return form_; }
  QWidget* Window() const { return window_; }
  // Sync: the model's state into the widgets; the widgets are built again when the form's
  // controls changed. Not while a person's action is being delivered (the widget that
  // delivers it must outlive it): Sync then only updates.
  void Sync(bool mayRebuild);
  // Present: shows the window, sized to what it holds (at most the screen) and centred on the
  // window it belongs to, else on the screen.
  void Present();
  // Forget: the form is gone (or no longer shown): nothing the widgets do reaches it.
  void Forget();
  // WidgetOf: the widget drawing a control (nullptr when none).
  QWidget* WidgetOf(const TControl* control) const;
  // ShowRefusal: why a person's key or paste was refused, on the line at the window's foot
  // (named "refusal"), until the next key.
  void ShowRefusal(const QString& text);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Build();
  void FitContent();
  // FitStatus: a status bar's label as tall as its wrapped text needs at its width.
  void FitStatus(QLabel& label);
  QWidget* BuildControl(TControl& control, QWidget* parent);
  void LayOut(TWinControl& container, QWidget* host);
  void Connect(TControl& control, QWidget* widget);
  void SyncControl(TControl& control, QWidget* widget);
  void SyncFocus();
  // FocusFromPress: a left press on a widget moves the model's focus to the control it gives
  // the keyboard to; false when that control refused (the press goes no further).
  bool FocusFromPress(QWidget* pressed);
  // ControlOf: the control whose widget is w or holds w.
  TControl* ControlOf(QObject* w) const;
  std::vector<const TControl*> Shape() const;
  // PictureButtonFor: the toolbar button (speed or tool button) whose caption marks the
  // letter of an Alt key ("E&xit": Alt+X); nullptr for any other key.
  TControl* PictureButtonFor(uint16_t key, unsigned shift) const;
  void Watch(QWidget* widget);

  TForm& form_;
  Act act_;
  QPointer<QWidget> window_;
  QWidget* content_ = nullptr;
  QLabel* refusal_ = nullptr;
  QWidget* footer_ = nullptr;  // the form's status bars, below what scrolls
  std::map<const TControl*, QWidget*> widgets_;
  std::map<const QObject*, TControl*> controls_;
  std::map<const TControl*, QWidget*> hintLabels_;  // the name beside a field no label names
  std::map<const TControl*, const TLabel*> labels_;  // each field's label (FieldLabels)
  std::set<const TLabel*> namedBy_;                  // the labels shown beside their field
  std::vector<const TControl*> shape_;
  int syncing_ = 0;
  bool forgotten_ = false;
};

}  // namespace platform::ui
