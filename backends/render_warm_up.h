// A small world holding one of everything the renderer draws: each shape with each surface
// pattern, a merged mesh, a see-through surface, a lamp, dust and rain, near and far ground, a
// camera drawing into a texture. Drawn once out of sight, it makes the driver compile each
// program for the drawing state it is used in before a level's first frame needs it (a
// software rasteriser compiles at the first draw, not when the program is linked).
#pragma once

namespace gw {

class Engine;

// The texture name of the world's camera that draws into a texture.
inline constexpr const char* kWarmUpTexture = "warm-up";

// Builds the world into `engine` as its only scene.
void buildWarmUpWorld(Engine& engine);

}  // namespace gw
