// Field tables of the engine's own components, as scene files write them.
// Two-number values (UI anchors, sizes, texture tiling) are written [x, y].
#include "app/types/Types.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ResolutionSwitch.h"
#include "platform/ui/SettingSwitch.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

namespace lap {

// A pair of numbers in a scene file; found by the field readers through its namespace.
struct Pair2 {
    // Describes the engine's own components to the scene loader and adds two value kinds that
    // scenes write in their own form: a pair of numbers and a checked mesh name. Each kind has a
    // display name and a readValue that either fills its output or reports through the context.
    // Adapter functions then carry the read value into the component, where a plain member pointer
    // would not do. The registering function binds these adapters and the directly bound members,
    // one entry a type.
    float x = 0, y = 0;
};
// A specialization must be declared before the first use that would instantiate the template for
// this type, so it stays above the registering function. Its text matches the form named in the
// reader's errors.
template <>
std::string kindName<Pair2>() {
    return "[x, y]";
}
void readValue(const nlohmann::json& j, Pair2& out, ReadContext& ctx) {
    // The array test has to come first. An object with two keys also has size 2, and indexing it
    // by number would throw instead of giving this message. [1] and [1, 2, 3] fail on the size.
    if (!j.is_array() || j.size() != 2) {
        ctx.error("expected [x, y]");
        return;
    }
    float v[2] = {0, 0};
    // Both entries go through a local array, so a pair such as [1, "a"] is refused at the second
    // entry without having changed out. [0.5, 1] ends as x = 0.5 and y = 1.
    for (size_t i = 0; i < 2; ++i) {
        if (!j[i].is_number()) {
            ctx.error("expected [x, y]");
            return;
        }
        readValue(j[i], v[i], ctx);
    }
    out = {v[0], v[1]};
}

// A mesh name in a scene file: a built-in shape, or content/meshes/<name>.obj
// that exists and reads as a mesh. A typo is an error here, not an invisible car.
struct MeshName {
    std::string name;
};
template <>
std::string kindName<MeshName>() {
    return "mesh";
}
// Accepts a name in three steps: built-in shapes first, then the form of the name, then the file
// itself. Each refusal reports one error and returns with out untouched.
void readValue(const nlohmann::json& j, MeshName& out, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected a mesh name");
        return;
    }
    std::string n = j.get<std::string>();
    // Tested before the suffix is cut, so box is the built-in shape while box.obj goes on to be
    // looked up as a file.
    if (isBuiltinMesh(n)) {
        out.name = n;
        return;
    }
    // Scenes may write the name with or without the suffix. The four characters of .obj are cut,
    // so truck.obj is checked as truck and the message below can add the suffix once.
    if (n.ends_with(".obj")) n.resize(n.size() - 4);
    // Comes before the file lookup, so a name refused here is never used to reach for a file.
    if (!isSafeContentName(n)) {
        ctx.error("the mesh name \"" + n + "\" must stay inside content/meshes");
        return;
    }
    // An empty answer means the file is usable; otherwise the answer is the reason and ends the
    // message.
    if (std::string why = ctx.fileProblem('m', n); !why.empty()) {
        ctx.error("the mesh \"" + n +
                  "\" is neither a built-in shape (box, cylinder, sphere, plane, wedge, car_body, wheel) nor a usable "
                  "content/meshes/" +
                  n + ".obj: " + why);
        return;
    }
    // Stores the name as the scene wrote it, not the shortened n. For box.obj the shortened form
    // would be box, which names the built-in shape instead of the file.
    out.name = j.get<std::string>();
}

namespace {
void setText(Text& t, const std::string& s) { t.setInitialText(s); }
void setMesh(MeshRenderer& r, const MeshName& m) {
    // A MeshName starts empty and stays so when its reader refuses the value; the renderer then
    // keeps the mesh it already has.
    if (!m.name.empty()) r.mesh = m.name;
}
// Color, texture, tiling and the rest sit inside the material member. A pointer to member can't
// reach through one member into another, so each needs an adapter function.
void setMainTexture(MeshRenderer& r, const TextureRef& t) { r.material.mainTexture = t; }
void setMaterialColor(MeshRenderer& r, const Color& c) { r.material.color = c; }
void setTiling(MeshRenderer& r, const Pair2& p) { r.material.tiling = {p.x, p.y}; }
void setShine(MeshRenderer& r, const float& s) { r.material.shine = s; }
void setUnlit(MeshRenderer& r, const bool& u) { r.material.unlit = u; }
// The member is a template argument, so each use is a separate plain function that fits the
// setter's shape. It turns the Pair2 that was read into the Vec2 the transform holds.
template <Vec2 RectTransform::*M>
void setVec2(RectTransform& r, const Pair2& p) {
    r.*M = {p.x, p.y};
}
}  // namespace

