// Scene and template files: what loads, what every kind of mistake reports,
// and the limits that keep a hostile file from hurting the game.
#include "platform/scene/ContentLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace lap {
namespace {

namespace fs = std::filesystem;

// Writes scene and template files into a temporary folder, loads them through a content library
// and checks either the objects built or the text of the errors. This behaviour offers one member
// for each kind of field tested, and its handlers are what the scenes' buttons call. The fixture
// registers the types before anything is loaded, and its load helper wraps a list of objects into
// a scene file, builds it and returns the errors as strings. Tests of limits and of the
// whole-folder check make libraries of their own over the same folder and registry.
struct Probe : Behaviour {
    int count = 0;
    float speed = 0;
    Vec3 offset{0, 0, 0};
    Color tint;
    ObjectRef target;
    Ref<Text> label;
    std::vector<ObjectRef> many;
    std::vector<float> weights;
    TextureRef look;
    TemplateRef spawn;
    int pressed = 0;
    int lastArg = -1;
    void Press() { ++pressed; }
    void Pick(int i) { lastArg = i; }
};

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's folders; what an earlier run left under the same name is removed first.
        root = fs::temp_directory_path() / ("lapline-content-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "templates");
        fs::create_directories(root / "textures");
        // Three letters, not an image: a texture reference is resolved by the file being there,
        // without decoding it.
        std::ofstream(root / "textures" / "paint.png") << "png";
        // The text goes in through a setter function, whereas the alignment is written to the
        // member after its name is looked up in this list; the same names appear in the error for
        // a wrong one.
        registry.add<Text>("Text")
            .setter(
                "text", +[](Text& t, const std::string& s) { t.setInitialText(s); })
            .enumField("align", &Text::align,
                       {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
        registry.add<Button>("Button").field("onClick", &Button::onClick);
        // A field is needed unless marked optional, which decides what checkAll reports as left
        // empty. Handlers are called from a scene as "Probe.Press"; one that takes an int, like
        // Pick, also needs an "arg" there.
        registry.add<Probe>("Probe")
            .field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("target", &Probe::target)
            .field("label", &Probe::label)
            .field("many", &Probe::many, Need::Optional)
            .field("weights", &Probe::weights)
            .field("look", &Probe::look)
            .field("spawn", &Probe::spawn, Need::Optional)
            .handler("Press", &Probe::Press)
            .handler("Pick", &Probe::Pick);
    }
    void TearDown() override { fs::remove_all(root); }
    // The unnamed stream is closed at the end of the statement, so the text is on disk before a
    // library reads it. The folder must exist already, and a file of the same name is replaced.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

    // Builds a scene file and returns its errors as text.
    std::vector<std::string> load(const std::string& objects) {
        // The argument is the inside of the array: objects separated by commas, without the
        // brackets. Each call overwrites the same scene file.
        write("scenes/s.json", "{\"objects\": [" + objects + "]}");
        // Spawned copies refer to their library, so it lives as long as the test.
        lib = std::make_unique<ContentLibrary>(root, registry);
        std::vector<ContentError> errs;
        // The result is dropped because the errors tell it: callers take an empty list as success.
        lib->buildSceneFile("scenes/s.json", engine, errs);
        std::vector<std::string> out;
        for (auto& e : errs) out.push_back(e.text());
        return out;
    }

    // The order of these members matters: they are destroyed from last to first, so the engine and
    // its spawned copies go before the library they refer to, and the library before the registry
    // it was built with.
    fs::path root;
    TypeRegistry registry;
    std::unique_ptr<ContentLibrary> lib;
    Engine engine;
};

TEST_F(ContentTest, AWellFormedSceneBuildsAndResolvesEveryKindOfField) {
    // "." means the object that holds the component, and "Tip" is looked up below it, so every
    // copy of the template refers to its own parts.
    write("templates/cone.json",
          R"({"root": {"name": "Cone", "components": [{"type": "Probe", "target": ".", "label": "Tip",
               "weights": [], "look": "white"}],
              "children": [{"name": "Tip", "components": [{"type": "Text", "text": "tip"}]}]}})");
    // References come in two forms, "#id" and a path of names from the scene's top, and may point
    // at the object itself or at an inactive one. The entries under "set" change fields of one
    // copy; without a "path" they apply to its root.
    auto errs = load(R"(
      {"name": "Canvas", "children": [{"name": "Label", "id": "lbl", "components": [{"type": "Text", "text": "0/3"}]}]},
      {"name": "Mgr", "id": "mgr", "position": [1, 2, 3], "rotation": [0, 90, 0], "active": false,
       "components": [{"type": "Probe", "count": 3, "speed": 1.5, "offset": [1, 0, -1], "tint": "#FF000080",
         "target": "#lbl", "label": "Canvas/Label", "many": ["#lbl", "Mgr"], "weights": [0.5, 2],
         "look": "paint", "spawn": "cone"}]},
      {"name": "Go", "components": [{"type": "Button", "onClick": {"target": "#mgr", "handler": "Probe.Pick", "arg": 4}}]},
      {"template": "cone", "name": "Cone2", "position": [5, 0, 0],
       "set": [{"path": "Tip", "type": "Text", "fields": {"text": "overridden"}},
               {"type": "Probe", "fields": {"count": 9}}]}
    )");
    ASSERT_TRUE(errs.empty()) << errs.front();
    GameObject* mgr = engine.findByName("Mgr");
    auto* p = mgr->getComponent<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    // The fourth pair of hex digits is the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->target.get(), engine.findByName("Label"));
    EXPECT_EQ(p->label->text(), "0/3");
    ASSERT_EQ(p->many.size(), 2u);
    // The second entry is the path "Mgr", which leads back to the object holding the list,
    // inactive as it is.
    EXPECT_EQ(p->many[1].get(), mgr);
    EXPECT_EQ(p->look.name, "paint");
    ASSERT_TRUE(p->spawn);
    EXPECT_FALSE(mgr->activeSelf());
    // A quarter turn about Y takes the forward direction from +Z to +X, which shows that the
    // rotation is read in degrees.
    EXPECT_NEAR(mgr->transform().forward().x, 1.0f, 1e-5);

    engine.findByName("Go")->getComponent<Button>()->click();
    // The button reached a handler on an inactive object and passed on the 4 from the file.
    EXPECT_EQ(p->lastArg, 4);

    GameObject* cone2 = engine.findByName("Cone2");
    EXPECT_EQ(cone2->getComponent<Probe>()->count, 9);
    // The "." was resolved for this copy, not once for the template.
    EXPECT_EQ(cone2->getComponent<Probe>()->target.get(), cone2);
    EXPECT_EQ(cone2->child(0)->getComponent<Text>()->text(), "overridden");

    GameObject* spawned = engine.spawn(*p->spawn, {0, 0, 7}, Quat(1, 0, 0, 0));
    ASSERT_NE(spawned, nullptr);
    // Still the template's own text: the change that "set" made for Cone2 stayed with that copy.
    // The label also points into the new copy, whose child holds the text.
    EXPECT_EQ(spawned->getComponent<Probe>()->label->text(), "tip");
    EXPECT_FLOAT_EQ(spawned->transform().position().z, 7.0f);
}

