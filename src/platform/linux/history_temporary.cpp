#include "platform/linux/history_temporary.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace calward::platform {
namespace {

constexpr std::string_view UniqueTemplate = "XXXXXX";  // what mkostemp replaces
// A writer that could not take the folder's lock may have its new file taken by the one that
// holds it: it makes another, a few times at most.
constexpr int CreateAttempts = 4;

std::string temporaryPrefix(std::string_view base) {
    std::string prefix(1, '.');
    prefix.append(base).push_back('.');
    return prefix;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool isUniqueCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One candidate: examined where it stands, opened without following a link, locked if no
// writer holds it, and removed only while its name still leads to the file examined.
void removeIfStale(int folder, const char* name) {
    struct stat found {};
    if (::fstatat(folder, name, &found, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISREG(found.st_mode) || found.st_uid != ::geteuid() || found.st_nlink != 1) return;
    Descriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !sameFile(found, opened)) return;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;  // its writer is alive
    struct stat now {};
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, opened)) return;
    ::unlinkat(folder, name, 0);
}

void removeStale(int folder, std::string_view base) {
    // The listing takes a descriptor of its own: closedir closes it.
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listed < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listed), ::closedir);
    if (!entries) {
        ::close(listed);
        return;
    }
    // Listed first and removed after, so that no removal moves the listing.
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (isHistoryTemporaryName(entry->d_name, base)) candidates.emplace_back(entry->d_name);
    }
    for (const std::string& name : candidates) removeIfStale(folder, name.c_str());
}

// A file made and locked; false when another writer's cleaning took it first.
bool makeLocked(const std::string& folder, std::string_view base, HistoryTemporary& made, int& error) {
    std::string path = folder;
    path.append("/").append(temporaryPrefix(base)).append(UniqueTemplate);
    Descriptor file(::mkostemp(path.data(), O_CLOEXEC));
    error = file.get() < 0 ? errno : 0;
    if (error != 0) return true;
    // Waits out a cleaner that opened it first, which then has removed it.
    int locked = 0;
    while ((locked = ::flock(file.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat opened {};
    if (locked != 0 || ::fstat(file.get(), &opened) != 0) {
        error = errno;
        ::unlink(path.c_str());
        return true;
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !sameFile(opened, named)) return false;
    Descriptor lock(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
    if (lock.get() < 0) {
        error = errno;
        ::unlink(path.c_str());
        return true;
    }
    made = HistoryTemporary{std::move(path), std::move(file), std::move(lock)};
    return true;
}

}  // namespace

bool isHistoryTemporaryName(std::string_view name, std::string_view base) {
    const std::string prefix = temporaryPrefix(base);
    if (name.size() != prefix.size() + UniqueTemplate.size() || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size())) {
        if (!isUniqueCharacter(c)) return false;
    }
    return true;
}

int createHistoryTemporary(const std::string& folder, std::string_view base, HistoryTemporary& made) {
    // Held until the new file is locked; without it (held elsewhere, or no folder to open)
    // nothing is cleaned, and a file taken meanwhile is made again.
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0 && ::flock(directory.get(), LOCK_EX | LOCK_NB) == 0) removeStale(directory.get(), base);
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        int error = 0;
        if (makeLocked(folder, base, made, error)) return error;
    }
    return EEXIST;
}

}  // namespace calward::platform
