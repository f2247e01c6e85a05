#include "game/paint/PaintIndication.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"

namespace cb {

namespace {
// The hint's material: a transparent flat colour whose "_Color" the pulse drives. Read at each
// enable (once per area shown), so a changed content folder is seen.
std::optional<Color> HintMaterialColor() {
    {
        std::string file = Resources::FindFile("Materials/Mat 7", {".mat"});
        if (file.empty()) return std::nullopt;
        std::ifstream in(file);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.contains("properties") || !j["properties"].contains("_Color")) return std::nullopt;
        const auto& c = j["properties"]["_Color"];
        if (!c.is_array() || c.size() != 4) return std::nullopt;
        for (const auto& v : c)
            if (!v.is_number()) return std::nullopt;
        return Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
    }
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
