#pragma once
// The rating panel: five stars. A tap lights the stars up to it one after another (each bounces
// down from twice its size, 0.15 s apart), reports the rating and then closes the panel (one to
// three stars) or, for four or five, remembers that the player has rated ("Rated") and hands over
// to the store's own review dialog.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace cb {

class RateUs_Handler : public Component {
public:
    Ref<GameObject> myParent;           // the panel's root; hiding it closes the panel
    std::vector<Ref<GameObject>> Star;  // the five stars, first star first

    // Star button i calls RateStar(i), i = 1 to 5.
    void RateStar(int selectedStar);
    Routine StarActive(int selectedStars);
    // The close button.
    void Cross();

    void OnDisable() override;  // all stars hidden at scale 2, ready to bounce in again

    // "OneStar" ... "FiveStar"; empty outside 1 to 5.
    static const char* RatingName(int stars);
};

}  // namespace cb
