#pragma once
// CPU particles, emitted from the node into world space: a burst at the start of every emission cycle and
// a steady rate while emitting, each particle leaving within a cone around the node's forward axis and
// falling under its share of gravity until its lifetime is over. Particles already in the air do not
// follow the emitter.
//
// With a collision mask each particle casts a ray along its step every frame; on a hit the callback gets
// the hit and the particle dies there. That is how the spray lays paint where its jet lands.
//
// Advanced in LateUpdate: by then every Update, routine and normal-phase tween of the frame has moved the
// emitter, so new particles leave from where the emitter is drawn. The particles live in one array sized
// by maxParticles when the system wakes and when it starts to play; steady emission allocates nothing.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics/physics_world.h"
#include "platform/random.h"

namespace chiselry {

struct Particle {
    Vec3 position{0, 0, 0};  // world
    Vec3 velocity{0, 0, 0};  // world units a second
    Color color;
    float size = 0;      // world units across
    float age = 0;       // seconds since it left the emitter
    float lifetime = 0;  // seconds it lives in all
};

class ParticleSystem final : public Component {
public:
    static constexpr float kGravity = 9.81f;  // units a second squared, straight down

    bool playOnAwake = false;
    bool looping = true;
    float duration = 1;  // seconds of one emission cycle; a system that doesn't loop emits for one cycle
    Color startColor;    // of particles emitted from now on
    float startSpeed = 5;
    float startLifetime = 1;
    float startSize = 0.1f;
    float gravityModifier = 0;  // multiples of kGravity
    float emissionRate = 10;    // particles a second while emitting
    int burstCount = 0;         // particles at the start of every cycle
    float coneAngle = 25;       // degrees off the forward axis, at most
    float shapeRadius = 0;      // particles leave from anywhere inside this sphere around the node
    int maxParticles = 1000;    // emission pauses while this many are alive
    uint32_t collisionMask = 0;  // layers the particles hit; 0: they pass through everything
    std::function<void(const RaycastHit&)> onCollision;
    uint64_t randomSeed = 0x9a27;  // each system draws from its own source, so the game's stays undisturbed

    // Starts emitting, from the start of a cycle; while already emitting, nothing.
    void Play();
    // Emission ends; particles in the air live out their lives.
    void Stop();
    // Every particle goes at once.
    void Clear();
    // Emits `count` particles now (within maxParticles), as a burst would.
    void Emit(int count);
    // One step of `dt` seconds: the particles move, die, collide, and new ones are emitted.
    void Simulate(float dt);

    // Between Play and Stop, or until a cycle that doesn't loop is over.
    [[nodiscard]] bool isPlaying() const { return emitting_; }
    [[nodiscard]] int particleCount() const { return count_; }
    [[nodiscard]] std::span<const Particle> particles() const { return {particles_.data(), static_cast<size_t>(count_)}; }

protected:
    void Awake() override;
    void OnEnable() override;  // playOnAwake: every time the emitter comes into the scene
    // An emitter taken out of the scene leaves nothing hanging in the air.
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Reserve();
    // A new particle at the emitter, already `dt` seconds into its life; false when there is no room.
    bool Spawn(float dt);
    // Moves particle i on by dt; false when it died (its life ended, or it hit something).
    bool Advance(int i, float dt);
    void Remove(int i);

    std::vector<Particle> particles_;  // the first count_ are alive
    int count_ = 0;
    bool emitting_ = false;
    bool burstDue_ = false;  // the cycle that starts at cycleTime_ 0 has not burst yet
    float cycleTime_ = 0;    // seconds into the current cycle
    double emissionDebt_ = 0;  // fraction of a particle owed by the steady emission
    Random random_;
};

}  // namespace chiselry
