#include "ShellReadyEvent.h"

#include "MessageText.h"

Result<std::unique_ptr<KernelHandle>> AnnounceShellReady()
{
    auto ready = std::make_unique<KernelHandle>(CreateEventW(nullptr, TRUE, FALSE, L"SYSTEM/ShellAPIReady"));
    if (!ready->Get() || !SetEvent(ready->Get()))
        return Failure { "cannot make the event SYSTEM/ShellAPIReady (" + ErrorCode(GetLastError()) + ")" };
    return ready;
}
