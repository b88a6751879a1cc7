// Tests of the platform layer and the host environment functions.
#include "lumvex/core/Platform.hpp"

#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/ACUtils.hpp"
#include "lumvex/ac/interop/GSException.hpp"
#include "support/TempFolder.hpp"

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform = lumvex::platform;
namespace interop = lumvex::ac::interop;
using testing::AllOf;
using testing::Field;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Expects GSException "Error in GS call!" with the given code.
template <typename F> void ExpectGSException(F call, GSErrCode code) {
    // Runs the call and expects it to throw a GSException; a normal return is recorded as a test
    // failure, while an exception of any other type leaves this helper and fails the test through
    // gtest's own handler.
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const interop::GSException& e) {
        EXPECT_STREQ(e.what(), "Error in GS call!");
        EXPECT_EQ(e.code, code);
    }
}

} // namespace

// The add-on directory is the parent of the add-on's own location, so "/A/B/Pelmo_AC26" gives
// "/A/B"; relative names are appended after one slash.
TEST(HostEnvironment, AddOnFolderAndFullPaths) {
    hostsim::SetAddOnLocation("/A/B/Pelmo_AC26");
    EXPECT_EQ(interop::GetAddonDirectoryU(), u"/A/B");
    EXPECT_EQ(interop::GetFullPath("x.xml"), "/A/B/x.xml");
    EXPECT_EQ(interop::GetFullPath("/x.xml"), "/A/B//x.xml"); // joined as text
    EXPECT_EQ(interop::GetFullPathU(u"CineRenderMaterials/t.masterscript"),
              u"/A/B/CineRenderMaterials/t.masterscript");
    EXPECT_EQ(platform::ApplicationRootPath(), "/A/B");
    hostsim::SetAddOnLocation("/Caf\xC3\xA9/Pelmo_AC26");
    EXPECT_EQ(interop::GetAddonDirectoryU(), u"/Caf\u00E9");
}

