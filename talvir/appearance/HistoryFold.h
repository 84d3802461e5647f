#pragma once

namespace talvir {

// The about window "О программе" folds out downwards to show the program's history and
// folds back on the next press of "История". Heights are the window's outer heights.
namespace historyFold {

inline constexpr int kFolded = 187;
inline constexpr int kUnfolded = 335;
// The outer height less the client height: the caption and borders the heights include.
inline constexpr int kFrameHeight = 34;
inline constexpr int kClientWidth = 377;

// A press adds one pixel; 188 becomes the unfolded height and 336 the folded one, so
// presses alternate between the two. Any other height only grows by one.
int afterPress(int height);

} // namespace historyFold

} // namespace talvir
