#pragma once
// A ZIP archive read from bytes in memory. Members are found by their exact raw name bytes, as
// stored in the archive, whatever encoding the tool that wrote them used. A damaged archive, a
// damaged member or a member over the size cap reads as missing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;

namespace stage {

class ZipArchive {
public:
    static constexpr size_t kDefaultMemberCap = size_t{64} << 20;
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    // The archive keeps the bytes alive; nullopt when they are not a readable archive.
    [[nodiscard]] static std::optional<ZipArchive> open(Bytes bytes, size_t memberCap = kDefaultMemberCap);

    bool has(const std::string& name) const { return index_.contains(name); }
    [[nodiscard]] std::optional<std::vector<uint8_t>> member(const std::string& name) const;
    // Raw member names in archive order.
    const std::vector<std::string>& names() const { return names_; }

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    ZipArchive(Bytes bytes, std::unique_ptr<zip, Closer> archive, size_t memberCap);

    Bytes bytes_;
    std::unique_ptr<zip, Closer> archive_;
    size_t memberCap_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, uint64_t> index_;
};

}  // namespace stage
