/*
 * Builds the gallery in two passes. BuildGalleryPanel makes the scrolling screen and leaves its
 * panel and content in the LevelManager; BuildGalleryTiles later picks them up, reads the tile
 * list, lays the tiles out in a grid and sizes the content to fit. A tile's GalleryHelper is given
 * its progress widgets, its values from the list and a touch cover shared by all tiles. The dialog
 * for colouring a finished picture again goes to the UIManager.
 */
#include "scenes/GalleryPanel.h"

#include <memory>
#include <string>
#include <vector>

#include "content/format/ContentJson.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/flow/LevelManager.h"
#include "game/gallery/GalleryHelper.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "scenes/ContentFiles.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

constexpr int kGalleryColumns = 3;
constexpr float kTileSize = 150, kTileGap = 20;
// The band under each tile for its progress bar and percentage, which stay off the tile's art.
constexpr float kProgressBand = 24, kProgressBarHeight = 12;
// Distances between tile centres: 150 + 20 = 170 across, and 150 + 24 + 20 = 194 down, the extra
// 24 being the progress band.
constexpr float kColumnStep = kTileSize + kTileGap, kRowStep = kTileSize + kProgressBand + kTileGap;

// The finished gallery pictures, entry n - 1 for picture number n, as far as they go.
std::vector<std::shared_ptr<Sprite>> LoadFinishedGalleryImages() {
    std::vector<std::shared_ptr<Sprite>> out;
    for (int n = 1;; ++n) {
        const std::string path = names::GalleryFinished(n);
        auto loaded = Resources::Loaded<Sprite>(path);
        // The first number with neither a loaded sprite nor a file ends the list, so the pictures
        // must be numbered without gaps: if 3 is missing, 4 and later are not found. Checking for
        // a loaded sprite first spares the file search.
        if (!loaded && Resources::FindFile(path, {".png"}).empty()) break;
        out.push_back(loaded ? std::move(loaded) : LoadUiSprite(path));
    }
    return out;
}

// A picture-less part of a tile that lets presses through to the tile.
GameObject* TilePart(World& w, GameObject* tile, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                     const std::string& sprite = "") {
    GameObject* g = UiRect(w, tile, name, anchor, pos, size);
    UiImage(g, c, sprite)->raycastTarget = false;
    return g;
}

void BuildTile(World& w, GameObject* content, GameObject* block, int count, const GalleryTile& entry) {
    // The place follows the order in the list, not the picture number. For count 4, column 1 and
    // row 1 give x = (1 - 1) * 170 = 0 and y = -20 - 75 - 194 = -289, measured from the content's
    // top centre.
    const int col = count % kGalleryColumns, row = count / kGalleryColumns;
    GameObject* tile = w.CreateObject(std::to_string(entry.n), content);
    auto* rt = tile->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->anchoredPosition = {(float(col) - float(kGalleryColumns - 1) * 0.5f) * kColumnStep,
                            -kTileGap - kTileSize * 0.5f - float(row) * kRowStep};
    rt->sizeDelta = {kTileSize, kTileSize};
    UiImage(tile, Color::White(), names::GalleryUncolored(entry.n));
    auto* helper = tile->AddComponent<GalleryHelper>();
    tile->AddComponent<Button>()->AddListener(UiCall(helper, &GalleryHelper::LoadGalleryCharacter));
    TilePart(w, tile, "Border", {0.5f, 0.5f}, {0, 0}, {kTileSize, kTileSize}, UiFaded(kUiGood, 0.5f));
    // This part, the get button and the lock start hidden; only the border and the progress group
    // show on a freshly built tile.
    TilePart(w, tile, "Tick", {1, 1}, {-22, -22}, {36, 36}, kUiGood, names::Icon("tick"))->SetActive(false);
    TilePart(w, tile, "GetButton", {0.5f, 0}, {0, 20}, {100, 36}, kUiButton)->SetActive(false);
    TilePart(w, tile, "Lock", {0.5f, 0.5f}, {0, 0}, {48, 48}, Color::White(), names::Icon("lock"))->SetActive(false);
    // The progress group is the bar's track: the fill and the percentage go with it. It hangs
    // under the tile, in the band the rows leave for it.
    const Vec2 barSize{kTileSize - 60, kProgressBarHeight};
    // The bar is 150 - 60 = 90 wide and moved 22 left to make room for the percentage at its right
    // end. Its centre is 14 below the tile's bottom edge, so it covers 8 to 20 of the 24 high
    // band.
    GameObject* progress =
        TilePart(w, tile, "Progress", {0.5f, 0}, {-22, -kProgressBand * 0.5f - 2}, barSize, kUiTrack);
    GameObject* fill = UiRect(w, progress, "Bar", {0.5f, 0.5f}, {0, 0}, barSize);
    Image* bar = UiImage(fill, kUiGood);
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    // Presses on the bar must not be caught here, as for the parts made by TilePart.
    bar->raycastTarget = false;
    helper->FilledImage = bar;
    helper->percentage = UiText(w, progress, "Percentage", {1, 0.5f}, {30, 0}, {56, 22}, "0%", 18, Color::White());
    helper->x = entry.x;
    helper->FireBaseValue = entry.FireBaseValue;
    helper->ClickBlock = block;
}

