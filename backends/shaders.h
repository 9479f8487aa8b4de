// The renderer's shader sources, written in the part of GLSL that compiles both as GLSL 3.30
// core and as GLSL ES 3.00; the version line is put in front at load time.
#pragma once

namespace gw::shaders {

extern const char* const kPrelude;  // precision lines, then shared lighting and fog
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The full shading of a faceted mesh: lit at its vertices, shadow and fog per pixel.
extern const char* const kFacetedMeshVertex;
extern const char* const kFacetedMeshFragment;
extern const char* const kTerrainVertex;
extern const char* const kTerrainFragment;
extern const char* const kTerrainFarFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSunVertex;
extern const char* const kSunFragment;
extern const char* const kSkyFlatVertex;
extern const char* const kSkyFlatFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kPictureFragment;  // the widgets' pictures alone
// The simple shading of a lower quality tier (lit at the vertices; meshes drawn as instances).
extern const char* const kSimpleMeshVertex;
extern const char* const kSimpleMeshFragment;
extern const char* const kSimpleTerrainVertex;
extern const char* const kSimpleTerrainFragment;
extern const char* const kSimpleShadowVertex;
extern const char* const kUiBatchVertex;  // the widget pass in few draws
extern const char* const kUiBatchFragment;

}  // namespace gw::shaders
