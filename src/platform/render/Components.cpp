// Attach hooks that keep the render lists current, and the per-frame motion of
// animators and particle emitters (run by the render system in game time).
#include "platform/core/DetMath.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ComponentIndex.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace lap {

// Puts each component into its engine's list for its type on attach and takes it out on detach.
// Those lists hold plain pointers, so a component that went without detaching would leave a
// dangling one. The two step functions do the moving: the animator writes its object's local pose
// from a remembered rest pose, and the emitter first ages its particles, then adds new ones.
void MeshRenderer::onAttach() { ComponentIndex<MeshRenderer>::add(engine(), this); }
void MeshRenderer::onDetach() { ComponentIndex<MeshRenderer>::remove(engine(), this); }
void Camera::onAttach() { ComponentIndex<Camera>::add(engine(), this); }
void Camera::onDetach() { ComponentIndex<Camera>::remove(engine(), this); }
void Light::onAttach() { ComponentIndex<Light>::add(engine(), this); }
void Light::onDetach() { ComponentIndex<Light>::remove(engine(), this); }
void Animator::onAttach() { ComponentIndex<Animator>::add(engine(), this); }
void Animator::onDetach() { ComponentIndex<Animator>::remove(engine(), this); }
void ParticleEmitter::onAttach() { ComponentIndex<ParticleEmitter>::add(engine(), this); }
void ParticleEmitter::onDetach() { ComponentIndex<ParticleEmitter>::remove(engine(), this); }

// Spin and bob are separate: each stores its rest pose on the step it switches on and puts it back
// on the step it switches off. While one runs, other writes to that local rotation or position are
// overwritten.
void Animator::step(float dt) {
    Transform& t = transform();
    bool spin = motionOn(spinParam, spinSpeed != 0);
    if (spin && !spinning_) {
        spinRest_ = t.localRotation();
        spinAngle_ = 0;
    } else if (!spin && spinning_) {
        t.setLocalRotation(spinRest_);
    }
    spinning_ = spin;
    if (spin) {
        // The angle is applied to the rest rotation, not the current one, so rounding does not
        // build up: 90 degrees per second for 0.5 s gives 45.
        spinAngle_ = std::fmod(spinAngle_ + spinSpeed * dt, 360.0f);
        Vec3 axis = glm::length(spinAxis) > 1e-6f ? glm::normalize(spinAxis) : Vec3(0, 1, 0);
        t.setLocalRotation(spinRest_ * glm::angleAxis(glm::radians(spinAngle_), axis));
    }

    bool bob = motionOn(bobParam, bobHeight != 0);
    if (bob && !bobbing_) {
        bobRest_ = t.localPosition();
        bobPhase_ = 0;
    } else if (!bob && bobbing_) {
        t.setLocalPosition(bobRest_);
    }
    bobbing_ = bob;
    if (bob) {
        // The phase counts cycles and wraps at 1: a quarter cycle gives sin = 1, the full
        // bobHeight.
        bobPhase_ = std::fmod(bobPhase_ + bobSpeed * dt, 1.0f);
        float y = bobHeight * std::sin(bobPhase_ * 6.2831853f);
        t.setLocalPosition(bobRest_ + Vec3(0, y, 0));
    }
}

// A seed of 0 would stay 0 for ever.
float ParticleEmitter::random01() {
    // xorshift32: cheap, and the same effect looks the same in every run.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleEmitter::onActiveChanged(bool active) {
    if (!active) {
        particles_.clear();
        carry_ = 0;
    }
}

void ParticleEmitter::step(float dt) {
    if (dt <= 0) return;
    size_t keep = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) continue;
        p.position += p.velocity * dt;
        // Survivors slide down in place, in order; keep never passes i.
        particles_[keep++] = p;
    }
    particles_.resize(keep);
    // Checked after ageing, so particles already out finish their lives when the emitter is
    // disabled.
    if (!enabled || !objectActive() || rate <= 0 || lifetime <= 0) return;

    // Never more births than room: a huge rate must not overflow the count.
    const float room = static_cast<float>(std::max(0, maxParticles - static_cast<int>(particles_.size())));
    carry_ = std::min(carry_ + rate * dt, room + 1.0f);
    int births = static_cast<int>(carry_);
    carry_ -= static_cast<float>(births);
    if (births <= 0 || !std::isfinite(carry_)) {
        carry_ = 0;
        return;
    }
    const Transform& t = transform();
    Vec3 origin = t.renderPosition();  // from where the car is drawn, so puffs leave its exhaust
    Quat rot = t.renderRotation();
    Vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 0, 1);
    // Near the vertical this cross product shrinks towards zero and could not be normalized, so X
    // is used.
    Vec3 side = std::fabs(dir.y) < 0.9f ? glm::normalize(glm::cross(dir, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
    Vec3 up = glm::cross(side, dir);
    float cone = det::tan(glm::radians(std::fmin(spread, 89.0f)));
    // births can be one more than the room, hence the second test.
    for (int i = 0; i < births && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // The square root spreads points evenly over the cone's disc instead of crowding its
        // centre.
        float a = random01() * 6.2831853f, r = std::sqrt(random01()) * cone;
        Vec3 d = glm::normalize(dir + side * (std::cos(a) * r) + up * (std::sin(a) * r));
        float s = speed * (0.8f + 0.4f * random01());
        // Spread the births of one frame along the frame so a fast car leaves no gaps.
        float head = random01() * dt;
        Vec3 v = rot * d * s;
        particles_.push_back({origin + v * head, v, head, lifetime * (0.75f + 0.5f * random01())});
    }
}

}  // namespace lap
