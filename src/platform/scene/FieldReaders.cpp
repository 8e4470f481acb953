// How each field type is read from a scene file, strictly: the wrong kind of
// value, a number that is not finite, a name that leaves the content folder,
// or a reference that finds nothing is an error at that field.
#include "platform/scene/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <cstdio>

namespace lap {

using json = nlohmann::json;

// The header sees only nlohmann's forward declarations, so its templates reach a json value
// through this function and the ones below it; the list reader there uses it with jsonSize and
// jsonAt.
bool jsonIsArray(const json& j) { return j.is_array(); }
size_t jsonSize(const json& j) { return j.size(); }
// The index is not checked here: the caller keeps `i` below jsonSize(j), as the list reader's loop
// does.
const json& jsonAt(const json& j, size_t i) { return j[i]; }
// Reports nothing itself on a wrong kind and leaves `out` alone. The enum reader relies on this: a
// non-string and an unknown word both end in the one message from reportEnumError.
bool jsonString(const json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

void reportEnumError(ReadContext& ctx, const std::vector<std::string>& words) {
    std::string list;
    // The first word opens with a plain quote and later ones with a comma before it, so Loop and
    // Once come out as "Loop", "Once".
    for (auto& w : words) list += (list.empty() ? "\"" : ", \"") + w + "\"";
    ctx.error("expected one of " + list);
}

namespace {
// On false the error has already been reported and `out` may already hold the refused number, so
// callers read into a local and copy it only on success.
bool readNumber(const json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.error("expected a number");
        return false;
    }
    out = j.get<double>();
    // The limit lies just under the largest float (about 3.4e38), so the casts to float in the
    // readers below cannot overflow.
    if (!std::isfinite(out) || std::fabs(out) > 3.0e38) {
        ctx.error("the number is not finite");
        return false;
    }
    return true;
}
}  // namespace

// Both ends are excluded: with kPositive, 0 is refused and 0.5 passes. Written as "inside, or else
// an error", so a NaN would be refused too.
bool checkRange(double value, const ValueRange& bounds, ReadContext& ctx) {
    if (value > bounds.above && value < bounds.below) return true;
    auto number = [](double d) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", d);
        return std::string(text);
    };
    // An upper end this large counts as no upper end, so kPositive gives "must be greater than 0,
    // not -2" rather than naming a huge bound.
    if (bounds.below >= 1e38)
        ctx.error("must be greater than " + number(bounds.above) + ", not " + number(value));
    else
        ctx.error("must lie between " + number(bounds.above) + " and " + number(bounds.below) +
                  " (both left out), not " + number(value));
    return false;
}

void readValue(const json& j, int& out, ReadContext& ctx) {
    double d;
    if (!readNumber(j, d, ctx)) return;
    // 2.0 is accepted as 2, while 2.5 is refused. The range has to be tested before the cast,
    // because converting a double that does not fit an int is undefined.
    if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) {
        ctx.error("expected a whole number");
        return;
    }
    out = static_cast<int>(d);
}

void readValue(const json& j, float& out, ReadContext& ctx) {
    double d;
    if (readNumber(j, d, ctx)) out = static_cast<float>(d);
}

void readValue(const json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.error("expected true or false");
        return;
    }
    out = j.get<bool>();
}

void readValue(const json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected text");
        return;
    }
    out = j.get<std::string>();
}

