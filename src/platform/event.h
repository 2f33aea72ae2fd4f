#pragma once
// An event list: listeners bound by the scene, invoked in order without arguments.
#include <functional>
#include <vector>

namespace chiselry {

class Event {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] bool empty() const { return listeners_.empty(); }
    // Listeners added while it runs wait for the next invocation.
    void Invoke() const {
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) listeners_[i]();
    }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace chiselry
