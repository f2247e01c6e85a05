#include "game/paint/PaintIndication.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "content/format/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "game/vocab/Names.h"

namespace cb {

namespace {
// The hint's material: a transparent flat colour whose "_Color" the pulse drives. Read at each
// enable (once per area shown), so a changed content folder is seen.
std::optional<Color> HintMaterialColor() {
    std::string file = Resources::FindFile(names::kPaintHintMaterial, {".mat"});
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    MaterialSettings m;
    ContentErrors errors;
    bool ok = ReadMaterial(text, file, m, errors);
    for (const std::string& e : errors) Log::Error("Material: " + e);
    if (!ok || !m.hasColor) return std::nullopt;
    return Color{m.color.r, m.color.g, m.color.b, m.color.a};
}
// The area's look where the hint lies over it: its tint times its paint, sampled on a sparse grid
// of the texels its triangles cover (its flat tint while it has no paint texture yet).
Color AreaLook(GameObject& area) {
    auto* renderer = area.GetComponent<MeshRenderer>();
    if (!renderer) return Color::White();
    auto* paint = area.GetComponent<PaintableTexture>();
    const Texture2D* tex = renderer->texture.get();
    if (!paint || !tex || tex->pixels.empty()) return renderer->color;
    const std::vector<uint8_t>& covered = paint->coverage();
    const int step = std::max(1, std::min(tex->width, tex->height) / 24);
    float r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = step / 2; y < tex->height; y += step)
        for (int x = step / 2; x < tex->width; x += step) {
            size_t i = size_t(y) * size_t(tex->width) + size_t(x);
            if (i >= covered.size() || !covered[i]) continue;
            Color c = UnpackColor(tex->pixels[i]);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    if (n == 0) return renderer->color;
    const Color& t = renderer->color;
    return {t.r * r / float(n), t.g * g / float(n), t.b * b / float(n), 1};
}
}  // namespace

Color PaintIndication::InkOver(Color look) {
    // Perceived lightness: white breathing over a light area would not show, so light areas get
    // a dark ink and dark ones the white.
    float luma = 0.299f * look.r + 0.587f * look.g + 0.114f * look.b;
    return luma > 0.55f ? kInkOnLight : Color::White();
}

void PaintIndication::OnEnable() {
    // The hint takes the area's own mesh, so it covers exactly what is to be painted.
    _meshFilter = gameObject()->GetComponent<MeshRenderer>();
    GameObject* parent = gameObject()->parent();
    MeshRenderer* areaRenderer = parent ? parent->GetComponent<MeshRenderer>() : nullptr;
    if (_meshFilter && areaRenderer) _meshFilter->mesh = areaRenderer->mesh;
    ink_ = InkOver(parent ? AreaLook(*parent) : Color::White());
    // The renderer's colour is the hint's material colour: a flat, transparent white. Without
    // the material the hint draws nothing.
    meshRenderer = _meshFilter;
    std::optional<Color> material = HintMaterialColor();
    if (!material) {
        Log::Warning("Paint hint: \"Materials/Mat 7\" is not a material; the hint stays hidden");
        if (meshRenderer) meshRenderer->SetEnabled(false);
        meshRenderer = nullptr;
        return;
    }
    if (meshRenderer) meshRenderer->color = Inked(*material);
    FadingIndication();
}

void PaintIndication::FadingIndication() {
    pulse_.Kill();
    Ref<MeshRenderer> r = meshRenderer;
    if (!r) return;
    const Color ink = ink_;
    pulse_ = Tweens()
                 .FromTo<Color>(
                     [r, ink](Color c) {
                         if (r) r->color = {c.r * ink.r, c.g * ink.g, c.b * ink.b, c.a};
                     },
                     minColor, maxColor, animationDuration, this)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Yoyo);
}

void PaintIndication::OnDisable() { pulse_.Kill(); }

void PaintIndication::OnDestroy() { Tweens().Kill(this); }

}  // namespace cb
