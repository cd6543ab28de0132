#pragma once

// A fixture that gives each CLI test a scratch folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

namespace valto::cli {

// The folder is named after the prefix, the process and the test, so that
// tests running side by side never share one; it is emptied before the test
// and removed after it.
class ScratchFolderTest : public ::testing::Test {
protected:
    explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A test of a table of cases is named NAME/CASE: one folder, not two.
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = std::filesystem::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }

private:
    std::string prefix_;
    std::filesystem::path folder_;
};

}  // namespace valto::cli
