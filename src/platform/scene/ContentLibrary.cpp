// Strict loading of scene and template files into the engine. A session builds
// one file's tree, records ids, defers references until the tree exists, and
// collects every error with the file, object path and field it belongs to.
#include "platform/scene/ContentLibrary.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

namespace lap {

using json = nlohmann::json;

// Leaves out the parts that are empty, so an error about a whole file reads "scenes/first.json:
// message" and one about a field reads "scenes/first.json: object "Car/Body": field
// "Mesh.texture": message". checkAll() also uses this text to recognise duplicates, so two errors
// that print alike count as one.
std::string ContentError::text() const {
    std::string s = file;
    if (!object.empty()) s += ": object \"" + object + "\"";
    if (!field.empty()) s += ": field \"" + field + "\"";
    s += ": " + message;
    return s;
}

// --- one file's build ------------------------------------------------------------

class LoadSession : public ReadContext {
public:
    // The error list and the object count belong to the caller and are held by reference. A
    // template built inside a scene gets its own session, but with the same list and count, so its
    // objects use up the scene's allowance.
    LoadSession(ContentLibrary& lib, Engine& engine, std::string file, std::vector<ContentError>& errors,
                size_t& objectCount)
        : lib_(lib), engine_(engine), file_(std::move(file)), errors_(errors), objectCount_(objectCount) {}

    // Builds the objects of a scene file's "objects" list at the root.
    void buildRoots(const json& list) {
        if (!list.is_array()) {
            fail("\"objects\" must be a list of objects");
            return;
        }
        // Rejected objects come back as null and are left out of roots_, which findRootPath()
        // follows without checking for null. The loop goes on after a failure, so one load reports
        // the problems of the other objects too.
        for (const json& o : list)
            if (GameObject* g = buildObject(o, nullptr, "")) roots_.push_back(g);
    }

    // Builds a template's single root object under `parent`.
    GameObject* buildTemplateRoot(const json& root, GameObject* parent) {
        GameObject* g = buildObject(root, parent, "");
        // Setting this also switches resolve() to template rules. It happens after the tree is
        // built, which is early enough for references that wait in deferred_.
        templateRoot_ = g;
        return g;
    }

    // Call this once the whole tree stands: references may point forward to objects that come
    // later in the file.
    void runDeferred() {
        // Deferred work may defer more (a list of references); run until none is left.
        for (size_t i = 0; i < deferred_.size(); ++i) {
            // The entry is moved out before it runs because the work may call defer(), and the
            // push_back can move the vector's storage while the function is still executing.
            Deferred d = std::move(deferred_[i]);
            // Puts back the place where the work was deferred, so an error found now names the
            // object and field that asked for it, not the last one built.
            objectPath_ = d.object;
            field_ = d.field;
            d.work(*this);
        }
        deferred_.clear();
    }

    // Counts the caller's whole list, including errors that were there before this session began.
    // Compare two readings to learn whether a step failed.
    size_t errorCount() const { return errors_.size(); }

    // --- ReadContext ---
    void error(const std::string& message) override { errors_.push_back({file_, objectPath_, fieldPath(), message}); }
    void defer(std::function<void(ReadContext&)> work) override {
        // Stores fieldPath() rather than field_, because the element indices will have been popped
        // by the time the work runs.
        deferred_.push_back({std::move(work), objectPath_, fieldPath()});
    }
    // The field being read with the indices of the array elements inside it: "textures[2]".
    std::string fieldPath() const {
        // With field_ "Road.textures" and elements_ {2, 0} the result is "Road.textures[2][0]".
        // This relies on each pushElement() being matched by a popElement(); a leftover index
        // would show up in later errors.
        std::string f = field_;
        for (size_t e : elements_) {
            f += '[';
            f += std::to_string(e);
            f += ']';
        }
        return f;
    }
    // Three ways to name an object: "#id" looks in this file's ids, a template's path starts below
    // its root ("." is the root itself), and a scene's path starts with the name of a root object.
    // A miss is reported here and gives null, so the caller need not report it again.
    GameObject* resolve(const std::string& ref) override {
        GameObject* found = nullptr;
        if (!ref.empty() && ref[0] == '#') {
            auto it = ids_.find(ref.substr(1));
            if (it != ids_.end()) found = it->second.get();
        } else if (templateRoot_) {
            found = (ref == ".") ? templateRoot_ : findPath(templateRoot_, ref);
        } else {
            found = findRootPath(ref);
        }
        // An id or path inside a template instance's own file is looked up by that instance's
        // session, so the two files' ids do not clash.
        if (!found) error("the reference \"" + ref + "\" names no object in this file");
        return found;
    }
    TemplateRef sceneTemplate(const std::string& name) override {
        std::vector<ContentError> errs;
        TemplateRef p = lib_.sceneTemplate(name, errs);
        for (auto& e : errs) errors_.push_back(e);
        // Added after the template's own errors: those say what is wrong inside it, this one says
        // which object and field wanted it.
        if (!p) error("the template \"" + name + "\" cannot be used");
        return p;
    }
    bool textureExists(const std::string& name) override { return lib_.textureExists(name); }
    bool soundExists(const std::string& name) override { return lib_.soundExists(name); }
    std::string fileProblem(char kind, const std::string& name) override { return lib_.fileProblem(kind, name); }
    std::string handlerArgProblem(const std::string& handler, int arg) override {
        return lib_.handlerArgProblem(handler, arg);
    }
    const TypeRegistry& registry() const override { return lib_.registry(); }
    void pushElement(size_t i) override { elements_.push_back(i); }
    void popElement() override { elements_.pop_back(); }

private:
    struct Deferred {
        std::function<void(ReadContext&)> work;
        std::string object, field;
    };

