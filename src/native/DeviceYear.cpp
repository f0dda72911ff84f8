/*
 * Places the device in an age class from its memory, core count and CPU clock, which are read once
 * from the Linux /proc and /sys files and the thread library. Memory decides first; cores and
 * clock refine some memory bands and decide alone when memory is unknown. A reading that fails
 * becomes 0, which the classification takes as unknown.
 */
#include "native/DeviceYear.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace grove {
namespace {

// The facts the engine would report, read from the running Linux system.
int readMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    // Takes a label and its number, then skips the unit and line end so that the next pass starts
    // at a label.
    while (in >> key >> kb) {
        if (key == "MemTotal:")
            return static_cast<int>(kb / 1024);
        in.ignore(256, '\n');
    }
    return 0;
}

// Prefers the maximum clock of the first CPU, given in kHz; the fallback is the highest "cpu MHz"
// line, or 0 without one.
int readClockMHz() {
    std::ifstream max("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long long khz = 0;
    if (max >> khz && khz > 0)
        return static_cast<int>(khz / 1000);
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    double best = 0;
    while (std::getline(in, line)) {
        if (line.rfind("cpu MHz", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                best = std::max(best, std::strtod(line.c_str() + colon + 1, nullptr));
        }
    }
    return static_cast<int>(best);
}

} // namespace

using C = DeviceYear::Class;

C DeviceYear::get() {
    static const C year =
        compute(readMemoryMB(), static_cast<int>(std::thread::hardware_concurrency()), readClockMHz());
    return year;
}

C DeviceYear::getNumCoresYear(int cores) {
    if (cores <= 0)
        return C::Unknown;
    if (cores == 1)
        return C::Y_2008;
    if (cores <= 3)
        return C::Y_2011;
    return C::Y_2012;
}

C DeviceYear::getClockSpeedYear(int f) {
    if (f == 0)
        return C::Unknown;
    if (f <= 528)
        return C::Y_2008;
    if (f <= 620)
        return C::Y_2009;
    if (f <= 1020)
        return C::Y_2010;
    if (f <= 1220)
        return C::Y_2011;
    if (f <= 1520)
        return C::Y_2012;
    if (f <= 2020)
        return C::Y_2013;
    return C::Y_2014;
}

C DeviceYear::fromCoresAndClock(int cores, int clockMHz) {
    std::vector<int> classes;
    for (C c : {getNumCoresYear(cores), getClockSpeedYear(clockMHz)})
        if (c != C::Unknown)
            classes.push_back(static_cast<int>(c));
    std::sort(classes.begin(), classes.end());
    if (classes.empty())
        return C::Unknown;
    if (classes.size() == 1)
        return static_cast<C>(classes[0]);
    // Midpoint rounded down, which needs consecutive enumerators: 4 cores (Y_2012, 5) and 1000 MHz
    // (Y_2010, 3) give 3 + 2 / 2 = 4, Y_2011.
    return static_cast<C>(classes[0] + (classes[1] - classes[0]) / 2);
}

C DeviceYear::compute(int m, int c, int f) {
    if (m <= 0)
        return fromCoresAndClock(c, f);
    if (m <= 768)
        return c >= 2 ? C::Y_2010 : C::Y_2009;
    if (m <= 1024) {
        // An unknown clock gets the newer class, here and in the later bands that test it.
        if (f <= 0 || f >= 1600)
            return C::Y_2012;
        return c >= 3 ? C::Y_2012 : C::Y_2011;
    }
    if (m <= 1536)
        return (f > 0 && f < 1800) ? C::Y_2012 : C::Y_2013;
    if (m <= 2048)
        return C::Y_2013;
    if (m <= 3072)
        return C::Y_2014;
    if (f <= 0)
        return C::Y_2016;
    return m > 4096 ? C::Y_2016 : C::Y_2015;
}

} // namespace grove
