// The game's own content rules on real component types: physical values in
// range, mesh names that exist, texture and sound files that decode, scene
// buttons and a scene list that cover every scene the game loads by number.
#include "app/App.h"
#include "app/ContentChecks.h"
#include "platform/render/StbImage.h"
#include "platform/render/TexturePatterns.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace lap {
namespace {

namespace fs = std::filesystem;

// Runs the content library with the game's rules over a throwaway copy of the shipped content,
// into which the tests write faulty files. One test takes single components through both the scene
// load of play and the full check; the scene list and texture budget tests use the full check
// alone. Each check gets a new ContentLibrary, so no library state carries over between cases. The
// PNG size test stands apart from the fixture and calls the decoder directly.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
// Makes missing parent folders and replaces an existing file whole, so a probe scene keeps nothing
// of the case before it.
void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A PNG whose header claims `w` x `h` pixels and which holds no picture at all.
std::string pngHeader(unsigned w, unsigned h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed because the text holds zero bytes, at which a plain literal
    // would end.
    b += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores sizes with the highest byte first: 4096 becomes 00 00 10 00.
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
    // Eight bits per channel, colour type 6 (RGBA), then compression, filter and interlace. With
    // the eight bytes of size this makes the 13 that the chunk's length announces.
    b += std::string("\x08\x06\0\0\0", 5);
    b += std::string(4, '\0');  // CRC
    return b;
}

class ContentChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("lapline-checks-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::copy(LAPLINE_CONTENT_DIR, root, fs::copy_options::recursive);
        registerAllTypes(registry);
        registerGeneratedTextures();
        const std::string grass = bytesOf(root / "textures" / "grass.png");
        const std::string click = bytesOf(root / "sounds" / "click.wav");
        write(root / "textures" / "empty.png", "");
        // Half the file still has its header, so the scene load accepts this texture and only the
        // full check, which decodes it, refuses it.
        write(root / "textures" / "cut.png", grass.substr(0, grass.size() / 2));
        write(root / "textures" / "huge.png", pngHeader(4096, 4096));
        write(root / "sounds" / "empty.wav", "");
        write(root / "sounds" / "cut.wav", click.substr(0, click.size() / 2));
        write(root / "meshes" / "empty.obj", "");
        // The face names two corners instead of three; tri.obj below is the same mesh with the
        // face complete.
        write(root / "meshes" / "cut.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2");
        write(root / "meshes" / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    }
    void TearDown() override {
        // With an error code, a failed clean-up does not throw out of TearDown().
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    TypeRegistry registry;
};

TEST_F(ContentChecks, TheLoaderRefusesNonsenseWithOneErrorNamingTheFileAndField) {
    struct Case {
        const char* component;
        const char* error;      // "" when the scene loads
        bool deepOnly = false;  // found only by --check-content, which decodes whole files
    };
    // The rows that must load (mass 1200, "tri", "wheel") show that the rules do not refuse
    // everything. "whee1" ends in the digit one, a near miss of the real "wheel". The cut texture
    // passes at play, while the cut sound is refused there already.
    const Case cases[] = {
        {R"({"type": "RigidBody", "mass": 1200})", ""},
        {R"({"type": "RigidBody", "mass": 0})", "field \"RigidBody.mass\": must be greater than 0, not 0"},
        {R"({"type": "RigidBody", "mass": -5})", "field \"RigidBody.mass\": must be greater than 0, not -5"},
        {R"({"type": "BoxCollider", "size": [2, 0, 2]})", "field \"BoxCollider.size\": must be greater than 0"},
        {R"({"type": "SphereCollider", "radius": 0})", "field \"SphereCollider.radius\": must be greater than 0"},
        {R"({"type": "Camera", "fieldOfView": 0})", "field \"Camera.fieldOfView\": must lie between 0 and 180"},
        {R"({"type": "Camera", "fieldOfView": 180})", "must lie between 0 and 180"},
        {R"({"type": "Camera", "fieldOfView": 60, "nearClip": 0})",
         "field \"Camera.nearClip\": must be greater than 0"},
        {R"({"type": "MeshRenderer", "mesh": "whee1"})",
         "field \"MeshRenderer.mesh\": the mesh \"whee1\" is neither a built-in shape"},
        {R"({"type": "MeshRenderer", "mesh": "empty"})", "the file has no faces"},
        {R"({"type": "MeshRenderer", "mesh": "cut"})", "a face needs three corners"},
        {R"({"type": "MeshRenderer", "mesh": "tri"})", ""},
        {R"({"type": "MeshRenderer", "mesh": "wheel"})", ""},
        {R"({"type": "Image", "texture": "empty"})", "field \"Image.texture\": the texture \"empty\" cannot be used"},
        {R"({"type": "Image", "texture": "huge"})", "is 4096 x 4096 pixels, more than the 2048"},
        {R"({"type": "Image", "texture": "cut"})", "the texture \"cut\" cannot be used", true},
        {R"({"type": "AudioSource", "clip": "empty"})",
         "field \"AudioSource.clip\": the sound \"empty\" cannot be used: the file is empty"},
        {R"({"type": "AudioSource", "clip": "cut"})", "it is cut short"},
        {R"({"type": "Button", "onClick": {"target": "#m", "handler": "Menu.SceneChanger", "arg": 99}})",
         "Menu.SceneChanger loads scene 99, but the scene list has"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Object "M" is there so that the button's target "#m" resolves. Without it the button
        // case could fail for a reason other than its scene number.
        const std::string scene =
            std::string(R"({"objects": [{"name": "M", "id": "m", "components": [{"type": "Menu"}]},)") +
            R"({"name": "Thing", "components": [)" + c.component + "]}]}";
        // At play: the scene load.
        {
            ContentLibrary library(root, registry);
            library.setRules(gameContentRules());
            std::vector<ContentError> errors;
            ASSERT_TRUE(library.loadIndex(errors));
            // The probe is not in the index at this point; buildSceneFile() is given its path
            // directly.
            write(root / "scenes" / "probe.json", scene);
            // A new engine for each case, so objects built by one never meet those of the next.
            Engine engine;
            const bool built = library.buildSceneFile("scenes/probe.json", engine, errors);
            // A fault marked deepOnly must not stop the scene from loading here; the second block
            // expects it.
            const bool wantError = c.error[0] != 0 && !c.deepOnly;
            EXPECT_EQ(built, !wantError);
            if (wantError) {
                // Has to be an ASSERT, since the next lines read errors[0].
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_NE(errors[0].text().find("scenes/probe.json: object \"Thing\""), std::string::npos)
                    << errors[0].text();
                EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
            }
        }
        // --check-content, with the probe in the scene list.
        {
            // Puts the probe at the end of the list by replacing its last "]". It starts from the
            // shipped index and not from the copy, so additions cannot pile up.
            write(root / "scenes" / "index.json",
                  bytesOf(fs::path(LAPLINE_CONTENT_DIR) / "scenes" / "index.json")
                      .replace(bytesOf(fs::path(LAPLINE_CONTENT_DIR) / "scenes" / "index.json").rfind(']'), 1,
                               ", \"probe.json\"]"));
            ContentLibrary library(root, registry);
            library.setRules(gameContentRules());
            auto errors = library.checkAll();
            if (c.error[0] == 0) {
                // The message after << is evaluated only when the expectation fails, so front() is
                // not called on an empty list.
                EXPECT_TRUE(errors.empty()) << errors.front().text();
            } else {
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
            }
            // Puts the shipped list back, so the next case's loadIndex() does not find the probe
            // in it.
            fs::copy_file(fs::path(LAPLINE_CONTENT_DIR) / "scenes" / "index.json", root / "scenes" / "index.json",
                          fs::copy_options::overwrite_existing);
        }
    }
}

TEST_F(ContentChecks, TheSceneListMustHoldEverySceneTheGameLoadsByNumber) {
    // The third list has the 15 entries that scenes 0 to 14 need, so the count passes and only the
    // contents can be at fault. Races start at scene 7, which makes the last entry, 14, the race
    // of selection 7.
    const struct {
        const char* index;
        const char* error;
    } cases[] = {
        {R"({"scenes": ["title.json"]})", "lists 1 scenes, but the game loads scenes 0 to 14 by number"},
        {R"({"scenes": []})", "lists no scenes"},
        // Choosing selection 7 would load the showroom.
        {R"({"scenes": ["title.json", "garage.json", "chase.json", "endless.json", "loading.json", "lost.json",
                        "won.json", "race0.json", "race1.json", "race2.json", "race3.json", "race4.json",
                        "race5.json", "race6.json", "showroom.json"]})",
         "scenes/showroom.json: scene 14 is the race of selection 7, but it has no LapManagerScript, WinLooseScript"},
    };
    for (const auto& c : cases) {
        write(root / "scenes" / "index.json", c.index);
        ContentLibrary library(root, registry);
        library.setRules(gameContentRules());
        auto errors = library.checkAll();
        bool found = false;
        // Looks through all errors instead of expecting exactly one, because a wrong list may
        // break several rules at once.
        for (auto& e : errors) found = found || e.text().find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.index;
    }
}

