#pragma once
// The offcut on the workbench: it bursts into pieces when its cue starts playing (the confetti of a
// finished piece), and a fresh one lies in its place each time the workshop opens again, so every
// finished piece gets its burst. The pieces of a burst go with the next offcut.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/ref.h"
#include "platform/template.h"

namespace chiselry {

class ParticleSystem;
class RandomShatter;

class OffcutBurst final : public Component {
public:
    Ref<ParticleSystem> cue;
    TemplateRef offcut;          // builds the offcut: a node with a mesh
    MaterialRef crossSection;    // on the faces the cuts open
    Vec3 gatherPoint{0, 1, 0};   // local: the later pieces fly toward it

    // The current offcut's shatter; none before the component first wakes.
    [[nodiscard]] const Ref<RandomShatter>& shutter() const { return shutter_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void restock();

    Ref<Node> stock_;  // the offcut, the shatter and every piece it makes
    Ref<RandomShatter> shutter_;
    bool cuePlaying_ = false;
};

}  // namespace chiselry
