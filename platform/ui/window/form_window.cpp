/*
 * Shows a model TForm in a Qt window and keeps the two in step in both directions. Build walks the
 * form's control tree and creates one widget per control, recording both directions in widgets_
 * and controls_. Sync then copies the model's state onto those widgets, and rebuilds only when
 * Shape reports that the tree has changed. Input flows the other way: widget signals and an event
 * filter installed on every widget turn clicks, keys and focus changes into UserClick, UserFocus,
 * KeyFromUser and similar calls, each handed to act_. The syncing_ counter keeps changes Qt
 * reports during a Sync from going back to the model, and forgotten_ stops all traffic once Forget
 * has run.
 */
#include "platform/ui/window/form_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "platform/base/text.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/field_labels.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_input.h"

namespace platform::ui {

// Model strings are in the system's ANSI code page; they are converted to UTF-8 before they become
// a QString.
QString QtText(std::string_view ansi) { return QString::fromStdString(platform::base::AnsiToUtf8(ansi)); }

namespace {

// The narrowest width Present gives the window.
constexpr int kLeastWidth = 480;

// ComboBox: a combo box whose drop-down asks the model first (a screen may fill the list
// then) and tells it when the list closes.
class ComboBox : public QComboBox {
public:
  // dropped_ is told true before Qt opens the list and false after it closes, so the model's
  // handler runs before the list appears.
  ComboBox(QWidget* parent, std::function<void(bool down)> dropped) : QComboBox(parent), dropped_(std::move(dropped)) {}
  void showPopup() override {
    dropped_(true);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    dropped_(false);
  }

private:
  std::function<void(bool down)> dropped_;
};

// ModelKey: the model's virtual key of a Qt key (0 for a key the model has none of).
uint16_t ModelKey(int key) {
  // Qt's letter, digit and function-key codes are contiguous, so an offset maps them: Key_C gives
  // 'C', Key_F5 gives VK_F1 + 4. Keys past F12 give 0.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and maps to VK_TAB; ModelShift adds the Shift.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Space: return VK_SPACE;
    default: return 0;
  }
}

// Presses of these keys alone are left to Qt and never reach the model.
bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

TShiftState ModelShift(Qt::KeyboardModifiers m, int key) {
  TShiftState s = 0;
  // Backtab counts as Shift even when the modifier flag is absent, so the model sees Shift+Tab.
  if ((m & Qt::ShiftModifier) || key == Qt::Key_Backtab) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  return s;
}

// RowNumber: a row's number as a person names it (from 1).
std::string RowNumber(int index) { return platform::base::IntToStr(index + 1); }

// Ordered: a container's children as a person meets them: the windowed ones in tab order,
// each graphic one where it was placed among them.
std::vector<TControl*> Ordered(const TWinControl& container) {
  // Controls keep their placement order, but each windowed slot takes the next control from the
  // tab list. For example, [Label, EditB, EditA] with tab list [EditA, EditB] gives [Label, EditA,
  // EditB]. Once the tab list runs out, a windowed control keeps its own slot.
  std::vector<TWinControl*> tabs = container.TabList();
  std::vector<TControl*> out;
  size_t next = 0;
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* c = container.Controls(i);
    if (c->IsWindowed() && next < tabs.size()) {
      out.push_back(tabs[next++]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void SetColour(QWidget* w, TTextColor colour) {
  const QString sheet = colour == TTextColor::tcRed        ? QStringLiteral("color: red;")
                        : colour == TTextColor::tcInactive ? QStringLiteral("color: gray;")
                                                           : QString();
  // An empty sheet stands for the normal colour; the sheet is set only when it differs, so a Sync
  // with unchanged colours restyles nothing.
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

// FillTable: a table widget holding rows x columns texts, with titles; only what differs is set.
void FillTable(QTableWidget* t, int rows, int columns, const std::function<std::string(int)>& title,
               const std::function<std::string(int, int)>& cell, const std::function<TTextColor(int)>& rowColour,
               int current) {
  // Counts, headers and cells are set only when they differ, so an unchanged Sync leaves the
  // table's items untouched. New cells are selectable but not editable.
  if (t->columnCount() != columns) t->setColumnCount(columns);
  if (t->rowCount() != rows) t->setRowCount(rows);
  for (int c = 0; c < columns; ++c) {
    const QString text = QtText(title(c));
    QTableWidgetItem* h = t->horizontalHeaderItem(c);
    if (h == nullptr) {
      t->setHorizontalHeaderItem(c, new QTableWidgetItem(text));
    } else if (h->text() != text) {
      h->setText(text);
    }
  }
  for (int r = 0; r < rows; ++r) {
    // rowColour may be empty (the string grid passes none), and then every row uses the normal
    // colour.
    const TTextColor colour = rowColour ? rowColour(r) : TTextColor::tcNormal;
    const QBrush brush = colour == TTextColor::tcRed ? QBrush(Qt::red)
                         : colour == TTextColor::tcInactive ? QBrush(Qt::gray)
                                                            : QBrush();
    for (int c = 0; c < columns; ++c) {
      const QString text = QtText(cell(c, r));
      QTableWidgetItem* item = t->item(r, c);
      if (item == nullptr) {
        item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(r, c, item);
      } else if (item->text() != text) {
        item->setText(text);
      }
      if (item->foreground() != brush) item->setForeground(brush);
    }
  }
  // A current row out of range, such as -1, clears the selection. Otherwise the row is selected
  // only if it is not already both current and selected.
  if (current >= 0 && current < rows) {
    if (t->currentRow() != current || !t->selectionModel()->isRowSelected(current, QModelIndex())) t->selectRow(current);
  } else {
    t->clearSelection();
  }
}

QTableWidget* NewTable(QWidget* parent) {
  auto* t = new QTableWidget(parent);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->setVisible(false);
  t->horizontalHeader()->setStretchLastSection(true);
  t->setMinimumHeight(120);
  return t;
}

// ModelPosition / QtPosition: a memo's caret between the model's CR LF text and Qt's LF text.
int QtPosition(const std::string& text, int pos) {
  // Subtracts the CRs before the position. In "ab\r\ncd", model position 5 (the 'd') has one CR
  // before it, giving 4, which is the 'd' in Qt's "ab\ncd".
  const int end = std::min<int>(pos, static_cast<int>(text.size()));
  return pos - static_cast<int>(std::count(text.begin(), text.begin() + end, '\r'));
}
// Walks the model text counting characters other than CR until qtPos have been passed. For
// "ab\r\ncd" and qtPos 3, it stops at 4, the 'c'. The result never goes past the text's end.
int ModelPosition(const std::string& text, int qtPos) {
  int pos = 0;
  for (int shown = 0; pos < static_cast<int>(text.size()) && shown < qtPos; ++pos) {
    if (text[static_cast<size_t>(pos)] != '\r') ++shown;
  }
  return pos;
}

}  // namespace

// The window is never deleted on close, since the Close event is filtered and the destructor
// schedules the deletion. Build fills the layout first, so the refusal line comes after the
// content and the footer.
FormWindow::FormWindow(TForm& form, QWidget* parent, Act act) : form_(form), act_(std::move(act)) {
  Qt::WindowFlags flags = Qt::Window;
  if (form.BorderStyle == TFormBorderStyle::bsNone) flags |= Qt::FramelessWindowHint;
  if (form.FormStyle == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  window_ = new QWidget(parent, flags);
  window_->setObjectName(QString::fromStdString(form.Name()));
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(0, 0, 0, 0);
  window_->installEventFilter(this);
  Build();
  // The line where a refused key says why (the model's own status bar, if any, stays the form's).
  refusal_ = new QLabel(window_);
  refusal_->setObjectName(QStringLiteral("refusal"));
  refusal_->setStyleSheet(QStringLiteral("color: red; padding: 2px 6px;"));
  refusal_->setWordWrap(true);
  refusal_->hide();
  layout->addWidget(refusal_);
  // The first Sync passes false: the widgets were built just now from the same tree.
  Sync(false);
}

// The line is hidden again by the next key press in eventFilter.
void FormWindow::ShowRefusal(const QString& text) {
  if (refusal_ == nullptr) return;
  refusal_->setText(text);
  refusal_->show();
}

void FormWindow::Present() {
  window_->show();
  // Sized once its widgets show (before, their layouts count them as empty).
  FitContent();
  // Worked case: content 300x200 with a form of 400x350 gives 480x350, which is then bounded by
  // the screen's available size.
  window_->adjustSize();
  // At least the size the form has, and wide enough for a wrapped label to read well.
  QSize size = window_->size().expandedTo(QSize(form_.Width, form_.Height)).expandedTo(QSize(kLeastWidth, 0));
  if (QScreen* screen = QApplication::primaryScreen()) {
    size = size.boundedTo(screen->availableSize());
    // Centred on the window it belongs to, else on the screen.
    QWidget* parent = window_->parentWidget();
    const QRect over = parent != nullptr ? parent->window()->frameGeometry() : screen->availableGeometry();
    // Moves the window's corner so that its centre lands on the centre of the parent window, or of
    // the screen.
    window_->move(over.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  window_->resize(size);
  // A status set before the window showed wraps at the width the window now has.
  window_->layout()->activate();
  for (QStatusBar* bar : window_->findChildren<QStatusBar*>()) {
    if (auto* label = bar->findChild<QLabel*>()) FitStatus(*label);
  }
  window_->raise();
  window_->activateWindow();
}

FormWindow::~FormWindow() {
  if (window_) {
    // The filter comes off first so that events raised by hide no longer reach this object.
    window_->removeEventFilter(this);
    window_->hide();
    window_->deleteLater();
  }
}

void FormWindow::Forget() {
  // Events already posted to the widgets (a line edit's pending change) may still arrive
  // before they go: none of them reaches the model any more.
  forgotten_ = true;
  if (window_ != nullptr) {
    // Cuts every signal from the window's widgets to this object; the maps are then emptied, so
    // WidgetOf and ControlOf return null from here on.
    for (QObject* o : window_->findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
  }
  widgets_.clear();
  controls_.clear();
  hintLabels_.clear();
  shape_.clear();
}

QWidget* FormWindow::WidgetOf(const TControl* control) const {
  auto it = widgets_.find(control);
  // Null for a control that has no widget, including every control after Forget.
  return it == widgets_.end() ? nullptr : it->second;
}

TControl* FormWindow::ControlOf(QObject* w) const {
  // Walks up the parents to the window, so a press on an inner widget (a table's viewport, a radio
  // inside a group) resolves to the nearest control that has a widget.
  for (QObject* o = w; o != nullptr && o != window_; o = o->parent()) {
    auto it = controls_.find(o);
    if (it != controls_.end()) return it->second;
  }
  return nullptr;
}

TControl* FormWindow::PictureButtonFor(uint16_t key, unsigned shift) const {
  // Only Alt without Ctrl, with an ASCII letter or digit; the check on 128 comes before isalnum,
  // keeping its argument in range.
  if ((shift & ssAlt) == 0 || (shift & ssCtrl) != 0 || key >= 128 || !std::isalnum(key)) return nullptr;
  return AcceleratedGraphicButton(form_, static_cast<char>(key));
}

std::vector<const TControl*> FormWindow::Shape() const {
  std::vector<const TControl*> shape;
  std::function<void(const TWinControl&)> walk = [&](const TWinControl& w) {
    for (int i = 0; i < w.ControlCount(); ++i) {
      const TControl* c = w.Controls(i);
      shape.push_back(c);
      // A radio group's radio buttons are made once in BuildControl, so its item count also goes
      // into the shape; a change in its number of items then forces a rebuild.
      if (auto* rg = dynamic_cast<const TRadioGroup*>(c)) shape.push_back(reinterpret_cast<const TControl*>(rg->Items.size()));
      if (auto* win = dynamic_cast<const TWinControl*>(c)) walk(*win);
    }
  };
  walk(form_);
  return shape;
}

void FormWindow::Build() {
  // Old content and footer are hidden at once and deleted later, and the new ones are inserted at
  // the top of the window's layout.
  if (content_ != nullptr) {
    content_->hide();
    content_->deleteLater();
  }
  if (footer_ != nullptr) {
    footer_->hide();
    footer_->deleteLater();
  }
  // The form's own status bars stand at the window's foot, outside what scrolls: a status
  // stays in sight however tall the form.
  footer_ = new QWidget(window_);
  auto* foot = new QVBoxLayout(footer_);
  foot->setContentsMargins(0, 0, 0, 0);
  foot->setSpacing(0);
  widgets_.clear();
  controls_.clear();
  hintLabels_.clear();
  labels_ = FieldLabels(form_);
  namedBy_.clear();
  // namedBy_ holds every label that names a field, so LayOut skips it where the form placed it and
  // builds it beside its field.
  for (const auto& [control, label] : labels_) namedBy_.insert(label);
  auto* scroll = new QScrollArea(window_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  content_ = scroll;
  auto* inner = new QWidget(scroll);
  LayOut(form_, inner);
  scroll->setWidget(inner);
  static_cast<QVBoxLayout*>(window_->layout())->insertWidget(0, scroll);
  static_cast<QVBoxLayout*>(window_->layout())->insertWidget(1, footer_);
  // The footer shows only when some form-level status bar was added to it.
  footer_->setVisible(foot->count() > 0);
  // shape_ records the tree just built; Sync compares against it to decide on a rebuild.
  shape_ = Shape();
  Watch(window_);
}

void FormWindow::FitContent() {
  // The scroll area asks for the size of what it holds (with the texts shown), up to most of
  // the screen.
  auto* scroll = static_cast<QScrollArea*>(content_);
  if (scroll->widget() == nullptr) return;
  // The size limit is 1200x850, further bounded by the screen less 40x80. The footer's height is
  // then taken off, and the result is kept from going negative.
  QSize most(1200, 850);
  if (QScreen* screen = QApplication::primaryScreen()) most = most.boundedTo(screen->availableSize() - QSize(40, 80));
  // The status bars at the foot take their height of it.
  if (footer_ != nullptr && footer_->isVisibleTo(window_)) most.rheight() -= footer_->sizeHint().height();
  most = most.expandedTo(QSize(0, 0));
  scroll->setMinimumSize((scroll->widget()->sizeHint() + QSize(24, 4)).boundedTo(most));
}

void FormWindow::FitStatus(QLabel& label) {
  // As tall as the wrapped text needs at the width the status bar has; the window grows to it.
  const int width = label.width();
  // A label under 40 pixels wide has not been laid out yet, so its measured height would mean
  // nothing.
  if (width < 40) return;
  const int height = std::max(label.heightForWidth(width), label.fontMetrics().height());
  // An unchanged height returns early, so FitContent runs only when the status actually grew or
  // shrank.
  if (label.minimumHeight() == height) return;
  label.setMinimumHeight(height);
  FitContent();
}

void FormWindow::Watch(QWidget* widget) {
  // Only widgets that exist now are watched; Build calls this again for each new tree.
  widget->installEventFilter(this);
  for (QWidget* w : widget->findChildren<QWidget*>()) w->installEventFilter(this);
}

void FormWindow::LayOut(TWinControl& container, QWidget* host) {
  // The outer column holds the toolbars first, then the label and field grid, a stretch, and last
  // any status bars of a nested container.
  auto* outer = new QVBoxLayout(host);
  auto* grid = new QGridLayout();
  // Only the field column stretches, so labels keep their width as the window widens.
  grid->setColumnStretch(1, 1);
  std::vector<QWidget*> bottom;
  int row = 0;
  QHBoxLayout* buttons = nullptr;
  for (TControl* c : Ordered(container)) {
    // Tab sheets are skipped here because their page control lays them out as its tabs.
    if (dynamic_cast<TTabSheet*>(c)) continue;
    // A label that names a field stands beside it, wherever the form put it.
    if (auto* label = dynamic_cast<TLabel*>(c); label && namedBy_.count(label)) continue;
    QWidget* w = BuildControl(*c, host);
    if (dynamic_cast<TToolBar*>(c)) {
      outer->addWidget(w);
      continue;
    }
    if (dynamic_cast<TStatusBar*>(c)) {
      if (&container == &form_) {
        footer_->layout()->addWidget(w);
      } else {
        bottom.push_back(w);
      }
      continue;
    }
    if (dynamic_cast<TButton*>(c)) {
      if (buttons == nullptr) {
        buttons = new QHBoxLayout();
        buttons->addStretch(1);
        // Consecutive buttons share one row, pushed right by the leading stretch. Toolbars and
        // status bars do not end such a run; any other laid-out control does.
        grid->addLayout(buttons, row++, 0, 1, 2);
      }
      buttons->addWidget(w);
      continue;
    }
    buttons = nullptr;
    if (auto it = labels_.find(c); it != labels_.end()) {
      // The naming label is built here, out of its placed order, and made the buddy of its field
      // in column 0.
      QWidget* label = BuildControl(*const_cast<TLabel*>(it->second), host);
      if (auto* text = qobject_cast<QLabel*>(label)) text->setBuddy(w);
      grid->addWidget(label, row, 0);
      grid->addWidget(w, row++, 1);
    } else if (IsInputControl(*c) && !c->Hint.empty()) {
      // A field no label names is named by its hint, as the person pointing at it reads it.
      auto* name = new QLabel(QtText(c->Hint), host);
      name->setBuddy(w);
      // The "_hint" name and the hintLabels_ entry let SyncControl show and hide the label
      // together with its field.
      name->setObjectName(QString::fromStdString(c->Name()) + QStringLiteral("_hint"));
      grid->addWidget(name, row, 0);
      grid->addWidget(w, row++, 1);
      hintLabels_[c] = name;
    } else {
      // A control with no label spans both columns.
      grid->addWidget(w, row++, 0, 1, 2);
    }
  }
  outer->addLayout(grid);
  outer->addStretch(1);
  for (QWidget* w : bottom) outer->addWidget(w);
}

QWidget* FormWindow::BuildControl(TControl& control, QWidget* parent) {
  QWidget* w = nullptr;
  // Casts go from most to least specific: a memo is also a TCustomEdit, and a group box is also a
  // TWinControl, so the order decides which widget each one gets.
  if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
    auto* tabs = new QTabWidget(parent);
    for (int i = 0; i < pages->PageCount(); ++i) {
      TTabSheet* sheet = pages->Pages(i);
      auto* page = new QWidget(tabs);
      LayOut(*sheet, page);
      tabs->addTab(page, QtText(sheet->Caption()));
      page->setObjectName(QString::fromStdString(sheet->Name()));
      // Each page is mapped as well, so ControlOf resolves a press inside a tab to its sheet.
      widgets_[sheet] = page;
      controls_[page] = sheet;
    }
    w = tabs;
  } else if (dynamic_cast<TStringGrid*>(&control) || dynamic_cast<TDBGrid*>(&control)) {
    w = NewTable(parent);
  } else if (auto* lv = dynamic_cast<TListView*>(&control)) {
    auto* tree = new QTreeWidget(parent);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setMinimumHeight(120);
    QStringList titles;
    for (const TListColumn& col : lv->Columns) titles << QtText(col.Caption);
    tree->setHeaderLabels(titles);
    for (size_t i = 0; i < lv->Columns.size(); ++i) tree->setColumnWidth(static_cast<int>(i), lv->Columns[i].Width + 20);
    tree->header()->setSectionsClickable(true);
    w = tree;
  } else if (dynamic_cast<TListBox*>(&control)) {
    w = new QListWidget(parent);
  } else if (dynamic_cast<TMemo*>(&control)) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setMinimumHeight(80);
    memo->setAcceptDrops(false);
    memo->setContextMenuPolicy(Qt::NoContextMenu);
    w = memo;
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) {
    auto* line = new QLineEdit(parent);
    if (dynamic_cast<TNumericEdit*>(&control)) line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (edit->PasswordChar != 0) line->setEchoMode(QLineEdit::Password);
    // A positive model width becomes a minimum width, capped at 400.
    if (control.Width > 0) line->setMinimumWidth(std::min(control.Width, 400));
    // Text reaches the model only through its keys: Qt's own menu and drops would bypass them.
    line->setAcceptDrops(false);
    line->setContextMenuPolicy(Qt::NoContextMenu);
    w = line;
  } else if (auto* cb = dynamic_cast<TComboBox*>(&control)) {
    auto* combo = new ComboBox(parent, [this, cb](bool down) {
      // The model is told only when it is not forgotten, not syncing, and its drop-down state
      // differs from Qt's.
      if (!forgotten_ && syncing_ == 0 && cb->DroppedDown() != down) act_([cb, down] { cb->SetDroppedDown(down); });
    });
    combo->setEditable(cb->Style != TComboBoxStyle::csDropDownList);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    w = combo;
  } else if (dynamic_cast<TCheckBox*>(&control)) {
    w = new QCheckBox(parent);
  } else if (dynamic_cast<TRadioButton*>(&control)) {
    auto* radio = new QRadioButton(parent);
    // Qt is kept from unchecking siblings on its own; which button is checked comes only from the
    // model in SyncControl.
    radio->setAutoExclusive(false);
    w = radio;
  } else if (auto* rg = dynamic_cast<TRadioGroup*>(&control)) {
    auto* box = new QGroupBox(parent);
    auto* grid = new QGridLayout(box);
    const int columns = std::max(rg->Columns, 1);
    // Items per column round up: 5 items in 2 columns gives 3, so item 4 goes to row 1, column 1.
    const int perColumn = (static_cast<int>(rg->Items.size()) + columns - 1) / columns;
    for (size_t i = 0; i < rg->Items.size(); ++i) {
      auto* radio = new QRadioButton(QtText(rg->Items[i]), box);
      radio->setAutoExclusive(false);
      // The radios take no focus; the group is focused through UserFocus before the item changes.
      radio->setFocusPolicy(Qt::NoFocus);
      const int index = static_cast<int>(i);
      grid->addWidget(radio, index % std::max(perColumn, 1), index / std::max(perColumn, 1));
      connect(radio, &QRadioButton::clicked, this, [this, rg, index] {
        act_([rg, index] {
          if (UserFocus(*rg)) rg->SetItemIndex(index);
        });
      });
    }
    w = box;
  } else if (dynamic_cast<TButton*>(&control)) {
    w = new QPushButton(parent);
  } else if (dynamic_cast<TSpeedButton*>(&control)) {
    auto* tool = new QToolButton(parent);
    tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    w = tool;
  } else if (auto* bar = dynamic_cast<TToolBar*>(&control)) {
    // A row of its buttons, all shown (the window is as wide as they need).
    auto* toolBar = new QFrame(parent);
    toolBar->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (TControl* child : Ordered(*bar)) row->addWidget(BuildControl(*child, toolBar));
    row->addStretch(1);
    w = toolBar;
  } else if (dynamic_cast<TStatusBar*>(&control)) {
    auto* status = new QStatusBar(parent);
    status->setSizeGripEnabled(false);
    // A long status wraps within the window's width and never widens it: a wider form would
    // push its buttons (a utility's Cancel) out of sight.
    auto* text = new QLabel(status);
    text->setWordWrap(true);
    // The Ignored horizontal policy keeps the status text's width out of the window's width.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(text, 1);
    w = status;
  } else if (dynamic_cast<TProgressBar*>(&control)) {
    w = new QProgressBar(parent);
  } else if (auto* image = dynamic_cast<TImage*>(&control)) {
    auto* picture = new QLabel(parent);
    QPixmap pixmap(QString::fromStdString(image->PictureFile()));
    // The picture file is read once, here; it is scaled only when Stretch is set and the control
    // has a positive size.
    if (!pixmap.isNull() && image->Stretch && control.Width > 0 && control.Height > 0) {
      pixmap = pixmap.scaled(control.Width, control.Height);
    }
    picture->setPixmap(pixmap);
    picture->setAlignment(Qt::AlignCenter);
    w = picture;
  } else if (dynamic_cast<TLabel*>(&control)) {
    w = new QLabel(parent);
  } else if (auto* group = dynamic_cast<TGroupBox*>(&control)) {
    auto* box = new QGroupBox(parent);
    LayOut(*group, box);
    w = box;
  } else if (auto* win = dynamic_cast<TWinControl*>(&control)) {
    // Panels (and the number controls' name panels): a frame with the caption, or its children.
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    if (win->ControlCount() > 0) {
      LayOut(*win, frame);
    } else {
      auto* layout = new QHBoxLayout(frame);
      layout->setContentsMargins(4, 2, 4, 2);
      auto* caption = new QLabel(frame);
      caption->setObjectName(QStringLiteral("caption"));
      layout->addWidget(caption);
    }
    w = frame;
  } else {
    w = new QLabel(parent);
  }
  w->setObjectName(QString::fromStdString(control.Name()));
  // Every widget is recorded in both maps before its signals are connected.
  widgets_[&control] = w;
  controls_[w] = &control;
  Connect(control, w);
  return w;
}

void FormWindow::Connect(TControl& control, QWidget* widget) {
  TControl* c = &control;
  if (c->PopupMenu() != nullptr || c->OnContextPopup) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, c] { act_([c] { UserRightClick(*c); }); });
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // A click reaches the model as a person's click; the model moves the focus itself.
    button->setFocusPolicy(dynamic_cast<TSpeedButton*>(c) ? Qt::NoFocus : Qt::TabFocus);
    connect(button, &QAbstractButton::clicked, this, [this, c] { act_([c] { UserClick(*c); }); });
    return;
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    auto* pages = static_cast<TPageControl*>(c);
    connect(tabs->tabBar(), &QTabBar::tabBarClicked, this, [this, pages](int index) {
      // An index from Qt outside the model's pages is ignored; a click on the page already active
      // does nothing.
      if (index < 0 || index >= pages->PageCount()) return;
      act_([pages, index] {
        if (pages->ActivePageIndex() != index && UserFocus(*pages)) pages->SelectPageFromUser(pages->Pages(index));
      });
    });
    return;
  }
  if (auto* table = qobject_cast<QTableWidget*>(widget)) {
    auto* sg = dynamic_cast<TStringGrid*>(c);
    auto* dg = dynamic_cast<TDBGrid*>(c);
    auto select = [sg, dg](int row) {
      if (!UserFocus(*(sg ? static_cast<TWinControl*>(sg) : dg))) return false;
      // Table rows are data rows only: with FixedRows 1, table row 0 selects grid row 1.
      if (sg) sg->SelectRowFromUser(row + TStringGrid::FixedRows);
      if (dg) dg->SelectRowFromUser(row);
      return true;
    };
    connect(table, &QTableWidget::cellClicked, this, [this, select](int row, int) { act_([select, row] { select(row); }); });
    connect(table, &QTableWidget::cellDoubleClicked, this, [this, c](int row, int) {
      // RowNumber adds 1 because UserDblClick takes numbers from 1 and subtracts it again.
      act_([c, row] { UserDblClick(static_cast<TWinControl&>(*c), RowNumber(row)); });
    });
    if (dg) {
      connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
              [this, dg](int column) { act_([dg, column] { dg->ClickTitleFromUser(column); }); });
    }
    return;
  }
  if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
    auto* lv = static_cast<TListView*>(c);
    connect(tree, &QTreeWidget::itemClicked, this, [this, lv, tree](QTreeWidgetItem* item, int) {
      // The index is read when the signal fires, before act_ runs the model call.
      const int index = tree->indexOfTopLevelItem(item);
      act_([lv, index] {
        if (UserFocus(*lv) && lv->ItemIndex() != index) lv->SelectFromUser(index);
      });
    });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, lv, tree](QTreeWidgetItem* item, int) {
      const int index = tree->indexOfTopLevelItem(item);
      act_([lv, index] { UserDblClick(*lv, RowNumber(index)); });
    });
    connect(tree, &QTreeWidget::itemChanged, this, [this, lv, tree](QTreeWidgetItem* item, int column) {
      // itemChanged also fires for text; only a person's change to column 0's check box is passed
      // on.
      if (syncing_ > 0 || column != 0 || !lv->Checkboxes) return;
      const int index = tree->indexOfTopLevelItem(item);
      const bool checked = item->checkState(0) == Qt::Checked;
      act_([lv, index, checked] { lv->CheckFromUser(index, checked); });
    });
    connect(tree->header(), &QHeaderView::sectionClicked, this,
            [this, lv](int column) { act_([lv, column] { lv->ColumnClickFromUser(column); }); });
    return;
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    auto* lb = static_cast<TListBox*>(c);
    connect(list, &QListWidget::itemClicked, this, [this, lb, list](QListWidgetItem* item) {
      const int index = list->row(item);
      act_([lb, index] {
        if (UserFocus(*lb)) lb->SelectFromUser(index);
      });
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, lb, list](QListWidgetItem* item) {
      const int index = list->row(item);
      act_([lb, index] { UserDblClick(*lb, RowNumber(index)); });
    });
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    auto* cb = static_cast<TComboBox*>(c);
    connect(combo, &QComboBox::activated, this, [this, cb](int index) {
      act_([cb, index] {
        // The index is checked against the model's items as well, in case Qt's list differs from
        // them.
        if (UserFocus(*cb) && index >= 0 && index < static_cast<int>(cb->Items.size())) cb->SelectFromUser(index);
      });
    });
    return;
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    // A memo's caret and mouse selection, the same way.
    auto* memo = static_cast<TCustomEdit*>(c);
    auto follow = [this, memo, plain] {
      if (syncing_ > 0 || !memo->Focused()) return;
      const QTextCursor cursor = plain->textCursor();
      const std::string text = memo->Text();
      // Qt's LF positions become the model's CR LF positions, with the anchor and caret kept
      // apart.
      memo->SetSelection(ModelPosition(text, cursor.anchor()), ModelPosition(text, cursor.position()));
    };
    connect(plain, &QPlainTextEdit::cursorPositionChanged, this, follow);
    connect(plain, &QPlainTextEdit::selectionChanged, this, follow);
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    // Where a person's click put the caret (or what the mouse selected, a double-clicked word)
    // is the model's too, the caret at the same end.
    auto* edit = static_cast<TCustomEdit*>(c);
    connect(line, &QLineEdit::selectionChanged, this, [this, edit, line] {
      if (syncing_ > 0 || !edit->Focused() || !line->hasSelectedText()) return;
      const int start = line->selectionStart();
      const int caret = line->cursorPosition();
      // A caret at the selection's start puts the anchor at its end: dragging leftwards over 2..5
      // gives SetSelection(5, 2).
      edit->SetSelection(caret == start ? start + line->selectionLength() : start, caret);
    });
    connect(line, &QLineEdit::cursorPositionChanged, this, [this, edit, line](int, int position) {
      // A plain caret move is passed on here; a move that also changes a selection is handled by
      // selectionChanged.
      if (syncing_ > 0 || !edit->Focused() || line->hasSelectedText()) return;
      edit->SetSelStart(position);
    });
  }
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Events for widgets of another top-level window, and every event after Forget, go on to Qt
  // untouched.
  if (forgotten_ || widget == nullptr || window_ == nullptr || widget->window() != window_) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // Alt with a letter is the model's accelerator, not Qt's: it arrives as a key press.
      auto* key = static_cast<QKeyEvent*>(event);
      // Accepting the override makes Qt deliver Alt with a letter as a key press, which the case
      // below sends to the model.
      if ((key->modifiers() & Qt::AltModifier) && ModelKey(key->key()) != 0) {
        event->accept();
        return true;
      }
      return false;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (IsModifierKey(key->key())) return false;
      // Any key other than a modifier hides the refusal line.
      if (refusal_ != nullptr) refusal_->hide();
      const TShiftState shift = ModelShift(key->modifiers(), key->key());
      uint16_t vk = ModelKey(key->key());
      char ch = KeyChar(vk, shift);
      const std::string typed = key->text().toStdString();
      // Only printable text typed without Ctrl or Alt is taken as a character: the first byte is
      // at least 0x20 and is not DEL.
      if ((shift & (ssCtrl | ssAlt)) == 0 && !typed.empty() && static_cast<unsigned char>(typed[0]) >= 0x20 &&
          typed[0] != 0x7F) {
        std::string ansi;
        std::string unheld;
        // The text must convert to exactly one ANSI byte; otherwise the key is swallowed, with a
        // beep and the reason on the refusal line.
        if (!platform::base::Utf8ToAnsiExact(typed, ansi, &unheld) || ansi.size() != 1) {
          // A character the system's code page cannot hold never reaches the model.
          const QString why = QString::fromStdString(platform::base::UnheldCharacterText(unheld.empty() ? typed : unheld));
          act_([this, why] {
            SystemBeep();
            ShowRefusal(why);
          });
          return true;
        }
        ch = ansi[0];
        // A printable character with no key in ModelKey (a '/', say) goes as key 0xFF with its
        // character, as UserKeys sends it.
        if (vk == 0) vk = 0xFF;  // a character without a key of its own
      }
      // A key with neither a model key nor a character is swallowed.
      if (vk == 0) return true;
      if (TControl* button = PictureButtonFor(vk, shift)) {
        // A toolbar's button takes its Alt accelerator as the buttons of the form do.
        act_([button] { UserClick(*button); });
        return true;
      }
      TControl* target = ControlOf(watched);
      act_([this, target, vk, shift, ch] {
        auto* win = dynamic_cast<TWinControl*>(target);
        // A key goes to the control whose widget received it: if the model's focus is elsewhere it
        // moves there first, and a refused move drops the key. The form itself, and controls that
        // cannot take the focus, leave the key to the form's current focus.
        if (win && win != &form_ && form_.ActiveControl() != win && win->CanFocus() && !UserFocus(*win)) return;
        form_.KeyFromUser(vk, shift, ch);
      });
      return true;
    }
    case QEvent::KeyRelease:
      // Releases are consumed, except for modifiers, because the model received the whole key on
      // the press.
      return !IsModifierKey(static_cast<QKeyEvent*>(event)->key());
    case QEvent::MouseButtonPress:
      // FocusFromPress returns whether the press may go on, so a refused focus move swallows the
      // left press. Other buttons fall through to the middle-button check.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) return !FocusFromPress(widget);
      [[fallthrough]];
    case QEvent::MouseButtonRelease:
      // The middle button's paste of the mouse selection would put text past the model.
      return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
             (qobject_cast<QLineEdit*>(watched) != nullptr || qobject_cast<QPlainTextEdit*>(watched->parent()) != nullptr);
    case QEvent::FocusIn: {
      // Only a person's click moves the model's focus: Tab goes through the model's keys, and
      // the focus Qt gives a window as it shows or activates follows the model (Sync).
      if (syncing_ > 0 || static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) return false;
      auto* win = dynamic_cast<TWinControl*>(ControlOf(watched));
      if (win && form_.ActiveControl() != win && win->CanFocus()) act_([win] { UserFocus(*win); });
      return false;
    }
    case QEvent::Close:
      if (watched == window_) {
        // The window's close box: a modal form closes with Cancel (its close query asked);
        // other windows stay until the program closes them.
        if (form_.Modal()) act_([this] { form_.SetModalResult(mrCancel); });
        // Ignoring the event keeps Qt from closing the window; only the model closes it.
        event->ignore();
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool FormWindow::FocusFromPress(QWidget* pressed) {
  // During a Sync every press goes on, with no focus move.
  if (syncing_ > 0) return true;
  // The widget the press gives the keyboard to, as Qt chooses it: the first one up from the
  // pressed widget that takes the focus by a click.
  QWidget* taker = pressed;
  while (taker != nullptr && taker != window_ && !(taker->isEnabled() && (taker->focusPolicy() & Qt::ClickFocus))) {
    taker = taker->parentWidget();
  }
  if (taker == nullptr || taker == window_) return true;
  // The model's focus moves first, whether or not the window system has made the window the
  // active one yet (the first click into a window a dialog has just left): the click lands
  // where it was made. A control that refuses to be left keeps the focus and the press.
  auto* win = dynamic_cast<TWinControl*>(ControlOf(taker));
  // Presses that need no focus move (no control found, the form itself, the control already
  // active, or one that cannot take the focus) go on to Qt.
  if (win == nullptr || win == &form_ || form_.ActiveControl() == win || !win->CanFocus()) return true;
  bool moved = false;
  act_([win, &moved] { moved = UserFocus(*win); });
  // moved is read right after act_ returns, so the press goes on only when the focus moved during
  // that call and the window was not forgotten meanwhile.
  return moved && !forgotten_;
}

void FormWindow::Sync(bool mayRebuild) {
  if (forgotten_ || window_ == nullptr) return;
  // The counter lets Sync nest; handlers check it to tell the model's own updates from a person's.
  ++syncing_;
  // A rebuild needs both permission and a changed shape; the constructor passes false.
  const bool rebuild = mayRebuild && Shape() != shape_;
  if (rebuild) Build();
  const QString title = QtText(form_.Caption());
  if (window_->windowTitle() != title) window_->setWindowTitle(title);
  for (const auto& [control, widget] : widgets_) {
    if (std::find(shape_.begin(), shape_.end(), control) == shape_.end()) continue;  // gone since the build
    SyncControl(*const_cast<TControl*>(control), widget);
  }
  // Only a rebuild changes what the scroll area holds, so only then is its size refitted.
  if (rebuild) FitContent();
  SyncFocus();
  --syncing_;
}

void FormWindow::SyncFocus() {
  // Moves Qt's focus to the model's active control. The widget must be visible, and focus already
  // on or inside it is left alone.
  if (!window_->isVisible()) return;
  QWidget* target = WidgetOf(form_.ActiveControl());
  if (target == nullptr || !target->isVisible()) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus == target || (focus != nullptr && target->isAncestorOf(focus))) return;
  // Focus is moved only when nothing has it, when it is in this window, or when this window is
  // active, so another window keeps its focus.
  if (focus == nullptr || focus->window() == window_ || QApplication::activeWindow() == window_) {
    target->setFocus(Qt::OtherFocusReason);
  }
}