void readValue(const json& j, Vec3& out, ReadContext& ctx) {
    if (!j.is_array() || j.size() != 3) {
        ctx.error("expected [x, y, z]");
        return;
    }
    // The parts are collected first, so a bad one leaves the vector as it was instead of half
    // written.
    double v[3];
    for (size_t i = 0; i < 3; ++i)
        if (!readNumber(j[i], v[i], ctx)) return;
    out = Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

void readValue(const json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        // Stops at the first character that is not a hex digit. The cast matters because isxdigit
        // is undefined for negative char values.
        for (size_t i = 1; hex && i < s.size(); ++i) hex = std::isxdigit(static_cast<unsigned char>(s[i]));
        if (!hex) {
            ctx.error("expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
            return;
        }
        // `at` is where a digit pair starts, after the '#'. "#FF8000" gives 1, 128/255 (about 0.5)
        // and 0, with alpha 1 as there is no fourth pair. The digits were checked above, so stoi
        // cannot throw.
        auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        ctx.error("expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
        return;
    }
    // The last 1 stays as the alpha when the list has only three parts.
    double v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!readNumber(j[i], v[i], ctx)) return;
        if (v[i] < 0 || v[i] > 1) {
            ctx.error("colour parts go from 0 to 1");
            return;
        }
    }
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

void readValue(const json& j, ObjectRef& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = ObjectRef();
        return;
    }
    if (!j.is_string()) {
        ctx.error("expected an object reference (\"#id\" or a path)");
        return;
    }
    std::string ref = j.get<std::string>();
    // The field's address is kept until the deferred work runs, so the field must not move before
    // then. The list reader sizes its vector before reading the elements for this reason.
    ObjectRef* target = &out;
    ctx.defer([target, ref](ReadContext& c) {
        // A failed resolve has reported its own error, so the field just keeps its value.
        if (GameObject* g = c.resolve(ref)) *target = ObjectRef(g);
    });
}

std::string componentTypeName(const ReadContext& ctx, std::type_index type) {
    if (const TypeInfo* info = ctx.registry().find(type)) return info->name;
    return "component";
}

// The part of reading a Ref<C> that does not depend on C: the header's template supplies `find`
// and `assign`. Null is assigned at once, while a name waits until the whole tree exists, since it
// may point at an object not yet built.
void readComponentRef(const json& j, ReadContext& ctx, const std::string& typeName,
                      std::function<Component*(GameObject&)> find, std::function<void(Component*)> assign) {
    if (j.is_null()) {
        assign(nullptr);
        return;
    }
    if (!j.is_string()) {
        ctx.error("expected a reference to an object with a " + typeName + " (\"#id\" or a path)");
        return;
    }
    std::string ref = j.get<std::string>();
    ctx.defer([ref, typeName, find = std::move(find), assign = std::move(assign)](ReadContext& c) {
        GameObject* g = c.resolve(ref);
        if (!g) return;
        Component* comp = find(*g);
        if (!comp) {
            c.error("\"" + ref + "\" has no " + typeName);
            return;
        }
        assign(comp);
    });
}

void readValue(const json& j, TemplateRef& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) {
        ctx.error("expected a template name");
        return;
    }
    out = ctx.sceneTemplate(j.get<std::string>());
}

namespace {

// What a texture and a sound name must both be: a string, a name that stays
// inside its content folder, a file that is there, and one that can be used.
struct AssetKind {
    const char* word;    // "texture"
    const char* folder;  // where its files live, for the messages
    const char* files;   // the file names it may have, for "there is no" messages
    char problemKind;    // ReadContext::fileProblem's kind
    // A pointer to a virtual member, so the call lands in the override of whichever context is
    // reading.
    bool (ReadContext::*exists)(const std::string&);
};

void readAssetName(const json& j, const AssetKind& kind, std::string& out, ReadContext& ctx) {
    const std::string word = kind.word;
    if (!j.is_string()) {
        ctx.error("expected a " + word + " name");
        return;
    }
    std::string n = j.get<std::string>();
    // Must come before the two checks below, so that they are not handed a name leading out of the
    // folder. `out` changes only once each check has passed.
    if (!isSafeContentName(n)) {
        ctx.error("the " + word + " name \"" + n + "\" must stay inside " + kind.folder);
        return;
    }
    if (!(ctx.*kind.exists)(n)) {
        ctx.error("there is no " + word + " \"" + n + "\" (" + kind.folder + "/" + n + kind.files + ")");
        return;
    }
    if (std::string why = ctx.fileProblem(kind.problemKind, n); !why.empty()) {
        ctx.error("the " + word + " \"" + n + "\" cannot be used: " + why);
        return;
    }
    out = n;
}

}  // namespace

void readValue(const json& j, TextureRef& out, ReadContext& ctx) {
    static const AssetKind kTexture{"texture", "content/textures", ".png", 't', &ReadContext::textureExists};
    readAssetName(j, kTexture, out.name, ctx);
}

void readValue(const json& j, SoundRef& out, ReadContext& ctx) {
    static const AssetKind kSound{"sound", "content/sounds", ".ogg or .wav", 's', &ReadContext::soundExists};
    readAssetName(j, kSound, out.name, ctx);
}

