// A private X server (Xvfb) for a test, and what the test does on it with the X tools:
// find a window, read its pixels back (xwd), click into it (xdotool).
#pragma once

#include "TodayProcess.h"
#include "png/PngFile.h"

#include "platform/types.h"

#include <memory>
#include <optional>
#include <string>

class XDisplay {
public:
    // Starts Xvfb on a display number of this process's own, and checks that it answers;
    // null when no server could be started.
    static std::unique_ptr<XDisplay> Start(const std::filesystem::path& scratch);
    // Ends the server as its owner would, so that it removes its lock and socket.
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // "DISPLAY=:N", for a program's environment.
    std::string Variable() const { return "DISPLAY=" + Name; }

    // The id of the first window whose title is exactly title, waiting up to the time.
    std::optional<std::string> FindWindow(const std::string& title, std::chrono::milliseconds wait);

    // The window's pixels (0x00RRGGBB) as the X server holds them; empty on failure.
    PngPicture ReadWindow(const std::string& window);

    // The whole screen as the X server shows it, every window and the root's background in
    // it (through a compositing manager, as it composed them); empty on failure.
    PngPicture ReadScreen();
    // Where the window's top left is on the screen.
    std::optional<POINT> WindowPlace(const std::string& window);
    // The window's properties as xprop prints them, a line each.
    std::string Properties(const std::string& window);
    // Runs one of the X tools (hsetroot, xprop) on this display to its end.
    ProcessResult Tool(const std::string& program, const std::vector<std::string>& arguments);

    // Waits up to the time until a client owns the selection (a manager's, "_NET_WM_CM_S0").
    bool WaitForSelectionOwner(const std::string& selection, std::chrono::milliseconds wait);

    // Drags with Ctrl held and the left button from one point of the screen to another.
    bool DragWithCtrl(POINT from, POINT to);

    // Moves the window to the top left of the display and gives it that size, as a user
    // who drags its frame.
    bool Resize(const std::string& window, int width, int height);

    // Presses and releases the left button at (x, y) of the window.
    bool Click(const std::string& window, int x, int y);
    // The same as a window manager that gives the focus on a click does it: the focus
    // moves from the root window to this one as the button goes down.
    bool ClickGivingFocus(const std::string& window, int x, int y);

private:
    XDisplay(std::unique_ptr<ChildProcess> server, std::string name, std::filesystem::path scratch)
        : Server(std::move(server))
        , Name(std::move(name))
        , Scratch(std::move(scratch))
    {
    }

    // A server on that display number that answers a client, or null.
    static std::unique_ptr<XDisplay> StartOne(const std::filesystem::path& scratch, int number);

    std::unique_ptr<ChildProcess> Server;
    std::string Name;
    std::filesystem::path Scratch;
};
