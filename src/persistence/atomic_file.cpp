/*
 * Replaces a file so that a crash leaves either the whole old file or the whole new one. Bytes go
 * to target + ".tmp", reach the disk through fsync, are renamed over the target, and then the
 * folder is synced. AtomicFile owns the temporary file's descriptor: open() must succeed before
 * commit(), and a failed step or the destructor removes the temporary file.
 */
#include "persistence/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tarvex {

namespace {

// Link chains longer than this are loops; the system gives up at 40 as well.
constexpr int mostLinkHops = 40;

// Where a write to path lands: a symbolic link is followed to the file it
// names (which need not exist yet), relative links from the link's folder.
std::string endOfLinks(const std::string& path) {
    std::filesystem::path target(path);
    // Stops at the first path that is not a link or cannot be read; after 40 hops the path reached
    // is used as is. Example: link "save.dat" naming "../d/save.dat" has an empty parent, giving
    // "../d/save.dat".
    for (int hop = 0; hop < mostLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(target, error)) break;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

}  // namespace

bool writeWhole(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        // An interrupted call is retried; a write of zero bytes counts as failure so the loop
        // cannot spin forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

void syncFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, so "." (the working folder) is synced instead;
    // failures are ignored.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// temporary_ is built from target_, so target_ must stay declared first.
AtomicFile::AtomicFile(const std::string& path) : target_(endOfLinks(path)), temporary_(target_ + ".tmp") {}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
}

bool AtomicFile::open() {
    // A second call reuses the open descriptor without truncating again.
    if (fd_ >= 0) return true;
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

bool AtomicFile::commit(const void* data, size_t size) {
    if (fd_ < 0) return false;
    // The data must be on disk before the rename makes the name point at it.
    if (!writeWhole(fd_, data, size) || ::fsync(fd_) != 0) {
        discard();
        return false;
    }
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    // The temporary file sits beside the target, so the rename stays in one folder and replaces
    // the target in one step.
    if (!closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        return false;
    }
    syncFolderOf(target_);
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    AtomicFile file(path);
    return file.open() && file.commit(data, size);
}

}  // namespace tarvex
