// The device's controls, for the host and for tests: where its file system lives, its
// clock and its screen. The item never calls these.
#pragma once

#include "platform/types.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#pragma GCC visibility push(default)

namespace Device {

// The folder that holds the device's file system: the root set last, else
// $XDG_DATA_HOME/today/device, else ~/.local/share/today/device. Setting it does not
// create it. The root folder is held open from its first use, as a chroot holds its root:
// a root removed and made again at the same path is seen once the root is set again.
void SetRoot(const std::filesystem::path& root);
const std::filesystem::path& Root();
std::filesystem::path DefaultRoot();

// Maps a device path ("\Program Files\Clock\clock.txt") to the host path inside the root.
// '\' and '/' both separate names; empty names and "." are skipped; ".." goes up but never
// above the root. Each name is matched among the folder's entries without regard to case,
// an exact match first; a name that matches nothing is kept as written, so the result
// can name a file that is yet to be created. A symbolic link below the root is followed as
// if the root were the whole file system (an absolute target counts from the root, ".."
// stops at it), so the result is a path through no link below the root and never leads
// out of it; a link that can't be resolved (a loop) gives the empty path, which names no
// file. Opening, loading and launching by device path resolve names the same way.
std::filesystem::path HostPath(std::u16string_view devicePath);

// ---- Opening by device path, for the host's and the tools' own use of the device's files
//
// A host path is looked up again each time it is used, and a folder on its way can be
// swapped for a link out of the root in between; these resolve a device path once, as
// HostPath does, and answer what they found held open, so that nothing renamed or swapped
// afterwards can move it. Use the descriptors with the *at calls (openat, renameat,
// unlinkat, fstatat, mkdirat) and O_NOFOLLOW on the names, never a host path built from them.

// A device path resolved and held: the folder that holds its last name, open with O_PATH,
// and that name as found there. Host is the same place as a host path, for messages only.
// The destructor closes the folder.
class HeldPath {
public:
    HeldPath() = default;
    HeldPath(int folder, std::string name, bool exists, std::filesystem::path host);
    ~HeldPath();
    HeldPath(HeldPath&& other) noexcept;
    HeldPath& operator=(HeldPath&& other) noexcept;
    HeldPath(const HeldPath&) = delete;
    HeldPath& operator=(const HeldPath&) = delete;

    // The folder, or -1 when a folder on the way is missing or no folder, or a link on the
    // way can't be resolved.
    int Folder() const { return FolderDescriptor; }
    // The last name as found in the folder (an exact match first, else one that differs in
    // case; after the links it went through), or as written when nothing there has it; "."
    // when the path names the folder itself.
    const std::string& Name() const { return LastName; }
    // Something is there by that name.
    bool Exists() const { return Present; }
    // Empty when a link can't be resolved.
    const std::filesystem::path& Host() const { return HostPlace; }

