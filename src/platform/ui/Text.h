// A text label. Its text goes through setText() so that a change reaches the
// trace ("label <object> "<text>"") and the renderer knows to redraw it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <string_view>

namespace lap {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    // Rises on every change of the text; renderers compare it to re-render.
    uint32_t version() const { return version_; }

    float fontSize = 32;  // pixels at the 1280x720 reference
    Color color = Color::white();
    TextAlign align = TextAlign::Center;

    bool bold = false;    // DejaVu Sans Bold instead of the regular face
    bool shadow = false;  // a soft dark copy under the text, for labels over the 3D scene

    // The text a scene file starts the label with; no trace line.
    void setInitialText(std::string_view text) {
        text_.assign(text);
        ++version_;
    }

protected:
    void onAttach() override;
    void onDetach() override;

private:
    std::string text_;
    uint32_t version_ = 0;
};

}  // namespace lap
