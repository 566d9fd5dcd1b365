#pragma once
// The answers of the media server's GET handler: a file body (possibly cut short), a forced status
// and plain refusals.

#include <httplib.h>

#include "media-server/MediaServer.h"

namespace mediaserver {

void answerGet(MediaServer& server, const httplib::Request& request, httplib::Response& response);
void answerOtherMethod(MediaServer& server, const httplib::Request& request, httplib::Response& response);

}  // namespace mediaserver
