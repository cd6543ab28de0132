// valto-cli apply with the effects, noise and equalisation commands: values
// decoded as the dialog's "OK" does, defaults, seeds, golden pictures and
// refused input.
#include "CliRunner.h"
#include "Json.h"
#include "ScratchFolder.h"

#include "core/TestContexts.h"
#include "histogram/Equalisations.h"
#include "histogram/Histogram.h"
#include "imaging/BitmapFile.h"
#include "imaging/Noise.h"
#include "imaging/PointEffects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

// Shared input of the tests, 30 x 20 pixels. The tests pass it only as input; what the commands
// write goes to the scratch folder.
const fs::path GoldenInput = fs::path(VALTO_GOLDEN_DIR) / "apply" / "input.bmp";

// The whole of standard output after a successful apply: one JSON object with action, width and
// height, and a line end. Tests compare it exactly, so extra output also fails.
std::string Answer(const std::string& action, int width, int height)
{
    Json answer = Json::MakeObject();
    answer.Set("action", action).Set("width", width).Set("height", height);
    return answer.Dump() + "\n";
}

// The bytes the core routine gives for `source`, run as the frame runs it.
std::string CoreBytes(Routine routine, const Picture& source, const effectsdata& data, std::uint32_t seed = 0)
{
    // Encodes the picture as a bitmap file, so the tests compare whole files, header included, and
    // not just pixels. Rows without noise leave the seed at 0.
    const std::vector<std::uint8_t> bytes = EncodeBitmap(ApplyWithHistogram(routine, source, data, seed));
    return {bytes.begin(), bytes.end()};
}

// Whole numbers come first, then real ones, which is not always the order of the command's --value
// words: Gaussian noise takes 25, 2.5, 3 and stores them as RealParam1, RealParam2 and IntParam1.
effectsdata Data(int int1, int int2, int int3, float real1, float real2 = 0.0f)
{
    effectsdata data;
    data.IntParam1 = int1;
    data.IntParam2 = int2;
    data.IntParam3 = int3;
    data.RealParam1 = real1;
    data.RealParam2 = real2;
    return data;
}

class ApplyTest : public ScratchFolderTest {
protected:
    ApplyTest() : ScratchFolderTest("valto-apply") {}

    // Runs apply ACTION with the words on `in`, writing `out`.
    CliResult Apply(const std::string& action, std::vector<std::string> words, const fs::path& in,
                    const fs::path& out) const
    {
        // The words end up as apply, ACTION, options, input, output. `words` is a copy, so a
        // caller's list can be used for several runs.
        words.insert(words.begin(), {"apply", action});
        words.push_back(in.string());
        words.push_back(out.string());
        return RunCli(words);
    }
};

TEST_F(ApplyTest, GoldenPicturesAreWhatTheCoreRoutinesGive)
{
    struct Row {
        const char* name;
        const char* action;
        std::vector<std::string> words;
        const char* golden;
        Routine routine;
        effectsdata data;
    };
    const Row rows[] = {
        {"contrast 1.5",
         "EfectosContraste",
         {"--value", "1.5"},
         "EfectosContraste-1.5.bmp",
         Contrast,
         Data(0, 0, 0, 1.5f)},
        {"uniform equalisation", "IgualasHistograma", {}, "IgualasHistograma.bmp", EqualiseHistogram, {}},
    };
    const Picture source = ReadBitmapFile(GoldenInput.string());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path out = Path("out.bmp");
        const CliResult r = Apply(row.action, row.words, GoldenInput, out);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, Answer(row.action, 30, 20));
        EXPECT_EQ(r.err, "");
        const std::string bytes = ReadWholeFile(out);
        // Two comparisons with different reach: the stored file notices a change in the core
        // routine, which would alter both the command's picture and CoreBytes; CoreBytes shows
        // that the command passed the right parameters.
        EXPECT_EQ(bytes, ReadWholeFile(fs::path(VALTO_GOLDEN_DIR) / "apply" / row.golden));
        EXPECT_EQ(bytes, CoreBytes(row.routine, source, row.data));
    }
}

