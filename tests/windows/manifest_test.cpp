// SPDX-License-Identifier: MIT
// The manifest each Windows program carries, read back out of the built
// .exe by the system's own reader of activation contexts, the one that
// decides at start-up how the program runs. A setting the system cannot
// find there (a namespace misspelt, the resource left out of the link, a
// manifest that does not parse) is silently not applied: the program would
// run blurred on a scaled desktop, in the ANSI code page, as for an older
// Windows. Wine gives every program the same DPI awareness with or without
// a manifest, so the settings are what can be checked under it, not their
// effect on the window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Program {
    const char *name;
    const wchar_t *path;
};

// The built programs, as CMake names them (tests/windows/CMakeLists.txt).
const Program programs[] = {
    {"demo", ORVANELLE_DEMO},
    {"capture tool", ORVANELLE_CAPTURE},
    {"frame tool", ORVANELLE_FRAMES},
};

constexpr const wchar_t *settings2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr const wchar_t *settings2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
constexpr const wchar_t *settings2019 = L"http://schemas.microsoft.com/SMI/2019/WindowsSettings";
// Windows 10 and 11 share one.
constexpr GUID windows10 = {
    0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};

// The activation context of path's manifest resource 1, as the loader makes
// it for the program; INVALID_HANDLE_VALUE when there is none or it does not
// parse.
HANDLE programContext(const wchar_t *path) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path;
    request.lpResourceName = MAKEINTRESOURCEW(1); // the program's own manifest
    return CreateActCtxW(&request);
}

// A windowsSettings value; "(none)" when the manifest has no such setting.
std::wstring setting(HANDLE context, const wchar_t *space, const wchar_t *name) {
    wchar_t value[256]{};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, space, name, value, std::size(value), &written))
        return L"(none)";
    return value;
}

// The compatibility section as Windows 10's SDK lays it out, and Wine with
// it: each element ends in the version tested, which mingw-w64's headers
// still lack, so that its elements would be read at the wrong places.
struct CompatibilityElement {
    GUID id;
    DWORD type; // ACTCTX_COMPATIBILITY_ELEMENT_TYPE
    ULONGLONG maxVersionTested;
};
struct CompatibilityInformation {
    DWORD count;
    CompatibilityElement elements[1]; // count of them
};

// Whether the manifest's compatibility section names the system id as one
// of its supportedOS.
bool namesSystem(HANDLE context, const GUID &id) {
    SIZE_T size = 0;
    QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, nullptr, 0,
                 &size);
    std::vector<unsigned char> bytes(size);
    if (size < offsetof(CompatibilityInformation, elements) ||
        !QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                      bytes.data(), bytes.size(), &size))
        return false;
    CompatibilityInformation information{};
    std::memcpy(&information, bytes.data(), offsetof(CompatibilityInformation, elements));
    for (DWORD i = 0; i < information.count; ++i) {
        const std::size_t at = offsetof(CompatibilityInformation, elements) +
                               std::size_t(i) * sizeof(CompatibilityElement);
        if (at + sizeof(CompatibilityElement) > size) return false;
        CompatibilityElement element{};
        std::memcpy(&element, bytes.data() + at, sizeof element);
        if (element.type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS && IsEqualGUID(element.id, id))
            return true;
    }
    return false;
}

class ManifestTest : public ::testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        context = programContext(GetParam().path);
        ASSERT_NE(context, INVALID_HANDLE_VALUE)
            << "no manifest the system can read (error " << GetLastError() << ")";
    }
    void TearDown() override {
        if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
    }
    HANDLE context = INVALID_HANDLE_VALUE;
};

// Per-monitor awareness, version 2 where the system has it, with the
// fallbacks older systems read: a scaled desktop gives the program its
// physical pixels.
TEST_P(ManifestTest, AsksForEachMonitorsPhysicalPixels) {
    EXPECT_EQ(setting(context, settings2016, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(setting(context, settings2005, L"dpiAware"), L"true/pm");
}

TEST_P(ManifestTest, MakesNarrowStringsUtf8) {
    EXPECT_EQ(setting(context, settings2019, L"activeCodePage"), L"UTF-8");
}

TEST_P(ManifestTest, NamesWindows10AsSupported) {
    EXPECT_TRUE(namesSystem(context, windows10));
}

INSTANTIATE_TEST_SUITE_P(Programs, ManifestTest, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program> &info) {
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

} // namespace
