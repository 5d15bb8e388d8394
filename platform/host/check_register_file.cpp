// File: platform/host/check_register_file.cpp
#include "platform/host/check_register_file.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "platform/base/busy_wait.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/winenv/files.h"

namespace platform::host {
namespace {

namespace winenv = platform::winenv;

constexpr std::string_view kJournalHeader = "check register journal\n";
// Edits whose lines lie closer than kReadGap are read in one piece; changed bytes closer than
// kWriteGap are written in one piece (the bytes between them as read).
constexpr int64_t kReadGap = 64 * 1024;
constexpr int64_t kWriteGap = 4096;

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// ByteChange: one byte of the register: its offset, what it holds before the change and after.
struct ByteChange {
  int64_t offset = 0;
  char before = 0;
  char after = 0;
};

uint32_t ReadAt(winenv::WinFile& file, int64_t offset, size_t size, std::string& bytes) {
  bytes.resize(size);
  if (uint32_t err = file.Seek(offset)) return err;
  size_t done = 0;
  if (uint32_t err = file.Read(bytes.data(), size, done)) return err;
  bytes.resize(done);
  return 0;
}

// Piece: bytes of the register read from start, and the positions in them that changed.
struct Piece {
  int64_t start = 0;
  std::string bytes;
  std::vector<size_t> changed;  // ascending
};

// WritePiece: the changed bytes of a piece written back, those closer than kWriteGap in one
// write with the bytes between them (as read: the same bytes again).
uint32_t WritePiece(winenv::WinFile& file, const Piece& piece) {
  for (size_t i = 0; i < piece.changed.size();) {
    size_t j = i;
    while (j + 1 < piece.changed.size() &&
           static_cast<int64_t>(piece.changed[j + 1] - piece.changed[j]) < kWriteGap) {
      ++j;
    }
    const size_t from = piece.changed[i], to = piece.changed[j] + 1;
    if (uint32_t err = file.Seek(piece.start + static_cast<int64_t>(from))) return err;
    if (uint32_t err = file.Write(piece.bytes.data() + from, to - from)) return err;
    i = j + 1;
  }
  return 0;
}

void AppendNumber(std::string& out, int64_t n) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, end);
}

void AppendHex(std::string& out, char c) {
  constexpr char kDigits[] = "0123456789abcdef";
  const auto b = static_cast<unsigned char>(c);
  out += kDigits[b >> 4];
  out += kDigits[b & 15];
}

// JournalText: the journal of changes; it counts only when whole (its "end" line).
std::string JournalText(const std::vector<ByteChange>& changes) {
  std::string text(kJournalHeader);
  text.reserve(text.size() + changes.size() * 24 + 16);
  for (const ByteChange& c : changes) {
    AppendNumber(text, c.offset);
    text += ' ';
    AppendHex(text, c.before);
    text += ' ';
    AppendHex(text, c.after);
    text += '\n';
  }
  text += "end ";
  AppendNumber(text, static_cast<int64_t>(changes.size()));
  text += '\n';
  return text;
}

bool ReadHex(std::string_view text, char& c) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size() || text.size() != 2) return false;
  c = static_cast<char>(value);
  return true;
}

// ReadJournal: the changes of a whole journal; false for one not written whole (its change
// never began) or not a journal at all.
bool ReadJournal(std::string_view text, std::vector<ByteChange>& changes) {
  if (text.substr(0, kJournalHeader.size()) != kJournalHeader) return false;
  text.remove_prefix(kJournalHeader.size());
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl + 1);
    if (line.substr(0, 4) == "end ") {
      int64_t count = -1;
      const std::string_view n = line.substr(4);
      const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
      return ec == std::errc() && end == n.data() + n.size() && text.empty() &&
             count == static_cast<int64_t>(changes.size());
    }
    const size_t a = line.find(' '), b = line.rfind(' ');
    if (a == std::string_view::npos || b != a + 3) return false;
    ByteChange c;
    const std::string_view offset = line.substr(0, a);
    const auto [end, ec] = std::from_chars(offset.data(), offset.data() + offset.size(), c.offset);
    if (ec != std::errc() || end != offset.data() + offset.size() || c.offset < 0 ||
        !ReadHex(line.substr(a + 1, 2), c.before) || !ReadHex(line.substr(b + 1), c.after)) {
      return false;
    }
    changes.push_back(c);
  }
  return false;
}

