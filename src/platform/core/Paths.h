// The one place that says where content is read from and progress is saved.
#pragma once

#include <filesystem>

namespace lap {

struct Paths {
    // The content folder (scenes, templates, textures, sounds).
    static std::filesystem::path content;
    // Where progress.db and screenshots go: --data-dir, else $XDG_DATA_HOME/lapline,
    // else ~/.local/share/lapline (on Android the app's files folder).
    static std::filesystem::path data;
    // A replay reads the data folder and saves no progress and no ghost there:
    // it plays on a copy of the progress it recorded (an F12 screenshot still goes there).
    static bool dataReadOnly;
    static std::filesystem::path defaultDataDir();
};

}  // namespace lap
