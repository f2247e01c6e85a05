#pragma once
// PNG reading and writing (libpng) and text rasterising (SDL2_ttf) for the renderer, and the
// asset loaders. Needs no display. Both backends call it on Open; tests that load sprites or draw
// text without a platform call it first. Safe to call more than once.
namespace cb {
void InstallSdlAssetBackends();
}
