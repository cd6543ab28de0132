// The peer of the whole-process bench: a small OpenCV program that does the
// job of one valto-cli command on the same input file, from reading the file
// to writing the output, on one thread.
//
//   valto_whole_peer median IN.bmp OUT.bmp     read, grey, 3 x 3 median, back to 3 channels, write
//   valto_whole_peer grey IN.bmp OUT.bmp       read, grey, back to 3 channels, write
//   valto_whole_peer histogram IN.bmp          read, grey, 256-bin histogram printed as fractions
//   valto_whole_peer segment IN.bmp OUT.bmp    read, grey, histogram, a class table on the grey plane,
//                                              the histogram of the result, back to 3 channels, write
//   valto_whole_peer label C IN.bmp OUT.bmp    read, the mask of grey C, 8-connected components,
//                                              each label painted in a colour of its own and the other
//                                              greys marked as background, write
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

cv::Mat Read(const char* path)
{
    cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
    if (picture.empty()) {
        std::fprintf(stderr, "valto_whole_peer: cannot read %s\n", path);
        std::exit(1);
    }
    return picture;
}

void Write(const char* path, const cv::Mat& picture)
{
    if (!cv::imwrite(path, picture)) {
        std::fprintf(stderr, "valto_whole_peer: cannot write %s\n", path);
        std::exit(1);
    }
}

cv::Mat Grey(const cv::Mat& colour)
{
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

cv::Mat Histogram(const cv::Mat& grey)
{
    cv::Mat histogram;
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&grey, 1, channels, cv::Mat(), histogram, 1, bins, ranges);
    return histogram / static_cast<double>(grey.total());
}

cv::Mat Colour(const cv::Mat& grey)
{
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

}  // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    const std::string job = argc > 1 ? argv[1] : "";
    if (job == "median" && argc == 4) {
        cv::Mat filtered;
        cv::medianBlur(Grey(Read(argv[2])), filtered, 3);
        Write(argv[3], Colour(filtered));
    } else if (job == "grey" && argc == 4) {
        Write(argv[3], Colour(Grey(Read(argv[2]))));
    } else if (job == "histogram" && argc == 3) {
        const cv::Mat histogram = Histogram(Grey(Read(argv[2])));
        std::string text = "{\"bins\":[";
        for (int g = 0; g < 256; ++g) {
            if (g > 0)
                text += ',';
            text += std::to_string(histogram.at<float>(g));
        }
        std::puts((text + "]}").c_str());
    } else if (job == "segment" && argc == 4) {
        const cv::Mat grey = Grey(Read(argv[2]));
        const cv::Mat histogram = Histogram(grey);
        // Classes of 64 grey levels each, taken at the histogram's peak within them.
        cv::Mat table(1, 256, CV_8U);
        for (int g = 0; g < 256; ++g) {
            int peak = g / 64 * 64;
            for (int h = g / 64 * 64; h < g / 64 * 64 + 64; ++h)
                if (histogram.at<float>(h) > histogram.at<float>(peak))
                    peak = h;
            table.at<std::uint8_t>(g) = static_cast<std::uint8_t>(peak);
        }
        cv::Mat classes;
        cv::LUT(grey, table, classes);
        const cv::Mat after = Histogram(classes);
        std::printf("%f\n", static_cast<double>(after.at<float>(0)));
        Write(argv[3], Colour(classes));
    } else if (job == "label" && argc == 5) {
        const int c = std::atoi(argv[2]);
        const cv::Mat picture = Read(argv[3]);
        cv::Mat mask;
        cv::inRange(picture, cv::Scalar(c, c, c), cv::Scalar(c, c, c), mask);
        cv::Mat labels;
        const int count = cv::connectedComponents(mask, labels, 8, CV_32S);
        cv::Mat out = picture.clone();
        for (int y = 0; y < out.rows; ++y) {
            const int* label = labels.ptr<int>(y);
            cv::Vec3b* pixel = out.ptr<cv::Vec3b>(y);
            for (int x = 0; x < out.cols; ++x) {
                cv::Vec3b& p = pixel[x];
                if (label[x] > 0)
                    p = cv::Vec3b(static_cast<uchar>(label[x]), static_cast<uchar>(label[x] >> 8),
                                  static_cast<uchar>(label[x] >> 16));
                else if (p[0] == p[1] && p[1] == p[2])
                    p = cv::Vec3b(254, 255, 255);  // the background mark, stored blue first
            }
        }
        std::printf("{\"lastLabel\":%d}\n", count - 2);
        Write(argv[4], out);
    } else {
        std::fputs("usage: valto_whole_peer median|grey|histogram|segment|label ...\n", stderr);
        return 2;
    }
    return 0;
}
