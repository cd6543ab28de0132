#include "Batch.h"

#include "frame/Error.h"

#include <cstdio>
#include <mutex>
#include <ostream>

namespace valto::cli {
namespace {

constexpr std::size_t BarWidth = 30;

std::string Clock(std::int64_t seconds)
{
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

// The one lock of a batch's standard error.
std::mutex& StandardErrorLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

void WriteWholeLines(std::ostream& err, const std::string& lines)
{
    const std::lock_guard lock(StandardErrorLock());
    err << lines << std::flush;
}

BatchProgress::BatchProgress(std::ostream& err, std::size_t total, bool terminal)
    : err_(err), total_(total), terminal_(terminal), start_(std::chrono::steady_clock::now())
{
    if (terminal_)
        WriteWholeLines(err_, '\r' + Bar(0, total_, {}));
}

std::string BatchProgress::Bar(std::size_t done, std::size_t total, std::chrono::steady_clock::duration elapsed)
{
    const std::size_t filled = total == 0 ? BarWidth : done * BarWidth / total;
    std::string bar = "[";
    bar.append(filled, '#');
    bar.append(BarWidth - filled, '-');
    bar += "] ";
    bar += std::to_string(done);
    bar += '/';
    bar += std::to_string(total);
    bar += " images";
    if (done == 0 || done >= total)
        return bar;
    // The time left at the pace so far.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    const auto left = static_cast<std::int64_t>(static_cast<double>(seconds) / static_cast<double>(done) *
                                                static_cast<double>(total - done));
    bar += ", ";
    bar += Clock(left);
    bar += " left";
    return bar;
}

void BatchProgress::Done(const BatchImage& image)
{
    const std::lock_guard lock(mutex_);
    ++done_;
    // The image's lines go out in one write, so that no other line cuts them.
    std::string lines;
    if (terminal_) {
        // Messages and failures are lines of their own above the bar.
        if (!image.messages.empty() || !image.error.empty())
            lines += "\r\033[K";
        for (const std::string& message : image.messages)
            lines += message + '\n';
        if (!image.error.empty())
            lines += image.error + '\n';
        lines += '\r' + Bar(done_, total_, std::chrono::steady_clock::now() - start_) + "\033[K";
        WriteWholeLines(err_, lines);
        return;
    }
    for (const std::string& message : image.messages)
        lines += message + '\n';
    lines += '[' + std::to_string(done_) + '/' + std::to_string(total_) + "] ";
    if (!image.error.empty())
        lines += image.error;
    else
        lines += PrintableName(image.file) + ": " + image.analysis->classification.message + " (" +
                 std::to_string(image.analysis->Verdict()) + ')';
    WriteWholeLines(err_, lines + '\n');
}

void BatchProgress::Finish()
{
    const std::lock_guard lock(mutex_);
    if (terminal_)
        WriteWholeLines(err_, "\n");
}

}  // namespace valto::cli
