// Field tables and handlers of the car types, as scene files write them.
#include "app/types/Types.h"
#include "car/AbP.h"
#include "car/ExhaustsOnScript.h"
#include "car/FindPlayerRaycast.h"
#include "car/FollowTargetScript.h"
#include "car/LookAtCamera.h"
#include "car/MotionEffectLiteScript.h"
#include "car/PlayerFeulScript.h"
#include "car/PlayerFlyingScript.h"
#include "car/PlayerFollowRayScript.h"
#include "car/PlayerFollowScript.h"
#include "car/RespawnPrompt.h"
#include "car/RestartPosition.h"
#include "car/RotateObject.h"
#include "car/WrongWayIndictorScript.h"
#include "platform/ui/Image.h"

namespace lap {

// Ties the names used in scene files to members of the car components. Each add call opens the
// entry for one type, and the field and handler calls chained to it up to the semicolon fill that
// entry. The text is what a scene spells and the member pointer is what the code reaches, so a C++
// member can be renamed freely while changing the text breaks existing scenes. Need::Optional
// marks the references a scene may leave unset.
void registerCarTypes(TypeRegistry& r) {
    r.add<PlayerFlyingScript>("PlayerFlyingScript")
        .field("once", &PlayerFlyingScript::once)
        .field("wheelOriginal", &PlayerFlyingScript::wheelOriginal)
        .field("wheelfake", &PlayerFlyingScript::wheelfake)
        .field("rot", &PlayerFlyingScript::rot)
        .field("pointUpObj", &PlayerFlyingScript::pointUpObj)
        .field("lpol", &PlayerFlyingScript::lpol, Need::Optional);  // only where "LookPoint" triggers exist
    // The compiler checks the member pointer but not the text beside it. Swapping two texts whose
    // members have the same type still builds, and the scene's values then land in the wrong
    // members.
    r.add<ExhaustsOnScript>("ExhaustsOnScript")
        .field("exhaust", &ExhaustsOnScript::exhaust)
        .field("playerMark", &ExhaustsOnScript::playerMark);
    // The bare add is still needed: it makes the type name known for scene files although this
    // table gives it no fields or handlers.
    r.add<MotionEffectLiteScript>("MotionEffectLiteScript");
    r.add<PlayerFollowRayScript>("PlayerFollowRayScript").field("followObj", &PlayerFollowRayScript::followObj);
    r.add<RestartPosition>("RestartPosition")
        .field("valueRepos", &RestartPosition::valueRepos)
        .field("rePos", &RestartPosition::rePos, Need::Optional)  // set by the markers
        .field("playerSpwan", &RestartPosition::playerSpwan)
        .field("rePosButton", &RestartPosition::rePosButton)
        .handler("ReSpwanPlayer", &RestartPosition::ReSpwanPlayer);
    r.add<RespawnPrompt>("RespawnPrompt")
        .field("car", &RespawnPrompt::car)
        .field("prompt", &RespawnPrompt::prompt)
        .field("button", &RespawnPrompt::button)
        .field("stillSpeed", &RespawnPrompt::stillSpeed)
        .field("stillSeconds", &RespawnPrompt::stillSeconds)
        .field("glow", &RespawnPrompt::glow);
    r.add<FindPlayerRaycast>("FindPlayerRaycast").field("once", &FindPlayerRaycast::once);
    r.add<WrongWayIndictorScript>("WrongWayIndictorScript")
        .field("backRefPos", &WrongWayIndictorScript::backRefPos, Need::Optional)  // unset: the sign never changes
        .field("crossWay", &WrongWayIndictorScript::crossWay);
    // Keys differ in case as the members do: target and TargetLookOn are separate entries, and a
    // scene has to write the capital letters of the second.
    r.add<FollowTargetScript>("FollowTargetScript")
        .field("target", &FollowTargetScript::target)
        .field("speed", &FollowTargetScript::speed)
        .field("TargetLookOn", &FollowTargetScript::TargetLookOn);
    r.add<PlayerFollowScript>("PlayerFollowScript")
        .field("reversed", &PlayerFollowScript::reversed)
        .field("offsetX", &PlayerFollowScript::offsetX);
    r.add<LookAtCamera>("LookAtCamera");
    r.add<RotateObject>("RotateObject")
        .field("rotateAngle", &RotateObject::rotateAngle)
        .field("speed", &RotateObject::speed);
    r.add<PlayerFeulScript>("PlayerFeulScript");
    r.add<AbP>("AbP");
}

}  // namespace lap
