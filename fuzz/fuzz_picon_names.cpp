// Picon file names come from collections found on the internet: both readers must take any
// bytes, and a name the program builds must read back to the keys it was built from.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "picons/picon_names.h"

namespace {

// Hex text as the names carry it, read by the standard library instead of digit by digit:
// the whole text must be hex digits (any case, no sign, no "0x") whose value fits in 32 bits;
// anything else reads as 0.
int32_t ReferenceHex(std::string_view text) {
    uint32_t value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, 16);
    if (error != std::errc() || end != last) return 0;
    return static_cast<int32_t>(value);
}

void Check(bool ok) {
    if (!ok) std::abort();
}

int32_t Take32(const uint8_t*& data, size_t& size) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) v = (v << 8) | *data;
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);

    picon::Te2Picon e2;
    e2.FileName = "left over";
    e2.Used = true;
    picon::ParseE2PiconName(name, e2);
    Check(e2.FileName.empty() && !e2.Used);

    picon::TSparkPicon spark;
    spark.FileName = "left over";
    spark.Used = true;
    picon::ParseSparkPiconName(name, spark);
    Check(spark.FileName.empty() && !spark.Used);

    Check(picon::HexToInt(name) == ReferenceHex(name));

    // A channel and transponder from the first 13 bytes: its Spark name reads back to them.
    if (size >= 13) {
        const uint8_t* p = data;
        size_t rest = size;
        picon::Ttp tp;
        tp.Longitude = Take32(p, rest);
        tp.Frequency = Take32(p, rest);
        tp.Polarization = static_cast<char>(*p++);
        --rest;
        picon::TChanel channel;
        channel.Sid = Take32(p, rest);
        const std::string built = picon::BuildSparkPiconName(channel, tp);
        picon::TSparkPicon back;
        picon::ParseSparkPiconName(built, back);
        Check(back.Position == tp.Longitude && back.Frequency == tp.Frequency &&
              back.Sid == channel.Sid);
        Check(back.Polarization == (picon::IsVertical(tp.Polarization) ? 1 : 0));
        Check(picon::IsVertical(tp.Polarization) == (tp.Polarization == 'V'));
        Check(picon::HexToInt(picon::IntToHexTrim(channel.Sid)) == channel.Sid);
        const std::string hex = picon::IntToHexTrim(tp.Frequency);
        Check(!hex.empty() && hex.size() <= 8 && (hex.size() == 1 || hex[0] != '0'));
    }
    return 0;
}
