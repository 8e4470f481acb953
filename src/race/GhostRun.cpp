// Bytes are written one by one in little-endian order, so a ghost made on one
// CPU reads the same on another; a file that is not whole, or not this game's,
// is refused with one reason.
#include "race/GhostRun.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace lap {
namespace {

constexpr char kMagic[8] = {'L', 'A', 'P', 'G', 'H', 'O', 'S', 'T'};
// The magic's 8 bytes, then four 4-byte fields: version at 8, race at 12, finish time at 16, pose
// count at 20. encode() and decode() must agree on these offsets.
constexpr size_t kHeader = 24;
constexpr size_t kPoseBytes = 32;

// FNV-1a, 32 bits. The unsigned cast gives bytes from 0x80 up the same hash whether char is signed
// or not, and the multiplication is meant to wrap.
uint32_t fnv(const char* data, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 16777619u;
    return h;
}

void put(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xffu);
}
void putF(std::string& out, float f) { put(out, std::bit_cast<uint32_t>(f)); }

// Reads four bytes without a bounds check, so the caller must have checked the size first. Without
// the inner cast a byte such as 0x80 could be sign-extended and set every higher bit.
uint32_t get(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}
float getF(const std::string& in, size_t at) { return std::bit_cast<float>(get(in, at)); }

}  // namespace

std::filesystem::path GhostRun::file(int race) { return Paths::data / ("ghost-race" + std::to_string(race) + ".bin"); }

std::string GhostRun::encode() const {
    std::string out(kMagic, sizeof kMagic);
    put(out, kVersion);
    put(out, static_cast<uint32_t>(race));
    put(out, static_cast<uint32_t>(finishMs));
    put(out, static_cast<uint32_t>(poses.size()));
    for (const GhostPose& p : poses) {
        for (float f :
             {p.t, p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w})
            putF(out, f);
    }
    // The checksum covers everything before it, header included. A run of n poses takes 24 + 32n +
    // 4 bytes, so 100 poses make 3228.
    put(out, fnv(out.data(), out.size()));
    return out;
}

// Checks run from the outside in, so that no field is read before the size is known to hold it. On
// failure `poses` is left empty, but `race` and `finishMs` may already have been replaced.
bool GhostRun::decode(const std::string& in, int expectRace, std::string& why) {
    poses.clear();
    if (in.size() < sizeof kMagic || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) {
        why = "it is not a ghost file of this game";
        return false;
    }
    if (in.size() < kHeader + 4) {
        why = "it is cut short";
        return false;
    }
    if (const uint32_t v = get(in, 8); v != kVersion) {
        why = "it is of version " + std::to_string(v) + ", and this game reads version " + std::to_string(kVersion);
        return false;
    }
    if (const uint32_t r = get(in, 12); r != static_cast<uint32_t>(expectRace)) {
        why = "it is the ghost of another race (" + std::to_string(r) + ")";
        return false;
    }
    const uint32_t n = get(in, 20);
    if (n > kMaxPoses || in.size() < kHeader + size_t{n} * kPoseBytes + 4) {
        why = "it is cut short";
        return false;
    }
    if (in.size() > kHeader + size_t{n} * kPoseBytes + 4) {
        why = "it has bytes after its end";
        return false;
    }
    const size_t body = kHeader + size_t{n} * kPoseBytes;
    if (get(in, body) != fnv(in.data(), body)) {
        why = "it is damaged (its checksum does not match)";
        return false;
    }
    race = expectRace;
    finishMs = static_cast<int>(get(in, 16));
    poses.resize(n);
    // Equal times are accepted, and poseAt() copes with the empty span they leave.
    float last = -1;
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = kHeader + size_t{i} * kPoseBytes;
        float v[8];
        for (int k = 0; k < 8; ++k) v[k] = getF(in, at + 4 * static_cast<size_t>(k));
        // This has to come before the time test: comparisons with NaN are false, so a NaN time
        // would pass as being in order.
        for (float f : v)
            if (!std::isfinite(f)) {
                why = "it is damaged (a pose is not a number)";
                poses.clear();
                return false;
            }
        if (v[0] < last) {
            why = "it is damaged (its poses go back in time)";
            poses.clear();
            return false;
        }
        last = v[0];
        // The quaternion is stored as x, y, z, w, but its constructor takes w first, hence v[7] in
        // front.
        poses[i] = GhostPose{v[0], Vec3{v[1], v[2], v[3]}, glm::normalize(Quat{v[7], v[4], v[5], v[6]})};
    }
    if (n < 2) {
        why = "it holds no path";
        poses.clear();
        return false;
    }
    return true;
}

// A file that does not exist returns false with `why` empty, which lets GhostCar::start() stay
// silent about a race that has no ghost yet.
bool GhostRun::load(const std::filesystem::path& path, int expectRace, std::string& why) {
    why.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::string bytes;
    if (!readWholeFile(path, kHeader + size_t{kMaxPoses} * kPoseBytes + 4 + 1, bytes, why)) {
        // Larger than any ghost can be: not one of ours.
        if (why.empty()) why = "it cannot be read";
        return false;
    }
    return decode(bytes, expectRace, why);
}

// Writes a temporary file beside the target and renames it over, so a write that fails halfway
// leaves the previous ghost as it was.
bool GhostRun::save(const std::filesystem::path& path, std::string& why) const {
    std::error_code ec;
    // An error here is not looked at: without the directory the stream below fails to open, and
    // that is reported.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temp = path.string() + ".new";
    const std::string bytes = encode();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the stream's state before it
        // is tested.
        out.flush();
        if (!out) {
            why = "it cannot be written to " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        why = "it cannot be moved to " + path.string() + " (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// `cursor` is the caller's and remembers the segment last used, so playing forward seldom steps
// more than one pose. A time before the first pose gives the first pose; one after the last gives
// false.
bool GhostRun::poseAt(float t, size_t& cursor, Vec3& position, Quat& rotation) const {
    // The size test also keeps back() and the size() - 1 below from being used on an empty run.
    if (poses.size() < 2 || t > poses.back().t) return false;
    // Time has gone back, or the cursor comes from a longer run: search again from the start.
    if (cursor >= poses.size() - 1 || poses[cursor].t > t) cursor = 0;
    while (cursor + 2 < poses.size() && poses[cursor + 1].t <= t) ++cursor;
    const GhostPose& a = poses[cursor];
    const GhostPose& b = poses[cursor + 1];
    const float span = b.t - a.t;
    // Between poses at 1.0 and 1.2 s, t = 1.05 gives k = 0.25. With no span the later pose is
    // taken instead of dividing by zero.
    const float k = span > 0 ? std::clamp((t - a.t) / span, 0.0f, 1.0f) : 1.0f;
    position = a.position + (b.position - a.position) * k;
    // The shorter way round, then normalised: close enough at five poses a second.
    const Quat to = glm::dot(a.rotation, b.rotation) < 0 ? -b.rotation : b.rotation;
    rotation = glm::normalize(a.rotation * (1.0f - k) + to * k);
    return true;
}

}  // namespace lap
