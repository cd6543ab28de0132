#include "Batch.h"

#include "frame/Error.h"

#include <cstdio>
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

// " [not analysable: no-cells]", " [few-cells]", or nothing for a field without flags.
std::string QualityNote(const FieldQuality& quality)
{
    if (quality.flags.Empty())
        return {};
    return std::string(" [") + (quality.analysable ? "" : "not analysable: ") + quality.flags.Text() + "]";
}

}  // namespace

BatchProgress::BatchProgress(std::ostream& err, std::size_t total, bool terminal)
    : err_(err), total_(total), terminal_(terminal), start_(std::chrono::steady_clock::now())
{
    if (terminal_)
        err_ << '\r' << Bar(0, total_, {}) << std::flush;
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
    if (terminal_) {
        // Messages and failures are lines of their own above the bar.
        const bool lines = !image.messages.empty() || !image.error.empty();
        if (lines)
            err_ << "\r\033[K";
        for (const std::string& message : image.messages)
            err_ << message << '\n';
        if (!image.error.empty())
            err_ << image.error << '\n';
        err_ << '\r' << Bar(done_, total_, std::chrono::steady_clock::now() - start_) << "\033[K" << std::flush;
        return;
    }
    for (const std::string& message : image.messages)
        err_ << message << '\n';
    err_ << '[' << done_ << '/' << total_ << "] ";
    if (!image.error.empty())
        err_ << image.error;
    else
        err_ << PrintableName(image.file) << ": " << image.analysis->classification.message << " ("
             << image.analysis->Verdict() << ')' << QualityNote(image.quality);
    err_ << '\n' << std::flush;
}

void BatchProgress::Finish(const std::vector<BatchImage>& images)
{
    const std::lock_guard lock(mutex_);
    if (terminal_)
        err_ << '\n';
    err_ << Summary(images) << '\n' << std::flush;
}

}  // namespace valto::cli