    // For mistakes in the shape of an object or entry, where no field applies. The field is left
    // empty on purpose, as field_ may still hold the one read last; error() is the variant that
    // includes it.
    void fail(const std::string& message) { errors_.push_back({file_, objectPath_, "", message}); }

    // Goes down one child per part. For "Body/Wheel" the slash is at 4, so "Body" is looked up
    // first, then start becomes 5 and "Wheel" is the last part. A missing part makes `at` null,
    // which ends the loop and is returned.
    static GameObject* findPath(GameObject* from, std::string_view path) {
        GameObject* at = from;
        size_t start = 0;
        while (at && start <= path.size()) {
            size_t slash = path.find('/', start);
            at = at->findChild(path.substr(start, slash == path.npos ? path.npos : slash - start));
            if (slash == path.npos) break;
            start = slash + 1;
        }
        return at;
    }
    // The first root with the right name decides. If the rest of the path is not found below it,
    // the result is null, even when another root of the same name would have it.
    GameObject* findRootPath(std::string_view path) {
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots_)
            if (r->name == first) return slash == path.npos ? r : findPath(r, path.substr(slash + 1));
        return nullptr;
    }

    bool readVec3(const json& j, Vec3& v) {
        field_ = "";
        readValue(j, v, *this);
        return true;
    }

