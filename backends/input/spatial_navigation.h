// Moving a keyboard's or pad's focus between laid-out controls: the control nearest in a
// direction, worked out on the rectangles as they stand on the screen, so it follows the layout at
// every screen shape; and the reading order that Tab walks.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/ui.h"

namespace gw::nav {

// Up is towards the top of the screen (screen pixels count from the bottom).
enum class Direction { Up, Down, Left, Right };

// The rectangle focus moves to from `from` going `d`, or none when nothing lies that way (or
// `from` is out of range). A candidate must lie beyond the current control's middle in that
// direction; those sharing a row or column with it (overlapping across the direction) come
// before those off to a side, which must lie wholly beyond it, and the nearest wins.
std::optional<std::size_t> nearest(const std::vector<Rect>& rects, std::size_t from, Direction d);

// Every rectangle's index in reading order: rows from the top of the screen down, left to right
// within a row. Rectangles whose middles are within half a height of each other share a row.
std::vector<std::size_t> readingOrder(const std::vector<Rect>& rects);

}  // namespace gw::nav
