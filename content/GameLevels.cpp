// Built once per data file and never changed after: every part of the game may hold on to a
// row it was given.
#include "content/GameLevels.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

levels::LevelTable levelTableFor(const SiteData& data) {
    const levels::LevelTable& own = levels::builtInLevels();
    std::vector<levels::LevelRules> rows;
    for (const LevelSite& site : data.levels) {
        if (site.play)
            rows.push_back(*site.play);
        else if (const levels::LevelRules* r = own.find(site.number))
            rows.push_back(*r);
        else
            rows.push_back(levels::freeDrive());
    }
    return levels::LevelTable(std::move(rows));
}

const levels::LevelTable& gameLevelTable() {
    const SiteDataResult& data = shippedSiteData();
    if (!data.ok()) return levels::builtInLevels();
    static std::mutex mutex;
    static std::map<const SiteDataResult*, levels::LevelTable> byData;
    std::lock_guard lock(mutex);
    auto it = byData.find(&data);
    if (it == byData.end()) it = byData.emplace(&data, levelTableFor(data.data)).first;
    return it->second;
}

void useGameLevelTable() {
    levels::setTableSource(&gameLevelTable);
}
