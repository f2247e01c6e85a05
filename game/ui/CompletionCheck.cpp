/*
 * Compares what the renderer would show of a finished picture with the colours it should have, and
 * writes a line of text for each fault. For each area AreaFaults first makes sure it is drawn,
 * then takes the expected colour from the painter and has PaintFaults judge the covered texels,
 * and last looks for a leftover hint. SpotFaults goes over the colour spots separately. All of
 * them append to the caller's list and leave the picture unchanged, so the parts can run in
 * different frames.
 */
#include "game/ui/CompletionCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/paint/ColourSpot.h"
#include "game/paint/PaintArea.h"
#include "game/paint/PaintColors.h"

namespace cb {
namespace {

// Within one step of an 8-bit channel: what packing a colour into a texel may round away.
constexpr float kTolerance = 1.5f / 255.0f;

bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance &&
           std::fabs(a.b - b.b) <= kTolerance;
}

std::string Hex(Color c) {
    // Clamping keeps each channel to two hex digits, so the text with its end mark fits the 8
    // bytes exactly. A channel of 0.5 gives 127.5, rounds to 128 and prints as 80.
    auto byte = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

std::string Named(const GameObject& g) { return "'" + g.name + "'"; }

// The colour the player chose for the area; the correct one where no pick was made (a resumed
// gallery area is filled in its correct colour).
Color ExpectedColour(PaintColors& painter, size_t i) {
    const auto& picks = painter.lastPickPerArea();
    if (i < picks.size() && picks[i]) return *picks[i];
    // White stands in when neither list reaches this index.
    return i < painter.correctColors.size() ? painter.correctColors[i] : Color::White();
}

// Every texel the area's triangles cover, as the renderer shows it (tint times paint), against
// the expected colour.
void PaintFaults(PaintArea& area, MeshRenderer& r, Color want, std::vector<std::string>& out) {
    GameObject& g = *area.gameObject();
    auto* paint = g.GetComponent<PaintableTexture>();
    // An area without a paint texture is coloured by its tint alone, so that is all there is to
    // judge.
    if (!paint) {
        if (!Near(r.color, want)) out.push_back("area " + Named(g) + " is " + Hex(r.color) + ", not " + Hex(want));
        return;
    }
    const std::shared_ptr<Texture2D>& tex = paint->texture();
    // The renderer must show this very texture; otherwise the texels below say nothing about what
    // is on screen.
    if (!tex || r.texture != tex) {
        out.push_back("area " + Named(g) + " does not show its paint");
        return;
    }
    const std::vector<uint8_t>& covered = paint->coverage();
    size_t total = 0, wrong = 0, paper = 0;
    std::optional<size_t> first;
    // A finished area is mostly one texel value over and over: judge each value once in a row.
    uint32_t judged = 0;
    // The flag anyJudged is needed because judged starts at 0, which may also be the value of the
    // first covered texel.
    bool judgedNear = false, anyJudged = false;
    // The shorter length bounds the loop, so a mask and a texture of different sizes are not read
    // past their ends.
    const size_t n = std::min(covered.size(), tex->pixels.size());
    for (size_t k = 0; k < n; ++k) {
        if (!covered[k]) continue;
        ++total;
        const uint32_t px = tex->pixels[k];
        if (!anyJudged || px != judged) {
            const Color t = UnpackColor(px);
            judgedNear = Near({r.color.r * t.r, r.color.g * t.g, r.color.b * t.b, 1}, want);
            judged = px;
            anyJudged = true;
        }
        if (judgedNear) continue;
        ++wrong;
        // Counts the wrong texels that were never painted, and only under a white tint, where the
        // texture's own colour shows through unchanged.
        if (!paint->painted(k) && r.color == Color::White()) ++paper;
        if (!first) first = k;
    }
    // Without this an area with an empty mask would pass, since no texel could be wrong.
    if (total == 0) out.push_back("area " + Named(g) + " covers no texel of its paint");
    if (!wrong) return;
    // The index runs row by row: with a width of 512, index 1030 is reported as texel 6,2.
    const size_t w = size_t(tex->width);
    const Color t = UnpackColor(tex->pixels[*first]);
    out.push_back("area " + Named(g) + ": " + std::to_string(wrong) + " of " + std::to_string(total) +
                  " texels are not " + Hex(want) + " (" + std::to_string(paper) + " unpainted; texel " +
                  std::to_string(*first % w) + "," + std::to_string(*first / w) + " shows " +
                  Hex({r.color.r * t.r, r.color.g * t.g, r.color.b * t.b, 1}) + ")");
}

}  // namespace

void CompletionCheck::AreaFaults(PaintColors& painter, size_t i, std::vector<std::string>& out) {
    // An index past the end adds nothing, so a caller stepping through frames may overrun.
    if (i >= painter.PaintAreas.size()) return;
    PaintArea* area = painter.PaintAreas[i].get();
    if (!area) {
        out.push_back("area " + std::to_string(i) + " is gone");
        return;
    }
    GameObject& g = *area->gameObject();
    auto* r = g.GetComponent<MeshRenderer>();
    if (!g.activeInHierarchy() || !r || !r->enabled()) {
        // Nothing more is judged for an area that is not drawn, whereas a see-through one below
        // still gets its paint checked and can give several lines.
        out.push_back("area " + Named(g) + " is not drawn");
        return;
    }
    if (r->color.a < 0.999f)
        out.push_back("area " + Named(g) + " is see-through (alpha " + std::to_string(r->color.a) + ")");
    PaintFaults(*area, *r, ExpectedColour(painter, i), out);
    if (GameObject* hint = area->Indication.get(); hint && hint->activeInHierarchy()) {
        auto* h = hint->GetComponent<MeshRenderer>();
        // A hint at or below 0.02 alpha counts as gone, so the tail of a fade is no fault.
        if (h && h->color.a > 0.02f) out.push_back("the paint hint still lies over area " + Named(g));
    }
}

void CompletionCheck::SpotFaults(PaintColors& painter, std::vector<std::string>& out) {
    // The search starts at the painter's parent, so it also finds spots beside the painter.
    // Inactive objects are included, or a hidden spot could not be reported.
    GameObject* root = painter.gameObject()->parent();
    if (!root) return;
    std::vector<ColourSpot*> spots;
    root->GetComponentsInChildren<ColourSpot>(spots, true);
    for (ColourSpot* spot : spots) {
        GameObject& g = *spot->gameObject();
        const std::string of = spot->area ? " of area " + Named(*spot->area->gameObject()) : "";
        auto* r = g.GetComponent<MeshRenderer>();
        if (!g.activeInHierarchy() || !r || !r->enabled()) out.push_back("colour spot " + Named(g) + of + " is hidden");
        else if (r->color.a < 0.99f)
            out.push_back("colour spot " + Named(g) + of + " is faint (alpha " + std::to_string(r->color.a) + ")");
    }
}

std::vector<std::string> CompletionCheck::Faults(PaintColors& painter) {
    std::vector<std::string> out;
    for (size_t i = 0; i < painter.PaintAreas.size(); ++i) AreaFaults(painter, i, out);
    SpotFaults(painter, out);
    return out;
}

}  // namespace cb
