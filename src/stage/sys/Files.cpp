/*
 * Reads, writes, copies and moves files through POSIX calls, reporting failure by return value.
 * writeWhole() and copyOverwrite() share replaceAtomically(), which fills a temporary beside the
 * target, flushes it, renames it and then syncs the folder; that order is what keeps the target
 * whole. moveNoOverwrite() renames directly and copies only when the two paths lie on different
 * volumes. rewriteHead() alone writes into the existing file. Temporary names follow one pattern
 * that removeStrayTemporaries() recognises, so the code that makes the names and the code that
 * tests them must change together.
 */
#include "stage/sys/Files.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <random>
#include <string_view>

namespace stage::files {

namespace fs = std::filesystem;

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing reports late write errors (NFS, quotas), so it counts as part of the write.
    bool close() {
        // Cleared before closing, so the destructor cannot close the number again, even after an
        // error, when it may already belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// write() may take fewer bytes than offered, so the span shrinks by what was written; a signal
// before any byte only repeats the call.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

bool copyContents(int from, int to) {
    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        if (!writeAll(to, std::span(buffer).first(static_cast<size_t>(got)))) return false;
    }
}

constexpr std::string_view kTemporaryMark = ".tmp";

// "." + the target's name + ".tmp" + up to nine digits, the name cut so the whole stays within the
// 255 bytes a folder entry may have, whatever the target's own length.
fs::path temporaryBeside(const fs::path& target) {
    static std::mt19937_64 names{std::random_device{}()};
    constexpr size_t kNameMax = 255, kDigits = 9;
    const std::string name = target.filename().string();
    // 255 - 1 - 4 - 9 leaves 241 bytes for the name.
    const size_t room = kNameMax - 1 - kTemporaryMark.size() - kDigits;
    return target.parent_path() / ("." + name.substr(0, room) + std::string(kTemporaryMark) +
                                   std::to_string(names() % 1'000'000'000));
}

bool isTemporaryName(std::string_view name) {
    // rfind() matters as a temporary of a temporary holds the mark twice. A mark below 2 means no
    // name between dot and mark: ".a.tmp12" passes, ".tmp12" does not, and ".a.tmp" fails for lack
    // of digits.
    const size_t mark = name.rfind(kTemporaryMark);
    if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2) return false;
    const std::string_view digits = name.substr(mark + kTemporaryMark.size());
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ensureParent(const fs::path& path) {
    const fs::path parent = path.parent_path();
    if (parent.empty()) return true;
    std::error_code error;
    fs::create_directories(parent, error);
    return !error && fs::is_directory(parent, error);
}

// The rename is an entry in the folder, so the folder needs its own flush to survive a power cut.
// The result is ignored: the file is already in place.
void syncFolderOf(const fs::path& path) {
    const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    Fd folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
}

// A name can be taken: a process killed mid-write leaves its temporary, and a forked child draws
// the same names as its parent. -1 when no fresh file could be made.
int createTemporaryBeside(const fs::path& target, fs::path& temporary) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = temporaryBeside(target);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a taken name leads to another draw; other errors end the search at once. The caller
        // finds the last name tried in temporary.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Fills a fresh temporary file beside the target, flushes it and renames it over the target.
bool replaceAtomically(const fs::path& target, const std::function<bool(int)>& fill) {
    if (!ensureParent(target)) return false;
    fs::path temporary;
    Fd out(createTemporaryBeside(target, temporary));
    if (!out.valid()) return false;
    // The flush precedes the rename, or a crash could leave the new name on unwritten data. If
    // filling or flushing fails, out is still open and its destructor closes it.
    const bool written = fill(out.get()) && ::fsync(out.get()) == 0 && out.close();
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(target);
    return true;
}

bool copyFileAtomically(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return false;
    return replaceAtomically(to, [&](int out) { return copyContents(in.get(), out); });
}

// Rename that fails with EEXIST instead of replacing; falls back on volumes without the flag.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two mean that the volume or the kernel does not know the flag; others, such as EEXIST
    // and EXDEV, go back to the caller.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (files::exists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool moveAcrossVolumes(const fs::path& from, const fs::path& to) {
    // Copy under a temporary name first, so the target never appears half written.
    const fs::path temporary = temporaryBeside(to);
    if (!copyFileAtomically(from, temporary)) return false;
    if (renameNoReplace(temporary, to) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(to);
    // The source goes last, so every earlier failure leaves it untouched; false here means that
    // the copy is in place but the source was not deleted.
    return ::unlink(from.c_str()) == 0;
}

}  // namespace

bool exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

std::optional<uint64_t> size(const fs::path& path) {
    std::error_code error;
    const uintmax_t bytes = fs::file_size(path, error);
    if (error) return std::nullopt;
    return bytes;
}

// An empty file gives an empty vector, not nullopt; a read error discards what was read so far.
std::optional<std::vector<uint8_t>> readWhole(const fs::path& path) {
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return std::nullopt;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) return bytes;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
}

bool writeWhole(const fs::path& path, std::span<const uint8_t> bytes) {
    return replaceAtomically(path, [&](int out) { return writeAll(out, bytes); });
}

bool rewriteHead(const fs::path& path, std::span<const uint8_t> bytes) {
    // Without O_CREAT a missing file fails, and without O_TRUNC the bytes past the span survive.
    Fd file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!file.valid()) return false;
    return writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close();
}

bool moveNoOverwrite(const fs::path& from, const fs::path& to) {
    if (!files::exists(from) || files::exists(to) || !ensureParent(to)) return false;
    const int error = renameNoReplace(from, to);
    if (error == 0) {
        syncFolderOf(to);
        return true;
    }
    // A rename cannot cross volumes and reports EXDEV; any other error is final.
    return error == EXDEV && moveAcrossVolumes(from, to);
}

bool copyOverwrite(const fs::path& from, const fs::path& to) { return copyFileAtomically(from, to); }

bool remove(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
    return !error && !files::exists(path);
}

std::optional<uint64_t> freeSpace(const fs::path& folder) {
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0) return std::nullopt;
    // Free blocks are counted in units of f_frsize: 1000 blocks of 4096 bytes give 4,096,000. The
    // cast makes the product 64 bits wide.
    return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
}

std::vector<std::string> listFolder(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int removeStrayTemporaries(const fs::path& folder) {
    int removed = 0;
    for (const std::string& name : listFolder(folder)) {
        if (!isTemporaryName(name)) continue;
        std::error_code error;
        // A folder with such a name stays, and a file that cannot be deleted is not counted.
        if (fs::is_regular_file(folder / name, error) && fs::remove(folder / name, error)) ++removed;
    }
    return removed;
}

}  // namespace stage::files
