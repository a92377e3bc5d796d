#include "DialogGuard.h"

#include "MessageText.h"
#include "Quoted.h"

namespace {

DialogGuard* Guard = nullptr;

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    // A message's text often ends in a line end, which says nothing in one line.
    text.erase(text.find_last_not_of(L" \r\n") + 1);
    return text;
}

// The dialog's title, then each text it shows.
std::string WhatItSays(HWND dialog)
{
    std::string said = Quoted(ToUtf8(TextOf(dialog)));
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM into) {
            if (ClassOf(child) == L"Static") {
                if (std::wstring text = TextOf(child); !text.empty())
                    *reinterpret_cast<std::string*>(into) += ": " + Quoted(ToUtf8(text));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&said));
    return said;
}

} // namespace

Result<std::unique_ptr<DialogGuard>> DialogGuard::Install()
{
    HHOOK hook = SetWindowsHookExW(WH_CBT, OnWindowEvent, nullptr, GetCurrentThreadId());
    if (!hook)
        return Failure { "cannot watch for dialogs (SetWindowsHookExW: " + ErrorCode(GetLastError()) + ")" };
    std::unique_ptr<DialogGuard> guard(new DialogGuard(hook));
    Guard = guard.get();
    return guard;
}

DialogGuard::~DialogGuard()
{
    UnhookWindowsHookEx(Hook);
    Guard = nullptr;
}

LRESULT CALLBACK DialogGuard::OnWindowEvent(int code, WPARAM wParam, LPARAM lParam)
{
    auto window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && Guard && ClassOf(window) == L"#32770") {
        Guard->Said.push_back(WhatItSays(window));
        // Ends the dialog's modal loop as soon as it runs; the dialog answers "cancel".
        EndDialog(window, IDCANCEL);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
