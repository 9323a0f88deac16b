#pragma once
// The record layouts of version 8 configurations, as far as the upgrade
// needs them: only the texts that move to other places in version 10 are
// named; every other byte keeps its meaning and its offset.

#include <cstddef>

#include "config/record_layouts.hpp"

namespace vyr::config {

constexpr std::uint16_t kVersion8 = 8;
constexpr std::uint16_t kVersion9 = 9;

// Version 8 list record, definition part (353 bytes; the 1024-byte area
// selection follows): the text at 248 is dropped in version 10.
//   0 .. 247 as version 10 | 248 dropped text[41] | 289 .. 352 as version 10
struct ListRecordV8 {
  Reserved<248> head;
  Text<41> dropped;
  Reserved<64> tail;
};
static_assert(sizeof(ListRecordV8) == 353);
static_assert(offsetof(ListRecordV8, head) == 0);
static_assert(offsetof(ListRecordV8, dropped) == 248);
static_assert(offsetof(ListRecordV8, tail) == 289);

// Version 8 file-area record (197 bytes, no defaults record in the file).
//   0 .. 60 as version 10 | 61 download directory text[21] |
//   82 file list path text[41] | 123 .. 196 as version 10
struct FileAreaRecordV8 {
  Reserved<61> head;
  Text<21> downloadDirectory;  // at 195 in version 10
  Text<41> fileListPath;       // at 324 in version 10
  Reserved<74> tail;
};
static_assert(sizeof(FileAreaRecordV8) == 197);
static_assert(offsetof(FileAreaRecordV8, head) == 0);
static_assert(offsetof(FileAreaRecordV8, downloadDirectory) == 61);
static_assert(offsetof(FileAreaRecordV8, fileListPath) == 82);
static_assert(offsetof(FileAreaRecordV8, tail) == 123);

// Version 8 bulletin record, definition part (121 bytes, as version 10's
// first 121 bytes; the 1024-byte area selection follows).
struct BulletinRecordV8 {
  Reserved<121> bytes;
};
static_assert(sizeof(BulletinRecordV8) == 121);

// Version 8 message-area record (180 bytes).
//   0 name text[41] | 41 message base path text[81] | 122 .. 179 as version 10
struct MsgAreaRecordV8 {
  Text<41> name;
  Text<81> path;  // at 130 in version 10
  Reserved<58> tail;
};
static_assert(sizeof(MsgAreaRecordV8) == 180);
static_assert(offsetof(MsgAreaRecordV8, name) == 0);
static_assert(offsetof(MsgAreaRecordV8, path) == 41);
static_assert(offsetof(MsgAreaRecordV8, tail) == 122);

}  // namespace vyr::config