TEST_F(ApplyTest, ValuesDecodeAsTheDialogsOk)
{
    // `data` holds the values after limits and defaults. Brightness 300 is compared with the
    // core's result for 255, contrast 1e400 with 255.0, and the chimney's two words 0 and 100
    // leave its third value at the default 255.
    struct Row {
        const char* name;
        const char* action;
        std::vector<std::string> words;
        Routine routine;
        effectsdata data;  // what the dialogs would have stored
        std::uint32_t seed;
    };
    const Row rows[] = {
        {"brightness 300 works as 255", "EfectosBrillo", {"--value", "300"}, Brightness, Data(255, 0, 0, 0), 0},
        {"brightness -300 works as -255", "EfectosBrillo", {"--value", "-300"}, Brightness, Data(-255, 0, 0, 0), 0},
        {"brightness without a value is 0", "EfectosBrillo", {}, Brightness, Data(0, 0, 0, 0), 0},
        {"contrast without a value is 1.0", "EfectosContraste", {}, Contrast, Data(0, 0, 0, 1.0f), 0},
        {"contrast 300 is the upper limit", "EfectosContraste", {"--value", "300"}, Contrast, Data(0, 0, 0, 255.0f), 0},
        {"contrast 0 is the special code for 0",
         "EfectosContraste",
         {"--value", "0"},
         Contrast,
         Data(0, 0, 0, 0.0f),
         0},
        {"contrast beyond a double is the upper limit",
         "EfectosContraste",
         {"--value", "1e400"},
         Contrast,
         Data(0, 0, 0, 255.0f),
         0},
        {"contrast below a double is 0", "EfectosContraste", {"--value", "1e-400"}, Contrast, Data(0, 0, 0, 0.0f), 0},
        {"chimney defaults 255, 0, 255", "EfectosChimenea", {}, Chimney, Data(255, 0, 255, 0), 0},
        {"chimney: height, lower limit, upper limit default",
         "EfectosChimenea",
         {"--value", "0", "--value", "100"},
         Chimney,
         Data(0, 100, 255, 0),
         0},
        {"exponential 1.0 in tenths",
         "IgualasExponencial",
         {"--value", "1.0"},
         ExponentialEqualisation,
         Data(0, 0, 0, 1.0f),
         0},
        {"Gaussian: variance, mean, Alfa",
         "RuidosGauss",
         {"--value", "25", "--value", "2.5", "--value", "3", "--seed", "1"},
         GaussianNoise,
         Data(3, 0, 0, 25.0f, 2.5f),
         1},
        {"salt and pepper: Alfa first, then the probability",
         "RuidosChepina",
         {"--value", "2", "--value", "0.5", "--seed", "3"},
         SaltAndPepperNoise,
         Data(2, 0, 0, 0.5f),
         3},
        {"uniform with the default mean 0 adds no noise",
         "RuidosUniforme",
         {"--value", "40", "--seed", "9"},
         GreyScale,
         {},
         0},
    };
    // The uniform noise row is compared with GreyScale and seed 0 although its words say 9: with
    // mean 0 the picture is only turned grey, so the seed has nothing to change.
    const Picture source = ReadBitmapFile(GoldenInput.string());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path out = Path("out.bmp");
        const CliResult r = Apply(row.action, row.words, GoldenInput, out);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, Answer(row.action, 30, 20));
        // For noise the core must get the seed given to --seed in the row's words; with another
        // one the random pictures would differ.
        EXPECT_EQ(ReadWholeFile(out), CoreBytes(row.routine, source, row.data, row.seed));
    }
}

TEST_F(ApplyTest, Issue16_NumbersAreLimitedAsTheDialogLimitsThemOrRefused)
{
    struct Row {
        const char* name;
        const char* action;
        const char* value;
        int status;
        Routine routine;  // status 0: the picture is this routine's with `data`
        effectsdata data;
        const char* inErr;  // status 2: in the one line on standard error
    };
    // Out of range is not an error but malformed is: 99999999999 works as 255, while +-5 is
    // refused. Whether an exponent is allowed depends on the field: 1e2 is 100 as contrast and
    // refused as brightness, which takes whole numbers.
    const Row rows[] = {
        {"a whole number beyond an int is the upper limit", "EfectosBrillo", "99999999999", 0, Brightness,
         Data(255, 0, 0, 0), ""},
        {"and below one the lower limit", "EfectosBrillo", "-99999999999999999999999", 0, Brightness,
         Data(-255, 0, 0, 0), ""},
        {"one plus sign", "EfectosBrillo", "+17", 0, Brightness, Data(17, 0, 0, 0), ""},
        {"an exponent in a real number", "EfectosContraste", "1e2", 0, Contrast, Data(0, 0, 0, 100.0f), ""},
        {"two signs", "EfectosBrillo", "+-5", 2, nullptr, {}, "'+-5' is not a whole number"},
        {"two signs the other way", "EfectosBrillo", "-+5", 2, nullptr, {}, "'-+5' is not a whole number"},
        {"an exponent in a whole number", "EfectosBrillo", "1e2", 2, nullptr, {}, "'1e2' is not a whole number"},
        {"an empty whole number", "EfectosBrillo", "", 2, nullptr, {}, "'' is not a whole number"},
        {"two signs in a real number", "EfectosContraste", "+-5", 2, nullptr, {}, "'+-5' is not a number"},
        {"an empty real number", "EfectosContraste", "", 2, nullptr, {}, "'' is not a number"},
        {"a point alone", "EfectosContraste", ".", 2, nullptr, {}, "'.' is not a number"},
    };
    const Picture source = ReadBitmapFile(GoldenInput.string());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path out = Path("out.bmp");
        // The rows share one output path. Without this, the file of an accepted row would still be
        // there for the refused rows, whose check is that no file exists.
        fs::remove(out);
        const CliResult r = Apply(row.action, {"--value", row.value}, GoldenInput, out);
        ASSERT_EQ(r.status, row.status) << r.err;
        if (row.status == 0) {
            EXPECT_EQ(ReadWholeFile(out), CoreBytes(row.routine, source, row.data));
            continue;
        }
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(row.inErr), std::string::npos) << r.err;
        // Exactly one line: the first line end is the last character. The check above rules out an
        // empty text, for which both sides would be npos.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(ApplyTest, CoherentNoiseFieldsAndValues)
{
    Picture grey(5, 2);
    grey.Fill(0x646464);  // grey 100
    const fs::path in = Path("grey.bmp");
    WriteBitmapFile(in.string(), grey);
    const fs::path out = Path("out.bmp");
    const CliResult r =
        Apply("RuidosCoherente", {"--value", "50", "--value", "1.57", "--value", "0", "--value", "1"}, in, out);
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture result = ReadBitmapFile(out.string());
    // The values fit 100 + 50 x sin(1.57 x) with the fraction cut off, not rounded: x 1 gives just
    // under 150 and so 149, x 3 just over 50 and so 50, x 4 gives 99.84 and so 99. Both rows of
    // the picture are alike.
    const int expected[] = {100, 149, 100, 50, 99};
    // Multiplying by 0x010101 puts the same value in all three channels: 100 becomes 0x646464.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(result.Colour(x, y), 0x010101u * static_cast<std::uint32_t>(expected[x])) << x << ", " << y;
}

