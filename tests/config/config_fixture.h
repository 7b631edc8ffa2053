/*
 * Gives each test its own application folder inside a temporary directory and creates the config
 * folder when it is built. It offers helpers that copy fixture files from GMOUSE_TEST_DATA_DIR
 * into place, write raw bytes as the configuration file, and read any file back as bytes. Paths
 * come from configFolderOf, configFileIn and factoryFileIn, so tests reach the very files the code
 * under test opens.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "config/config_file.h"
#include "platform/file_ops.h"
#include "support/temp_dir.h"

namespace gm::test {

// An application folder in a temporary place, with skins/config/ made and, on request,
// the fixture files of tests/data/config copied into it.
class AppFolder {
public:
    // The folder is created up front so that writeConfig, installConfig and the code under test
    // find it present.
    AppFolder() { std::filesystem::create_directories(configFolder()); }

    std::filesystem::path app() const { return m_dir.path(); }
    std::filesystem::path configFolder() const { return configFolderOf(m_dir.path()); }
    std::filesystem::path configFile() const { return configFileIn(configFolder()); }
    std::filesystem::path factoryFile() const { return factoryFileIn(configFolder()); }
    std::filesystem::path operator/(const std::string& name) const { return m_dir / name; }

    void installConfig(const std::string& fixture = "config.ini") const {
        copyFile(fixturePath(fixture), configFile());
    }
    void installFactory(const std::string& fixture = "configReset.ini") const {
        copyFile(fixturePath(fixture), factoryFile());
    }
    // writeConfig replaces the file through writeFileAtomically. writeBytes below writes through a
    // plain binary stream to any path.
    void writeConfig(const std::string& bytes) const { writeFileAtomically(configFile(), bytes); }

    static std::filesystem::path fixturePath(const std::string& name) {
        return std::filesystem::path(GMOUSE_TEST_DATA_DIR) / "config" / name;
    }

private:
    TempDir m_dir;
};

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readAll(const std::filesystem::path& path) {
    std::string bytes;
    readFileBytes(path, bytes);
    return bytes;
}

}  // namespace gm::test
