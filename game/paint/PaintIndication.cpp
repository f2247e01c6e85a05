#include "game/paint/PaintIndication.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "content/format/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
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
}  // namespace

void PaintIndication::OnEnable() {
    // The hint takes the area's own mesh, so it covers exactly what is to be painted.
    _meshFilter = gameObject()->GetComponent<MeshRenderer>();
    GameObject* parent = gameObject()->parent();
    MeshRenderer* areaRenderer = parent ? parent->GetComponent<MeshRenderer>() : nullptr;
    if (_meshFilter && areaRenderer) _meshFilter->mesh = areaRenderer->mesh;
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
    if (meshRenderer) meshRenderer->color = *material;
    FadingIndication();
}

void PaintIndication::FadingIndication() {
    pulse_.Kill();
    Ref<MeshRenderer> r = meshRenderer;
    if (!r) return;
    pulse_ = Tweens()
                 .FromTo<Color>(
                     [r](Color c) {
                         if (r) r->color = c;
                     },
                     minColor, maxColor, animationDuration, this)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Yoyo);
}

void PaintIndication::OnDisable() { pulse_.Kill(); }

void PaintIndication::OnDestroy() { Tweens().Kill(this); }

}  // namespace cb
