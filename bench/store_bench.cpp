// Cost of the store's calls: a committed write to the file store (one WAL sync), a read from it,
// and the memory store's write for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/debug_log.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

// Runs in a fresh temporary folder (TMPDIR, else /tmp), so the figure is that file system's.
class TempStoreDir {
public:
    TempStoreDir() {
        std::string pattern = (fs::temp_directory_path() / "gw-store-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempStoreDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string storePath() const { return (path_ / "store.db").string(); }

private:
    fs::path path_;
};

void BM_FileStoreSetInt(benchmark::State& state) {
    TempStoreDir dir;
    gw::DebugLog log;
    auto store = gw::openFileStore(dir.storePath(), log);
    std::int32_t value = 0;
    for (auto _ : state) store->setInt("levelno", ++value);
}
BENCHMARK(BM_FileStoreSetInt)->Unit(benchmark::kMicrosecond);

void BM_FileStoreGetInt(benchmark::State& state) {
    TempStoreDir dir;
    gw::DebugLog log;
    auto store = gw::openFileStore(dir.storePath(), log);
    for (int i = 0; i < 12; ++i) store->setInt("key" + std::to_string(i), i);
    store->setInt("levelno", 7);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("levelno"));
}
BENCHMARK(BM_FileStoreGetInt);

void BM_MemoryStoreSetInt(benchmark::State& state) {
    auto store = gw::makeMemoryStore();
    std::int32_t value = 0;
    for (auto _ : state) store->setInt("levelno", ++value);
}
BENCHMARK(BM_MemoryStoreSetInt);

void BM_MemoryStoreGetInt(benchmark::State& state) {
    auto store = gw::makeMemoryStore();
    for (int i = 0; i < 12; ++i) store->setInt("key" + std::to_string(i), i);
    store->setInt("levelno", 7);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("levelno"));
}
BENCHMARK(BM_MemoryStoreGetInt);

}  // namespace
