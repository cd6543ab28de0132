// Every image command of the table, run by valto-cli apply on the golden
// input with the values below, gives its golden picture byte for byte.
// VALTO_REGENERATE_GOLDEN=1 writes the pictures instead (only after a
// reviewed change of behaviour; see tests/golden/README.md).
#include "CliRunner.h"
#include "ScratchFolder.h"
#include "golden/GoldenCases.h"

#include "operations/ImageOperations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

const fs::path GoldenFolder = golden::OperationsFolder;
const fs::path GoldenInput = golden::Input;
const fs::path GoldenCells = golden::Cells;
const fs::path GoldenElement = golden::Element;
const auto& Values = golden::Values;

class GoldenTest : public ScratchFolderTest {
protected:
    GoldenTest() : ScratchFolderTest("valto-golden") {}
};

TEST_F(GoldenTest, EveryCommandGivesItsGoldenPicture)
{
    const bool regenerate = std::getenv("VALTO_REGENERATE_GOLDEN") != nullptr;
    if (regenerate)
        fs::create_directories(GoldenFolder);
    for (const ImageOperation& op : ImageOperations()) {
        const std::string action(op.action);
        SCOPED_TRACE(action);
        std::vector<std::string> words = {"apply", action, "--seed", std::to_string(golden::Seed)};
        if (op.needsElement) {
            words.push_back("--ee");
            words.push_back(GoldenElement.string());
        }
        if (const auto it = Values.find(action); it != Values.end())
            for (const auto& value : it->second) {
                words.push_back("--value");
                words.push_back(value);
            }
        const fs::path out = regenerate ? GoldenFolder / (action + ".bmp") : Path(action + ".bmp");
        words.push_back((op.needsElement ? GoldenCells : GoldenInput).string());
        words.push_back(out.string());
        const CliResult r = RunCli(words);
        ASSERT_EQ(r.status, 0) << r.err;
        if (regenerate)
            continue;
        const fs::path golden = GoldenFolder / (action + ".bmp");
        ASSERT_TRUE(fs::exists(golden)) << "no golden picture " << golden;
        EXPECT_TRUE(ReadWholeFile(out) == ReadWholeFile(golden)) << "differs from " << golden;
    }
}

}  // namespace
}  // namespace valto::cli
