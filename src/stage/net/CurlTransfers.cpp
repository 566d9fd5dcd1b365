/*
 * Runs a set of transfers on one multi handle and tells their listeners what happened. Each poll()
 * lets curl work, records the finished transfers, lists the due events by id and only then calls
 * listeners. That separation lets a listener change transfers_ while events are being delivered.
 * Failed starts stay in the same map, so their errors travel the same path as other outcomes.
 */
#include "stage/net/CurlTransfers.h"

#include <utility>

namespace stage {

CurlTransfers::CurlTransfers(std::string trustedCaFile, const CurlLibrary& curl)
    : curl_(curl), trustedCaFile_(std::move(trustedCaFile)) {
    // Leaves multi_ null, which start(), perform() and collectFinished() each check.
    if (!curl_.loaded()) return;
    ensureCurlGlobalInit();
    multi_.reset(curl_.multiInit());
}

CurlTransfers::~CurlTransfers() {
    // transfers_ is destroyed before multi_, so without this the easy handles would be cleaned up
    // while still in the multi handle.
    for (auto& [id, transfer] : transfers_) detach(*transfer);
}

uint64_t CurlTransfers::start(const std::string& url, HttpListener listener, const HttpOptions& options) {
    const uint64_t id = nextId_++;
    auto transfer = std::make_unique<CurlTransfer>(id, url, std::move(listener), options, trustedCaFile_);
    if (!multi_) {
        transfer->failToStart(curl_.loaded() ? "curl could not create its transfer set" : curl_.error);
    } else if (transfer->startable() && curl_.multiAddHandle(multi_.get(), transfer->easy()) != CURLM_OK) {
        transfer->failToStart("curl did not accept the request");
    }
    // A transfer that failed to start is stored too, so the caller gets its id first and onError
    // comes from a later delivery.
    transfers_.emplace(id, std::move(transfer));
    return id;
}

void CurlTransfers::cancel(uint64_t id) {
    const auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    detach(*found->second);
    // The listener being run may belong to this transfer, so its destruction waits for the end of
    // poll().
    if (delivering_) retired_.push_back(std::move(found->second));
    transfers_.erase(found);
}

void CurlTransfers::poll() {
    // A listener that calls poll() gets nothing done, as a nested round would clear retired_ under
    // the running listener.
    if (delivering_) return;
    perform();
    collectFinished();
    // The list is fixed here, so a request started by a listener has its first event in a later
    // poll().
    const auto events = dueEvents();
    delivering_ = true;
    for (const auto& event : events) deliver(event);
    delivering_ = false;
    retired_.clear();
}

void CurlTransfers::perform() {
    if (!multi_) return;
    int running = 0;
    const CURLMcode code = curl_.multiPerform(multi_.get(), &running);
    if (code != CURLM_OK) failAll(curl_.multiStrerror(code));
}

void CurlTransfers::failAll(const std::string& what) {
    for (auto& [id, transfer] : transfers_) {
        // Transfers that already have an outcome keep it and still deliver it.
        if (transfer->finished()) continue;
        detach(*transfer);
        transfer->failToStart(what);
    }
}

void CurlTransfers::collectFinished() {
    if (!multi_) return;
    int queued = 0;
    while (CURLMsg* message = curl_.multiInfoRead(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CurlTransfer* transfer = nullptr;
        curl_.easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer == nullptr) continue;
        // Read before detach(), because removing the handle from the multi handle invalidates the
        // message.
        const CURLcode result = message->data.result;
        detach(*transfer);
        transfer->finish(result);
    }
}

std::vector<CurlTransfers::DueEvent> CurlTransfers::dueEvents() const {
    std::vector<DueEvent> events;
    for (const auto& [id, transfer] : transfers_) {
        // Progress goes before the final event, so bytes that came with the end of the body are
        // still reported.
        if (transfer->progressDue()) events.push_back({id, EventKind::Progress});
        if (transfer->finished()) events.push_back({id, EventKind::Final});
    }
    return events;
}

void CurlTransfers::deliver(const DueEvent& event) {
    const auto found = transfers_.find(event.id);
    if (found == transfers_.end()) return;  // cancelled by an earlier listener of this poll
    CurlTransfer& transfer = *found->second;
    if (event.kind == EventKind::Progress) {
        transfer.markProgressReported();
        if (transfer.listener().onProgress) transfer.listener().onProgress(transfer.loaded(), transfer.total());
        return;
    }
    // Ownership moves before the listener runs: inside it isActive() is already false and cancel()
    // finds nothing, while the reference stays valid through retired_.
    retired_.push_back(std::move(found->second));
    transfers_.erase(found);
    deliverFinal(transfer);
}

void CurlTransfers::deliverFinal(CurlTransfer& transfer) {
    HttpListener& listener = transfer.listener();
    if (const auto error = transfer.failure()) {
        if (listener.onError) listener.onError(*error);
    } else if (listener.onComplete) {
        listener.onComplete(transfer.takeResponse());
    }
}

void CurlTransfers::detach(CurlTransfer& transfer) {
    if (multi_ && transfer.easy() != nullptr) curl_.multiRemoveHandle(multi_.get(), transfer.easy());
}

}  // namespace stage
