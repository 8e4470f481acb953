// Pattern generators. Everything is deterministic so the shipped files can be
// rebuilt byte for byte.
#include "platform/render/TexturePatterns.h"

#include "platform/core/DetMath.h"
#include "platform/scene/ContentLibrary.h"

#include <algorithm>
#include <cmath>

namespace lap {

namespace {

struct Rgb {
    float r, g, b;
};

uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float noise01(int x, int y, uint32_t seed) {
    return static_cast<float>(hash(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed) &
                              0xffff) /
           65535.0f;
}
// Smooth value noise over a tiling lattice of `cells` cells.
float valueNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * cells, y = v * cells;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) { return noise01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * s(fx)) + ((c + (d - c) * s(fx)) - (a + (b - a) * s(fx))) * s(fy);
}

template <class F>
Pixels paint(int w, int h, F f) {
    Pixels p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            float c[4] = {1, 1, 1, 1};
            f(u, v, x, y, c);
            uint8_t* o = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
        }
    return p;
}

void set(float* c, Rgb k, float a = 1) {
    c[0] = k.r;
    c[1] = k.g;
    c[2] = k.b;
    c[3] = a;
}

Rgb mixRgb(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Car paint: the body colour with a darker sill, a racing stripe pair, glass
// windows in the band the car body mesh maps them to, and lamps at the ends.
Pixels carPaint(Rgb body, Rgb stripe, bool twoStripes) {
    const Rgb glass{0.10f, 0.13f, 0.18f}, sill{0.08f, 0.08f, 0.09f};
    return paint(256, 256, [&](float u, float v, int x, int y, float* c) {
        Rgb k = body;
        // Gentle vertical shading, lighter towards the roof line.
        k = mixRgb(k, Rgb{k.r * 0.7f, k.g * 0.7f, k.b * 0.7f}, std::clamp((0.45f - v) * 2.0f, 0.0f, 1.0f));
        if (twoStripes ? (std::fabs(v - 0.50f) < 0.018f || std::fabs(v - 0.43f) < 0.018f)
                       : std::fabs(v - 0.47f) < 0.035f)
            k = stripe;
        if (v < 0.2f) k = sill;
        if (v > 0.615f && v < 0.94f) {
            k = mixRgb(glass, Rgb{0.35f, 0.45f, 0.55f}, std::clamp((v - 0.62f) * 2.5f, 0.0f, 0.6f));
            if (std::fabs(u - 0.5f) < 0.012f) k = body;  // the door pillar
        }
        if (v > 0.28f && v < 0.4f && (u > 0.985f)) k = {1.0f, 0.95f, 0.75f};   // headlamps
        if (v > 0.3f && v < 0.42f && (u < 0.015f)) k = {0.75f, 0.05f, 0.05f};  // tail lamps
        float grain = (noise01(x, y, 7) - 0.5f) * 0.03f;
        set(c, {k.r + grain, k.g + grain, k.b + grain});
    });
}

// Signed distance, in heights of the picture, outside a rounded rectangle that
// fills the picture but for a margin; negative inside. `aspect` is the width over
// the height of the picture as it will be shown, so the corners come out round.
float roundedRectDistance(float u, float v, float aspect, float radius, float margin) {
    float x = (u - 0.5f) * aspect, y = v - 0.5f;
    float hx = aspect * 0.5f - margin - radius, hy = 0.5f - margin - radius;
    float dx = std::fmax(std::fabs(x) - hx, 0.0f), dy = std::fmax(std::fabs(y) - hy, 0.0f);
    float outside = std::sqrt(dx * dx + dy * dy) - radius;
    float inside = std::fmin(std::fmax(std::fabs(x) - hx, std::fabs(y) - hy), 0.0f);
    return outside + inside;
}

// Inside a five-pointed star centred at (cx, cy) with outer radius r, point up.
bool inStar(float x, float y, float cx, float cy, float r) {
    const float inner = r * 0.42f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        float a = 1.5707963f + i * 0.62831853f;
        float rr = (i % 2) ? inner : r;
        px[i] = cx + rr * std::cos(a);
        py[i] = cy + rr * std::sin(a);
    }
    bool in = false;  // even-odd crossing test
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    return in;
}