TEST_F(ContentTest, EveryMistakeNamesFileObjectAndField) {
    struct Case {
        const char* objects;
        const char* expected;  // a piece of the one error line
    };
    // Some cases fail earlier or later than they look. 2.5 is a number, but count is an int, so it
    // is refused at the field. 1e999 is beyond a double, so the parser refuses the whole file and
    // no field is named. A wrong list entry is reported with its index, as in many[1].
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "Nope"}]})",
         "scenes/s.json: object \"A\": unknown component type \"Nope\""},
        {R"({"name": "A", "components": [{"type": "Probe", "sped": 1}]})", "field \"Probe.sped\": Probe has no field"},
        {R"({"name": "A", "components": [{"type": "Probe", "count": "three"}]})",
         "field \"Probe.count\": expected a number"},
        {R"({"name": "A", "components": [{"type": "Probe", "count": 2.5}]})", "expected a whole number"},
        {R"({"name": "A", "components": [{"type": "Probe", "speed": 1e999}]})", "not valid JSON"},
        {R"({"name": "A", "components": [{"type": "Probe", "target": "#ghost"}]})",
         "field \"Probe.target\": the reference \"#ghost\" names no object"},
        {R"({"name": "A", "components": [{"type": "Probe", "label": "A"}]})", "\"A\" has no Text"},
        {R"({"name": "A", "components": [{"type": "Probe", "many": ["A", 5]}]})", "field \"Probe.many[1]\""},
        {R"({"name": "A", "components": [{"type": "Probe", "look": "../../etc/passwd"}]})",
         "must stay inside content/textures"},
        {R"({"name": "A", "components": [{"type": "Probe", "look": "missing"}]})", "there is no texture \"missing\""},
        {R"({"name": "A", "components": [{"type": "Probe", "spawn": "../scenes/s"}]})", "is not a template name"},
        {R"({"name": "A", "components": [{"type": "Probe", "tint": [2, 0, 0]}]})", "colour parts go from 0 to 1"},
        {R"({"name": "A", "colour": 1})", "object \"A\": unknown key \"colour\""},
        {R"({"name": "A", "id": "x"}, {"name": "B", "id": "x"})", "the id \"x\" is used twice"},
        {R"({"name": "A", "components": [{"type": "Button", "onClick": {"target": "A", "handler": "Probe.Press"}}]})",
         "\"A\" has no Probe"},
        {R"({"name": "A", "components": [{"type": "Probe"}, {"type": "Button", "onClick": {"target": "A", "handler": "Probe.Pick"}}]})",
         "Probe.Pick needs an \"arg\""},
        {R"({"name": "A", "components": [{"type": "Probe"}, {"type": "Button", "onClick": {"target": "A", "handler": "Probe.Fly"}}]})",
         "Probe has no handler \"Fly\""},
        {R"({"template": "loop"})", "templates/loop.json: includes itself"},
        {R"({"name": "A", "components": [{"type": "Probe", "speed": "NaN"}]})",
         "field \"Probe.speed\": expected a number"},
        {R"({"name": "A", "components": [{"type": "Text", "align": "Middle"}]})",
         "expected one of \"Left\", \"Center\", \"Right\""},
    };
    // A template that holds itself. It is written once for all cases, and only the case that names
    // it is expected to meet it.
    write("templates/loop.json", R"({"root": {"name": "L", "children": [{"template": "loop"}]}})");
    for (const Case& c : cases) {
        // The cases reuse the name "A", so an object left from the case before could satisfy a
        // reference that ought to fail.
        engine.clearScene();
        auto errs = load(c.objects);
        ASSERT_FALSE(errs.empty()) << c.objects;
        bool found = false;
        // One match among the errors is enough; a mistake may bring further lines with it.
        for (auto& e : errs) found |= e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\" in: " << errs.front();
    }
}

