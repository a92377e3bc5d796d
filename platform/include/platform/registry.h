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

// The registry file can't be parsed, so it is not written over.
constexpr DWORD ERROR_BADDB = 1009;

struct SECURITY_ATTRIBUTES;

// The registry calls answer ERROR_SUCCESS or an error code. Key and value names are
// matched without regard to case; "\" separates the names of a key path. The registry is
// the device root's "registry.reg", UTF-8 or UTF-16LE with its mark; each call looks at the
// file (one stat) and parses it again only when it changed, so edits by hand or by another
// process are seen. A file that can't be read acts as an empty registry; of one with lines
// that can't be parsed, the other lines are read. Keys go 512 levels deep below a root;
// a key name holds 255 characters and a value name 16383; a value's data is bounded only
// by the 16 MiB that the whole file may take.
//
// Each change holds the registry's lock, reads the file as it is then, and writes it back
// whole through a temporary file renamed over it, in the encoding it came in, with every
// comment line and every value kept as it was (values of a form these calls don't read
// too), so that neither a crash nor a second writer loses anything. A change answers
// ERROR_BADDB, and writes nothing, when the file has a line that can't be parsed;
// ERROR_OUTOFMEMORY when the file would grow past 16 MiB; ERROR_ACCESS_DENIED when it
// can't be read, locked or written (device.h's RegistryProblem says which line or why;
// its RegistryTransaction makes several calls one change).

// Opens an existing key below root; *result gets a handle that the caller closes with
// RegCloseKey. ERROR_FILE_NOT_FOUND when the key doesn't exist.
LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);

// Opens the key, creating it and the keys on its way when missing. ERROR_INVALID_NAME for
// a name with a control character, ERROR_INVALID_PARAMETER for one too long or too deep.
LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
    SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition);

LONG RegCloseKey(HKEY key);

// Reads a value: *type gets its type and *size the bytes stored. With a null data only the
// size is given. A buffer smaller than the value gives ERROR_MORE_DATA, *size the size
// needed, and leaves the buffer untouched. A text value (REG_SZ) is stored with its
// terminating zero, so it reads back terminated when it fits.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

// Stores a value, replacing one of the same name. For REG_SZ the data is UTF-16 text
// whose size in bytes includes its terminating zero. ERROR_INVALID_PARAMETER for a name
// too long or with a control character.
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
