// File: profiles/screens/frame/change_walk.h
// The change walk of the maintenance screens: which of a form's controls hold unsaved work,
// the change list an audit record carries, and the reset after a load or save. The walk goes
// through the form's own components in creation order and takes each by its class, exactly
// (a derived class does not match):
//
//   class                                    counts as changed           listed  reset
//   tracked control declaring crListed       HasChanged, text not as kept yes     SetHasChanged(false)
//     (TAutoAdvanceEdit, TApNumber, TKivZipCodeEdit, TPKMStateComboBox, TKivPVSQLCombobox,
//      TKivDateTimeEdit; auto_advance.h)
//   TMaskEdit                                Modified                    no      Modified := false
//   TNumericEdit                             value changed since the     no      not reset
//                                            user entered it, only when
//                                            the screen counts numeric
//                                            edits
//   anything else (TAutoAdvanceMaskEdit, TPKMComboBox, TExtApNum, plain combos, check boxes)
//                                            never                       no      not reset
//
// A listed line is the control's Hint + " has changed from " + its old text + " to " + its
// current text + CR.
//
//   if (ChangeWalkAny(*this, countNumericEdits) || fNeedToSave) AskToSave();
//   text += ChangeWalkLog(*this);
//   ChangeWalkReset(*this);
//
// Callers: the maintenance screens (maint_screen.h), on the user-interface thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/component.h"

namespace profiles {

// ChangeWalkAny: true when a walked component of owner other than ignored reports a change.
bool ChangeWalkAny(const platform::ui::TComponent& owner, bool countNumericEdits,
                   const platform::ui::TComponent* ignored = nullptr);
// ChangeWalkLog: the change list of owner's listed components, in creation order, without
// unlisted (a control whose value must not reach the audit trail; its change still counts).
std::string ChangeWalkLog(const platform::ui::TComponent& owner, const platform::ui::TComponent* unlisted = nullptr);
// ChangeWalkReset: resets the walked components' flags as the table says.
void ChangeWalkReset(const platform::ui::TComponent& owner);

// TShownValues: what each data control of a screen (its own components: edits, lists, check
// boxes, radio buttons and groups) shows of the record as loaded or saved. Unsaved work is a
// control that shows something else now: an edit undone or typed back to what was loaded is
// no change, whatever flags its change events set.
//
//   shownValues_.Keep(*this);                                 // after a load, save or clear
//   const bool unsaved = (walk || fNeedToSave) && shownValues_.Differ(*this);
class TShownValues {
public:
  void Keep(const platform::ui::TComponent& owner);
  // Differ: a control of owner other than ignored shows another value than kept (a control
  // not kept counts).
  bool Differ(const platform::ui::TComponent& owner, const platform::ui::TComponent* ignored = nullptr) const;

private:
  std::vector<std::pair<const platform::ui::TComponent*, std::string>> values_;
};

}  // namespace profiles
