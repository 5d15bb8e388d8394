// File: profiles/screens/mail/postage_kit.h
// The C interface of the postage kit's objects as the postage service drives them (the
// kit's own members are reached by their function-table slots). The kit is an in-process
// server created by program identifier (platform/winenv/com_objects.h): "StampsDotCom.PDK5"
// answers the kit, "StampsDotCom.SDCPrintUIOptions" the print options. Every operation
// answers 0 on success, anything else is a failure. Texts are 8-bit (Windows-1252); the kit
// widens them where it needs wide strings.
//
//   TPostageObject* b = nullptr;
//   if (kit->ops->Member(kit, 9, &b) != 0) fail();
//   b->ops->PutText(b, 52, "Halvern");
//
// Callers: the postage service (stamps_dot_com.h) and kits (a test's fake kit).
#pragma once

#include <cstdint>

extern "C" {

typedef struct TPostageObject TPostageObject;

struct TPostageObjectOps {
  // Member: the object held in a slot (a new reference, released by the caller).
  int32_t (*Member)(TPostageObject* self, int32_t slot, TPostageObject** out);
  // PutText / PutInt: a property of a slot set to a (wide) string or an integer.
  int32_t (*PutText)(TPostageObject* self, int32_t slot, const char* text);
  int32_t (*PutInt)(TPostageObject* self, int32_t slot, int32_t value);
  // PutVariantInt: a property set to an integer passed as a variant.
  int32_t (*PutVariantInt)(TPostageObject* self, int32_t slot, int32_t value);
  // AddText: a method taking a variant string that hands back a status (0 success).
  int32_t (*AddText)(TPostageObject* self, int32_t slot, const char* text, int32_t* status);
  // Run: a method taking an integer and two objects as dispatch variants.
  int32_t (*Run)(TPostageObject* self, int32_t slot, int32_t value, TPostageObject* first, TPostageObject* second);
  // Release: drops the caller's reference.
  void (*Release)(TPostageObject* self);
};

struct TPostageObject {
  const TPostageObjectOps* ops;
};

}  // extern "C"
