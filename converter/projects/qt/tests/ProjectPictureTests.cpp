/*
 * Checks which bytes a project save stores for its picture: `projectPictureFile` returns the
 * loaded file's own contents only while it still matches what is shown, and otherwise the 24-bit
 * BMP encoding of the shown picture. The first test runs a table of cases. The second builds a
 * file that decodes to the shown picture but is too long for a project.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/Bmp.h"
#include "platform/qt/PictureFile.h"
#include "platform/testing/GifFixture.h"
#include "platform/testing/TempFolder.h"
#include "projects/ProjectFile.h"
#include "projects/qt/ProjectPicture.h"

namespace tess {
namespace {

TEST(ProjectPicture, TheLoadedFileIsStoredOnlyWhileItIsWhatIsShown) {
    testing::TempFolder folder("projpic");
    // Red, green / blue, white; index 3 transparent in the second file.
    const std::string gif = testing::gifFixture(2, 2, {0, 1, 2, 3});
    const std::string other = testing::gifFixture(2, 2, {3, 2, 1, 0});
    const std::string path = folder.write("cat.gif", gif);
    const std::string replaced = folder.write("replaced.gif", other);
    const std::string notPicture = folder.write("notes.gif", "not a picture");
    const std::string transparent =
        folder.write("transparent.gif", testing::gifFixture(2, 2, {0, 1, 2, 3}, 3));
    // The shown picture is decoded on white, so the transparent file matches it on a white back
    // colour but not on black.
    const Picture shown = *decodePicture(gif, 0xFFFFFF);
    const std::string bitmap = encodeBmp24(shown);

    struct Case {
        const char* name;
        bool imageChanged;
        std::string sourceLine;
        Colour back;
        const std::string& expected;
    };
    const Case cases[] = {
        {"unchanged since the load", false, path, 0xFFFFFF, gif},
        {"changed by an effect", true, path, 0xFFFFFF, bitmap},
        {"no file named", false, "Using Image From Tessaryn Project", 0xFFFFFF, bitmap},
        {"a file with another picture", false, replaced, 0xFFFFFF, bitmap},
        {"a file that is no picture", false, notPicture, 0xFFFFFF, bitmap},
        {"transparent pixels on the back colour", false, transparent, 0xFFFFFF,
         testing::readFileContents(transparent)},
        {"transparent pixels on another colour", false, transparent, 0x000000, bitmap},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(projectPictureFile(c.imageChanged, c.sourceLine, shown, c.back) == c.expected)
            << c.name;
}

// A loaded file longer than a project can hold is not what the save stores: the shown picture's
// bitmap, far smaller here, is.
TEST(ProjectPicture, AFileTooLongForAProjectGivesWayToTheBitmap) {
    testing::TempFolder folder("projpic");
    const Picture shown(1, 1, 0x336699);
    const std::string bitmap = encodeBmp24(shown);
    // The same bitmap with its pixels placed far into a sparse file.
    const std::uint32_t pixelsAt = project::kMaxLength;
    // Bytes 2 to 5 of the 54-byte BMP header hold the file size and bytes 10 to 13 hold the pixel
    // offset. The size is pixelsAt + 4 because the single 3-byte row is padded to 4.
    std::string head = bitmap.substr(0, 54);
    for (int i = 0; i < 4; ++i) {
        head[2 + i] = static_cast<char>(((pixelsAt + 4) >> (8 * i)) & 0xFF);
        head[10 + i] = static_cast<char>((pixelsAt >> (8 * i)) & 0xFF);
    }
    const std::string path = folder.file("scan.bmp");
    {
        std::ofstream out(path, std::ios::binary);
        out << head;
        // Seeking past the header leaves a gap, so the file reaches kMaxLength without writing
        // that many bytes.
        out.seekp(pixelsAt);
        out << bitmap.substr(54);
        out.close();
        ASSERT_TRUE(out) << "the temporary folder cannot hold " << path;
    }
    // The long file decodes to the same picture, so its length alone makes the save store the
    // bitmap.
    ASSERT_TRUE(decodePicture(testing::readFileContents(path), 0xFFFFFF).value() == shown);
    EXPECT_TRUE(projectPictureFile(false, path, shown, 0xFFFFFF) == bitmap);
}

}  // namespace
}  // namespace tess