TEST_F(ContentTest, HostileFilesAreRefusedQuickly) {
    // Low limits let small files go over them: 1 << 16 is 65536 bytes.
    ContentLimits limits;
    limits.maxFileBytes = 1 << 16;
    limits.maxObjects = 100;
    ContentLibrary lib(root, registry, limits);
    std::vector<ContentError> errs;

    // 131072 spaces inside an empty array are valid JSON, so the size alone can be the reason to
    // refuse it.
    write("scenes/big.json", "{\"objects\": [" + std::string(1 << 17, ' ') + "]}");
    EXPECT_FALSE(lib.buildSceneFile("scenes/big.json", engine, errs));
    // Errors are added to the list across calls, so the newest is at the back.
    EXPECT_NE(errs.back().text().find("more than the 65536"), std::string::npos);

    // The brackets are balanced and the file is only some 400 bytes long, which leaves the depth
    // as the one limit it breaks.
    std::string deep = "{\"objects\": [";
    for (int i = 0; i < 200; ++i) deep += "[";
    for (int i = 0; i < 200; ++i) deep += "]";
    write("scenes/deep.json", deep + "]}");
    EXPECT_FALSE(lib.buildSceneFile("scenes/deep.json", engine, errs));
    EXPECT_NE(errs.back().text().find("nests deeper"), std::string::npos);

    // 500 empty objects take about 1.5 kB, far below the byte limit but five times the object
    // limit.
    std::string many = "{\"objects\": [";
    for (int i = 0; i < 500; ++i) many += std::string(i ? "," : "") + "{}";
    write("scenes/many.json", many + "]}");
    errs.clear();
    EXPECT_FALSE(lib.buildSceneFile("scenes/many.json", engine, errs));
    // Loading stops at the limit with a single error, not one for each of the 400 objects too
    // many. The list was cleared above so that this count is exact.
    EXPECT_EQ(errs.size(), 1u);
    EXPECT_NE(errs.front().text().find("more than 100 objects"), std::string::npos);

    // A million objects from a small file: a template of a thousand, used a thousand times.
    std::string thousand = "{\"root\": {\"name\": \"K\", \"children\": [";
    // A thousand children and their root make 1001 objects, so a thousand uses would build
    // 1001000.
    for (int i = 0; i < 1000; ++i) thousand += std::string(i ? "," : "") + "{}";
    write("templates/k.json", thousand + "]}}");
    std::string million = "{\"objects\": [";
    for (int i = 0; i < 1000; ++i) million += std::string(i ? "," : "") + "{\"template\": \"k\"}";
    write("scenes/million.json", million + "]}");
    ContentLibrary big(root, registry);  // the default limits
    errs.clear();
    // An engine of its own, so that the object count below covers this load alone.
    Engine scratch;
    EXPECT_FALSE(big.buildSceneFile("scenes/million.json", scratch, errs));
    ASSERT_FALSE(errs.empty());
    EXPECT_NE(errs.front().text().find("more than 50000 objects"), std::string::npos) << errs.front().text();
    // The limit has to act while the templates are being expanded: a check after building would
    // leave about a million objects here. One object past 50000 is tolerated.
    EXPECT_LE(scratch.objectCount(), 50001u);

    // The text breaks off in the middle of an object, as a half-written file would.
    write("scenes/bad.json", "{\"objects\": [ {\"name\": ");
    EXPECT_FALSE(lib.buildSceneFile("scenes/bad.json", engine, errs));
    EXPECT_NE(errs.back().text().find("scenes/bad.json: is not valid JSON"), std::string::npos);
}

