#pragma once
// The special-level offer of the level manager's panel. Every fourth main picture up to 28 offers
// its special level once per number. First offer, on a main picture: accept with a video to
// colour the special picture in the gallery scene, or decline (its event, and the panel closes
// so play goes on). Second offer, once the special picture is painted: accept with a video to
// reveal it as watercolour, or decline to its end screen. The panel and its two images are the
// level manager's designer fields; the rewards come back through the level manager's actions.
namespace cb {

class LevelManager;

class SpecialLevelOffer {
public:
    explicit SpecialLevelOffer(LevelManager& level) : level_(level) {}

    // The last step of loading main picture `characterID`: show the offer when it is due.
    void Check(int characterID);
    // While main picture `characterID` is played: when the next picture shows the offer, its two
    // images are loaded now and decoded a piece a frame with the other art shown ahead
    // (ArtAhead), kept loaded through the scene switch, and the panel's texts are made ahead, so
    // the offer's first frame only draws.
    void LoadNextAhead(int characterID);
    void Accept();
    void Unlock();
    void Decline();
    void AcceptRealistic();
    void UnlockRealistic();
    void DeclineRealistic();

private:
    // The special level main picture `characterID` offers, 0 for none.
    static int Due(int characterID);

    LevelManager& level_;
};

}  // namespace cb
