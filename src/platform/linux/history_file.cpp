#include "platform/linux/history_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/linux/descriptor.hpp"
#include "platform/linux/history_temporary.hpp"
#include "platform/linux/posix_io.hpp"

namespace calward::platform {
namespace {

constexpr mode_t HistoryMode = 0644;  // a new file's: a date, nothing secret
constexpr mode_t PermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

std::string because(std::string_view what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file's content, synced, with the mode (and, for root, the owner) of the file it
// replaces, as its administrator made it; empty when done, else why.
std::string writeTemporary(Descriptor& file, std::string_view content, const std::optional<struct stat>& replaced) {
    if (replaced && ::geteuid() == 0 && ::fchown(file.get(), replaced->st_uid, replaced->st_gid) != 0) {
        return because("cannot set the temporary file's owner");
    }
    const mode_t mode = replaced ? replaced->st_mode & PermissionBits : HistoryMode;
    if (::fchmod(file.get(), mode) != 0) return because("cannot set the temporary file's mode");
    if (const int error = writeAll(file.get(), content); error != 0) {
        errno = error;
        return because("cannot write the temporary file");
    }
    if (::fsync(file.get()) != 0) return because("cannot sync the temporary file");
    if (file.close() != 0) return because("cannot close the temporary file");
    return {};
}

}  // namespace

HistoryFile::HistoryFile(std::string path, Writes writes) : path_(std::move(path)), writes_(writes) {}

HistoryReading HistoryFile::read() {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor file(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return {HistoryReading::State::Missing, {}};
        return {HistoryReading::State::Unreadable, because("cannot be opened")};
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return {HistoryReading::State::Unreadable, because("cannot be examined")};
    if (!S_ISREG(status.st_mode)) return {HistoryReading::State::Unreadable, "is not a regular file"};

    std::array<char, HistoryReadLimit> buffer{};
    std::size_t size = 0;
    while (size < buffer.size()) {
        const ssize_t n = ::read(file.get(), buffer.data() + size, buffer.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {HistoryReading::State::Unreadable, because("cannot be read")};
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    return {HistoryReading::State::Read, std::string(buffer.data(), size)};
}

std::string HistoryFile::replace(std::string_view content) {
    if (writes_ == Writes::Dropped) return {};
    // Only a file takes the place of a file: whatever else stands there was put there by hand.
    std::optional<struct stat> replaced;
    if (struct stat status {}; ::lstat(path_.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) return "is not a regular file; it is left as it is";
        replaced = status;
    }
    const std::string folder = folderOf(path_);
    const std::string base = baseOf(path_);
    HistoryTemporary temporary;  // and those of runs killed while they wrote removed
    if (const int error = createHistoryTemporary(folder, base, temporary); error != 0) {
        errno = error;
        return because("cannot be written: no temporary file in " + folder);
    }
    if (std::string fault = writeTemporary(temporary.file, content, replaced); !fault.empty()) {
        ::unlink(temporary.path.c_str());
        return "cannot be written: " + fault;
    }
    if (::rename(temporary.path.c_str(), path_.c_str()) != 0) {
        std::string fault = because("cannot be written: the rename failed");
        ::unlink(temporary.path.c_str());
        return fault;
    }
    // The rename itself reaches the disk only with the folder.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) return because("was written, but its folder not synced");
    return {};
}

}  // namespace calward::platform
