#include "cli/batch.h"

namespace picon {

int RunBatch(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "batch: not available yet\n";
    return 2;
}

}  // namespace picon
