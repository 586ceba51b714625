// Both programs as Explorer and the system see them: a version resource with the version and
// the file's name, and an application manifest that runs them as the user who starts them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Widens byte by byte, which is right for ASCII only.
std::wstring wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

struct Program {
    std::wstring path;
    const wchar_t* file;
};

const Program kPrograms[] = {{wide(CONVERT_EXE), L"convert.exe"}, {wide(NOTICE_EXE), L"notice.exe"}};

// Reads one string from the version block. The key names a single language and code page table, so
// strings stored under another one count as absent. Absent and empty both give an empty string; a
// found value is copied out of the block.
std::wstring versionValue(const std::vector<char>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return L"";
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(EditionResourcesTest, EachProgramHasAVersionResource) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(testing::Message() << program.file);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(program.path.c_str(), &ignored);
        // Size 0 means there is no version block to read, so the test stops here, before the next
        // program.
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<char> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(program.path.c_str(), 0, size, info.data()));
        EXPECT_EQ(versionValue(info, L"ProductVersion"), wide(KAM_VERSION));
        EXPECT_EQ(versionValue(info, L"OriginalFilename"), program.file);
        EXPECT_NE(versionValue(info, L"LegalCopyright").find(L"Copyright (C)"), std::wstring::npos);
        // Fails for a missing description as well as an empty one.
        EXPECT_FALSE(versionValue(info, L"FileDescription").empty());
    }
}

TEST(EditionResourcesTest, EachProgramHasAManifestThatRunsItAsTheUser) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(testing::Message() << program.file);
        // Mapped as data, so none of the program's code runs.
        const HMODULE image = LoadLibraryExW(program.path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(image, nullptr);
        // 24 is the resource type of manifests, and 1 the number under which an executable carries
        // its own.
        const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        ASSERT_NE(found, nullptr) << "no manifest";
        const auto* text = static_cast<const char*>(LockResource(LoadResource(image, found)));
        // The resource's size bounds the text, since no terminating zero is promised. The copy
        // stays valid after the image is freed.
        const std::string manifest(text, SizeofResource(image, found));
        EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("supportedOS"), std::string::npos) << manifest;
        FreeLibrary(image);
    }
}

}  // namespace
