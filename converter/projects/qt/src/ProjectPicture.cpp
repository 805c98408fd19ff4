#include "projects/qt/ProjectPicture.h"

#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/qt/PictureFile.h"
#include "projects/ProjectFile.h"

namespace tess {

std::string projectPictureFile(bool imageChanged, const std::string& sourceLine,
                               const Picture& shown, Colour backColour) {
    if (!imageChanged && FileExists(sourceLine)) {
        // A file longer than a project holds is neither read whole nor stored: the bitmap may fit.
        Result<FileHead> file = readFileHead(sourceLine, project::kMaxLength + 1);
        if (file && file->bytes.size() <= project::kMaxLength) {
            const Result<Picture> decoded = decodePicture(file->bytes, backColour);
            if (decoded && *decoded == shown)
                return std::move(file->bytes);
        }
    }
    return encodeBmp24(shown);
}

}  // namespace tess