// Runs `work` on a thread with a stack of `bytes`, as a phone gives its game
// thread; a recursion deeper than that stack allows ends the test with a crash.
void onSmallStack(std::size_t bytes, std::function<void()> work) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    // Without captures the lambda converts to the plain function pointer that pthread_create
    // takes; the real work travels as a pointer to the parameter of this function.
    auto run = [](void* w) -> void* {
        (*static_cast<std::function<void()>*>(w))();
        return nullptr;
    };
    // A failed assertion returns from this helper at once, so the join below never gets a handle
    // that was not set.
    ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
    // Waiting is required: the thread uses work and the caller's variables by reference, and the
    // caller reads the results right afterwards.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Searches for a piece of text, so the file and object named around it do not matter; an empty
// list gives false.
bool mentions(const std::vector<ContentError>& errors, const std::string& part) {
    for (const auto& e : errors)
        if (e.text().find(part) != std::string::npos) return true;
    return false;
}

// Built from the default limits, so the expected text follows when that number is changed.
const std::string kNestLimit = "templates nest deeper than " + std::to_string(ContentLimits{}.maxTemplateNesting);

// Three thousand templates, each holding the next (as a child, or as what its
// spawner makes): the nesting limit is met before the work it guards, so neither
// the check nor a scene load recurses past it, even on a 1 MB stack.
TEST_F(ContentTest, ALongChainOfTemplatesStopsAtTheNestingLimitOnASmallStack) {
    // On a 1 MB stack this leaves about 349 bytes for each level, so a recursion through the whole
    // chain would be likely to overflow it.
    constexpr int kChain = 3000;
    const struct {
        const char* name;
        const char* next;  // the object of template k that holds template k + 1
    } ways[] = {
        {"child", R"({"template": "t%"})"},
        {"spawn", R"({"name": "Spawner", "components": [{"type": "Probe", "spawn": "t%"}]})"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (int k = 0; k < kChain; ++k) {
            std::string next = k + 1 < kChain ? way.next : "";
            // The percent sign stands for the next number: template 0 holds "t1", and so on. The
            // last one, 2999, gets an empty list of children and ends the chain.
            if (const size_t at = next.find('%'); at != std::string::npos) next.replace(at, 1, std::to_string(k + 1));
            write("templates/t" + std::to_string(k) + ".json",
                  "{\"root\": {\"name\": \"T\", \"children\": [" + next + "]}}");
        }
        // Both checkAll and loadIndex start from this list of scenes; buildScene(0, ...) then
        // means its first entry.
        write("scenes/index.json", "{\"scenes\": [\"chain.json\"]}");
        write("scenes/chain.json", "{\"objects\": [{\"template\": \"t0\"}]}");
        std::vector<ContentError> checked, played;
        // Starts as true, so the test also fails if the work ends before buildScene has given its
        // answer.
        bool built = true;
        onSmallStack(1 << 20, [&] {
            ContentLibrary checker(root, registry);
            checked = checker.checkAll();
            // A second library with nothing checked yet, so the load has to meet the limit by
            // itself and cannot lean on what the checker found.
            ContentLibrary player(root, registry);
            ASSERT_TRUE(player.loadIndex(played));
            Engine scene;
            built = player.buildScene(0, scene, played);
        });
        EXPECT_FALSE(built);
        EXPECT_TRUE(mentions(checked, kNestLimit));
        EXPECT_TRUE(mentions(played, kNestLimit));
    }
}

// A template checked once, where it stood shallow enough, still counts all its
// levels when a deeper chain includes it later.
TEST_F(ContentTest, TheNestingLimitCountsTheLevelsOfATemplateCheckedBefore) {
    // Each chain has five levels, 0 to 4. Chain a ends there, while b4 goes on to a0, so b0
    // reaches ten levels: a0 alone fits the limit, and b0 does not.
    for (const char* chain : {"a", "b"})
        for (int k = 0; k < 5; ++k)
            write(std::string("templates/") + chain + std::to_string(k) + ".json",
                  std::string("{\"root\": {\"name\": \"T\", \"children\": [") +
                      (k < 4           ? std::string("{\"template\": \"") + chain + std::to_string(k + 1) + "\"}"
                       : *chain == 'b' ? "{\"template\": \"a0\"}"
                                       : "") +
                      "]}}");
    // The order is the point: a0 is checked first, at the top, where it fits. If only that verdict
    // were remembered and not its five levels, b0 would pass when b4 reaches a0.
    write("scenes/s.json", R"({"objects": [{"template": "a0"}, {"template": "b0"}]})");
    ContentLibrary library(root, registry);
    std::vector<ContentError> errors;
    EXPECT_FALSE(library.buildSceneFile("scenes/s.json", engine, errors));
    EXPECT_TRUE(mentions(errors, kNestLimit));
    EXPECT_TRUE(mentions(errors, "the template \"b0\" cannot be used"));
    // The blame falls on the chain that is too deep; the part it shares stays usable where it
    // stood shallow.
    EXPECT_FALSE(mentions(errors, "the template \"a0\" cannot be used"));
}

TEST_F(ContentTest, CheckAllReportsEveryProblemAndNeededReferencesLeftEmpty) {
    write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
    write("scenes/a.json",
          R"({"objects": [{"name": "M", "components": [{"type": "Probe", "look": "paint", "weights": []}]}]})");
    write("scenes/b.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    // No scene uses this template, so its mistake can be found only by checking the templates for
    // themselves.
    write("templates/t.json", R"({"root": {"name": "T", "components": [{"type": "Probe", "count": true}]}})");
    ContentLibrary lib(root, registry);
    auto errs = lib.checkAll();
    // Joined into one text, so the checks below do not depend on the order in which the files are
    // visited.
    std::string all;
    for (auto& e : errs) all += e.text() + "\n";
    EXPECT_NE(all.find("scenes/a.json: object \"M\": field \"Probe.target\": is needed but left empty"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("Probe.label\": is needed"), std::string::npos);
    EXPECT_EQ(all.find("Probe.many\": is needed"), std::string::npos);  // optional
    // The problems in the first scene do not stop the check from going on to the second and to the
    // templates.
    EXPECT_NE(all.find("scenes/b.json: object \"X\": unknown component type"), std::string::npos);
    EXPECT_NE(all.find("templates/t.json: object \"T\": field \"Probe.count\""), std::string::npos);
}

}  // namespace
}  // namespace lap