// The result-screen banner of a selection: checkered bands top and bottom,
// the selection's paint in the middle with its stripe colour as speed lines,
// and a white star in the centre.
Pixels resultBanner(Rgb body, Rgb stripe) {
    return paint(256, 128, [&](float u, float v, int x, int y, float* c) {
        Rgb k = mixRgb(body, Rgb{body.r * 0.62f, body.g * 0.62f, body.b * 0.62f}, std::fabs(v - 0.5f) * 2.2f);
        float band = std::fabs(v - 0.5f);
        if (band > 0.34f) {
            bool odd = (static_cast<int>(u * 16) + static_cast<int>(v * 16)) % 2;
            k = odd ? Rgb{0.08f, 0.08f, 0.09f} : Rgb{0.96f, 0.96f, 0.96f};
        } else if (band > 0.31f) {
            k = stripe;
        } else {
            // Slanted speed lines on both sides of the star.
            float side = std::fabs(u - 0.5f);
            float slant = std::fmod(u * 14.0f + v * 2.0f, 1.0f);
            if (side > 0.17f && side < 0.44f && slant < 0.22f) k = mixRgb(k, stripe, 0.85f);
            if (inStar(u * 2.0f, v, 1.0f, 0.5f, 0.27f))
                k = {0.98f, 0.98f, 0.96f};
            else if (inStar(u * 2.0f, v, 1.0f, 0.5f, 0.31f))
                k = {0.1f, 0.1f, 0.12f};
        }
        float grain = (noise01(x, y, 41) - 0.5f) * 0.025f;
        set(c, {k.r + grain, k.g + grain, k.b + grain});
    });
}

}  // namespace

bool Pixels::hasAlpha() const {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return true;
    return false;
}

const std::vector<std::string>& generatedTextureNames() {
    static const std::vector<std::string> names = {"white", "black",    "checker", "grid",     "stripes",
                                                   "noise", "particle", "shadow",  "ui_panel", "ui_round"};
    return names;
}

void registerGeneratedTextures() {
    for (auto& n : generatedTextureNames()) ContentLibrary::builtinTextures().insert(n);
}

