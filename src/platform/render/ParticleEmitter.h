// A simple particle effect (exhaust flames, smoke, speed streaks): camera-
// facing quads born at the object, moving along its forward with some spread,
// growing or shrinking and fading over their life. Runs in game time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace lap {

class ParticleEmitter : public Component {
public:
    float rate = 40;           // particles per second while active
    float lifetime = 0.4f;     // seconds
    float speed = 3;           // metres per second along the local direction
    Vec3 direction{0, 0, -1};  // local; exhausts point backwards
    float spread = 12;         // degrees of random cone
    float startSize = 0.25f;   // metres
    float endSize = 0.05f;
    Color startColor{1.0f, 0.85f, 0.3f, 1};
    Color endColor{1.0f, 0.2f, 0.05f, 0};
    bool additive = true;  // glows; false: ordinary see-through (smoke)
    float stretch = 0;     // seconds of motion a particle is drawn long (streaks)
    int maxParticles = 200;

    struct Particle {
        Vec3 position, velocity;
        float age, life;
    };
    // Moves and ages particles and emits new ones (the render system calls it).
    void step(float dt);
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    void onAttach() override;
    void onDetach() override;
    void onActiveChanged(bool active) override;

private:
    float random01();
    std::vector<Particle> particles_;
    float carry_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace lap
