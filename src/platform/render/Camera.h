// A camera on a scene object: looks along the object's forward (+Z). The one
// drawn is the enabled camera on an active object, one tagged "MainCamera" first.
// It also carries the look of the world around it: sky, fog and clear colour.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lap {

class Camera : public Component {
public:
    float fieldOfView = 60;                  // vertical, degrees
    float nearClip = 0.1f;                   // metres
    float farClip = 600;                     // metres
    Color skyColor{0.33f, 0.56f, 0.88f, 1};  // straight up
    Color fogColor{0.78f, 0.85f, 0.92f, 1};  // the horizon and far away
    float fogStart = 60;                     // metres from the camera where fog begins
    float fogEnd = 450;                      // metres where everything is fog colour

protected:
    void onAttach() override;
    void onDetach() override;
};

// The scene's sun: light travels along the object's forward. Without one a
// default afternoon sun is used.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f;
    Color ambient{0.42f, 0.46f, 0.55f, 1};  // added everywhere, the sky's share

protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace lap
