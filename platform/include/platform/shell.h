// The device's shell: starting programs, documents and web addresses; gesture
// recognition; common controls.
#pragma once

#include "platform/mobile.h" // SHRecognizeGesture
#include "platform/types.h"
#include "platform/window.h" // SW_SHOW and the other nShow values

#pragma GCC visibility push(default)

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;
constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

struct SHELLEXECUTEINFO {
    DWORD cbSize; // sizeof(SHELLEXECUTEINFO)
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HICON hIcon;
    HANDLE hProcess;
};

// Opens lpFile, taken whole as one name; no shell ever sees the text. A device path of an
// executable file (its names resolved as device.h's HostPath says, so a link never leads
// out of the root, and what starts is the very file that was found, opened once: a folder
// swapped on its way since changes nothing), or else an executable program of that name
// on PATH, is started with the name as its only argument; a script among them gets, as
// its own name, a private link that ends in the file's name and leads to that file. An
// existing document or a web address ("scheme:...") is handed, as one argument, to
// xdg-open; a document by its host path, only while that still leads to the file found.
// Returns at once; the started process is never left as a zombie. FALSE, with
// GetLastError, when there is nothing of that name (ERROR_FILE_NOT_FOUND), no xdg-open for
// a document (ERROR_NO_ASSOCIATION), a wrong cbSize (ERROR_INVALID_PARAMETER) or the start
// failed. A failure to start a file tells the user, as the device's shell does, unless
// fMask holds SEE_MASK_FLAG_NO_UI: one line on the process's standard error,
// "<program>: cannot start "<lpFile>": <why>". lpParameters, lpDirectory and the verb are
// not used; hProcess stays null.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);

// There are no common controls to set up; nothing to do.
void InitCommonControls();

#pragma GCC visibility pop
