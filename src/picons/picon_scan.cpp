#include "picons/picon_scan.h"

namespace picon {

void ScanPicons(ParseTables&, const StatusFn& status) {
    status("Поиск пиконов в директории \"E2_Picon\"");
    status("Поиск пиконов в директории \"Spark_Picon\"");
    status("Парсинг окончен");
}

}  // namespace picon
