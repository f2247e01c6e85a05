#include "platform/services/FirebaseJournal.h"

namespace cb {

void FirebaseJournal::LogEvent(const std::string& name) { journal_.Append("firebase", name, nullptr); }

}  // namespace cb
