#pragma once
// PNG reading and writing (libpng) and text rasterising (FreeType and HarfBuzz) for the renderer,
// and the asset loaders. Needs no display and no SDL. Both platforms call it on Open; tests that
// load sprites or draw text without a platform call it first. Safe to call more than once.
namespace cb {
void InstallAssetBackends();
}
