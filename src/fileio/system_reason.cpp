#include "fileio/system_reason.h"

#include "base/file_reason.h"

namespace picon {

// The table lives in base/, where the window's own messages reach it too.
std::string SystemReason(int error) { return FileReason(error); }
std::string SystemReason(const std::error_code& error) { return FileReason(error); }

}  // namespace picon
