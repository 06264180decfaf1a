// The temporary folder's safety check in its Windows form. Each case makes its fixture with the
// system's own calls and is skipped where the system (or Wine) refuses to make it.
#include "processor/files/TempFiles.h"

#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace tambrelo
{
namespace
{

constexpr const char* linkRefusal =
    "Temporary folder refused: QuorvalentCadrillo is a symbolic link or junction.";

std::wstring pathOf(const juce::File& file)
{
    return file.getFullPathName().toWideCharPointer();
}

TEST(PrivateFolderWindows, FolderOfThisUserIsMadeAndKept)
{
    test::TempFolder parent;
    const auto nested = parent.file("missing/parents");
    for (int pass = 0; pass < 2; ++pass) // made, then found
    {
        const auto temp = openTempFolderIn(nested);
        ASSERT_TRUE(temp.isUsable()) << temp.problem;
        EXPECT_EQ(temp.folder, nested.getChildFile("QuorvalentCadrillo"));
        EXPECT_TRUE(temp.folder.isDirectory());
    }
}

// %TEMP% is the user's own: the files go to %TEMP%\QuorvalentCadrillo, whoever else could make
// names there.
TEST(PrivateFolderWindows, FilesGoToQuorvalentCadrilloInTemp)
{
    test::ScopedUserFolders folders;
    EXPECT_EQ(systemTempFolder().getFullPathName(), folders.tmp.getFullPathName());
    const auto wav = makeTempCaptureFile(".wav");
    const auto drag = makeDragCopyFile();
    for (const auto& file : {wav, drag})
        EXPECT_EQ(file.getParentDirectory().getFullPathName(),
                  folders.tmp.getFullPathName() + "\\QuorvalentCadrillo");
}

TEST(PrivateFolderWindows, RefusesASymbolicLink)
{
    test::TempFolder parent;
    const auto elsewhere = parent.file("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory());
    constexpr DWORD allowUnprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    const auto link = pathOf(parent.file("QuorvalentCadrillo"));
    // Wine reports success without making anything: look for the link itself.
    if (!::CreateSymbolicLinkW(link.c_str(), pathOf(elsewhere).c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | allowUnprivileged) ||
        ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system makes no symbolic links here";

    juce::String problem;
    EXPECT_EQ(makeTempCaptureFileIn(parent.path(), ".wav", &problem), juce::File());
    EXPECT_EQ(problem, linkRefusal);
    EXPECT_EQ(makeDragCopyFileIn(parent.path(), &problem), juce::File());
    EXPECT_EQ(problem, linkRefusal);
}

#ifdef TAMBRELO_TEST_LINKED_TEMP_PARENT
// Under Wine: a Unix symbolic link, which Wine shows as a reparse point (see CMakeLists.txt).
TEST(PrivateFolderWindows, RefusesALinkThatWineShowsAsAReparsePoint)
{
    const juce::File parent(TAMBRELO_TEST_LINKED_TEMP_PARENT);
    const auto attributes =
        ::GetFileAttributesW(pathOf(parent.getChildFile("QuorvalentCadrillo")).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    ASSERT_NE(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

    const auto temp = openTempFolderIn(parent);
    EXPECT_FALSE(temp.isUsable());
    EXPECT_EQ(temp.folder, juce::File());
    EXPECT_EQ(temp.problem, linkRefusal);
}
#endif

// The mount-point form of the system's reparse data (ntifs.h is not a user-mode header).
struct MountPointReparseBuffer
{
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset, substituteLength, printOffset, printLength;
    WCHAR paths[MAX_PATH * 2];
};

// Turns the empty folder `junction` into a junction to `target`.
bool makeJunction(const juce::File& junction, const juce::File& target)
{
    if (!junction.createDirectory())
        return false;
    const HANDLE handle =
        ::CreateFileW(pathOf(junction).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    const auto substitute = L"\\??\\" + pathOf(target);
    const auto substituteBytes = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
    MountPointReparseBuffer buffer{};
    buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
    buffer.substituteLength = substituteBytes;
    buffer.printOffset = static_cast<WORD>(substituteBytes + sizeof(WCHAR));
    std::memcpy(buffer.paths, substitute.c_str(), substituteBytes);
    constexpr auto pathsAt = offsetof(MountPointReparseBuffer, paths);
    constexpr auto dataAt = offsetof(MountPointReparseBuffer, substituteOffset);
    const auto total = static_cast<DWORD>(pathsAt + substituteBytes + 2 * sizeof(WCHAR));
    buffer.dataLength = static_cast<WORD>(total - dataAt);

    DWORD returned = 0;
    const bool made = ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &buffer, total, nullptr, 0,
                                        &returned, nullptr);
    ::CloseHandle(handle);
    return made;
}

TEST(PrivateFolderWindows, RefusesAJunction)
{
    test::TempFolder parent;
    const auto elsewhere = parent.file("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory());
    if (!makeJunction(parent.file("QuorvalentCadrillo"), elsewhere))
        GTEST_SKIP() << "this system makes no junctions here (error " << ::GetLastError() << ")";

    const auto temp = openTempFolderIn(parent.path());
    EXPECT_FALSE(temp.isUsable());
    EXPECT_EQ(temp.folder, juce::File());
    EXPECT_EQ(temp.problem, linkRefusal);
}

TEST(PrivateFolderWindows, RefusesAFolderOfAnotherUser)
{
    test::TempFolder parent;
    const auto folder = parent.file("QuorvalentCadrillo");
    ASSERT_TRUE(folder.createDirectory());

    // Giving a folder to LocalSystem takes the restore privilege, which an ordinary user lacks.
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    ASSERT_TRUE(::CreateWellKnownSid(WinLocalSystemSid, nullptr, sid, &sidSize));
    auto path = pathOf(folder);
    ::SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, sid, nullptr,
                            nullptr, nullptr);
    // Wine reports success without keeping the owner: read it back.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                      &owner, nullptr, nullptr, nullptr, &descriptor),
              ERROR_SUCCESS);
    const bool givenAway = ::EqualSid(owner, sid);
    ::LocalFree(descriptor);
    if (!givenAway)
        GTEST_SKIP() << "this user cannot give a folder away";

    const auto temp = openTempFolderIn(parent.path());
    EXPECT_FALSE(temp.isUsable());
    EXPECT_EQ(temp.folder, juce::File());
    EXPECT_EQ(temp.problem,
              "Temporary folder refused: QuorvalentCadrillo belongs to another user.");
}

#ifdef TAMBRELO_TEST_FOREIGN_TEMP_PARENT
// Under Wine: a folder of another Unix user, which Wine shows with another owner (see
// CMakeLists.txt).
TEST(PrivateFolderWindows, RefusesAFolderThatWineShowsWithAnotherOwner)
{
    const auto temp = openTempFolderIn(juce::File(TAMBRELO_TEST_FOREIGN_TEMP_PARENT));
    EXPECT_FALSE(temp.isUsable());
    EXPECT_EQ(temp.folder, juce::File());
    EXPECT_EQ(temp.problem,
              "Temporary folder refused: QuorvalentCadrillo belongs to another user.");
}
#endif

} // namespace
} // namespace tambrelo
