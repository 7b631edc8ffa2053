/*
 * Creates a uniquely named folder under the system temporary folder and deletes it with everything
 * inside when the object goes away. Copying is disabled so that only one object owns the folder.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace gm::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        // The process id and this counter, shared by every instance, give distinct names such as
        // gmouse-test-4321-0 and then gmouse-test-4321-1.
        static std::atomic<unsigned> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("gmouse-test-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter.fetch_add(1)));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        // Owner permissions are added back first so that a folder a test made read-only can still
        // be removed, and any error is ignored.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

}  // namespace gm::test
