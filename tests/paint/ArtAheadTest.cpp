#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Texture.h"
#include "game/paint/ArtAhead.h"

using namespace cb;

namespace {

std::shared_ptr<Texture2D> Waiting(int side) {
    auto t = std::make_shared<Texture2D>();
    t->width = t->height = side;
    t->DecodeLater("no/such/art.png");  // decodes to clear texels, with a log line
    return t;
}

// Art decodes a piece a call, oldest first; art decoded meanwhile, gone, or never pending is
// passed over, and nothing is kept loaded for the list's sake.
TEST(ArtAhead, DecodesWhatStillWaitsOnePieceACall) {
    ArtAhead::Clear();
    auto a = Waiting(2), gone = Waiting(3), drawn = Waiting(4), b = Waiting(5);
    auto ready = std::make_shared<Texture2D>();
    for (const auto& t : {a, gone, drawn, ready, b}) ArtAhead::Add(t);
    std::weak_ptr<Texture2D> goneRef = gone;
    gone.reset();
    EXPECT_TRUE(goneRef.expired()) << "the list keeps nothing loaded";
    drawn->EnsureDecoded();  // a frame drew it first

    ASSERT_TRUE(ArtAhead::DecodeOne());
    EXPECT_FALSE(a->decodePending());
    EXPECT_TRUE(b->decodePending()) << "one piece a call";
    EXPECT_EQ(a->pixels.size(), 4u);
    ASSERT_TRUE(ArtAhead::DecodeOne());
    EXPECT_FALSE(b->decodePending());
    EXPECT_FALSE(ArtAhead::DecodeOne()) << "nothing left";
}

}  // namespace
