#pragma once
#include <cstddef>
#include <string>

namespace tarvex {

// A file replaced whole: the bytes go to a temporary file beside the file the
// path finally names (through any symbolic links, which stay links), reach the
// disk, and only then take the old file's place. A crash at any moment leaves
// the complete old file or the complete new one.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();  // an unfinished write leaves no temporary file behind
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // One try at creating the temporary file; true once it is open.
    bool open();
    // Writes the bytes and puts them in place of the old file; false when any
    // step fails, the old file then untouched. Needs a successful open().
    bool commit(const void* data, size_t size);

    // The file written in the end: the path, or the end of its link chain.
    const std::string& target() const { return target_; }

private:
    void discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

// open() and commit() in one go.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);

// Writes all of the bytes to an open file, going on after short writes.
bool writeWhole(int fd, const void* data, size_t size);

// The folder of path made durable, so a rename in it survives a power cut.
void syncFolderOf(const std::string& path);

}  // namespace tarvex
