/*
 * Combo boxes and list boxes keep their choice and text in response to key and selection events.
 * TComboBox holds Items, a parallel Values list, the index, the shown text and flags for dropdown,
 * selected text and typed changes. Code setters clear modified_ and fire nothing, while
 * SelectFromUser, key presses and Delete fire OnChange. With ItemsOnly, CanExit refuses a typed
 * text that TypedItem cannot resolve, and CommitText, run from DoExit, turns a resolvable text
 * into its entry. TListBox keeps a per-item selected_ vector, which single-select mode rebuilds on
 * each SetItemIndex.
 */
#include "platform/ui/list_controls.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

using platform::base::SameText;

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  Height = 21;
}

void TComboBox::AddItem(std::string_view item, std::string_view value) {
  // Padding Values first keeps both inserts at the same position aligned when Items outgrew
  // Values.
  if (Values.size() < Items.size()) Values.resize(Items.size());
  size_t at = Items.size();
  if (Sorted) {
    at = 0;
    while (at < Items.size() && platform::base::CompareText(Items[at], item) <= 0) ++at;
    // A chosen item at or after the insertion point moves down one, so itemIndex_ still names it.
    if (itemIndex_ >= static_cast<int>(at)) ++itemIndex_;
  }
  Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(at), std::string(item));
  Values.insert(Values.begin() + static_cast<std::ptrdiff_t>(at), std::string(value));
}

void TComboBox::DoEnter() {
  // Only typing styles select their text on entry, so the first key press replaces it.
  textSelected_ = Style != TComboBoxStyle::csDropDownList;
  TWinControl::DoEnter();
}

void TComboBox::Clear() {
  Items.clear();
  Values.clear();
  itemIndex_ = -1;
  text_.clear();
  modified_ = false;
}

int TComboBox::IndexOf(std::string_view text) const {
  for (size_t i = 0; i < Items.size(); ++i) {
    if (SameText(Items[i], text)) return static_cast<int>(i);
  }
  return -1;
}

int TComboBox::IndexOfValue(std::string_view value) const {
  for (size_t i = 0; i < Values.size() && i < Items.size(); ++i) {
    if (SameText(Values[i], value)) return static_cast<int>(i);
  }
  return -1;
}

int TComboBox::TypedItem(std::string_view text) const {
  if (const int exact = IndexOf(text); exact >= 0) return exact;
  // An empty text is a prefix of every item, so a one-item list would otherwise match it.
  if (text.empty()) return -1;
  int found = -1;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i].size() < text.size() || !SameText(std::string_view(Items[i]).substr(0, text.size()), text)) continue;
    // A second prefix match makes the text ambiguous: "I" starts IA, ID, IL and IN, giving -1,
    // while "Q" starts only QC.
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

bool TComboBox::CanExit() {
  if (!ItemsOnly || !modified_ || Style == TComboBoxStyle::csDropDownList) return true;
  // Trimmed blanks mean no choice and are allowed; the refusal quotes the untrimmed text.
  const std::string typed = platform::base::Trim(text_);
  if (typed.empty() || TypedItem(typed) >= 0) return true;
  SystemRefusal("\"" + text_ + "\" refused: the field takes an entry of its list");
  return false;
}

void TComboBox::CommitText() {
  if (!ItemsOnly || !modified_ || Style == TComboBoxStyle::csDropDownList) return;
  const std::string typed = platform::base::Trim(text_);
  const int index = typed.empty() ? -1 : TypedItem(typed);
  if (index >= 0) {
    // Replaces the typed text with the item's own spelling, so "il" becomes "IL".
    SelectFromUser(index);
  } else if (typed.empty()) {
    // Blanks alone are nothing chosen.
    const bool blanks = !text_.empty();
    text_.clear();
    itemIndex_ = -1;
    // blanks is taken before clearing, so OnChange fires only when spaces were removed.
    if (blanks) Change();
  } else {
    return;  // refused by CanExit: the typed text stays, still to be named
  }
  // Reached only when the text was taken; a refused text stays marked as typed and is checked
  // again on the next exit.
  modified_ = false;
}

void TComboBox::DoExit() {
  CommitText();
  TWinControl::DoExit();
}

void TComboBox::SetItemIndex(int index) {
  // Any index below -1 or past the items clears the choice instead of failing.
  if (index < -1 || index >= static_cast<int>(Items.size())) index = -1;
  modified_ = false;
  itemIndex_ = index;
  text_ = index >= 0 ? Items[static_cast<size_t>(index)] : std::string();
}

std::string TComboBox::Value() const {
  // Checked against Values too, since Values may be shorter; a missing value reads as empty.
  if (itemIndex_ < 0 || itemIndex_ >= static_cast<int>(Values.size())) return {};
  return Values[static_cast<size_t>(itemIndex_)];
}

void TComboBox::SetValue(std::string_view value) { SetItemIndex(IndexOfValue(value)); }

void TComboBox::SetTextValue(std::string text) {
  // In code: a drop-down list shows only its items; a drop-down takes any text.
  const int index = IndexOf(text);
  if (Style == TComboBoxStyle::csDropDownList) {
    SetItemIndex(index);
    return;
  }
  // A drop-down keeps a text matching no item (index -1), which is how a stored value not on the
  // list stays.
  itemIndex_ = index;
  modified_ = false;
  text_ = std::move(text);
}

void TComboBox::SetDroppedDown(bool down) {
  if (down == droppedDown_) return;
  // OnDropDown handlers still see DroppedDown() false; OnCloseUp handlers already see it false.
  if (down) DropDown();
  droppedDown_ = down;
  if (!down) Fire(OnCloseUp, this);
}

