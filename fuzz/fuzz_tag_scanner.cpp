// Receiver exports may hold anything. The scanner cuts them up by a read position over the
// loaded text; here every result and every rest it leaves is compared with a plain copying
// scanner written straight from the contract, walking the text the way both readers do.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "import/tag_scanner.h"
#include "tables/parse_tables.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr size_t npos = std::string::npos;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        std::abort();
    }
}

std::string RefTrim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
}

// Lines cut at CR LF, CR or LF, a NUL ends the text, each line followed by one blank.
std::string RefLoad(std::string_view bytes) {
    const size_t nul = bytes.find('\0');
    if (nul != npos) bytes = bytes.substr(0, nul);
    std::string joined, line;
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i++];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
            joined += line + ' ';
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) joined += line + ' ';
    return RefTrim(joined);
}

std::string RefScanBlock(std::string& source, const std::string& tag, bool consume) {
    const size_t open = source.find("<" + tag + " ");
    const size_t close = source.find("</" + tag + ">");
    if (open == npos || close == npos) return {};
    const size_t end = close + tag.size() + 3;
    std::string block;
    if (close >= open) block = RefTrim(source.substr(open, end - open));
    if (consume) source = RefTrim(source.substr(end));
    return block;
}

std::string RefScanElement(std::string& source, const std::string& tag, bool selfClosing,
                           bool consume) {
    const std::string opening = "<" + tag + " ";
    const size_t open = source.find(opening);
    if (open == npos) return {};
    const std::string marker = selfClosing ? "/>" : ">";
    const size_t close = source.find(marker, open + opening.size());
    if (close == npos) return {};
    const size_t end = close + marker.size();
    const std::string element = RefTrim(source.substr(open, end - open));
    if (consume) source = RefTrim(source.substr(end));
    return element;
}

std::string RefGetAttrValue(const std::string& element, const std::string& name) {
    const size_t at = element.find(name);
    if (at == npos) return {};
    const size_t quote = element.find('"', at + name.size());
    if (quote == npos) return {};
    const size_t stop = element.find('"', quote + 1);
    return RefTrim(element.substr(quote + 1, stop == npos ? npos : stop - quote - 1));
}

// The scanner under test and the reference, each with its own rest of the text.
struct Pair {
    std::string_view real;
    std::string ref;

    bool Same() const { return real == ref; }
};

void CompareAttrs(std::string_view element, const char* const* names) {
    for (; *names; ++names) {
        Check(picon::GetAttrValue(element, *names) == RefGetAttrValue(std::string(element), *names),
              *names);
    }
}

std::string_view Block(Pair& p, const std::string& tag, bool consume) {
    const size_t before = p.real.size();
    const std::string_view got = picon::ScanBlock(p.real, tag, consume);
    Check(got == RefScanBlock(p.ref, tag, consume), "ScanBlock result");
    Check(p.Same(), "ScanBlock rest");
    Check(got.empty() || !consume || p.real.size() < before, "ScanBlock progress");
    return got;
}

std::string_view Element(Pair& p, const std::string& tag, bool selfClosing, bool consume) {
    const size_t before = p.real.size();
    const std::string_view got = picon::ScanElement(p.real, tag, selfClosing, consume);
    Check(got == RefScanElement(p.ref, tag, selfClosing, consume), "ScanElement result");
    Check(p.Same(), "ScanElement rest");
    Check(got.empty() || !consume || p.real.size() < before, "ScanElement progress");
    return got;
}

// The walk of tv_prog.xml: programs blocks, prog tags, channel attributes.
void WalkChannels(const std::string& text) {
    static const char* const names[] = {
        "sat_key=", "tp_key=", "service_id=", "provider=", "name=", nullptr};
    Pair file{text, text};
    for (std::string_view b = Block(file, "programs", true); !b.empty();
         b = Block(file, "programs", true)) {
        Pair block{b, std::string(b)};
        for (std::string_view tag = Element(block, "prog", true, true); !tag.empty();
             tag = Element(block, "prog", true, true)) {
            CompareAttrs(tag, names);
        }
    }
}

// The walk of sat.xml: sat blocks, the satellite's start tag, transponder tags.
void WalkSatellites(const std::string& text) {
    static const char* const satNames[] = {"name=", "longitude=", "sat_key=", nullptr};
    static const char* const tpNames[] = {
        "tp_key=",    "transport_stream_id=", "original_network_id=",
        "frequency=", "polarization=",        nullptr};
    Pair file{text, text};
    for (std::string_view b = Block(file, "sat", true); !b.empty(); b = Block(file, "sat", true)) {
        Pair block{b, std::string(b)};
        CompareAttrs(Element(block, "sat", false, false), satNames);
        for (std::string_view tag = Element(block, "transponder", true, true); !tag.empty();
             tag = Element(block, "transponder", true, true)) {
            CompareAttrs(tag, tpNames);
        }
    }
}

// Lookups without consuming leave the text as it was.
void Peek(const std::string& text) {
    Pair p{text, text};
    for (const char* tag : {"sat", "prog", "a"}) {
        Block(p, tag, false);
        Element(p, tag, false, false);
        Element(p, tag, true, false);
    }
    Check(p.real.data() == text.data() && p.real.size() == text.size(), "peek changed text");
}

// The export file the scanner loads, in a folder removed when the fuzzer ends.
struct TempFile {
    picon::test::ScratchFolder dir{"fuzz_tag_scanner"};
    std::string path = (dir / "export.xml").string();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFile file;
    const std::string& path = file.path;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    const std::string text = picon::LoadXmlText(path);
    Check(text == RefLoad(bytes), "LoadXmlText");
    Check(picon::TrimView(bytes) == RefTrim(std::string(bytes)), "TrimView");

    WalkChannels(text);
    WalkSatellites(text);
    Peek(text);
    // The raw bytes too: a text that still holds line breaks and NULs must scan as safely.
    WalkChannels(std::string(bytes));
    WalkSatellites(std::string(bytes));
    return 0;
}
