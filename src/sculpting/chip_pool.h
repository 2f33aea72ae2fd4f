#pragma once
// The chips a model's elements burst into, kept for reuse: a strike takes its chips from the pool and a
// chip that has shrunk away goes back to it, so carving makes and destroys no objects once the pool holds
// as many chips as fly at once. A chip in flight stands at the top of the scene, after those thrown before
// it, as a new one would; spare chips wait under the pool's node, an inactive child of the model's, and go
// with the model. A chip put back counts as gone: every Ref to it, or to its components, turns falsy. A
// chip still flying when its pool goes is destroyed when it vanishes.

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/template.h"

namespace chiselry {

class Node;
class SculptureModel;

class ChipPool final : public Component {
public:
    // The pool of the model's chips, made under its node when it has none.
    [[nodiscard]] static ChipPool& Of(SculptureModel& model);

    // Spare chips for `inFlight` chips at once, half of them large, shared out over the model's templates
    // with room for chance: made now, when the level loads, rather than in the first strikes.
    void Stock(const SculptureModel& model, int inFlight);

    // A chip of `chip` at this pose, as the template makes it but `grow` times its scale, with its
    // SmallPart: a spare one made new, or a new one when none is spare. Active, at rest, with a life of its
    // own to come. A spare chip enters the physics world at that size.
    Node& Take(const TemplateRef& chip, Vec3 position, Quat rotation, float grow = 1);

    [[nodiscard]] int spareCount() const;
    [[nodiscard]] int madeCount() const;

private:
    friend class SmallPart;
    struct Kind {
        const Template* chip;
        Vec3 scale;               // the template's own
        std::vector<Node*> spares;
        int made = 0;
    };
    Kind& KindOf(const TemplateRef& chip);
    Node& Make(Kind& kind, const TemplateRef& chip, Vec3 position, Quat rotation);
    void PutBack(Node& chip, const Template* kind);  // its body and collider already off

    std::vector<Kind> kinds_;
};

}  // namespace chiselry
