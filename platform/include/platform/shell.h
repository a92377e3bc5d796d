// The shell's services: starting programs, documents and web addresses.
#pragma once

#include "platform/types.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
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
// executable file, or else an executable program of that name on PATH, is started with
// the name as its only argument; an existing document or a web address ("scheme:...") is
// handed, as one argument, to xdg-open. Returns at once; the started process is never
// left as a zombie. FALSE, with GetLastError, when there is nothing of that name
// (ERROR_FILE_NOT_FOUND), no xdg-open for a document (ERROR_NO_ASSOCIATION), a wrong
// cbSize (ERROR_INVALID_PARAMETER) or the start failed. lpParameters, lpDirectory and the
// verb are not used; hProcess stays null.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);
