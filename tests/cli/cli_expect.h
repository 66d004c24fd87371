#pragma once
// What the batch command prints for the fixture working folders under tests/fixtures/cli/.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/paths.h"

namespace picon::test {

using Lines = std::vector<std::string>;

inline std::filesystem::path CliFixture(const std::string& name) {
    return std::filesystem::path(PICON_FIXTURES) / "cli" / name;
}

// Splits printed text into its lines; the newline that ends the last line adds none.
inline Lines SplitLines(const std::string& text) {
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline const std::string kSmallCountLine = "Найдено пиконов: 4 из 6, каналов без пикона 2.";

// The lines of report 0 to 4 on the folder "small" (or a copy of it at `dir`) after a parse
// with the default priority, where the Spark picon of "Спорт" wins over its E2 picon.
inline Lines SmallReport(const std::filesystem::path& dir, int report) {
    const std::string e2 = FolderText(std::filesystem::canonical(dir / "E2_Picon"));
    const std::string spark = FolderText(std::filesystem::canonical(dir / "Spark_Picon"));
    switch (report) {
        case 0:
            return {"Количество пиконов в папке \"E2_Picon\": 3",
                    "Количество пиконов в папке \"Spark_Picon\": 2"};
        case 1:
            return {"Пиконы не подошедшие ни под один канал ",
                    e2 + "1_0_1_1F4_3EF_1_C02F29_0_0_0.png", e2 + "1_0_1_C8_3F0_1_C02DF6_0_0_0.png",
                    spark + "0_0_0_C0_2F29_1_258.jpg"};
        case 2:
            // "Потерянный" has no provider and its satellite is not in sat.xml.
            return {"Каналы пиконы для которых не были найдены ",
                    " ProvC Без пикона 1008 1 11 300 11766 ", "  Потерянный - - 10 7 - "};
        case 3:
            return {"Каналы полные дубли самих себя",
                    "ProvA Первый HD Полный дубль самого себя, количество повторений канала 2"};
        case 4:
            return {"Каналы дубли",
                    "ProvB Другой Для канала \"Другой\" каналы ДУБЛИ: Первый|Первый HD|"};
        default:
            return {};
    }
}

// Each fixture folder whose parse fails, with the failure text that is then the one line on
// standard output ("does_not_exist" is no folder at all).
inline const std::vector<std::pair<std::string, std::string>> kFailureTexts = {
    {"no_exports", "Не найден XML \"sat.xml\"!!! Не найден XML \"tv_prog.xml\"!!!"},
    {"only_tv", "Не найден XML \"sat.xml\"!!!"},
    {"only_sat", " Не найден XML \"tv_prog.xml\"!!!"},
    {"no_channels",
     "Не найдены каналы в файле \"tv_prog.xml\"!!! Не найдены трансподеры в файле "
     "\"sat.xml\"!!!"},
    {"no_transponders", " Не найдены трансподеры в файле \"sat.xml\"!!!"},
    {"does_not_exist", "Не найден XML \"sat.xml\"!!! Не найден XML \"tv_prog.xml\"!!!"},
};

inline void Append(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace picon::test
