// The title (scene 0) is never a run, so a mark of 0 or less marks nothing:
// the result screens' own RunAgain leaves the mark of the run before them.
#include "menus/RunAgain.h"

#include "platform/core/Engine.h"

namespace lap {

int RunAgain::againScene = scenes::Loading;

void RunAgain::start() {
    if (sceneNum > 0) againScene = sceneNum;
}

void RunAgain::Again() { engine().loadScene(againScene > 0 ? againScene : scenes::Loading); }

}  // namespace lap
