// The part of the screen an object's drawn meshes cover, seen through a camera: what a widget
// laid over the world must leave clear.
#pragma once

#include <optional>

#include "platform/objects.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace gw {

// The screen rectangle (pixels from the bottom left, as RectTransform::screenRect) round the
// corners of every drawn mesh of the object and the active objects below it, in a picture of
// width x height pixels; nullopt when nothing of it is drawn or all of it lies behind the eye.
// A mesh partly behind the eye counts with its corners in front.
std::optional<Rect> screenBoxOf(const GameObject& object, const Camera& camera, int width,
                                int height);

// Whether two rectangles share more than an edge.
bool overlaps(const Rect& a, const Rect& b);

}  // namespace gw
