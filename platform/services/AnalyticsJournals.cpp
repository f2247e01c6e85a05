#include "platform/services/AnalyticsJournals.h"

#include <filesystem>
#include <memory>

#include "engine/services/AdServices.h"
#include "engine/services/AnalyticsServices.h"
#include "platform/services/AdjustJournal.h"
#include "platform/services/AppMetricaJournal.h"
#include "platform/services/FirebaseJournal.h"
#include "platform/services/GameAnalyticsJournal.h"

namespace cb {
namespace {

struct Installed {
    explicit Installed(const std::string& path)
        : journal(path), firebase(journal), gameAnalytics(journal), appMetrica(journal), adjust(journal) {}
    EventJournal journal;
    FirebaseJournal firebase;
    GameAnalyticsJournal gameAnalytics;
    AppMetricaJournal appMetrica;
    AdjustJournal adjust;
};
std::unique_ptr<Installed> g_installed;

}  // namespace

void AnalyticsJournals::Install(const std::string& dataDir) {
    Uninstall();
    g_installed = std::make_unique<Installed>((std::filesystem::path(dataDir) / "events.jsonl").string());
    AnalyticsServices::SetFirebase(&g_installed->firebase);
    AnalyticsServices::SetGameAnalytics(&g_installed->gameAnalytics);
    AnalyticsServices::SetAppMetrica(&g_installed->appMetrica);
    AdServices::SetAdjust(&g_installed->adjust);
}

void AnalyticsJournals::Uninstall() {
    if (!g_installed) return;
    // Only take out what is still ours: a test may have installed a fake meanwhile.
    if (AnalyticsServices::GetFirebase() == &g_installed->firebase) AnalyticsServices::SetFirebase(nullptr);
    if (AnalyticsServices::GetGameAnalytics() == &g_installed->gameAnalytics)
        AnalyticsServices::SetGameAnalytics(nullptr);
    if (AnalyticsServices::GetAppMetrica() == &g_installed->appMetrica) AnalyticsServices::SetAppMetrica(nullptr);
    if (AdServices::GetAdjust() == &g_installed->adjust) AdServices::SetAdjust(nullptr);
    g_installed.reset();
}

EventJournal* AnalyticsJournals::Journal() { return g_installed ? &g_installed->journal : nullptr; }

}  // namespace cb
