// Reading a settings or skin file into the one wide text that the reader parses.
#pragma once

#include "platform/types.h"

#include <memory>

// The text of the file at a device path, zero-terminated, owned by the caller. A file that
// starts with a UTF-16 byte-order mark (either byte order) is UTF-16; any other is 8-bit
// text in the system code page, a leading UTF-8 byte-order mark skipped (a mark is never
// part of the first line). A zero character ends the text. Null when the file can't be
// opened, is empty, its size can't be learned, is above maxSize bytes (refused unread), or
// memory runs out. The file is read in pieces into the text, so no more than about twice
// its size is held at once.
std::unique_ptr<WCHAR[]> ReadIniText(const WCHAR* path, DWORD maxSize);
