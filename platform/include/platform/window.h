// The device's windows and messages: classes, windows, the message loop, painting, timers.
//
// Everything here belongs to one thread, the one that runs the message loop. Window handles
// are table entries with a generation count: once a window is destroyed its handle is
// refused by every call (FALSE, 0 or null, with ERROR_INVALID_WINDOW_HANDLE for
// GetLastError), so nothing is ever done to another window through it.
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_USER = 0x0400;

// Key flags of stylus messages (wParam): the stylus is down.
constexpr WPARAM MK_LBUTTON = 0x0001;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;

// Class styles. Accepted and kept; a window is repainted whole whenever it is moved with
// repainting, so these change nothing.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

// GetWindowLong / SetWindowLong indices.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWL_ID = -12;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// GetSystemMetrics indices.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra; // must be 0
    int cbWndExtra; // must be 0
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // DefWindowProc's WM_ERASEBKGND fills with it; null: no filling
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
using WNDCLASS = WNDCLASSW;

// What WM_CREATE's lParam points to, valid during the message only.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTW;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // milliseconds since the window system started
    POINT pt; // where the stylus was last, in screen coordinates
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase; // TRUE when WM_ERASEBKGND answered 0: the background is still to be erased
    RECT rcPaint; // the part to paint, in client coordinates
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// ---- Classes

// Registers a window class under its name (matched without regard to case) for its
// instance; the platform copies what it needs. Answers a nonzero atom, or 0 when a class
// of that name and instance exists (ERROR_CLASS_ALREADY_EXISTS), when the name or the
// window procedure is missing, or when extra bytes are asked for (ERROR_NOT_SUPPORTED).
ATOM RegisterClassW(const WNDCLASSW* windowClass);
inline constexpr auto& RegisterClass = RegisterClassW;

// Removes the class of that name and instance. FALSE when there is none
// (ERROR_CLASS_DOES_NOT_EXIST) or while windows of it exist (ERROR_CLASS_HAS_WINDOWS).
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
inline constexpr auto& UnregisterClass = UnregisterClassW;

// ---- Windows

// Creates a window of the class registered under className for instance. With a parent,
// the window is its child, placed at (x, y) in the parent's client coordinates, on top of
// its siblings, and menu is taken as its child identifier (GWL_ID); without one it is a
// top-level window at (x, y) on the screen, on top of the others. The window has no frame:
// its client area is the whole window. WM_CREATE is sent before the call returns; an
// answer of -1 destroys the window again. A WS_VISIBLE window starts with its whole area
// to paint. The window lives until DestroyWindow (or its parent's); answers its handle, or
// null when the class is unknown (ERROR_CLASS_DOES_NOT_EXIST), the parent is not a live
// window or is being destroyed, WS_CHILD comes without a parent (ERROR_INVALID_PARAMETER), or WM_CREATE refused.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID createParams);
inline constexpr auto& CreateWindowEx = CreateWindowExW;

// Destroys the window and everything below it: its children first, each getting
// WM_DESTROY, then the window itself; their timers stop and messages posted to them are
// dropped. What they covered is painted again. FALSE for a handle that is not a live
// window, or one that is already being destroyed.
BOOL DestroyWindow(HWND window);

// TRUE while the handle names a live window.
BOOL IsWindow(HWND window);

// TRUE when the window and all its ancestors are shown.
BOOL IsWindowVisible(HWND window);

// The parent of a child window; null for a top-level window or a handle that is not live.
HWND GetParent(HWND window);

// Pointer-sized values of the window: GWL_USERDATA (0 at creation), GWL_ID, GWL_STYLE and
// GWL_EXSTYLE. 0 for a handle that is not live or another index (ERROR_INVALID_PARAMETER).
LONG_PTR GetWindowLongW(HWND window, int index);
inline constexpr auto& GetWindowLong = GetWindowLongW;

// Sets GWL_USERDATA or GWL_ID and answers the value before; 0 on failure, with
// GetLastError telling a failure from a previous value of 0 (ERROR_SUCCESS).
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
inline constexpr auto& SetWindowLong = SetWindowLongW;

// The names under which a program for a 64-bit device keeps a pointer in the window: the
// same values, since they are pointer-sized here under either name.
constexpr int GWLP_USERDATA = GWL_USERDATA;
constexpr int GWLP_ID = GWL_ID;
inline constexpr auto& GetWindowLongPtrW = GetWindowLongW;
inline constexpr auto& SetWindowLongPtrW = SetWindowLongW;

// The client area: (0, 0, width, height). FALSE for a handle that is not live.
BOOL GetClientRect(HWND window, RECT* rect);

// The window's rectangle in screen coordinates. FALSE for a handle that is not live.
BOOL GetWindowRect(HWND window, RECT* rect);

// Moves and sizes the window (parent's client coordinates for a child). With repaint, the
// window is painted again whole and what it uncovered is painted again. Sends no message.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// SW_HIDE hides the window; every other command shows it. Showing a hidden window makes
// its whole area (and its children's) to be painted; hiding one makes what it covered to
// be painted. Answers nonzero when the window was visible before, 0 otherwise or for a
// handle that is not live.
BOOL ShowWindow(HWND window, int command);

