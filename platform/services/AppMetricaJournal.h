#pragma once
// AppMetrica on this machine: each custom event becomes an "appmetrica" line of the journal
// whose params are the event's JSON text read back as JSON (kept as a plain string when it is
// not JSON, so a bad text is still seen as it was sent). Each ad revenue record becomes an
// "appmetrica" line named "AdRevenue" whose params are the record's fields (empty ones null).
#include "engine/services/IAppMetricaSdk.h"
#include "platform/services/EventJournal.h"

namespace cb {

class AppMetricaJournal : public IAppMetricaSdk {
public:
    explicit AppMetricaJournal(EventJournal& journal) : journal_(journal) {}
    void ReportEvent(const std::string& name, const std::string& jsonText) override;
    void ReportAdRevenue(const AppMetricaAdRevenue& record) override;

private:
    EventJournal& journal_;
};

}  // namespace cb
