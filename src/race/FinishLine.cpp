// The line's axis is its box's local x, turned with the road by RaceRoad; the
// car's front is the corner of its box farthest along that axis, so a car that
// crosses a little askew counts from the first corner over the line.
#include "race/FinishLine.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>

namespace lap {

FinishCrossing FinishLine::player;
FinishCrossing FinishLine::firstRival;

void FinishLine::reset() {
    player = FinishCrossing();
    firstRival = FinishCrossing();
}

float FinishLine::secondsAgo(const BoxCollider& line, const GameObject& car, const Vec3& velocity, float frameDelta) {
    const Mat4 lm = line.transform().localToWorld();
    Vec3 axis = Vec3(lm * Vec4(1, 0, 0, 0));
    axis.y = 0;
    const float l = glm::length(axis);
    if (l < 1e-5f) return 0;
    axis /= l;
    const Vec3 face = Vec3(lm * Vec4(line.center - Vec3(0.5f * line.size.x, 0, 0), 1.0f));
    float past = glm::dot(car.transform().position() - face, axis);
    if (const auto* box = car.getComponent<BoxCollider>()) {
        const Mat4 m = car.transform().localToWorld();
        past = -1e30f;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner =
                box->center + Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * box->size;
            past = std::max(past, glm::dot(Vec3(m * Vec4(corner, 1.0f)) - face, axis));
        }
    }
    const float speed = glm::dot(velocity, axis);
    if (past <= 0 || speed <= 1e-3f) return 0;
    return std::min(past / speed, std::max(frameDelta, 0.0f));
}

double FinishLine::crossingTime(const BoxCollider* line, const GameObject& car, double now, float frameDelta) {
    const auto* rb = car.getComponent<RigidBody>();
    return line ? now - secondsAgo(*line, car, rb ? rb->velocity() : Vec3(0), frameDelta) : now;
}

void FinishLine::playerCrossed(const BoxCollider* line, const GameObject& car, double now, float frameDelta) {
    if (player.crossed()) return;
    player = {crossingTime(line, car, now, frameDelta), car.ref()};
}

void FinishLine::rivalCrossed(const BoxCollider* line, const GameObject& car, double now, float frameDelta) {
    const double t = crossingTime(line, car, now, frameDelta);
    if (firstRival.crossed() && firstRival.time <= t) return;
    firstRival = {t, car.ref()};
}

bool FinishLine::rivalFirst() { return player.crossed() && firstRival.crossed() && firstRival.time < player.time; }

}  // namespace lap
