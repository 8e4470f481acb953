// Position, rotation and scale of a scene object, relative to its parent.
// Positions in metres, angles in degrees; forward is local +Z.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>

namespace lap {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        touch();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    // A direction in this object's space turned into world space (scale ignored).
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 transformPoint(const Vec3& local) const;
    Mat4 localToWorld() const;

    // Turns forward towards a world point, keeping up as close to `up` as it can.
    void lookAt(const Vec3& worldPoint, const Vec3& up = kUp);
    // Rotates about this object's own axes by the given Euler angles (degrees).
    void rotateLocal(const Vec3& degrees);
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    // Rises whenever code sets this transform; physics uses it to spot teleports.
    uint32_t changeCount() const { return changes_; }
    GameObject& gameObject() const { return owner_; }

    // --- where the renderer draws it ----------------------------------------
    // Physics moves a body in fixed steps and draws it between its last two:
    // it hands the body's transform a world-space rigid move (turn about the
    // origin, then shift) from the step pose to the drawn one. It holds until
    // code sets this transform again, and moves everything below it too.
    // Game logic never sees it: position() and rotation() are the step pose.
    void setRenderMove(const Quat& turn, const Vec3& shift) {
        renderTurn_ = turn;
        renderShift_ = shift;
        renderStamp_ = changes_;
        hasRenderMove_ = true;
    }
    void clearRenderMove() { hasRenderMove_ = false; }
    bool hasRenderMove() const { return hasRenderMove_ && renderStamp_ == changes_; }
    Mat4 renderMatrix() const;  // localToWorld() as drawn
    Vec3 renderPosition() const;
    Quat renderRotation() const;

private:
    void touch() { ++changes_; }
    const Transform* parentTransform() const;
    const Transform* renderMover() const;  // the nearest transform up the chain with a render move

    GameObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint32_t changes_ = 0;
    uint32_t renderStamp_ = 0;
    bool hasRenderMove_ = false;
    Quat renderTurn_{1, 0, 0, 0};
    Vec3 renderShift_{0, 0, 0};
};

}  // namespace lap