TEST_F(ApplyTest, SeedReproducesNoise)
{
    const std::vector<std::string> gauss = {"--value", "50", "--value", "0", "--value", "2"};
    const auto run = [&](const std::vector<std::string>& extra, const std::string& name) {
        std::vector<std::string> words = gauss;
        words.insert(words.end(), extra.begin(), extra.end());
        const CliResult r = Apply("RuidosGauss", words, GoldenInput, Path(name));
        // EXPECT and not ASSERT: ASSERT leaves the function with a plain return, which does not
        // compile in a lambda that returns a string.
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadWholeFile(Path(name));
    };
    const std::string first = run({"--seed", "4242"}, "a.bmp");
    EXPECT_EQ(run({"--seed", "4242"}, "b.bmp"), first);
    EXPECT_NE(run({"--seed", "4243"}, "c.bmp"), first);
    // Without --seed two runs must differ, so the command may not fall back on a fixed seed.
    EXPECT_NE(run({}, "d.bmp"), run({}, "e.bmp"));
}

TEST_F(ApplyTest, BadInputIsRefusedWithOneLine)
{
    {
        // The file begins with BM, as a bitmap does, so it is refused for what follows and not for
        // its first bytes. The block closes the stream before a command reads the file.
        std::ofstream broken(Path("broken.bmp"), std::ios::binary);
        broken << "BM, then not really a bitmap";
    }
    struct Row {
        const char* name;
        const char* action;
        std::vector<std::string> words;
        fs::path in;
        const char* inErr;
    };
    // The C library's number functions read nan and -inf as numbers; here they are refused like
    // abc. The two rows about the count of values give more than the action takes, which is one
    // for brightness and none for grey.
    const Row rows[] = {
        {"missing file", "EfectosNegativo", {}, Path("nosuch.bmp"), "nosuch.bmp"},
        {"broken bitmap", "EfectosNegativo", {}, Path("broken.bmp"), "broken.bmp"},
        {"unknown action", "EfectosNada", {}, GoldenInput, "unknown action 'EfectosNada'"},
        {"real value that is not a number", "EfectosContraste", {"--value", "abc"}, GoldenInput, "not a number"},
        {"nan is not a number", "EfectosContraste", {"--value", "nan"}, GoldenInput, "not a number"},
        {"inf is not a number", "EfectosContraste", {"--value", "-inf"}, GoldenInput, "not a number"},
        {"whole value with a fraction", "EfectosBrillo", {"--value", "1.5"}, GoldenInput, "not a whole number"},
        {"too many values", "EfectosBrillo", {"--value", "1", "--value", "2"}, GoldenInput, "takes 1 value, got 2"},
        {"a value for a command without any", "EfectosGrises", {"--value", "1"}, GoldenInput, "takes 0 values"},
        {"seed that is not a whole number", "RuidosGamma", {"--seed", "1.5"}, GoldenInput, "--seed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path out = Path("out.bmp");
        const CliResult r = Apply(row.action, row.words, row.in, out);
        ExpectOneLineError(r, 2, row.inErr);
        // No row here is accepted, so unlike the table that mixes both outcomes this one needs no
        // removal of out.bmp first.
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
}  // namespace valto::cli
