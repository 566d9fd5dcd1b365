#pragma once
// The media-server command line.

#include <string>
#include <vector>

#include "media-server/MediaServerConfig.h"

namespace mediaserver {

struct ParsedOptions {
    MediaServerConfig config;
    bool help = false;
    std::string error;  // empty when the arguments are valid
};

ParsedOptions parseMediaServerOptions(const std::vector<std::string>& args);
const char* mediaServerUsage();

}  // namespace mediaserver