    // Opens the name in the folder with open(2)'s flags, O_NOFOLLOW and O_CLOEXEC added, so
    // that a link put in its place since fails (ELOOP; with O_PATH it opens the link itself,
    // which fstat tells). A descriptor that the caller closes, or -1 with errno set (ENOENT
    // when there is no folder).
    int Open(int flags, mode_t mode = 0) const;

private:
    int FolderDescriptor = -1;
    std::string LastName;
    bool Present = false;
    std::filesystem::path HostPlace;
};

// Whether the folders missing on the way to the last name are made, each in the folder held
// before it (a link on the way is followed as HostPath follows it).
enum class MissingFolders { Leave, Make };

HeldPath HoldPath(std::u16string_view devicePath, MissingFolders folders = MissingFolders::Leave);

// Opens what a device path names with open(2)'s flags (O_CREAT creates the last name in the
// folder the path leads to), O_CLOEXEC added. A descriptor that the caller closes, or -1
// with errno set: ENOENT for a name or folder that is missing or a link that can't be
// resolved, or the open's own. With O_PATH, check with fstat what opened: a link swapped in
// at the last moment opens as the link.
int OpenPath(std::u16string_view devicePath, int flags, mode_t mode = 0);

// The folder at a device path, held as HoldPath holds a path, with the folders missing on
// the way made, the last one too, each in the folder held before it (a link on the way is
// followed as HostPath follows it). made, when given, tells whether the last one was made
// by this call. Folder() is -1 when it can't be had, with errno set (ENOTDIR when a name
// on the way is no folder, or the reason a folder could not be made).
HeldPath MakeFolder(std::u16string_view devicePath, bool* made = nullptr);

// "/proc/self/fd/N": a path that reaches what the descriptor is open on and nothing else,
// whatever happens to the names that led to it, for a call that takes only a path (dlopen,
// inotify, a writer that takes a folder). Valid while the descriptor stays open.
std::string DescriptorPath(int descriptor);

// LoadLibraryW for a path that is always a device path, also one that doesn't start with
// '\': what the registry names (an item's "DLL") is loaded with this, so that nothing
// outside the root is loaded from it; LoadLibraryW also takes host paths, for what a user
// types. Answers as LoadLibraryW does (null and ERROR_MOD_NOT_FOUND when nothing is there).
HMODULE LoadDeviceLibrary(LPCWSTR devicePath);

// LoadLibraryW of loadPath, a library known by name: GetModuleFileNameW answers name, so
// that a library loaded from a private copy of its file still knows the device path the
// registry gave for it. A library loaded already keeps the name it was first loaded by.
HMODULE LoadLibraryAs(LPCWSTR loadPath, LPCWSTR name);

// What the dynamic loader said when it refused the file of this thread's last
// LoadLibraryW or LoadDeviceLibrary ("file too short", "undefined symbol: Name"); empty
// when the last load did not reach it or it took the file.
std::string LoadRefusal();

// What ShellExecuteEx starts for a command, looked for in its order: the whole text as one
// device path (an executable file runs, another file opens with the desktop's opener), as
// an address ("scheme:…", a scheme of two or more characters), then as one program name on
// PATH. Found is the file or program on this computer, or the address; OpenerMissing tells
// that a document or address has no xdg-open to open it.
enum class LaunchKind { Nothing, DeviceProgram, Document, Address, PathProgram };
struct LaunchTarget {
    LaunchKind Kind = LaunchKind::Nothing;
    std::string Found;
    bool OpenerMissing = false;
};
LaunchTarget WhatLaunches(std::u16string_view command);

// ---- The registry file

// Makes the registry calls that follow, until it is destroyed, one change of
// "registry.reg": it waits for the registry's lock (a file beside it, held by every
// writer of any process) and keeps it, the calls see and change the registry in memory,
// and Commit writes them all at once, through a temporary file renamed over the old one.
// Destroyed without a Commit, the changes are dropped and the file is as it was. Other
// processes that read meanwhile see the registry from before. A transaction begun while
// another lives in the process joins it. When the lock can't be taken or the file can't be
// written over (it can't be parsed), every change inside answers that error, as Commit
// does, and RegistryProblem tells why.
class RegistryTransaction {
public:
    RegistryTransaction();
    ~RegistryTransaction();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    // Writes the changes made so far: ERROR_SUCCESS, or the registry's error code.
    LONG Commit();
};

// Makes the registry calls that follow, until it is destroyed, read the registry as they
// found it first, without a look at the file each: a batch of reads (the Today screen's
// items, each reading the list of them as it starts) costs no system call a read and sees
// one registry. What another process writes meanwhile is seen from the first call after
// it; this process's own changes are made and seen as ever. Snapshots may nest.
class RegistrySnapshot {
public:
    RegistrySnapshot();
    ~RegistrySnapshot();
    RegistrySnapshot(const RegistrySnapshot&) = delete;
    RegistrySnapshot& operator=(const RegistrySnapshot&) = delete;
};

// Why the last registry change was refused, in one line that names the file and, for a
// line that can't be parsed, its number ("/…/registry.reg:12: a value whose data can't be
// read; the file is left as it is"). Empty after a change that succeeded.
std::string RegistryProblem();

// Why the registry the calls read is less than its file, in one line that names the file:
// the file is too large or can't be read (so it reads as empty), or a line can't be parsed
// (the others are read). Empty when the whole file is read, or there is none.
std::string RegistryReadProblem();

// The local time that GetLocalTime reports. Pinned, it stays at the given time; started,
// it runs on from the given time at the real clock's pace; by default it is the system
// clock in the local time zone. The day of the week is worked out from the date. The
// clock takes the device's years, 1601 to 30827; pinning or starting it at a time outside
// them, or at one that doesn't exist (a 31 April, a 25th hour), answers false and leaves
// the clock as it was.
bool PinClock(const SYSTEMTIME& localTime);
bool StartClockAt(const SYSTEMTIME& localTime);
void UseSystemClock();

// Reads "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" as a local time, with its day of the
// week: the years 1601 to 9999, so that a clock started at any of them runs on for
// thousands of years. Nothing for any other text or a date or time that doesn't exist.
std::optional<SYSTEMTIME> ParseTime(std::string_view text);

// The names of the time zones that the registry's "Time Zones" key holds (HKEY_LOCAL_MACHINE
// "Time Zones\Europe/Berlin", value "TZI" the zone's rules in the device's form, "Std" and
// "Dlt" their names): those of the system's zone database (/usr/share/zoneinfo, or TZDIR),
// built from each zone's TZif file when a key is opened or read (registry.reg may hold one
// of its own, which comes first; RegEnumKeyExW lists only those), from the rule the file
// gives for the years beyond its table: the device keeps one yearly rule per zone.
std::vector<std::string> TimeZoneNames();

// The locale whose month and weekday names GetLocaleInfoW gives: the first of LC_ALL,
// LC_TIME and LANG that is set and not empty, else "C".
const char* TimeLocaleName();

// The device's screen. Changing it clears the screen's pixels to black.
struct ScreenSettings {
    int Width = 240;
    int Height = 320;
    int DpiX = 96;
    int DpiY = 96;
};
void SetScreen(const ScreenSettings& settings);
ScreenSettings Screen();

// The screen's pixels, row by row from the top, each 0x00RRGGBB. Valid until the screen
// is set again.
const std::uint32_t* ScreenPixels();

// Grows each time something draws on the screen, so that a host can tell that it changed.
std::uint64_t ScreenGeneration();

// The area drawn on since the last call, in screen pixels (empty when nothing was drawn),
// all of the screen after it was set: what a host that keeps the pixels it showed last
// has to show again. The one host that shows the screen takes it.
RECT TakeScreenChanges();

// ---- The stylus and the message loop

// Stylus input at screen coordinates, as the touch screen reports it. Each call queues the
// event and returns; the window system turns it into WM_LBUTTONDOWN, WM_MOUSEMOVE or
// WM_LBUTTONUP when the loop next looks for messages. A press goes to the deepest visible
// window under the point, which keeps the stylus until the release; moves and the release
// go to it wherever they are, as 16-bit client coordinates (a point left of the window
// reads as a large unsigned x). Moves while the stylus is up are dropped, as are presses
// where there is no window. These three may be called from any thread (a host may read
// its input on a thread of its own); every other call belongs to the loop's thread.
void PressStylus(int x, int y);
void MoveStylus(int x, int y);
void ReleaseStylus(int x, int y);

// How SHRecognizeGesture tells a tap from a tap-and-hold: a stylus held for HoldTime
// without moving more than BreakDistance pixels along either axis is a hold.
struct GestureSettings {
    std::chrono::milliseconds HoldTime { 500 };
    int BreakDistance = 5;
};
void SetGestureSettings(const GestureSettings& settings);
GestureSettings Gestures();

// The clock of the message loop: timers, stylus times, the hold of a gesture and
// GetTickCount run on it. It keeps the steady clock's pace, plus whatever the host moved
// it on by: a host without a display (a snapshot) moves it on to the moment it would
// otherwise wait for, so that no real time is waited.
struct LoopClock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<LoopClock>;
    static constexpr bool is_steady = true;
    static time_point now();
};

