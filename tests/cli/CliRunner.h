#pragma once

// Runs the valto-cli binary as a user would and captures what it prints.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace valto::cli {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += "'";
    return quoted;
}

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs VALTO_CLI with the words; standard output and error go to files
// that are read back. `stdoutTarget`, when given, receives standard output
// instead (for example /dev/full), and `out` stays empty.
inline CliResult RunCli(const std::vector<std::string>& words, const std::string& stdoutTarget = {})
{
    static std::atomic<int> counter{0};  // tests may run several at once
    const auto folder = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const auto outPath = folder / ("valto-cli-out-" + tag);
    const auto errPath = folder / ("valto-cli-err-" + tag);
    std::string command = ShellQuote(VALTO_CLI);
    for (const auto& w : words) {
        command += ' ';
        command += ShellQuote(w);
    }
    command += " >";
    command += ShellQuote(stdoutTarget.empty() ? outPath.string() : stdoutTarget);
    command += " 2>";
    command += ShellQuote(errPath.string());
    command += " </dev/null";
    const int raw = std::system(command.c_str());
    CliResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

// The exit status `status`, nothing on standard output and one line on
// standard error that holds `needle`.
inline void ExpectOneLineError(const CliResult& r, int status, const std::string& needle)
{
    EXPECT_EQ(r.status, status) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(needle), std::string::npos) << r.err;
}

}  // namespace valto::cli
