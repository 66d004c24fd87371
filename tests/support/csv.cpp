/*
 * Splits CSV text into records in one pass: each turn of the loop takes one field and then the
 * separator behind it, which decides whether the record goes on or ends. Records finished before a
 * fault stay in the caller's list when the result is false.
 */
#include "tests/support/csv.h"

#include <utility>

namespace picon::test {

bool ReadCsv(std::string_view text, std::vector<std::vector<std::string>>& records) {
    std::vector<std::string> record;
    std::string field;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size()) return false;
                if (text[i] == '"') {
                    // The look-ahead tells an escaped quote from the closing one: "a""b" gives
                    // a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n' &&
                   text[i] != '"') {
                field += text[i++];
            }
        }
        if (i >= text.size()) return false;  // every record ends in CR LF
        if (text[i] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            return false;  // a bare CR, LF or quote outside a quoted field
        }
    }
    // A comma as the last character leaves the record filled and fails here; empty text passes
    // with no records.
    return record.empty() && field.empty();
}

}  // namespace picon::test
