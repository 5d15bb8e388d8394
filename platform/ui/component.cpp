/*
 * Keeps each component in its owner's list from construction to destruction, and frees owned
 * components newest first. Free notifications are two-way links: FreeNotification records each
 * side in the other's list, so whichever is freed first unlinks itself and calls the other's
 * Notification with opRemove. Name lookup walks only the directly owned components.
 */
#include "platform/ui/component.h"

#include <algorithm>

#include "platform/base/text.h"

namespace platform::ui {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  // Tell whoever asked that this component is gone; they drop their references.
  std::vector<TComponent*> notifies;
  // The list is taken over first, so removing this from each other's list, and any call back made
  // from a Notification, never edits the vector being walked.
  notifies.swap(notifies_);
  for (TComponent* other : notifies) {
    auto& back = other->notifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->Notification(this, TOperation::opRemove);
  }
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    delete last;  // its destructor removes it from components_
  }
}

void TComponent::InsertComponent(TComponent* c) { components_.push_back(c); }

void TComponent::RemoveComponent(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
  c->owner_ = nullptr;
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& list = owner_->components_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (platform::base::SameText(c->Name(), name)) return c;
  }
  return nullptr;
}

void TComponent::FreeNotification(TComponent* other) {
  // Null and self are ignored, and a pair already linked is not added again, so each link sits
  // once in each list.
  if (!other || other == this) return;
  if (std::find(notifies_.begin(), notifies_.end(), other) == notifies_.end()) {
    notifies_.push_back(other);
    other->notifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  notifies_.erase(std::remove(notifies_.begin(), notifies_.end(), other), notifies_.end());
  if (other) {
    auto& back = other->notifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
  }
}

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace platform::ui
