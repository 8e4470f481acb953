// Text to textures through SDL2_ttf with the DejaVu fonts: one texture per
// label, made again only when its text, size or face changes.
#pragma once

#include "platform/core/Handle.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

#include <map>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace lap {

class TextPainter {
public:
    explicit TextPainter(Renderer& renderer);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // The texture of a label at `pixelSize`; empty when there is nothing to draw.
    const TextureHandle& label(const Text& text, int pixelSize);
    // A texture for any string, cached by key (the overlay's lines).
    const TextureHandle& string(const std::string& key, const std::string& text, int pixelSize, bool bold,
                                TextAlign align);
    // Drops the textures of labels that no longer exist.
    void collect();
    void clear();
    Renderer& renderer() { return renderer_; }
    // How many times a text was turned into a texture (each costs a font render and an upload).
    uint64_t paints() const { return paints_; }

private:
    struct Entry {
        uint32_t version = ~0u;
        std::string text;
        int size = 0;
        bool bold = false;
        TextAlign align = TextAlign::Center;
        TextureHandle texture;
    };
    TTF_Font* font(int pixelSize, bool bold);
    void paint(Entry& e, const std::string& text, int pixelSize, bool bold, TextAlign align);

    Renderer& renderer_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<uint64_t, Entry> labels_;
    std::unordered_map<std::string, Entry> strings_;
    uint64_t paints_ = 0;
    bool ttfStarted_ = false;
    bool warned_ = false;
};

// Where the DejaVu fonts are: content/fonts/ first, else the system's copy.
std::string fontPath(bool bold);

}  // namespace lap
