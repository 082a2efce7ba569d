// The history's temporary files beside it: each is locked for as long as its writer lives, so
// that a later write can tell one that a killed run left behind (and remove it) from one that
// is being written now. Writers take turns on the folder's lock while they clean and make
// theirs, so that none takes another's file for left behind before its writer could lock it.
#pragma once

#include <string>
#include <string_view>

#include "platform/linux/descriptor.hpp"

namespace calward::platform {

struct HistoryTemporary {
    std::string path;
    Descriptor file;  // written and closed before the rename
    Descriptor lock;  // the same open file, holding the lock until the rename is done
};

// A new temporary file for the history `base` in `folder`: mode 0600, locked. 0, or the errno
// of the call that failed. First removes the temporary files of `base` whose writers are gone:
// regular files of this user's, with one link and no lock, found without following a symbolic
// link; anything else, and anything that cannot be examined, is left as it is. While another
// holds the folder's lock (another writer, or anyone who can open the folder) nothing is
// removed and nothing waits.
int createHistoryTemporary(const std::string& folder, std::string_view base, HistoryTemporary& made);

// Whether a name in the folder is one that createHistoryTemporary gives for `base`.
bool isHistoryTemporaryName(std::string_view name, std::string_view base);

}  // namespace calward::platform