// Moves the loop's clock on to the moment; a moment already past changes nothing.
void AdvanceLoopClock(LoopClock::time_point to);

// When the earliest timer of any window is due (possibly already past); none while no
// timer runs. A host that drives the loop with PeekMessage sleeps until then or until
// input comes, so the loop never spins.
std::optional<LoopClock::time_point> NextTimerDue();

// When the latest timer of any window is next due; none while no timer runs. Right
// after items started their timers, it is the moment by which each has come due once.
std::optional<LoopClock::time_point> LastTimerDue();

// How the window system waits when it has nothing to deliver (GetMessage with nothing
// queued, SHRecognizeGesture while the stylus is held): it calls the waiter with the
// moment at which waiting ends (none: until input comes), and the waiter returns once it
// has fed input through the stylus calls above or the moment has passed. A host whose
// input must be read on the loop's thread sets one; without it (or after setting an empty
// one) the window system sleeps until the moment or until another thread feeds input.
using InputWaiter = std::function<void(std::optional<LoopClock::time_point> until)>;
void SetInputWaiter(InputWaiter waiter);

// How many times the window system has waited so far, for benchmarks and tests that
// check that the loop sleeps between timers instead of spinning.
std::uint64_t IdleWaits();

} // namespace Device

#pragma GCC visibility pop
