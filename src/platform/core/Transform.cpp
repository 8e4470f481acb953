// World-space views of a transform, computed through the parent chain, and
// the pose the renderer draws.
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace lap {

// Works out world poses by walking up to the root on each call; nothing is cached, so the cost
// grows with depth. The world setters convert through the parent and end in the local setters,
// which count the change. The render functions lay a render move over the same pose.
const Transform* Transform::parentTransform() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
    // Read right to left: scale, rotate, then translate. With scale 2, no rotation and position
    // (5,0,0), local point (1,0,0) lands at (7,0,0).
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    if (const Transform* p = parentTransform()) return p->localToWorld() * m;
    return m;
}

Vec3 Transform::position() const {
    if (const Transform* p = parentTransform()) return p->transformPoint(localPosition_);
    return localPosition_;
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

Quat Transform::rotation() const {
    if (const Transform* p = parentTransform()) return glm::normalize(p->rotation() * localRotation_);
    return localRotation_;
}

void Transform::setPosition(const Vec3& world) {
    if (const Transform* p = parentTransform()) {
        // Needs an invertible parent matrix, so no ancestor may have a zero scale.
        setLocalPosition(Vec3(glm::inverse(p->localToWorld()) * Vec4(world, 1.0f)));
    } else {
        setLocalPosition(world);
    }
}

void Transform::setRotation(const Quat& world) {
    if (const Transform* p = parentTransform()) {
        setLocalRotation(glm::inverse(p->rotation()) * world);
    } else {
        setLocalRotation(world);
    }
}

const Transform* Transform::renderMover() const {
    // The nearest valid move wins and moves further up are not added. One whose transform was set
    // since is passed over.
    for (const Transform* t = this; t; t = t->parentTransform())
        if (t->hasRenderMove()) return t;
    return nullptr;
}

Mat4 Transform::renderMatrix() const {
    const Transform* m = renderMover();
    if (!m) return localToWorld();
    // The move is in world space, so it multiplies from the left: turn about the world origin,
    // then shift.
    return glm::translate(Mat4(1.0f), m->renderShift_) * glm::mat4_cast(m->renderTurn_) * localToWorld();
}

Vec3 Transform::renderPosition() const {
    const Transform* m = renderMover();
    return m ? m->renderTurn_ * position() + m->renderShift_ : position();
}

Quat Transform::renderRotation() const {
    const Transform* m = renderMover();
    return m ? glm::normalize(m->renderTurn_ * rotation()) : rotation();
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 dir = worldPoint - position();
    // Keeps the current rotation when the point is on top of the object; lookRotation would give
    // the identity.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, up));
}

void Transform::rotateLocal(const Vec3& degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }

}  // namespace lap
