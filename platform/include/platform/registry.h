// The device's registry: keys and values, kept in the device root's "registry.reg".
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

// The predefined roots. Any other key is a handle from RegOpenKeyExW or RegCreateKeyExW.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

struct SECURITY_ATTRIBUTES;

// The registry calls answer ERROR_SUCCESS or an error code. Key and value names are
// matched without regard to case; "\" separates the names of a key path. The registry is
// read from the device root's "registry.reg" at each call, so edits by hand or by another
// process are seen; a file that can't be read or parsed acts as an empty registry.

// Opens an existing key below root; *result gets a handle that the caller closes with
// RegCloseKey. ERROR_FILE_NOT_FOUND when the key doesn't exist.
LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);

// Opens the key, creating it and the keys on its way when missing. The file is rewritten
// through a temporary file renamed over it, so a crash never leaves half a registry.
LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
    SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition);

LONG RegCloseKey(HKEY key);

// Reads a value: *type gets its type and *size the bytes stored. With a null data only the
// size is given. A buffer smaller than the value gives ERROR_MORE_DATA, *size the size
// needed, and leaves the buffer untouched. A text value (REG_SZ) is stored with its
// terminating zero, so it reads back terminated when it fits.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

// Stores a value, replacing one of the same name. For REG_SZ the data is UTF-16 text
// whose size in bytes includes its terminating zero.
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

// The name of the index-th subkey (in the order they were created), copied with its zero
// into name; *nameLength holds the buffer's size in characters before and the name's
// length after. ERROR_NO_MORE_ITEMS past the last one, ERROR_MORE_DATA when the name
// doesn't fit.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR keyClass,
    LPDWORD classLength, void* lastWriteTime);

// Removes a key and everything below it.
LONG RegDeleteKeyW(HKEY root, LPCWSTR subKey);

#pragma GCC visibility pop
