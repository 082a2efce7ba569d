// The speaker on Linux: a real tone on the console, the bell elsewhere, the same pacing.
#pragma once

#include "platform/platform.hpp"

namespace calward::platform {

class LinuxSpeaker final : public Speaker {
public:
    void tone(int frequency, int hundredths) override;
};

}  // namespace calward::platform
