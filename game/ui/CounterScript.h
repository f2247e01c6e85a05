#pragma once
// A number that counts up on the screen: from 0 to a value drawn from targetValue up to
// targetValue1 - 1, over 2 s, shown short ("12.3k" from ten thousand up).
#include <string>

#include "engine/core/Component.h"

namespace cb {

class CounterScript : public Component {
public:
    int targetValue = 0;
    int targetValue1 = 1;

    void Start() override;

    void AddToTextOverTime(int initialValue, int targetValue, float time);
    // Below 10000 the plain number; from 10000 up thousands with at most one decimal and "k"
    // (10000 gives 10k, 12345 gives 12.3k). The decimal point is always a point.
    static std::string FormatNumber(int value);

    int value() const { return value_; }

private:
    int value_ = 0;
};

}  // namespace cb