    // Builds one object and, by calling itself, its children. The order matters: the object exists
    // first, then its id, transform and components, then the "set" overrides, then the children,
    // and the active flag last. Most mistakes are recorded and the build goes on; null means that
    // no object was made and its children were not read.
    GameObject* buildObject(const json& j, GameObject* parent, const std::string& parentPath) {
        if (!j.is_object()) {
            objectPath_ = parentPath;
            fail("an object must be written as {...}");
            return nullptr;
        }
        if (++objectCount_ > lib_.limits().maxObjects) {
            // Reported at the first object over the limit and not again. With a limit of 1000,
            // object 1001 adds the error, and object 1002 and later ones are dropped without a
            // word.
            if (objectCount_ == lib_.limits().maxObjects + 1)
                fail("more than " + std::to_string(lib_.limits().maxObjects) + " objects; split the scene");
            return nullptr;
        }
        std::string name = "object";
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string())
                name = it->get<std::string>();
            else {
                // The object has no usable name yet, so the error is placed at its parent. The
                // build goes on under the name "object".
                objectPath_ = parentPath;
                fail("an object's \"name\" must be text");
            }
        }
        // Names joined by slashes from the root, such as "Car/Body/Wheel", the same form pathOf()
        // gives for checks made after the build.
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        objectPath_ = path;

        static const std::set<std::string> kKeys = {"name",     "id",       "tag",   "active",
                                                    "position", "rotation", "scale", "components",
                                                    "children", "template", "set"};
        // A misspelt key would otherwise have no effect and go unnoticed. It is an error, but the
        // rest of the object is still built, to find further mistakes.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kKeys.count(it.key())) fail("unknown key \"" + it.key() + "\"");

        GameObject* g = nullptr;
        auto tpl = j.find("template");
        if (tpl != j.end()) {
            if (!tpl->is_string()) {
                fail("\"template\" must be a template name");
                return nullptr;
            }
            // The template is built complete, with its own references resolved, before this file's
            // keys are applied on top. Position, tag and components given here therefore change or
            // add to what the template set.
            g = instantiate(tpl->get<std::string>(), parent);
            if (!g) return nullptr;
            // Without a "name" here, the instance keeps the name of the template's root.
            if (j.contains("name")) g->name = name;
            objectPath_ = path;
        } else {
            g = engine_.createObject(name, parent);
            if (j.contains("set")) fail("\"set\" only applies to a template instance");
        }

        if (auto it = j.find("id"); it != j.end()) {
            // The first object to use an id keeps it: emplace() leaves the existing entry alone
            // and returns false in `second`, which is reported. References to a doubled id thus
            // lead to the first object.
            if (!it->is_string() || it->get<std::string>().empty())
                fail("\"id\" must be non-empty text");
            else if (!ids_.emplace(it->get<std::string>(), ObjectRef(g)).second)
                fail("the id \"" + it->get<std::string>() + "\" is used twice");
        }
        if (auto it = j.find("tag"); it != j.end()) {
            if (it->is_string())
                g->tag = it->get<std::string>();
            else
                fail("\"tag\" must be text");
        }
        if (auto it = j.find("position"); it != j.end()) {
            Vec3 v{};
            // Set before readValue(), which reports through this session, so that a bad number is
            // reported under "position".
            field_ = "position";
            readValue(*it, v, *this);
            g->transform().setLocalPosition(v);
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            Vec3 v{};
            field_ = "rotation";
            readValue(*it, v, *this);
            g->transform().setLocalEulerAngles(v);
        }
        if (auto it = j.find("scale"); it != j.end()) {
            // Starts from 1, 1, 1, not from zero as the other two do, since a scale of zero would
            // flatten the object.
            Vec3 v{1, 1, 1};
            field_ = "scale";
            readValue(*it, v, *this);
            g->transform().setLocalScale(v);
        }
        // The transform is done; without this, an error raised through error() further on could
        // still carry "scale" as its field.
        field_.clear();

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array())
                fail("\"components\" must be a list");
            else
                for (const json& c : *it) buildComponent(c, *g);
        }
        // Runs after this object's own components and before its children. A "set" entry can
        // therefore reach the template's objects and components added just above, but not the
        // "children" listed beside it. References inside "set" belong to this file, not to the
        // template's.
        if (auto it = j.find("set"); it != j.end() && tpl != j.end()) applyOverrides(*it, *g);
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array())
                fail("\"children\" must be a list");
            else
                for (const json& c : *it) buildObject(c, g, path);
        }
        // Building the children moved objectPath_ to the last of them, so it is put back for the
        // check below.
        objectPath_ = path;
        // Active last, so that inactive objects are built like any other.
        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean())
                g->setActive(it->get<bool>());
            else
                fail("\"active\" must be true or false");
        }
        return g;
    }

    // Walks the keys of the file, not the fields of the type: a field that is not mentioned keeps
    // the value the component was created with. `skip` holds keys that are not fields, such as
    // "type".
    void readFields(const json& j, Component& c, const TypeInfo& info, const std::set<std::string>& skip) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (skip.count(it.key())) continue;
            field_ = info.name + "." + it.key();
            const FieldDef* f = info.field(it.key());
            if (!f) {
                error(info.name + " has no field \"" + it.key() + "\"");
                continue;
            }
            // Null is accepted just for fields that can be empty, and leaves the component's value
            // as it was. For other fields null goes on to read(), like any other value.
            if (it->is_null() && f->isEmpty) continue;  // an explicitly empty reference
            f->read(c, *it, *this);
        }
        field_.clear();
    }

    // Attaches the component before its fields are read, so a reader works on a component that
    // already has its object. A component with a bad field stays attached; the recorded error is
    // what makes the load fail.
    void buildComponent(const json& j, GameObject& g) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            fail("a component must be written as {\"type\": \"...\", ...}");
            return;
        }
        std::string type = j["type"].get<std::string>();
        const TypeInfo* info = lib_.registry().find(type);
        if (!info) {
            fail("unknown component type \"" + type + "\"");
            return;
        }
        Component* c = g.attach(info->create());
        readFields(j, *c, *info, {"type"});
    }

    // "set": [{"path": "Badge", "type": "EnemyCanvas", "fields": {...}}]
    void applyOverrides(const json& list, GameObject& root) {
        if (!list.is_array()) {
            fail("\"set\" must be a list of {\"path\", \"type\", \"fields\"}");
            return;
        }
        for (const json& o : list) {
            if (!o.is_object() || !o.contains("type") || !o["type"].is_string() || !o.contains("fields") ||
                !o["fields"].is_object()) {
                // A bad entry is skipped and the next ones still apply, so one load reports them
                // together.
                fail("each \"set\" entry needs \"type\" and \"fields\" (and optionally \"path\")");
                continue;
            }
            GameObject* target = &root;
            if (auto p = o.find("path"); p != o.end()) {
                if (!p->is_string()) {
                    fail("a \"set\" path must be text");
                    continue;
                }
                std::string path = p->get<std::string>();
                // A missing path, an empty one and "." mean the template's root. Other paths start
                // below it, as references inside a template do.
                if (path != "." && !path.empty()) target = findPath(&root, path);
                if (!target) {
                    fail("the template has no object \"" + path + "\"");
                    continue;
                }
            }
            std::string type = o["type"].get<std::string>();
            const TypeInfo* info = lib_.registry().find(type);
            Component* c = nullptr;
            if (info)
                for (auto& comp : target->components())
                    if (const Component& cc = *comp; std::type_index(typeid(cc)) == info->type) {
                        // Takes the first component whose exact type matches. typeid on a
                        // reference gives the object's real class, so a class derived from the
                        // named one does not match. With two components of one type on an object,
                        // the second cannot be reached.
                        c = comp.get();
                        break;
                    }
            // Covers two cases with one message: a type name that is not registered, and a
            // registered one that the target does not carry.
            if (!c) {
                fail("\"" + target->name + "\" has no " + type + " to set");
                continue;
            }
            // Nothing is skipped here: "type" stands beside "fields", not in it, so a "type" key
            // inside would be taken as a field name.
            readFields(o["fields"], *c, *info, {});
        }
    }

    // Defined below JsonTemplate, because it calls that class's build().
    GameObject* instantiate(const std::string& name, GameObject* parent);

    ContentLibrary& lib_;
    Engine& engine_;
    std::string file_;
    std::vector<ContentError>& errors_;
    size_t& objectCount_;
    std::string objectPath_;
    std::string field_;
    // Indices of the array elements being read, outermost first.
    std::vector<size_t> elements_;
    std::map<std::string, ObjectRef> ids_;
    std::vector<GameObject*> roots_;
    // Null for scenes. resolve() uses it to tell a template's session from a scene's.
    GameObject* templateRoot_ = nullptr;
    std::vector<Deferred> deferred_;
};

