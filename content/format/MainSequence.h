#pragma once
// How many pictures the main sequence ships: picture ids 0 to kMainPictures - 1, each with its
// template under "Categories/0/", its preview and its caption word. The game and the content
// check both count on it.
namespace cb {

inline constexpr int kMainPictures = 75;

}  // namespace cb
