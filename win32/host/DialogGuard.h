// Closes the dialogs that open on the thread while it lives, keeping what each said: a
// snapshot has nobody to answer them, and a dialog's modal loop would hold the screen.
#pragma once

#include "Result.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class DialogGuard {
public:
    // Watches the calling thread's windows; one guard at a time. Fails with the code when
    // the hook can't be set.
    static Result<std::unique_ptr<DialogGuard>> Install();

    ~DialogGuard();
    DialogGuard(const DialogGuard&) = delete;
    DialogGuard& operator=(const DialogGuard&) = delete;

    // What each dialog closed so far said: its title and texts, in one line.
    const std::vector<std::string>& Closed() const { return Said; }

private:
    explicit DialogGuard(HHOOK hook)
        : Hook(hook)
    {
    }

    static LRESULT CALLBACK OnWindowEvent(int code, WPARAM wParam, LPARAM lParam);

    HHOOK Hook;
    std::vector<std::string> Said;
};
