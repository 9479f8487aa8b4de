// The one door to OpenGL for the renderer: OpenGL 3.3 core on the desktop (Mesa's libGL exports
// every entry point, so the prototypes are used directly) and OpenGL ES 3.0 in the browser.
// The renderer calls only what both have.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace gw::gl {

// The version line the shaders start with: "#version 330 core" on the desktop,
// "#version 300 es" in the browser (and for GL ES contexts).
const char* shaderVersionLine();

}  // namespace gw::gl
