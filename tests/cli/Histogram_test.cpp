// valto-cli histogram and segment, run as a user runs them.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"

#include "imaging/BitmapFile.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

// Runs the histogram and segment commands on an eight-pixel picture whose bins can be worked out
// by hand, and compares the answers with those figures. TwoGreys writes the picture and returns
// its path, RunCli runs the program, ParseJson turns its output into a Value, and Bins extracts
// the bins for exact comparison. The filter tests compare runs with each other or with the
// unfiltered result. The remaining tests check which status a failure gives and that it leaves no
// output file behind.
class HistogramCli : public ScratchFolderTest {
protected:
    HistogramCli() : ScratchFolderTest("valto-histogram-cli") {}

    // A 4 x 2 picture: six pixels of grey 10 (one of them the colour
    // (9, 10, 11)) and two of grey 200.
    std::string TwoGreys() const
    {
        Picture picture(4, 2);
        picture.Fill(MakeColour(10, 10, 10));
        picture.SetColour(1, 0, MakeColour(9, 10, 11));
        picture.SetColour(2, 1, MakeColour(200, 200, 200));
        picture.SetColour(3, 1, MakeColour(200, 200, 200));
        const std::string path = Path("two.bmp").string();
        valto::WriteBitmapFile(path, picture);
        return path;
    }
};

// Bins as single-precision numbers, as the core computed them.
std::vector<float> Bins(const Value& answer)
{
    std::vector<float> bins;
    // An answer without "bins" yields the null Value, whose items are empty, so the result is an
    // empty vector and not an exception. Callers that index the bins should check the size first.
    for (const auto& v : answer["bins"].items)
        bins.push_back(static_cast<float>(v.number));
    return bins;
}

