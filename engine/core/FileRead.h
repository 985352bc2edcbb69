#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct FileReadResult {
    enum class Status { Ok, CannotOpen, NotRegularFile, TooLarge, ReadFailed };
    Status status = Status::Ok;
    uint64_t size = 0;  // the file's size, once known
    size_t limit = 0;

    bool Ok() const { return status == Status::Ok; }
    // Why the read failed, e.g. "not a regular file"; empty on success.
    std::string Reason() const;
};

// Reads a whole regular file of at most `limit` bytes into `bytes`. A directory, a FIFO or a device is
// refused without waiting on it, and a file over the limit before any of it is read.
FileReadResult ReadRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);

}  // namespace engine