// RemoveJournal: the journal removed, and its removal on the disk (a journal that came back
// would undo a change that stood).
uint32_t RemoveJournal() {
  if (const uint32_t err = winenv::DeleteFileAt(RegisterJournalPath()); err != 0 && err != 2) return err;
  return winenv::FlushEntry(FolderOf(RegisterJournalPath()));
}

// PutBack: the journal's bytes given back to the register: a byte holding what the change
// made it becomes what it held before; one holding neither was changed by another hand since
// and is left (the debug log says so). Then the journal goes. A journal not written whole
// changed nothing and just goes.
uint32_t PutBack() {
  std::string text;
  if (const uint32_t err = winenv::ReadWholeFile(RegisterJournalPath(), text)) return err == 2 ? 0 : err;
  std::vector<ByteChange> changes;
  if (!ReadJournal(text, changes) || changes.empty()) return RemoveJournal();
  std::sort(changes.begin(), changes.end(), [](const ByteChange& a, const ByteChange& b) { return a.offset < b.offset; });
  winenv::WinFile file;
  if (const uint32_t err = file.Open(RegisterPath(), winenv::kGenericRead | winenv::kGenericWrite,
                                     winenv::kShareRead | winenv::kShareWrite | winenv::kShareDelete,
                                     winenv::Disposition::kOpenExisting)) {
    return err == 2 ? RemoveJournal() : err;
  }
  size_t putBack = 0, leftAlone = 0;
  for (size_t i = 0; i < changes.size();) {
    size_t j = i;
    while (j + 1 < changes.size() && changes[j + 1].offset - changes[j].offset < kReadGap) ++j;
    Piece piece;
    piece.start = changes[i].offset;
    if (uint32_t err = ReadAt(file, piece.start, static_cast<size_t>(changes[j].offset - piece.start + 1), piece.bytes)) {
      return err;
    }
    for (size_t k = i; k <= j; ++k) {
      const size_t at = static_cast<size_t>(changes[k].offset - piece.start);
      if (at >= piece.bytes.size() || piece.bytes[at] == changes[k].before) continue;
      if (piece.bytes[at] != changes[k].after) {
        ++leftAlone;
        continue;
      }
      piece.bytes[at] = changes[k].before;
      if (piece.changed.empty() || piece.changed.back() != at) piece.changed.push_back(at);
      ++putBack;
    }
    if (uint32_t err = WritePiece(file, piece)) return err;
    i = j + 1;
  }
  if (uint32_t err = file.Flush()) return err;
  (void)file.Close();
  WriteDebugLine("check register: a change that did not finish was put back (" + std::to_string(putBack) +
                 " bytes" + (leftAlone ? ", " + std::to_string(leftAlone) + " changed since left as they are" : "") +
                 ")");
  return RemoveJournal();
}

}  // namespace

std::string RegisterPath() { return StatePath("checks.txt"); }
std::string RegisterJournalPath() { return StatePath("checks.jnl"); }

struct RegisterLock::Held {
  winenv::WinFile file;
};

RegisterLock::RegisterLock() : held_(new Held) {
  const std::string path = StatePath("checks.lck");
  if ((error_ = winenv::ForceFolders(FolderOf(path))) != 0) return;
  platform::base::BusyWait wait;  // another writer holds it for a moment: waited for as a save waits
  do {
    error_ = held_->file.Open(path, winenv::kGenericWrite, 0, winenv::Disposition::kOpenAlways);
  } while (error_ == 32 && wait.Pause());
  if (error_ != 0) return;
  if (winenv::FileExists(RegisterJournalPath())) error_ = PutBack();
}

RegisterLock::~RegisterLock() { delete held_; }

uint32_t ReadRegister(std::string& bytes) {
  bytes.clear();
  const uint32_t err = winenv::ReadWholeFile(RegisterPath(), bytes);
  return err == 2 ? 0 : err;
}