// --- templates -----------------------------------------------------------------

class JsonTemplate : public Template {
public:
    // The parsed tree is shared and constant, so many instances can be built from one read of the
    // file. The tree must hold an object under "root", which sceneTemplate() checks before it
    // makes one of these.
    JsonTemplate(ContentLibrary& lib, std::string name, std::shared_ptr<const json> tree)
        : lib_(lib), name_(std::move(name)), tree_(std::move(tree)) {}
    const std::string& name() const override { return name_; }
    // For spawning outside a file load. It is all or nothing: on an error the messages go to the
    // engine's log, the half-built object is destroyed and null is returned. The object count
    // starts at 0, so the limit applies to each spawn by itself.
    GameObject* instantiate(Engine& engine, GameObject* parent) const override {
        std::vector<ContentError> errors;
        size_t count = 0;
        GameObject* g = build(engine, parent, errors, count);
        if (!errors.empty()) {
            for (auto& e : errors) engine.log(e.text());
            if (g) engine.destroy(g);
            return nullptr;
        }
        return g;
    }
    // The shared part of three uses: spawning, nesting in another file and the first check in
    // sceneTemplate(). It reports errors but leaves the object in place, so the caller decides
    // what becomes of it. References are resolved before it returns, while the session that knows
    // the ids still exists.
    GameObject* build(Engine& engine, GameObject* parent, std::vector<ContentError>& errors, size_t& count) const {
        LoadSession s(lib_, engine, "templates/" + name_ + ".json", errors, count);
        const json& root = (*tree_)["root"];
        GameObject* g = s.buildTemplateRoot(root, parent);
        s.runDeferred();
        return g;
    }

private:
    ContentLibrary& lib_;
    std::string name_;
    std::shared_ptr<const json> tree_;
};

GameObject* LoadSession::instantiate(const std::string& name, GameObject* parent) {
    // Before the template is even looked up: checking it builds it, one level deeper.
    if (lib_.nestedTooDeep()) {
        fail("templates nest deeper than " + std::to_string(lib_.limits().maxTemplateNesting) + " levels");
        return nullptr;
    }
    std::vector<ContentError> errs;
    TemplateRef p = lib_.sceneTemplate(name, errs);
    for (auto& e : errs) errors_.push_back(e);
    if (!p) {
        fail("the template \"" + name + "\" cannot be used");
        return nullptr;
    }
    // The cast holds because sceneTemplate() creates JsonTemplate objects and no other kind. A
    // second kind of template there would break it.
    auto* jp = static_cast<const JsonTemplate*>(p.get());
    // While a template is being built its name stays in building_, where sceneTemplate() looks for
    // it. The push and the pop must stay paired, or later uses of the same template would be
    // refused as including themselves.
    lib_.building_.push_back(name);
    GameObject* g = jp->build(engine_, parent, errors_, objectCount_);
    lib_.building_.pop_back();
    return g;
}