// Sends WM_PAINT at once to the window, then to its descendants, each that is visible and
// has something to paint. FALSE for a handle that is not live.
BOOL UpdateWindow(HWND window);

// ---- Painting

// Adds rect (client coordinates; null: the whole client area), cut to the client area, to
// the window's update region; with erase, BeginPaint will send WM_ERASEBKGND first.
// Invalidations merge into one rectangle and are painted once, by one WM_PAINT when the
// queue is empty. A child covered by the rectangle is invalidated too, since its parent's
// painting draws over it. FALSE for a handle that is not live (null included).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// Starts painting the window: fills paint with a device context on the window's part of
// the screen, clipped to the update region, and the region's rectangle; sends
// WM_ERASEBKGND (wParam the context) when erasing was asked; fErase tells whether it was
// answered 0. The context belongs to the paint and is freed by EndPaint, by another
// BeginPaint or when the window is destroyed. Answers the context, or null for a handle
// that is not live.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);

// Ends the window's paint: frees the device context BeginPaint gave and clears the update
// region, keeping what was invalidated during the paint. FALSE for a handle that is not
// live.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// A context for the whole screen (window null) or for a window's client area, clipped to
// the part of the screen the window may draw on. The caller gives it back with ReleaseDC;
// it holds no picture of its own, so it sees what others drew. Null when the window is not
// a live window (ERROR_INVALID_WINDOW_HANDLE).
HDC GetDC(HWND window);
// Frees a context from GetDC. 1 when it was freed, 0 for any other handle.
int ReleaseDC(HWND window, HDC context);

// ---- Messages

// The default answers: WM_PAINT paints nothing between BeginPaint and EndPaint (so the
// background is erased if that was asked, and the update region is cleared); WM_ERASEBKGND
// fills the client area of the context in wParam with the class's background brush and
// answers 1 (0 without a brush); WM_CLOSE destroys the window; everything else answers 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr auto& DefWindowProc = DefWindowProcW;

// Calls the window's procedure at once and answers its result; 0 for a handle that is not
// live.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr auto& SendMessage = SendMessageW;

// Queues the message for the window (null: for the thread, with no window) and returns.
// FALSE for a handle that is not live.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr auto& PostMessage = PostMessageW;

// Makes GetMessage answer 0 with WM_QUIT once the messages queued before are taken.
void PostQuitMessage(int exitCode);

// Takes the next message for the window (null: any window) whose number lies in
// [first, last] (both 0: any number), in this order: posted messages, stylus input, WM_QUIT,
// WM_PAINT for a visible window with something to paint (parents before children), WM_TIMER
// for a timer that is due. With nothing to take it waits, without spinning, until a timer
// is due or input comes (see device.h). Answers 0 for WM_QUIT, -1 for a window handle that
// is not live, nonzero otherwise.
BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last);
inline constexpr auto& GetMessage = GetMessageW;

// As GetMessage, but never waits: FALSE when there is nothing to take. With PM_NOREMOVE
// the message stays where it was.
BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove);
inline constexpr auto& PeekMessage = PeekMessageW;

// There is no keyboard, so there is nothing to translate: always FALSE.
BOOL TranslateMessage(const MSG* message);

// Calls the procedure of the message's window and answers its result; 0 when the message
// has no window or its window is gone.
LRESULT DispatchMessageW(const MSG* message);
inline constexpr auto& DispatchMessage = DispatchMessageW;

// ---- Timers

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// Starts (or restarts) the window's timer id: a WM_TIMER with wParam id becomes due every
// interval milliseconds (at least 10). A timer that fell behind is delivered once, not once
// per missed interval. The timer stops with KillTimer or when the window is destroyed.
// Answers id (1 when id is 0); 0 for a handle that is not live, or when a timer procedure
// is given (not supported: ERROR_NOT_SUPPORTED).
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC timerProc);

// Stops the window's timer id. FALSE when the window has no such timer.
BOOL KillTimer(HWND window, UINT_PTR id);

// ---- Rectangles
//
// Right and bottom are exclusive: a rectangle is empty when its right is not past its left
// or its bottom not past its top. None of these calls needs a window, and each answers
// FALSE for a null pointer, writing nothing.

// Sets rect to (left, top, right, bottom), as given. TRUE.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);

// TRUE when rect is empty (or null).
BOOL IsRectEmpty(const RECT* rect);

// Sets dest to the part a and b both cover and answers TRUE; when they don't overlap,
// dest becomes (0, 0, 0, 0) and the answer is FALSE. dest may be a or b.
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);

// Sets dest to the smallest rectangle that covers a and b, an empty one adding nothing,
// and answers TRUE; when both are empty, dest becomes (0, 0, 0, 0) and the answer is
// FALSE. dest may be a or b.
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);

// Moves rect by (dx, dy). A coordinate that would leave the 32-bit range stops at its
// end rather than wrap. TRUE.
BOOL OffsetRect(RECT* rect, int dx, int dy);

// TRUE when point lies in rect: left and top inside, right and bottom outside.
BOOL PtInRect(const RECT* rect, POINT point);

// ---- The system

// SM_CXSCREEN and SM_CYSCREEN: the screen's width and height (device.h); 0 for any other.
int GetSystemMetrics(int index);

#pragma GCC visibility pop
