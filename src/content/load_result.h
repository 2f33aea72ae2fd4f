#pragma once
// What a loader hands back: the thing it loaded, or one message saying which file and field was wrong and
// what was expected there. Loaders never throw at their callers and never crash on a bad file.

#include <optional>
#include <string>
#include <utility>

#include "platform/assert.h"

namespace chiselry {

template <class T>
class [[nodiscard]] LoadResult {
public:
    static LoadResult Ok(T value) {
        LoadResult r;
        r.value_ = std::move(value);
        return r;
    }
    static LoadResult Fail(std::string message) {
        LoadResult r;
        r.error_ = std::move(message);
        return r;
    }

    [[nodiscard]] bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T& value() const& {
        CHISELRY_ASSERT(ok(), "LoadResult::value on a failed load");
        return *value_;
    }
    [[nodiscard]] T&& value() && {
        CHISELRY_ASSERT(ok(), "LoadResult::value on a failed load");
        return std::move(*value_);
    }
    // Empty after a successful load.
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    LoadResult() = default;
    std::optional<T> value_;
    std::string error_;
};

}  // namespace chiselry
