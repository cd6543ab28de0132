#include "Batch.h"

#include "frame/Error.h"

#include <cstdio>
#include <mutex>
#include <ostream>

namespace valto::cli {
namespace {

constexpr std::size_t BarWidth = 30;

// 125 seconds read "2:05" and 3725 read "1:02:05".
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

// " [not analysable: no-cells]", " [few-cells]", or nothing for a field without flags.
std::string QualityNote(const FieldQuality& quality)
{
    if (quality.flags.Empty())
        return {};
    return std::string(" [") + (quality.analysable ? "" : "not analysable: ") + quality.flags.Text() + "]";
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
    // The time left at the pace so far, from the time to the fraction of a
    // second (whole seconds would make every image of the first second take
    // none); images remain, so it reads "0:01" at the least.
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double left = seconds / static_cast<double>(done) * static_cast<double>(total - done);
    bar += ", ";
    bar += Clock(std::max<std::int64_t>(1, static_cast<std::int64_t>(left)));
    bar += " left";
    return bar;
}

std::string BatchProgress::Summary(const std::vector<BatchImage>& images)
{
    std::size_t failed = 0;
    std::size_t unanalysable = 0;
    for (const BatchImage& image : images) {
        failed += image.error.empty() ? 0 : 1;
        unanalysable += image.analysis && !image.quality.analysable ? 1 : 0;
    }
    const std::size_t total = images.size();
    return std::to_string(total) + (total == 1 ? " image: " : " images: ") + std::to_string(total - failed) +
           " analysed, " + std::to_string(failed) + " failed; " + std::to_string(unanalysable) + " not analysable";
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
                 std::to_string(image.analysis->Verdict()) + ')' + QualityNote(image.quality);
    WriteWholeLines(err_, lines + '\n');
}

void BatchProgress::Finish(const std::vector<BatchImage>& images)
{
    const std::lock_guard lock(mutex_);
    std::string lines;
    if (terminal_)
        lines += '\n';
    WriteWholeLines(err_, lines + Summary(images) + '\n');
}

}  // namespace valto::cli
