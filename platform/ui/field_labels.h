// File: platform/ui/field_labels.h
// Which label names which input control, as the form gives it: a label whose FocusControl is
// the control; else, on a form laid out with positions, the label standing just left of the
// control on its row or just above it on the same parent. A control no label names is named by
// its hint. The window and terminal drivers show the same names, and tests check that every
// enabled input control of a form has one.
//
//   const TLabel* label = LabelOf(*edtName);     // lblName (FocusControl = edtName)
//   FieldName(*edtName) == "Name"                // its caption, the accelerator mark dropped
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/std_controls.h"

namespace platform::ui {

// IsInputControl: a control a person fills in (an edit of any kind, a combo box): it stands
// beside the name of what it holds. Check boxes, radio buttons and groups carry their own caption.
bool IsInputControl(const TControl& control);

class TForm;

// FieldLabels: the label of each input control of a form that has one: a label whose
// FocusControl is the control, else one placed with it on the same parent (left of it on its
// row, else just above it). A label names one control only: the one its FocusControl names,
// else the nearest on its right, else the nearest below.
std::map<const TControl*, const TLabel*> FieldLabels(const TWinControl& form);
// LabelOf: the label of one input control (nullptr when none).
const TLabel* LabelOf(const TControl& control);

// FieldName: the name a person reads for an input control: its label's caption (accelerator
// mark dropped) while the label is visible, else its hint; "" when it has neither. labels:
// the form's FieldLabels.
std::string FieldName(const TControl& control, const std::map<const TControl*, const TLabel*>& labels);

// UnnamedInputs: the names of the form's input controls a person can fill (visible on a page
// that can be shown, enabled, not read-only) that have no name, in creation order (an empty
// list when every one has its label).
std::vector<std::string> UnnamedInputs(const TForm& form);

}  // namespace platform::ui
