// Mesh geometry: the built-in shapes face outwards (the renderer culls back
// faces, so a flipped triangle is a hole), and the OBJ reader's rules.
#include "platform/render/MeshData.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

namespace lap {
namespace {

TEST(BuiltinMeshes, EveryTriangleOfAConvexShapeFacesAwayFromItsCentre) {
    for (const char* name : {"box", "cylinder", "sphere", "wedge", "wheel", "plane"}) {
        MeshData m = makeBuiltinMesh(name);
        ASSERT_FALSE(m.indices.empty()) << name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << name;
        Vec3 centre(0);
        for (auto& v : m.vertices) centre += v.position;
        centre /= static_cast<float>(m.vertices.size());
        if (std::string(name) == "plane") centre = Vec3(0, -1, 0);  // a plane faces up
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 c = m.vertices[m.indices[i + 2]].position;
            Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-9f) continue;
            if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) ++inward;
            // Stored normals agree with the winding.
            EXPECT_GT(glm::dot(n, m.vertices[m.indices[i]].normal), -1e-6f) << name << " triangle " << i / 3;
        }
        EXPECT_EQ(inward, 0) << name;
    }
}

TEST(BuiltinMeshes, UnitShapesFitTheirStatedSizes) {
    struct Case {
        const char* name;
        Vec3 lo, hi;
    } cases[] = {{"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                 {"wedge", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                 {"cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                 {"wheel", {-0.2f, -0.5f, -0.5f}, {0.2f, 0.5f, 0.5f}},
                 {"car_body", {-0.9f, 0.2f, -2.1f}, {0.9f, 1.45f, 2.1f}}};
    for (const Case& c : cases) {
        MeshData m = makeBuiltinMesh(c.name);
        Vec3 lo(1e9f), hi(-1e9f);
        for (auto& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.lo[k], 1e-3f) << c.name << " axis " << k;
            EXPECT_NEAR(hi[k], c.hi[k], 1e-3f) << c.name << " axis " << k;
        }
    }
}

TEST(MeshBounds, AMeshBuiltAwayFromItsOriginGetsATightSphere) {
    // A stretch of road built where it lies, its origin far behind it: culling
    // by a sphere about the origin would draw it from everywhere.
    MeshData road;
    for (float z : {100.0f, 104.0f})
        for (float x : {-2.0f, 2.0f}) road.vertices.push_back({{x, -1, z}, {0, 1, 0}, {0, 0}});
    Vec3 centre;
    float radius = 0;
    road.bounds(centre, radius);
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, -1.0f, 1e-4f);
    EXPECT_NEAR(centre.z, 102.0f, 1e-4f);
    EXPECT_NEAR(radius, std::sqrt(8.0f), 1e-4f);
    for (const char* m : {"box", "sphere", "car_body"}) {
        MeshData d = makeBuiltinMesh(m);
        d.bounds(centre, radius);
        for (const Vertex& v : d.vertices) EXPECT_LE(glm::distance(v.position, centre), radius + 1e-4f) << m;
    }
}

TEST(ObjMeshes, PolygonsBecomeTrianglesFacingTheSameWayAfterTheFlip) {
    // A unit square facing +Z in the file's right-handed frame, so -Z in the game's.
    MeshData m;
    std::string error;
    ASSERT_TRUE(parseObjMesh(
        "# square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1 4/1/1\n", m, error))
        << error;
    ASSERT_EQ(m.indices.size(), 6u);
    for (size_t i = 0; i < 6; i += 3) {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        EXPECT_LT(glm::cross(b - a, c - a).z, 0);
    }
    EXPECT_FLOAT_EQ(m.vertices[0].normal.z, -1);
}

TEST(ObjMeshes, MalformedFilesAreRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {{"v 0 0\n", "line 1"},
                 {"v 0 0 0\nv 1 0 0\nf 1 2\n", "three corners"},
                 {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "past the list"},
                 {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "bad face corner"},
                 {"# nothing\n", "no faces"}};
    for (const Case& c : cases) {
        MeshData m;
        std::string error;
        EXPECT_FALSE(parseObjMesh(c.text, m, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// A 60 MB file holding one face line of ten million corners is refused at the
// vertex limit, inside that line: in a child whose address space allows the
// text and a few hundred MB more, it never runs out of memory.
TEST(ObjMeshes, OneHugeFaceLineIsRefusedWithinAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
    text.reserve(text.size() + 60'000'000);
    while (text.size() < 60'000'000) text += " 1 2 3";
    text += "\n";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // What the process uses now, plus 256 MB.
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
        const rlimit rl{limit, limit};
        if (pages == 0 || setrlimit(RLIMIT_AS, &rl) != 0) _exit(3);
        try {
            MeshData m;
            std::string error;
            const bool loaded = parseObjMesh(text, m, error);
            _exit(!loaded && error.find("more than") != std::string::npos ? 0 : 4);
        } catch (const std::bad_alloc&) {
            _exit(5);  // out of memory
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the reader died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ObjMeshes, AFileLoadsAndAMissingOneSaysSo) {
    MeshData m;
    std::string error;
    EXPECT_TRUE(loadObjMesh(std::string(LAPLINE_TEST_DATA) + "/fixtures/ramp.obj", m, error)) << error;
    EXPECT_EQ(m.indices.size() % 3, 0u);
    EXPECT_FALSE(loadObjMesh(std::string(LAPLINE_TEST_DATA) + "/fixtures/none.obj", m, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace lap
