// A folder of its own under /tmp for a test, removed with everything in it at the end.
#pragma once

#include <dirent.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace calward::testing {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string name = "/tmp/calward-test-XXXXXX";
        if (::mkdtemp(name.data()) != nullptr) path_ = name;
    }
    ~TemporaryFolder() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> names() const { return namesIn(path_); }
    // What a folder holds, "." and ".." left out, in the order the folder gives.
    static std::vector<std::string> namesIn(const std::string& path) {
        std::vector<std::string> out;
        DIR* directory = ::opendir(path.c_str());
        while (dirent* entry = directory ? ::readdir(directory) : nullptr) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") out.push_back(name);
        }
        if (directory) ::closedir(directory);
        return out;
    }

private:
    std::string path_;
};

}  // namespace calward::testing
