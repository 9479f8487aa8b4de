// A store wrapper that reports every write to the trace, so transcripts show what the game saved.
#include <cstdio>
#include <string>
#include <string_view>

#include "harness/traced_store.h"

namespace gw {
namespace {

// Quotes a string value for a transcript line. Control characters are escaped as well, so a
// value holding a newline still gives exactly one transcript line.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

class TracedStore final : public Store {
public:
    TracedStore(std::unique_ptr<Store> inner, const Trace& trace)
        : inner_(std::move(inner)), trace_(trace) {}

    bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    std::int32_t getInt(std::string_view key) const override { return inner_->getInt(key); }
    std::string getString(std::string_view key) const override { return inner_->getString(key); }

    bool setInt(std::string_view key, std::int32_t value) override {
        const bool kept = inner_->setInt(key, value);
        if (trace_.active())
            trace_.record(kindOf(kept), std::string(key) + "=" + std::to_string(value));
        return kept;
    }

    bool setString(std::string_view key, std::string_view value) override {
        const bool kept = inner_->setString(key, value);
        if (trace_.active()) trace_.record(kindOf(kept), std::string(key) + "=" + quoted(value));
        return kept;
    }

private:
    // A refused write has a record kind of its own, so no check of `store` records can take it
    // for a value that was saved.
    static std::string_view kindOf(bool kept) { return kept ? "store" : "store-failed"; }

    std::unique_ptr<Store> inner_;
    const Trace& trace_;
};

}  // namespace

std::unique_ptr<Store> makeTracedStore(std::unique_ptr<Store> inner, const Trace& trace) {
    return std::make_unique<TracedStore>(std::move(inner), trace);
}

}  // namespace gw
