// The one include for OpenGL ES 3.0 entry points (through libepoxy). Never
// include <epoxy/glx.h>: Xlib's macros break other headers.
#pragma once

#include <epoxy/gl.h>