// --- the library -----------------------------------------------------------------

ContentLibrary::ContentLibrary(std::filesystem::path root, const TypeRegistry& registry, ContentLimits limits)
    : root_(std::move(root)), registry_(registry), limits_(limits) {}

ContentLibrary::~ContentLibrary() = default;

// One set for the whole process, returned so that it can be changed. A name added to it counts as
// an existing texture in each library and needs no file.
std::set<std::string>& ContentLibrary::builtinTextures() {
    static std::set<std::string> names = {"white", "black", "checker", "grid", "stripes", "noise"};
    return names;
}

// Relative names are taken from the content root; an absolute path is used as it is.
std::filesystem::path ContentLibrary::resolveFile(const std::string& file) const {
    std::filesystem::path p(file);
    return p.is_absolute() ? p : root_ / p;
}

std::shared_ptr<const json> ContentLibrary::readJson(const std::string& file, std::vector<ContentError>& errors) const {
    std::filesystem::path path = resolveFile(file);
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        errors.push_back({file, "", "", "cannot be read (" + ec.message() + ")"});
        return nullptr;
    }
    // The size is checked before reading, so an oversized file is refused without being loaded
    // into memory.
    if (size > limits_.maxFileBytes) {
        errors.push_back({file, "", "",
                          "is " + std::to_string(size) + " bytes, more than the " +
                              std::to_string(limits_.maxFileBytes) + " a content file may hold"});
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    // A file that could not be opened has its fail bit set without the end-of-file bit, and is
    // caught here. An empty file passes and is then reported by the parser as invalid JSON.
    if (!in.good() && !in.eof()) {
        errors.push_back({file, "", "", "cannot be read"});
        return nullptr;
    }
    return parseJson(file, buf.str(), errors);
}

