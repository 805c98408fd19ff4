/*
 * Tests for the text and file layer: Windows-1252 and UTF-8 conversion, the decoding of plain-text
 * files into UTF-8, and the file readers and writers with their error codes. A plain-text file,
 * given as pieces, is decoded as one whole: UTF-16 when it starts with a UTF-16 byte-order mark,
 * UTF-8 when every byte is valid UTF-8, Windows-1252 otherwise. Several tests check that this
 * verdict does not depend on where the pieces are cut. The file tests run in a folder others may
 * enter and use child processes for failures that need dropped root, a lowered memory limit or a
 * file size limit.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/Sanitizers.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

// ---- Windows-1252 -----------------------------------------------------------------------------

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    // Each of the 256 bytes must come back from toUtf8 followed by fromUtf8. That includes the
    // unassigned bytes, which keep their C1 code points rather than becoming U+FFFD.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = cp1252::toUtf8(byte);
        EXPECT_EQ(cp1252::fromUtf8(utf8), byte) << "byte " << b;
        // The single-character pair must also round-trip every byte.
        EXPECT_EQ(cp1252::encode(cp1252::decode(static_cast<unsigned char>(b))), byte[0]);
    }
}

TEST(Cp1252, HighBytesMapToTheirCharacters) {
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    const Case cases[] = {
        {0x80, 0x20AC},
        {0x85, 0x2026},
        {0x8A, 0x0160},
        {0x91, 0x2018},
        {0x93, 0x201C},
        {0x96, 0x2013},
        {0x97, 0x2014},
        {0x99, 0x2122},
        {0x9F, 0x0178},
        {0xA0, 0x00A0},
        {0xE9, 0x00E9},
        {0xFF, 0x00FF},
        // the unassigned bytes keep their C1 code points
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        // The byte is printed as a number in the failure message.
        EXPECT_EQ(cp1252::decode(c.byte), c.codePoint) << int{c.byte};
    }
    // The é byte and the euro byte become their two- and three-byte UTF-8 forms, and the ASCII
    // stays as it was.
    EXPECT_EQ(cp1252::toUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(cp1252::fromUtf8("\xE4\xB8\xAD"), "?");  // a CJK character
    EXPECT_EQ(cp1252::fromUtf8("\xC2\x80"), "?");      // U+0080: byte 0x80 is the euro sign
    // A code point the page lacks encodes to '?' in the single-character form too.
    EXPECT_EQ(cp1252::encode(0x1F600), '?');
}

TEST(Cp1252, InvalidUtf8BytesAreTakenAsCodePageBytes) {
    // Bytes that do not form a valid UTF-8 sequence are kept as the code-page bytes they are, so
    // Windows-1252 input comes back unchanged.
    EXPECT_EQ(cp1252::fromUtf8("a\xE9"
                               "b"),
              "a\xE9"
              "b");
    EXPECT_EQ(cp1252::fromUtf8("\xE2\x82"), "\xE2\x82");  // a cut sequence
}

// ---- UTF-8 ------------------------------------------------------------------------------------

TEST(IsAscii, OnlyBytesBelow0x80) {
    // The empty string is ASCII.
    EXPECT_TRUE(isAscii(""));
    // The length 4 keeps the NUL inside the string; a NUL and 0x7F still count as ASCII.
    EXPECT_TRUE(isAscii(std::string("a\0~\x7F", 4)));
    EXPECT_FALSE(isAscii("abc\x80"));
    EXPECT_FALSE(
        isAscii("\xFF"
                "abc"));
}

TEST(Utf8, DecodesValidSequences) {
    // One-, two-, three- and four-byte sequences decode to four code points, and encode gives back
    // the same bytes.
    EXPECT_EQ(utf8::decode("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(utf8::encode(std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}),
              "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t replacements;
    };
    // In every case each byte of a rejected sequence becomes its own U+FFFD. The overlong pair
    // gives 2, the surrogate 3, the sequence beyond U+10FFFF 4 and the cut sequence 2.
    const Case cases[] = {
        {"lone continuation", "\x80", 1},  {"overlong slash", "\xC0\xAF", 2},
        {"surrogate", "\xED\xA0\x80", 3},  {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4},
        {"cut at the end", "\xE2\x82", 2}, {"not a lead byte", "\xFF", 1},
    };
    for (const Case& c : cases) {
        const std::u32string decoded = utf8::decode(c.bytes);
        EXPECT_EQ(decoded, std::u32string(c.replacements, 0xFFFD)) << c.name;
        // length counts characters the way decode makes them, replacements included.
        EXPECT_EQ(utf8::length(c.bytes), c.replacements) << c.name;
    }
}

TEST(Utf8, EncodesImpossibleCodePointsAsReplacement) {
    // A surrogate and a value past U+10FFFF cannot be encoded, so each comes out as the three
    // bytes of U+FFFD.
    EXPECT_EQ(utf8::encode(char32_t{0xD800}), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8::encode(char32_t{0x110000}), "\xEF\xBF\xBD");
}

TEST(Utf8, LengthCountsCharacters) {
    EXPECT_EQ(utf8::length(""), 0u);
    // Sequences of 1, 2, 3 and 4 bytes make four characters.
    EXPECT_EQ(utf8::length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
}

// ---- Plain-text files loaded as custom text ---------------------------------------------------

// "Grüße aus Köln" as a Linux editor writes it and as the Windows program's files hold it.
constexpr const char* kGreetingUtf8 =
    "Gr\xC3\xBC\xC3\x9F"
    "e aus K\xC3\xB6ln";
// The same greeting as Windows-1252 bytes, one byte for each of its three non-ASCII letters.
constexpr const char* kGreeting1252 =
    "Gr\xFC\xDF"
    "e aus K\xF6ln";

TEST(PlainTextFile, ValidUtf8ReadsAsUtf8AndAnythingElseAsWindows1252) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string text;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // This is what UTF-8 bytes for ü and ß become when each byte is read as a Windows-1252
    // character and written again as UTF-8.
    const std::string mojibake = "Gr\xC3\x83\xC2\xBC\xC3\x83\xC5\xB8";  // "GrÃ¼ÃŸ"
    // Each case is a file's bytes split into pieces as a reader gives them, together with the
    // UTF-8 text it must become. An empty file and a lone mark both give "". Only the first
    // byte-order mark is dropped, even when it is split across three pieces.
    const Case cases[] = {
        {"UTF-8", {kGreetingUtf8}, kGreetingUtf8},
        {"Windows-1252", {kGreeting1252}, kGreetingUtf8},
        {"plain ASCII", {"plain\r\ntext"}, "plain\r\ntext"},
        {"empty", {}, ""},
        {"outside Windows-1252",
         {"\xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"},
         "\xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"},
        {"beyond the basic plane", {"\xF0\x9F\x98\x80"}, "\xF0\x9F\x98\x80"},
        {"a byte-order mark is dropped", {bom + kGreetingUtf8}, kGreetingUtf8},
        {"a byte-order mark alone", {bom}, ""},
        {"only the first byte-order mark", {bom + bom + "x"}, bom + "x"},
        {"a byte-order mark cut between pieces", {"\xEF", "\xBB", "\xBFx"}, "x"},
        {"a sequence cut between pieces",
         {"Gr\xC3", "\xBC\xE6\x97", "\xA5"},
         "Gr\xC3\xBC\xE6\x97\xA5"},
        // The file decides as a whole: one Windows byte in a later piece makes every piece so.
        {"a Windows byte after UTF-8",
         {"Gr\xC3\xBC\xC3\x9F", " caf\xE9"},
         mojibake + " caf\xC3\xA9"},
        {"a byte-order mark before Windows text",
         {bom + "caf\xE9"},
         "\xC3\xAF\xC2\xBB\xC2\xBF"
         "caf\xC3\xA9"},
    };
    // In the last case the mark is not dropped, because the rest is not UTF-8: its three bytes
    // become three Windows-1252 characters.
    for (const Case& c : cases) {
        // The pieces are copied into the TextPieces, because the conversion rewrites them in
        // place.
        TextPieces text{std::vector<std::string>(c.pieces)};
        plainTextFileToUtf8(text);
        EXPECT_EQ(text.joined(), c.text) << c.name;
    }
}

// Windows Notepad's "Unicode" (little endian) and "Unicode big endian" files: the mark tells the
// byte order and is dropped; what cannot be a character of the file becomes U+FFFD.
TEST(PlainTextFile, AUtf16ByteOrderMarkReadsAsUtf16) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    using namespace std::string_literals;
    const std::string replacement = "\xEF\xBF\xBD";
    // The mark FF FE means little endian and FE FF big endian. A surrogate pair makes one
    // four-byte UTF-8 character. An odd last byte, a high surrogate with no low one after it, and
    // a lone low surrogate each become one U+FFFD. A NUL stays a character.
    const Case cases[] = {
        {"little endian", "\xFF\xFEG\0r\0\xFC\0\xDF\0e\0\r\0\n\0"s,
         "Gr\xC3\xBC\xC3\x9F"
         "e\r\n"},
        {"big endian", "\xFE\xFF\0G\0r\0\xFC\0\xDF\0e"s,
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"outside Windows-1252", "\xFF\xFE\xA9\x03\xE5\x65"s, "\xCE\xA9\xE6\x97\xA5"},
        {"a surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
        {"the mark alone", "\xFF\xFE"s, ""},
        {"an odd last byte",
         "\xFF\xFE"
         "a\0b"s,
         "a" + replacement},
        {"a high surrogate at the end",
         "\xFF\xFE"
         "a\0\x3D\xD8"s,
         "a" + replacement},
        {"a high surrogate before a letter",
         "\xFF\xFE\x3D\xD8"
         "a\0"s,
         replacement + "a"},
        {"a lone low surrogate",
         "\xFF\xFE\x00\xDE"
         "a\0"s,
         replacement + "a"},
        {"a NUL is a character", "\xFF\xFE\0\0a\0"s, "\0a"s},
    };
    for (const Case& c : cases) {
        // Each file is given as one piece here.
        TextPieces text{c.bytes};
        plainTextFileToUtf8(text);
        EXPECT_EQ(text.joined(), c.text) << c.name;
    }
}

// Every piece is held until the box takes the whole text: a piece of UTF-16 letters, which
// becomes half its bytes, must not keep the room that the widest characters would have needed.
TEST(PlainTextFile, AUtf16FileHoldsNoMoreThanItsText) {
    // Eight pieces of 64 KiB, each made of 'w' followed by a NUL byte: little-endian UTF-16
    // letters.
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::vector<std::string> bytes(8, std::string(kPiece, '\0'));
    for (std::string& piece : bytes) {
        for (std::size_t i = 0; i < piece.size(); i += 2) {
            piece[i] = 'w';
        }
    }
    // The first character is replaced by the little-endian mark, which is then dropped.
    bytes.front()[0] = '\xFF';
    bytes.front()[1] = '\xFE';
    TextPieces text{std::move(bytes)};
    plainTextFileToUtf8(text);
    // The room the pieces hold is summed through capacity, not size.
    std::size_t held = 0;
    for (const std::string& piece : text.pieces()) {
        held += piece.capacity();
    }
    // Each piece halves to 32 KiB of ASCII, and the mark takes one character, so 8 * 65536 / 2 - 1
    // bytes remain.
    EXPECT_EQ(text.size(), 8 * kPiece / 2 - 1);
    // At most 16 spare bytes are allowed for each piece, so every piece must be shrunk to its text
    // after conversion.
    EXPECT_LE(held, text.size() + 8 * 16);
}

// Bytes that no UTF-8 encoder writes make the file a Windows-1252 one.
TEST(PlainTextFile, MalformedUtf8ReadsAsWindows1252) {
    // Each bad sequence follows valid ASCII, so a good start does not make a file UTF-8. The
    // expected text is the whole string taken as Windows-1252.
    const char* cases[] = {
        "lone continuation \x80",
        "overlong slash \xC0\xAF",
        "overlong three bytes \xE0\x80\xAF",
        "surrogate \xED\xA0\x80",
        "beyond U+10FFFF \xF4\x90\x80\x80",
        "overlong four bytes \xF0\x80\x80\xAF",
        "not a lead byte \xFF",
        "cut at the end \xE2\x82",
        "cut by ASCII \xC3x",
    };
    for (const char* bytes : cases) {
        TextPieces text{bytes};
        plainTextFileToUtf8(text);
        EXPECT_EQ(text.joined(), cp1252::toUtf8(bytes)) << bytes;
    }
}

// Where the pieces are cut makes no difference to the verdict: at any one byte, or after every
// byte, a sequence runs on into the next pieces and a bad one is still bad.
TEST(PlainTextFile, TheVerdictDoesNotDependOnWhereThePiecesAreCut) {
    // The texts are valid UTF-8 with and without a mark, Windows text, sequences cut or malformed
    // late in the text, and UTF-16 in both byte orders with a surrogate pair.
    const std::string texts[] = {
        kGreetingUtf8,
        "\xEF\xBB\xBF\xF0\x9F\x98\x80 \xE6\x97\xA5 \xC3\xBC",
        "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
        kGreeting1252,
        "ok \xC3\xBC then \xF0\x9F\x98x",
        "\xF0\x9F\x98",
        "\xE2\x82\xAC\xED\xA0\x80",
        "\xC3\xBC\xFF\xBF\xBF\xBF",
        std::string("\xFF\xFEG\0\xFC\0\x3D\xD8\x00\xDE\xE5\x65!", 13),
        std::string("\xFE\xFF\xD8\x3D\xDE\x00\0G", 8),
    };
    for (const std::string& text : texts) {
        TextPieces whole{text};
        plainTextFileToUtf8(whole);
        // The result for the whole text in one piece is the reference for every way of cutting it.
        const std::string expected = whole.joined();
        std::vector<std::string> bytes;
        for (char c : text) {
            bytes.emplace_back(1, c);
        }
        TextPieces single{std::move(bytes)};
        plainTextFileToUtf8(single);
        EXPECT_EQ(single.joined(), expected) << text << " a byte a piece";
        // Every single cut into two pieces is tried as well.
        for (std::size_t at = 1; at < text.size(); ++at) {
            TextPieces two{std::vector<std::string>{text.substr(0, at), text.substr(at)}};
            plainTextFileToUtf8(two);
            EXPECT_EQ(two.joined(), expected) << text << " cut at " << at;
        }
    }
}

// ---- Files ------------------------------------------------------------------------------------

using testing::readFileContents;
using testing::writeFileContents;

// Others may enter the folder: a check that runs as an unprivileged user must reach the files.
class TempFolder : public testing::TempFolder {
  public:
    TempFolder() : testing::TempFolder("tess-text") {
        // The mode is 0755, so a child that has dropped root can still enter the folder and read
        // it.
        fs::permissions(path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    }
};

// Names in the folder other than `keep`: what a failed write must not leave behind.
std::vector<std::string> strayFiles(const TempFolder& folder, const std::string& keep) {
    // Only the names directly in the folder are listed; subfolders are not walked.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename() != keep) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// Runs `body` in a child process, as an unprivileged user when the tests run as root, because
// root writes into read-only folders. The body returns a description of what went wrong, or "".
void expectInChild(bool dropRoot, const std::function<std::string()>& body) {
    // EXPECT_EXIT runs the block in a child process, so dropping root or changing limits never
    // reaches the test process. The empty pattern accepts any error output, and only the exit code
    // decides the result.
    EXPECT_EXIT(
        {
            if (dropRoot && ::geteuid() == 0) {
                // The group is set before the user, because once the user id is no longer root the
                // group can no longer be changed.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                    std::cerr << "cannot drop root";
                    // Exit code 2 fails the check, so a child that could not drop root fails the
                    // test rather than passing as root. std::cerr is unbuffered, so the message is
                    // written even though _Exit flushes nothing.
                    std::_Exit(2);
                }
            }
            const std::string failure = body();
            std::cerr << failure;
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ReadFileBytes, ReadsEveryByte) {
    TempFolder dir;
    // A NUL, CR LF and 0xFF would be changed by any C-string or text-mode handling.
    const std::string bytes("a\0b\r\n\xFF", 6);
    writeFileContents(dir.file("data.bin"), bytes);
    const auto result = readFileBytes(dir.file("data.bin"));
    ASSERT_TRUE(result.ok()) << result.error().reason;
    EXPECT_EQ(*result, bytes);
}

TEST(ReadFileBytes, ReportsMissingFilesAndFoldersWithThePath) {
    TempFolder dir;
    const auto missing = readFileBytes(dir.file("none.txt"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, errc::FileNotFound);
    EXPECT_NE(missing.error().reason.find(dir.file("none.txt")), std::string::npos);

    const auto folder = readFileBytes(dir.path());
    ASSERT_FALSE(folder.ok());
    // A folder is not reported as missing but as a generic error.
    EXPECT_EQ(folder.error().code, errc::Generic);
}

TEST(ReadFileBytes, AFileLargerThanMemoryIsReportedNotFatal) {
#if defined(TESSARYN_ASAN)
    GTEST_SKIP() << "the address sanitizer ends the process on a refused allocation";
#else
    TempFolder dir;
    const std::string path = dir.file("huge.txt");
    writeFileContents(path, "");
    // The file is 8 GiB, far more than the child's 1 GiB address space could hold.
    fs::resize_file(path, std::uintmax_t{8} << 30);  // sparse: takes no disk space
    expectInChild(false, [&]() -> std::string {
        // An address space of 1 GiB stands for a machine without the memory.
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        // Only the soft limit is lowered. The read must then fail with OutOfMemory and name the
        // path, instead of ending the process.
        limit.rlim_cur = rlim_t{1} << 30;
        ::setrlimit(RLIMIT_AS, &limit);
        const auto result = readFileBytes(path);
        if (result.ok()) {
            return "read 8 GiB in 1 GiB";
        }
        if (result.error().code != errc::OutOfMemory ||
            result.error().reason.find(path) == std::string::npos) {
            return "wrong error: " + result.error().reason;
        }
        return "";
    });
#endif
}

TEST(ReadFileBytes, ReportsAFileItMayNotRead) {
    TempFolder dir;
    writeFileContents(dir.file("secret.txt"), "x");
    // With no permission bits a root process could still read the file, so the child drops root
    // first.
    fs::permissions(dir.file("secret.txt"), fs::perms::none);
    const std::string path = dir.file("secret.txt");
    expectInChild(true, [&]() -> std::string {
        const auto result = readFileBytes(path);
        if (result.ok()) {
            return "read a file without permission";
        }
        return result.error().code == errc::PermissionDenied ? "" : result.error().reason;
    });
}

TEST(ReadFileHead, ReadsAtMostTheHeadAndGivesTheWholeLength) {
    TempFolder dir;
    const std::string bytes("a\0b\r\n\xFF", 6);
    const std::string path = dir.write("data.bin", bytes);
    struct Case {
        std::size_t maxBytes;
        std::string head;
    };
    // Worked cases: a limit of 3 gives the first three bytes, while 6, 5000 and npos give all six.
    // The whole length is always the file's 6 bytes, whatever the limit.
    const Case cases[] = {
        {0, ""}, {3, bytes.substr(0, 3)}, {6, bytes}, {5000, bytes}, {std::string::npos, bytes}};
    for (const Case& c : cases) {
        const auto result = readFileHead(path, c.maxBytes);
        ASSERT_TRUE(result.ok()) << result.error().reason;
        EXPECT_EQ(result->bytes, c.head) << c.maxBytes;
        EXPECT_EQ(result->length, 6u);
        // The same bytes in pieces, every one full but the last.
        for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{4}, std::size_t{6}}) {
            // The same limits are read again in pieces of 1, 4 and 6 bytes.
            const auto pieces = readFilePieces(path, c.maxBytes, pieceBytes);
            ASSERT_TRUE(pieces.ok()) << pieces.error().reason;
            EXPECT_EQ(pieces->bytes.joined(), c.head) << c.maxBytes << " " << pieceBytes;
            EXPECT_EQ(pieces->length, 6u);
            const std::vector<std::string>& read = pieces->bytes.pieces();
            for (std::size_t i = 0; i < read.size(); ++i) {
                // A piece is full unless it is the last one and the head does not divide evenly by
                // the piece size. A 6-byte head in pieces of 4 gives 4 then 2. A limit of 0 gives
                // no pieces at all.
                EXPECT_EQ(read[i].size() == pieceBytes,
                          i + 1 < read.size() || c.head.size() % pieceBytes == 0)
                    << c.maxBytes << " " << pieceBytes << " " << i;
                // No piece may be empty.
                EXPECT_FALSE(read[i].empty());
            }
        }
    }
    // A large file costs only its head.
    const std::string huge = dir.file("huge.html");
    writeFileContents(huge, "head");
    fs::resize_file(huge, std::uintmax_t{8} << 30);  // sparse: takes no disk space
    // Only 5000 bytes are read: the 4 written bytes and then zeros from the sparse part. The
    // length still reports the full 8 GiB.
    const auto head = readFileHead(huge, 5000);
    ASSERT_TRUE(head.ok()) << head.error().reason;
    EXPECT_EQ(head->bytes.size(), 5000u);
    EXPECT_EQ(head->bytes.substr(0, 4), "head");
    EXPECT_EQ(head->length, std::uint64_t{8} << 30);
}

// Also for the whole-file and the piece readers: a custom text named "x.txt" that is a pipe never
// hangs a load.
TEST(ReadFileHead, AnythingButARegularFileIsAnErrorAtOnce) {
    TempFolder dir;
    // Opening a pipe with no writer for reading would block, so reading it must end in an error
    // instead of a wait.
    ASSERT_EQ(::mkfifo(dir.file("pipe.html").c_str(), 0600), 0);  // no writer ever comes
    fs::create_directory(dir.file("folder.html"));
    struct Case {
        std::string path;
        int code;
    };
    // Expected codes: the pipe, the folder and /dev/zero give Generic, and a missing file gives
    // FileNotFound. All three readers must give the same message, and it must name the path.
    const Case cases[] = {{dir.file("pipe.html"), errc::Generic},
                          {dir.file("folder.html"), errc::Generic},
                          {dir.file("none.html"), errc::FileNotFound},
                          {"/dev/zero", errc::Generic}};
    for (const Case& c : cases) {
        const auto head = readFileHead(c.path, 5000);
        ASSERT_FALSE(head.ok()) << c.path;
        EXPECT_EQ(head.error().code, c.code) << c.path;
        EXPECT_NE(head.error().reason.find(c.path), std::string::npos) << head.error().reason;
        const auto whole = readFileBytes(c.path);
        ASSERT_FALSE(whole.ok()) << c.path;
        EXPECT_EQ(whole.error().reason, head.error().reason);
        const auto pieces = readFilePieces(c.path, 5000, 1000);
        ASSERT_FALSE(pieces.ok()) << c.path;
        EXPECT_EQ(pieces.error().reason, head.error().reason);
    }
}

TEST(WriteFileAtomic, CreatesAndReplacesFiles) {
    TempFolder dir;
    const std::string path = dir.file("page.html");
    ASSERT_TRUE(writeFileAtomic(path, "first").ok());
    EXPECT_EQ(readFileContents(path), "first");
    ASSERT_TRUE(writeFileAtomic(path, std::string("se\0cond", 7)).ok());
    EXPECT_EQ(readFileContents(path), std::string("se\0cond", 7));
    // An empty write gives an empty file, not a failure.
    ASSERT_TRUE(writeFileAtomic(path, "").ok());
    EXPECT_EQ(readFileContents(path), "");
    // No temporary file is left beside the target after any of the three writes.
    EXPECT_TRUE(strayFiles(dir, "page.html").empty());
}

TEST(WriteFileAtomic, KeepsThePermissionsOfTheFileItReplaces) {
    TempFolder dir;
    const std::string path = dir.file("log.txt");
    writeFileContents(path, "old");
    // The file is given mode 0640, which must still hold after the file is replaced, instead of
    // the mode a new file would get.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomic(path, "new").ok());
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteFileAtomic, WritesThroughASymbolicLink) {
    TempFolder dir;
    writeFileContents(dir.file("real.txt"), "old");
    fs::create_symlink(dir.file("real.txt"), dir.file("link.txt"));
    ASSERT_TRUE(writeFileAtomic(dir.file("link.txt"), "new").ok());
    // The link is still a link, and the file it names holds the new bytes.
    EXPECT_TRUE(fs::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(readFileContents(dir.file("real.txt")), "new");
}

TEST(WriteFileAtomic, AMissingFolderIsReportedWithThePath) {
    TempFolder dir;
    const std::string path = dir.file("no/such/folder/page.html");
    const Status status = writeFileAtomic(path, "x");
    ASSERT_FALSE(status.ok());
    // A missing folder is PathNotFound, which is not the FileNotFound given for a missing file.
    EXPECT_EQ(status.error().code, errc::PathNotFound);
    EXPECT_NE(status.error().reason.find(path), std::string::npos);
}

TEST(WriteFileAtomic, ADirectoryInTheWayStaysAndNothingIsLeft) {
    TempFolder dir;
    fs::create_directory(dir.file("page.html"));
    writeFileContents(dir.file("page.html") + "/inside.txt", "keep");
    // A folder at the target name, with a file inside it, makes the write fail.
    EXPECT_FALSE(writeFileAtomic(dir.file("page.html"), "x").ok());
    EXPECT_EQ(readFileContents(dir.file("page.html") + "/inside.txt"), "keep");
    EXPECT_TRUE(strayFiles(dir, "page.html").empty());
}

TEST(WriteFileAtomic, AReadOnlyFolderLeavesTheOldFileIntact) {
    TempFolder dir;
    fs::create_directory(dir.file("locked"));
    const std::string path = dir.file("locked/page.html");
    writeFileContents(path, "old content");
    // The folder becomes 0555 while the file stays writable. Replacing the file needs write
    // permission on the folder, so the write must be refused, the old file must stay, and nothing
    // new may appear in the folder.
    fs::permissions(dir.file("locked"), fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    expectInChild(true, [&]() -> std::string {
        const Status status = writeFileAtomic(path, "new content");
        if (status.ok()) {
            return "the write succeeded";
        }
        if (status.error().code != errc::PermissionDenied) {
            return "wrong code: " + status.error().reason;
        }
        return readFileContents(path) == "old content" ? "" : "the old file changed";
    });
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.file("locked"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"page.html"});
}

TEST(WriteFileAtomic, AReadOnlyFileIsRefused) {
    TempFolder dir;
    fs::permissions(dir.path(), fs::perms::all);  // the folder itself would allow the write
    const std::string path = dir.file("page.html");
    writeFileContents(path, "old");
    // The file becomes 0444 inside a fully open folder, so only the file's own mode can refuse the
    // write.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    expectInChild(true, [&]() -> std::string {
        const Status status = writeFileAtomic(path, "new");
        if (status.ok() || status.error().code != errc::PermissionDenied) {
            return "a read-only file was not refused";
        }
        return readFileContents(path) == "old" ? "" : "the old file changed";
    });
}

TEST(WriteFileAtomic, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder dir;
    const std::string path = dir.file("big.html");
    writeFileContents(path, "old content");
    // A file size limit makes the write itself fail part-way, for root too.
    expectInChild(false, [&]() -> std::string {
        // The size limit holds only inside the child, and the 4096 bytes run past its 64.
        const testing::FileSizeLimit limit(64);
        const Status status = writeFileAtomic(path, std::string(4096, 'x'));
        if (status.ok()) {
            return "the write succeeded";
        }
        return readFileContents(path) == "old content" ? "" : "the old file changed";
    });
    // The stray check runs in the parent after the child has exited.
    EXPECT_TRUE(strayFiles(dir, "big.html").empty());
}

TEST(WriteFileAtomic, TheLongestNameAFolderTakesIsWritten) {
    TempFolder dir;
    // The temporary file beside it needs a longer name than the target's own.
    const std::string name = std::string(251, 'n') + ".bmp";
    const std::string path = dir.file(name);
    // The first write creates the file and the second replaces it.
    for (const char* bytes : {"first", "second"}) {
        const Status status = writeFileAtomic(path, bytes);
        ASSERT_TRUE(status.ok()) << status.error().reason;
        EXPECT_EQ(readFileContents(path), bytes);
    }
    EXPECT_TRUE(strayFiles(dir, name).empty());
}

TEST(WriteFileAtomic, APipeIsWrittenIntoNeverReplaced) {
    TempFolder dir;
    const std::string path = dir.file("page.html");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto isPipe = [&] {
        struct stat st {};
        // lstat is used so that a pipe replaced by a regular file would show here.
        return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    };

    // Nobody reads: a failure at once, not a wait.
    const Status unread = writeFileAtomic(path, "x");
    ASSERT_FALSE(unread.ok());
    EXPECT_NE(unread.error().reason.find(path), std::string::npos);
    EXPECT_TRUE(isPipe());

    // A non-blocking open for reading succeeds at once and gives the pipe a reader.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Status read = writeFileAtomic(path, "through");
    EXPECT_TRUE(read.ok()) << read.error().reason;
    char buffer[16] = {};
    // The seven bytes come out of the pipe, and the name is still a pipe, not a file put in its
    // place.
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer), "through");
    ::close(reader);
    EXPECT_TRUE(isPipe());
    EXPECT_TRUE(strayFiles(dir, "page.html").empty());
}

TEST(AppendFileBytes, CreatesThenAppends) {
    TempFolder dir;
    const std::string path = dir.file("tyspeed.log");
    // The first append creates the file and the second adds to its end. CR LF is kept as written.
    ASSERT_TRUE(appendFileBytes(path, "one\r\n").ok());
    ASSERT_TRUE(appendFileBytes(path, "two\r\n").ok());
    EXPECT_EQ(readFileContents(path), "one\r\ntwo\r\n");
    const Status missing = appendFileBytes(dir.file("none/x.log"), "x");
    ASSERT_FALSE(missing.ok());
    // A missing folder is PathNotFound, as it is for the atomic write.
    EXPECT_EQ(missing.error().code, errc::PathNotFound);
}

TEST(JoinPath, InsertsOneSeparator) {
    // Exactly one separator joins the parts, whether or not the folder ends in one.
    EXPECT_EQ(joinPath("/opt/tessaryn", "Mosaics"), "/opt/tessaryn/Mosaics");
    EXPECT_EQ(joinPath("/opt/tessaryn/", "Mosaics"), "/opt/tessaryn/Mosaics");
    // The root folder gives "/tyspeed.log", not a double slash.
    EXPECT_EQ(joinPath("/", "tyspeed.log"), "/tyspeed.log");
    // An empty folder gives the name alone.
    EXPECT_EQ(joinPath("", "tyspeed.log"), "tyspeed.log");
}

}  // namespace
}  // namespace tess
