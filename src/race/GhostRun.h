// The path of a race's best driven run, as a ghost car drives it again: the
// player's car's pose a few times a second with the race time of each. Kept
// in the data folder, one file a race, in a small binary form with a version
// and a checksum, written whole or not at all.
//
// The file, little-endian: "LAPGHOST", version (u32, 1), race (u32, 0 to 7),
// finishing time (u32, ms), pose count n (u32); n poses of 8 floats (race time
// in seconds, position x y z in metres, rotation quaternion x y z w); then an
// FNV-1a hash (u32) of every byte before it.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lap {

struct GhostPose {
    float t = 0;  // seconds of race time
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

struct GhostRun {
    static constexpr uint32_t kVersion = 1;
    static constexpr float kInterval = 0.2f;  // seconds of race time between poses
    static constexpr uint32_t kMaxPoses = 200000;

    int race = 0;
    int finishMs = 0;
    std::vector<GhostPose> poses;  // in race time order

    // Where race `race`'s ghost lives: <data folder>/ghost-race<race>.bin.
    static std::filesystem::path file(int race);

    std::string encode() const;
    // False with why the bytes are no ghost of `race` ("it is cut short" ...).
    bool decode(const std::string& bytes, int race, std::string& why);
    // A missing file is false with an empty `why`: no ghost yet.
    bool load(const std::filesystem::path& path, int race, std::string& why);
    // Through a temporary file and a rename, so a crash leaves the old ghost or the new one.
    bool save(const std::filesystem::path& path, std::string& why) const;

    // The pose at race time `t`, interpolated between the two poses around it;
    // `cursor` remembers where the last look-up ended, so a run forwards costs
    // next to nothing. False past the last pose.
    bool poseAt(float t, size_t& cursor, Vec3& position, Quat& rotation) const;
};

}  // namespace lap
