// File: profiles/screens/mail/fake_kit/fake_stamps.cpp
// Tests only: a postage kit ("FakeStamps.dll") that records every operation the postage
// service drives, one line each, into the file named by CORVANE_FAKE_STAMPS_LOG:
//   "create StampsDotCom.PDK5", "kit member 8", "B text 52 Halvern", "B int 14 2",
//   "B variant 20 1", "B add 75 <text>", "A run 17 1 options B", "release B", ...
// CORVANE_FAKE_STAMPS_REFUSE=1 makes every recipient's status a failure.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "profiles/screens/mail/postage_kit.h"

namespace {

struct FakeObject {
  TPostageObject base;
  std::string name;  // "kit", "A", "B", "options"
};

void Record(const std::string& line) {
  const char* path = std::getenv("CORVANE_FAKE_STAMPS_LOG");
  if (path == nullptr) return;
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line << '\n';
}

std::string NameOf(TPostageObject* o) { return o == nullptr ? "null" : reinterpret_cast<FakeObject*>(o)->name; }
// Escaped: CR and LF shown as \r and \n, so one operation stays one line.
std::string Escaped(const char* text) {
  std::string s;
  for (const char* p = text == nullptr ? "" : text; *p != '\0'; ++p) {
    if (*p == '\r') s += "\\r";
    else if (*p == '\n') s += "\\n";
    else s += *p;
  }
  return s;
}

TPostageObject* Make(const std::string& name);

int32_t Member(TPostageObject* self, int32_t slot, TPostageObject** out) {
  Record(NameOf(self) + " member " + std::to_string(slot));
  *out = Make(slot == 8 ? "A" : slot == 9 ? "B" : "?");
  return 0;
}
int32_t PutText(TPostageObject* self, int32_t slot, const char* text) {
  Record(NameOf(self) + " text " + std::to_string(slot) + " " + Escaped(text));
  return 0;
}
int32_t PutInt(TPostageObject* self, int32_t slot, int32_t value) {
  Record(NameOf(self) + " int " + std::to_string(slot) + " " + std::to_string(value));
  return 0;
}
int32_t PutVariantInt(TPostageObject* self, int32_t slot, int32_t value) {
  Record(NameOf(self) + " variant " + std::to_string(slot) + " " + std::to_string(value));
  return 0;
}
int32_t AddText(TPostageObject* self, int32_t slot, const char* text, int32_t* status) {
  Record(NameOf(self) + " add " + std::to_string(slot) + " " + Escaped(text));
  const char* refuse = std::getenv("CORVANE_FAKE_STAMPS_REFUSE");
  *status = refuse != nullptr && *refuse == '1' ? 5 : 0;
  return 0;
}
int32_t Run(TPostageObject* self, int32_t slot, int32_t value, TPostageObject* first, TPostageObject* second) {
  Record(NameOf(self) + " run " + std::to_string(slot) + " " + std::to_string(value) + " " + NameOf(first) + " " +
         NameOf(second));
  return 0;
}
void Release(TPostageObject* self) {
  Record("release " + NameOf(self));
  delete reinterpret_cast<FakeObject*>(self);
}

const TPostageObjectOps kOps = {Member, PutText, PutInt, PutVariantInt, AddText, Run, Release};

TPostageObject* Make(const std::string& name) {
  auto* o = new FakeObject{{&kOps}, name};
  return &o->base;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* CorvaneCreateObject(const char* progId) {
  const std::string id = progId == nullptr ? "" : progId;
  Record("create " + id);
  if (id == "StampsDotCom.PDK5") return Make("kit");
  if (id == "StampsDotCom.SDCPrintUIOptions") return Make("options");
  return nullptr;
}
