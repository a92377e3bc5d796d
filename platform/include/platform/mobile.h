// What the phone's API has beyond a desktop's Win32, in one place for every build of an
// item: the Today screen's records and messages, gesture recognition and the imaging
// service's interfaces. The platform implements them; on a desktop a small adapter does.
#pragma once

#include "platform/com.h"
#include "platform/types.h"
#include "platform/window.h"

#include <cstddef>

#pragma GCC visibility push(default)

// ---- The Today screen

constexpr int MAX_ITEMNAME = 32;

// The ordinal, without a name, of an item library's initialisation entry, which the Today
// screen calls with the item's record and its own window and which answers the item's
// window: HWND (*)(TODAYLISTITEM*, HWND). A Win32 build's .def file repeats the number,
// since the linker can't read it from here.
constexpr WORD ItemEntryOrdinal = 240;

// The name of the manual-reset event that the Today screen sets once it is up, so that an
// item can tell whether the screen is ready to answer it.
constexpr const WCHAR ShellReadyEventName[] = TEXT("SYSTEM/ShellAPIReady");

// What the Today screen keeps about one item. It passes the record to the item's
// initialisation entry (ItemEntryOrdinal) and, as wParam, with the refresh query, whose
// answer the item writes into cyp.
struct TODAYLISTITEM {
    WCHAR szName[MAX_ITEMNAME]; // the item's registry name
    DWORD tlit; // the kind of item
    DWORD dwOrder; // place in the list
    DWORD cyp; // the item's height in pixels
    BOOL fEnabled;
    BOOL fOptions; // the item has an options dialog
    DWORD grfFlags;
    WCHAR szDLLPath[MAX_PATH];
    HINSTANCE hinstDLL;
    HWND hwndCustom; // the item's window
    BOOL fSizeOnDraw;
    BYTE* prgbCachedData;
    DWORD cbCachedData;
};
static_assert(offsetof(TODAYLISTITEM, cyp) == 0x48);

// TODAYM_DRAWWATERMARK's lParam: paint the Today screen's background for rc (in hdc's
// coordinates) into hdc, behind the item window hwnd.
struct TODAYDRAWWATERMARKINFO {
    HDC hdc;
    RECT rc;
    HWND hwnd;
};

// Sent by the Today screen to an item window.
constexpr UINT WM_TODAYCUSTOM_CLEARCACHE = WM_USER + 242; // 0x4F2, wParam passed on
constexpr UINT WM_TODAYCUSTOM_QUERYREFRESHCACHE = WM_USER + 243; // 0x4F3, wParam TODAYLISTITEM*
constexpr UINT WM_TODAYCUSTOM_RECEIVEDSELECTION = WM_USER + 244; // 0x4F4
constexpr UINT WM_TODAYCUSTOM_LOSTSELECTION = WM_USER + 245; // 0x4F5
constexpr UINT WM_TODAYCUSTOM_USERNAVIGATION = WM_USER + 246; // 0x4F6, wParam passed on

// Sent by an item to the Today screen's window; lParam a TODAYDRAWWATERMARKINFO*.
constexpr UINT TODAYM_DRAWWATERMARK = WM_USER + 101; // 0x465

static_assert(WM_TODAYCUSTOM_CLEARCACHE == 0x4F2 && WM_TODAYCUSTOM_USERNAVIGATION == 0x4F6);
static_assert(TODAYM_DRAWWATERMARK == 0x465);

// ---- Gestures

// SHRecognizeGesture: answer the gesture instead of notifying anyone. The only flag.
constexpr DWORD SHRG_RETURNCMD = 0x00000001;

// SHRecognizeGesture's answer for a tap-and-hold.
constexpr DWORD GN_CONTEXTMENU = 1000;

// cbSize is sizeof(SHRGINFO).
struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown; // where the stylus went down, in hwndClient's client coordinates
    DWORD dwFlags;
};

// Called while the stylus is down in hwndClient (from its WM_LBUTTONDOWN): waits until the
// stylus is lifted or moves more than the break distance from ptDown (a plain tap: 0), or
// stays down for the hold time (GN_CONTEXTMENU); the settings are device.h's
// GestureSettings, counted from the press. The input it looked at stays queued for the
// window. 0 as well when the stylus is not down, the window is not live, cbSize is wrong
// or dwFlags is not SHRG_RETURNCMD.
DWORD SHRecognizeGesture(SHRGINFO* info);

// ---- Imaging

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
    virtual HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo* info) = 0;

    // Draws the part source of the image (in image pixels; null: the whole image) scaled to
    // fill destination (the context's logical coordinates), with a smooth filter, blended
    // over what is there by its alpha. Drawn at its own size, each pixel lands exactly as
    // it is. An empty destination draws nothing. E_POINTER for a null destination,
    // E_INVALIDARG for a source that is empty or not inside the image, or a handle that
    // is not a device context.
    virtual HRESULT STDMETHODCALLTYPE Draw(HDC context, const RECT* destination, const RECT* source) = 0;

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
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR* path, IImage** image) = 0;

    // Decodes size bytes of PNG data in memory as CreateImageFromFile decodes a file, with
    // the same answers (E_INVALIDARG for a null buffer or a disposal other than
    // BufferDisposalFlagNone). The buffer stays the caller's; the image is decoded now, so
    // it needs the buffer no longer than the call.
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromBuffer(
        const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image)
        = 0;

protected:
    ~IImagingFactory() = default;
};

inline constexpr CLSID CLSID_ImagingFactory
    = { 0x327ABDA8, 0x072B, 0x11D3, { 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E } };
inline constexpr IID IID_IImagingFactory
    = { 0x327ABDA7, 0x072B, 0x11D3, { 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E } };
inline constexpr IID IID_IImage = { 0x327ABDA9, 0x072B, 0x11D3, { 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E } };

#pragma GCC visibility pop
