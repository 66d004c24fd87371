#include "import/receiver_lists.h"

namespace picon {

void LoadReceiverLists(ParseTables& tables, const StatusFn& status) {
    status("Отчистка динамических массивов");
    tables.ClearTables();
    status("Создание динамических структур завершено");
}

}  // namespace picon
