// Label textures from SDL2_ttf: rendered white (the label's colour tints them
// when drawn, so a colour change costs nothing) and uploaded as RGBA.
#include "platform/ui/TextPainter.h"

#include "platform/core/Paths.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>

namespace lap {

// Turns text into textures through SDL2_ttf and keeps them until their inputs change. Labels are
// cached by the handle of their Text and compared by its version; other strings are cached under
// the caller's key and compared by content. Both routes end in paint(), which takes a shared font
// from font() and hands the pixels to the renderer. The renderer is held by reference and used
// again on destruction, so it must outlive the painter.
std::string fontPath(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::error_code ec;
    std::filesystem::path shipped = Paths::content / "fonts" / file;
    if (std::filesystem::is_regular_file(shipped, ec)) return shipped.string();
    return std::string("/usr/share/fonts/truetype/dejavu/") + file;
}

TextPainter::TextPainter(Renderer& renderer) : renderer_(renderer) { ttfStarted_ = TTF_Init() == 0; }

TextPainter::~TextPainter() {
    clear();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    // Balances a TTF_Init() that worked, and comes after the fonts are closed, since they may not
    // be closed once the library has shut down.
    if (ttfStarted_) TTF_Quit();
}

void TextPainter::clear() {
    for (auto& [k, e] : labels_) renderer_.destroyTexture(e.texture);
    for (auto& [k, e] : strings_) renderer_.destroyTexture(e.texture);
    labels_.clear();
    strings_.clear();
}

TTF_Font* TextPainter::font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = ttfStarted_ ? TTF_OpenFont(fontPath(bold).c_str(), px) : nullptr;
    if (!f && !warned_) {
        warned_ = true;
        std::fprintf(stderr,
                     "lapline: the font %s cannot be opened, so labels are not drawn (install fonts-dejavu-core)\n",
                     fontPath(bold).c_str());
    }
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A null is cached too, so a size and face that failed to open is not tried again.
    return fonts_[key] = f;
}

void TextPainter::paint(Entry& e, const std::string& text, int px, bool bold, TextAlign align) {
    e.text = text;
    e.size = px;
    e.bold = bold;
    e.align = align;
    renderer_.destroyTexture(e.texture);
    if (text.empty() || px <= 0) return;
    ++paints_;
    TTF_Font* f = font(px, bold);
    if (!f) return;
    // Alignment is state of the font, which entries of the same size and face share, so it is set
    // before each render.
    TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
    // A wrap length of 0 breaks lines only at newlines in the text.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    e.texture = renderer_.createTexture(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch, true);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

const TextureHandle& TextPainter::label(const Text& t, int px) {
    Handle h = t.handle();
    // Generation in the high half, index in the low: gen 3, index 7 gives 0x300000007. collect()
    // unpacks the key the same way, so the two must change together.
    uint64_t key = (static_cast<uint64_t>(h.gen) << 32) | h.index;
    Entry& e = labels_[key];
    if (e.version != t.version() || e.size != px || e.bold != t.bold || e.align != t.align) {
        // paint() does not record the version; without this line the label would be repainted on
        // each call.
        e.version = t.version();
        paint(e, t.text(), px, t.bold, t.align);
    }
    return e.texture;
}

const TextureHandle& TextPainter::string(const std::string& key, const std::string& text, int px, bool bold,
                                         TextAlign align) {
    Entry& e = strings_[key];
    // The last test tries again while a non-empty text still has no texture.
    if (e.text != text || e.size != px || e.bold != bold || e.align != align || (!e.texture && !text.empty()))
        paint(e, text, px, bold, align);
    return e.texture;
}

void TextPainter::collect() {
    for (auto it = labels_.begin(); it != labels_.end();) {
        Handle h{static_cast<uint32_t>(it->first & 0xffffffffu), static_cast<uint32_t>(it->first >> 32)};
        if (!HandleTable::get(h)) {
            renderer_.destroyTexture(it->second.texture);
            // erase() returns the next entry, so the loop advances by hand only when it keeps one.
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lap
