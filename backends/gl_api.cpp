// Which shading-language dialect the running context speaks.
#include "backends/gl_api.h"

#include <cstring>

namespace gw::gl {

const char* shaderVersionLine() {
#if defined(__EMSCRIPTEN__)
    return "#version 300 es\n";
#else
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::strstr(version, "OpenGL ES")) return "#version 300 es\n";
    return "#version 330 core\n";
#endif
}

}  // namespace gw::gl
