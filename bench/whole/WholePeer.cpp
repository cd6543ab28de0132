// The peer of the whole-process bench: the lean program a user would write
// for the job of one valto-cli command, with OpenCV's core and imgproc for
// the pixel work, its own small 24-bit bitmap reading and writing, on one
// thread. Its pictures are byte for byte those of valto-cli (the bench checks
// them before timing), so it does what valto-cli's routines define: the grey
// value is the integer mean of the three components, the 3 x 3 median takes
// the lower middle of the pixels that exist on the borders, the labels are
// numbered in raster order and coloured with the label code. The work on the
// 256 bins of a histogram (smoothing, critical points) and the JSON answer
// are valto's own functions: a few microseconds, not what is compared.
//
//   valto_whole_peer median IN.bmp OUT.bmp     read, grey, 3 x 3 median, back to 3 channels, write
//   valto_whole_peer grey IN.bmp OUT.bmp       read, grey, back to 3 channels, write
//   valto_whole_peer histogram IN.bmp          read, grey, 256-bin histogram, the JSON of valto-cli histogram
//   valto_whole_peer segment IN.bmp OUT.bmp    read, grey, histogram, class table by LUT, write
//   valto_whole_peer label C IN.bmp OUT.bmp    read, the mask of grey C, 8-connected components, painted, write
//   valto_whole_peer analyze IN.bmp            two medians, histogram, threshold, the nucleus class's
//                                              contours, dilation, labelling, the red cells' contours
//                                              and an erosion: the shape of valto-cli analyze
#include "Json.h"

#include "histogram/CriticalPoints.h"
#include "histogram/Histogram.h"
#include "histogram/HistogramFilter.h"
#include "histogram/Segmentation.h"
#include "segmentation/LabelCode.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Die(const std::string& text)
{
    std::fprintf(stderr, "valto_whole_peer: %s\n", text.c_str());
    std::exit(1);
}

std::uint32_t U32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A 24-bit bottom-up bitmap as a BGR picture, top row first.
cv::Mat Read(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    unsigned char head[54];
    if (!file || std::fread(head, 1, 54, file) != 54 || head[0] != 'B' || head[1] != 'M' || head[28] != 24)
        Die(std::string("cannot read ") + path);
    const int width = static_cast<int>(U32(head + 18));
    const int height = static_cast<int>(U32(head + 22));
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    cv::Mat picture(height, width, CV_8UC3);
    std::fseek(file, static_cast<long>(U32(head + 10)), SEEK_SET);
    std::vector<unsigned char> row(stride);
    for (int y = height - 1; y >= 0; --y) {
        if (std::fread(row.data(), 1, stride, file) != stride)
            Die(std::string("truncated ") + path);
        std::memcpy(picture.ptr(y), row.data(), static_cast<std::size_t>(width) * 3);
    }
    std::fclose(file);
    return picture;
}

void Write(const char* path, const cv::Mat& picture)
{
    const int width = picture.cols;
    const int height = picture.rows;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    unsigned char head[54] = {'B', 'M'};
    const auto put = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            head[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(2, static_cast<std::uint32_t>(54 + stride * height));
    put(10, 54);
    put(14, 40);
    put(18, static_cast<std::uint32_t>(width));
    put(22, static_cast<std::uint32_t>(height));
    head[26] = 1;
    head[28] = 24;
    put(34, static_cast<std::uint32_t>(stride * height));
    put(38, 2835);
    put(42, 2835);
    // Whole or not at all: a temporary name, then the file's own.
    const std::string temporary = std::string(path) + ".peer.tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        Die(std::string("cannot write ") + path);
    std::fwrite(head, 1, 54, file);
    std::vector<unsigned char> row(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::memcpy(row.data(), picture.ptr(y), static_cast<std::size_t>(width) * 3);
        std::fwrite(row.data(), 1, stride, file);
    }
    if (std::fclose(file) != 0 || std::rename(temporary.c_str(), path) != 0)
        Die(std::string("cannot write ") + path);
}

// The integer mean of the three components.
cv::Mat Grey(const cv::Mat& colour)
{
    cv::Mat grey(colour.rows, colour.cols, CV_8U);
    for (int y = 0; y < colour.rows; ++y) {
        const unsigned char* p = colour.ptr(y);
        unsigned char* g = grey.ptr(y);
        for (int x = 0; x < colour.cols; ++x)
            g[x] = static_cast<unsigned char>((p[3 * x] + p[3 * x + 1] + p[3 * x + 2]) / 3);
    }
    return grey;
}

// OpenCV's 3 x 3 median, its replicated borders then taken again with the
// pixels that exist: the lower middle of six on an edge, of four in a corner.
cv::Mat Median(const cv::Mat& grey)
{
    cv::Mat out;
    cv::medianBlur(grey, out, 3);
    const auto border = [&](int x, int y) {
        unsigned char v[9];
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < grey.cols && y + dy >= 0 && y + dy < grey.rows) {
                    // Kept in order as they come (at most nine).
                    int at = n++;
                    const unsigned char value = grey.at<unsigned char>(y + dy, x + dx);
                    for (; at > 0 && v[at - 1] > value; --at)
                        v[at] = v[at - 1];
                    v[at] = value;
                }
        out.at<unsigned char>(y, x) = v[(n - 1) * 4 / 8];
    };
    for (int x = 0; x < grey.cols; ++x) {
        border(x, 0);
        border(x, grey.rows - 1);
    }
    for (int y = 0; y < grey.rows; ++y) {
        border(0, y);
        border(grey.cols - 1, y);
    }
    return out;
}

