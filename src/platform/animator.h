#pragma once
// The animation state of a figure: named boolean parameters that the logic sets and the renderer reads to
// pose the figure (a bidder raises an arm while its "wave" is true). The figure's set-up declares the
// parameters it has; setting one it doesn't have is a set-up mistake, logged and otherwise ignored.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/node.h"

namespace chiselry {

class Animator final : public Component {
public:
    struct BoolParameter {
        std::string name;
        bool value = false;
    };

    // Declares a parameter with its starting value; declaring one again resets it.
    void AddBool(std::string name, bool value = false) {
        if (const int i = indexOf(name); i >= 0) {
            parameters_[static_cast<size_t>(i)].value = value;
            return;
        }
        parameters_.push_back({std::move(name), value});
    }

    void SetBool(std::string_view name, bool value) {
        if (const int i = indexOf(name); i >= 0) {
            parameters_[static_cast<size_t>(i)].value = value;
            return;
        }
        Log::Error("Animator on " + node().path() + " has no parameter " + std::string(name));
    }

    // False for a parameter it doesn't have.
    [[nodiscard]] bool GetBool(std::string_view name) const {
        const int i = indexOf(name);
        return i >= 0 && parameters_[static_cast<size_t>(i)].value;
    }
    [[nodiscard]] bool HasParameter(std::string_view name) const { return indexOf(name) >= 0; }
    [[nodiscard]] const std::vector<BoolParameter>& parameters() const { return parameters_; }

private:
    [[nodiscard]] int indexOf(std::string_view name) const {
        for (size_t i = 0; i < parameters_.size(); ++i)
            if (parameters_[i].name == name) return static_cast<int>(i);
        return -1;
    }

    std::vector<BoolParameter> parameters_;
};

}  // namespace chiselry