void registerPlatformTypes(TypeRegistry& r) {
    // The text goes through setInitialText, unlike the other values here. The alignment is written
    // as one of three words, and the table maps each to its enum value.
    r.add<Text>("Text")
        .setter("text", &setText)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .enumField("align", &Text::align,
                   {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}})
        .field("bold", &Text::bold)
        .field("shadow", &Text::shadow);
    r.add<Image>("Image")
        .field("color", &Image::color)
        .field("texture", &Image::texture)
        .field("fillAmount", &Image::fillAmount)
        .field("filled", &Image::filled);
    r.add<CanvasGroup>("CanvasGroup").field("alpha", &CanvasGroup::alpha);
    r.add<ResolutionSwitch>("ResolutionSwitch")
        .field("label", &ResolutionSwitch::label)
        .handler("Toggle", &ResolutionSwitch::Toggle);
    r.add<SettingSwitch>("SettingSwitch")
        .field("label", &SettingSwitch::label)
        .field("key", &SettingSwitch::key)
        .field("choices", &SettingSwitch::choices)
        .handler("Toggle", &SettingSwitch::Toggle);
    r.add<Button>("Button").field("onClick", &Button::onClick).field("interactable", &Button::interactable);
    r.add<RectTransform>("RectTransform")
        .setter("anchorMin", &setVec2<&RectTransform::anchorMin>)
        .setter("anchorMax", &setVec2<&RectTransform::anchorMax>)
        .setter("pivot", &setVec2<&RectTransform::pivot>)
        .setter("offset", &setVec2<&RectTransform::offset>)
        .setter("size", &setVec2<&RectTransform::size>);
    r.add<MeshRenderer>("MeshRenderer")
        .setter("mesh", &setMesh)
        .setter("mainTexture", &setMainTexture)
        .setter("color", &setMaterialColor)
        .setter("tiling", &setTiling)
        .setter("shine", &setShine)
        .setter("unlit", &setUnlit);
    // The field of view is bounded by 0 and 180 because a perspective projection breaks down at
    // both ends: the tangent of half the angle is 0 at one and has no finite value at the other.
    r.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView, ValueRange{0, 180})
        .field("nearClip", &Camera::nearClip, kPositive)
        .field("farClip", &Camera::farClip, kPositive)
        .field("skyColor", &Camera::skyColor)
        .field("fogColor", &Camera::fogColor)
        .field("fogStart", &Camera::fogStart)
        .field("fogEnd", &Camera::fogEnd);
    r.add<Light>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient);
    r.add<Animator>("Animator")
        .field("spinParam", &Animator::spinParam)
        .field("spinAxis", &Animator::spinAxis)
        .field("spinSpeed", &Animator::spinSpeed)
        .field("bobParam", &Animator::bobParam)
        .field("bobHeight", &Animator::bobHeight)
        .field("bobSpeed", &Animator::bobSpeed);
    r.add<ParticleEmitter>("ParticleEmitter")
        .field("rate", &ParticleEmitter::rate)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("speed", &ParticleEmitter::speed)
        .field("direction", &ParticleEmitter::direction)
        .field("spread", &ParticleEmitter::spread)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("additive", &ParticleEmitter::additive)
        .field("stretch", &ParticleEmitter::stretch)
        .field("maxParticles", &ParticleEmitter::maxParticles);
    // The handlers are called Play and Stop in scenes although the methods are play and stop. The
    // clip may be left unset here, while EngineSound does not mark its clip optional.
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip, Need::Optional)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnStart", &AudioSource::playOnStart)
        .field("pitch", &AudioSource::pitch)
        .handler("Play", &AudioSource::play)
        .handler("Stop", &AudioSource::stop);
    r.add<EngineSound>("EngineSound")
        .field("clip", &EngineSound::clip)
        .field("volume", &EngineSound::volume)
        .field("idlePitch", &EngineSound::idlePitch)
        .field("topPitch", &EngineSound::topPitch)
        .field("topSpeed", &EngineSound::topSpeed);
}

}  // namespace lap