void FormWindow::SyncControl(TControl& c, QWidget* w) {
  // The blocker covers this widget alone; the radio buttons inside a group get their own blockers
  // below.
  QSignalBlocker block(w);
  // Tab sheets are skipped because the tab widget shows and hides its own pages. A hidden state
  // equal to Visible means the two differ.
  if (!dynamic_cast<TTabSheet*>(&c) && w->isHidden() == c.Visible()) w->setVisible(c.Visible());
  if (auto it = hintLabels_.find(&c); it != hintLabels_.end() && it->second->isHidden() == c.Visible()) {
    it->second->setVisible(c.Visible());
  }
  // The forced-disabled attribute equals Enabled exactly when Qt and the model disagree.
  if (w->testAttribute(Qt::WA_ForceDisabled) == c.Enabled()) w->setEnabled(c.Enabled());
  const QString hint = QtText(c.Hint);
  if (w->toolTip() != hint) w->setToolTip(hint);
  if (auto* pages = dynamic_cast<TPageControl*>(&c)) {
    auto* tabs = static_cast<QTabWidget*>(w);
    bool anyTab = false;
    for (int i = 0; i < pages->PageCount() && i < tabs->count(); ++i) {
      const TTabSheet* sheet = pages->Pages(i);
      const QString caption = QtText(sheet->Caption());
      if (tabs->tabText(i) != caption) tabs->setTabText(i, caption);
      const bool visible = sheet->TabShown() && sheet->Visible();
      if (tabs->isTabVisible(i) != visible) tabs->setTabVisible(i, visible);
      anyTab = anyTab || visible;
    }
    // The tab bar hides when no tab is shown; an active index of -1 leaves Qt's current tab as it
    // is.
    if (tabs->tabBar()->isHidden() == anyTab) tabs->tabBar()->setVisible(anyTab);
    const int active = pages->ActivePageIndex();
    if (active >= 0 && tabs->currentIndex() != active) tabs->setCurrentIndex(active);
  } else if (auto* sg = dynamic_cast<TStringGrid*>(&c)) {
    const int fixed = TStringGrid::FixedRows;
    // Grid row 0 supplies the titles and the data is shifted by the fixed rows. A current row of 0
    // gives -1, which clears the selection.
    FillTable(
        static_cast<QTableWidget*>(w), sg->RowCount() - fixed, sg->ColCount(), [sg](int col) { return sg->Cell(col, 0); },
        [sg, fixed](int col, int row) { return sg->Cell(col, row + fixed); }, nullptr, sg->Row() - fixed);
  } else if (auto* dg = dynamic_cast<TDBGrid*>(&c)) {
    FillTable(
        static_cast<QTableWidget*>(w), dg->RowCount(), dg->ColumnCount(), [dg](int col) { return dg->ColumnTitle(col); },
        [dg](int col, int row) { return dg->Cell(row, col); }, [dg](int row) { return dg->RowColor(row); }, dg->Row());
  } else if (auto* lv = dynamic_cast<TListView*>(&c)) {
    auto* tree = static_cast<QTreeWidget*>(w);
    const int count = lv->Items.Count();
    while (tree->topLevelItemCount() > count) delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    while (tree->topLevelItemCount() < count) tree->addTopLevelItem(new QTreeWidgetItem());
    const int columns = static_cast<int>(lv->Columns.size());
    for (int r = 0; r < count; ++r) {
      QTreeWidgetItem* item = tree->topLevelItem(r);
      const TListItem& row = lv->Items[r];
      // At least one column is filled, so a list view with no columns still shows column 0's text.
      for (int col = 0; col < std::max(columns, 1); ++col) {
        const QString text = QtText(row.ColumnText(col));
        if (item->text(col) != text) item->setText(col, text);
        if (col < columns) {
          const TAlignment a = lv->Columns[static_cast<size_t>(col)].Alignment;
          const Qt::Alignment alignment = a == TAlignment::taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                                          : a == TAlignment::taCenter    ? Qt::AlignCenter
                                                                         : Qt::AlignLeft | Qt::AlignVCenter;
          if (qvariant_cast<Qt::Alignment>(item->data(col, Qt::TextAlignmentRole)) != alignment) {
            item->setTextAlignment(col, alignment);
          }
        }
      }
      if (lv->Checkboxes) {
        const Qt::CheckState state = row.Checked() ? Qt::Checked : Qt::Unchecked;
        // A check state is set when the item has none yet, so the box appears even when it is
        // unchecked.
        if (item->data(0, Qt::CheckStateRole).isNull() || item->checkState(0) != state) item->setCheckState(0, state);
      }
      if (item->isSelected() != row.Selected()) item->setSelected(row.Selected());
    }
  } else if (auto* lb = dynamic_cast<TListBox*>(&c)) {
    auto* list = static_cast<QListWidget*>(w);
    const int count = static_cast<int>(lb->Items.size());
    while (list->count() > count) delete list->takeItem(list->count() - 1);
    while (list->count() < count) list->addItem(QString());
    for (int i = 0; i < count; ++i) {
      QListWidgetItem* item = list->item(i);
      const QString text = QtText(lb->Items[static_cast<size_t>(i)]);
      if (item->text() != text) item->setText(text);
      if (item->isSelected() != lb->Selected(i)) item->setSelected(lb->Selected(i));
    }
  } else if (auto* memo = dynamic_cast<TMemo*>(&c)) {
    auto* edit = static_cast<QPlainTextEdit*>(w);
    std::string text = memo->Text();
    // Qt gets the text with its CRs removed, while the positions are converted from the model's
    // own text.
    std::erase(text, '\r');
    const QString shown = QtText(text);
    if (edit->toPlainText() != shown) edit->setPlainText(shown);
    if (edit->isReadOnly() != memo->ReadOnly()) edit->setReadOnly(memo->ReadOnly());
    // The selection, its caret at the model's end of it.
    QTextCursor cursor = edit->textCursor();
    const int caretAt = memo->Caret();
    // The anchor is the end of the selection away from the caret, mirroring the line edit's rule
    // in Connect.
    const int anchorAt = caretAt == memo->SelStart() ? memo->SelStart() + memo->SelLength() : memo->SelStart();
    const int pos = QtPosition(memo->Text(), caretAt);
    const int anchor = QtPosition(memo->Text(), anchorAt);
    // Positions past the shown text are not applied.
    if ((cursor.position() != pos || cursor.anchor() != anchor) && pos <= shown.size() && anchor <= shown.size()) {
      cursor.setPosition(anchor);
      cursor.setPosition(pos, QTextCursor::KeepAnchor);
      edit->setTextCursor(cursor);
    }
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(&c)) {
    auto* line = static_cast<QLineEdit*>(w);
    auto* masked = dynamic_cast<TCustomMaskEdit*>(edit);
    // A masked edit shows its edit text, blanks and literals included, such as "123-45-678_".
    const QString text = QtText(masked && masked->IsMasked() ? masked->EditText() : edit->Text());
    if (line->text() != text) line->setText(text);
    if (line->isReadOnly() != edit->ReadOnly()) line->setReadOnly(edit->ReadOnly());
    // Only a focused edit mirrors its caret and selection into Qt.
    if (edit->Focused()) {
      const int size = static_cast<int>(text.size());
      const int start = std::min<int>(edit->SelStart(), size);
      // Clamped to the shown text: with 5 characters, SelStart 3 and SelLength 9 give a length of
      // 2.
      const int length = std::min<int>(edit->SelLength(), size - start);
      if (length > 0) {
        const int caret = std::clamp(edit->Caret(), start, start + length);
        const int anchor = caret == start ? start + length : start;
        if (line->selectionStart() != start || line->selectionLength() != length || line->cursorPosition() != caret) {
          line->setSelection(anchor, caret - anchor);
        }
      } else if (line->hasSelectedText() || line->cursorPosition() != start) {
        line->setCursorPosition(start);
      }
    }
    SetColour(line, c.FontColor);
  } else if (auto* cb = dynamic_cast<TComboBox*>(&c)) {
    auto* combo = static_cast<QComboBox*>(w);
    const int count = static_cast<int>(cb->Items.size());
    bool same = combo->count() == count;
    // Any difference in count or text rebuilds the whole item list.
    for (int i = 0; same && i < count; ++i) same = combo->itemText(i) == QtText(cb->Items[static_cast<size_t>(i)]);
    if (!same) {
      combo->clear();
      for (const std::string& item : cb->Items) combo->addItem(QtText(item));
    }
    // An ItemIndex of -1 leaves the combo with no current item.
    if (combo->currentIndex() != cb->ItemIndex()) combo->setCurrentIndex(cb->ItemIndex());
    if (combo->isEditable()) {
      const QString text = QtText(cb->Text());
      if (combo->currentText() != text) combo->setEditText(text);
    }
  } else if (auto* check = dynamic_cast<TCheckBox*>(&c)) {
    auto* box = static_cast<QCheckBox*>(w);
    const QString caption = QtText(check->Caption());
    if (box->text() != caption) box->setText(caption);
    if (box->isTristate() != check->AllowGrayed) box->setTristate(check->AllowGrayed);
    const Qt::CheckState state = check->State() == TCheckBoxState::cbChecked   ? Qt::Checked
                                 : check->State() == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                                                : Qt::Unchecked;
    if (box->checkState() != state) box->setCheckState(state);
  } else if (auto* radio = dynamic_cast<TRadioButton*>(&c)) {
    auto* button = static_cast<QRadioButton*>(w);
    const QString caption = QtText(radio->Caption());
    if (button->text() != caption) button->setText(caption);
    if (button->isChecked() != radio->Checked()) button->setChecked(radio->Checked());
  } else if (auto* rg = dynamic_cast<TRadioGroup*>(&c)) {
    auto* box = static_cast<QGroupBox*>(w);
    const QString caption = QtText(platform::ui::WithoutAccelerator(rg->Caption()));
    if (box->title() != caption) box->setTitle(caption);
    // Direct children come back in creation order, so button i is item i as BuildControl made it.
    const QList<QRadioButton*> buttons = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < buttons.size(); ++i) {
      QSignalBlocker blockButton(buttons[i]);
      if (i < static_cast<int>(rg->Items.size()) && buttons[i]->text() != QtText(rg->Items[static_cast<size_t>(i)])) {
        buttons[i]->setText(QtText(rg->Items[static_cast<size_t>(i)]));
      }
      // Only the button at ItemIndex is checked; all the others are unchecked.
      if (buttons[i]->isChecked() != (i == rg->ItemIndex())) buttons[i]->setChecked(i == rg->ItemIndex());
    }
  } else if (dynamic_cast<TButton*>(&c)) {
    auto* button = static_cast<QPushButton*>(w);
    const QString caption = QtText(c.Caption());
    if (button->text() != caption) button->setText(caption);
    const bool isDefault = static_cast<TButton&>(c).Default;
    if (button->isDefault() != isDefault) button->setDefault(isDefault);
  } else if (auto* speed = dynamic_cast<TSpeedButton*>(&c)) {
    auto* tool = static_cast<QToolButton*>(w);
    // A picture button without a caption shows its hint's first word.
    const QString caption = QtText(ShownCaption(c));
    if (tool->text() != caption) tool->setText(caption);
    // A button becomes checkable only when GroupIndex is nonzero, and it stays checkable after
    // that.
    if (speed->GroupIndex != 0) {
      tool->setCheckable(true);
      if (tool->isChecked() != speed->Down) tool->setChecked(speed->Down);
    }
  } else if (auto* status = dynamic_cast<TStatusBar*>(&c)) {
    std::string text = status->SimpleText;
    // SimpleText comes first and the panels are joined after it: no SimpleText with panels "A" and
    // "B" gives "A  |  B".
    for (const std::string& panel : status->Panels) text += (text.empty() ? "" : "  |  ") + panel;
    if (auto* label = w->findChild<QLabel*>()) {
      if (label->text() != QtText(text)) {
        label->setText(QtText(text));
        // A changed text refits the label's height, and the content with it.
        FitStatus(*label);
      }
    }
  } else if (auto* progress = dynamic_cast<TProgressBar*>(&c)) {
    auto* bar = static_cast<QProgressBar*>(w);
    if (bar->minimum() != progress->Min || bar->maximum() != progress->Max) bar->setRange(progress->Min, progress->Max);
    if (bar->value() != progress->Position()) bar->setValue(progress->Position());
  } else if (dynamic_cast<TImage*>(&c)) {
    // The picture was loaded when the window was built.
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    const QString caption = QtText(platform::ui::WithoutAccelerator(c.Caption()));
    if (label->text() != caption) label->setText(caption);
    if (auto* l = dynamic_cast<TLabel*>(&c); l != nullptr && label->wordWrap() != l->WordWrap) label->setWordWrap(l->WordWrap);
    SetColour(label, c.FontColor);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    const QString caption = QtText(platform::ui::WithoutAccelerator(c.Caption()));
    if (group->title() != caption) group->setTitle(caption);
  } else if (auto* caption = w->findChild<QLabel*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly)) {
    const QString text = QtText(c.Caption());
    if (caption->text() != text) caption->setText(text);
    SetColour(caption, c.FontColor);
  }
}

}  // namespace platform::ui
