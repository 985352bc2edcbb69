/*
 * Reads a whole regular file into memory under a size limit and reports open, type, size and read
 * failures as a status. The path is opened first and then examined through the descriptor, so the
 * checks and the read concern the same file even if the path is replaced in between.
 */
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Format.h"

namespace engine {

namespace {

struct FileCloser {
    int fd;
    // Closes the file on every return path; the negative descriptor of a failed open is left
    // alone.
    ~FileCloser() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

std::string FileReadResult::Reason() const {
    switch (status) {
        case Status::Ok:
            return {};
        case Status::CannotOpen:
            return "cannot be opened";
        case Status::NotRegularFile:
            return "not a regular file";
        case Status::TooLarge:
            return Format("too large ({0} bytes; the limit is {1})", size, limit);
        case Status::ReadFailed:
            return "read failed";
    }
    return {};
}

FileReadResult ReadRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    FileReadResult result;
    result.limit = limit;
    // Cleared before anything can fail, so a refused file leaves no bytes of an earlier read
    // behind.
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    const FileCloser file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        result.status = FileReadResult::Status::CannotOpen;
        return result;
    }
    struct stat info {};
    if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = FileReadResult::Status::NotRegularFile;
        return result;
    }
    result.size = static_cast<uint64_t>(info.st_size);
    if (result.size > limit) {
        result.status = FileReadResult::Status::TooLarge;
        return result;
    }
    bytes.resize(static_cast<size_t>(result.size));
    size_t done = 0;
    while (done < bytes.size()) {
        // A read may deliver less than asked, so the loop goes on from `done`; one interrupted by
        // a signal is simply repeated.
        const ssize_t n = read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.clear();
            result.status = FileReadResult::Status::ReadFailed;
            return result;
        }
        if (n == 0) break;  // the file shrank while being read: keep what is there
        done += static_cast<size_t>(n);
    }
    // Cuts the buffer to what arrived, while result.size keeps the size seen at the check. Bytes
    // appended to the file since then are not read.
    bytes.resize(done);
    return result;
}

}  // namespace engine