cv::Mat Colour(const cv::Mat& grey)
{
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

valto::GreyCounts Counts(const cv::Mat& grey)
{
    cv::Mat histogram;
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&grey, 1, channels, cv::Mat(), histogram, 1, bins, ranges);
    valto::GreyCounts counts{};
    for (int g = 0; g < 256; ++g)
        counts[static_cast<std::size_t>(g)] = static_cast<std::uint32_t>(histogram.at<float>(g));
    return counts;
}

// The classes of valto's segmentation from the histogram: 20 smoothing
// passes, the critical points, their class table (none: the plain copy).
struct Classes {
    valto::CriticalPoints points;
    std::optional<std::array<std::uint8_t, 256>> table;
};

Classes ClassesOf(const valto::GreyCounts& counts, std::int64_t pixels)
{
    valto::GreyHistogram h = valto::HistogramOfCounts(counts, pixels).histogram;
    for (int pass = 0; pass < 20; ++pass)
        h = valto::FilterHistogram(h, 1, valto::HistogramFilterMode::Mean);
    Classes classes;
    classes.points = valto::FindCriticalPoints(h);
    classes.table = valto::ClassValues(classes.points.maxima, classes.points.minima);
    return classes;
}

cv::Mat Threshold(const cv::Mat& grey, const std::array<std::uint8_t, 256>& table)
{
    cv::Mat classes;
    cv::LUT(grey, cv::Mat(1, 256, CV_8U, const_cast<std::uint8_t*>(table.data())), classes);
    return classes;
}

