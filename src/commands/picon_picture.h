#pragma once
// A picon's picture as the window shows it: the picon itself in the browser and the
// hand-pick preview, the receiver's picture of it in the overview. It is read by the export's
// own rules, so that the window shows exactly the pictures the export can write and refuses
// those it would skip (a truncated JPEG included, which a general image reader would show
// with grey rows).

#include <string>

#include "export/spark_picture.h"

namespace picon {

// Reads the picture of a picon file into `picture`; its content, not its extension, says
// what it is. Returns the problem, for the user (without the file's name), or empty when the
// picture was read; never throws for a bad file. Safe on any thread.
std::string ReadShownPicture(const std::string& path, RgbaPicture& picture);

// The picture the export writes for the picon file under this look, before it is encoded
// (SparkPictureMaker::Render): opaque, on the background the export chooses. As
// ReadShownPicture otherwise.
std::string ReadReceiverPicture(const std::string& path, const PictureLook& look,
                                RgbaPicture& picture);

// The message box text for a picture that cannot be shown, naming the file.
std::string PictureProblemText(const std::string& path, const std::string& problem);

}  // namespace picon
