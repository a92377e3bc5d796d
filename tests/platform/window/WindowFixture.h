// A fixture with a window class whose procedure records every message, and can be told
// how to answer some.
#pragma once

#include "platform/window.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

struct Received {
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Windows of the recording class; top-level ones left over are destroyed at the end.
    HWND CreateTop(RECT rect, DWORD style = WS_VISIBLE);
    HWND CreateChild(HWND parent, RECT rect, int id = 0, DWORD style = WS_CHILD | WS_VISIBLE);

    // Dispatches every message there is, without waiting.
    void Pump();

    // The messages received with these numbers, in order.
    std::vector<Received> Log(std::initializer_list<UINT> messages) const;
    std::vector<HWND> WindowsThatGot(UINT message) const;

    // How the procedure answers a message; without a handler it records and calls
    // DefWindowProc.
    using Handler = std::function<LRESULT(const Received&)>;
    std::map<UINT, Handler> Handlers;

    std::vector<Received> Messages;
    static constexpr const WCHAR* ClassName = u"RecordingWindow";

private:
    std::vector<HWND> TopWindows;
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
