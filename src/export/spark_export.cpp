#include "export/spark_export.h"

namespace picon {

ExportResult RunSparkExport(const ParseTables&, const ExportOptions&, const ExportProgressFn&) {
    return {};
}

std::string ExportSummary(const ExportResult&) {
    return "Конвертирование пиконов успешно завершено!";
}

}  // namespace picon
