/*
 * Turns the arguments into a package file: each NAME=FILE is loaded into memory, packZm builds the
 * bytes, and only then is the output path touched. A bad argument, unreadable input or refused
 * name therefore leaves an existing package as it was. Usage errors return 2, later failures 1.
 */
#include "zm-pack/ZmPackCommand.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "zm-pack/ZmPack.h"

namespace zmpack {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: zm-pack OUT.zm NAME=FILE ...\n"
    "Builds a resource package; each entry is stored under NAME with the bytes of FILE,\n"
    "in the order given.\n";

std::optional<std::vector<std::uint8_t>> readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool writeAtomically(const fs::path& target, const std::vector<std::uint8_t>& bytes) {
    fs::path temporary = target;
    // Appending to the full name keeps the temporary file beside the target (out.zm.tmp), so the
    // rename stays within one directory.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings errors from still-buffered bytes into the stream state.
        // The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

std::optional<ZmPackItem> loadItem(const std::string& argument, std::ostream& err) {
    // The first '=' splits, so "a=b=c" means name "a" and file "b=c"; a name cannot contain '='.
    // An empty name, as in "=file", passes here and is refused by packZm.
    const auto equals = argument.find('=');
    if (equals == std::string::npos || equals + 1 == argument.size()) {
        err << "zm-pack: expected NAME=FILE, got \"" << argument << "\"\n";
        return std::nullopt;
    }
    const fs::path file = argument.substr(equals + 1);
    auto data = readWholeFile(file);
    if (!data) {
        err << "zm-pack: cannot read " << file << "\n";
        return std::nullopt;
    }
    return ZmPackItem{argument.substr(0, equals), std::move(*data)};
}

}  // namespace

int runZmPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    // Any first argument starting with '-' is refused as an output name, including --help followed
    // by further arguments.
    if (args.empty() || args[0].starts_with("-")) {
        err << kUsage;
        return 2;
    }
    std::vector<ZmPackItem> items;
    // With only an output name the loop does not run, and a package with no entries is written.
    for (std::size_t i = 1; i < args.size(); ++i) {
        auto item = loadItem(args[i], err);
        if (!item) return 1;
        items.push_back(std::move(*item));
    }
    const auto packed = packZm(items);
    if (!packed.ok()) {
        err << "zm-pack: " << packed.error << "\n";
        return 1;
    }
    if (!writeAtomically(args[0], packed.bytes)) {
        err << "zm-pack: cannot write " << fs::path(args[0]) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zmpack
