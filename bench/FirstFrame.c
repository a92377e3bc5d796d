/* Starts a program with a window on the X display and times its first frame: from just
 * before the fork to the first moment its top-level window, once mapped, shows more than one
 * colour (a window shows its background, or the black root of `Xvfb -br`, until the
 * program draws). Then, a second later, reads the program's peak memory (VmHWM) and the
 * shared libraries it maps, and stops it. Prints "MILLISECONDS HWM_KB LIBRARIES".
 *
 *   first_frame PROGRAM [ARGUMENTS...]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

static int ShowsOneColour(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 1;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return 1;
    const unsigned long first = XGetPixel(image, 0, 0);
    int uniform = 1;
    for (int y = 0; y < attributes.height && uniform; ++y)
        for (int x = 0; x < attributes.width && uniform; ++x)
            uniform = XGetPixel(image, x, y) == first;
    XDestroyImage(image);
    return uniform;
}

static long StatusField(pid_t pid, const char* field)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    long value = -1;
    while (file && fgets(line, sizeof line, file))
        if (strncmp(line, field, strlen(field)) == 0)
            value = strtol(line + strlen(field), NULL, 10);
    if (file)
        fclose(file);
    return value;
}

/* The distinct files ending in ".so" or holding ".so." that the process maps. */
static int Libraries(pid_t pid)
{
    char command[128];
    snprintf(
        command, sizeof command, "awk '$6 ~ /\\.so($|\\.)/ { print $6 }' /proc/%d/maps | sort -u | wc -l", (int)pid);
    FILE* pipe = popen(command, "r");
    int count = -1;
    if (pipe && fscanf(pipe, "%d", &count) != 1)
        count = -1;
    if (pipe)
        pclose(pipe);
    return count;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: first_frame PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "first_frame: no display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    Window shown = None;
    while (shown == None) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display))
            shown = event.xmap.window;
    }
    while (ShowsOneColour(display, shown))
        usleep(500);
    const double frame = Now() - start;
    sleep(1);
    printf("%.1f %ld %d\n", frame * 1000, StatusField(child, "VmHWM:"), Libraries(child));
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    return 0;
}
