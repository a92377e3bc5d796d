// A shared library that tells each time it is loaded, by a line appended to the file that
// OVALMERE_MARKER names: it stands outside the device root, where nothing may load it.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void TellLoaded()
{
    const char* marker = std::getenv("OVALMERE_MARKER");
    if (!marker)
        return;
    int file = ::open(marker, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    (void)!::write(file, "loaded\n", 7);
    ::close(file);
}

extern "C" int MarkerFunction()
{
    return 1;
}
