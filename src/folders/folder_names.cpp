#include "folder_names.h"

#include "entry_status.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>

namespace octavue {
namespace {

// 32 KiB: about a thousand names a read, few enough that the first ones come out at once.
constexpr std::size_t BufferWords = 4096;

// glibc's dirent64 has the kernel's layout: each field is read where it lies, with memcpy.
constexpr std::size_t RecordLengthAt = offsetof(struct dirent64, d_reclen);
constexpr std::size_t TypeAt = offsetof(struct dirent64, d_type);
constexpr std::size_t NameAt = offsetof(struct dirent64, d_name);

bool isDotOrDotDot(const char* name, std::size_t length) {
    return name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'));
}

} // namespace

FolderNames::FolderNames(int folder) : folder_(folder), buffer_(BufferWords) {}

bool FolderNames::readMore(std::vector<FolderEntry>& into) {
    const char* bytes = reinterpret_cast<const char*>(buffer_.data());
    ssize_t got = 0;
    do got = getdents64(folder_, buffer_.data(), buffer_.size() * sizeof(std::uint64_t));
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        error_ = got < 0 ? errno : 0;
        return false;
    }
    for (std::size_t at = 0; at < std::size_t(got);) {
        unsigned short length = 0;
        std::memcpy(&length, bytes + at + RecordLengthAt, sizeof length);
        if (length <= NameAt) break; // never from a sound kernel; no endless loop on it
        const char* name = bytes + at + NameAt;
        const std::size_t nameLength = strnlen(name, length - NameAt);
        if (!isDotOrDotDot(name, nameLength)) {
            const auto type = static_cast<unsigned char>(bytes[at + TypeAt]);
            into.push_back({.name = std::string(name, nameLength), .kind = kindOfDirType(type)});
        }
        at += length;
    }
    return true;
}

} // namespace octavue
