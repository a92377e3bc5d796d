// Ctrl+C (SIGINT) and SIGTERM, caught for as long as this lives: each makes a descriptor
// readable, so that a wait on it ends at once whenever the signal came, even while the
// program was busy and not waiting. A signal that comes while an item's code runs under an
// ItemGuard (which may never return), or a second one before the program ended, ends the
// process at then and there, with status 128 + the signal and a line on stderr.
#pragma once

#include <csignal>
#include <memory>

class QuitSignals {
public:
    // Null when the pipe behind the descriptor can't be had. One at a time.
    static std::unique_ptr<QuitSignals> Catch();
    // Gives the signals back to the handlers they had before.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Readable once a signal came.
    int Descriptor() const { return ReadEnd; }
    bool Caught() const;

private:
    QuitSignals(int readEnd, int writeEnd)
        : ReadEnd(readEnd)
        , WriteEnd(writeEnd)
    {
    }

    int ReadEnd;
    int WriteEnd;
    struct sigaction BeforeInterrupt { };
    struct sigaction BeforeTerminate { };
};
