// The registry of component types that scene files may name: a factory, a
// field table (name, type, member) and, for behaviours, the button handlers.
//
//   registry.add<LapManagerScript>("LapManagerScript")
//       .field("lapText", &LapManagerScript::lapText)
//       .field("fastPos", &InfinityLoopAddScript::fastPos, Need::Optional);
//   registry.add<Menu>("Menu").handler("SceneChanger", &Menu::SceneChanger);
//
// Reference fields (objects, components, templates) are needed unless marked
// optional: `lapline --check-content` reports a needed one left empty.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handler.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace lap {

class ReadContext;
class TypeRegistry;

enum class Need { Needed, Optional };

// The range a physical value must lie in (a mass, a collider size, a field of
// view): outside it the engine would make nonsense, so the loader refuses it.
// Both ends are left out of the range.
struct ValueRange {
    double above;
    double below;
};
inline constexpr ValueRange kPositive{0, 3.0e38};

struct FieldDef {
    std::string name;
    std::string kind;  // "int", "float", "object", "Text", "list of float"... for messages and tools
    std::function<void(Component&, const nlohmann::json&, ReadContext&)> read;
    std::function<bool(const Component&)> isEmpty;  // set for fields that may be needed
    bool needed = false;
};

struct HandlerDef {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDef> fields;
    std::vector<HandlerDef> handlers;
    const FieldDef* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const HandlerDef* handler(std::string_view n) const {
        for (auto& h : handlers)
            if (h.name == n) return &h;
        return nullptr;
    }
};

// What a field reader can do: report an error at the current field, and
// defer work until every object of the file exists (references).
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual void error(const std::string& message) = 0;
    // Runs after the whole tree exists; `resolve` finds an object by "#id" or path,
    // or reports an error and returns null.
    virtual void defer(std::function<void(ReadContext&)> work) = 0;
    virtual GameObject* resolve(const std::string& reference) = 0;
    virtual TemplateRef sceneTemplate(const std::string& name) = 0;
    virtual bool textureExists(const std::string& name) = 0;
    virtual bool soundExists(const std::string& name) = 0;
    // Why the content file of that kind ('t' texture, 's' sound, 'm' mesh) and
    // name cannot be used, checked once a run; empty when it can.
    virtual std::string fileProblem(char kind, const std::string& name) = 0;
    // Why a handler's int argument is out of range ("Menu.SceneChanger" and a
    // scene the list does not have); empty when it is fine.
    virtual std::string handlerArgProblem(const std::string& handler, int arg) = 0;
    virtual const TypeRegistry& registry() const = 0;
    // Narrows messages to an element of a list: "racerCars[3]".
    virtual void pushElement(size_t index) = 0;
    virtual void popElement() = 0;
};

// --- value readers, one per field type -------------------------------------------
void readValue(const nlohmann::json& j, int& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, float& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, bool& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, std::string& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, Vec3& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, Color& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, ObjectRef& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, TemplateRef& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, TextureRef& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, SoundRef& out, ReadContext& ctx);
void readValue(const nlohmann::json& j, Handler& out, ReadContext& ctx);
// Component references: "#id" or a path naming an object that has the
// component; `find` picks it from the object, `assign` stores it once resolved.
// False (with an error at the field) when a number lies outside `bounds`.
bool checkRange(double value, const ValueRange& bounds, ReadContext& ctx);
inline bool checkRangeOf(float v, const ValueRange& b, ReadContext& ctx) { return checkRange(v, b, ctx); }
inline bool checkRangeOf(const Vec3& v, const ValueRange& b, ReadContext& ctx) {
    return checkRange(v.x, b, ctx) && checkRange(v.y, b, ctx) && checkRange(v.z, b, ctx);
}
void readComponentRef(const nlohmann::json& j, ReadContext& ctx, const std::string& typeName,
                      std::function<Component*(GameObject&)> find, std::function<void(Component*)> assign);
bool jsonIsArray(const nlohmann::json& j);
size_t jsonSize(const nlohmann::json& j);
const nlohmann::json& jsonAt(const nlohmann::json& j, size_t i);
std::string componentTypeName(const ReadContext& ctx, std::type_index type);

template <class C>
void readValue(const nlohmann::json& j, Ref<C>& out, ReadContext& ctx) {
    Ref<C>* target = &out;
    readComponentRef(
        j, ctx, componentTypeName(ctx, typeid(C)), [](GameObject& o) -> Component* { return o.getComponent<C>(); },
        [target](Component* c) { target->setHandle(c ? c->handle() : Handle{}); });
}

template <class V>
void readValue(const nlohmann::json& j, std::vector<V>& out, ReadContext& ctx) {
    if (!jsonIsArray(j)) {
        ctx.error("expected a list");
        return;
    }
    out.clear();
    out.resize(jsonSize(j));
    for (size_t i = 0; i < out.size(); ++i) {
        ctx.pushElement(i);
        readValue(jsonAt(j, i), out[i], ctx);
        ctx.popElement();
    }
}

