#pragma once
// What the game hands to the Adjust attribution SDK: ad revenue records. Calls may arrive on an
// ad network's thread.
#include <string>
#include <utility>
#include <vector>

namespace cb {

struct AdjustAdRevenue {
    std::string source;  // "admob_sdk", "applovin_max_sdk"
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
    // Name and value, in the order they were added.
    std::vector<std::pair<std::string, std::string>> callbackParameters;

    void setRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }
    void addCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }
};

class IAdjustSdk {
public:
    virtual ~IAdjustSdk() = default;
    virtual void TrackAdRevenue(const AdjustAdRevenue& record) = 0;
};

}  // namespace cb
