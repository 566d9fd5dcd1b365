#pragma once
// What the media server serves and which faults it injects.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace mediaserver {

struct MediaServerConfig {
    std::filesystem::path root;
    int port = 0;                            // 0 picks a free one
    int64_t delayMs = 0;                     // before every answer
    std::map<std::string, int64_t> cuts;     // request path -> body bytes sent before closing
    std::map<std::string, int> statuses;     // request path -> status answered instead
};

}  // namespace mediaserver