TEST_F(HistogramCli, UnfilteredHistogramAndItsCriticalPoints)
{
    const CliResult run = RunCli({"histogram", TwoGreys()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.back(), '\n');
    const Value answer = ParseJson(run.out);
    // Keys() sorts the names, so this fixes which members exist, not the order in which they are
    // printed.
    EXPECT_EQ(answer.Keys(), (std::vector<std::string>{"bins", "largest", "lowest", "maxima", "minima"}));
    const std::vector<float> bins = Bins(answer);
    // ASSERT, because the loop below indexes all 256 bins.
    ASSERT_EQ(bins.size(), 256u);
    // Bins are shares of the eight pixels: 6 / 8 = 0.75 at grey 10, the colour pixel included, and
    // 2 / 8 = 0.25 at grey 200. Both are exact in binary, so plain equality works.
    for (int g = 0; g < 256; ++g)
        EXPECT_EQ(bins[static_cast<std::size_t>(g)], g == 10 ? 0.75f : (g == 200 ? 0.25f : 0.0f)) << "bin " << g;
    // A count of pixels, 6, unlike the bin, which holds the share 0.75.
    EXPECT_EQ(answer["largest"].number, 6);
    EXPECT_EQ(answer["lowest"].number, 1);
    EXPECT_EQ(answer["maxima"].Ints(), (std::vector<int>{10, 200}));
    // The minima are the empty bins on either side of each spike: 9 and 11 around 10, 199 and 201
    // around 200.
    EXPECT_EQ(answer["minima"].Ints(), (std::vector<int>{9, 11, 199, 201}));
}

TEST_F(HistogramCli, FiltersRunInTheOrderGiven)
{
    const std::string in = TwoGreys();
    struct Row {
        const char* name;
        std::vector<std::string> filters;
        std::vector<int> maxima;
        std::vector<int> minima;
    };
    // With n = 1 a window covers three bins. The mean turns the spike 0.75 at bin 10 into 0.25 at
    // bins 9 to 11, so the minima move out to 8 and 12 while the middle stays the maximum. The
    // median of 0, 0.75, 0 is 0, so running it first flattens everything and leaves the mean
    // nothing to spread. After the mean, bin 9 sees 0, 0.25, 0.25 and keeps 0.25. The second and
    // third rows use the same filters and differ only in order.
    const Row rows[] = {
        {"mean spreads each spike into a plateau", {"mean:1"}, {10, 200}, {8, 12, 198, 202}},
        {"the median of the mean keeps the plateaus", {"mean:1", "median:1"}, {10, 200}, {8, 12, 198, 202}},
        {"the median first removes both spikes", {"median:1", "mean:1"}, {}, {}},
        {"alpha 1 shifts one bin to the right", {"alpha:1"}, {11, 201}, {10, 12, 200, 202}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> words = {"histogram"};
        for (const auto& f : row.filters) {
            // One --filter per entry, in row order, since the order of the options is what is
            // tested.
            words.push_back("--filter");
            words.push_back(f);
        }
        words.push_back(in);
        const CliResult run = RunCli(words);
        ASSERT_EQ(run.status, 0) << run.err;
        const Value answer = ParseJson(run.out);
        EXPECT_EQ(answer["maxima"].Ints(), row.maxima);
        EXPECT_EQ(answer["minima"].Ints(), row.minima);
        // The counts are those of the unfiltered histogram.
        EXPECT_EQ(answer["largest"].number, 6);
        EXPECT_EQ(answer["lowest"].number, 1);
    }
}

TEST_F(HistogramCli, ValuesAreLimitedAndDecodedAsTheDialogsDo)
{
    const std::string in = TwoGreys();
    // Returns the bins after the given filters. It uses EXPECT for the status because the fatal
    // ASSERT macros need a function that returns void.
    auto bins = [&](const std::vector<std::string>& filters) {
        std::vector<std::string> words = {"histogram"};
        for (const auto& f : filters) {
            words.push_back("--filter");
            words.push_back(f);
        }
        words.push_back(in);
        const CliResult run = RunCli(words);
        EXPECT_EQ(run.status, 0) << run.err;
        return Bins(ParseJson(run.out));
    };
    const std::vector<float> plain = bins({});
    // Values out of range are limited, not refused: n above 127 acts as 127, and below, -4 leaves
    // the histogram as it was.
    EXPECT_EQ(bins({"mean:300"}), bins({"mean:127"}));
    // Issue 16: a number of any length is limited, as 300 is.
    EXPECT_EQ(bins({"mean:99999999999"}), bins({"mean:127"}));
    EXPECT_EQ(bins({"median:-4"}), plain);
    EXPECT_EQ(bins({"alpha:2"}), bins({"alpha:1"}));
    // 1e400 is beyond the largest double, about 1.8e308, and must still be limited to 1 like the 2
    // above.
    EXPECT_EQ(bins({"alpha:1e400"}), bins({"alpha:1"}));
    // Thousandths are truncated: 0.0005 is 0 steps, the value 0.
    EXPECT_EQ(bins({"alpha:0.0005"}), plain);
    const std::vector<float> half = bins({"alpha:0.5"});
    // Half of 0.75 stays in bin 10 and half moves to bin 11, 0.375 each; alpha 1 moves the whole
    // spike.
    EXPECT_EQ(half[10], 0.375f);
    EXPECT_EQ(half[11], 0.375f);
}

TEST_F(HistogramCli, BadFiltersAndBrokenFilesAreExitTwo)
{
    const std::string in = TwoGreys();
    const fs::path broken = Path("broken.bmp");
    // Starts with BM, the signature of a bitmap file, so the refusal has to come from what
    // follows. The temporary stream closes at the end of the statement, so the text is on disk
    // before the program runs.
    std::ofstream(broken, std::ios::binary) << "BM this is not a bitmap";
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::string mentions;
    };
    // Unlike the out-of-range numbers that are limited, text that is not a number of the right
    // kind is an error: 1.5 is refused for n, and nan for alpha.
    const Row rows[] = {
        {"not a whole number", {"histogram", "--filter", "mean:x", in}, "mean:"},
        {"a fraction for n", {"histogram", "--filter", "median:1.5", in}, "1.5"},
        {"Issue16: two signs", {"histogram", "--filter", "median:+-5", in}, "'+-5' is not a whole number"},
        {"unknown filter", {"histogram", "--filter", "blur:3", in}, "blur"},
        {"no value", {"histogram", "--filter", "mean", in}, "mean"},
        {"alpha not a number", {"histogram", "--filter", "alpha:nan", in}, "nan"},
        {"alpha empty", {"histogram", "--filter", "alpha:", in}, "alpha"},
        {"no picture", {"histogram"}, "IN.bmp"},
        {"broken file", {"histogram", broken.string()}, broken.string()},
        {"missing file", {"histogram", Path("none.bmp").string()}, "none.bmp"},
        {"segment of a broken file", {"segment", broken.string(), Path("out.bmp").string()}, broken.string()},
        {"segment without its output", {"segment", in}, "OUT.bmp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult run = RunCli(row.words);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Exactly one newline means one message, without a usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(row.mentions), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
}

TEST_F(HistogramCli, SegmentWritesTheThresholdedPicture)
{
    const std::string in = TwoGreys();
    const std::string out = Path("segmented.bmp").string();
    const CliResult run = RunCli({"segment", in, out});
    ASSERT_EQ(run.status, 0) << run.err;
    const Value answer = ParseJson(run.out);
    EXPECT_EQ(answer.Keys(), (std::vector<std::string>{"classes", "minima"}));
    // The classes are the maxima that histogram finds in this picture, and the minima agree with
    // it too.
    EXPECT_EQ(answer["classes"].Ints(), (std::vector<int>{10, 200}));
    EXPECT_EQ(answer["minima"].Ints(), (std::vector<int>{9, 11, 199, 201}));

    // The colour pixel (9, 10, 11) becomes the grey of its class.
    Picture expected(4, 2);
    expected.Fill(MakeColour(10, 10, 10));
    expected.SetColour(2, 1, MakeColour(200, 200, 200));
    expected.SetColour(3, 1, MakeColour(200, 200, 200));
    // Compares the whole picture, so a pixel put into the wrong class fails as well.
    EXPECT_EQ(valto::ReadBitmapFile(out), expected);
}

TEST_F(HistogramCli, SegmentThatCannotWriteLeavesNothing)
{
    const fs::path out = Path("no-such-folder") / "out.bmp";
    const CliResult run = RunCli({"segment", TwoGreys(), out.string()});
    // The arguments and the input are good, so this is a failure, 1, and not wrong usage, 2. No
    // answer may be printed for a picture that was not saved.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace valto::cli
