// Field tables of the engine's own components, as scene files write them.
#include "app/types/Types.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lap {

namespace {
void setText(Text& t, const std::string& s) { t.setInitialText(s); }
void setMainTexture(MeshRenderer& r, const TextureRef& t) { r.material.mainTexture = t; }
void setMaterialColor(MeshRenderer& r, const Color& c) { r.material.color = c; }
}  // namespace

void registerPlatformTypes(TypeRegistry& r) {
    r.add<Text>("Text")
        .setter("text", &setText)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .enumField("align", &Text::align,
                   {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    r.add<Image>("Image")
        .field("color", &Image::color)
        .field("texture", &Image::texture)
        .field("fillAmount", &Image::fillAmount)
        .field("filled", &Image::filled);
    r.add<CanvasGroup>("CanvasGroup").field("alpha", &CanvasGroup::alpha);
    r.add<Button>("Button").field("onClick", &Button::onClick).field("interactable", &Button::interactable);
    r.add<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .setter("mainTexture", &setMainTexture)
        .setter("color", &setMaterialColor);
    r.add<Animator>("Animator");
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip, Need::Optional)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnStart", &AudioSource::playOnStart);
}

}  // namespace lap
