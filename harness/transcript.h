// The transcript of a scenario run: what the game did, one record per line, stamped with the
// frame and the unscaled time, and the results of the script's expectations.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gw::scenario {

struct Record {
    std::uint64_t frame = 0;
    double seconds = 0;
    std::string kind;
    std::string details;
};

// "FRAME SECONDS KIND DETAILS", seconds with three decimals, no trailing space when the record
// has no details.
std::string formatRecord(const Record& r);

class Transcript {
public:
    // Sees every line as it is made; `expectation` tells the results of checks from records.
    using Printer = std::function<void(const std::string& line, bool expectation)>;

    void setPrinter(Printer p) { printer_ = std::move(p); }
    void add(std::uint64_t frame, double seconds, std::string_view kind, std::string_view details);
    // An expectation result is a record too ("expect ok 12", "expect FAIL f.scn:12: ...").
    void addResult(std::uint64_t frame, double seconds, std::string details);

    const std::vector<Record>& records() const { return records_; }
    // Later checks look only at what came after this.
    void mark() { mark_ = records_.size(); }
    std::size_t markIndex() const { return mark_; }
    // Records since the last mark, results excluded.
    template <class F>
    void forEachSinceMark(F&& f) const {
        for (std::size_t i = mark_; i < records_.size(); ++i)
            if (records_[i].kind != "expect") f(records_[i]);
    }
    std::vector<std::string> lines() const;

private:
    std::vector<Record> records_;
    std::size_t mark_ = 0;
    Printer printer_;
};

}  // namespace gw::scenario
