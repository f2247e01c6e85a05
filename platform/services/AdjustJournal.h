#pragma once
// Adjust on this machine: each tracked ad revenue record becomes an "adjust" line of the journal,
//   {"frame":N,"sink":"adjust","name":"AdRevenue","params":{"source":"admob_sdk","revenue":0.0015,
//    "currency":"USD","adRevenueNetwork":null,"adRevenueUnit":null,"adRevenuePlacement":null,
//    "callbackParameters":{}}}
// with empty texts as null and the callback parameters as one object in the order added. Any
// thread may track.
#include "engine/services/IAdjustSdk.h"
#include "platform/services/EventJournal.h"

namespace cb {

class AdjustJournal : public IAdjustSdk {
public:
    explicit AdjustJournal(EventJournal& journal) : journal_(journal) {}
    void TrackAdRevenue(const AdjustAdRevenue& record) override;

private:
    EventJournal& journal_;
};

}  // namespace cb
