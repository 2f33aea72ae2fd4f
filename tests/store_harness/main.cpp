// store_harness crash [runs] [seed] | faults [max k] | tamper [flip stride]
// Exit code 0 when no acknowledged value was lost and no value read wrong.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "store_harness/harness.h"

int main(int argc, char** argv) {
    using namespace chiselry::harness;
    const std::string what = argc > 1 ? argv[1] : "";
    const auto number = [&](int at, long fallback) { return argc > at ? std::strtol(argv[at], nullptr, 10) : fallback; };
    chiselry::Log::SetStderrEnabled(std::getenv("STORE_HARNESS_VERBOSE") != nullptr);  // the store's own lines are counted, not shown
    if (what == "crash") return RunCrashes(static_cast<int>(number(2, 36)), static_cast<uint64_t>(number(3, 1)));
    if (what == "faults") return RunIoFaults(static_cast<int>(number(2, 24)));
    if (what == "tamper") return RunTampers(static_cast<int>(number(2, 61)));
    std::fprintf(stderr, "usage: store_harness crash [runs] [seed] | faults [max k] | tamper [flip stride]\n");
    return 2;
}
