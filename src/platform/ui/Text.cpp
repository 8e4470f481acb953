// Text labels report each change of their text to the trace.
#include "platform/ui/Text.h"

#include "platform/core/Engine.h"

namespace lap {

void Text::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    ++version_;
    Engine& e = engine();
    if (e.tracing()) {
        std::string ev = "label ";
        ev += gameObject().name;
        ev += " \"";
        ev += text_;
        ev += '"';
        e.trace(ev);
    }
}

}  // namespace lap