uint32_t EditRegisterLines(std::vector<LineEdit>& edits) {
  for (LineEdit& e : edits) e.done = false;
  if (edits.empty()) return 0;
  std::vector<size_t> order(edits.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return edits[a].offset < edits[b].offset; });
  winenv::WinFile file;
  if (const uint32_t err = file.Open(RegisterPath(), winenv::kGenericRead | winenv::kGenericWrite,
                                     winenv::kShareRead | winenv::kShareWrite | winenv::kShareDelete,
                                     winenv::Disposition::kOpenExisting)) {
    return err == 2 ? 0 : err;
  }
  int64_t size = 0;
  if (uint32_t err = file.Size(size)) return err;
  auto lineEnd = [&](const LineEdit& e) { return std::min(size, e.offset + static_cast<int64_t>(e.line.size()) + 1); };
  std::vector<Piece> pieces;
  std::vector<ByteChange> changes;
  for (size_t i = 0; i < order.size();) {
    // The piece starts a byte before its first line, which must be a line end.
    Piece piece;
    piece.start = std::max<int64_t>(0, std::min(size, edits[order[i]].offset) - 1);
    int64_t end = lineEnd(edits[order[i]]);
    size_t j = i;
    while (j + 1 < order.size() && edits[order[j + 1]].offset < end + kReadGap) end = std::max(end, lineEnd(edits[order[++j]]));
    if (uint32_t err = ReadAt(file, piece.start, static_cast<size_t>(std::max<int64_t>(0, end - piece.start)), piece.bytes)) {
      return err;
    }
    const std::string_view read = piece.bytes;
    for (size_t k = i; k <= j; ++k) {
      LineEdit& e = edits[order[k]];
      if (e.offset < 0 || e.offset + static_cast<int64_t>(e.line.size()) > piece.start + static_cast<int64_t>(read.size())) continue;
      const size_t at = static_cast<size_t>(e.offset - piece.start);
      const size_t after = at + e.line.size();
      const bool startsLine = e.offset == 0 || (at > 0 && read[at - 1] == '\n');
      const bool endsLine = after == read.size() ? e.offset + static_cast<int64_t>(e.line.size()) == size
                                                 : read[after] == '\n' || read[after] == '\r';
      if (!startsLine || !endsLine || read.substr(at, e.line.size()) != e.line) continue;
      if (std::any_of(e.bytes.begin(), e.bytes.end(), [&](const auto& b) { return b.first >= e.line.size(); })) continue;
      e.done = true;
      for (const auto& [position, byte] : e.bytes) {
        char& held = piece.bytes[at + position];
        if (held == byte) continue;
        changes.push_back({e.offset + static_cast<int64_t>(position), held, byte});
        held = byte;
        piece.changed.push_back(at + position);
      }
    }
    std::sort(piece.changed.begin(), piece.changed.end());
    if (!piece.changed.empty()) pieces.push_back(std::move(piece));
    i = j + 1;
  }
  if (changes.empty()) return 0;

  // The journal stands, flushed, before the first byte changes.
  auto undone = [&](uint32_t err) {
    for (LineEdit& e : edits) e.done = false;
    return err;
  };
  {
    winenv::WinFile journal;
    const std::string text = JournalText(changes);
    uint32_t err = journal.Open(RegisterJournalPath(), winenv::kGenericWrite, 0, winenv::Disposition::kCreateAlways);
    if (err == 0) err = journal.Write(text.data(), text.size());
    if (err == 0) err = journal.Flush();
    if (err == 0) err = journal.Close();
    if (err != 0) {
      (void)journal.Close();
      (void)RemoveJournal();  // not whole: it would change nothing anyway
      return undone(err);
    }
  }
  uint32_t err = 0;
  for (const Piece& piece : pieces) {
    if ((err = WritePiece(file, piece)) != 0) break;
  }
  if (err == 0) err = file.Flush();
  (void)file.Close();
  if (err == 0 && (err = RemoveJournal()) == 0) return 0;
  // A change that failed, or one whose journal could not go (it would undo the change at the
  // next lock), is put back now; a journal that cannot be applied stays for the next lock.
  if (const uint32_t back = PutBack(); back != 0) {
    WriteDebugLine("check register: a change that failed could not be put back yet (error " + std::to_string(back) +
                   "); the next change puts it back");
  }
  return undone(err);
}

}  // namespace platform::host