// --- emptiness, for needed references -----------------------------------------------
template <class V>
struct EmptyCheck {
    static constexpr bool applies = false;
};
template <>
struct EmptyCheck<ObjectRef> {
    static constexpr bool applies = true;
    static bool empty(const ObjectRef& r) { return !r; }
};
template <class C>
struct EmptyCheck<Ref<C>> {
    static constexpr bool applies = true;
    static bool empty(const Ref<C>& r) { return !r; }
};
template <>
struct EmptyCheck<TemplateRef> {
    static constexpr bool applies = true;
    static bool empty(const TemplateRef& r) { return !r; }
};
template <>
struct EmptyCheck<Handler> {
    static constexpr bool applies = true;
    static bool empty(const Handler& h) { return h.empty(); }
};
template <class V>
struct EmptyCheck<std::vector<V>> {
    static constexpr bool applies = EmptyCheck<V>::applies;
    static bool empty(const std::vector<V>& v) {
        if (v.empty()) return true;
        if constexpr (EmptyCheck<V>::applies)
            for (auto& e : v)
                if (EmptyCheck<V>::empty(e)) return true;
        return false;
    }
};

template <class V>
std::string kindName();

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V>
    TypeBuilder& field(const char* name, V T::*member, Need need = Need::Needed) {
        FieldDef f;
        f.name = name;
        f.kind = kindName<V>();
        f.read = [member](Component& c, const nlohmann::json& j, ReadContext& ctx) {
            readValue(j, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (EmptyCheck<V>::applies) {
            f.isEmpty = [member](const Component& c) { return EmptyCheck<V>::empty(static_cast<const T&>(c).*member); };
            f.needed = need == Need::Needed;
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A number (or each part of a vector) that must lie within `bounds`.
    template <class V>
    TypeBuilder& field(const char* name, V T::*member, ValueRange bounds) {
        FieldDef f;
        f.name = name;
        f.kind = kindName<V>();
        f.read = [member, bounds](Component& c, const nlohmann::json& j, ReadContext& ctx) {
            V v = static_cast<T&>(c).*member;
            readValue(j, v, ctx);
            if (checkRangeOf(v, bounds, ctx)) static_cast<T&>(c).*member = v;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A plain value that goes through a setter (a label's starting text...).
    template <class V>
    TypeBuilder& setter(const char* name, void (*set)(T&, const V&)) {
        FieldDef f;
        f.name = name;
        f.kind = kindName<V>();
        f.read = [set](Component& c, const nlohmann::json& j, ReadContext& ctx) {
            V v{};
            readValue(j, v, ctx);
            set(static_cast<T&>(c), v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An int field written as one of a few words in the file ("Loop", "Once"...).
    template <class E>
    TypeBuilder& enumField(const char* name, E T::*member, std::vector<std::pair<std::string, E>> words);

    TypeBuilder& handler(const char* name, void (T::*fn)()) {
        info_.handlers.push_back({name, false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    TypeBuilder& handler(const char* name, void (T::*fn)(int)) {
        info_.handlers.push_back({name, true, [fn](Component& c, int a) { (static_cast<T&>(c).*fn)(a); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

void reportEnumError(ReadContext& ctx, const std::vector<std::string>& words);
bool jsonString(const nlohmann::json& j, std::string& out);

template <class T>
template <class E>
TypeBuilder<T>& TypeBuilder<T>::enumField(const char* name, E T::*member,
                                          std::vector<std::pair<std::string, E>> words) {
    FieldDef f;
    f.name = name;
    f.kind = "word";
    f.read = [member, words](Component& c, const nlohmann::json& j, ReadContext& ctx) {
        std::string s;
        if (jsonString(j, s))
            for (auto& [w, v] : words)
                if (w == s) {
                    static_cast<T&>(c).*member = v;
                    return;
                }
        std::vector<std::string> names;
        for (auto& w : words) names.push_back(w.first);
        reportEnumError(ctx, names);
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

class TypeRegistry {
public:
    template <class T>
    TypeBuilder<T> add(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::make_unique<T>(); };
        TypeInfo& ref = *info;
        byName_[name] = info.get();
        byType_[info->type] = info.get();
        types_.push_back(std::move(info));
        // "enabled" is common to every component.
        TypeBuilder<T> b(ref);
        b.field("enabled", static_cast<bool T::*>(&Component::enabled));
        return b;
    }
    const TypeInfo* find(std::string_view name) const {
        auto it = byName_.find(std::string(name));
        return it == byName_.end() ? nullptr : it->second;
    }
    const TypeInfo* find(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : it->second;
    }
    // The registered type of a component object, exact type only.
    const TypeInfo* typeOf(const Component& c) const { return find(std::type_index(typeid(c))); }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    void clear() {
        types_.clear();
        byName_.clear();
        byType_.clear();
    }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

template <>
std::string kindName<int>();
template <>
std::string kindName<float>();
template <>
std::string kindName<bool>();
template <>
std::string kindName<std::string>();
template <>
std::string kindName<Vec3>();
template <>
std::string kindName<Color>();
template <>
std::string kindName<ObjectRef>();
template <>
std::string kindName<TemplateRef>();
template <>
std::string kindName<TextureRef>();
template <>
std::string kindName<SoundRef>();
template <>
std::string kindName<Handler>();
template <class V>
std::string kindName() {
    if constexpr (requires { typename V::value_type; } && !std::is_same_v<V, std::string>)
        return "list of " + kindName<typename V::value_type>();
    else
        return "component reference";
}

}  // namespace lap
