// Names outside plain ASCII, as a user with an accented or non-Latin folder has them: the window
// opens them from its dialog, its command line and a drop, and saves under them. The files are made
// and looked at with the system's UTF-16 calls, not through the window's own code page.

#include "image_files/bitmap_file.h"
#include "shading_samples.h"
#include "temp_folder.h"
#include "ui/win32/Unit1.h"
#include "window_design.h"
#include "window_driver.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using kestrova::testing_support::EngineImage;
using kestrova::testing_support::PaletteFileBytes;
using kestrova::testing_support::TempFolder;
using kestrova::testing_support::TestPalette;
using namespace kestrova::win32_testing;

std::wstring Wide(const std::string& utf8) {
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                             static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          wide.data(), length);
    return wide;
}

bool WriteWide(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

// The file's bytes, or nothing when there is no file of exactly that name.
std::optional<std::vector<std::uint8_t>> ReadWide(const std::string& path) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(::GetFileSize(file, nullptr)));
    DWORD read = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// Drops files as Explorer does: their names in UTF-16.
void DropFilesAsExplorer(HWND window, const std::vector<std::string>& names) {
    std::wstring list;
    for (const std::string& name : names)
        list += Wide(name) + L'\0';
    list += L'\0';
    const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    const HGLOBAL memory = ::GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

struct NameCase {
    const char* name;
    // A folder made inside the test's own, or empty.
    const char* folder;
    // The palette's name; its image is saved under the same name without ".dat".
    const char* file;
};

class NameTest : public testing::TestWithParam<NameCase> {
  protected:
    void SetUp() override {
        folder_ = temp_.Path().string();
        if (*GetParam().folder) {
            folder_ += "\\" + std::string(GetParam().folder);
            ASSERT_TRUE(::CreateDirectoryW(Wide(folder_).c_str(), nullptr));
        }
        palette_ = PathOf(GetParam().file);
        ASSERT_TRUE(WriteWide(palette_, PaletteFileBytes(TestPalette(7))));
    }

    std::string PathOf(const std::string& name) const { return folder_ + "\\" + name; }
    // The image's name as typed into Save As, without the extension the window adds.
    std::string ImageName() const {
        const std::string file = GetParam().file;
        return PathOf(file.substr(0, file.size() - 4));
    }

    TempFolder temp_;
    std::string folder_;
    std::string palette_;
};

// The window made in-process, as in the other window tests.
class WindowWithName : public NameTest {
  protected:
    void SetUp() override {
        NameTest::SetUp();
        ASSERT_TRUE(OpenMainWindow());
    }
    void TearDown() override { EXPECT_TRUE(CloseMainWindow()) << "a dialog was left"; }

    bool Loaded() const {
        return ::IsWindowEnabled(Form2->Button2) && Form2->Session.Palette() == TestPalette(7);
    }
};

TEST_P(WindowWithName, OpenPaletteLoadsItAndProposesItAgain) {
    auto opened = AnswerFileDialog(palette_);
    Click(Form2->Button1);
    ASSERT_TRUE(opened->shown);
    EXPECT_TRUE(Loaded());
    auto again = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    ASSERT_TRUE(again->shown);
    EXPECT_EQ(again->proposedName, GetParam().file);
}

TEST_P(WindowWithName, DroppedItLoads) {
    DropFilesAsExplorer(Form2->Handle, {palette_});
    EXPECT_TRUE(WaitUntil([&] { return Loaded(); }));
}

TEST_P(WindowWithName, SaveAsWritesTheImageUnderIt) {
    auto opened = AnswerFileDialog(palette_);
    Click(Form2->Button1);
    ASSERT_TRUE(opened->shown);
    Click(Form2->Button2);
    auto saved = AnswerFileDialog(ImageName());
    Click(Form2->Button3);
    ASSERT_TRUE(saved->shown);
    const kestrova::BitmapBytes expected =
        kestrova::EncodeBitmap(EngineImage(TestPalette(7), 3, 3));
    EXPECT_EQ(ReadWide(ImageName() + ".bmp"),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

// The error box quotes the name whole, as the save dialog was given it.
TEST_P(WindowWithName, SaveIntoAMissingFolderNamesItInTheErrorBox) {
    auto opened = AnswerFileDialog(palette_);
    Click(Form2->Button1);
    ASSERT_TRUE(opened->shown);
    Click(Form2->Button2);
    const std::string stem = PathOf("missing\\" + std::string(GetParam().file));
    auto saved = AnswerFileDialog(stem);
    auto box = AnswerMessageBox();
    Click(Form2->Button3);
    ASSERT_TRUE(saved->shown);
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(box->text.rfind("Cannot create file \"" + stem + ".bmp\". ", 0), 0u) << box->text;
}

const NameCase Names[] = {
    {"accented", "", "pal0-café.dat"},
    {"polish_and_japanese", "", "pal0-Łódź-日本.dat"},
    {"in_an_accented_folder", "Café", "pal0-Łódź-日本.dat"},
};

std::string NameOf(const testing::TestParamInfo<NameCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Names, WindowWithName, testing::ValuesIn(Names), NameOf);

// The program itself started as Explorer starts it on a file: the name in a UTF-16 command line.
class ProgramWithName : public NameTest {};

struct Search {
    DWORD process;
    // A caption, or empty for the process's first message box.
    std::string caption;
    HWND found;
};

// The process's visible top-level window with the caption, or its message box.
HWND WindowOf(DWORD process, const std::string& caption) {
    Search search{process, caption, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            char kind[16] = {};
            ::GetClassNameA(window, kind, sizeof kind);
            const bool match = wanted->caption.empty() ? std::string(kind) == "#32770"
                                                       : TextOf(window) == wanted->caption;
            if (owner == wanted->process && ::IsWindowVisible(window) && match) {
                wanted->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls a condition about another process for up to two minutes: Wine is slow to start a
// program on a busy machine.
bool Within2Minutes(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST_P(ProgramWithName, CommandLineLoadsIt) {
    std::wstring commandLine = L"\"" + Wide(KESTROVA_PROGRAM) + L"\" \"" + Wide(palette_) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &process));
    const std::string caption(kestrova::ui::WindowCaption);
    HWND window = nullptr;
    EXPECT_TRUE(Within2Minutes([&] { return (window = WindowOf(process.dwProcessId, caption)); }))
        << "the program's window did not appear";
    // Loaded, Generate is enabled; not loaded, an error box shows instead.
    EXPECT_TRUE(Within2Minutes([&] {
        return !window || ::IsWindowEnabled(::GetDlgItem(window, Button2Id)) ||
               WindowOf(process.dwProcessId, "");
    }));
    EXPECT_EQ(WindowOf(process.dwProcessId, ""), nullptr) << "an error box showed";
    EXPECT_TRUE(window && ::IsWindowEnabled(::GetDlgItem(window, Button2Id)));
    if (window)
        ::PostMessageA(window, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
        ::TerminateProcess(process.hProcess, 3);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

INSTANTIATE_TEST_SUITE_P(Names, ProgramWithName, testing::ValuesIn(Names), NameOf);

} // namespace
