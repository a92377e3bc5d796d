// The Today screen's window over the whole screen: it paints the background, answers the
// items' watermark requests from it, and is read back as the screen's picture.
#pragma once

#include "Background.h"
#include "DibPicture.h"
#include "Result.h"

#include "platform/mobile.h"

#include <memory>

class ScreenWindow {
public:
    // A visible popup at (0, 0) whose client area is exactly screen; the items' windows
    // are its children. Fails with the code when the window can't be made.
    static Result<std::unique_ptr<ScreenWindow>> Make(std::unique_ptr<Background> background, SIZE screen);

    // Destroys the window, and the items' windows with it.
    ~ScreenWindow();
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    HWND Window() const { return Handle; }

    // The client area's pixels as they are now, children included; the fourth byte of each
    // is whatever the display left there. Fails with the code.
    Result<std::unique_ptr<DibPicture>> Capture() const;

private:
    ScreenWindow(std::unique_ptr<Background> background, SIZE screen);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnDrawWatermark(const TODAYDRAWWATERMARKINFO* info) const;

    std::unique_ptr<Background> ScreenBackground;
    SIZE Size;
    HWND Handle = nullptr;
};
