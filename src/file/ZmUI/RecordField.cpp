/*
 * Skips n separators to reach a field, then cuts it at the next separator or the record's end.
 */
#include "file/ZmUI/RecordField.h"

std::string zmRecordField(const std::string& record, size_t n) {
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
        from = record.find("##", from);
        if (from == std::string::npos) return "";
        from += 2;
    }
    return record.substr(from, record.find("##", from) - from);
}
