// The device's files: opening and reading them by device path (see device.h's HostPath).
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

struct SECURITY_ATTRIBUTES;

// Opens or creates the file at a device path. Answers a handle that the caller closes with
// CloseHandle, or INVALID_HANDLE_VALUE with the reason for GetLastError (a folder, or a
// file that is missing for OPEN_EXISTING, is ERROR_FILE_NOT_FOUND; ERROR_PATH_NOT_FOUND
// when a folder on the way is missing). Names resolve as device.h's HostPath says, so a
// symbolic link never leads out of the device root. Security attributes and templates are
// ignored.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security, DWORD creation,
    DWORD flags, HANDLE templateFile);

// The file's size in bytes: the low 32 bits, and the high ones through sizeHigh when it is
// given. INVALID_FILE_SIZE with GetLastError set for a handle that is not an open file;
// a size whose low part happens to be 0xFFFFFFFF also answers it, with ERROR_SUCCESS.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);

// Reads up to count bytes at the file position into buffer and moves the position on;
// *read gets the count read (0 at the end of the file). FALSE for a handle that is not a
// file opened for reading, or a read error.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, void* overlapped);

// Writes count bytes at the file position. FALSE for a handle not opened for writing.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, void* overlapped);

#pragma GCC visibility pop
