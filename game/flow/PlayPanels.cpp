/*
 * Opens and closes the level manager's panels, with a sound and an event for each button. Stored
 * keys carry the gallery's state across scene changes: ReopenGallery reads the selected flag and
 * scroll position, and CloseGallery resets the position.
 */
#include "game/flow/PlayPanels.h"

#include "game/flow/LevelManager.h"
#include "game/fx/SoundManager.h"
#include "game/vocab/Events.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

using events::SendEvent;

void PlayButtonSound() {
    if (SoundManager* sound = Singletons<SoundManager>::instance()) sound->PlayButtonSound(1);
}

void Show(const Ref<GameObject>& panel, bool on) {
    if (panel) panel->SetActive(on);
}

}  // namespace

void PlayPanels::ReopenGallery() {
    LevelManager& lm = level_;
    // The flag is used up by the reopening, so the next scene start does not show the gallery
    // again. If the panel is unset, the flag stays as it was.
    if (!lm.gallerySelectionPanel || keys::GallerySelected.Get() != 1) return;
    keys::GallerySelected.Set(0);
    // The scroll position is restored before the panel is switched on, so it first appears in the
    // right place.
    if (lm.galleryContent) lm.galleryContent->anchoredPosition.y = keys::GallerySelectedPos.Get();
    lm.gallerySelectionPanel->SetActive(true);
}

void PlayPanels::OpenSettings() {
    SendEvent(events::kSettingTap);
    PlayButtonSound();
    Show(level_.settingPanel, true);
}

void PlayPanels::CloseSettings() {
    SendEvent(events::kSettingCrossTap);
    PlayButtonSound();
    Show(level_.settingPanel, false);
}

void PlayPanels::OpenPens() {
    PlayButtonSound();
    SendEvent(events::kPencilTap);
    // The stored flag and the visible mark are cleared together, so they agree once the player has
    // opened the pens.
    keys::PenSelectionIndication.Set(0);
    Show(level_.penIndication, false);
    Show(level_.penSelectionPanel, true);
}

void PlayPanels::ClosePens() {
    SendEvent(events::kPencilBackTap);
    PlayButtonSound();
    Show(level_.penSelectionPanel, false);
}

void PlayPanels::OpenGallery(bool fromTutorial) {
    keys::Gallerylanded.Set(1);
    PlayButtonSound();
    if (fromTutorial) {
        SendEvent(events::kGalleryBtnClick);
        SendEvent(events::kGalleryTutorialBtnClick);
    } else {
        SendEvent(events::kGalleryTap);
    }
    Show(level_.gallerySelectionPanel, true);
}

void PlayPanels::CloseGallery() {
    SendEvent(events::kGalleryBackTap);
    // Closing with the button forgets the scroll position, both stored and live, so the next
    // opening starts from 0.
    keys::GallerySelectedPos.Set(0.0f);
    PlayButtonSound();
    if (level_.galleryContent) level_.galleryContent->anchoredPosition.y = 0;
    Show(level_.gallerySelectionPanel, false);
}

}  // namespace cb
