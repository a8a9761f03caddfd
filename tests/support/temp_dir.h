// A folder of a test's own under the system's temporary folder: empty when made, removed with everything in
// it when gone. Names hold the process id and a count, as ctest runs the cases of one binary in parallel
// processes.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace testing_support {

class TempDir {
  public:
    explicit TempDir(std::string_view label = "fr-test") {
        static std::atomic<int> made{0};
        path_ = std::filesystem::temp_directory_path() /
                (std::string(label) + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace testing_support
