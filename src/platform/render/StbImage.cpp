// The one translation unit that compiles stb_image and stb_image_write.
#include "platform/core/Files.h"
#include "platform/render/StbImage.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace lap {

namespace {
// The picture's size from its header, before a byte of pixels is allocated: a
// small file can claim 16000 x 16000 pixels, a gigabyte once decoded.
bool pngSizeOk(const std::string& bytes, const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    // stb parses only the header here, so the sides are known without decoding; n receives the
    // channel count, which nothing uses.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                               &n)) {
        error = file.string() + " is not a readable PNG (" + stbi_failure_reason() + ")";
        return false;
    }
    // A side of exactly 2048 passes, 2049 is refused.
    if (w > kMaxPngSide || h > kMaxPngSide) {
        error = file.string() + " is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                std::to_string(kMaxPngSide) + " a side a texture may have";
        return false;
    }
    return true;
}
}  // namespace

// Reads just the first 24 bytes: 8 of signature, 4 of chunk length, 4 of chunk name at offset 12,
// then width at 16 and height at 20. A shorter file fails the read and counts as 0.
std::size_t pngTextureBytes(const std::filesystem::path& file) {
    // The signature, then the IHDR chunk: its length, its name, width and height.
    char head[24] = {};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return 0;  // a FIFO would keep us waiting
    std::ifstream in(file, std::ios::binary);
    if (!in.read(head, sizeof head) || std::memcmp(head + 12, "IHDR", 4) != 0) return 0;
    // PNG stores numbers high byte first: 00 00 08 00 gives 8 << 8 = 2048. The cast to unsigned
    // char matters where char is signed, since a byte from 0x80 up would otherwise sign-extend
    // over the higher bytes.
    const auto be32 = [&](int at) {
        std::size_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(head[at + k]);
        return v;
    };
    // Huge sides may wrap the product, but unsigned wrapping is defined and the next test discards
    // such a result.
    const std::size_t w = be32(16), h = be32(20), bytes = w * h * 4;
    if (w > kMaxPngSide || h > kMaxPngSide) return 0;  // refused on its own
    // A power of two shares no bit with the number below it. Each mipmap level has a quarter of
    // the pixels of the one before, so the chain adds about a third: 256 x 256 takes 262144 +
    // 87381 = 349525 bytes, while 6 x 120 takes a plain 2880.
    const bool mipmapped = (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    return mipmapped ? bytes + bytes / 3 : bytes;
}

bool checkPng(const std::filesystem::path& file, bool decode, std::string& error) {
    std::string bytes;
    if (!readWholeFile(file, 64u << 20, bytes, error)) return false;
    if (!pngSizeOk(bytes, file, error)) return false;
    if (!decode) return true;
    // The decoded pixels are thrown away; only success or the reason for failure counts. loadPng
    // reads the file again by itself.
    Pixels px;
    return loadPng(file, px, error);
}

bool loadPng(const std::filesystem::path& file, Pixels& out, std::string& error) {
    std::string bytes;
    if (!readWholeFile(file, 64u << 20, bytes, error)) return false;
    if (!pngSizeOk(bytes, file, error)) return false;
    int w = 0, h = 0, n = 0;
    // PNG rows run top to bottom, so stb must flip them to put the picture's bottom in row 0, as
    // Pixels expects.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 makes stb expand any PNG to RGBA, which the copy below relies on for its size.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        error = file.string() + " is not a readable PNG (" + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    // The pixels are copied so that stb's own buffer can be freed; out stays untouched on every
    // failure above.
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

namespace {
// stb's write callback: context is the vector savePng passes in, and appending keeps the bytes in
// order however many calls deliver them.
void appendBytes(void* context, void* data, int size) {
    auto* v = static_cast<std::vector<unsigned char>*>(context);
    auto* p = static_cast<unsigned char*>(data);
    v->insert(v->end(), p, p + size);
}
}  // namespace

// Encodes in memory first, so a failed encoding leaves an existing file alone. Rows must be
// tightly packed, width * 4 bytes each, and top-down: pixels from loadPng need their rows reversed
// first.
bool savePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error) {
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, 4, rgba, width * 4)) {
        error = "the picture cannot be encoded as PNG";
        return false;
    }
    std::error_code ec;
    // An error here is not checked, because a missing folder makes the open below fail and be
    // reported there.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    if (!o || !o.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace lap
