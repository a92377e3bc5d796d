// COM: result codes, the root interface every object has, starting COM on a thread and
// making objects of a class.
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

// How an interface's methods are called; a 64-bit target has one convention.
#define STDMETHODCALLTYPE

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;
using REFCLSID = const CLSID&;
using REFIID = const IID&;

// Result codes. Failures have the top bit set.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);

constexpr bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}
constexpr bool FAILED(HRESULT result)
{
    return result < 0;
}

// A GetLastError code as a result code (ERROR_FILE_NOT_FOUND gives 0x80070002).
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error)
{
    return error == 0 ? S_OK : static_cast<HRESULT>((error & 0xFFFF) | 0x80070000);
}

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// The root of every object: its reference count, and the other interfaces it answers.
// An object lives while it has references and frees itself when the last is released;
// it is never deleted any other way.
class IUnknown {
public:
    // Puts a new reference to the interface iid in *object, or null with E_NOINTERFACE.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    // Both answer the count after the change; Release frees the object at 0.
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};

inline constexpr IID IID_IUnknown = { 0x00000000, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };

// Enters COM on this thread. S_OK the first time, S_FALSE for each further call in the
// same mode (each is paired with a CoUninitialize); RPC_E_CHANGED_MODE for another mode,
// E_INVALIDARG for a reserved pointer that is not null.
HRESULT CoInitializeEx(LPVOID reserved, DWORD mode);

// Leaves COM once for each successful CoInitializeEx; objects already made live on.
void CoUninitialize();

// Makes a new object of a class and puts a reference to its interface iid in *object,
// which the caller releases. On failure *object is null: CO_E_NOTINITIALIZED before
// CoInitializeEx on this thread, REGDB_E_CLASSNOTREG for a class that is not known in
// the context asked for, CLASS_E_NOAGGREGATION for an outer object, E_NOINTERFACE for
// an interface the class lacks, E_POINTER for a null object. The one class is
// CLSID_ImagingFactory (IID_IImagingFactory, IID_IUnknown), an in-process server.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);

#pragma GCC visibility pop
