// The content tool: writes the textures and sounds the game ships, made in
// code (so they can be rebuilt exactly): build/lapline-make-content content/
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundPatterns.h"
#include "platform/render/StbImage.h"
#include "platform/render/TexturePatterns.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lapline-make-content CONTENT_FOLDER\n");
        return 2;
    }
    std::filesystem::path root(argv[1]);
    std::error_code ec;
    // The error_code overloads do not throw, and a folder that already exists is no error, so the
    // tool can run again over the same content folder.
    std::filesystem::create_directories(root / "textures", ec);
    std::filesystem::create_directories(root / "sounds", ec);
    // A file that cannot be written is counted and reported while the loops go on, so one run
    // names every failed texture and sound. The exit code is then 1; wrong usage gives 2.
    int failures = 0;
    for (const std::string& name : lap::shippedTextureNames()) {
        lap::Pixels px;
        lap::makeShippedTexture(name, px);
        // Patterns are bottom-up; PNG rows go top-down.
        std::vector<uint8_t> rows(px.rgba.size());
        // Bytes in one row, at four per pixel. With a height of 4, y = 0 copies source row 3 and y
        // = 3 copies source row 0, which turns the picture over.
        size_t row = static_cast<size_t>(px.width) * 4;
        for (int y = 0; y < px.height; ++y)
            std::copy_n(&px.rgba[static_cast<size_t>(px.height - 1 - y) * row], row,
                        &rows[static_cast<size_t>(y) * row]);
        std::string error;
        if (!lap::savePng(root / "textures" / (name + ".png"), px.width, px.height, rows.data(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
        }
    }
    for (const std::string& name : lap::shippedSoundNames()) {
        lap::SoundPattern s;
        lap::makeShippedSound(name, s);
        std::string error;
        if (!lap::writeWav(root / "sounds" / (name + ".wav"), s.samples, 1, s.rate, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
