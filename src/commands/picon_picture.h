#pragma once
// A picon's picture as the window shows it: the picon itself in the browser and the
// hand-pick preview, the receiver's picture of it in the overview. It is read by the export's
// own rules, so that the window shows exactly the pictures the export can write and refuses
// those it would skip (a truncated JPEG included, which a general image reader would show
// with grey rows).

#include <cstdint>
#include <string>
#include <vector>

#include "export/spark_picture.h"

namespace picon {

struct ShownPicture {
    int32_t width = 0;
    int32_t height = 0;
    size_t rowBytes = 0;
    std::vector<uint8_t> rgba;  // 8-bit RGBA rows, top to bottom
    std::string problem;        // why there is no picture, for the user; empty when there is
};

// Reads the picture of a picon file; its content, not its extension, says what it is. Never
// throws for a bad file: the problem says what is wrong (without the file's name). Safe on any
// thread.
ShownPicture ReadShownPicture(const std::string& path);

// The picture the export writes for the picon file under this look, before it is encoded
// (SparkPictureMaker::Render): opaque, on the background the export chooses. Never throws
// for a bad file, as ReadShownPicture. Safe on any thread.
ShownPicture ReadReceiverPicture(const std::string& path, const PictureLook& look);

// The message box text for a picture that cannot be shown, naming the file.
std::string PictureProblemText(const std::string& path, const std::string& problem);

}  // namespace picon
