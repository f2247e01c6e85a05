/*
 * Reads a configuration text as a boolean without regard to letter case, and keeps the installed
 * service in a shared atomic slot that starts out empty.
 */
#include "engine/services/RemoteConfig.h"

#include "engine/services/Services.h"

#include <cctype>

namespace cb {

bool ConfigValue::BooleanValue() const {
    std::string v;
    for (char c : stringValue) v += char(std::tolower(static_cast<unsigned char>(c)));
    return v == "1" || v == "true" || v == "t" || v == "yes" || v == "y" || v == "on";
}

void RemoteConfig::SetService(IRemoteConfig* service) { Services::remoteConfig.store(service); }
IRemoteConfig* RemoteConfig::Service() { return Services::remoteConfig.load(); }

}  // namespace cb
