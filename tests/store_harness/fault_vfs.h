#pragma once
// An SQLite VFS that wraps the default one and fails chosen calls: the k-th write, sync, truncate or
// read fails once, or from the k-th on; or the disk fills after a number of bytes. Memory mapping is
// turned off, so every read goes through it.

#include <array>
#include <cstdint>
#include <optional>

namespace chiselry::harness {

enum class FaultOp { Write = 0, Sync = 1, Truncate = 2, Read = 3 };
inline constexpr int kFaultOps = 4;
[[nodiscard]] const char* FaultOpName(FaultOp op);

struct FaultPlan {
    FaultOp op = FaultOp::Write;
    int k = 1;               // the first call that fails, counted from 1 after the plan is set
    bool fromThenOn = false;  // false: that one call only
    std::optional<int64_t> diskBytes;  // instead: writes that grow files past this many bytes fail
};

// Registers the wrapping VFS as SQLite's default; once per process.
void InstallFaultVfs();
// No plan: every call goes through.
void SetFaultPlan(std::optional<FaultPlan> plan);
// Calls that failed since the plan was set.
[[nodiscard]] int FailedCalls();

}  // namespace chiselry::harness
