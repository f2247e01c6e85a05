#include "engine/services/RemoteConfig.h"

#include <atomic>
#include <cctype>

namespace cb {
namespace {
std::atomic<IRemoteConfig*> g_service{nullptr};
}

bool ConfigValue::BooleanValue() const {
    std::string v;
    for (char c : stringValue) v += char(std::tolower(static_cast<unsigned char>(c)));
    return v == "1" || v == "true" || v == "t" || v == "yes" || v == "y" || v == "on";
}

void RemoteConfig::SetService(IRemoteConfig* service) { g_service.store(service); }
IRemoteConfig* RemoteConfig::Service() { return g_service.load(); }

}  // namespace cb
