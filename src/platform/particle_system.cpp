/*
 * Moves a pool of particles through world space and refills it. Each frame, Simulate first ages
 * the living particles and removes the dead, then walks the frame's time through the emission
 * cycles, calling Spawn for each burst or steady particle. Spawn and Simulate share Advance, so a
 * newborn can expire or collide within its first frame. Living particles stay packed at the front
 * of the array, in no fixed order.
 */
#include "platform/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/ray.h"
#include "platform/scene.h"

namespace chiselry {

void ParticleSystem::Awake() {
    random_.Seed(randomSeed);
    Reserve();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    emitting_ = false;
    count_ = 0;
}

void ParticleSystem::LateUpdate() { Simulate(scene().deltaTime()); }

void ParticleSystem::Play() {
    // A repeated Play neither restarts the cycle nor fires another burst.
    if (emitting_) return;
    if (!(duration > 0)) {
        Log::Error("ParticleSystem on " + node().path() + ": duration must be above 0 seconds; not playing");
        return;
    }
    Reserve();
    emitting_ = true;
    burstDue_ = true;
    cycleTime_ = 0;
    emissionDebt_ = 0;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::Emit(int count) {
    Reserve();
    for (int k = 0; k < count; ++k)
        if (!Spawn(0)) break;
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    // Runs before emission, so newborns are not aged twice. Remove puts the last particle into
    // slot i, so i stays put to advance that one next.
    for (int i = 0; i < count_;) {
        if (Advance(i, dt))
            ++i;
        else
            Remove(i);
    }
    if (emitting_ && !(duration > 0)) {  // changed while playing
        Log::Error("ParticleSystem on " + node().path() + ": duration must be above 0 seconds; emission stops");
        emitting_ = false;
    }
    // The frame's emission, cycle by cycle; each particle is aged by the part of the frame after its birth.
    float left = dt;
    // With duration 0.5, a looping system at the start of its cycle splits a frame of 1.2 s into
    // steps of 0.5, 0.5 and 0.2, with bursts aged 1.2, 0.7 and 0.2 s.
    while (emitting_ && left > 0) {
        if (burstDue_) {
            burstDue_ = false;
            for (int k = 0; k < burstCount; ++k)
                if (!Spawn(left)) break;
        }
        // The clamp to 0 covers a duration lowered below cycleTime_ mid-cycle: the cycle then ends
        // at once.
        const float step = std::min(left, std::max(0.0f, duration - cycleTime_));
        if (emissionRate > 0) {
            const double rate = emissionRate;
            // With rate 10, debt 0.7 and a step of 0.05 s, owed is 1.2: one particle leaves 0.03 s
            // into the step and 0.2 carries over.
            const double owed = emissionDebt_ + rate * step;
            // Particle n leaves when the debt reaches n.
            for (double n = 1; n <= owed; n += 1)
                if (!Spawn(left - static_cast<float>((n - emissionDebt_) / rate))) break;
            // Whole particles refused by a full pool are dropped, not owed later.
            emissionDebt_ = owed - std::floor(owed);
        }
        cycleTime_ += step;
        left -= step;
        if (cycleTime_ >= duration) {
            if (looping) {
                cycleTime_ = 0;
                burstDue_ = true;
            } else {
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::Reserve() {
    const auto capacity = static_cast<size_t>(std::max(0, maxParticles));
    if (particles_.size() == capacity) return;
    particles_.resize(capacity);
    // Shrinking discards the living particles beyond the new capacity.
    count_ = std::min(count_, static_cast<int>(capacity));
}

bool ParticleSystem::Spawn(float dt) {
    if (count_ >= static_cast<int>(particles_.size())) return false;
    // A direction inside the cone, uniform over its cap of the unit sphere.
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    // Cap area grows with 1 - cos, so the cosine is drawn evenly, not the angle: at coneAngle 60,
    // a draw of 0.5 gives 0.75, about 41 degrees.
    const float cosTheta = 1 - random_.Value() * (1 - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = random_.Range(0.0f, glm::two_pi<float>());
    const Vec3 direction{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};

    const Node& emitter = node();
    Particle& p = particles_[static_cast<size_t>(count_)];
    p.position = emitter.position();
    if (shapeRadius > 0) p.position += random_.InsideUnitSphere() * shapeRadius;
    p.velocity = emitter.rotation() * direction * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.age = 0;
    p.lifetime = startLifetime;
    ++count_;
    if (!Advance(count_ - 1, dt)) Remove(count_ - 1);
    // True even if the newborn died at once; callers stop only when the pool is full.
    return true;
}

bool ParticleSystem::Advance(int i, float dt) {
    Particle& p = particles_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) return false;
    const Vec3 gravity{0, -kGravity * gravityModifier, 0};
    const Vec3 from = p.position;
    p.position += p.velocity * dt + 0.5f * gravity * (dt * dt);
    p.velocity += gravity * dt;
    if (collisionMask == 0) return true;
    const Vec3 step = p.position - from;
    const float length = glm::length(step);
    if (!(length > 0)) return true;
    const std::optional<RaycastHit> hit = scene().physics().Raycast(Ray(from, step), length, collisionMask);
    if (!hit) return true;
    if (onCollision) onCollision(*hit);  // may emit or clear: `p` is not touched after this
    return false;
}

void ParticleSystem::Remove(int i) {
    // The check matters when onCollision has called Clear: count_ is then 0 and nothing is left to
    // remove.
    if (i < count_) particles_[static_cast<size_t>(i)] = particles_[static_cast<size_t>(--count_)];
}

}  // namespace chiselry