std::shared_ptr<const json> ContentLibrary::parseJson(const std::string& file, std::string_view text,
                                                      std::vector<ContentError>& errors) const {
    // Checked here as well because buildSceneText() passes its text straight in, without going
    // through readJson().
    if (text.size() > limits_.maxFileBytes) {
        errors.push_back({file, "", "",
                          "is " + std::to_string(text.size()) + " bytes, more than the " +
                              std::to_string(limits_.maxFileBytes) + " a content file may hold"});
        return nullptr;
    }
    const int maxDepth = limits_.maxJsonDepth;
    bool tooDeep = false;
    // The parser calls this as it goes. Returning false discards the part that is too deep, and
    // the flag remembers that it happened, since parsing itself carries on and would otherwise
    // hand back a tree with pieces gone.
    auto cb = [&](int depth, json::parse_event_t, json&) {
        if (depth > maxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    try {
        auto tree = std::make_shared<json>(json::parse(text, cb));
        if (tooDeep) {
            errors.push_back({file, "", "", "nests deeper than " + std::to_string(maxDepth) + " levels"});
            return nullptr;
        }
        return tree;
    } catch (const json::exception& e) {
        std::string what = e.what();
        // The library's messages begin with a tag such as "[json.exception.parse_error.101] ". Two
        // characters past the position of "] " is where the readable part starts.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        errors.push_back({file, "", "", "is not valid JSON: " + what});
        return nullptr;
    }
}

bool ContentLibrary::loadIndex(std::vector<ContentError>& errors) {
    const std::string file = "scenes/index.json";
    auto tree = readJson(file, errors);
    // The old scene list survives a file that cannot be read or parsed. Once the file has parsed,
    // the list is replaced, and a wrong shape leaves it empty.
    if (!tree) return false;
    scenes_.clear();
    if (!tree->is_object() || !tree->contains("scenes") || !(*tree)["scenes"].is_array()) {
        errors.push_back({file, "", "", "must be {\"scenes\": [\"first.json\", ...]}"});
        return false;
    }
    bool ok = true;
    for (const json& s : (*tree)["scenes"]) {
        if (!s.is_string() || !isSafeContentName(s.get<std::string>())) {
            errors.push_back(
                {file, "", "scenes[" + std::to_string(scenes_.size()) + "]", "must be a file name inside scenes/"});
            ok = false;
            // An empty name holds the place, so the scenes after it keep their numbers. With a bad
            // second entry of three, the third is still scene 2, and buildScene() refuses scene 1.
            // It also keeps scenes_.size() equal to the index shown in the error above.
            scenes_.push_back("");
            continue;
        }
        scenes_.push_back(s.get<std::string>());
    }
    return ok;
}

std::string ContentLibrary::sceneName(int index) const {
    if (index < 0 || index >= sceneCount()) return "";
    std::string n = scenes_[static_cast<size_t>(index)];
    // Cuts the ending just when it stands at the very end. In "first.json" the dot is at 5, and 5
    // + 5 is the length 10, so "first" is left; "a.json.bak" stays whole.
    if (auto dot = n.rfind(".json"); dot != std::string::npos && dot + 5 == n.size()) n.resize(dot);
    return n;
}

bool ContentLibrary::buildScene(int index, Engine& engine, std::vector<ContentError>& errors) {
    if (index < 0 || index >= sceneCount() || scenes_[static_cast<size_t>(index)].empty()) {
        errors.push_back({"scenes/index.json", "", "", "has no scene " + std::to_string(index)});
        return false;
    }
    return buildSceneFile("scenes/" + scenes_[static_cast<size_t>(index)], engine, errors);
}

bool ContentLibrary::buildSceneFile(const std::string& file, Engine& engine, std::vector<ContentError>& errors) {
    auto tree = readJson(file, errors);
    return tree && buildSceneTree(file, *tree, engine, errors);
}

bool ContentLibrary::buildSceneText(const std::string& file, std::string_view text, Engine& engine,
                                    std::vector<ContentError>& errors) {
    auto tree = parseJson(file, text, errors);
    return tree && buildSceneTree(file, *tree, engine, errors);
}

bool ContentLibrary::buildSceneTree(const std::string& file, const json& treeRef, Engine& engine,
                                    std::vector<ContentError>& errors) {
    // The caller's list may already hold errors from other files, so success means that none were
    // added since this point.
    size_t before = errors.size();
    const json* tree = &treeRef;
    if (!tree->is_object() || !tree->contains("objects")) {
        errors.push_back({file, "", "", "must be {\"objects\": [...]}"});
        return false;
    }
    for (auto it = tree->begin(); it != tree->end(); ++it)
        if (it.key() != "objects" && it.key() != "name")
            errors.push_back({file, "", "", "unknown key \"" + it.key() + "\""});
    size_t count = 0;
    LoadSession s(*this, engine, file, errors, count);
    // Objects first, references second. If either step fails the result is false, and the objects
    // built until then are still in the engine for the caller to deal with.
    s.buildRoots((*tree)["objects"]);
    s.runDeferred();
    return errors.size() == before;
}

// Finds a template by name, checking it the first time by building it in an engine of its own.
// Both outcomes are remembered: a good template is returned again without a read, and a bad one
// repeats its errors. Null comes with at least one error added.
TemplateRef ContentLibrary::sceneTemplate(const std::string& name, std::vector<ContentError>& errors) {
    const std::string file = "templates/" + name + ".json";
    if (!isSafeContentName(name)) {
        errors.push_back({file, "", "", "is not a template name inside templates/"});
        return nullptr;
    }
    // Catches loops of any length. If A holds B and B holds A, checking A puts A and then B in
    // building_, and the request for A inside B is refused here.
    for (const std::string& b : building_)
        if (b == name) {
            errors.push_back({file, "", "", "includes itself"});
            return nullptr;
        }
    if (auto it = templates_.find(name); it != templates_.end()) {
        // The check that noted the textures ran once, so a template from the cache passes its
        // names on to the scene or template now being collected.
        if (texturesSeen_) texturesSeen_->insert(templateTextures_[name].begin(), templateTextures_[name].end());
        return it->second;
    }
    if (auto it = templateErrors_.find(name); it != templateErrors_.end()) {
        errors.insert(errors.end(), it->second.begin(), it->second.end());
        return nullptr;
    }
    // A template reached this deep is not checked (which builds it, and what it
    // holds, one level deeper still); at a shallower depth it may well be fine.
    if (nestedTooDeep()) {
        // Goes to the caller and not into templateErrors_, so a later request from a shallower
        // place checks the template afresh.
        errors.push_back(
            {file, "", "", "templates nest deeper than " + std::to_string(limits_.maxTemplateNesting) + " levels"});
        return nullptr;
    }
    // A list of its own, so that what is remembered for this template does not include errors the
    // caller had already gathered.
    std::vector<ContentError> found;
    auto tree = readJson(file, found);
    if (tree && (!tree->is_object() || !tree->contains("root") || !(*tree)["root"].is_object())) {
        found.push_back({file, "", "", "must be {\"root\": {...}}"});
        tree = nullptr;
    }
    TemplateRef result;
    if (tree) {
        auto p = std::make_shared<JsonTemplate>(*this, name, tree);
        // Check it once by building it into a scratch engine.
        Engine scratch;
        size_t count = 0;
        std::set<std::string> textures;
        // The template collects its textures in its own set while the outer collector waits.
        // Templates nested inside do the same one level down, and each adds its set to the one
        // above when done.
        std::set<std::string>* outer = std::exchange(texturesSeen_, &textures);
        building_.push_back(name);
        p->build(scratch, nullptr, found, count);
        building_.pop_back();
        texturesSeen_ = outer;
        if (texturesSeen_) texturesSeen_->insert(textures.begin(), textures.end());
        // Must follow the insert above, as the move empties the set.
        templateTextures_[name] = std::move(textures);
        // One error is enough to refuse the template, including one passed up from a template
        // nested in it.
        if (found.empty()) result = p;
    }
    if (result)
        templates_[name] = result;
    else {
        templateErrors_[name] = found;
        errors.insert(errors.end(), found.begin(), found.end());
    }
    return result;
}

namespace {
// The name is tested before it becomes part of a path. The form with an error code makes an
// unreadable or absent folder count as "not there" instead of throwing.
bool fileIn(const std::filesystem::path& dir, const std::string& name, std::initializer_list<const char*> exts) {
    if (!isSafeContentName(name)) return false;
    std::error_code ec;
    for (const char* e : exts)
        if (std::filesystem::is_regular_file(dir / (name + e), ec)) return true;
    return false;
}
}  // namespace

bool ContentLibrary::textureExists(const std::string& name) const {
    return builtinTextures().count(name) > 0 || fileIn(root_ / "textures", name, {".png"});
}

bool ContentLibrary::soundExists(const std::string& name) const {
    return fileIn(root_ / "sounds", name, {".ogg", ".wav"});
}

// Asks the game's rule about one file and remembers the answer; an empty string means no problem.
// Without such a rule nothing is looked at and no texture is noted, so checkScene() would then
// find no textures to add up.
std::string ContentLibrary::fileProblem(char kind, const std::string& name) {
    if (!rules_.file || !isSafeContentName(name)) return {};
    if (kind == 't' && builtinTextures().count(name)) return {};
    // Before the cache lookup, since a texture whose answer is already known must still count for
    // the scene that uses it now.
    if (kind == 't' && texturesSeen_) texturesSeen_->insert(name);
    // The depth of the look is part of the key: "t+road" for a deep one and "t-road" for a quick
    // one. A quick answer is thus not taken for a deep one.
    const std::string key = std::string(1, kind) + (deep_ ? "+" : "-") + name;
    if (auto it = fileProblems_.find(key); it != fileProblems_.end()) return it->second;
    std::filesystem::path file;
    if (kind == 't') {
        file = root_ / "textures" / (name + ".png");
    } else if (kind == 's') {
        file = root_ / "sounds" / (name + ".ogg");
        std::error_code ec;
        // The .ogg file wins when both exist. When neither does, the rule is handed the .wav path.
        if (!std::filesystem::is_regular_file(file, ec)) file = root_ / "sounds" / (name + ".wav");
    } else {
        file = root_ / "meshes" / (name + ".obj");
    }
    std::string why = rules_.file(kind, file, deep_);
    fileProblems_[key] = why;
    return why;
}

// An empty string means no problem, also when the game gave no rule. The rule gets the number of
// scenes, which is known once loadIndex() has run.
std::string ContentLibrary::handlerArgProblem(const std::string& handler, int arg) const {
    return rules_.handlerArg ? rules_.handlerArg(handler, arg, sceneCount()) : std::string();
}

// Checks the whole content: the index, each scene in an engine of its own, then the templates,
// whether a scene uses them or not. Scenes are built only if the index is free of errors;
// templates are checked either way. The returned list is empty when nothing was found.
std::vector<ContentError> ContentLibrary::checkAll() {
    std::vector<ContentError> errors;
    deep_ = true;
    // Templates checked by a cheaper look before are looked at again, whole.
    templates_.clear();
    templateErrors_.clear();
    // The three template caches are cleared together, as they describe the same checks.
    // fileProblems_ can stay, because its keys keep deep and quick answers apart.
    templateTextures_.clear();
    if (loadIndex(errors)) {
        if (sceneCount() == 0)
            errors.push_back({"scenes/index.json", "", "", "lists no scenes; the game needs at least one to start"});
        else if (sceneCount() < rules_.scenesByNumber)
            errors.push_back({"scenes/index.json", "", "",
                              "lists " + std::to_string(sceneCount()) + " scenes, but the game loads scenes 0 to " +
                                  std::to_string(rules_.scenesByNumber - 1) + " by number"});
        for (int i = 0; i < sceneCount(); ++i) {
            Engine scratch;
            std::string file = "scenes/" + scenes_[static_cast<size_t>(i)];
            std::set<std::string> textures;
            texturesSeen_ = &textures;
            const bool built = buildSceneFile(file, scratch, errors);
            // Reset before the set goes out of scope; the template pass further down would
            // otherwise write through a pointer to a set that is gone.
            texturesSeen_ = nullptr;
            // The checks below need a complete scene. On one that failed to build they would
            // report gaps that follow from errors already listed.
            if (!built) continue;
            // Works after the build because references are filled in by runDeferred(), at its end.
            checkNeededFields(scratch, registry_, file, errors);
            checkScene(i, file, scratch, textures, errors);
        }
    }
    // With the error code, a missing templates folder gives an empty loop rather than an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(root_ / "templates", ec)) {
        if (entry.path().extension() != ".json") continue;
        // Templates the scenes already used are answered from the cache, and bad ones add their
        // errors once more; the pass below drops the repeats.
        sceneTemplate(entry.path().stem().string(), errors);
    }
    deep_ = false;
    // A template used by several scenes reports its problems once.
    std::vector<ContentError> unique;
    // Keeps the first of equal texts and the order in which they were found.
    std::set<std::string> seen;
    for (auto& e : errors)
        if (seen.insert(e.text()).second) unique.push_back(e);
    return unique;
}

namespace {
// Gathers type names over the whole tree below `o`. Components whose type is not registered have
// no name to add and are passed over.
void collectTypes(const GameObject& o, const TypeRegistry& registry, std::set<std::string>& types) {
    for (auto& c : o.components())
        if (const TypeInfo* info = registry.typeOf(*c)) types.insert(info->name);
    for (size_t i = 0; i < o.childCount(); ++i) collectTypes(*o.child(i), registry, types);
}
}  // namespace

void ContentLibrary::checkScene(int index, const std::string& file, const Engine& scene,
                                const std::set<std::string>& textures, std::vector<ContentError>& errors) const {
    if (rules_.sceneRole) {
        std::set<std::string> types;
        for (GameObject* r : scene.roots()) collectTypes(*r, registry_, types);
        if (std::string why = rules_.sceneRole(index, types); !why.empty()) errors.push_back({file, "", "", why});
    }
    // A budget of 0 means no limit.
    if (!rules_.textureBytes || rules_.sceneTextureBudget == 0) return;
    std::size_t bytes = 0;
    // The names form a set, so a texture used by many objects is counted once, as one loaded copy.
    for (const std::string& name : textures) bytes += rules_.textureBytes(root_ / "textures" / (name + ".png"));
    // The comparison is made in bytes; the message shifts by 20 bits to whole megabytes and drops
    // the rest, so 75000000 bytes are shown as 71 MB.
    if (bytes > rules_.sceneTextureBudget)
        errors.push_back({file, "", "",
                          "its " + std::to_string(textures.size()) + " textures take " + std::to_string(bytes >> 20) +
                              " MB once loaded, more than the " + std::to_string(rules_.sceneTextureBudget >> 20) +
                              " MB a scene may use"});
}

bool ContentScenes::build(int index, Engine& engine, std::string& error) {
    std::vector<ContentError> errors;
    if (library_.buildScene(index, engine, errors)) return true;
    // The caller has room for one text, so it gets the first problem and the number of others:
    // three errors give the first one and "(and 2 more problems)".
    error = errors.empty() ? "it could not be built" : errors.front().text();
    if (errors.size() > 1) error += " (and " + std::to_string(errors.size() - 1) + " more problems)";
    return false;
}

namespace {
std::string pathOf(const GameObject& o) {
    std::string p = o.name;
    // Climbs to the root and puts each parent's name in front, giving the path in the order used
    // in the files.
    for (GameObject* at = o.parent(); at; at = at->parent()) p = at->name + "/" + p;
    return p;
}
// Looks at one object, then at its children. A field is reported when it is marked as needed, has
// a way to tell that it is empty, and is empty; one without isEmpty is passed over.
void checkTree(const GameObject& o, const TypeRegistry& registry, const std::string& file,
               std::vector<ContentError>& errors) {
    for (auto& c : o.components()) {
        const TypeInfo* info = registry.typeOf(*c);
        if (!info) continue;
        for (const FieldDef& f : info->fields)
            if (f.needed && f.isEmpty && f.isEmpty(*c))
                errors.push_back({file, pathOf(o), info->name + "." + f.name, "is needed but left empty"});
    }
    for (size_t i = 0; i < o.childCount(); ++i) checkTree(*o.child(i), registry, file, errors);
}
}  // namespace

// Run this on a scene whose references have been resolved; before that, references still waiting
// would look empty.
void checkNeededFields(const Engine& engine, const TypeRegistry& registry, const std::string& file,
                       std::vector<ContentError>& errors) {
    for (GameObject* r : engine.roots()) checkTree(*r, registry, file, errors);
}

}  // namespace lap
