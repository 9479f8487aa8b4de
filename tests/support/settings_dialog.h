// The settings dialog's tests share their road to it and their store files' clean-up.
#pragma once

#include <filesystem>
#include <string>

namespace gwtest {

// From the launch screen through the main menu to the open settings dialog.
inline constexpr const char* kToMenuAndSettings = R"(wait 13
click name:tapToContinueBtn
until scene MainMenu within 3
frames 2
click name:SettingButton
frames 40
)";

// Removes a store file with the journal files the database keeps beside it.
inline void removeStore(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

}  // namespace gwtest
