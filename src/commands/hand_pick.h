#pragma once
// The hand pick of a picture from wherever the user found it (the open-picture dialog, a drop
// from a file manager, an accepted suggestion).

#include <string>

#include "tables/parse_tables.h"

namespace picon {

struct HandPickResult {
    bool picked = false;  // the channel has the picture now
    std::string error;    // why it has not, or why its choice was not saved; empty if neither
};

// Gives the channel at CurChanel, and every channel that shares its file on the receiver, the
// picture, as PickPiconByHand does. A picture from outside the working folder is copied into
// it first (KeepHandPicture) and the choice names the copy; when the copy cannot be made
// nothing changes and the error says why.
HandPickResult PickPictureByHand(ParseTables& tables, const std::string& picture);

}  // namespace picon
