// File: platform/kettrel/kettrel_api.h
// The C interface of the record manager, exported by libKettrel.so under these names
// ("Kettrel.dll" to the system). A handle from KettrelOapi names one file object; a status
// is 0 for success, else a code of platform/kettrel/status.h. Lengths are passed by address:
// in, the size of the caller's buffer; out, the length of the record (or the bytes copied
// when the buffer was shorter). Key buffers hold at least the key's length; a get writes the
// key of the record read back into them. Nothing here throws.
//
//   int32_t h = KettrelOapi();
//   BFSetKettrelSourceFile(h, "Tellary.BankPro", 120);
//   if (btrOpen(h, "", "C:\\DATA\\ap", 1, 1, 0) == 0) {
//     char rec[160], key[19] = "002000 1   100";
//     int32_t len = sizeof rec;
//     btrGetEqual(h, rec, &len, key, 0, 0);
//   }
//   btrClose(h);
//   btrDestroy(h);
//
// Callers: the system's programs and libraries, by dlopen or by linking platform_kettrel.
#pragma once

#include <cstdint>

#define KETTREL_API __attribute__((visibility("default")))

extern "C" {

// KettrelOapi: a new handle (1..32767), 0 when every number is in use.
KETTREL_API int32_t KettrelOapi(void);
// BFSetKettrelSourceFile: records the caller's source and line for the handle's trace lines.
KETTREL_API void BFSetKettrelSourceFile(int32_t h, const char* source, int32_t line);
// btrOpen: opens the record file at a Windows path; option2 = 0 opens it read-only (writes
// answer 46); owner, option1 and option3 are kept for the callers and ignored.
KETTREL_API int16_t btrOpen(int32_t h, const char* owner, const char* path, uint16_t option1,
                            uint16_t option2, uint16_t option3);
// The gets read along key keyNumber: equal (4 when absent), greater, greater-or-equal, less
// (9 when nothing lies that way); the record read becomes current.
// lock, on the gets and inserts: 0, or the lock bias a caller adds to the operation (100, 200,
// 300, 400: single or multiple record locks, wait or no-wait). Every bias is accepted and
// honoured as the plain call: no record lock is held, so no other handle waits or answers 84
// for it; what the lock protects is kept at the write instead, since an update or delete of a
// record another handle wrote in between answers 80 (below).
KETTREL_API int16_t btrGetEqual(int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber, int16_t lock);
KETTREL_API int16_t btrGetGreater(int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber, int16_t lock);
KETTREL_API int16_t btrGetGreaterOrEqual(int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber,
                                         int16_t lock);
KETTREL_API int16_t btrGetLess(int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber, int16_t lock);
KETTREL_API int16_t btrGetFirst(int32_t h, void* data, int32_t* len, int16_t keyNumber, int16_t lock);
// btrGetNext: the record after the one last read, along the same key (9 at the end).
KETTREL_API int16_t btrGetNext(int32_t h, void* data, int32_t* len, int16_t lock);
// btrInsert / btrUpdate: a record of the file's length (22 otherwise, nothing written);
// update and delete act on the current record (8 without one). When another handle or process
// has changed or deleted that record since this handle read it, they answer 80 ("Record
// conflict") and write nothing; the caller reads the record again and decides anew.
KETTREL_API int16_t btrInsert(int32_t h, const void* data, int32_t* len, int16_t lock);
KETTREL_API int16_t btrUpdate(int32_t h, const void* data, int32_t* len);
KETTREL_API int16_t btrDelete(int32_t h);
// btrVersion: three 5-byte version records (16-bit version, 16-bit revision, platform letter),
// on an open handle.
KETTREL_API int16_t btrVersion(int32_t h, void* buffer15);
KETTREL_API int16_t btrClose(int32_t h);
// btrDestroy: closes the file if open and releases the handle's number.
KETTREL_API void btrDestroy(int32_t h);
// Transactions of one record file, for a caller that must take the file's write lock before
// its first write (so that no wait falls between two of its writes) and keep all its writes
// or none. btrBeginTransaction takes the write lock of the handle's file, waiting for another
// process's transaction as a write would, and answers 85 when it waited in vain; from then on
// the inserts, updates and deletes of every handle of that file in this process join the
// transaction, unseen by other processes, until btrEndTransaction commits them all or
// btrAbortTransaction discards them all (closing the file's last handle discards it too).
// A write refused inside it changes nothing and the transaction goes on. Answers: 0; 3 no
// file open; 37 a transaction is open on the file already; 39 end or abort without one;
// 46 opened read-only; 85 another process holds the file; 2 the storage failed (a commit
// that fails keeps nothing and ends the transaction).
//
//   if (btrBeginTransaction(h) == 0) {
//     int16_t s = btrInsert(h, rec, &len, 0);
//     s == 0 ? btrEndTransaction(h) : btrAbortTransaction(h);
//   }
KETTREL_API int16_t btrBeginTransaction(int32_t h);
// btrTryTransaction: btrBeginTransaction without the wait: 85 at once when another process
// holds the file (for a caller that takes several locks all or none).
KETTREL_API int16_t btrTryTransaction(int32_t h);
KETTREL_API int16_t btrEndTransaction(int32_t h);
KETTREL_API int16_t btrAbortTransaction(int32_t h);
// btrCreateFile: creates an empty record file at a Windows path. recordLength 0 makes a file
// of variable-length records (up to 65536 bytes); keySpec as "0+11;4+2,16+6 dup". Answers 0,
// 12 (no such folder), 27 (bad key specification), 28 (bad record length), 59 (file exists), 2.
KETTREL_API int16_t btrCreateFile(const char* path, int32_t recordLength, const char* keySpec);

}  // extern "C"
