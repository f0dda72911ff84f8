// Estimates the device's age class from memory, cores and clock, so effects can scale with it.
#pragma once

namespace grove {

class DeviceYear {
public:
    enum class Class { Unknown = 0, Y_2008, Y_2009, Y_2010, Y_2011, Y_2012, Y_2013, Y_2014, Y_2015, Y_2016 };

    // This device's class, computed on the first call and then returned unchanged.
    static Class get();

    // memoryMB, cores, clockMHz: 0 or less when unknown.
    static Class compute(int memoryMB, int cores, int clockMHz);
    static Class getNumCoresYear(int cores);
    static Class getClockSpeedYear(int clockSpeedMHz);

private:
    static Class fromCoresAndClock(int cores, int clockMHz);
};

} // namespace grove
