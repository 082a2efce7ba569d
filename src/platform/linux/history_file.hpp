// The machine's history as a file: read without waiting, replaced atomically (a temporary file
// in the same folder, synced, renamed over it, the folder synced), so a crash or a power cut
// leaves the old content or the new, never a part.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace calward::platform {

// More than a history file ever holds: the rest is not read.
inline constexpr std::size_t HistoryReadLimit = 64;

class HistoryFile final : public History {
public:
    enum class Writes { Kept, Dropped };  // Dropped: a rehearsal reads the machine's file only
    HistoryFile(std::string path, Writes writes);
    HistoryReading read() override;
    std::string replace(std::string_view content) override;
    std::string name() override { return path_; }

private:
    std::string path_;
    Writes writes_;
};

}  // namespace calward::platform
