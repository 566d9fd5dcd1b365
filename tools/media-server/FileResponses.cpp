/*
 * Answers GET requests with files under the configured root and applies the configured faults.
 * answerGet waits out the delay, then looks at forced statuses, the path and the file in that
 * order, and answerFile streams the body in chunks. Text answers are logged at once, but a file
 * answer is logged when httplib releases its body, so the line carries the bytes really written.
 */
#include "media-server/FileResponses.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "media-server/RequestPath.h"

namespace mediaserver {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 256 * 1024;

struct FileBody {
    std::ifstream file;
    std::size_t limit = 0;  // bytes sent before closing; the file size unless cut
    std::size_t sent = 0;
    std::string buffer;
};

void answerText(MediaServer& server, const httplib::Request& request, httplib::Response& response,
                int status, const std::string& text) {
    response.status = status;
    response.set_content(text + "\n", "text/plain");
    // The added newline is part of the body, hence the extra byte.
    server.logRequest(request.method, request.path, status, text.size() + 1);
}

template <typename Map>
std::optional<typename Map::mapped_type> lookup(const Map& map, const std::string& path) {
    const auto found = map.find(path);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

// Reads the next chunk at `offset`; false ends the response, which closes the connection when
// the body is still short of its Content-Length.
bool provideChunk(FileBody& body, std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    // With a 1000-byte file cut at 300, the first call sends 300 bytes and the next, at offset
    // 300, stops here with 700 still owed.
    if (offset >= body.limit) return false;
    const std::size_t chunk = std::min({length, body.limit - offset, kChunkBytes});
    body.buffer.resize(chunk);
    body.file.seekg(static_cast<std::streamoff>(offset));
    body.file.read(body.buffer.data(), static_cast<std::streamsize>(chunk));
    if (!body.file) return false;
    if (!sink.write(body.buffer.data(), chunk)) return false;
    body.sent += chunk;
    return true;
}

void answerFile(MediaServer& server, const httplib::Request& request, httplib::Response& response,
                const fs::path& file, std::size_t size) {
    // Shared because both callbacks below run after this function has returned and use the same
    // state; a stream cannot be copied into them.
    auto body = std::make_shared<FileBody>();
    body->file.open(file, std::ios::binary);
    if (!body->file) {
        answerText(server, request, response, 404, "not found");
        return;
    }
    const auto cut = lookup(server.config().cuts, request.path);
    // A cut beyond the end of the file has no effect.
    body->limit = cut ? std::min(size, static_cast<std::size_t>(*cut)) : size;
    response.status = 200;
    response.set_content_provider(
        size, "application/octet-stream",
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return provideChunk(*body, offset, length, sink);
        },
        [body, &server, method = request.method, path = request.path](bool) {
            server.logRequest(method, path, 200, body->sent);
        });
}

}  // namespace

void answerGet(MediaServer& server, const httplib::Request& request, httplib::Response& response) {
    server.delayAnswer();
    // Comes before the file lookup, so a status can be forced for a path that has no file.
    if (const auto status = lookup(server.config().statuses, request.path)) {
        answerText(server, request, response, *status, "injected status " + std::to_string(*status));
        return;
    }
    const auto file = resolveUnderRoot(server.config().root, request.path);
    if (!file) {
        answerText(server, request, response, 403, "path outside the served folder");
        return;
    }
    std::error_code error;
    const bool regular = fs::is_regular_file(*file, error);
    const auto size = regular ? fs::file_size(*file, error) : 0;
    // Folders and missing files end here, as does a file whose size cannot be read.
    if (!regular || error) {
        answerText(server, request, response, 404, "not found");
        return;
    }
    answerFile(server, request, response, *file, static_cast<std::size_t>(size));
}

void answerOtherMethod(MediaServer& server, const httplib::Request& request, httplib::Response& response) {
    answerText(server, request, response, 405, "only GET is served");
}

}  // namespace mediaserver
