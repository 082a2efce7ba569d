// Any dialog message, broken into the rows of the narrow and the wide dialog.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "ui/dialogs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    for (int width : {51, 72}) {
        const std::array<std::string, 3> rows = calward::wrapMessage(message, width);
        for (const std::string& row : rows) {
            FUZZ_CHECK(row.size() <= static_cast<std::size_t>(width), "width %d row of %zu", width, row.size());
            // A row shows only what the message holds, blanks for the line breaks it used.
            for (char c : row) FUZZ_CHECK(c == ' ' || message.find(c) != std::string_view::npos);
        }
    }
    return 0;
}