bool makeGeneratedTexture(std::string_view name, Pixels& out) {
    if (name == "ui_panel" || name == "ui_round") return makeShippedTexture(name, out);
    if (name == "white")
        out = paint(4, 4, [](float, float, int, int, float* c) { set(c, {1, 1, 1}); });
    else if (name == "black")
        out = paint(4, 4, [](float, float, int, int, float* c) { set(c, {0, 0, 0}); });
    else if (name == "checker")
        out = paint(64, 64, [](float u, float v, int, int, float* c) {
            bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2;
            set(c, odd ? Rgb{0.25f, 0.25f, 0.27f} : Rgb{0.9f, 0.9f, 0.9f});
        });
    else if (name == "grid")
        out = paint(64, 64, [](float u, float v, int, int, float* c) {
            float fu = std::fmod(u * 4, 1.0f), fv = std::fmod(v * 4, 1.0f);
            bool line = fu < 0.06f || fv < 0.06f;
            set(c, line ? Rgb{0.35f, 0.35f, 0.38f} : Rgb{0.85f, 0.86f, 0.88f});
        });
    else if (name == "stripes")
        out = paint(64, 64, [](float u, float, int, int, float* c) {
            set(c, static_cast<int>(u * 8) % 2 ? Rgb{0.95f, 0.95f, 0.95f} : Rgb{0.85f, 0.1f, 0.1f});
        });
    else if (name == "noise")
        out = paint(128, 128, [](float u, float v, int x, int y, float* c) {
            float n = 0.55f * valueNoise(u, v, 8, 1) + 0.3f * valueNoise(u, v, 32, 2) + 0.15f * noise01(x, y, 3);
            set(c, {n, n, n});
        });
    else if (name == "particle")
        out = paint(64, 64, [](float u, float v, int, int, float* c) {
            float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
            float a = std::clamp(1 - d, 0.0f, 1.0f);
            set(c, {1, 1, 1}, a * a);
        });
    else if (name == "shadow")
        out = paint(64, 64, [](float u, float v, int, int, float* c) {
            // A soft rounded rectangle, darker in the middle: a car's contact shadow.
            float dx = std::fmax(std::fabs(u - 0.5f) * 2 - 0.55f, 0.0f) / 0.45f;
            float dy = std::fmax(std::fabs(v - 0.5f) * 2 - 0.55f, 0.0f) / 0.45f;
            float d = std::clamp(std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            set(c, {0, 0, 0}, 0.8f * (1 - d * d * (3 - 2 * d)));
        });
    else
        return false;
    return true;
}

const std::vector<std::string>& shippedTextureNames() {
    static const std::vector<std::string> names = {
        "paint_0",  "paint_1",  "paint_2",  "paint_3",    "paint_4",   "paint_5",  "paint_6",  "paint_7",
        "tyre",     "asphalt",  "grass",    "road_lines", "banner_0",  "banner_1", "banner_2", "banner_3",
        "banner_4", "banner_5", "banner_6", "banner_7",   "ui_button", "ui_fade",  "turntable"};
    return names;
}

bool makeShippedTexture(std::string_view name, Pixels& out) {
    static const Rgb bodies[8] = {{0.80f, 0.08f, 0.07f}, {0.05f, 0.32f, 0.80f}, {0.98f, 0.72f, 0.05f},
                                  {0.06f, 0.55f, 0.25f}, {0.93f, 0.93f, 0.93f}, {0.12f, 0.12f, 0.14f},
                                  {0.95f, 0.40f, 0.05f}, {0.50f, 0.12f, 0.70f}};
    static const Rgb stripes[8] = {{0.97f, 0.97f, 0.97f}, {0.97f, 0.97f, 0.97f}, {0.10f, 0.10f, 0.10f},
                                   {0.95f, 0.85f, 0.15f}, {0.85f, 0.10f, 0.10f}, {0.95f, 0.55f, 0.05f},
                                   {0.10f, 0.10f, 0.10f}, {0.20f, 0.85f, 0.95f}};
    if (name.size() == 7 && name.substr(0, 6) == "paint_" && name[6] >= '0' && name[6] <= '7') {
        int k = name[6] - '0';
        out = carPaint(bodies[k], stripes[k], k % 2 == 1);
    } else if (name.size() == 8 && name.substr(0, 7) == "banner_" && name[7] >= '0' && name[7] <= '7') {
        int k = name[7] - '0';
        out = resultBanner(bodies[k], stripes[k]);
    } else if (name == "ui_button") {
        // A wide rounded button: lighter at the top, a bevel at the bottom edge,
        // white so that an image's colour tints it. Made for about 3:1 buttons.
        out = paint(192, 64, [](float u, float v, int, int, float* c) {
            const float aspect = 3.0f;
            float d = roundedRectDistance(u, v, aspect, 0.22f, 0.02f);
            float a = std::clamp(0.5f - d * 64.0f, 0.0f, 1.0f);
            float k = 0.80f + 0.20f * v;
            if (v > 0.56f && v < 0.9f) k += 0.08f * (1.0f - std::fabs(v - 0.73f) / 0.17f);  // gloss
            float bevel = roundedRectDistance(u, v - 0.09f, aspect, 0.22f, 0.02f);
            if (bevel > 0.0f && d <= 0.0f) k *= 0.66f;  // the darker lip along the bottom
            set(c, {k, k, k}, a);
        });
    } else if (name == "ui_fade") {
        // Clear at the top of the picture, dark at the bottom: shade behind UI
        // that sits over the 3D view. Not a power of two, so it is clamped at
        // its edges instead of repeating (which would draw a line along the top).
        out = paint(6, 120, [](float, float v, int, int, float* c) {
            float t = std::clamp(1.0f - v, 0.0f, 1.0f);
            set(c, {0, 0, 0}, t * t * (3 - 2 * t));
        });
    } else if (name == "turntable") {
        // The showroom's round platform seen from above: brushed rings, a lit rim.
        out = paint(256, 256, [](float u, float v, int x, int y, float* c) {
            float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
            float a = std::clamp((1.0f - r) * 128.0f, 0.0f, 1.0f);
            float ring = 0.5f + 0.5f * std::sin(r * 90.0f);
            float k = 0.16f + 0.05f * ring + 0.03f * (noise01(x, y, 51) - 0.5f);
            Rgb col{k, k, k * 1.08f};
            if (r > 0.9f)
                col = mixRgb(col, Rgb{0.35f, 0.75f, 1.0f},
                             std::clamp((r - 0.9f) * 25.0f, 0.0f, 1.0f) * std::clamp((1.0f - r) * 40.0f, 0.0f, 1.0f));
            if (std::fabs(r - 0.62f) < 0.012f) col = {0.45f, 0.47f, 0.52f};
            set(c, col, a);
        });
    } else if (name == "tyre") {
        // Upper half: the tread (wraps round the tyre); lower half: the rim seen side-on.
        out = paint(128, 128, [](float u, float v, int, int, float* c) {
            if (v >= 0.5f) {
                bool groove = std::fmod(u * 40, 1.0f) < 0.18f || std::fabs(v - 0.75f) < 0.02f;
                float k = groove ? 0.04f : 0.11f;
                set(c, {k, k, k});
                return;
            }
            float x = u - 0.5f, y = (v / 0.5f) - 0.5f, r = std::hypot(x, y) * 2;
            Rgb k{0.1f, 0.1f, 0.1f};
            if (r < 0.68f) {
                float ang = det::atan2(y, x);
                bool spoke = std::fmod(ang / 6.2831853f * 5 + 10, 1.0f) < 0.3f;
                k = (r < 0.18f || spoke || r > 0.6f) ? Rgb{0.78f, 0.79f, 0.82f} : Rgb{0.2f, 0.2f, 0.22f};
                if (r < 0.08f) k = {0.35f, 0.35f, 0.38f};
            }
            set(c, k);
        });
    } else if (name == "asphalt") {
        // A plain road across u: no centre line, but a white line along each edge,
        // so the road's edge reads at a glance however dark the race.
        out = paint(256, 256, [](float u, float v, int x, int y, float* c) {
            float n = 0.5f * valueNoise(u, v, 16, 11) + 0.3f * valueNoise(u, v, 64, 12) + 0.2f * noise01(x, y, 13);
            float k = 0.20f + 0.10f * n;
            Rgb col{k, k, k * 1.04f};
            if ((u > 0.025f && u < 0.065f) || (u > 0.935f && u < 0.975f)) col = {0.92f, 0.92f, 0.92f};
            set(c, col);
        });
    } else if (name == "grass") {
        out = paint(256, 256, [](float u, float v, int x, int y, float* c) {
            float n = 0.5f * valueNoise(u, v, 8, 21) + 0.3f * valueNoise(u, v, 32, 22) + 0.2f * noise01(x, y, 23);
            set(c, {0.20f + 0.12f * n, 0.42f + 0.18f * n, 0.14f + 0.06f * n});
        });
    } else if (name == "road_lines") {
        // A road across u: kerbs at both edges with a broad white line inside
        // them (the edge a driver steers by), dashed centre line along v.
        out = paint(256, 256, [](float u, float v, int x, int y, float* c) {
            float n = 0.6f * valueNoise(u, v, 16, 31) + 0.4f * noise01(x, y, 32);
            Rgb k{0.21f + 0.08f * n, 0.21f + 0.08f * n, 0.23f + 0.08f * n};
            if (u < 0.06f || u > 0.94f)
                k = static_cast<int>(v * 8) % 2 ? Rgb{0.85f, 0.1f, 0.1f} : Rgb{0.95f, 0.95f, 0.95f};
            else if (u < 0.095f || u > 0.905f)
                k = {0.92f, 0.92f, 0.92f};
            else if (std::fabs(u - 0.5f) < 0.012f && std::fmod(v * 4, 1.0f) < 0.5f)
                k = {0.95f, 0.85f, 0.2f};
            set(c, k);
        });
    } else if (name == "ui_panel") {
        // A rounded panel with a light rim, tinted by an image's colour.
        out = paint(128, 128, [](float u, float v, int, int, float* c) {
            float dx = std::fmax(std::fabs(u - 0.5f) - 0.38f, 0.0f), dy = std::fmax(std::fabs(v - 0.5f) - 0.38f, 0.0f);
            float d = std::sqrt(dx * dx + dy * dy) / 0.12f;
            float a = std::clamp((1.0f - d) * 12.0f, 0.0f, 1.0f);
            float rim = std::clamp((d - 0.7f) * 6.0f, 0.0f, 1.0f);
            float shade = 0.86f + 0.14f * v;
            float k = shade + rim * 0.14f;
            set(c, {k, k, k}, a);
        });
    } else if (name == "ui_round") {
        out = paint(128, 128, [](float u, float v, int, int, float* c) {
            float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
            set(c, {1, 1, 1}, std::clamp((1.0f - d) * 40.0f, 0.0f, 1.0f));
        });
    } else {
        return false;
    }
    return true;
}

}  // namespace lap
