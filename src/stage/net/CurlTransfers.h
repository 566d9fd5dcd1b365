#pragma once
// The requests of one HttpClient on one curl multi handle, and the delivery of their events.
// Listeners run inside poll(); they may start or cancel requests, and a transfer cancelled meanwhile
// is kept alive (retired) until poll() returns, since its listener may be the one running.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/net/CurlHandles.h"
#include "stage/net/CurlTransfer.h"
#include "stage/net/HttpTypes.h"

namespace stage {

class CurlTransfers {
public:
    // Calls curl through curl's functions; when that library could not be opened, every request
    // fails with its error.
    explicit CurlTransfers(std::string trustedCaFile, const CurlLibrary& curl = curlLibrary());
    CurlTransfers(const CurlTransfers&) = delete;
    CurlTransfers& operator=(const CurlTransfers&) = delete;
    ~CurlTransfers();

    uint64_t start(const std::string& url, HttpListener listener, const HttpOptions& options);
    void cancel(uint64_t id);
    bool isActive(uint64_t id) const { return transfers_.contains(id); }
    std::size_t activeCount() const { return transfers_.size(); }
    void poll();

private:
    enum class EventKind { Progress, Final };
    struct DueEvent {
        uint64_t id;
        EventKind kind;
    };

    void perform();
    void failAll(const std::string& what);
    void collectFinished();
    std::vector<DueEvent> dueEvents() const;
    void deliver(const DueEvent& event);
    void deliverFinal(CurlTransfer& transfer);
    void detach(CurlTransfer& transfer);

    const CurlLibrary& curl_;
    CurlMulti multi_;
    std::map<uint64_t, std::unique_ptr<CurlTransfer>> transfers_;  // by id, so in start order
    std::vector<std::unique_ptr<CurlTransfer>> retired_;
    std::string trustedCaFile_;
    uint64_t nextId_ = 1;
    bool delivering_ = false;
};

}  // namespace stage
