// File: platform/pvdb/engine_api.h
// The C interface of libw3dbav78.so ("w3dbav78.dll" to the system), the engine's tuning
// library that set-up code loads by name (winenv's Library) to create databases and data
// sources. Texts are 8-bit, NUL-terminated; every call answers a 16-bit status, 0 for success.
//
//   int16_t PvStart(int32_t reserved);
//   int16_t PvConnectServer(const char* server, const char* user, const char* password,
//                           int32_t* connection);        // a handle above 0
//   int16_t PvDisconnect(int32_t connection);
//   int16_t PvListDSNs(int32_t connection, uint32_t* listSize, char* list, uint16_t filter);
//   int16_t PvCreateDatabase(int32_t connection, const char* database, const char* dictionaryPath,
//                            const char* dataPath, uint32_t flags);
//   int16_t PvCreateDSN(int32_t connection, const char* dsn, const char* description,
//                       const char* database, int32_t openMode);
//
// Connection kPvLocalEngine (-1) is this computer's engine. PvListDSNs writes the names of the
// engine's data sources separated by ";" and ended by a NUL; *listSize is the buffer's size on
// the way in and, when it is too small, the size needed on the way out (kPvStatusBufferTooSmall,
// nothing written). PvCreateDatabase registers the database name for the data path (created
// when missing) in pvdb's name table and creates the database there, so the agency tables open
// by that name; a server connection answers kPvStatusNotSupported. PvCreateDSN adds a data source
// naming a database (kPvStatusAlreadyExists when the name is taken). Data sources are kept in the
// machine (data_sources.h).
//
// Fault kind (machine.ini [Faults]):
//   pvfail = PvCreateDSN | 7          every PvCreateDSN call answers status 7 (default 1)
//   pvfail = PvListDSNs@DBSERVER | 9  only calls on a connection to that computer (the local
//                                     engine is this machine's computer name)
#pragma once

#include <cstdint>

namespace platform::pvdb {

inline constexpr int32_t kPvLocalEngine = -1;

// Statuses of the calls.
inline constexpr int16_t kPvStatusOk = 0;
inline constexpr int16_t kPvStatusFailed = 1;             // the engine could not do it (also a fault's default)
inline constexpr int16_t kPvStatusInvalidHandle = 2;      // no such connection
inline constexpr int16_t kPvStatusBufferTooSmall = 3;     // *listSize now holds the size needed
inline constexpr int16_t kPvStatusServerNotFound = 4;     // no engine computer of that name
inline constexpr int16_t kPvStatusAlreadyExists = 5;      // a data source of that name exists
inline constexpr int16_t kPvStatusInvalidArgument = 6;    // a missing or unusable argument
inline constexpr int16_t kPvStatusNotSupported = 8;       // not done through a server connection

inline constexpr const char* kFaultPvFail = "pvfail";

using PvStartFn = int16_t(int32_t reserved);
using PvConnectServerFn = int16_t(const char* server, const char* user, const char* password, int32_t* connection);
using PvDisconnectFn = int16_t(int32_t connection);
using PvListDSNsFn = int16_t(int32_t connection, uint32_t* listSize, char* list, uint16_t filter);
using PvCreateDatabaseFn = int16_t(int32_t connection, const char* database, const char* dictionaryPath,
                                   const char* dataPath, uint32_t flags);
using PvCreateDSNFn = int16_t(int32_t connection, const char* dsn, const char* description, const char* database,
                              int32_t openMode);

}  // namespace platform::pvdb
