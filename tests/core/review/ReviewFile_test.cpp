/*
 * Covers the JSON file that keeps a cell review beside its picture: its name, writing and reading
 * it back, the messages for unusable files, and the check that it belongs to a picture. That last
 * check ties a review to the picture's bytes through FileSha256 and to the magnification it was
 * made at. The fixture gives each test a temporary folder of its own, and Write puts small files
 * there.
 */
#include "review/ReviewFile.h"

#include "frame/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace valto {
namespace {

class ReviewFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder, so tests run at the same time with the same seed
        // do not touch each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("valto-review-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (folder / name).string();
        // Binary mode keeps the bytes exactly as given, which the checksum tests need. The
        // temporary stream closes at the end of this statement, so the file is complete before its
        // path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path folder;
};

TEST(ReviewPathFor, TheReviewLiesBesideThePictureUnderItsName)
{
    // Only the last extension is replaced, so "a.b.png" keeps its "a.b"; a name without one just
    // gets the ending added.
    EXPECT_EQ(ReviewPathFor("img/bccd-001.bmp"), "img/bccd-001.review.json");
    EXPECT_EQ(ReviewPathFor("a.b.png"), "a.b.review.json");
    EXPECT_EQ(ReviewPathFor("smear"), "smear.review.json");
}

TEST_F(ReviewFileTest, TheChecksumIsTheSha256OfTheFilesBytes)
{
    // The standard test vectors of SHA-256.
    EXPECT_EQ(FileSha256(Write("abc.bmp", "abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(FileSha256(Write("empty.bmp", "")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_THROW(FileSha256((folder / "missing.bmp").string()), Error);
}

TEST_F(ReviewFileTest, AWrittenReviewReadsBackAsItWas)
{
    ReviewFile review;
    review.file = "bccd-001.bmp";
    review.sha256 = std::string(64, 'a');
    review.magnification = 1260;
    review.review.Set({ReviewedKind::Cell, 12}, CellCorrection{.excluded = true});
    review.review.Set(
        {ReviewedKind::Cell, 3},
        CellCorrection{.cells = 2, .shape = 2, .size = SizeClass::Big, .haemoglobin = HaemoglobinClass::Empty});
    // Sets a single class and leaves the rest unset. Reading back must keep them unset rather than
    // fill in values, or the comparison of the reviews fails.
    review.review.Set({ReviewedKind::Cell, 4}, CellCorrection{.haemoglobin = HaemoglobinClass::Full});
    review.review.Set({ReviewedKind::Nucleus, 1}, CellCorrection{.cells = 3});
    const std::string path = (folder / "bccd-001.review.json").string();
    WriteReviewFile(path, review);
    const ReviewFile read = ReadReviewFile(path);
    EXPECT_EQ(read.file, review.file);
    EXPECT_EQ(read.sha256, review.sha256);
    EXPECT_EQ(read.magnification, review.magnification);
    EXPECT_EQ(read.review, review.review);
}

TEST_F(ReviewFileTest, ABadReviewFileIsOneLineNamingItAndTheReason)
{
    // An object left open after the magnification, for the rows to finish. It ends in a comma and
    // a blank; the fractional row cuts off these two characters and appends ".5", which turns 1000
    // into 1000.5.
    const std::string head = R"({"review": 1, "file": "a.bmp", "sha256": "00", "magnification": 1000, )";
    struct Row {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Apart from the first rows, each text breaks one rule. The version 2 text also lacks the
    // checksum and the magnification, yet the version must be the reason given, so it is checked
    // before them. Corrections are numbered from 1 in the messages, and a repeated object is
    // reported at its second entry.
    const Row rows[] = {
        {"not JSON", "{\"review\": 1,", "bad JSON"},
        {"not an object", "[1, 2]", "not a cell review"},
        {"another document", R"({"records": []})", "not a cell review"},
        {"a later version", R"({"review": 2, "corrections": []})", "a cell review of version 2"},
        {"no checksum", R"({"review": 1, "file": "a.bmp", "magnification": 1000, "corrections": []})",
         "\"sha256\" is not a text"},
        {"no magnification", R"({"review": 1, "file": "a.bmp", "sha256": "00", "corrections": []})",
         "\"magnification\" is not a magnification"},
        {"a fractional magnification", head.substr(0, head.size() - 2) + ".5, \"corrections\": []}",
         "\"magnification\" is not a whole number"},
        {"no corrections", head + R"("corrections": {}})", "\"corrections\" is not a list"},
        {"an unknown object", head + R"("corrections": [{"object": "platelet", "number": 1}]})",
         "correction 1: \"object\" is neither"},
        {"a number that is text", head + R"("corrections": [{"object": "cell", "number": "1"}]})",
         "correction 1: \"number\" is not a whole number"},
        {"an unknown size", head + R"("corrections": [{"object": "cell", "number": 1, "size": "huge"}]})",
         "correction 1: \"size\" is not"},
        {"an unknown haemoglobin class",
         head + R"("corrections": [{"object": "cell", "number": 1, "haemoglobin": 1}]})",
         "correction 1: \"haemoglobin\" is not"},
        {"excluded as text", head + R"("corrections": [{"object": "cell", "number": 1, "excluded": "yes"}]})",
         "correction 1: \"excluded\" is not true or false"},
        {"one object twice",
         head + R"("corrections": [{"object": "cell", "number": 1}, {"object": "cell", "number": 1}]})",
         "correction 2: a second correction of cell 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Write("x.review.json", row.text);
        try {
            (void)ReadReviewFile(path);
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            const std::string text = e.what();
            // The message must begin with the path, so that the user can tell which file is meant,
            // and stay on one line.
            EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(row.reason), std::string::npos) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    }
    EXPECT_THROW(ReadReviewFile((folder / "missing.review.json").string()), Error);
}

TEST_F(ReviewFileTest, AReviewFitsOnlyItsOwnPictureAtItsMagnification)
{
    const std::string picture = Write("a.bmp", "abc");
    // Differs from the first picture in one byte, which is enough to change the checksum.
    const std::string other = Write("b.bmp", "abd");
    ReviewFile review;
    review.sha256 = FileSha256(picture);
    review.magnification = 1000;
    // The review is passed in already read; no file "a.review.json" is written in this test.
    EXPECT_NO_THROW(CheckReviewFitsPicture("a.review.json", review, picture, 1000));
    try {
        // The magnification is right here, so only the checksum can cause the refusal. The second
        // case below turns this round: the right picture at 2000 instead of 1000.
        CheckReviewFitsPicture("a.review.json", review, other, 1000);
        ADD_FAILURE() << "another picture fits";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("a review of another picture"), std::string::npos) << e.what();
    }
    try {
        CheckReviewFitsPicture("a.review.json", review, picture, 2000);
        ADD_FAILURE() << "another magnification fits";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("made at magnification 1000, not 2000"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace valto
