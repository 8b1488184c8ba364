// Whole-process figures of the running scheduler, each on a private session bus with the
// recorder stand-in: start-up to the bus name, resident memory with 10,000 events, the
// time from an event's start second to the recorder's tune call, and a CancelEvent round
// trip beside the bus's own Ping (with no event, 100 and 100,000). Run:
// build/bench/scheduler_figures [RUNS]; KORA_SCHEDULER=PATH measures another build's
// KoraScheduler (an earlier one, to compare).
#include "core/CItem.h"
#include "store/ScheduleFile.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <systemd/sd-bus.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The variable is read once, at static initialisation, before main sets TZ.
const std::string kProgram = std::getenv("KORA_SCHEDULER") != nullptr
                                 ? std::string(std::getenv("KORA_SCHEDULER"))
                                 : std::string(KORA_BINARY_DIR) + "/KoraScheduler";
const std::string kStandIn = std::string(KORA_BINARY_DIR) + "/kora-recorder-sim";

// This is a client connection to the user bus. Each use constructs it only after the private bus
// has started.
struct Bus {
    sd_bus* bus = nullptr;
    Bus() { sd_bus_open_user(&bus); }
    ~Bus() { sd_bus_flush_close_unref(bus); }

    // The bus daemon is asked whether the name has an owner. If the call fails, owned stays 0 and
    // the answer is no.
    bool Owned(const char* name) {
        sd_bus_message* reply = nullptr;
        int owned = 0;
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                               name) >= 0) {
            sd_bus_message_read(reply, "b", &owned);
        }
        sd_bus_message_unref(reply);
        return owned != 0;
    }
    bool WaitOwned(const char* name, double seconds) {
        // The seconds are turned into milliseconds, so 20 gives a 20,000 ms limit. Polling every
        // 200 µs bounds how late an owned name is seen.
        const auto until = Clock::now() + std::chrono::milliseconds(long(seconds * 1000));
        while (Clock::now() < until) {
            if (Owned(name)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
};

// The vector is taken by value and sorted. For an even count the upper middle is reported, so 20
// runs give the 11th smallest. At least one value is expected.
std::string Summary(std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    char text[160];
    std::snprintf(text, sizeof text, "median %.2f %s (min %.2f, max %.2f, %zu runs)",
                  values[values.size() / 2], unit, values.front(), values.back(), values.size());
    return text;
}

kora::CItemArray Events(std::size_t count, std::time_t firstStart) {
    kora::CItemArray items;
    for (std::size_t i = 0; i < count; ++i) {
        auto item = std::make_unique<kora::CItem>();
        item->m_strStation = "Station " + std::to_string(i % 40);
        item->m_strTitle = "Programme number " + std::to_string(i);
        item->m_strDescription = std::string(80, 'd');
        // Events start an hour apart from firstStart and last half an hour. i is converted to
        // time_t before the multiplication, so the product is in signed seconds.
        item->m_dtStart = kora::COleDateTime::FromEpochSeconds(firstStart + std::time_t(i) * 3600);
        item->m_dtEnd =
            kora::COleDateTime::FromEpochSeconds(firstStart + std::time_t(i) * 3600 + 1800);
        item->m_nTransportStreamId = 1101;
        item->m_nServiceId = 28106;
        item->m_nStatus = kora::EventStatus::on;
        items.push_back(std::move(item));
    }
    return items;
}

long ResidentKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The field must begin the line. stol skips the tab and spaces and stops at " kB", so
        // "VmRSS:   5120 kB" gives 5120. The result is -1 if the field is absent or the file
        // cannot be read.
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return -1;
}

void StartupAndMemory(int runs, std::size_t events) {
    std::vector<double> startup;
    long rss = 0;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        kora::test::PrivateSessionBus bus;
        bus.Start();
        if (events > 0) {
            // The schedule is written into the bus folder before the scheduler starts, with its
            // first event a day ahead so nothing falls due during the run.
            kora::ScheduleFile().Save(bus.Folder().path() + "/data/KoraScheduler.tvpi",
                                      Events(events, std::time(nullptr) + 86400));
        }
        Bus client;
        // The start-up time runs from just before the spawn until the bus name is first seen
        // owned.
        const auto started = Clock::now();
        const pid_t pid = bus.Spawn(kProgram, {"--headless"});
        if (!client.WaitOwned("KoraScheduler.Document", 20)) {
            std::printf("the scheduler did not come up\n");
            // The function returns without printing, so the start-up figures of the runs already
            // done are not shown.
            return;
        }
        startup.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        // Memory is sampled only in the first run. VmHWM is the peak resident size so far.
        if (run == 0) {
            std::this_thread::sleep_for(std::chrono::seconds(3)); // a few ticks
            rss = ResidentKiB(pid, "VmRSS:");
            peak = ResidentKiB(pid, "VmHWM:");
        }
        bus.Stop(pid);
    }
    std::printf("start-up to the bus name, %zu events: %s\n", events,
                Summary(startup, "ms").c_str());
    std::printf("resident memory, %zu events, after 3 s: %ld KiB (peak %ld KiB)\n", events, rss,
                peak);
}

