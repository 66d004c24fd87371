/*
 * Converts between the program's path text and std::filesystem::path, and reduces a folder to one
 * comparable spelling. On Windows the conversions go through WideText and Utf8Text, so the ANSI
 * code page takes no part. FolderIdentity resolves the path on disk before folding its case, while
 * FoldIdentity repeats only the folding on text that is already resolved.
 */
#include "fileio/path_text.h"

#ifdef _WIN32
#include "fileio/windows_api.h"
#endif

namespace picon {

namespace fs = std::filesystem;

#ifdef _WIN32

std::wstring WideText(std::string_view text) {
    // The system call fails on a length of zero, so empty text is answered before it.
    if (text.empty()) return {};
    // This call has no buffer and only measures. The length is given explicitly, so the count
    // includes no terminating zero: the two bytes of "é" give a size of 1.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Utf8Text(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring WidePath(std::string_view path) {
    std::wstring wide = WideText(path);
    // The limit counts the terminating zero; "X:\..." is the only form the prefix is safe for
    // without rewriting the path (it turns off the system's clean-up of "/" and "..").
    if (wide.size() >= MAX_PATH && wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\' &&
        wide.find(L'/') == std::wstring::npos && wide.find(L"\\..") == std::wstring::npos &&
        wide.find(L"\\.\\") == std::wstring::npos) {
        // With MAX_PATH at 260, a path of 259 units still fits together with its zero and stays as
        // it is; one of 260 becomes 264 units long.
        wide.insert(0, L"\\\\?\\");
    }
    return wide;
}

std::string PathText(const fs::path& path) { return Utf8Text(path.native()); }

fs::path PathFromText(std::string_view text) { return fs::path(WideText(text)); }

std::string GenericPathText(const fs::path& path) { return Utf8Text(path.generic_wstring()); }

#else

std::string PathText(const fs::path& path) { return path.native(); }

fs::path PathFromText(std::string_view text) { return fs::path(text); }

std::string GenericPathText(const fs::path& path) { return path.generic_string(); }

#endif

std::string FolderIdentity(const fs::path& folder) {
    std::error_code error;
    // Resolves the part that exists and tidies the rest, so a folder not yet made has an identity
    // too.
    fs::path path = fs::weakly_canonical(folder, error);
    // A success here clears the error, so the next line runs only when both calls failed; the
    // result may then still be relative.
    if (error) path = fs::absolute(folder, error).lexically_normal();
    if (error) path = folder.lexically_normal();
#ifdef _WIN32
    std::wstring text = path.native();
    // The system's own case mapping, which knows every alphabet, as its file names do.
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return Utf8Text(text);
#else
    return PathText(path);
#endif
}

std::string FoldIdentity(std::string_view identity) {
#ifdef _WIN32
    std::wstring text = WideText(identity);
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return Utf8Text(text);
#else
    return std::string(identity);
#endif
}

}  // namespace picon
