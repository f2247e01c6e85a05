// Ink and paint come out of the nib of whichever pen is chosen: the scene dump gives where the pen
// lays them and where its sprite's nib shows, and the paint texel under the nib.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/RunBinary.h"

using namespace e2e;

namespace {

const nlohmann::json* PenEntry(const nlohmann::json& dump) {
    for (const auto& o : dump)
        if (o["path"] == "Pen" && o.contains("inkAt")) return &o;
    return nullptr;
}

}  // namespace

TEST(PenNib, EveryPenPaintsAndInksAtItsNib) {
    for (int pen = 0; pen < 6; ++pen) {
        SCOPED_TRACE("pen " + std::to_string(pen));
        TempDir d;
        ASSERT_EQ(Exec("prefs set SelectedPenIndex " + std::to_string(pen) + " --data-dir " + d.path.string()).rc, 0);
        // Through the tracing, then a couple of seconds into the first area (the bot gives up there).
        std::string args = "--headless --no-draw --picture main:" + std::to_string(pen) +
                           " --bot area-limit:2,trace,paint --data-dir " + d.path.string();
        std::vector<std::string> phases;
        for (int frame = 150; frame <= 300; frame += 30) {
            phases.push_back("trace" + std::to_string(frame) + ".json");
            args += " --dump-at " + std::to_string(frame) + ":" + (d / phases.back());
        }
        phases.push_back("paint.json");
        args += " --dump-at exit:" + (d / "paint.json");
        Exec(args);
        int lowered = 0;
        for (const std::string& phase : phases) {
            std::ifstream f(d / phase);
            ASSERT_TRUE(f) << phase;
            const nlohmann::json dump = nlohmann::json::parse(f);
            const nlohmann::json* p = PenEntry(dump);
            ASSERT_NE(p, nullptr) << phase;
            ASSERT_TRUE(p->contains("nib")) << phase << ": no pen shown";
            // A lifted pen lays nothing; its nib stands clear of the paper.
            if (!p->value("lowered", false)) {
                EXPECT_NE(phase, "paint.json") << "the pen paints lowered";
                continue;
            }
            ++lowered;
            EXPECT_NEAR((*p)["nib"][0].get<double>(), (*p)["inkAt"][0].get<double>(), 1.0) << phase;
            EXPECT_NEAR((*p)["nib"][1].get<double>(), (*p)["inkAt"][1].get<double>(), 1.0) << phase;
            if (phase == "paint.json") {
                ASSERT_TRUE(p->contains("nibPaint"));
                std::string texel = (*p)["nibPaint"];
                EXPECT_EQ(texel.size(), 7u) << "painted under the nib, not " << texel;
            }
        }
        EXPECT_GE(lowered, 2) << "the pen was down while tracing, and while painting";
    }
}
