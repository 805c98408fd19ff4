/*
 * Builds the dialog request, drop decisions, message boxes and file loads for the working picture
 * and the custom text. A drop goes through classifyDrop, which picks the kind and the Yes/No
 * question. On Yes the caller loads the file with loadPictureForWorkspace or loadTextFile. Each of
 * these returns either the loaded content or a ready Message and changes nothing itself. Failure
 * reasons pass through reasonAt, so the path is not repeated under a first line that already names
 * it.
 */
#include "workspace/Loading.h"

#include <array>
#include <new>

#include "platform/LineEnds.h"
#include "platform/RtfReader.h"
#include "platform/Runtime.h"
#include "platform/Text.h"
#include "platform/qt/PictureFile.h"

namespace tess {

namespace {

// Used as the line break inside message-box texts.
constexpr std::string_view kCrLf = "\r\n";

// The extensions are ASCII, so comparing the tail byte by byte is the case-blind test.
bool endsWithNoCase(std::string_view text, std::string_view lowerTail) {
    // The size test comes first, so substr is never given a start past the end: "a.jp" against
    // ".jpeg" is false rather than an error.
    return text.size() >= lowerTail.size() &&
           rt::startsWithNoCase(text.substr(text.size() - lowerTail.size()), lowerTail);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// 1234567 as "1,234,567".
std::string groupedNumber(std::uint64_t value) {
    // Commas go in from the right, so earlier insert positions stay valid: "1234567" gets one at 4
    // ("1234,567"), then at 1 ("1,234,567"), and the loop stops at 1.
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

}  // namespace

FileDialogRequest openPictureRequest(const std::string& imagePath) {
    FileDialogRequest request;
    request.filter = std::string(kPictureFilter);
    // The filter holds a single description/pattern pair, so index 1 selects it.
    request.filterIndex = 1;
    request.fileName = imagePath;
    request.flags = kOpenDialogFlags;
    return request;
}

bool hasPictureExtension(std::string_view path) {
    // ".jpeg" is listed on its own because ".jpg" does not match its tail.
    constexpr std::array<std::string_view, 6> kExtensions{".bmp",  ".gif", ".jpg",
                                                          ".jpeg", ".dib", ".ico"};
    for (std::string_view extension : kExtensions) {
        if (endsWithNoCase(path, extension)) {
            return true;
        }
    }
    return false;
}

bool hasTextExtension(std::string_view path) {
    return endsWithNoCase(path, ".txt") || endsWithNoCase(path, ".rtf");
}

DropRequest classifyDrop(const std::vector<std::string>& files, std::string_view targetWord) {
    if (files.empty()) {
        return {};
    }
    // The count is checked before the target and the extension, so two files give the too-many box
    // whatever their types or target word.
    if (files.size() > 1) {
        return {DropKind::TooManyFiles, {}, tooManyFilesMessage(files.size())};
    }
    const std::string& path = files.front();
    if (targetWord == kImageTarget && hasPictureExtension(path)) {
        return {DropKind::Picture, path, loadImageQuestion(path)};
    }
    if (targetWord == kTextTarget && hasTextExtension(path)) {
        return {DropKind::Text, path, loadCustomTextQuestion(path)};
    }
    // A picture dropped on the text target, or text on an image target, lands here and is ignored.
    return {};
}

Message tooManyFilesMessage(std::size_t count) {
    return {"tessaryn q4 can only support dragging of 1 file, you have dragged " +
                std::to_string(count) + " files.",
            mb::Exclamation, "Cannot Load Files"};
}

Message loadImageQuestion(const std::string& path) {
    // The question mark sits inside the quotes, after the path.
    return {
        "Are you sure you want to load the image from" + std::string(kCrLf) + quoted(path + "?"),
        mb::YesNo | mb::Question, "Load Image?"};
}

Message loadCustomTextQuestion(const std::string& path) {
    return {"Are you sure you want to load custom text data from" + std::string(kCrLf) +
                quoted(path + "?"),
            mb::YesNo | mb::Question, "Load Custom Text?"};
}

Message loadImageErrorMessage(const std::string& path, const Error& error) {
    std::string text = "Error loading image" + std::string(kCrLf);
    // An undecodable file gets the quoted path and the supported formats; for other codes the
    // reason text alone is shown.
    if (error.code == errc::InvalidPicture) {
        text += quoted(path) + std::string(kCrLf) + std::string(kCrLf) +
                "tessaryn q4 only supports BMP, JPG, GIF, DIB, and ICO image formats.";
    } else {
        // A file that is missing, unreadable or too large: the reason names the path.
        text += error.reason + ".";
    }
    return {text, mb::Exclamation, "Error Loading Image"};
}

PictureLoadResult loadPictureForWorkspace(const std::string& path) {
    // Transparent pixels take srcPic's white back colour.
    Result<Picture> loaded = loadPictureFile(path, kWorkingPictureBackColour);
    if (!loaded) {
        return {std::nullopt, loadImageErrorMessage(path, loaded.error())};
    }
    return {std::move(loaded).value(), {}};
}

Message customTextTooLargeMessage(const std::string& path, std::uint64_t length) {
    return {"The custom text file" + std::string(kCrLf) + quoted(path) + std::string(kCrLf) +
                "is " + groupedNumber(length) + " bytes long; a custom text holds at most " +
                groupedNumber(kMaxCustomTextBytes) + " characters.",
            mb::Exclamation, "Custom Text Too Large"};
}

Message customTextMemoryMessage(const std::string& path) {
    return {"There is not enough memory to load the custom text from" + std::string(kCrLf) +
                quoted(path) + "." + std::string(kCrLf) + std::string(kCrLf) +
                "The custom text and the picture are as they were.",
            mb::Exclamation, "Not Enough Memory"};
}

std::string reasonAt(const std::string& path, const std::string& reason) {
    std::string rest;
    // The prefix test is rfind(named, 0) == 0. For path /a/b.txt, "Cannot read \"/a/b.txt\":
    // permission denied" becomes "Permission denied.".
    for (const char* start : {"Cannot write ", "Cannot read ", "Cannot open "}) {
        const std::string named = start + ("\"" + path + "\": ");
        if (reason.rfind(named, 0) == 0) {
            rest = reason.substr(named.size());
            break;
        }
    }
    // Tried only when no "Cannot ..." form matched: "\"/a/b.txt\" is a directory" becomes "It is a
    // directory.".
    if (const std::string named = "\"" + path + "\" ";
        rest.empty() && reason.rfind(named, 0) == 0) {
        rest = "It " + reason.substr(named.size());
    }
    // A reason in neither form comes back unchanged, with no period added.
    if (rest.empty()) {
        return reason;
    }
    // Only an ASCII lower-case first letter is raised.
    if (rest[0] >= 'a' && rest[0] <= 'z') {
        rest[0] = static_cast<char>(rest[0] - 'a' + 'A');
    }
    return rest.back() == '.' ? rest : rest + ".";
}

Message customTextErrorMessage(const std::string& path, const std::string& reason) {
    std::string why = reasonAt(path, reason);
    // Adds the period that an unchanged reason may lack; an empty reason stays empty.
    if (!why.empty() && why.back() != '.') {
        why += '.';
    }
    return {"Error loading " + path + "." + std::string(kCrLf) + std::string(kCrLf) + why +
                std::string(kCrLf) + std::string(kCrLf) + "The custom text is as it was.",
            mb::Exclamation, "Error Loading Custom Text"};
}

TextFileLoad loadTextFile(const std::string& path) {
    const auto failed = [&path](const Error& error) {
        return TextFileLoad{false, {}, customTextErrorMessage(path, error.reason)};
    };
    // The length first: a file too long for a custom text is never read.
    Result<FileHead> head = readFileHead(path, 0);
    if (!head) {
        return failed(head.error());
    }
    // At 100,000,000 bytes the file is refused unread, and the box says "100,000,000 bytes long".
    if (head->length > kMaxCustomTextBytes) {
        return {false, {}, customTextTooLargeMessage(path, head->length)};
    }
    try {
        // One byte more than the bound shows a file that grew meanwhile.
        if (endsWithNoCase(path, ".rtf")) {
            head = readFileHead(path, kMaxCustomTextBytes + 1);
            if (!head) {
                // Running out of memory gets its own box rather than the generic error box.
                return head.error().code == errc::OutOfMemory
                           ? TextFileLoad{false, {}, customTextMemoryMessage(path)}
                           : failed(head.error());
            }
            // The check uses the bytes actually read, not the length found earlier, which a file
            // that grew since would no longer match.
            if (head->bytes.size() > kMaxCustomTextBytes) {
                return {false, {}, customTextTooLargeMessage(path, head->length)};
            }
            // Rich text is converted from the whole file at once. A file holding no rich-text
            // document ends in the error box.
            Result<std::string> plain = rtfDocumentToPlainText(head->bytes);
            if (!plain) {
                return failed(plain.error());
            }
            return {true, std::move(plain).value(), {}};
        }
        // Plain text is read and turned into UTF-8 a piece at a time, so the file is never held
        // whole beside its text.
        Result<FilePieces> read = readFilePieces(path, kMaxCustomTextBytes + 1, kTextPieceBytes);
        if (!read) {
            return read.error().code == errc::OutOfMemory
                       ? TextFileLoad{false, {}, customTextMemoryMessage(path)}
                       : failed(read.error());
        }
        // Same growth check as for rich text, on the plain-text bytes read.
        if (read->bytes.size() > kMaxCustomTextBytes) {
            return {false, {}, customTextTooLargeMessage(path, read->length)};
        }
        // Works on the pieces in place, choosing UTF-16, UTF-8 or Windows-1252 as the struct's
        // comment sets out.
        plainTextFileToUtf8(read->bytes);
        // Return types CR LF in the box, so a file's lines make the page the same lines typed do.
        lineEnds::toCrLf(read->bytes);
        return {true, std::move(read->bytes), {}};
    } catch (const std::bad_alloc&) {
        return {false, {}, customTextMemoryMessage(path)};
    }
}

}  // namespace tess