// The pixels of grey C (all three components C) labelled 8-connected in
// raster order, painted in their label colours; other greys marked.
int Label(cv::Mat& picture, int c)
{
    cv::Mat mask;
    cv::inRange(picture, cv::Scalar(c, c, c), cv::Scalar(c, c, c), mask);
    cv::Mat labels;
    // Wu's scan numbers the components in the raster order of their first pixel.
    const int count = cv::connectedComponents(mask, labels, 8, CV_32S, cv::CCL_SAUF);
    std::vector<cv::Vec3b> colours(static_cast<std::size_t>(count));
    for (int l = 1; l < count; ++l) {
        const valto::LabelColour code = valto::EncodeLabel(l - 1);
        colours[static_cast<std::size_t>(l)] = cv::Vec3b(static_cast<uchar>(code.blue), static_cast<uchar>(code.green),
                                                         static_cast<uchar>(code.red));
    }
    for (int y = 0; y < picture.rows; ++y) {
        const int* label = labels.ptr<int>(y);
        cv::Vec3b* pixel = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < picture.cols; ++x) {
            cv::Vec3b& p = pixel[x];
            if (label[x] > 0)
                p = colours[static_cast<std::size_t>(label[x])];
            else if (p[0] == p[1] && p[1] == p[2])
                p = cv::Vec3b(254, 255, 255);  // the background mark, stored blue first
        }
    }
    return count - 2;
}

}  // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    const std::string job = argc > 1 ? argv[1] : "";
    // The answer of valto-cli apply.
    const auto applied = [](const char* action, const cv::Mat& picture) {
        valto::cli::Json answer = valto::cli::Json::MakeObject();
        answer.Set("action", std::string(action)).Set("width", picture.cols).Set("height", picture.rows);
        std::puts(answer.Dump().c_str());
    };
    if (job == "median" && argc == 4) {
        const cv::Mat result = Colour(Median(Grey(Read(argv[2]))));
        Write(argv[3], result);
        applied("FiltrosMediana", result);
    } else if (job == "grey" && argc == 4) {
        const cv::Mat result = Colour(Grey(Read(argv[2])));
        Write(argv[3], result);
        applied("EfectosGrises", result);
    } else if (job == "histogram" && argc == 3) {
        const cv::Mat grey = Grey(Read(argv[2]));
        const valto::HistogramResult h = valto::HistogramOfCounts(Counts(grey), grey.total());
        const valto::CriticalPoints points = valto::FindCriticalPoints(h.histogram);
        valto::cli::Json answer = valto::cli::Json::MakeObject();
        answer.Set("bins", valto::cli::Json::ArrayOf(h.histogram.bins))
            .Set("largest", h.largestCount)
            .Set("lowest", h.lowestCount)
            .Set("maxima", valto::cli::Json::ArrayOf(points.maxima))
            .Set("minima", valto::cli::Json::ArrayOf(points.minima));
        std::puts(answer.Dump().c_str());
    } else if (job == "segment" && argc == 4) {
        const cv::Mat picture = Read(argv[2]);
        const cv::Mat grey = Grey(picture);
        const valto::GreyCounts counts = Counts(grey);
        const Classes classes = ClassesOf(counts, grey.total());
        // Without classes the picture is written as it is, colours and all.
        const cv::Mat thresholded = classes.table ? Threshold(grey, *classes.table) : cv::Mat();
        const valto::CriticalPoints after = valto::FindCriticalPoints(
            valto::HistogramOfCounts(classes.table ? Counts(thresholded) : counts, grey.total()).histogram);
        valto::cli::Json answer = valto::cli::Json::MakeObject();
        answer.Set("classes", valto::cli::Json::ArrayOf(after.maxima))
            .Set("minima", valto::cli::Json::ArrayOf(after.minima));
        std::puts(answer.Dump().c_str());
        Write(argv[3], classes.table ? Colour(thresholded) : picture);
    } else if (job == "label" && argc == 5) {
        cv::Mat picture = Read(argv[3]);
        const int last = Label(picture, std::atoi(argv[2]));
        std::printf("{\"lastLabel\": %d}\n", last);
        Write(argv[4], picture);
    } else if (job == "analyze" && argc == 3) {
        const cv::Mat grey = Median(Median(Grey(Read(argv[2]))));
        const Classes classes = ClassesOf(Counts(grey), grey.total());
        const cv::Mat segmented = classes.table ? Threshold(grey, *classes.table) : grey;
        const auto& maxima = classes.points.maxima;
        std::size_t found = 0;
        const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
        if (maxima.size() >= 3) {
            // The nucleus class: its contours, the mask dilated and labelled.
            const int g = maxima[maxima.size() - 3];
            cv::Mat mask = segmented == g;
            std::vector<std::vector<cv::Point>> contours;
            cv::findContours(mask.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
            cv::dilate(mask, mask, element);
            cv::Mat labels;
            found += static_cast<std::size_t>(cv::connectedComponents(mask, labels, 8, CV_32S));
        }
        if (maxima.size() >= 2) {
            // The red cells: their contours and an erosion of their mask.
            const int g = maxima[maxima.size() - 2];
            cv::Mat mask = segmented == g;
            std::vector<std::vector<cv::Point>> contours;
            cv::findContours(mask.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
            cv::erode(mask, mask, element);
            found += contours.size();
        }
        std::printf("{\"found\": %zu}\n", found);
    } else {
        std::fputs("usage: valto_whole_peer median|grey|histogram|segment|label|analyze ...\n", stderr);
        return 2;
    }
    return 0;
}
