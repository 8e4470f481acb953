// The app: reads the command line, loads the content, opens the store and
// runs the frame loop, headless or (once a window layer is linked) in a window.
#pragma once

#include "app/Options.h"

namespace lap {

class TypeRegistry;

// Every component type a scene file may name: engine components and behaviours.
void registerAllTypes(TypeRegistry& registry);

int runApp(int argc, const char* const* argv);

}  // namespace lap