// When any host call on the path is made to fail, every accessor that builds a path throws
// GSException carrying the injected code instead of returning a partial path.
TEST(HostEnvironment, HostFailuresBecomeGSExceptions) {
    struct Case {
        const char* call;
        GSErrCode code;
    };
    const Case cases[] = {
        {"ACAPI_GetOwnLocation", APIERR_GENERAL},
        {"ACAPI_GetOwnLocation", APIERR_NOTSUPPORTED},
        {"IO::Location::ToPath", APIERR_BADNAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        hostsim::FailCall(c.call, c.code, 4);
        ExpectGSException([] { interop::GetAddonDirectoryU(); }, c.code);
        ExpectGSException([] { interop::GetFullPath("x"); }, c.code);
        ExpectGSException([] { interop::GetFullPathU(u"x"); }, c.code);
        ExpectGSException([] { platform::ApplicationRootPath(); }, c.code);
        // Clearing the faults at the end of each case keeps one case's failing host call from
        // reaching the next.
        hostsim::ClearFaults();
    }
    // A host that has no location for the add-on answers with its own code.
    hostsim::SetAddOnLocation("");
    // An empty add-on location is reported with the host's general error code, not as an empty
    // directory.
    ExpectGSException([] { interop::GetAddonDirectoryU(); }, APIERR_GENERAL);
    // GSException is a framework exception.
    EXPECT_THAT([] { throw interop::GSException(1, "Error in GS call!"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Error in GS call!")));
}

// Resource strings are addressed by a resource id and an index; a 1023-unit string comes back
// whole, so nothing shorter than that truncates it.
TEST(HostEnvironment, LocalizedStrings) {
    const std::u16string ten = u"0123456789";
    const std::u16string longest(1023, u'x');
    hostsim::SetResourceString(26030, 1, ten);
    hostsim::SetResourceString(26030, 2, u"Caf\u00E9");
    hostsim::SetResourceString(26030, 3, longest);
    hostsim::SetResourceString(26030, 4, u"");
    EXPECT_EQ(interop::GetLocalizedUString(26030, 1), ten);
    EXPECT_EQ(interop::GetLocalizedUString(26030, 3), longest);
    EXPECT_EQ(interop::GetLocalizedUString(26030, 4), u"");
    // The UTF-8 getter encodes the same resource text, and the platform wrappers return exactly
    // what the interop getters do.
    EXPECT_EQ(interop::GetLocalizedUTF8String(26030, 2), "Caf\xC3\xA9");
    EXPECT_EQ(platform::GetLocalizedUString(26030, 2), u"Caf\u00E9");
    EXPECT_EQ(platform::GetLocalizedString(26030, 2), "Caf\xC3\xA9");
    // A string the resources lack reads as empty.
    EXPECT_EQ(interop::GetLocalizedUString(26030, 9), u"");
    EXPECT_EQ(interop::GetLocalizedUTF8String(26030, 9), "");
    // Always from the add-on's own module.
    EXPECT_TRUE(hostsim::Misuses().empty());
}

// These two strings are never set by the test, so they must come from the project's own resource
// table rather than from the simulator.
TEST(HostEnvironment, ProjectResourcesHoldTheAddOnsName) {
    EXPECT_FALSE(interop::GetLocalizedUString(32000, 1).empty());
    EXPECT_FALSE(interop::GetLocalizedUString(32000, 2).empty());
}

// The per-user folder is HOME plus "Library/Application Support"; a trailing slash on HOME is not
// doubled, and non-ASCII bytes in HOME are decoded to UTF-16.
TEST(Platform, AppDataFolderFromHome) {
    struct Case {
        const char* home;
        std::u16string dir;
    };
    const Case cases[] = {
        {"/Users/a", u"/Users/a/Library/Application Support"},
        {"/Users/a/", u"/Users/a/Library/Application Support"},
        {"/H\xC3\xA9", u"/H\u00E9/Library/Application Support"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        ScopedEnv home("HOME", std::string(c.home));
        EXPECT_EQ(platform::GetAppDataDirU(false), c.dir);
        // The narrow getter returns the UTF-8 form of the same folder, as S would produce it.
        EXPECT_EQ(platform::GetAppDataDir(true), lumvex::S(c.dir));
        EXPECT_EQ(platform::GetLocalAppDataPathU("PelmoTempLibrary"), c.dir + u"/PelmoTempLibrary");
        EXPECT_EQ(platform::GetAppDataPathU(u"x/y", true), c.dir + u"/x/y");
    }
}

// The per-user subfolder lies below whatever home directory ScratchHome provides.
TEST(Platform, ScratchHomeHoldsThePerUserFolder) {
    ScratchHome home;
    EXPECT_EQ(platform::GetLocalAppDataPathU("PelmoTempLibrary"),
              platform::ToUString(home.Path() / "Library/Application Support/PelmoTempLibrary"));
}

// An unset, empty or relative HOME each raises LumvexException with a message naming the cause;
// both getters give the same message, so they share one check.
TEST(Platform, UnusableHomeIsAClearError) {
    struct Case {
        boost::optional<std::string> home;
        const char* message;
    };
    const Case cases[] = {
        {boost::none, "Cannot find the per-user data folder: HOME is not set"},
        {std::string(""), "Cannot find the per-user data folder: HOME is empty"},
        {std::string("Users/a"),
         "Cannot find the per-user data folder: HOME is not an absolute path: Users/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScopedEnv home("HOME", c.home);
        EXPECT_THAT([] { platform::GetAppDataDirU(false); },
                    ThrowsMessage<lumvex::LumvexException>(StrEq(c.message)));
        EXPECT_THAT([] { platform::GetLocalAppDataPathU("PelmoTempLibrary"); },
                    ThrowsMessage<lumvex::LumvexException>(StrEq(c.message)));
    }
}

// Native paths hold UTF-8 bytes; a truncated sequence throws utf8::not_enough_room and a lone high
// surrogate throws utf8::invalid_utf16, both utfcpp exceptions rather than framework ones.
TEST(Platform, PathConversions) {
    EXPECT_EQ(platform::ToPath(std::u16string(u"/a/\u00E9.xml")).native(), "/a/\xC3\xA9.xml");
    EXPECT_EQ(platform::ToPath(std::string("rel/x")).native(), "rel/x");
    EXPECT_EQ(platform::ToString(boost::filesystem::path("/a/b")), "/a/b");
    EXPECT_EQ(platform::ToUString(boost::filesystem::path("/a/\xC3\xA9")), u"/a/\u00E9");
    EXPECT_THROW(platform::ToUString(boost::filesystem::path("/a/\xC3")), utf8::not_enough_room);
    EXPECT_THROW(platform::ToPath(std::u16string(1, char16_t(0xD800))), utf8::invalid_utf16);
    // The folder and the file name are joined with a single '/'.
    EXPECT_EQ(platform::CombinePathWithSeparatorU(boost::filesystem::path("/lib"),
                                                  std::string("material1.gdl")),
              u"/lib/material1.gdl");
}

// The TryOpen functions report failure through the stream state instead of throwing: a missing
// file, or a missing parent folder when writing, leaves the stream closed with failbit set.
TEST(Platform, OpensStreamsWithoutThrowing) {
    TempFolder scratch;
    std::string file = scratch.WriteFile("a.txt", "abc").string();
    std::ifstream in = platform::TryOpenIfstream(file, std::ios::binary);
    ASSERT_TRUE(in.is_open());
    std::string text;
    in >> text;
    EXPECT_EQ(text, "abc");
    std::ifstream viaCString = platform::TryOpenIfstream(file.c_str(), 0);
    EXPECT_TRUE(viaCString.is_open());

    std::ifstream missing =
        platform::TryOpenIfstream(scratch.Path() / "missing.txt", std::ios::binary);
    EXPECT_FALSE(missing.is_open());
    EXPECT_TRUE(missing.fail());

    std::ofstream out = platform::TryOpenOfstream(scratch.Path() / "b.txt", std::ios::binary);
    ASSERT_TRUE(out.is_open());
    out << "xyz";
    out.close();
    EXPECT_TRUE(boost::filesystem::exists(scratch.Path() / "b.txt"));
    std::ofstream noFolder =
        platform::TryOpenOfstream(scratch.Path() / "no" / "c.txt", std::ios::binary);
    EXPECT_FALSE(noFolder.is_open());
    EXPECT_TRUE(noFolder.fail());
}

// ReadFile returns the byte count and hands the caller a new[] buffer; zero and 0xFF bytes
// survive, and an empty file gives 0 but still a non-null buffer.
TEST(Platform, ReadFileReadsWholeRegularFilesOnly) {
    TempFolder scratch;
    const std::string bytes("a\0\xFF", 3);
    std::string three = scratch.WriteFile("three.bin", bytes).string();
    std::string empty = scratch.WriteFile("empty.bin", "").string();
    boost::filesystem::create_directory(scratch.Path() / "dir");

    char* buffer = nullptr;
    EXPECT_EQ(platform::ReadFile(three.c_str(), buffer), 3);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(buffer, 3), bytes);
    delete[] buffer;

    buffer = nullptr;
    EXPECT_EQ(platform::ReadFile(empty.c_str(), buffer), 0);
    EXPECT_NE(buffer, nullptr); // a zero-length array, the caller's to free
    delete[] buffer;

    struct Case {
        const char* name;
        std::string path;
    };
    const Case untouched[] = {
        {"missing file", (scratch.Path() / "missing").string()},
        {"directory", (scratch.Path() / "dir").string()},
        {"empty path", ""},
        {"device", "/dev/null"},
    };
    for (const Case& c : untouched) {
        SCOPED_TRACE(c.name);
        // The sentinel's address shows ReadFile left the caller's pointer alone; /dev/null exists
        // but is not a regular file, so it is refused like a directory or an empty path.
        char sentinel = 's';
        buffer = &sentinel;
        EXPECT_EQ(platform::ReadFile(c.path.c_str(), buffer), 0);
        EXPECT_EQ(buffer, &sentinel);
    }
}

// A regular file that exists but cannot be opened also gives 0 and leaves the buffer pointer
// unchanged.
TEST(Platform, ReadFileOfAFileThatCannotBeOpenedLeavesBuffer) {
    TempFolder scratch;
    boost::filesystem::path locked = scratch.WriteFile("locked.bin", "abc");
    boost::filesystem::permissions(locked, boost::filesystem::no_perms);
    // Root reads any file of its own; a write-only kernel setting is a regular file that
    // nobody can open for reading.
    const std::string path = ::geteuid() == 0 ? "/proc/sys/vm/drop_caches" : locked.string();
    // The test is skipped when the chosen path is not a regular file or can be read after all, for
    // example on a file system that ignores permissions.
    if (!boost::filesystem::is_regular_file(path) || std::ifstream(path).is_open())
        GTEST_SKIP() << "no regular file here that cannot be opened: " << path;
    char sentinel = 's';
    char* buffer = &sentinel;
    EXPECT_EQ(platform::ReadFile(path.c_str(), buffer), 0);
    EXPECT_EQ(buffer, &sentinel);
}

// OpenUrl passes the URL as one argument to the opener program, without a shell, and waits for it
// to exit.
TEST(Platform, OpenUrlRunsTheOpenerWithoutAShell) {
    TempFolder scratch;
    boost::filesystem::path log = scratch.Path() / "args.log";
    boost::filesystem::path opener =
        scratch.WriteFile("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                           log.string() + "'; done\n");
    boost::filesystem::permissions(opener, boost::filesystem::owner_all);
    // The opener is process-wide state, so it is saved here and restored after the calls, keeping
    // later tests on the default opener.
    const std::string saved = platform::GetUrlOpener();
    platform::SetUrlOpener(opener.string());

    const std::string urls[] = {
        "https://example.org/architects",
        "https://example.org/a?b=1&c='2'",       // a quote would end the shell's quoting
        "https://example.org/$(touch injected)", // would run under a shell
    };
    for (const std::string& url : urls)
        platform::OpenUrl(url);
    platform::SetUrlOpener(saved);
    // Every opener was waited for: no child is left, not even a zombie.
    errno = 0;
    // waitpid(-1, ..., WNOHANG) fails with ECHILD only when the process has no children at all; a
    // leftover zombie would be reaped and its pid returned instead.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // The opener has finished when OpenUrl returns, so the log is complete.
    std::ifstream in(log.string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Exactly one log line per URL shows that each URL arrived as a single argument, with its
    // quotes and "$(...)" unchanged.
    EXPECT_EQ(lines, std::vector<std::string>(std::begin(urls), std::end(urls)));
    // The marker file is looked for in both the working directory and the scratch folder.
    EXPECT_FALSE(boost::filesystem::exists("injected"));
    EXPECT_FALSE(boost::filesystem::exists(scratch.Path() / "injected"));
}

// An opener that cannot be found makes OpenUrl do nothing instead of throwing; the default opener
// is "open" on Apple platforms and "xdg-open" elsewhere.
TEST(Platform, OpenUrlWithAMissingOpenerDoesNothing) {
    const std::string saved = platform::GetUrlOpener();
    platform::SetUrlOpener("pelmo-no-such-opener");
    EXPECT_NO_THROW(platform::OpenUrl("https://example.org"));
    platform::SetUrlOpener(saved);
#ifdef __APPLE__
    EXPECT_EQ(saved, "open");
#else
    EXPECT_EQ(saved, "xdg-open");
#endif
}
