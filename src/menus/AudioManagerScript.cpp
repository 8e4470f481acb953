// The sound switch applied to the scene's audio source. The object is looked
// up every frame, so an audio manager activated or replaced later is followed.
#include "menus/AudioManagerScript.h"

#include "menus/VolumeScripts.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "state/Tags.h"

namespace lap {

void AudioManagerScript::update() {
    const bool off = VolumeScripts::volumePoint == 1;
    // Every other sound (the engine, effects) obeys the switch through the mixer's master volume.
    if (auto* audio = engine().system<AudioSystem>()) audio->setMasterVolume(off ? 0.0f : 1.0f);
    GameObject* manager = engine().findWithTag(tags::AudioManager);
    AudioSource* source = manager ? manager->getComponent<AudioSource>() : nullptr;
    if (!source) return;  // no audio manager in this scene: nothing to switch
    source->volume = off ? 0.0f : 1.0f;
}

}  // namespace lap
