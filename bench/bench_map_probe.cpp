// Preloaded into the program and into its floor by bench_gui_start.sh: notes the processor time
// the process has had when it first asks the X server to map a window, in milliseconds, on a line
// of the file named by QUARNEL_MAP_PROBE. Taken inside the process at the request, the figure
// holds none of the time the bench takes to see the map, nor of the machine's other work. With
// QUARNEL_MAP_PROBE_EXIT set the process ends right there, so that an instruction count under
// callgrind covers the start up to the map request and nothing after it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <dlfcn.h>
#include <unistd.h>

namespace {

struct Cookie
{
    unsigned int sequence;
};
using MapWindow = Cookie (*)(void *, std::uint32_t);

bool noted = false;

void note()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const char *path = std::getenv("QUARNEL_MAP_PROBE");
    if (!path)
        return;
    if (std::FILE *out = std::fopen(path, "a")) {
        std::fprintf(out, "%.1f\n", double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
        std::fclose(out);
    }
}

} // namespace

// libxcb's own, which Qt's X platform calls to show a window.
extern "C" __attribute__((visibility("default"))) Cookie xcb_map_window(void *connection,
                                                                        std::uint32_t window)
{
    static const auto next = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "xcb_map_window"));
    if (!noted) {
        noted = true;
        note();
        if (std::getenv("QUARNEL_MAP_PROBE_EXIT"))
            _exit(0);
    }
    return next(connection, window);
}