void TComboBox::DropDown() { Fire(OnDropDown, this); }

void TComboBox::Change() { Fire(OnChange, this); }

void TComboBox::SelectFromUser(int index) {
  if (index < 0 || index >= static_cast<int>(Items.size())) return;
  // Captured because SetItemIndex overwrites both.
  const std::string old = text_;
  const int oldIndex = itemIndex_;
  SetItemIndex(index);
  if (droppedDown_) SetDroppedDown(false);
  if (oldIndex != index) Fire(OnSelect, this);
  // OnChange and Click also fire when only the text changed, as when typed "il" becomes "IL" at
  // the same index.
  if (old != text_ || oldIndex != index) {
    Change();
    Click();
  }
}

void TComboBox::DefaultKeyDown(uint16_t key, TShiftState shift) {
  // Moving the caret or the choice ends the selection of the text (a typed key keeps it).
  if ((key >= VK_PRIOR && key <= VK_DOWN) || key == VK_DELETE) textSelected_ = false;
  const int n = static_cast<int>(Items.size());
  // Checked before the empty-list return, so Alt+Down toggles even an empty list.
  if (key == VK_DOWN && (shift & ssAlt)) {
    SetDroppedDown(!droppedDown_);
    return;
  }
  if (n == 0) return;
  // From no choice (-1) Down picks item 0; at the last item it reselects it, firing no OnChange.
  if (key == VK_DOWN) SelectFromUser(std::min(n - 1, itemIndex_ + 1));
  if (key == VK_UP && itemIndex_ > 0) SelectFromUser(itemIndex_ - 1);
  if (key == VK_HOME) SelectFromUser(0);
  if (key == VK_END) SelectFromUser(n - 1);
  // Clearing marks the text as typed, so CanExit and CommitText treat it as blanks.
  if (key == VK_DELETE && Style != TComboBoxStyle::csDropDownList && !ReadOnly && !text_.empty()) {
    text_.clear();
    itemIndex_ = -1;
    modified_ = true;
    Change();
  }
}

void TComboBox::DefaultKeyPress(char key) {
  if (ReadOnly) return;
  const int n = static_cast<int>(Items.size());
  if (Style == TComboBoxStyle::csDropDownList) {
    // A character chooses the next item that starts with it.
    if (static_cast<unsigned char>(key) < 0x20 || n == 0) return;
    const char want = platform::base::AnsiUpperChar(key);
    for (int step = 1; step <= n; ++step) {
      // Searches after the current item and wraps, trying the current item last: at ID (1) in IA,
      // ID, IL, pressing 'i' gives (1+1+6)%6 = 2, IL; from -1 it starts at 0.
      const int i = (std::max(itemIndex_, -1) + step + n) % n;
      const std::string& item = Items[static_cast<size_t>(i)];
      if (!item.empty() && platform::base::AnsiUpperChar(item[0]) == want) {
        SelectFromUser(i);
        return;
      }
    }
    return;
  }
  // A selected text is replaced by this key, so the new text starts empty; the selection ends
  // either way.
  std::string next = textSelected_ ? std::string() : text_;
  const bool replacing = textSelected_;
  textSelected_ = false;
  if (key == '\b') {
    if (text_.empty()) return;
    if (!replacing) next.pop_back();
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    // MaxLength counts the text after replacement, so with MaxLength 2 a selected "IN" can still
    // be typed over.
    if (MaxLength > 0 && static_cast<int>(next.size()) >= MaxLength) return;
    next += key;
  } else {
    return;
  }
  if (next == text_) return;
  text_ = next;
  // The index follows an exact case-insensitive match only; prefixes are resolved on exit.
  itemIndex_ = IndexOf(text_);
  modified_ = true;
  Change();
}

// ---- TListBox ----

TListBox::TListBox(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TListBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(Items.size())) index = -1;
  itemIndex_ = index;
  // In multi-select the index only moves; selections stay.
  if (!MultiSelect) {
    selected_.assign(Items.size(), false);
    if (index >= 0) selected_[static_cast<size_t>(index)] = true;
  }
}

bool TListBox::Selected(int index) const {
  // selected_ may be shorter than Items, so indexes past it read as unselected.
  if (index < 0 || index >= static_cast<int>(selected_.size())) return false;
  return selected_[static_cast<size_t>(index)];
}

void TListBox::SetSelected(int index, bool selected) {
  if (index < 0 || index >= static_cast<int>(Items.size())) return;
  if (!MultiSelect) {
    SetItemIndex(selected ? index : -1);
    return;
  }
  selected_.resize(Items.size(), false);
  selected_[static_cast<size_t>(index)] = selected;
}

int TListBox::SelCount() const {
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TListBox::Clear() {
  Items.clear();
  selected_.clear();
  itemIndex_ = -1;
}

void TListBox::SelectFromUser(int index) {
  if (index < 0 || index >= static_cast<int>(Items.size())) return;
  if (MultiSelect) {
    // A click toggles the item in multi-select and moves the index to it.
    SetSelected(index, !Selected(index));
    itemIndex_ = index;
  } else {
    SetItemIndex(index);
  }
  Click();
}

void TListBox::DefaultKeyDown(uint16_t key, TShiftState) {
  const int n = static_cast<int>(Items.size());
  if (n == 0) return;
  if (key == VK_DOWN) SelectFromUser(std::min(n - 1, itemIndex_ + 1));
  // Up from no choice (-1) picks item 0, as Down does.
  if (key == VK_UP) SelectFromUser(std::max(0, itemIndex_ - 1));
}

}  // namespace platform::ui