void StartToTune(int runs) {
    std::vector<double> delays;
    for (int run = 0; run < runs; ++run) {
        kora::test::PrivateSessionBus bus;
        bus.Start();
        const std::string log = bus.Folder().path() + "/recorder.log";
        Bus client;
        bus.Spawn(kStandIn, {"--log", log});
        client.WaitOwned("Koravia.Application", 10);
        const std::time_t start = std::time(nullptr) + 2;
        kora::ScheduleFile().Save(bus.Folder().path() + "/data/KoraScheduler.tvpi",
                                  Events(1, start));
        bus.Spawn(kProgram, {"--headless"});
        std::string line;
        const auto until = Clock::now() + std::chrono::seconds(10);
        // The log is reopened every 20 ms, for up to 10 s, until its first line appears.
        while (Clock::now() < until && line.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::ifstream in(log);
            std::getline(in, line);
        }
        timespec real{};
        timespec mono{};
        clock_gettime(CLOCK_REALTIME, &real);
        clock_gettime(CLOCK_MONOTONIC, &mono);
        const double offset =
            (real.tv_sec - mono.tv_sec) * 1000.0 + (real.tv_nsec - mono.tv_nsec) / 1e6;
        if (line.empty()) {
            std::printf("run %d: no tune call\n", run);
            continue;
        }
        const double tuned = std::stod(line.substr(0, line.find(' '))) + offset;
        // For example, a start of 1000 s and a tune at 1,001,050 ms give 1.05 s.
        delays.push_back((tuned - double(start) * 1000.0) / 1000.0);
    }
    int inside = 0;
    for (double d : delays) {
        inside += d >= 1.0 && d <= 1.10 ? 1 : 0;
    }
    // The count of runs is printed as the total, so runs with no tune call count as outside the
    // window.
    std::printf("event start second to the tune call: %s; %d of %d within 1.00-1.10 s\n",
                Summary(delays, "s").c_str(), inside, runs);
}

double MeanCallMicroseconds(sd_bus* bus, const char* destination, const char* path,
                            const char* interface, const char* method, bool cancel, int calls) {
    const auto started = Clock::now();
    for (int i = 0; i < calls; ++i) {
        sd_bus_message* reply = nullptr;
        // Every CancelEvent call sends the same three strings, while Ping sends no arguments. The
        // reply is released before the result is checked.
        int result = cancel ? sd_bus_call_method(bus, destination, path, interface, method, nullptr,
                                                 &reply, "sss", "Station 7", "20040606", "20:15")
                            : sd_bus_call_method(bus, destination, path, interface, method, nullptr,
                                                 &reply, "");
        sd_bus_message_unref(reply);
        if (result < 0) {
            // A single failed call makes the whole mean -1.
            return -1;
        }
    }
    // The mean is the total elapsed time divided by the number of calls.
    return std::chrono::duration<double, std::micro>(Clock::now() - started).count() / calls;
}

void RoundTrips(int rounds, std::size_t events) {
    kora::test::PrivateSessionBus bus;
    bus.Start();
    if (events > 0) {
        kora::ScheduleFile().Save(bus.Folder().path() + "/data/KoraScheduler.tvpi",
                                  Events(events, std::time(nullptr) + 86400));
    }
    Bus client;
    bus.Spawn(kProgram, {"--headless"});
    // The limit is 60 s, because start-up with 100,000 events can take longer.
    client.WaitOwned("KoraScheduler.Document", 60);
    std::vector<double> ratios;
    std::vector<double> cancels;
    std::vector<double> pings;
    for (int round = 0; round < rounds; ++round) {
        const double cancel =
            MeanCallMicroseconds(client.bus, "KoraScheduler.Document", "/KoraScheduler/Document",
                                 "KoraScheduler.IKoraScheduler", "CancelEvent", true, 500);
        // Ping runs straight after CancelEvent in the same round, so the ratio compares the two
        // under the same conditions.
        const double ping =
            MeanCallMicroseconds(client.bus, "KoraScheduler.Document", "/KoraScheduler/Document",
                                 "org.freedesktop.DBus.Peer", "Ping", false, 500);
        cancels.push_back(cancel);
        pings.push_back(ping);
        ratios.push_back(cancel / ping);
    }
    std::printf("CancelEvent round trip (no match, %zu events): %s\n", events,
                Summary(cancels, "us").c_str());
    std::printf("Peer.Ping round trip to the scheduler:         %s\n",
                Summary(pings, "us").c_str());
    std::printf("CancelEvent / Ping, paired by round: %s\n", Summary(ratios, "x").c_str());
}

} // namespace

int main(int argc, char** argv) {
    // The number of runs comes from the first argument and is 20 when none is given.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    // TZ is set before any events are built, so this process converts times in UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    // The round trips run first, for 0, 100 and 100,000 events, then start-up and memory, then the
    // start-to-tune delay.
    for (const std::size_t events : {std::size_t{0}, std::size_t{100}, std::size_t{100000}}) {
        RoundTrips(runs, events);
    }
    StartupAndMemory(runs, 0);
    StartupAndMemory(runs, 10000);
    StartToTune(runs);
    return 0;
}
