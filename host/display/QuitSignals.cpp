/*
 * Turns SIGINT and SIGTERM into a flag, which Caught reads, and a byte in a pipe, which wakes
 * whoever waits on Descriptor. Both are reached through globals, since a handler is given only the
 * signal's number; a second live instance would take them over from the first.
 */
#include "QuitSignals.h"
#include "screen/ItemGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t SignalCame = 0;
int SignalPipe = -1;

void Put(const char* text)
{
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
}

void OnQuitSignal(int signal)
{
    // The loop looks for the signal only between calls into the items: one that doesn't
    // return (a hung entry) would keep the screen up for good.
    if (ItemGuard::TellEndingInside(signal == SIGTERM ? "was ended by SIGTERM" : "was ended by Ctrl+C (SIGINT)"))
        _exit(128 + signal);
    if (SignalCame) {
        Put("today: a second signal to end came before the screen ended; it ends at once\n");
        _exit(128 + signal);
    }
    // The interrupted code may be about to read errno, which write can change.
    int saved = errno;
    SignalCame = 1;
    char byte = 1;
    [[maybe_unused]] ssize_t written = write(SignalPipe, &byte, 1);
    errno = saved;
}

} // namespace

std::unique_ptr<QuitSignals> QuitSignals::Catch()
{
    int ends[2];
    // Non-blocking, so that the handler can't hang on a full pipe.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    std::unique_ptr<QuitSignals> signals(new QuitSignals(ends[0], ends[1]));
    SignalCame = 0;
    SignalPipe = ends[1];
    struct sigaction caught { };
    caught.sa_handler = OnQuitSignal;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = SA_RESTART;
    sigaction(SIGINT, &caught, &signals->BeforeInterrupt);
    sigaction(SIGTERM, &caught, &signals->BeforeTerminate);
    return signals;
}

QuitSignals::~QuitSignals()
{
    // The handlers go back before the pipe closes, so that no signal writes to a closed
    // descriptor.
    sigaction(SIGINT, &BeforeInterrupt, nullptr);
    sigaction(SIGTERM, &BeforeTerminate, nullptr);
    SignalPipe = -1;
    close(ReadEnd);
    close(WriteEnd);
}

bool QuitSignals::Caught() const
{
    return SignalCame != 0;
}