// {"target": "#menu", "handler": "Menu.SceneChanger", "arg": 4}
void readValue(const json& j, Handler& out, ReadContext& ctx) {
    if (j.is_null()) return;
    // The order matters: `[]` on a const json needs a key that is present, so each lookup follows
    // its contains().
    if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("handler") ||
        !j["handler"].is_string()) {
        ctx.error("expected {\"target\": \"#id\", \"handler\": \"Type.Handler\"} with an optional \"arg\"");
        return;
    }
    // Refusing other keys makes a misspelt "args" an error instead of a silently dropped argument.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "handler" && it.key() != "arg") {
            ctx.error("unknown key \"" + it.key() + "\"");
            return;
        }
    std::string h = j["handler"].get<std::string>();
    // Splits at the first dot: "Menu.SceneChanger" gives component "Menu" and method
    // "SceneChanger".
    auto dot = h.find('.');
    if (dot == std::string::npos) {
        ctx.error("the handler must be written \"Type.Handler\"");
        return;
    }
    out.component = h.substr(0, dot);
    out.method = h.substr(dot + 1);
    if (j.contains("arg")) {
        int a = 0;
        // A bad value reports its own error and leaves 0, which still counts as a given argument
        // in the check further down.
        readValue(j["arg"], a, ctx);
        out.arg = a;
    }
    const TypeInfo* info = ctx.registry().find(out.component);
    if (!info) {
        ctx.error("unknown component type \"" + out.component + "\"");
        return;
    }
    const HandlerDef* def = info->handler(out.method);
    if (!def) {
        ctx.error(out.component + " has no handler \"" + out.method + "\"");
        return;
    }
    // Catches both mismatches: an int handler without "arg", and a plain handler with one.
    if (def->takesInt != out.arg.has_value()) {
        ctx.error(def->takesInt ? h + " needs an \"arg\"" : h + " takes no \"arg\"");
        return;
    }
    if (out.arg)
        if (std::string why = ctx.handlerArgProblem(h, *out.arg); !why.empty()) {
            ctx.error(why);
            return;
        }
    std::string ref = j["target"].get<std::string>();
    Handler* target = &out;
    std::type_index type = info->type;
    // A copy, so the deferred work does not hold on to the registry's entry.
    auto call = def->call;
    ctx.defer([target, ref, type, call](ReadContext& c) {
        GameObject* g = c.resolve(ref);
        if (!g) return;
        Component* comp = nullptr;
        for (auto& cc : g->components())
            if (const Component& one = *cc; std::type_index(typeid(one)) == type) {
                comp = cc.get();
                break;
            }
        if (!comp) {
            c.error("\"" + ref + "\" has no " + target->component);
            return;
        }
        target->target = ObjectRef(g);
        Handle h = comp->handle();
        int arg = target->arg.value_or(0);
        // Holds a handle, not a pointer, and looks it up at each call; if it yields nothing, the
        // call does nothing. Everything is captured by value, so the function does not depend on
        // where the Handler lives. A handler without an int gets 0, which its registered wrapper
        // ignores.
        target->call = [h, call, arg] {
            if (auto* live = static_cast<Component*>(HandleTable::get(h))) call(*live, arg);
        };
    });
}

// These words fill FieldDef::kind. The header's general template builds on them for lists, so a
// vector of floats becomes "list of float".
template <>
std::string kindName<int>() {
    return "int";
}
template <>
std::string kindName<float>() {
    return "float";
}
template <>
std::string kindName<bool>() {
    return "bool";
}
template <>
std::string kindName<std::string>() {
    return "text";
}
template <>
std::string kindName<Vec3>() {
    return "vector";
}
template <>
std::string kindName<Color>() {
    return "colour";
}
// A Ref<C> has no specialisation here and takes its wording from the header's template.
template <>
std::string kindName<ObjectRef>() {
    return "object reference";
}
template <>
std::string kindName<TemplateRef>() {
    return "template";
}
template <>
std::string kindName<TextureRef>() {
    return "texture";
}
template <>
std::string kindName<SoundRef>() {
    return "sound";
}
template <>
std::string kindName<Handler>() {
    return "handler";
}

}  // namespace lap
