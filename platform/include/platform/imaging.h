// COM's start and object creation, and the imaging service: a factory that decodes PNG
// files into images that draw themselves into a device context.
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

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
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    // Both answer the count after the change; Release frees the object at 0.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// What GetImageInfo tells of an image.
struct ImageInfo {
    UINT Width; // pixels
    UINT Height;
    double Xdpi; // the resolution the file gives, else 96
    double Ydpi;
    UINT Flags; // ImageFlags…
};
constexpr UINT ImageFlagsHasAlpha = 0x2; // some pixel is not fully opaque

// A decoded image, immutable once loaded.
class IImage : public IUnknown {
public:
    // Fills the whole record. E_POINTER for a null info, which is then left alone.
    virtual HRESULT GetImageInfo(ImageInfo* info) = 0;

    // Draws the part source of the image (in image pixels; null: the whole image) scaled to
    // fill destination (the context's logical coordinates), with a smooth filter, blended
    // over what is there by its alpha. Drawn at its own size, each pixel lands exactly as
    // it is. An empty destination draws nothing. E_POINTER for a null destination,
    // E_INVALIDARG for a source that is empty or not inside the image, or a handle that
    // is not a device context.
    virtual HRESULT Draw(HDC context, const RECT* destination, const RECT* source) = 0;

protected:
    ~IImage() = default;
};

// Who frees a buffer handed to CreateImageFromBuffer: here always its caller.
enum BufferDisposalFlag { BufferDisposalFlagNone = 0 };

// Makes images. Images live on by their own references when the factory is released.
class IImagingFactory : public IUnknown {
public:
    // Decodes the PNG file at a device path whole, now, and puts an image with one
    // reference, which the caller releases, in *image. On failure *image is null and the
    // answer tells why: HRESULT_FROM_WIN32 of CreateFileW's error for a file that can't
    // be opened (E_INVALIDARG for a null path); E_FAIL for a file that is not a PNG, is
    // truncated or damaged, or declares more than 16384 pixels on a side or 16M pixels
    // in all (refused before the pixels are allocated); E_OUTOFMEMORY when memory runs
    // out; E_POINTER for a null image.
    virtual HRESULT CreateImageFromFile(const WCHAR* path, IImage** image) = 0;

    // Decodes size bytes of PNG data in memory as CreateImageFromFile decodes a file, with
    // the same answers (E_INVALIDARG for a null buffer or a disposal other than
    // BufferDisposalFlagNone). The buffer stays the caller's; the image is decoded now, so
    // it needs the buffer no longer than the call.
    virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image)
        = 0;

protected:
    ~IImagingFactory() = default;
};

inline constexpr IID IID_IUnknown = { 0x00000000, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
inline constexpr CLSID CLSID_ImagingFactory
    = { 0x327ABDA8, 0x072B, 0x11D3, { 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E } };
inline constexpr IID IID_IImagingFactory
    = { 0x327ABDA7, 0x072B, 0x11D3, { 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E } };
inline constexpr IID IID_IImage = { 0x327ABDA9, 0x072B, 0x11D3, { 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E } };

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