// What one scene's textures take once loaded is summed by --check-content, those
// of the templates it builds from included, against the budget of a scene.
TEST_F(ContentChecks, AScenesTexturesMustFitItsMemoryBudget) {
    // 2048 x 2048, the largest a texture may be: 21 MB each with its mipmaps.
    const std::vector<uint8_t> rgba(2048u * 2048u * 4u, 200);
    std::string why;
    // The copies below need this file, so a failed save ends the test here with its reason.
    ASSERT_TRUE(savePng(root / "textures" / "big0.png", 2048, 2048, rgba.data(), why)) << why;
    // Four names for the same picture, so that they count as four textures.
    for (int k = 1; k < 4; ++k)
        fs::copy_file(root / "textures" / "big0.png", root / "textures" / ("big" + std::to_string(k) + ".png"));
    // Gives objects for textures `from` up to but not including `to`, joined by commas with none
    // at the ends: images(2, 4) uses big2 and big3.
    const auto images = [](int from, int to) {
        std::string list;
        for (int k = from; k < to; ++k)
            list += std::string(list.empty() ? "" : ", ") +
                    R"({"name": "I", "components": [{"type": "Image", "texture": "big)" + std::to_string(k) + R"("}]})";
        return list;
    };
    write(root / "templates" / "two_big.json", R"({"root": {"name": "Two", "children": [)" + images(2, 4) + "]}}");
    // Uses the template by itself. Its two textures stay within the budget, so this scene adds no
    // error of its own.
    write(root / "scenes" / "warm.json", R"({"objects": [{"template": "two_big"}]})");
    // Only names the template in a field and places no copy of it, so the check has to follow the
    // reference to count its textures. The leading comma lets it be appended to images().
    const std::string spawner = R"(, {"name": "S", "components": [{"type": "ObjSpawnScript", "envrObj": "two_big"}]})";
    const struct {
        const char* name;
        std::string objects;
        bool over;
        bool checkedBefore;  // an earlier scene of the list uses the template too
    } cases[] = {
        {"two textures", images(0, 2), false, false},
        {"four textures", images(0, 4), true, false},
        {"two more through a template", images(0, 2) + R"(, {"template": "two_big"})", true, false},
        {"two more a spawner may make", images(0, 2) + spawner, true, false},
        {"two more a spawner may make, its template checked before", images(0, 2) + spawner, true, true},
    };
    const std::string shipped = bytesOf(fs::path(LAPLINE_CONTENT_DIR) / "scenes" / "index.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last case warm.json stands before the probe, so the template has already been
        // checked when the probe is summed. Its textures must count again for the second scene.
        const std::string added = c.checkedBefore ? ", \"warm.json\", \"probe.json\"]" : ", \"probe.json\"]";
        // Works on a copy because replace() changes the string in place, and `shipped` is needed
        // for every case.
        write(root / "scenes" / "index.json", std::string(shipped).replace(shipped.rfind(']'), 1, added));
        write(root / "scenes" / "probe.json", "{\"objects\": [" + c.objects + "]}");
        ContentLibrary library(root, registry);
        library.setRules(gameContentRules());
        const auto errors = library.checkAll();
        if (!c.over) {
            EXPECT_TRUE(errors.empty()) << errors.front().text();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        // 2048 x 2048 x 4 bytes is 16 MB, and mipmaps add a third: about 21.3 MB each. Two take
        // about 43 MB and fit in 64; four take 85.
        EXPECT_NE(
            errors[0].text().find("scenes/probe.json: its 4 textures take 85 MB once loaded, more than the 64 MB"),
            std::string::npos)
            << errors[0].text();
    }
}

TEST(PngSize, AnOversizedPictureIsRefusedFromItsHeaderBeforeDecoding) {
    // No fixture here, so the test names its own file and removes it at the end.
    const fs::path file = fs::temp_directory_path() / ("lapline-huge-" + std::to_string(::getpid()) + ".png");
    // Decoded, this picture would take 16000 x 16000 x 4 bytes, about 1 GB.
    write(file, pngHeader(16000, 16000));
    Pixels px;
    std::string why;
    EXPECT_FALSE(loadPng(file, px, why));
    // The file holds no picture, so decoding would fail as well; the size in the message shows
    // that the header was the reason.
    EXPECT_NE(why.find("16000 x 16000 pixels"), std::string::npos) << why;
    EXPECT_TRUE(px.rgba.empty());
    fs::remove(file);
}

}  // namespace
}  // namespace lap
