// File: platform/ui/component.h
// Components: the owner tree every form and control lives in. An owner frees the components
// it owns, newest first, when it is freed; names are looked up case-insensitively.
//
//   auto form = std::make_unique<TForm>(nullptr);
//   auto* edit = new TEdit(form.get());   // owned and freed by the form
//   edit->SetName("edtName");
//   form->FindComponent("EDTNAME") == edit;
//
// Any code of the system may use these; everything runs on the one user-interface thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/errors.h"

namespace platform::ui {

// Modal results and message-box answers (the platform's numbering).
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// EInvalidOperation: a request the component cannot carry out in its state (focusing a hidden
// control, showing a visible form modally, acting on a disabled control).
class EInvalidOperation : public platform::base::Exception {
public:
  using Exception::Exception;
};

class TComponent;
using TNotifyEvent = std::function<void(TComponent* sender)>;

// Calls an event when it is assigned.
inline void Fire(const TNotifyEvent& event, TComponent* sender) {
  if (event) event(sender);
}

enum class TOperation { opInsert, opRemove };

class TComponent {
public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // ClassName: the class name the system's walks test ("TEdit", "TAutoAdvanceEdit", ...).
  virtual std::string ClassName() const { return "TComponent"; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  // ComponentIndex: the position in the owner's list (creation order), -1 without owner.
  int ComponentIndex() const;
  // FindComponent: the owned component of that name (case-insensitive), nullptr when none.
  TComponent* FindComponent(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  // FreeNotification: other is told through Notification(this, opRemove) when this is freed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

  int Tag = 0;

protected:
  // DestroyComponents: frees the owned components, newest first. Classes whose owned
  // components may call back into them call it first in their own destructor.
  void DestroyComponents();
  virtual void Notification(TComponent* component, TOperation operation);

private:
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);

  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> notifies_;
};

}  // namespace platform::ui