// The retry dialog of a finished gallery picture.
void BuildRetryDialog(World& w, GameObject* canvas, UIManager* ui) {
    GameObject* dialog = UiStretched(w, canvas, "GalleryRetryPanel");
    UiImage(dialog, kUiDim);
    GameObject* card = UiRect(w, dialog, "Card", {0.5f, 0.5f}, {0, 40}, {440, 560});
    UiImage(card, kUiCard);
    UiText(w, card, "Title", {0.5f, 1}, {0, -50}, {400, 60}, "COLOUR IT AGAIN?", 34);
    // Made without a sprite: the UIManager gets the image below, and the dialog needs a picture
    // put in it before it is shown. The aspect is kept so a picture that is not square is not
    // stretched into this box.
    GameObject* picture = UiRect(w, card, "ColoredImage", {0.5f, 0.5f}, {0, 30}, {300, 300});
    Image* pic = UiImage(picture, Color::White());
    pic->preserveAspect = true;
    pic->raycastTarget = false;
    UiButton(w, card, "RetryButton", {0.5f, 0}, {-100, 70}, {180, 80}, "", "RETRY",
             CallScreen(&UIManager::RetryGalleryCharacter));
    UiButton(w, card, "CancelButton", {0.5f, 0}, {100, 70}, {180, 80}, "", "CANCEL",
             CallScreen(&UIManager::GalleryDontRetry));
    dialog->SetActive(false);
    ui->retryGalleryCharacter = dialog;
    ui->coloredGalleryImage = pic;
}

}  // namespace

GameObject* BuildGalleryPanel(World& w, GameObject* canvas, LevelManager* lm) {
    // The tiles come with the gallery list.
    GameObject* gallery = UiScreenPanel(w, canvas, "GalleryPanel");
    UiText(w, gallery, "Title", {0.5f, 1}, {0, kUiScreenTitleY}, {400, 70}, "GALLERY", 44, Color::White());
    UiPlateButton(w, gallery, "BackButton", {0, 1}, {kUiCornerInset, -kUiCornerInset}, kUiIconButton,
                  names::Icon("back"), UiCall(lm, &LevelManager::CloseGallerySelectionPanel));
    GameObject* viewport = w.CreateObject("Viewport", gallery);
    auto* viewRect = viewport->AddComponent<RectTransform>();
    viewRect->SetAnchors({0, 0}, {1, 1});
    // Under the title, 20 in from the sides and the bottom.
    constexpr float kMargin = 20;
    // The anchors stretch with the parent, so these are amounts taken off its size. If the content
    // top were 120, the height would shrink by 140 and the centre move down by 50, leaving 120
    // free above and 20 below.
    viewRect->sizeDelta = {-2 * kMargin, -kUiScreenContentTop - kMargin};
    viewRect->anchoredPosition = {0, (kMargin - kUiScreenContentTop) * 0.5f};
    viewport->AddComponent<RectMask2D>();
    GameObject* content = w.CreateObject("Content", viewport);
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->SetAnchors({0, 1}, {1, 1});
    // Pinned at the top, so a change of height moves only the lower edge and the first row stays
    // where it is.
    contentRect->pivot = {0.5f, 1};
    // A starting height, replaced in BuildGalleryTiles once the number of rows is known.
    contentRect->sizeDelta = {0, 1200};
    auto* scroll = gallery->AddComponent<ScrollRect>();
    scroll->content = contentRect;
    scroll->viewport = viewRect;
    lm->gallerySelectionPanel = gallery;
    lm->galleryContent = contentRect;
    lm->completeGalleryImages = LoadFinishedGalleryImages();
    return gallery;
}

void BuildGalleryTiles(World& w, GameObject* canvas, LevelManager* lm, UIManager* ui) {
    GameObject* panel = lm->gallerySelectionPanel.get();
    RectTransform* content = lm->galleryContent.get();
    // BuildGalleryPanel has to run first. Without its panel and content nothing is built here, the
    // retry dialog included.
    if (!panel || !content) return;

    // One cover over the whole panel takes the taps once a picture starts loading.
    GameObject* block = UiStretched(w, panel, "ClickBlock");
    UiImage(block, Color::Clear());
    block->SetActive(false);

    int count = 0;
    for (const GalleryTile& entry : ReadContent(names::kGalleryTiles, ReadGalleryTiles))
        BuildTile(w, content->gameObject(), block, count++, entry);
    // Rounds up so a part-filled last row counts: 7 tiles give (7 + 2) / 3 = 3 rows and a height
    // of 20 + 3 * 194 = 602. An empty list gives 0 rows and keeps the starting height.
    const int rows = (count + kGalleryColumns - 1) / kGalleryColumns;
    if (rows > 0) content->sizeDelta.y = kTileGap + float(rows) * kRowStep;
    // Moved behind its siblings in order, so that the cover lies over the panel's other children
    // when it is switched on.
    block->SetAsLastSibling();
    BuildRetryDialog(w, canvas, ui);
}

}  // namespace cb
