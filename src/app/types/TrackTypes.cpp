// Field tables and handlers of the track types, as scene files write them.
#include "app/types/Types.h"
#include "track/BGLooper.h"
#include "track/DrumposScript.h"
#include "track/Lifetime.h"
#include "track/ObjSpawnScript.h"
#include "track/RoadTile.h"
#include "track/SliderLite.h"

namespace lap {

// Ties the type and field names that scene files use to the track classes and their members, in
// one chain of calls per class. The strings are separate from the C++ identifiers, so renaming a
// member means changing only the pointer here, while changing a string breaks the scenes that use
// it.
void registerTrackTypes(TypeRegistry& r) {
    r.add<BGLooper>("BGLooper").field("noOfGround", &BGLooper::noOfGround).field("reversed", &BGLooper::reversed);
    // The object reference is listed without Need::Optional, unlike the drum's boxs below.
    r.add<ObjSpawnScript>("ObjSpawnScript").field("envrObj", &ObjSpawnScript::envrObj);
    // A drum may have no solid parts at all.
    r.add<DrumposScript>("DrumposScript")
        .field("effect", &DrumposScript::effect)
        .field("boxs", &DrumposScript::boxs, Need::Optional)
        .field("slider", &DrumposScript::slider);
    r.add<SliderLite>("SliderLite").field("timer", &SliderLite::timer);
    r.add<Lifetime>("Lifetime")
        .field("lifeSeconds", &Lifetime::lifeSeconds)
        .field("behindDistance", &Lifetime::behindDistance)
        .field("runDirection", &Lifetime::runDirection);
    // Only ground is marked Need::Optional; road, the points and the wall measures are registered
    // without it.
    r.add<RoadTile>("RoadTile")
        .field("points", &RoadTile::points)
        .field("halfWidth", &RoadTile::halfWidth)
        .field("wallOffset", &RoadTile::wallOffset)
        .field("wallHeight", &RoadTile::wallHeight)
        .field("wallThickness", &RoadTile::wallThickness)
        .field("road", &RoadTile::road)
        .field("ground", &RoadTile::ground, Need::Optional)
        .field("wallColor", &RoadTile::wallColor);
}

}  // namespace lap
