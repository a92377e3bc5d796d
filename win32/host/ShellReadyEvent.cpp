/*
 * Signals a named event that, being manual-reset, stays set, so an item that looks at it later
 * still finds it signalled.
 */
#include "ShellReadyEvent.h"

#include "MessageText.h"

#include "platform/mobile.h"
#include "platform/owners.h"

Result<KernelHandle> AnnounceShellReady()
{
    KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, ShellReadyEventName));
    if (!ready || !SetEvent(ready.get()))
        return Failure { "cannot make the event " + ToUtf8(ShellReadyEventName) + " (" + ErrorCode(GetLastError())
            + ")" };
    return ready;
}
