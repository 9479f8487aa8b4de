// The store kept in memory only: tests, scripted runs, and the fallback when no file can be used.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/store.h"

namespace gw {
namespace {

class MemoryStore final : public Store {
public:
    bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }

    std::int32_t getInt(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return 0;
        const auto* value = std::get_if<std::int32_t>(&it->second);
        return value ? *value : 0;
    }

    std::string getString(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return {};
        const auto* value = std::get_if<std::string>(&it->second);
        return value ? *value : std::string();
    }

    bool setInt(std::string_view key, std::int32_t value) override {
        put(key, value);
        return true;
    }

    bool setString(std::string_view key, std::string_view value) override {
        put(key, std::string(value));
        return true;
    }

private:
    using Value = std::variant<std::int32_t, std::string>;

    void put(std::string_view key, Value value) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            values_.emplace(std::string(key), std::move(value));
        } else {
            it->second = std::move(value);
        }
    }

    // std::less<> lets lookups take a string_view without building a string per read.
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace

std::unique_ptr<Store> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

}  // namespace gw
